// FLAC against the flac tool's own decoding, MPEG against libmpg123's command-line decoder, and
// the container detection that picks the bytes the MPEG decoder gets.
#include "tests/dsp/samples/SampleFiles.h"

#include "dsp/samples/ZuMpegSource.h"
#include "ZuStringTestSupport.h"

#include <cmath>
#include <random>

using namespace ZuSampleTest;

namespace {

using ZuTest::FromUtf8;


// A chirp that codecs keep recognisable, as 16-bit stereo raw data.
Bytes Chirp(int frames, int rate, int channels) {
    // Frames are interleaved and little-endian. The first channel sweeps from 220 Hz to 1020 Hz
    // within a second, as the phase (220 + 400t)t grows at the rate 220 + 800t. The next channel
    // differs, so swapped channels are noticed, and the amplitude of 12000 leaves room for codec
    // overshoot below 32767.
    Bytes b;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double t = double(i) / rate;
            Le(b, uint16_t(int16_t(std::lround(12000 * std::sin(2 * M_PI * (220 + 400 * t + 100 * c) * t)))), 2);
        }
    return b;
}

std::vector<int32_t> ReadInts(const std::string& bytes, int width) {
    // The division drops an incomplete sample at the end.
    std::vector<int32_t> v(bytes.size() / width);
    for (size_t i = 0; i < v.size(); ++i) {
        uint32_t u = 0;
        for (int k = 0; k < width; ++k) u |= uint32_t(uint8_t(bytes[i * width + k])) << (8 * k);
        // Moves the sample's sign bit to bit 31 and shifts back, which copies the sign downwards.
        // The bytes FE FF at width 2 become 0xFFFE0000 and then -2.
        v[i] = int32_t(u << (32 - 8 * width)) >> (32 - 8 * width);
    }
    return v;
}

// The samples of a sample as 16-bit integers (what a 16-bit decoder delivered).
void ExpectSame16(const ZuAudioSample& s, const ZuAudioSample& ref) {
    // The sizes are checked before the loops index both samples. A failed ASSERT leaves just this
    // helper, so the calling test goes on.
    ASSERT_EQ(s.SampleRate, ref.SampleRate);
    ASSERT_EQ(s.ChannelCount, ref.ChannelCount);
    ASSERT_EQ(s.Frames, ref.Frames);
    // Exact float comparison works because both samples come from 16-bit integers and must be
    // scaled the same way.
    for (int c = 0; c < s.ChannelCount; ++c)
        for (int i = 0; i < s.Frames; ++i) ASSERT_EQ(s.Channels[c][i], ref.Channels[c][i]) << "channel " << c << " frame " << i;
}

} // namespace

TEST(CompressedFiles, FlacEqualsTheDecoderIntegersAtFullScale) {
    ZuTest::TempDir dir;
    for (int bits : {8, 12, 16, 20, 24}) {
        for (int channels : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels");
            // A fixed seed per combination, such as 162 for 16 bits and 2 channels, makes a
            // failure repeatable.
            std::mt19937 rng(bits * 10 + channels);
            const int frames = 3000;
            const int width = (bits + 7) / 8;
            Bytes raw;
            for (int i = 0; i < frames * channels; ++i) {
                // Covers the full signed range: at 12 bits, 0 to 4095 becomes -2048 to 2047, so
                // the extremes can occur too.
                const int32_t v = int32_t(rng() % (1u << bits)) - (1 << (bits - 1));
                Le(raw, uint32_t(v) << (8 * width - bits), width); // widths between bytes sit in the top bits
            }
            const std::string flac = dir.Path("t.flac");
            if (bits % 8 == 0) {
                ZuTest::WriteFile(dir.Path("in.raw"), raw);
                ZuTest::RunCommand("flac -s -f --force-raw-format --endian=little --sign=signed --channels=" +
                                   std::to_string(channels) + " --bps=" + std::to_string(bits) +
                                   " --sample-rate=44100 -o '" + flac + "' '" + dir.Path("in.raw") + "'");
            } else {
                // The flac tool takes 12 and 20 bits only from an extensible WAV with its valid bits.
                Bytes w = "RIFF";
                Le(w, 0, 4);
                w += "WAVEfmt ";
                // An extensible format chunk of 40 bytes. The ordinary bit field below states the
                // container size, 16 for 12-bit samples, and the true 12 follows in the extension.
                Le(w, 40, 4), Le(w, 0xFFFE, 2), Le(w, channels, 2), Le(w, 44100, 4);
                Le(w, 44100 * channels * width, 4), Le(w, channels * width, 2), Le(w, 8 * width, 2);
                // The extension is 22 bytes long. The channel mask sets one low bit for each
                // channel, so 3 channels give 7.
                Le(w, 22, 2), Le(w, bits, 2), Le(w, (1u << channels) - 1, 4);
                // The length is passed explicitly because the bytes include zeros, at which a
                // plain literal would end.
                w += Bytes("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
                w += "data";
                Le(w, raw.size(), 4);
                w += raw;
                ZuTest::WriteFile(dir.Path("in.wav"), w);
                ZuTest::RunCommand("flac -s -f -o '" + flac + "' '" + dir.Path("in.wav") + "'");
            }
            // The tool's own decoding: a WAV whose samples sit in the top bits of their container.
            ZuTest::RunCommand("flac -s -f -d -o '" + dir.Path("out.wav") + "' '" + flac + "'");
            const std::string decoded = ZuTest::ReadFile(dir.Path("out.wav"));
            const size_t data = decoded.find("data");
            ASSERT_NE(data, std::string::npos);
            // Skips the chunk's name and its length field, four bytes each, to reach the samples.
            auto ints = ReadInts(decoded.substr(data + 8), width);
            // ReadInts took the bytes as signed, so the 8-bit case turns them back and subtracts
            // 128: byte 0x80 was read as -128 and becomes 0. Wider samples lose their padding
            // bits, 4 of them at 12 bits.
            for (auto& v : ints) v = width == 1 ? ((v + 256) & 255) - 128 : v >> (8 * width - bits); // 8-bit WAV: unsigned
            ZuAudioSample s;
            s.LoadFile(FromUtf8(flac));
            ASSERT_EQ(s.ChannelCount, channels);
            ASSERT_EQ(s.Frames, frames);
            EXPECT_EQ(s.SampleRate, 44100);
            EXPECT_EQ(s.SourceBits, bits);
            // The loop below indexes ints by frame and channel, so a different length has to stop
            // the test first.
            ASSERT_EQ(ints.size(), size_t(frames * channels));
            // The integer is widened to 32 bits and divided by 2147483647. At 16 bits, 32767
            // becomes about 0.99997, and -32768 comes out slightly below -1.
            const double scale = std::ldexp(1.0, 32 - bits) / 2147483647.0;
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i) {
                    const double expect = ints[i * channels + c] * scale;
                    // The relative part follows float precision, and the small constant keeps a
                    // usable margin when the expected value is 0.
                    ASSERT_NEAR(s.Channels[c][i], expect, std::fabs(expect) * 2e-7 + 1e-12) << i;
                }
        }
    }
}

TEST(CompressedFiles, FlacRefusals) {
    ZuTest::TempDir dir;
    Bytes half;
    // 0x4000 is 16384, half of the 16-bit range, which must load as 0.5.
    for (int i = 0; i < 100; ++i) Le(half, 0x4000, 2);
    ZuTest::WriteFile(dir.Path("half.raw"), half);
    // Encodes the same raw samples under different settings, so a refusal can be put down to the
    // changed rate.
    auto make = [&](const std::string& name, int rate, int channels) {
        ZuTest::RunCommand("flac -s -f --force-raw-format --endian=little --sign=signed --channels=" +
                           std::to_string(channels) + " --bps=16 --sample-rate=" + std::to_string(rate) + " -o '" +
                           dir.Path(name) + "' '" + dir.Path("half.raw") + "'");
        return FromUtf8(dir.Path(name));
    };
    ZuAudioSample s;
    s.LoadFLACFile(make("ok.flac", 48000, 1));
    EXPECT_NEAR(s.Channels[0][0], 0.5, 1e-6);
    // The file itself is valid and differs from the accepted one just in its rate of 8000.
    EXPECT_EQ(Raised([&] { s.LoadFLACFile(make("slow.flac", 8000, 1)); }),
              std::make_pair(std::string("Could not load flac file."), 0));
    // Cut short, the stream no longer matches its MD5 signature or its frame count.
    const std::string ok = ZuTest::ReadFile(dir.Path("ok.flac"));
    ZuTest::WriteFile(dir.Path("cut.flac"), ok.substr(0, ok.size() - 20));
    EXPECT_EQ(Raised([&] { s.LoadFLACFile(FromUtf8(dir.Path("cut.flac"))); }).first, "Could not load flac file.");
    ZuTest::WriteFile(dir.Path("text.flac"), "not a flac file at all");
    EXPECT_EQ(Raised([&] { s.LoadFLACFile(FromUtf8(dir.Path("text.flac"))); }).first, "Could not load flac file.");
}

// Encodes the test signal once for the whole suite. GoogleTest creates a new fixture object for
// each test, so the directory is held in a static pointer that outlives them.
class MpegFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come first, because Path reads through this pointer.
        dir_ = new ZuTest::TempDir;
        // 44100 frames at 44100 Hz: one second of stereo.
        ZuTest::WriteFile(dir_->Path("in.raw"), Chirp(44100, 44100, 2));
        ZuTest::RunCommand("sox -t raw -r 44100 -e signed -b 16 -c 2 '" + dir_->Path("in.raw") + "' '" +
                           dir_->Path("in.wav") + "'");
        ZuTest::RunCommand("lame --quiet -b 128 '" + dir_->Path("in.wav") + "' '" + Path("plain.mp3") + "'");
        ZuTest::RunCommand("lame --quiet -m m -b 64 '" + dir_->Path("in.wav") + "' '" + Path("mono.mp3") + "'");
        ZuTest::RunCommand("twolame --quiet -b 192 '" + dir_->Path("in.wav") + "' '" + Path("plain.mp2") + "'");
    }
    static void TearDownTestSuite() { delete dir_; }
    static std::string Path(const std::string& n) { return dir_->Path(n); }
    // libmpg123's own program decodes the same bytes to a 16-bit WAV.
    static void Reference(const std::string& file, ZuAudioSample& ref) {
        // The file ref.wav is overwritten on each call, so it is loaded right away. The comparison
        // therefore also depends on the WAV loader.
        ZuTest::RunCommand("mpg123 -q -w '" + Path("ref.wav") + "' '" + file + "'");
        ref.LoadWAVFile(FromUtf8(Path("ref.wav")));
    }
    static ZuTest::TempDir* dir_;
};
ZuTest::TempDir* MpegFiles::dir_ = nullptr;

TEST_F(MpegFiles, LayersEqualTheReferenceDecoder) {
    for (const char* name : {"plain.mp3", "mono.mp3", "plain.mp2"}) {
        SCOPED_TRACE(name);
        ZuAudioSample s, ref;
        s.LoadMPEGFile(FromUtf8(Path(name)));
        Reference(Path(name), ref);
        EXPECT_EQ(s.SourceBits, 16);
        // Includes rate, channel count and frame count, so samples added or dropped at either end
        // are noticed too.
        ExpectSame16(s, ref);
    }
}

TEST_F(MpegFiles, ContainersGiveTheirRange) {
    const Bytes mp3 = ZuTest::ReadFile(Path("plain.mp3"));
    Bytes id3 = "ID3\x03";
    // The counted constructor is needed because a literal starting with a zero byte would append
    // nothing.
    id3 += Bytes("\0\0", 2);
    // The last two size bytes give 1 * 128 + 5 = 133. The size leaves out the 10-byte header, so
    // the MPEG data starts at 143.
    id3 += Bytes("\0\0\x01\x05", 4); // 133 bytes, seven bits a byte
    id3 += Bytes(133, '\0');
    // A trailing ID3v1 tag has a fixed size of 128 bytes: 3 for the mark and 125 for the rest.
    Bytes v1 = "TAG" + Bytes(125, ' ');
    const Bytes junk = "0123456789junk";
    Bytes riff = "RIFF";
    Le(riff, 0, 4);
    riff += "WAVEfmt ";
    // A format chunk cut down to its 2-byte tag. With it the data begins at byte 30.
    Le(riff, 2, 4);
    riff += "\x55";
    riff += '\0';
    riff += "data";
    Le(riff, mp3.size(), 4);
    riff += mp3;
    // A length of -1 stands for everything up to the end of the stream. After leading junk the
    // range is explicit and leaves out the 128 bytes of an ID3v1 tag.
    struct Case { const char* name; Bytes bytes; int64_t start; int64_t length; };
    const Case cases[] = {
        {"plain", mp3, 0, -1},
        {"plain with ID3v1", mp3 + v1, 0, -1},
        {"ID3v2", id3 + mp3 + v1, int64_t(id3.size()), -1}, // the trailing tag stays in the range
        {"junk", junk + mp3, int64_t(junk.size()), int64_t(mp3.size())},
        {"junk with ID3v1", junk + mp3 + v1, int64_t(junk.size()), int64_t(mp3.size())},
        {"RIFF", riff, int64_t(riff.size() - mp3.size()), int64_t(mp3.size())},
    };
    ZuAudioSample plain;
    plain.LoadMPEGFile(FromUtf8(Path("plain.mp3")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZuMemoryStream m;
        // Attaches the bytes of the case, which stay alive in the cases array while the stream
        // reads them.
        m.AttachBuffer(c.bytes.data(), int32_t(c.bytes.size()));
        const ZuMpegWindow w = ZuDetectMpegWindow(m);
        EXPECT_FALSE(w.SystemStream);
        EXPECT_EQ(w.Start, c.start);
        EXPECT_EQ(w.Length, c.length);
        // Through the file dispatch: by the extension, and as the fall-back of an unknown one.
        ZuTest::WriteFile(Path("c.mp3"), c.bytes);
        ZuTest::WriteFile(Path("c.bin"), c.bytes);
        ZuAudioSample s;
        s.LoadFile(FromUtf8(Path("c.mp3")));
        ExpectSame16(s, plain);
        ZuAudioSample t;
        t.LoadFile(FromUtf8(Path("c.bin")));
        ExpectSame16(t, plain);
    }
    ZuAudioSample s;
    // A run of the letter x contains no 0xFF byte, so there is no frame header to find.
    EXPECT_EQ(Raised([&] { LoadBytes(s, Bytes(4000, 'x'), &ZuAudioSample::LoadMPEG); }),
              std::make_pair(std::string("Invalid file contents. Error initializing MPEG decoder."), 256));
    // The chunk length reads as 4294967280, or -16 as a signed number, so stepping over this chunk
    // cannot lead to a data chunk.
    Bytes badRiff = "RIFF" + Bytes(4, '\0') + "WAVEabcd" + Bytes("\xF0\xFF\xFF\xFF", 4);
    EXPECT_EQ(Raised([&] { LoadBytes(s, badRiff, &ZuAudioSample::LoadMPEG); }).first,
              "Invalid file contents. Invalid MPEG header in WAVe file.");
}

// A system stream written by a small packer: packs, a system header, audio packets of stream
// 0xC0 with time stamps and a padding stream between them.
TEST_F(MpegFiles, SystemStreamAudioIsDemultiplexed) {
    // MPEG frames run across the 2000-byte packets, so the reader has to join the packet bodies
    // without a gap. Packets at multiples of 4000 carry two stuffing bytes, a buffer size and a
    // time stamp; the others have a single header byte, so the header length varies. A new pack
    // starts at every third packet, and the padding packets in between must be skipped.
    const char* packer = R"(
import sys, struct
data = open(sys.argv[1], 'rb').read()
out = bytearray()
def pack():
    out.extend(b'\x00\x00\x01\xba' + bytes([0x21, 0, 1, 0, 1, 0x80, 0x1b, 0x83]))
pack()
sh = bytes([0x80, 0x1b, 0x83, 0x04, 0xe1, 0xff, 0xc0, 0xc0, 0x20])
out.extend(b'\x00\x00\x01\xbb' + struct.pack('>H', len(sh)) + sh)
for i in range(0, len(data), 2000):
    if (i // 2000) % 3 == 0:
        pack()
    body = data[i:i + 2000]
    head = b'\xff\xff' + b'\x40\x20' + bytes([0x21, 0, 1, 0, 1]) if i % 4000 == 0 else b'\x0f'
    out.extend(b'\x00\x00\x01\xc0' + struct.pack('>H', len(head) + len(body)) + head + body)
    out.extend(b'\x00\x00\x01\xbe' + struct.pack('>H', 6) + b'\xff' * 6)
out.extend(b'\x00\x00\x01\xb9')
open(sys.argv[2], 'wb').write(out)
)";
    ZuTest::TempDir d;
    ZuTest::WriteFile(d.Path("pack.py"), packer);
    ZuTest::RunCommand(std::string(ZU_PYTHON) + " '" + d.Path("pack.py") + "' '" + Path("plain.mp3") + "' '" +
                       d.Path("s.mpg") + "'");
    ZuAudioSample s, plain;
    s.LoadFile(FromUtf8(d.Path("s.mpg")));
    plain.LoadMPEGFile(FromUtf8(Path("plain.mp3")));
    // A header or padding byte left in the audio, or a body byte lost, would disturb the decoding
    // and show up as a difference from the plain file.
    ExpectSame16(s, plain);
}
