#pragma once

#include "io/ZuStream.h"

#include <cstdint>

struct z_stream_s;

// zlib-format compression of what is written into a target, or decompression of what is
// read from it. Compressing use: Write..., Finish, Close. Quality 0..100 maps to level 0..9.
class ZuZLibStream : public ZuStream {
public:
    ZuZLibStream(ZuStream* target, bool compress, int32_t quality = 100);
    // An unfinished compressing stream is reported through the system report hook here:
    // only Close raises its error.
    ~ZuZLibStream() override;
    ZuZLibStream(const ZuZLibStream&) = delete;
    ZuZLibStream& operator=(const ZuZLibStream&) = delete;

    void Open(ZuStream* target, bool compress, int32_t quality = 100);
    static int32_t LevelOf(int32_t quality) noexcept;

    ZuStream* GetSubStream() override { return target_; }
    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int64_t GetPosition() override { return static_cast<int64_t>(total_); }
    void Flush() override;
    bool IsEnd() override;
    bool IsOpen() override { return true; }
    virtual void Close();
    virtual void Finish();
    // Compressing: ends the data as Finish does but keeps the deflater, so that Restart can
    // compress a further stream without building one again (a level-9 deflater is large).
    void FinishAndKeep();
    // After FinishAndKeep: the next stream, at the same level, into target.
    void Restart(ZuStream* target);

private:
    void FreeState() noexcept;
    // Runs deflate with flush until it leaves output room; what it produces goes to the target.
    void Deflate(int flush);

    bool compress_ = false;
    bool ended_ = false;
    bool kept_ = false; // finished, the deflater kept for Restart
    ZuStream* target_ = nullptr;
    z_stream_s* state_ = nullptr;
    uint64_t total_ = 0;
    uint8_t input_[4096];
    uint8_t output_[4096];
};
