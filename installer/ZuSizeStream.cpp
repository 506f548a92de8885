/*
 * Limits all traffic with a parent stream to a stretch of fixed length. SetWindow defines that
 * stretch, Read and Write cut each request down to what is left and move position by what passed
 * through, and Seek alone repositions the parent. Position counts from the window's start, so the
 * parent must already stand at the first byte when the window is set.
 */
#include "installer/ZuSizeStream.h"

#include "core/ZuException.h"

ZuSizeStream::~ZuSizeStream() {
    if (ownsParent) delete parent;
    parent = nullptr;
}

// A negative length gives an empty window, which is at its end from the beginning.
void ZuSizeStream::SetWindow(ZuStream* parentStream, bool owns, int64_t first, int64_t length, bool canSeek) noexcept {
    parent = parentStream;
    ownsParent = owns;
    start = first;
    position = 0;
    size = length < 0 ? 0 : length;
    seekable = canSeek;
}

int32_t ZuSizeStream::Read(void* buffer, int32_t count) {
    if (!parent || count <= 0) return 0;
    const int64_t left = size - position;
    if (left <= 0) return 0;
    if (left < count) count = static_cast<int32_t>(left);
    int32_t got = parent->Read(buffer, count);
    // A short read moves the window only by what arrived; a negative result is reported as 0.
    if (got > 0) position += got;
    return got > 0 ? got : 0;
}

void ZuSizeStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    if (!parent) RaiseNotImplemented("write to stream");
    const int64_t left = size - position;
    const int32_t fits = left <= 0 ? 0 : (left < count ? static_cast<int32_t>(left) : count);
    // With 10 bytes left and 16 to write, 10 reach the parent and position becomes size before the
    // failure is raised.
    if (fits > 0) {
        parent->Write(data, fits);
        position += fits;
    }
    if (fits < count)
        ZuRaise(ZuException::StreamError, "The stream cannot be written, because its size is out of range.");
}

void ZuSizeStream::Seek(int64_t offset, int32_t origin) {
    if (!seekable) ZuRaise(ZuException::StreamError, "Seeking operation is forbidden for the size-stream.");
    int64_t base = 0;
    switch (origin) {
    case FromStart: base = 0; break;
    case FromCurrent: base = position; break;
    case FromEnd: base = size; break;
    default: ZuRaiseFixed(ZuException::InvalidArgument, "Invalid seek origin.");
    }
    int64_t target;
    // A sum beyond 64 bits goes to the end that offset's sign points to, as the clamp below would
    // have done.
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
    position = target < 0 ? 0 : target > size ? size : target;
    if (parent) parent->Seek(start + position, FromStart);
}

void ZuSizeStream::Flush() {
    if (parent) parent->Flush();
}
