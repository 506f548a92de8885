/*
 * Implements a byte buffer whose handles share one counted block. Copying a handle adds a
 * reference; the handle that drops the last one deletes the record, and frees the data too unless
 * it is external. Bytes written through Data are seen by the other handles on that block until
 * Resize gives a handle data of its own.
 */
#include "core/ZuSharedBuffer.h"

#include "core/ZuException.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
int32_t AtomicAdd(std::atomic<int32_t>& value, int32_t delta) noexcept {
    return value.fetch_add(delta, std::memory_order_acq_rel) + delta;
}

// Zeroed bytes; an empty block asks for one, since calloc(0) may answer null.
uint8_t* NewData(int32_t size) {
    auto* data = static_cast<uint8_t*>(std::calloc(size ? static_cast<size_t>(size) : 1u, 1));
    if (!data) ZuRaiseOutOfMemory();
    return data;
}

// A block record over data; when the heap refuses the record, owned data goes back first.
ZuSharedBuffer::Block* NewBlock(uint8_t* data, int32_t size, uint8_t flags) {
    auto* block = new (std::nothrow) ZuSharedBuffer::Block{1, data, size, flags};
    if (!block) {
        if (!(flags & ZuSharedBuffer::FlagExternal)) std::free(data);
        ZuRaiseOutOfMemory();
    }
    return block;
}
} // namespace

ZuSharedBuffer::ZuSharedBuffer() : block_(NewBlock(nullptr, 0, 0)) {}

ZuSharedBuffer::ZuSharedBuffer(const ZuSharedBuffer& other) noexcept : block_(other.block_) {
    if (block_) AtomicAdd(block_->references, 1);
}

ZuSharedBuffer& ZuSharedBuffer::operator=(const ZuSharedBuffer& other) noexcept {
    // The new reference is added before the old one is dropped, so assigning a handle to itself
    // cannot free the block in between.
    Block* incoming = other.block_;
    if (incoming) AtomicAdd(incoming->references, 1);
    Release();
    block_ = incoming;
    return *this;
}

ZuSharedBuffer& ZuSharedBuffer::operator=(ZuSharedBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

ZuSharedBuffer ZuSharedBuffer::Allocate(int32_t size) {
    if (size < 0) size = 0;
    return ZuSharedBuffer(NewBlock(NewData(size), size, 0));
}

ZuSharedBuffer ZuSharedBuffer::External(const void* data, int32_t size) {
    return ZuSharedBuffer(NewBlock(static_cast<uint8_t*>(const_cast<void*>(data)), size, FlagExternal));
}

void ZuSharedBuffer::Release() noexcept {
    if (!block_) return;
    if (AtomicAdd(block_->references, -1) <= 0) {
        if (!(block_->flags & FlagExternal)) std::free(block_->data);
        delete block_;
    }
    block_ = nullptr;
}

void ZuSharedBuffer::Resize(int32_t size) {
    if (size < 0) size = 0;
    // Growing from 3 to 5 bytes copies 3 and leaves the last 2 zero; shrinking copies only what
    // fits.
    uint8_t* data = NewData(size);
    int32_t keep = Size() < size ? Size() : size;
    if (keep > 0) std::memcpy(data, Data(), static_cast<size_t>(keep));
    // A sole holder keeps its block record. Clearing the flags matters after external data: the
    // new bytes are owned and must be freed later.
    if (block_ && block_->references == 1) {
        if (!(block_->flags & FlagExternal)) std::free(block_->data);
        block_->data = data;
        block_->size = size;
        block_->flags = 0;
    } else {
        Block* fresh = NewBlock(data, size, 0); // before the old block is let go
        Release();
        block_ = fresh;
    }
}

int32_t ZuSharedBuffer::References() const noexcept {
    return block_ ? block_->references.load(std::memory_order_acquire) : 0;
}
