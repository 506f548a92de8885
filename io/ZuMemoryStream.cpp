#include "io/ZuMemoryStream.h"

#include "core/ZuException.h"

#include <algorithm>
#include <cstring>
#include <new>

ZuMemoryStream::ZuMemoryStream() = default;

ZuMemoryStream::~ZuMemoryStream() = default;

void ZuMemoryStream::Reset() {
    buffer_ = ZuSharedBuffer();
    size_ = position_ = 0;
}

void ZuMemoryStream::AttachBuffer(const void* data, int32_t length) {
    if (length < 0) length = 0;
    buffer_ = ZuSharedBuffer::External(data, length);
    size_ = length;
    position_ = 0;
}

void ZuMemoryStream::SetBuffer(const ZuSharedBuffer& buffer) {
    buffer_ = buffer;
    size_ = buffer_.Size();
    position_ = 0;
}

void ZuMemoryStream::MakePrivate() {
    // Resize copies into a block of the stream's own when the block is shared.
    if (buffer_.References() > 1) buffer_.Resize(buffer_.Size());
}

void ZuMemoryStream::Reserve(int32_t n) {
    if (n < 0) n = 0;
    int32_t capacity = buffer_.Size();
    if (n == capacity) return;
    int64_t grown = capacity;
    if (capacity == 0) grown = n;
    else
        while (grown < n) grown *= 2;
    if (grown > 0x7FFFFFFF) grown = 0x7FFFFFFF;
    // Resize makes the block private, and copies an external block instead of reallocating it.
    if (grown != capacity || buffer_.References() > 1) buffer_.Resize(static_cast<int32_t>(grown));
    size_ = std::min(size_, n);
    position_ = std::min(position_, n);
}

void ZuMemoryStream::Compact() {
    if (size_ == 0) {
        Reset();
        return;
    }
    if (buffer_.Size() != size_) buffer_.Resize(size_);
}

void ZuMemoryStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    int64_t needed = std::max<int64_t>(size_, static_cast<int64_t>(position_) + count);
    if (needed > 0x7FFFFFFF) ZuRaiseOutOfMemory();
    // The source may lie inside this stream's block, which the growth below may move.
    const uint8_t* source = static_cast<const uint8_t*>(data);
    const uint8_t* old = buffer_.Data();
    bool inside = old && source >= old && source < old + buffer_.Size();
    ptrdiff_t offset = inside ? source - old : 0;
    // Growing makes the block private too, in the same copy.
    if (buffer_.Size() < needed) Reserve(static_cast<int32_t>(needed));
    else MakePrivate();
    if (inside) source = buffer_.Data() + offset;
    std::memmove(buffer_.Data() + position_, source, static_cast<size_t>(count));
    position_ += count;
    size_ = std::max(size_, position_);
}

int32_t ZuMemoryStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    count = std::min(count, size_ - position_);
    if (count <= 0) return 0;
    std::memcpy(buffer, buffer_.Data() + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int32_t ZuMemoryStream::ReadLineBuffer(char* buffer, int32_t capacity) {
    if (!buffer || capacity < 1) return LineBufferFull;
    buffer[0] = 0;
    if (position_ >= size_) return LineNoData;
    if (capacity < 2) return LineBufferFull;
    const uint8_t* data = buffer_.Data();
    int32_t stored = 0;
    while (position_ < size_) {
        uint8_t b = data[position_++];
        if (b == 0x0A) {
            buffer[stored] = 0;
            return LineRead;
        }
        if (b == 0x0D) continue;
        buffer[stored++] = static_cast<char>(b);
        if (capacity - stored == 1) {
            buffer[stored] = 0;
            return LineBufferFull;
        }
    }
    buffer[stored] = 0;
    return LineRead;
}

void ZuMemoryStream::Seek(int64_t offset, int32_t origin) {
    // The whole 64-bit offset counts: cutting it to 32 bits turned a far forward skip into a
    // step back. Positions stay within 0 .. size, so the sums cannot overflow once clamped.
    const int64_t o = std::clamp<int64_t>(offset, -(int64_t{1} << 40), int64_t{1} << 40);
    int64_t p;
    switch (origin) {
    case FromStart: p = o; break;
    case FromCurrent: p = position_ + o; break;
    case FromEnd: p = size_ + o; break;
    default: ZuRaise(ZuException::InvalidArgument, "Invalid seek origin.");
    }
    position_ = static_cast<int32_t>(std::clamp<int64_t>(p, 0, size_));
}

uint8_t* ZuMemoryStream::GetData() { return buffer_.Data() ? buffer_.Data() + position_ : nullptr; }
