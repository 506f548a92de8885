#pragma once

#include "io/ZuStream.h"

#include <cstdint>

struct ZuBZIPState;

// bzip2-format compression of what is written into a target, or decompression of what is read
// from it (the same shape as the zlib stream). Compressing use: Write..., Finish, Close.
class ZuBZIPStream : public ZuStream {
public:
    ZuBZIPStream(ZuStream* target, bool compress, int32_t quality = 100);
    // An unfinished compressing stream is reported through the system report hook here: only
    // Close raises its error.
    ~ZuBZIPStream() override;
    ZuBZIPStream(const ZuBZIPStream&) = delete;
    ZuBZIPStream& operator=(const ZuBZIPStream&) = delete;

    // Closes a previous direction first; a null target leaves the stream closed. The block
    // size is (quality - 1) / 10, at most 9.
    void Open(ZuStream* target, bool compress, int32_t quality = 100);
    static int32_t BlockSizeOf(int32_t quality) noexcept;

    ZuStream* GetSubStream() override { return target_; }
    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int64_t GetPosition() override { return static_cast<int64_t>(total_); }
    void Flush() override;
    bool IsEnd() override { return ended_; }
    bool IsOpen() override { return true; }
    virtual void Close();
    virtual void Finish();

private:
    void FreeState() noexcept;

    bool compress_ = false;
    bool ended_ = false;
    // The target gave no more bytes: what the library holds is all there is.
    bool sourceDry_ = false;
    ZuStream* target_ = nullptr;
    ZuBZIPState* bz_ = nullptr;
    uint64_t total_ = 0;
    char input_[4096];
    char output_[16384];
};
