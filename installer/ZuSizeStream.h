#pragma once

#include "io/ZuStream.h"

#include <cstdint>

// A window of fixed size over another stream. The users fill the fields; the parent's own
// position is start + position whenever the window is read or written, so reading and
// writing never seek the parent, only Seek does.
class ZuSizeStream : public ZuStream {
public:
    ZuSizeStream() noexcept = default;
    ~ZuSizeStream() override;
    ZuSizeStream(const ZuSizeStream&) = delete;
    ZuSizeStream& operator=(const ZuSizeStream&) = delete;

    // Fills the window (no seek of parent).
    void SetWindow(ZuStream* parentStream, bool owns, int64_t first, int64_t length, bool canSeek) noexcept;

    ZuStream* GetSubStream() override { return parent; }
    // What fits; the rest raises "The stream cannot be written, because its size is out of
    // range." (code 256) after the part that fit is written.
    void Write(const void* data, int32_t count) override;
    // At most what is left of the window.
    int32_t Read(void* buffer, int32_t count) override;
    // Clamped to the window; refused ("Seeking operation is forbidden for the size-stream.")
    // when the window is not seekable.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override { return position; }
    void Flush() override;
    bool IsEnd() override { return position >= size; }
    int64_t GetSize() override { return size; }
    bool IsOpen() override { return parent != nullptr; }

    ZuStream* parent = nullptr;
    bool ownsParent = false;
    bool seekable = false;
    int64_t start = 0;
    int64_t position = 0;
    int64_t size = 0;
};
