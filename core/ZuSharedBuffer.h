#pragma once

#include <atomic>
#include <cstdint>

// Handle to a reference-counted byte block; a null handle is an empty buffer.
class ZuSharedBuffer {
public:
    struct Block {
        std::atomic<int32_t> references;
        uint8_t* data;
        int32_t size;
        uint8_t flags; // bit 0: external data, never freed
    };
    enum : uint8_t { FlagExternal = 1 };

    ZuSharedBuffer();
    ZuSharedBuffer(const ZuSharedBuffer& other) noexcept;
    ZuSharedBuffer(ZuSharedBuffer&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    ~ZuSharedBuffer() { Release(); }
    ZuSharedBuffer& operator=(const ZuSharedBuffer& other) noexcept;
    ZuSharedBuffer& operator=(ZuSharedBuffer&& other) noexcept;

    // A new private block of size bytes (zeroed).
    static ZuSharedBuffer Allocate(int32_t size);
    // A block viewing memory owned by someone else.
    static ZuSharedBuffer External(const void* data, int32_t size);

    void Release() noexcept;
    // Replaces the data with a private copy of size bytes (keeps the handle's block when private).
    void Resize(int32_t size);

    uint8_t* Data() const noexcept { return block_ ? block_->data : nullptr; }
    int32_t Size() const noexcept { return block_ ? block_->size : 0; }
    bool IsExternal() const noexcept { return block_ && (block_->flags & FlagExternal); }
    bool IsNull() const noexcept { return block_ == nullptr; }
    int32_t References() const noexcept;
    Block* GetBlock() const noexcept { return block_; }

private:
    explicit ZuSharedBuffer(Block* block) noexcept : block_(block) {}
    Block* block_;
};
