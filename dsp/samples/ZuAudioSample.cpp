/*
 * Decodes audio files into one float buffer per channel. LoadFile picks a loader by extension or
 * tries them in turn; each path loader opens a stream and passes it to the matching stream loader.
 * The WAV, AIFF and ZuAF loaders parse the header, compare the declared size with what the stream
 * has left, and then size the sample through SetSize and convert. Columns instead gathers channels
 * that grow as data arrives and finally hands its buffers to the sample. Failures travel as
 * exceptions, after which a sample may be empty or partly filled.
 */
#include "dsp/samples/ZuAudioSample.h"

#include "core/ZuException.h"
#include "io/ZuStdFileStream.h"
#include "io/ZuStream.h"
#include "vecprim/ZuFloatVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <string>

namespace ZuSampleDetail {

void RaiseContents(const char* message) {
    ZuString text = ZuTranslate("Invalid file contents. ");
    text.Append(ZuTranslate(message));
    throw ZuException(ZuString(), text, ZuException::StreamError);
}

// Returns -1 when the stream cannot report its size or position, which callers must keep apart
// from 0, nothing left. A position past the end counts as 0.
int64_t BytesLeft(ZuStream& stream) {
    try {
        const int64_t left = stream.GetSize() - stream.GetPosition();
        return left < 0 ? 0 : left;
    } catch (const ZuException&) {
        return -1;
    }
}

} // namespace ZuSampleDetail

using ZuSampleDetail::RaiseContents;

namespace {

uint16_t Le16(const uint8_t* p) noexcept { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before shifting; as an int, p[3] << 24 would run into the sign
// bit from 0x80 up. Working byte by byte also makes the result independent of alignment and host
// byte order.
uint32_t Le32(const uint8_t* p) noexcept {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Be16(const uint8_t* p) noexcept { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) noexcept {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// A single Read may deliver less than asked, so it is repeated until n bytes have arrived. False
// means the stream ended first, and the buffer may then be partly filled. A count of zero succeeds
// without reading.
bool ReadAll(ZuStream& stream, void* buffer, int64_t n) {
    auto* p = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const int32_t piece = n > (1 << 30) ? (1 << 30) : static_cast<int32_t>(n);
        const int32_t got = stream.Read(p, piece);
        if (got <= 0) return false;
        p += got;
        n -= got;
    }
    return true;
}

// Moves forward by n bytes, never past the end (a far seek must not wrap the position of a
// stream with 32-bit offsets); a seekable stream seeks, any other reads and drops.
void Skip(ZuStream& stream, int64_t n) {
    const int64_t left = ZuSampleDetail::BytesLeft(stream);
    if (left >= 0 && n > left) n = left;
    if (n <= 0) return;
    try {
        stream.Seek(n, ZuStream::FromCurrent);
        return;
    } catch (const ZuException& e) {
        // Only a stream that has no seeking falls through to reading; other seek errors go to the
        // caller.
        if (e.Code() != ZuException::NotImplemented) throw;
    }
    uint8_t scratch[4096];
    while (n > 0) {
        const int32_t piece = n > 4096 ? 4096 : static_cast<int32_t>(n);
        const int32_t got = stream.Read(scratch, piece);
        if (got <= 0) return;
        n -= got;
    }
}

// Whether n bytes can still follow; streams that cannot tell are trusted.
bool Fits(ZuStream& stream, int64_t n) {
    const int64_t left = ZuSampleDetail::BytesLeft(stream);
    return left < 0 || n <= left;
}

// Works in two steps: ReadHeader walks the chunks up to the start of the sample data and fills the
// public fields, then ReadSamples converts from that same stream. The stream is borrowed, so it
// must outlive both calls.
class ZuWavReader {
public:
    void ReadHeader(ZuStream& stream);
    void ReadSamples(ZuAudioSample& sample);
    void Release() noexcept { scratch_.reset(); scratchSize_ = 0; stream_ = nullptr; }

    int32_t Format = 0; // 0 integer, 1 float
    int32_t Channels = 0;
    int32_t Bits = 0;
    uint32_t DataSize = 0;
    int64_t BytesLeft = 0;
    int32_t SampleRate = 0;
    bool IsFloat = false;

private:
    uint8_t* Scratch(int64_t n) {
        if (n > scratchSize_) {
            scratch_.reset(new uint8_t[static_cast<size_t>(n)]);
            scratchSize_ = n;
        }
        return scratch_.get();
    }
    ZuStream* stream_ = nullptr;
    std::unique_ptr<uint8_t[]> scratch_;
    int64_t scratchSize_ = 0;
};

void ZuWavReader::ReadHeader(ZuStream& stream) {
    Release();
    bool haveFormat = false;
    uint8_t h[20];
    if (!ReadAll(stream, h, 12)) RaiseContents("No WAVe header found.");
    if (std::memcmp(h, "RIFF", 4) != 0) RaiseContents("The stream is not a RIFF standard file.");
    if (std::memcmp(h + 8, "WAVE", 4) != 0) RaiseContents("Note a WAVe file.");
    // Chunks may come in any order, except that fmt has to precede data. A file without a data
    // chunk ends the loop by running out of identifiers.
    for (;;) {
        uint8_t id[4];
        if (!ReadAll(stream, id, 4)) RaiseContents("No chunk identifier found.");
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (!ReadAll(stream, h, 20)) RaiseContents("No format chunk found.");
            const uint32_t length = Le32(h);
            const uint16_t tag = Le16(h + 4);
            if (tag != 1 && tag != 3) RaiseContents("Invalid WAVe file format tag contents.");
            Channels = Le16(h + 6);
            SampleRate = static_cast<int32_t>(Le32(h + 8));
            Bits = Le16(h + 18);
            Format = tag == 3 ? 1 : 0;
            IsFloat = tag == 3;
            // Counts the record cannot hold or sizes that make no frame are refused here.
            if (length < 16 || Channels < 1 || Channels > ZuAudioSample::MaxChannels || Bits < 8 || SampleRate <= 0)
                RaiseContents("Invalid WAVe file format tag contents.");
            // RIFF chunks are padded to an even length. A format chunk of 18 bytes leaves 2 to
            // skip, and one of 17 leaves 1 plus a pad byte. The length test above keeps this from
            // going negative.
            Skip(stream, static_cast<int64_t>(length) - 16 + (length & 1));
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            uint8_t l[4];
            if (!ReadAll(stream, l, 4)) RaiseContents("No data chunk length found.");
            DataSize = Le32(l);
            if (DataSize == 0) RaiseContents("Invalid data chunk length.");
            if (!haveFormat) RaiseContents("No format chunk found.");
            BytesLeft = DataSize;
            stream_ = &stream;
            return;
        } else {
            uint8_t l[4];
            if (!ReadAll(stream, l, 4)) RaiseContents("No unknown chunk length found.");
            const uint32_t length = Le32(l);
            Skip(stream, static_cast<int64_t>(length) + (length & 1));
        }
    }
}

void ZuWavReader::ReadSamples(ZuAudioSample& sample) {
    if (BytesLeft <= 0) {
        sample.Clear();
        return;
    }
    const int64_t frameBytes = static_cast<int64_t>(Channels) * (Bits / 8);
    // Limited to the frames the sample has room for: 1003 bytes of 16-bit stereo give 250 frames
    // and n = 1000, and the 3 odd bytes are not read.
    const int64_t n = std::min<int64_t>(BytesLeft, sample.Frames * frameBytes);
    ZuStream& stream = *stream_;
    // The file's floats already have the host's memory layout, so mono is read straight into the
    // channel without a scratch buffer.
    if (Bits == 32 && IsFloat && Channels == 1) {
        if (!ReadAll(stream, sample.Channels[0], n)) RaiseContents("Could not load WAV samples.");
    } else if (Bits == 32 && IsFloat && Channels == 2 && sample.ChannelCount == 2) {
        uint8_t area[4096];
        int64_t done = 0;
        int32_t frame = 0;
        while (done < n) {
            // A full block holds 512 stereo frames. With n a whole number of frames, each piece is
            // a multiple of 8 bytes and no left and right pair is split between blocks.
            const int32_t piece = static_cast<int32_t>(std::min<int64_t>(4096, n - done));
            if (!ReadAll(stream, area, piece)) RaiseContents("Could not load WAV samples.");
            DeinterleaveStereo32(sample.Channels[0] + frame, sample.Channels[1] + frame, area, piece / 4);
            frame += piece / 8;
            done += piece;
        }
    } else {
        uint8_t* scratch = Scratch(n);
        if (!ReadAll(stream, scratch, n)) RaiseContents("Could not load WAV samples.");
        sample.FromInterleaved(scratch, n, Bits, Channels, IsFloat);
    }
    BytesLeft -= n;
}

// Signed 8-bit data (AIFF) scaled by 1/127.
void FromSigned8(ZuAudioSample& sample, const uint8_t* data, int64_t bytes, int32_t channels) {
    const int32_t frames = static_cast<int32_t>(bytes / channels);
    sample.SetSize(channels, frames);
    for (int32_t c = 0; c < channels; ++c) {
        float* out = sample.Channels[c];
        for (int32_t i = 0; i < frames; ++i)
            out[i] = static_cast<float>(static_cast<int8_t>(data[static_cast<int64_t>(i) * channels + c])) * (1.0f / 127.0f);
    }
}

bool ExtensionIs(const std::string& ext, const char* name) { return ext == name; }

} // namespace

ZuAudioSample::~ZuAudioSample() {
    Clear();
    Attachments.Clear();
    Name.Release();
}

// The Channels pointers lie one float inside their allocations, so only Allocations may be
// deleted. ChannelCount, SampleRate and Name are left as they were.
void ZuAudioSample::Clear() noexcept {
    for (int32_t c = 0; c < MaxChannels; ++c) {
        delete[] Allocations[c];
        Allocations[c] = nullptr;
        Channels[c] = nullptr;
    }
    Frames = 0;
    AllocatedFrames = 0;
    Reallocate = 0;
}

void ZuAudioSample::SetSize(int32_t channels, int32_t frames) {
    // The buffers and their contents are kept when the size already matches. With no frames no
    // buffer is needed, so an empty sample may have null channel pointers.
    if (channels == ChannelCount && frames == Frames && Reallocate == 0 && (frames == 0 || Channels[0])) return;
    // Tested before Clear, so a refused size leaves the sample as it was.
    if (channels < 0 || channels > MaxChannels || frames < 0)
        ZuRaiseFixed(ZuException::InvalidArgument, "Invalid sample size.");
    Clear();
    ChannelCount = channels;
    Frames = frames;
    AllocatedFrames = frames;
    for (int32_t c = 0; c < channels; ++c) {
        // Two extra zero floats surround the frames, so indexes -1 and Frames of a channel can be
        // read and give silence. The frames themselves are uninitialised until the caller fills
        // them.
        Allocations[c] = new float[static_cast<size_t>(frames) + 2];
        Allocations[c][0] = 0;
        Allocations[c][static_cast<size_t>(frames) + 1] = 0;
        Channels[c] = Allocations[c] + 1;
    }
}

// Splits interleaved little-endian data into the channel buffers, resizing the sample to fit.
// Common layouts take direct routes, and the rest go through the loop at the end. An unsupported
// bit depth or channel count raises before the sample is touched.
void ZuAudioSample::FromInterleaved(const void* data, int64_t bytes, int32_t bits, int32_t channels, bool isFloat) {
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) ZuRaise(ZuException::Failure, "Invalid source bitrate.");
    if (channels < 1 || channels > MaxChannels) ZuRaise(ZuException::Failure, "Invalid source bitrate.");
    const int64_t frameBytes = static_cast<int64_t>(channels) * (bits / 8);
    // Bytes of an incomplete last frame are dropped: 10 bytes of 16-bit stereo are 2 frames of 4
    // bytes.
    const int64_t frames64 = bytes / frameBytes;
    if (frames64 > 0x7FFFFFFF) ZuRaiseFixed(ZuException::InvalidArgument, "Invalid sample size.");
    const int32_t frames = static_cast<int32_t>(frames64);
    SetSize(channels, frames);
    if (frames == 0) return; // less than one frame: data may be null
    const auto* b = static_cast<const uint8_t*>(data);
    if (bits == 16 && channels == 1) {
        ZuFloatVector::ConvertInt16(Channels[0], static_cast<const int16_t*>(data), frames, 0.00003051851f);
        return;
    }
    if (bits == 32 && channels == 1) {
        if (isFloat) ZuFloatVector::Copy(Channels[0], static_cast<const float*>(data), frames);
        else ZuFloatVector::ConvertInt32(Channels[0], static_cast<const int32_t*>(data), frames, 4.6566134e-10f);
        return;
    }
    if (bits == 16 && channels == 2) {
        ZuSampleDetail::Int16StereoToFloat(Channels[0], Channels[1], data, frames);
        return;
    }
    if (bits == 32 && channels == 2 && isFloat) {
        DeinterleaveStereo32(Channels[0], Channels[1], data, frames * 2);
        return;
    }
    for (int32_t c = 0; c < channels; ++c) {
        float* out = Channels[c];
        // In three-channel 24-bit data a frame is 9 bytes, so channel 2 starts at byte 6 and steps
        // by 9.
        const uint8_t* p = b + static_cast<int64_t>(c) * (bits / 8);
        switch (bits) {
        case 8:
            for (int32_t i = 0; i < frames; ++i, p += frameBytes)
                out[i] = static_cast<float>(static_cast<int32_t>(*p) - 127) * 0.007874016f;
            break;
        case 16:
            for (int32_t i = 0; i < frames; ++i, p += frameBytes)
                out[i] = static_cast<float>(static_cast<int16_t>(Le16(p))) * 0.00003051851f;
            break;
        case 24:
            for (int32_t i = 0; i < frames; ++i, p += frameBytes) {
                // The three bytes go into the top of the word, and the signed shift right brings
                // them back with the sign extended: FF FF FF becomes FFFFFF00 and then -1.
                const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                                       static_cast<uint32_t>(p[2]) << 24) >> 8;
                out[i] = static_cast<float>(v) * 1.192093e-7f;
            }
            break;
        default:
            for (int32_t i = 0; i < frames; ++i, p += frameBytes) {
                const uint32_t u = Le32(p);
                if (isFloat) {
                    float f;
                    std::memcpy(&f, &u, 4);
                    out[i] = f;
                } else {
                    out[i] = static_cast<float>(static_cast<double>(static_cast<int32_t>(u)) * 4.656613150633165e-10);
                }
            }
            break;
        }
    }
}

void ZuAudioSample::LoadFile(const ZuString& path) {
    // A file with nothing in it is empty whatever its name claims; a missing one still raises
    // its open error.
    if (ZuStdFileStream(path, ZuStdFileStream::ModeRead).GetSizeAtOpen() == 0)
        ZuRaise(ZuException::Failure, "Empty audio file.");
    // A dot counts only after the last slash, so one in a directory name is not taken for the
    // start of an extension.
    const int32_t slash = path.FindLast('/');
    const int32_t dot = path.FindLast('.');
    std::string ext;
    if (dot >= 0 && dot > slash) {
        for (int32_t i = dot + 1; i < path.Length(); ++i) {
            const char16_t c = path[i];
            ext += c < 128 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) : '\x01';
        }
    }
    // A known extension commits to its loader, and that loader's error reaches the caller. Only an
    // unknown or missing extension tries them all.
    if (ExtensionIs(ext, "mp3")) LoadMPEGFile(path);
    else if (ExtensionIs(ext, "flac")) LoadFLACFile(path);
    else if (ExtensionIs(ext, "wav")) LoadWAVFile(path);
    else if (ext.compare(0, 3, "aif") == 0 && ext.size() >= 3) LoadAIFFFile(path);
    else if (ExtensionIs(ext, "zuaf")) LoadZuAFFile(path);
    else {
        using Loader = void (ZuAudioSample::*)(const ZuString&);
        static const Loader loaders[] = {&ZuAudioSample::LoadWAVFile, &ZuAudioSample::LoadAIFFFile,
                                         &ZuAudioSample::LoadZuAFFile, &ZuAudioSample::LoadFLACFile,
                                         &ZuAudioSample::LoadMPEGFile};
        bool loaded = false;
        // The first loader that does not throw wins, so the order counts. A refusal is dropped and
        // the next loader starts over; exceptions of other types, such as a failed allocation,
        // still leave the function.
        for (Loader loader : loaders) {
            try {
                (this->*loader)(path);
                loaded = true;
                break;
            } catch (const ZuException&) {
            }
        }
        if (!loaded) ZuRaise(ZuException::Failure, "Unknown audio format {0}.", path);
    }
    // Catches files that decode without an error but hold less than one frame, such as a WAV whose
    // data chunk is 2 bytes of 16-bit stereo.
    if (Frames < 1) ZuRaise(ZuException::Failure, "Empty audio file.");
}

#define ZU_SAMPLE_FILE_LOADER(Name)                                                                                    \
    void ZuAudioSample::Name##File(const ZuString& path) {                                                             \
        ZuStdFileStream stream(path, ZuStdFileStream::ModeRead);                                                       \
        Name(stream);                                                                                                  \
    }
ZU_SAMPLE_FILE_LOADER(LoadZuAF)
ZU_SAMPLE_FILE_LOADER(LoadWAV)
ZU_SAMPLE_FILE_LOADER(LoadAIFF)
ZU_SAMPLE_FILE_LOADER(LoadMPEG)
ZU_SAMPLE_FILE_LOADER(LoadFLAC)
#undef ZU_SAMPLE_FILE_LOADER

void ZuAudioSample::LoadZuAF(ZuStream& stream) {
    Clear();
    uint8_t h[60];
    if (!ReadAll(stream, h, 60)) RaiseContents("No ZuAF header found.");
    const int32_t rate = static_cast<int32_t>(Le32(h + 36));
    const int32_t channels = static_cast<int32_t>(Le32(h + 40));
    const int32_t frames = static_cast<int32_t>(Le32(h + 44));
    float scale;
    std::memcpy(&scale, h + 48, 4);
    if (std::memcmp(h, "ZAF1", 4) != 0 || rate <= 0 || channels <= 0 || channels > MaxChannels || frames <= 0)
        RaiseContents("Invalid ZuAF header.");
    // Done in 64 bits and before SetSize, so a header that claims more samples than a stream of
    // known size still holds fails without allocating.
    if (!Fits(stream, static_cast<int64_t>(channels) * frames * 4)) RaiseContents("Could not load samples.");
    Scale = scale;
    SampleRate = rate;
    SourceBits = 32;
    SetSize(channels, frames);
    // The file holds 32-bit integers, and the scale is the level the largest one stands for: with
    // a scale of 2, 1073741824 becomes about 1.
    const double factor = static_cast<double>(scale) / 2147483647.0;
    uint8_t block[4096];
    for (int32_t c = 0; c < channels; ++c) {
        float* out = Channels[c];
        int32_t i = 0;
        while (i < frames) {
            const int32_t piece = std::min(1024, frames - i);
            if (!ReadAll(stream, block, static_cast<int64_t>(piece) * 4)) RaiseContents("Could not load samples.");
            for (int32_t k = 0; k < piece; ++k)
                out[i + k] = static_cast<float>(static_cast<int32_t>(Le32(block + 4 * k)) * factor);
            i += piece;
        }
    }
}

void ZuAudioSample::LoadWAV(ZuStream& stream) {
    Clear();
    ZuWavReader reader;
    reader.ReadHeader(stream);
    SourceBits = reader.Bits;
    SourceIsFloat = reader.IsFloat;
    const int64_t frameBytes = static_cast<int64_t>(reader.Bits / 8) * reader.Channels;
    // A declared size past the end of the file allocates nothing and fails as a short read.
    if (!Fits(stream, reader.DataSize)) RaiseContents("Could not load WAV samples.");
    const int32_t frames = static_cast<int32_t>(reader.DataSize / frameBytes);
    if (reader.Channels != ChannelCount || reader.SampleRate != SampleRate || frames != Frames || Reallocate) {
        Clear();
        SampleRate = reader.SampleRate;
        SetSize(reader.Channels, frames);
    }
    reader.ReadSamples(*this);
    reader.Release();
}

void ZuAudioSample::LoadAIFF(ZuStream& stream) {
    Clear();
    uint8_t h[18];
    if (!ReadAll(stream, h, 4) || std::memcmp(h, "FORM", 4) != 0) RaiseContents("The stream is not an AIFF standard file.");
    if (!ReadAll(stream, h, 8) || std::memcmp(h + 4, "AIFF", 4) != 0)
        RaiseContents("The stream is not an AIFF standard file.");
    int32_t channels = 0;
    int32_t bits = 0;
    uint8_t id[4];
    if (!ReadAll(stream, id, 4)) ZuStream::ThrowReadError();
    for (;;) {
        uint8_t l[4];
        if (!ReadAll(stream, l, 4)) break;
        const uint32_t length = Be32(l);
        if (std::memcmp(id, "SSND", 4) == 0) {
            if (!ReadAll(stream, h, 8)) ZuStream::ThrowReadError();
            const uint32_t offset = Be32(h);
            if (channels < 1 || bits < 8) RaiseContents("Could not load AIFF samples.");
            // The 8 bytes just read belong to the chunk's length: a length of 1008 with offset 0
            // leaves 1000 bytes of samples. An offset past the end of the chunk gives a negative
            // count, which is taken as 0.
            const int64_t d = static_cast<int64_t>(length) - 8 - offset;
            Skip(stream, offset);
            const int64_t n = d < 0 ? 0 : d;
            if (!Fits(stream, n)) RaiseContents("Could not load AIFF samples.");
            std::unique_ptr<uint8_t[]> scratch(new uint8_t[static_cast<size_t>(n) + 1]);
            if (!ReadAll(stream, scratch.get(), n)) RaiseContents("Could not load AIFF samples.");
            if (bits == 8) {
                FromSigned8(*this, scratch.get(), n, channels);
            } else {
                // AIFF samples are big-endian while FromInterleaved expects little-endian, so they
                // are swapped in place first. Eight-bit data needs no swap but is signed, hence
                // its own route above.
                SwapSampleBytes(scratch.get(), n, bits / 8);
                FromInterleaved(scratch.get(), n, bits, channels, false);
            }
            return;
        }
        if (std::memcmp(id, "COMM", 4) == 0) {
            if (!ReadAll(stream, h, 18)) ZuStream::ThrowReadError();
            channels = static_cast<int16_t>(Be16(h));
            bits = static_cast<int16_t>(Be16(h + 6));
            SourceIsFloat = false;
            SourceBits = bits;
            const double x = ExtendedToDouble(h + 8);
            // Rates the record cannot hold, counts past the eight slots and sizes without a frame.
            if (length < 18 || !(x >= 0.5 && x < 2147483647.0) || channels < 1 || channels > MaxChannels || bits < 8)
                RaiseContents("The stream is not an AIFF standard file.");
            int32_t r = static_cast<int32_t>(x);
            // Rounds to the nearest whole rate. The upper bound tested above leaves room for the
            // step: 2147483646.7 becomes 2147483647 and does not overflow.
            if (x - r >= 0.5) ++r;
            SampleRate = r;
            Skip(stream, static_cast<int64_t>(length) - 18 + (length & 1));
        } else {
            Skip(stream, static_cast<int64_t>(length) + (length & 1));
        }
        if (!ReadAll(stream, id, 4)) ZuStream::ThrowReadError();
    }
    ZuStream::ThrowReadError();
}

// Reverses each sample in place. In 3-byte samples just the outer bytes trade places: 12 34 56
// becomes 56 34 12. An incomplete sample at the end and other sample sizes are left alone.
void SwapSampleBytes(void* data, int64_t bytes, int32_t bytesPerSample) noexcept {
    auto* p = static_cast<uint8_t*>(data);
    if (bytesPerSample == 2) {
        for (int64_t i = 0; i + 1 < bytes; i += 2) std::swap(p[i], p[i + 1]);
    } else if (bytesPerSample == 3) {
        for (int64_t i = 0; i + 2 < bytes; i += 3) std::swap(p[i], p[i + 2]);
    } else if (bytesPerSample == 4) {
        for (int64_t i = 0; i + 3 < bytes; i += 4) {
            uint32_t v;
            std::memcpy(&v, p + i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p + i, &v, 4);
        }
    }
}

// The count covers the values of both channels together, so 1024 values give 512 frames, and an
// odd last one is dropped. Copying by memcpy lets the data have any alignment.
void DeinterleaveStereo32(float* left, float* right, const void* data, int32_t values) noexcept {
    const auto* p = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < values / 2; ++i) {
        std::memcpy(left + i, p + 8 * static_cast<int64_t>(i), 4);
        std::memcpy(right + i, p + 8 * static_cast<int64_t>(i) + 4, 4);
    }
}

// Reads a big-endian 80-bit extended float, the form in which AIFF stores its rate. The 64-bit
// mantissa is scaled in two halves, the high one by 2^32 more than the low one. For 44100 the
// bytes are 40 0E AC 44 and zeros: the exponent is 16398 and the high half 2890137600, and
// 2890137600 * 2^-16 = 44100. An exponent of all ones gives infinity whatever the mantissa holds,
// which LoadAIFF's range test then refuses.
double ExtendedToDouble(const uint8_t* b) noexcept {
    const bool negative = (b[0] & 0x80) != 0;
    const int32_t e = ((b[0] & 0x7F) << 8) | b[1];
    const uint32_t high = Be32(b + 2);
    const uint32_t low = Be32(b + 6);
    double v;
    if (e == 0 && high == 0 && low == 0) v = 0;
    else if (e == 32767) v = __builtin_inf();
    else v = std::ldexp(static_cast<double>(high), e - 16414) + std::ldexp(static_cast<double>(low), e - 16446);
    return negative ? -v : v;
}

namespace ZuSampleDetail {

void Int16StereoToFloat(float* l, float* r, const void* data, int64_t frames) noexcept {
    const auto* v = static_cast<const uint8_t*>(data);
    // Four frames at a time: the left samples are the low halves of the 32-bit lanes.
    const __m128 k = _mm_set1_ps(0.00003051851f);
    int64_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * i));
        // Shifting left and then arithmetically right sign-extends the low half; the high half
        // needs just the right shift. A lane of FFFF0001 gives left 1 and right -1.
        _mm_storeu_ps(l + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(x, 16), 16)), k));
        _mm_storeu_ps(r + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(x, 16)), k));
    }
    for (; i < frames; ++i) {
        int16_t pair[2];
        std::memcpy(pair, v + 4 * i, 4);
        l[i] = static_cast<float>(pair[0]) * 0.00003051851f;
        r[i] = static_cast<float>(pair[1]) * 0.00003051851f;
    }
}

// Moves samples narrower than 32 bits to the top of the word, so one scale serves all widths: a
// 16-bit 16384 with a shift of 16 becomes 1073741824, about 0.5. The shift must lie between 0 and
// 31.
void Int32ShiftToFloat(float* out, const int32_t* in, int64_t n, int32_t shift) noexcept {
    const __m128 k = _mm_set1_ps(4.6566134e-10f);
    const __m128i count = _mm_cvtsi32_si128(shift);
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_sll_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), count);
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(x), k));
    }
    for (; i < n; ++i) out[i] = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(in[i]) << shift)) * 4.6566134e-10f;
}

Columns::~Columns() {
    for (float* d : data_) delete[] d;
}

void Columns::Reserve(int32_t channels, int64_t frames) {
    for (int32_t c = 0; c < channels; ++c)
        if (capacity_[c] < frames) {
            Grow(c, frames - size_[c]);
        }
}

// Returns the place for the next floats of a channel, with room for the requested number. size_ is
// not advanced here, so a second call without advancing it gives the same place. Growing moves the
// buffer, which makes pointers from earlier calls invalid.
float* Columns::Grow(int32_t channel, int64_t frames) {
    const int64_t need = size_[channel] + frames;
    // The limit leaves room for the two guard floats and keeps the frame count within int32_t.
    if (need > 0x7FFFFFFF - 2) ZuRaiseFixed(ZuException::InvalidArgument, "Invalid sample size.");
    if (need > capacity_[channel]) {
        // Doubling spares repeated small appends a copy each time: a full buffer of 1000 asked for
        // 10 more grows to 2000.
        int64_t capacity = std::max<int64_t>(need, std::min<int64_t>(capacity_[channel] * 2, 0x7FFFFFFF - 2));
        auto* fresh = new float[static_cast<size_t>(capacity) + 2];
        fresh[0] = 0;
        if (data_[channel]) std::memcpy(fresh + 1, data_[channel] + 1, sizeof(float) * static_cast<size_t>(size_[channel]));
        delete[] data_[channel];
        data_[channel] = fresh;
        capacity_[channel] = capacity;
    }
    return data_[channel] + 1 + size_[channel];
}

// Gives the buffers to the sample without copying the frames again. Column 0 sets the length;
// shorter columns are filled up with silence and longer ones are cut by the closing guard. The
// layout is the one SetSize makes, a guard float at either end, so the sample's Clear can free the
// buffers.
void Columns::HandOver(ZuAudioSample& sample, int32_t channels) {
    sample.Clear();
    const int64_t frames = size_[0];
    for (int32_t c = 0; c < channels; ++c) {
        Grow(c, frames - size_[c] > 0 ? frames - size_[c] : 0);
        if (size_[c] < frames) std::memset(data_[c] + 1 + size_[c], 0, sizeof(float) * static_cast<size_t>(frames - size_[c]));
        data_[c][frames + 1] = 0;
    }
    sample.ChannelCount = channels;
    sample.Frames = static_cast<int32_t>(frames);
    sample.AllocatedFrames = sample.Frames;
    for (int32_t c = 0; c < channels; ++c) {
        sample.Allocations[c] = data_[c];
        sample.Channels[c] = data_[c] + 1;
        // The sample owns the buffer from here on; without the null, the destructor of Columns
        // would free it a second time.
        data_[c] = nullptr;
        size_[c] = capacity_[c] = 0;
    }
}

} // namespace ZuSampleDetail
