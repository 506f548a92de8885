#pragma once

#include "core/ZuSharedBuffer.h"
#include "io/ZuStream.h"

// A growable stream over a shared byte block; the block's size is the capacity.
// Handing the block over (GetSharedBuffer, SetBuffer) copies nothing until someone writes.
class ZuMemoryStream : public ZuStream {
public:
    ZuMemoryStream();
    ~ZuMemoryStream() override;
    ZuMemoryStream(const ZuMemoryStream&) = delete;
    ZuMemoryStream& operator=(const ZuMemoryStream&) = delete;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t ReadLineBuffer(char* buffer, int32_t capacity) override;
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override { return position_; }
    void Flush() override {}
    bool IsEnd() override { return position_ >= size_; }
    int64_t GetSize() override { return size_; }
    bool IsOpen() override { return true; }
    // The bytes at the current position; valid until the next write, resize or replacement.
    virtual uint8_t* GetData();

    void Reset();
    // Size and position 0, the block kept for the next writes (a writer reused many times).
    void Empty() noexcept { size_ = position_ = 0; }
    // Views the caller's memory (never freed, never reallocated by the stream).
    void AttachBuffer(const void* data, int32_t length);
    void SetBuffer(const ZuSharedBuffer& buffer);
    ZuSharedBuffer GetSharedBuffer() const { return buffer_; }
    void Reserve(int32_t n);
    void Compact();
    int32_t GetCapacity() const noexcept { return buffer_.Size(); }

private:
    void MakePrivate();

    ZuSharedBuffer buffer_;
    int32_t size_ = 0;
    int32_t position_ = 0;
};
