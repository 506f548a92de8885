/*
 * Turns WAV bytes into planar float samples and back. ReadWav loads the whole file into memory,
 * walks its chunks to find the format and the samples, checks the format for consistency and then
 * converts sample by sample, scaling integers to the range from -1 to 1. WriteFloatWav builds
 * header and body in memory and puts the file in place with a rename. The byte helpers assemble
 * little-endian values by shifts, so the machine's own byte order does not matter to them.
 */
#include "tools/zuhost/ZuHostWav.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ZuHost {

namespace {

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
    // Each byte is widened before its shift; as a signed int, p[3] << 24 would overflow from 0x80
    // on.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::string& s, uint32_t v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

bool ReadAll(const std::string& path, std::vector<unsigned char>& data, std::string& error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        error = strerror(errno);
        return false;
    }
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    bool bad = ferror(f) != 0;
    fclose(f);
    if (bad) error = "read error";
    return !bad;
}

}  // namespace

bool ReadWav(const std::string& path, Audio& audio, std::string& error) {
    std::vector<unsigned char> d;
    if (!ReadAll(path, d, error)) return false;
    if (d.size() < 12 || memcmp(d.data(), "RIFF", 4) != 0 || memcmp(d.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    size_t pos = 12;
    // A whole 8-byte chunk header must be left. Offsets from c include that header, so the chunk's
    // body starts at c + 8.
    while (pos + 8 <= d.size()) {
        const unsigned char* c = d.data() + pos;
        uint32_t size = U32(c + 4);
        size_t body = pos + 8;
        size_t avail = d.size() - body;
        if (memcmp(c, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) {
                error = "broken format chunk";
                return false;
            }
            format = U16(c + 8);
            channels = U16(c + 10);
            rate = U32(c + 12);
            blockAlign = U16(c + 20);
            bits = U16(c + 22);
            if (format == 0xFFFE) {
                if (size < 40) {
                    error = "broken extensible format chunk";
                    return false;
                }
                format = U16(c + 32);  // the sub-format's first two bytes hold the plain code
            }
        } else if (memcmp(c, "data", 4) == 0) {
            // Points into d, which is not changed again, so it stays valid through the conversion
            // below. With several data chunks the last one counts.
            samples = c + 8;
            sampleBytes = size > avail ? avail : size;  // a cut file keeps what it has
        }
        if (size > avail) break;
        // Chunks are padded to even length: a 5-byte body moves pos by 8 + 5 + 1 = 14.
        pos = body + size + (size & 1);
    }
    if (!format) {
        error = "no format chunk";
        return false;
    }
    if (!samples) {
        error = "no data chunk";
        return false;
    }
    bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool flt = format == 3 && (bits == 32 || bits == 64);
    if (!pcm && !flt) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    // blockAlign has to be the packed frame size, such as 2 * 3 = 6 for 24-bit stereo. This also
    // keeps it above zero for the division below, and rate within int.
    if (channels < 1 || channels > 64 || blockAlign != channels * (bits / 8) || rate < 1 || rate > 1536000) {
        error = "inconsistent format chunk";
        return false;
    }
    // Rounds down, so a partial last frame is dropped: 1003 bytes at 4 per frame give 250 frames.
    size_t frames = sampleBytes / static_cast<size_t>(blockAlign);
    audio.rate = static_cast<int>(rate);
    audio.channels.assign(static_cast<size_t>(channels), std::vector<float>(frames));
    int bytes = bits / 8;
    for (size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const unsigned char* p = samples + i * static_cast<size_t>(blockAlign) + static_cast<size_t>(ch * bytes);
            float v;
            if (flt && bits == 32) {
                uint32_t u = U32(p);
                memcpy(&v, &u, 4);
            } else if (flt) {
                uint64_t u = U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
                double x;
                memcpy(&x, &u, 8);
                v = static_cast<float>(x);
            } else if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives about
                // 0.992.
                v = static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f;
            } else if (bits == 16) {
                v = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
            } else if (bits == 24) {
                // The three bytes go to the top of the word so that the shift back down extends
                // the sign: 00 00 80 becomes 0x80000000, then -8388608, then -1.0.
                int32_t x = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                                 (static_cast<uint32_t>(p[2]) << 24)) >> 8;
                v = static_cast<float>(x) / 8388608.0f;
            } else {
                v = static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(p))) / 2147483648.0);
            }
            audio.channels[static_cast<size_t>(ch)][i] = v;
        }
    }
    return true;
}

bool WriteFloatWav(const std::string& path, const Audio& audio, std::string& error) {
    size_t channels = audio.channels.size();
    // Frames() is the length of channel 0, so the other channels must be at least as long.
    size_t frames = audio.Frames();
    uint64_t dataBytes = static_cast<uint64_t>(frames) * channels * 4;
    // The RIFF size is a 32-bit field; the margin of 64 covers the 50 bytes added to dataBytes
    // below.
    if (channels == 0 || channels > 0xFFFF || dataBytes > 0xFFFFFFFFull - 64) {
        error = "audio too large for a WAV file";
        return false;
    }
    std::string h;
    h += "RIFF";
    // WAVE tag 4, format chunk 8 + 18, fact chunk 8 + 4, data header 8.
    Put32(h, static_cast<uint32_t>(4 + 26 + 12 + 8 + dataBytes));
    h += "WAVE";
    h += "fmt ";
    Put32(h, 18);
    Put16(h, 3);
    Put16(h, static_cast<uint32_t>(channels));
    Put32(h, static_cast<uint32_t>(audio.rate));
    Put32(h, static_cast<uint32_t>(audio.rate * channels * 4));
    Put16(h, static_cast<uint32_t>(channels * 4));
    Put16(h, 32);
    Put16(h, 0);
    h += "fact";
    Put32(h, 4);
    Put32(h, static_cast<uint32_t>(frames));
    h += "data";
    Put32(h, static_cast<uint32_t>(dataBytes));
    std::string body;
    body.reserve(static_cast<size_t>(dataBytes));
    for (size_t i = 0; i < frames; ++i)
        for (size_t ch = 0; ch < channels; ++ch) {
            uint32_t u;
            memcpy(&u, &audio.channels[ch][i], 4);
            Put32(body, u);
        }
    // Same folder as the target, so the rename stays on one file system and replaces the old file
    // in one step.
    std::string temp = path + ".tmp" + std::to_string(getpid());
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        error = strerror(errno);
        return false;
    }
    bool ok = fwrite(h.data(), 1, h.size(), f) == h.size() && fwrite(body.data(), 1, body.size(), f) == body.size();
    // fclose stands first so that it runs even after a failed write; it flushes the buffer, so its
    // own failure counts too.
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        error = strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace ZuHost
