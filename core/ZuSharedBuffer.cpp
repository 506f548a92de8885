#include "core/ZuSharedBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
int32_t AtomicAdd(std::atomic<int32_t>& value, int32_t delta) noexcept {
    return value.fetch_add(delta, std::memory_order_acq_rel) + delta;
}

// Zeroed bytes; an empty block asks for one, since calloc(0) may answer null.
uint8_t* NewData(int32_t size) {
    auto* data = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
    if (!data) throw std::bad_alloc();
    return data;
}
} // namespace

ZuSharedBuffer::ZuSharedBuffer() : block_(new Block{1, nullptr, 0, 0}) {}

ZuSharedBuffer::ZuSharedBuffer(const ZuSharedBuffer& other) noexcept : block_(other.block_) {
    if (block_) AtomicAdd(block_->references, 1);
}

ZuSharedBuffer& ZuSharedBuffer::operator=(const ZuSharedBuffer& other) noexcept {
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
    return ZuSharedBuffer(new Block{1, NewData(size), size, 0});
}

ZuSharedBuffer ZuSharedBuffer::External(const void* data, int32_t size) {
    return ZuSharedBuffer(new Block{1, static_cast<uint8_t*>(const_cast<void*>(data)), size, FlagExternal});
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
    uint8_t* data = NewData(size);
    int32_t keep = Size() < size ? Size() : size;
    if (keep > 0) std::memcpy(data, Data(), keep);
    if (block_ && block_->references == 1) {
        if (!(block_->flags & FlagExternal)) std::free(block_->data);
        block_->data = data;
        block_->size = size;
        block_->flags = 0;
    } else {
        Release();
        block_ = new Block{1, data, size, 0};
    }
}

int32_t ZuSharedBuffer::References() const noexcept {
    return block_ ? block_->references.load(std::memory_order_acquire) : 0;
}
