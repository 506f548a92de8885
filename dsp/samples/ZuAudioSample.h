#pragma once
// A decoded audio file in memory: up to eight float channels with the rate and a note of the
// source's sample format, and the readers of the supported file formats.
#include "core/ZuAttachments.h"
#include "core/ZuString.h"

#include <cstdint>

class ZuStream;

class ZuAudioSample {
public:
    static constexpr int32_t MaxChannels = 8;

    ZuAudioSample() = default;
    ~ZuAudioSample();
    ZuAudioSample(const ZuAudioSample&) = delete;
    ZuAudioSample& operator=(const ZuAudioSample&) = delete;

    // Frees every channel; rate and channel count stay.
    void Clear() noexcept;
    // Channel arrays of frames floats, each with a readable 0 before and after; nothing when the
    // sizes are unchanged and no reallocation was asked for.
    void SetSize(int32_t channels, int32_t frames);
    // Interleaved little-endian samples of 8 (unsigned), 16, 24 or 32 bits (integer or float).
    void FromInterleaved(const void* data, int64_t bytes, int32_t bits, int32_t channels, bool isFloat);

    // By the extension ("mp3", "flac", "wav", "aif*", "zuaf"), else every reader in turn.
    void LoadFile(const ZuString& path);
    void LoadZuAFFile(const ZuString& path);
    void LoadWAVFile(const ZuString& path);
    void LoadAIFFFile(const ZuString& path);
    void LoadMPEGFile(const ZuString& path);
    void LoadFLACFile(const ZuString& path);

    void LoadZuAF(ZuStream& stream);
    void LoadWAV(ZuStream& stream);
    void LoadAIFF(ZuStream& stream);
    void LoadMPEG(ZuStream& stream);
    void LoadFLAC(ZuStream& stream);

    float* Channels[MaxChannels] = {};
    float* Allocations[MaxChannels] = {}; // guard 0, frames, guard 0
    int32_t Frames = 0;
    int32_t SampleRate = 44100;
    int32_t ChannelCount = 1;
    float Scale = 0;
    int32_t AllocatedFrames = 0;
    int32_t SourceBits = 16;
    bool SourceIsFloat = true;
    int32_t Reallocate = 0;
    ZuString Name;
    ZuAttachments<8> Attachments;
};

// Reverses the byte order of every 2-, 3- or 4-byte sample in place; other sizes: nothing.
void SwapSampleBytes(void* data, int64_t bytes, int32_t bytesPerSample) noexcept;
// Splits values interleaved 32-bit words into two channels of values / 2 frames.
void DeinterleaveStereo32(float* left, float* right, const void* data, int32_t values) noexcept;
// The value of a big-endian 80-bit extended number.
double ExtendedToDouble(const uint8_t* b) noexcept;

namespace ZuSampleDetail {
// "Invalid file contents. " + message (each translated), code 256.
[[noreturn]] void RaiseContents(const char* message);
// The bytes between the stream's position and its end; -1 when the stream cannot say.
int64_t BytesLeft(ZuStream& stream);
} // namespace ZuSampleDetail

namespace ZuSampleDetail {
// Interleaved 16-bit stereo to two float channels, times 1/32767.
void Int16StereoToFloat(float* left, float* right, const void* data, int64_t frames) noexcept;
// 32-bit integers moved up by shift bits, to float times 1/2147483647.
void Int32ShiftToFloat(float* out, const int32_t* in, int64_t n, int32_t shift) noexcept;

// Channel arrays that grow while a decoder delivers, laid out as the record keeps them (a 0
// before and after), then handed over to the record without a copy.
class Columns {
public:
    Columns() = default;
    Columns(const Columns&) = delete;
    Columns& operator=(const Columns&) = delete;
    ~Columns();
    // Room for frames more frames in each of channels columns.
    float* Grow(int32_t channel, int64_t frames);
    // Marks frames more frames of the channel as written.
    void Commit(int32_t channel, int64_t frames) noexcept { size_[channel] += frames; }
    int64_t Size(int32_t channel) const noexcept { return size_[channel]; }
    void Reserve(int32_t channels, int64_t frames);
    // Clears the record and gives it the columns (all of the first channel's length).
    void HandOver(ZuAudioSample& sample, int32_t channels);

private:
    float* data_[ZuAudioSample::MaxChannels] = {};
    int64_t size_[ZuAudioSample::MaxChannels] = {};
    int64_t capacity_[ZuAudioSample::MaxChannels] = {};
};
} // namespace ZuSampleDetail
