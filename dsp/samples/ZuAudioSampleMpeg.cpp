/*
 * Finds the MPEG audio inside a stream and decodes it to float channels with mpg123.
 * ZuDetectMpegWindow judges the container by its first bytes and gives a byte range; LoadMPEG
 * copies that range into memory, or has ZuDemuxMpegSystemStream collect the audio packets of a
 * system stream. mpg123 then reads the copy through MemorySource and delivers 16-bit blocks, which
 * are converted straight into growing columns. The sample takes the columns over only at the end,
 * so an earlier raise leaves it unchanged. Detection moves the stream's position, which is why
 * LoadMPEG seeks to the window's start before reading.
 */
#include "dsp/samples/ZuAudioSample.h"
#include "dsp/samples/ZuMpegSource.h"

#include "core/ZuException.h"
#include "io/ZuStream.h"
#include "vecprim/ZuFloatVector.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

using ZuSampleDetail::RaiseContents;

namespace {

// Repeats the read because one call may deliver less than asked. On false, the bytes that did
// arrive have been consumed.
bool ReadAll(ZuStream& stream, uint8_t* p, int32_t n) {
    while (n > 0) {
        const int32_t got = stream.Read(p, n);
        if (got <= 0) return false;
        p += got;
        n -= got;
    }
    return true;
}

// Reads up to n bytes and steps back by the number received, so the position is unchanged. Near
// the end of the stream the result is smaller than n.
int32_t Peek(ZuStream& stream, uint8_t* p, int32_t n) {
    int32_t got = 0;
    while (got < n) {
        const int32_t r = stream.Read(p + got, n - got);
        if (r <= 0) break;
        got += r;
    }
    if (got > 0) stream.Seek(-got, ZuStream::FromCurrent);
    return got;
}

// Skips n bytes, stopping at the end of the stream.
void SkipBytes(ZuStream& stream, int64_t n) {
    // When the remaining length is unknown (-1), the skip is not shortened.
    const int64_t left = ZuSampleDetail::BytesLeft(stream);
    if (left >= 0 && n > left) n = left;
    if (n > 0) stream.Seek(n, ZuStream::FromCurrent);
}

// True when the top 12 bits are all set: 0xFF 0xFB passes, 0xFF 0xE0 does not.
bool IsSync(const uint8_t* b) noexcept { return ((b[0] << 8) | b[1]) > 0xFFEF; }

// From the current position to the end, less a trailing ID3v1 tag.
ZuMpegWindow TagTest(ZuStream& stream) {
    ZuMpegWindow w;
    const int64_t p = stream.GetPosition();
    w.Start = p;
    int64_t end = stream.GetSize();
    // The tag fills the last 128 bytes and must not begin before the window. With 5000 bytes and a
    // start of 0 it is looked for at 4872, and if found the window's length is 4872. The position
    // is left near the end.
    if (end - 128 >= p) {
        uint8_t tag[3];
        stream.Seek(end - 128, ZuStream::FromStart);
        if (ReadAll(stream, tag, 3) && std::memcmp(tag, "TAG", 3) == 0) end -= 128;
    }
    w.Length = end > p ? end - p : 0;
    return w;
}

uint32_t Be32(const uint8_t* p) noexcept {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The once flag makes the library's global setup run a single time, even when several threads load
// at once.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Presents a byte array to mpg123 as a file. It does not own the bytes, so the array must outlive
// the decoding. position never exceeds size, which keeps the subtraction in Read from wrapping.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;

    static ssize_t Read(void* self, void* buffer, size_t n) {
        auto* m = static_cast<MemorySource*>(self);
        const size_t k = std::min(n, m->size - m->position);
        if (k) std::memcpy(buffer, m->data + m->position, k);
        m->position += k;
        return static_cast<ssize_t>(k);
    }
    // Follows lseek: returns the new absolute position, or -1 with the position unchanged when the
    // target lies outside the data. The end itself is a valid target.
    static off_t Seek(void* self, off_t offset, int whence) {
        auto* m = static_cast<MemorySource*>(self);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->position) : static_cast<int64_t>(m->size);
        const int64_t to = base + offset;
        if (to < 0 || to > static_cast<int64_t>(m->size)) return -1;
        m->position = static_cast<size_t>(to);
        return static_cast<off_t>(to);
    }
};

// Closes and deletes the decoder on every way out of LoadMPEG, raises included.
struct Handle {
    mpg123_handle* h = nullptr;
    ~Handle() {
        if (h) {
            mpg123_close(h);
            mpg123_delete(h);
        }
    }
};

} // namespace

ZuMpegWindow ZuDetectMpegWindow(ZuStream& stream) {
    uint8_t b[12] = {};
    const int32_t got = Peek(stream, b, 4);
    ZuMpegWindow w;
    w.Start = stream.GetPosition();
    // A pack start code opens a system stream, where audio is interleaved with other packets, so
    // no single byte range can describe it.
    if (got == 4 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0xBA) {
        w.SystemStream = true;
        return w;
    }
    if (got == 4 && std::memcmp(b, "RIFF", 4) == 0) {
        // Passes "RIFF", the file size and the form type, to stand on the first chunk header. The
        // loop ends at the data chunk, or with a raise when no complete header is left.
        SkipBytes(stream, 12);
        for (;;) {
            if (!ReadAll(stream, b, 8)) RaiseContents("Invalid MPEG header in WAVe file.");
            const int32_t length = static_cast<int32_t>(static_cast<uint32_t>(b[4]) | static_cast<uint32_t>(b[5]) << 8 |
                                                        static_cast<uint32_t>(b[6]) << 16 | static_cast<uint32_t>(b[7]) << 24);
            // Tested before the sign check because the size of the data chunk is taken as
            // unsigned: 0xFFFFFFFF means 4294967295 here and is then cut to the bytes that remain.
            if (std::memcmp(b, "data", 4) == 0) {
                w.Start = stream.GetPosition();
                const int64_t left = ZuSampleDetail::BytesLeft(stream);
                w.Length = static_cast<uint32_t>(length);
                if (left >= 0 && w.Length > left) w.Length = left;
                return w;
            }
            if (length < 0) RaiseContents("Invalid MPEG header in WAVe file.");
            SkipBytes(stream, length);
        }
    }
    if (got == 4 && std::memcmp(b, "INFO", 4) == 0) {
        if (!ReadAll(stream, b, 8)) RaiseContents("Invalid MPEG header in WAVe file.");
        const int32_t length = static_cast<int32_t>(Be32(b + 4));
        if (length < 0) RaiseContents("Invalid MPEG header in WAVe file.");
        SkipBytes(stream, length);
        return TagTest(stream);
    }
    if (got >= 3 && std::memcmp(b, "ID3", 3) == 0) {
        if (!ReadAll(stream, b, 10)) RaiseContents("Invalid MPEG header in WAVe file.");
        // The tag size holds seven bits per byte: 0, 0, 2, 1 gives 2 * 128 + 1 = 257. It does not
        // count the 10 header bytes already read.
        const int64_t size = (static_cast<int64_t>(b[6]) << 21) + (b[7] << 14) + (b[8] << 7) + b[9];
        SkipBytes(stream, size);
        w.Start = stream.GetPosition();
        // A negative length makes LoadMPEG take everything up to the end of the stream.
        w.Length = -1;
        return w;
    }
    if (got >= 2 && IsSync(b)) return w;
    // Looks for a sync within the next 1024 bytes. The pair FF FF is passed over although IsSync
    // accepts it, so in FF FF FB the scan stops at the second byte. Without a match the window
    // starts where the scan stopped.
    for (int32_t i = 0; i < 1024; ++i) {
        if (Peek(stream, b, 2) < 2) break;
        if (IsSync(b) && !(b[0] == 0xFF && b[1] == 0xFF)) break;
        stream.Seek(1, ZuStream::FromCurrent);
    }
    return TagTest(stream);
}

// Appends the payload of every packet with the given stream id to out, in stream order. It returns
// at the end code or when the data runs out, keeping what was gathered so far.
void ZuDemuxMpegSystemStream(ZuStream& stream, int32_t streamId, std::vector<uint8_t>& out) {
    uint8_t b[16];
    std::vector<uint8_t> packet;
    for (;;) {
        if (!ReadAll(stream, b, 4)) return;
        // Lost sync: slide a byte at a time until the next start code prefix.
        while (!(b[0] == 0 && b[1] == 0 && b[2] == 1)) {
            std::memmove(b, b + 1, 3);
            if (!ReadAll(stream, b + 3, 1)) return;
        }
        const int32_t code = b[3];
        if (code == 0xB9) return; // end code
        if (code == 0xBA) {
            if (!ReadAll(stream, b, 1)) return;
            // The first byte after the start code tells the two pack headers apart: top bits 01
            // mean 10 bytes plus up to 7 stuffing bytes, otherwise the header has 8 bytes.
            if ((b[0] & 0xC0) == 0x40) { // the longer pack header with stuffing
                if (!ReadAll(stream, b + 1, 9)) return;
                SkipBytes(stream, b[9] & 7);
            } else if (!ReadAll(stream, b + 1, 7)) {
                return;
            }
            continue;
        }
        if (code < 0xBB) continue; // not a packet: look for the next start code
        if (!ReadAll(stream, b, 2)) return;
        const int32_t length = (b[0] << 8) | b[1];
        if (code != streamId) {
            SkipBytes(stream, length);
            continue;
        }
        packet.resize(static_cast<size_t>(length));
        if (length > 0 && !ReadAll(stream, packet.data(), length)) return;
        size_t at = 0;
        if (at < packet.size() && (packet[0] & 0xC0) == 0x80) { // the later packet header
            // The third byte counts the optional header bytes after it: a value of 5 puts the
            // payload at offset 8.
            at = packet.size() >= 3 ? 3 + static_cast<size_t>(packet[2]) : packet.size();
        } else {
            while (at < packet.size() && packet[at] == 0xFF) ++at;
            // The older header, after its 0xFF stuffing: an optional 2-byte buffer size, then 5
            // bytes for one timestamp, 10 for two, or a single 0x0F. For FF FF 40 20 21 the offset
            // goes 2, 4, 9.
            if (at < packet.size() && (packet[at] & 0xC0) == 0x40) at += 2;
            if (at < packet.size()) {
                if ((packet[at] & 0xF0) == 0x20) at += 5;
                else if ((packet[at] & 0xF0) == 0x30) at += 10;
                else if (packet[at] == 0x0F) at += 1;
            }
        }
        // A header that claims to reach past the packet adds nothing.
        if (at < packet.size()) out.insert(out.end(), packet.begin() + static_cast<ptrdiff_t>(at), packet.end());
    }
}

void ZuAudioSample::LoadMPEG(ZuStream& stream) {
    const ZuMpegWindow w = ZuDetectMpegWindow(stream);
    std::vector<uint8_t> data;
    stream.Seek(w.Start, ZuStream::FromStart);
    if (w.SystemStream) {
        // 0xC0 is the first audio stream; packets of other streams are dropped.
        ZuDemuxMpegSystemStream(stream, 0xC0, data);
        if (data.empty()) RaiseContents("MPEG stream header error.");
    } else {
        int64_t length = w.Length;
        const int64_t left = ZuSampleDetail::BytesLeft(stream);
        // Covers both the open length of -1 and a window that claims more than the stream holds.
        if (length < 0 || (left >= 0 && length > left)) length = left;
        if (length < 0) length = 0;
        data.resize(static_cast<size_t>(length));
        size_t done = 0;
        while (done < data.size()) {
            const size_t piece = std::min<size_t>(data.size() - done, 1 << 30);
            const int32_t n = stream.Read(data.data() + done, static_cast<int32_t>(piece));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        data.resize(done);
    }

    InitLibrary();
    Handle mh;
    int error = 0;
    mh.h = mpg123_new(nullptr, &error);
    if (!mh.h) RaiseContents("Error initializing MPEG decoder.");
    mpg123_param(mh.h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted formats, then allows only signed 16-bit at each rate mpg123 lists, since
    // the block buffer and the converters below expect exactly that.
    mpg123_format_none(mh.h);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh.h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The decoder reads the chosen bytes as a seekable source of known length, as it reads a file.
    MemorySource source{data.data(), data.size(), 0};
    // The reader functions must be installed before the handle is opened. The cleanup callback is
    // null because source is a local that owns nothing.
    if (mpg123_replace_reader_handle(mh.h, &MemorySource::Read, &MemorySource::Seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.h, &source) != MPG123_OK)
        RaiseContents("Error initializing MPEG decoder.");
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (data.empty() || mpg123_getformat(mh.h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16)
        RaiseContents("Error initializing MPEG decoder.");

    // Converted block by block into the channels; the first size comes from the bit rate
    // (free format, rate 0, has none) and is kept within what the input can hold.
    ZuSampleDetail::Columns columns;
    mpg123_frameinfo info{};
    if (mpg123_info(mh.h, &info) == MPG123_OK && info.bitrate > 0) {
        // At 128 kbit/s, 1000000 bytes last 62.5 s; 5 percent and one second more make 66.625 s,
        // or 2938162 frames at 44100 Hz. Grow covers an estimate that is too low.
        const double seconds = static_cast<double>(data.size()) * 8.0 / (static_cast<double>(info.bitrate) * 1000.0);
        const double frames = (seconds * 1.05 + 1) * static_cast<double>(rate);
        const double limit = static_cast<double>(data.size()) * 64.0 + 65536.0;
        columns.Reserve(channels, static_cast<int64_t>(frames < limit ? frames : limit));
    }
    alignas(16) int16_t block[16384];
    int64_t pending = 0; // bytes of an odd frame carried to the next block
    for (;;) {
        size_t done = 0;
        // Writes behind the carried bytes and shortens the request by as many, so the block cannot
        // overflow.
        const int r = mpg123_read(mh.h, reinterpret_cast<unsigned char*>(block) + pending, sizeof block - pending, &done);
        const int64_t bytes = pending + static_cast<int64_t>(done);
        // Whole frames only: 4098 stereo bytes give 1024 frames and leave 2 bytes, which move to
        // the front of the block for the next read.
        const int64_t frames = bytes / (2 * channels);
        if (frames > 0) {
            if (channels == 2) {
                float* l = columns.Grow(0, frames);
                ZuSampleDetail::Int16StereoToFloat(l, columns.Grow(1, frames), block, frames);
                columns.Commit(1, frames);
            } else {
                ZuFloatVector::ConvertInt16(columns.Grow(0, frames), block, static_cast<int32_t>(frames), 0.00003051851f);
            }
            columns.Commit(0, frames);
        }
        pending = bytes - frames * 2 * channels;
        if (pending) std::memmove(block, reinterpret_cast<unsigned char*>(block) + frames * 2 * channels, static_cast<size_t>(pending));
        // Neither result ends the stream, and any bytes delivered with it have been converted
        // above.
        if (r == MPG123_NEW_FORMAT || r == MPG123_OK) continue;
        if (r == MPG123_DONE) break;
        // An error after some sound has been decoded keeps that part; it is raised only when there
        // is nothing to keep.
        if (columns.Size(0) == 0) RaiseContents("Error decompressing MPEG stream.");
        break;
    }
    columns.HandOver(*this, channels);
    SampleRate = static_cast<int32_t>(rate);
    SourceBits = 16;
    SourceIsFloat = false;
}
