// The uncompressed readers: WAV, AIFF and ZuAF against files made by sox from known integers,
// the dispatch by extension, the conversions and the refused headers.
#include "tests/dsp/samples/SampleFiles.h"

#include <cmath>
#include <random>

using namespace ZuSampleTest;

namespace {

// The range is two's complement: bits = 8 gives -128 to 127. The first two slots are then
// overwritten with both extremes, so rounding and sign handling at the ends are exercised whatever
// the generator draws. v[0] is written unconditionally, so n must be at least 1.
std::vector<int64_t> RandomInts(size_t n, int bits, uint32_t seed) {
    std::mt19937 rng(seed);
    const int64_t lo = -(int64_t(1) << (bits - 1)), hi = (int64_t(1) << (bits - 1)) - 1;
    std::uniform_int_distribution<int64_t> d(lo, hi);
    std::vector<int64_t> v(n);
    for (auto& x : v) x = d(rng);
    v[0] = lo;
    if (n > 1) v[1] = hi;
    return v;
}

// The cast to unsigned keeps the two's-complement pattern, so -2 at 16 bits goes out as the low
// two bytes of ...FFFE. bits must be a multiple of 8, because the byte count is an integer
// division.
Bytes RawLe(const std::vector<int64_t>& v, int bits) {
    Bytes b;
    for (int64_t x : v) Le(b, static_cast<uint64_t>(x), bits / 8);
    return b;
}

// The 8 and 16 bit factors are about 1/127 and 1/32767: the largest positive integer lands near
// 1.0 and the smallest slightly below -1, for example -128 * 0.007874016 = -1.00787. The float
// literals are widened on return, so the expected values carry the same single-precision rounding
// as the constants.
double Factor(int bits) {
    switch (bits) {
    case 8: return 0.007874016f;
    case 16: return 0.00003051851f;
    case 24: return 1.192093e-7f;
    default: return 4.656613150633165e-10;
    }
}

} // namespace

// sox writes each layout; every sample equals the integer it was made from times the factor.
TEST(SampleFiles, SoxMadeWavAndAiffEqualTheirIntegers) {
    struct Case { const char* type; int bits; int channels; bool isFloat; };
    const Case cases[] = {
        {"wavpcm", 8, 1, false},  {"wavpcm", 16, 1, false}, {"wavpcm", 16, 2, false}, {"wavpcm", 24, 3, false},
        {"wavpcm", 32, 1, false}, {"wavpcm", 32, 2, false}, {"wavpcm", 32, 1, true},  {"wavpcm", 32, 2, true},
        {"aiff", 16, 2, false},   {"aiff", 24, 1, false},   {"aiff", 8, 2, false},
    };
    ZuTest::TempDir dir;
    const size_t frames = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " ch" +
                     (c.isFloat ? " float" : ""));
        // The seed depends on width and channel count alone, so a failure can be repeated, and
        // cases that agree in both (16-bit stereo as WAV and as AIFF) are built from identical
        // integers.
        const auto ints = RandomInts(frames * c.channels, c.bits, 7u + c.bits + c.channels);
        Bytes raw;
        std::vector<float> floats;
        if (c.isFloat) {
            // Dividing by 2^31 puts the values in -1..1. The conversion to float keeps 24
            // significant bits, so the top integer 2147483647 becomes exactly 1.0. The bit pattern
            // is copied through a uint32_t so that the raw file holds the float itself.
            for (int64_t x : ints) {
                const float f = static_cast<float>(x) / 2147483648.0f;
                floats.push_back(f);
                uint32_t u;
                std::memcpy(&u, &f, 4);
                Le(raw, u, 4);
            }
        } else {
            // sox takes 8-bit raw data as unsigned for WAV, so hand it the bytes it will store.
            raw = RawLe(ints, c.bits);
        }
        ZuTest::WriteFile(dir.Path("in.raw"), raw);
        // The sox type name also selects the container, but LoadFile sees just the path, so
        // "wavpcm" has to be turned into an extension it knows.
        const std::string ext = std::string(c.type) == "aiff" ? "aiff" : "wav";
        const std::string out = dir.Path("out." + ext);
        // Raw input has no header, hence rate, encoding, width and channel count are all spelled
        // out before the input name. Options after it apply to the output.
        ZuTest::RunCommand("sox -t raw -r 22050 -e " + std::string(c.isFloat ? "floating-point" : "signed-integer") +
                           " -b " + std::to_string(c.bits) + " -c " + std::to_string(c.channels) + " '" +
                           dir.Path("in.raw") + "' -t " + c.type + " '" + out + "'");
        if (c.isFloat) {
            // sox passes floats through its integer path: the reference is the file's own floats.
            ZuTest::RunCommand("sox '" + out + "' -t raw -e floating-point -b 32 '" + dir.Path("back.raw") + "'");
            const std::string back = ZuTest::ReadFile(dir.Path("back.raw"));
            // The copy below writes back.size() bytes into floats, so the sizes must agree first:
            // 1000 stereo frames are 2000 floats, 8000 bytes.
            ASSERT_EQ(back.size(), floats.size() * 4);
            std::memcpy(floats.data(), back.data(), back.size());
        }
        ZuAudioSample s;
        s.LoadFile(ZuString::CopyOf(out.c_str()));
        // Frame and channel counts stop the test on a mismatch, since the loops below index the
        // channel buffers with them. The remaining properties are merely reported.
        ASSERT_EQ(s.Frames, int32_t(frames));
        ASSERT_EQ(s.ChannelCount, c.channels);
        EXPECT_EQ(s.SampleRate, 22050);
        EXPECT_EQ(s.SourceBits, c.bits);
        EXPECT_EQ(s.SourceIsFloat, c.isFloat);
        const bool wav8 = c.bits == 8 && ext == "wav";
        for (int ch = 0; ch < c.channels; ++ch) {
            // Each channel buffer has a readable zero sample directly before its first frame and
            // after its last one. Index -1 and index frames are therefore valid here.
            EXPECT_EQ(s.Channels[ch][-1], 0.0f);
            EXPECT_EQ(s.Channels[ch][frames], 0.0f);
            for (size_t i = 0; i < frames; ++i) {
                // The integers are interleaved while the loaded sample is split by channel: with 3
                // channels, frame 2 of channel 1 is integer 2 * 3 + 1 = 7.
                const size_t k = i * c.channels + ch;
                // In an 8-bit WAV the stored byte is the integer plus 128, and byte 127 counts as
                // zero. Integer -1 therefore gives 0, integer 0 gives 1/127 and integer 127 gives
                // 128/127. The same width in AIFF has its zero at integer 0, so 127 gives exactly
                // 1.
                double expect;
                if (c.isFloat) expect = floats[k];
                else if (wav8) expect = (double(ints[k] + 128) - 127) * Factor(8); // stored unsigned
                else if (c.bits == 8) expect = double(ints[k]) / 127.0;            // AIFF is signed
                else expect = double(ints[k]) * Factor(c.bits);
                // The relative part allows for single-precision rounding at any level. The small
                // absolute part keeps the tolerance above zero when the expected value is 0.
                ASSERT_NEAR(s.Channels[ch][i], expect, std::fabs(expect) * 2e-7 + 1e-12) << "frame " << i;
            }
        }
    }
}

TEST(SampleFiles, EightBitAndOddChunks) {
    // The chunk declares 3 bytes but occupies 4. A reader that steps by the declared length would
    // look for the next chunk header one byte too early and miss it.
    Bytes junk = "junk";
    Le(junk, 3, 4);
    junk += "abc";
    junk += '\0'; // pad byte
    ZuAudioSample s;
    // The explicit length 4 is needed because the data contains a zero byte. The bytes 128, 127, 0
    // and 255 minus 127 give 1, 0, -127 and 128, so the top value ends above 1.0 and is not
    // clipped.
    LoadBytes(s, Wav(1, 1, 8000, 8, Bytes("\x80\x7F\x00\xFF", 4), junk), &ZuAudioSample::LoadWAV);
    ASSERT_EQ(s.Frames, 4);
    EXPECT_FLOAT_EQ(s.Channels[0][0], 1.0f / 127);
    EXPECT_EQ(s.Channels[0][1], 0.0f);
    EXPECT_FLOAT_EQ(s.Channels[0][2], -1.0f);
    EXPECT_NEAR(s.Channels[0][3], 128.0 / 127, 1e-6);
}

// A data chunk shorter than one frame gives an empty sample of the file's channels.
TEST(SampleFiles, DataShorterThanOneFrameGivesNoFrames) {
    for (int channels : {2, 3, 8})
        for (int bits : {8, 16, 24, 32}) {
            const int frame = channels * bits / 8;
            // Both ends of the incomplete range are tried: with 8 channels of 32 bits a frame is
            // 32 bytes, so the sizes are 1 and 31. For 2 channels of 8 bits both are 1.
            for (int size : {1, frame - 1}) {
                ZuAudioSample s;
                // 32-bit data is tagged 3 (float) and the other widths 1 (PCM). The payload is
                // non-empty, which separates this from the zero-length chunk that the reader
                // refuses further down.
                const Bytes file = Wav(bits == 32 ? 3 : 1, channels, 8000, bits, Bytes(static_cast<size_t>(size), '\x11'));
                EXPECT_EQ(Raised([&] { LoadBytes(s, file, &ZuAudioSample::LoadWAV); }).first, "")
                    << channels << " " << bits << " " << size;
                EXPECT_EQ(s.Frames, 0) << channels << " " << bits << " " << size;
                EXPECT_EQ(s.ChannelCount, channels) << channels << " " << bits << " " << size;
            }
        }
}

TEST(SampleFiles, RefusedHeaders) {
    const std::string p = "Invalid file contents. ";
    Bytes s16(8, '\x01');
    Bytes negativeChunk = "RIFF";
    Le(negativeChunk, 0, 4);
    negativeChunk += "WAVEabcd";
    Le(negativeChunk, 0xFFFFFFF8u, 4); // as a 32-bit step back this lands on the same chunk again
    negativeChunk += Bytes(64, 'x');
    // The format chunk declares 8 bytes although 16 bytes of fields follow. Tag, channel count and
    // width are values accepted elsewhere in these tests, so the short length is what gets it
    // refused.
    Bytes shortFmt = "RIFF";
    Le(shortFmt, 0, 4);
    shortFmt += "WAVEfmt ";
    Le(shortFmt, 8, 4);
    Le(shortFmt, 1, 2), Le(shortFmt, 1, 2), Le(shortFmt, 8000, 4), Le(shortFmt, 0, 4), Le(shortFmt, 1, 2),
        Le(shortFmt, 16, 2);
    // A data chunk that arrives before any format chunk cannot be interpreted, and is reported as
    // the missing format.
    Bytes dataFirst = "RIFF";
    Le(dataFirst, 0, 4);
    dataFirst += "WAVEdata";
    Le(dataFirst, 4, 4);
    dataFirst += "abcd";
    Bytes longData = Wav(1, 2, 8000, 16, s16);
    // Bytes 40 to 43 hold the data length: 12 bytes of RIFF header, 24 of format chunk and 4 of
    // "data" come before them. It now claims 0x7F7F7F7F = 2139062143 bytes while 8 are present.
    longData[40] = '\x7F', longData[41] = '\x7F', longData[42] = '\x7F', longData[43] = '\x7F';

    struct Case { const char* name; Bytes bytes; std::string message; int32_t code; };
    // Each entry breaks one thing. The nine-channel file, for instance, carries 18 bytes, one
    // complete 16-bit frame, so its size is no reason to refuse it. Twelve bits gets through the
    // header checks and fails later, with a message of its own and code 0 instead of 256.
    const Case wav[] = {
        {"short", "RIFF", p + "No WAVe header found.", 256},
        {"not riff", Bytes("RIFX\0\0\0\0WAVE", 12), p + "The stream is not a RIFF standard file.", 256},
        {"not wave", Bytes("RIFF\0\0\0\0AVI ", 12), p + "Note a WAVe file.", 256},
        {"extensible", Wav(0xFFFE, 2, 8000, 16, s16), p + "Invalid WAVe file format tag contents.", 256},
        {"nine channels", Wav(1, 9, 8000, 16, Bytes(18, 'a')), p + "Invalid WAVe file format tag contents.", 256},
        {"no channel", Wav(1, 0, 8000, 16, s16), p + "Invalid WAVe file format tag contents.", 256},
        {"four bits", Wav(1, 1, 8000, 4, s16), p + "Invalid WAVe file format tag contents.", 256},
        {"short format", shortFmt, p + "Invalid WAVe file format tag contents.", 256},
        {"data first", dataFirst, p + "No format chunk found.", 256},
        {"empty data", Wav(1, 1, 8000, 16, ""), p + "Invalid data chunk length.", 256},
        {"backward chunk", negativeChunk, p + "No chunk identifier found.", 256},
        {"data past the end", longData, p + "Could not load WAV samples.", 256},
        {"twelve bits", Wav(1, 1, 8000, 12, s16), "Invalid source bitrate.", 0},
    };
    for (const Case& c : wav) {
        ZuAudioSample s;
        EXPECT_EQ(Raised([&] { LoadBytes(s, c.bytes, &ZuAudioSample::LoadWAV); }), std::make_pair(c.message, c.code))
            << c.name;
    }

    // The header is 60 bytes: the mark, 32 zero bytes, three integers, the scale as float bits and
    // 8 more zero bytes. frames is what the header claims and samples is what is really written,
    // so the two can be made to disagree.
    auto zuaf = [](int rate, int channels, int frames, int samples) {
        Bytes b = "ZAF1" + Bytes(32, '\0');
        Le(b, rate, 4), Le(b, channels, 4), Le(b, frames, 4);
        float scale = 0.5f;
        uint32_t u;
        std::memcpy(&u, &scale, 4);
        Le(b, u, 4);
        b += Bytes(8, '\0');
        for (int i = 0; i < samples; ++i) Le(b, uint32_t(int32_t(0x40000000) * (i % 2 ? -1 : 1)), 4);
        return b;
    };
    // The short data case claims 100000000 stereo frames, 800000000 bytes, but supplies 12. The
    // load has to end in the ordinary refusal.
    const Case af[] = {
        {"no frames", zuaf(8000, 1, 0, 0), p + "Invalid ZuAF header.", 256},
        {"nine channels", zuaf(8000, 9, 1, 9), p + "Invalid ZuAF header.", 256},
        {"no rate", zuaf(0, 1, 1, 1), p + "Invalid ZuAF header.", 256},
        {"short header", "ZAF1", p + "No ZuAF header found.", 256},
        {"short data", zuaf(8000, 2, 100000000, 3), p + "Could not load samples.", 256},
    };
    for (const Case& c : af) {
        ZuAudioSample s;
        EXPECT_EQ(Raised([&] { LoadBytes(s, c.bytes, &ZuAudioSample::LoadZuAF); }), std::make_pair(c.message, c.code))
            << c.name;
    }
    // The samples alternate between plus and minus 2^30, half of full scale, and the header scale
    // of 0.5 brings them to a quarter. The sequence is + - + -: an interleaved reading would give
    // channel 0 two positive values, so the -0.25 proves the planar order.
    ZuAudioSample s;
    LoadBytes(s, zuaf(96000, 2, 2, 4), &ZuAudioSample::LoadZuAF);
    EXPECT_EQ(s.SampleRate, 96000);
    EXPECT_EQ(s.Scale, 0.5f);
    EXPECT_EQ(s.SourceBits, 32);
    EXPECT_FLOAT_EQ(s.Channels[0][0], 0.25f);  // first all frames of channel 0
    EXPECT_FLOAT_EQ(s.Channels[0][1], -0.25f);
    EXPECT_FLOAT_EQ(s.Channels[1][0], 0.25f);
}

TEST(SampleFiles, AiffRatesAndForms) {
    // COMM is 18 bytes: 2 for channels, 4 for frames, 2 for bits and 10 for the rate. SSND holds 8
    // bytes of offset and block size plus two 16-bit frames, 4 bytes per channel. The FORM length
    // stays 0, and the loads below must still succeed.
    auto aiff = [](const char* form, const uint8_t rate[10], int channels, int bits) {
        Bytes b = "FORM";
        Be(b, 0, 4);
        b += form;
        b += "COMM";
        Be(b, 18, 4);
        Be(b, channels, 2), Be(b, 2, 4), Be(b, bits, 2);
        b.append(reinterpret_cast<const char*>(rate), 10);
        b += "SSND";
        Be(b, 8 + 4 * channels, 4);
        Be(b, 0, 4), Be(b, 0, 4);
        for (int i = 0; i < channels * 2; ++i) Be(b, 0x4000, 2);
        return b;
    };
    // 44100 = 0xAC44 << 15 at exponent 16398; 22050.5 one step of 2^-1 above 22050.
    const uint8_t r44100[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    // Exponent 0x400D is 14 above the bias of 16383, and 0xAC45 is 44101, so the value is 44101 /
    // 2^15 * 2^14 = 22050.5.
    const uint8_t r22050_5[10] = {0x40, 0x0D, 0xAC, 0x45, 0, 0, 0, 0, 0, 0};
    // An exponent of all ones with a zero mantissa is infinity. It has no integer rate, and the
    // reader must refuse it.
    const uint8_t rInf[10] = {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ExtendedToDouble(r44100), 44100.0);
    EXPECT_EQ(ExtendedToDouble(r22050_5), 22050.5);
    ZuAudioSample s;
    LoadBytes(s, aiff("AIFF", r44100, 2, 16), &ZuAudioSample::LoadAIFF);
    EXPECT_EQ(s.SampleRate, 44100);
    ASSERT_EQ(s.Frames, 2);
    EXPECT_NEAR(s.Channels[1][1], 0.5, 1e-4);
    LoadBytes(s, aiff("AIFF", r22050_5, 1, 16), &ZuAudioSample::LoadAIFF);
    // The half is rounded up. Truncation or rounding ties to even would both give 22050.
    EXPECT_EQ(s.SampleRate, 22051);
    const std::string p = "Invalid file contents. ";
    EXPECT_EQ(Raised([&] { LoadBytes(s, aiff("AIFC", r44100, 1, 16), &ZuAudioSample::LoadAIFF); }).first,
              p + "The stream is not an AIFF standard file.");
    EXPECT_EQ(Raised([&] { LoadBytes(s, aiff("AIFF", rInf, 1, 16), &ZuAudioSample::LoadAIFF); }).first,
              p + "The stream is not an AIFF standard file.");
    EXPECT_EQ(Raised([&] { LoadBytes(s, aiff("AIFF", r44100, 9, 16), &ZuAudioSample::LoadAIFF); }).first,
              p + "The stream is not an AIFF standard file.");
    // Twenty bytes keep the 12-byte FORM header and the 8-byte COMM header but nothing of the COMM
    // body. Running out of bytes there has its own message, without the usual prefix.
    Bytes cut = aiff("AIFF", r44100, 1, 16).substr(0, 20);
    EXPECT_EQ(Raised([&] { LoadBytes(s, cut, &ZuAudioSample::LoadAIFF); }),
              std::make_pair(std::string("Could not read required data from stream."), 256));
}

TEST(SampleFiles, DispatchByExtension) {
    ZuTest::TempDir dir;
    // The two samples are 16384 and -16384, about 0.5 and -0.5.
    const Bytes wav = Wav(1, 1, 8000, 16, Bytes("\x00\x40\x00\xC0", 4));
    const Bytes aifc = "FORM" + Bytes(4, '\0') + "AIFC";
    ZuTest::WriteFile(dir.Path("Sound.WAV"), wav);
    ZuTest::WriteFile(dir.Path("sound.aifc"), aifc);
    // The extension says nothing here, so the contents decide: the RIFF file loads, and the plain
    // text is reported as an unknown format together with its full path.
    ZuTest::WriteFile(dir.Path("wave.xyz"), wav);
    ZuTest::WriteFile(dir.Path("text.xyz"), "just some text, no sound\n");
    // Two bytes are half of a 16-bit stereo frame. LoadWAV accepts such a file with no frames; it
    // is LoadFile that turns the result into an error.
    ZuTest::WriteFile(dir.Path("empty.wav"), Wav(1, 2, 8000, 16, "ab"));
    ZuTest::WriteFile(dir.Path("zero.wav"), "");
    auto path = [&](const char* n) { return ZuString::CopyOf(dir.Path(n).c_str()); };
    ZuAudioSample s;
    s.LoadFile(path("Sound.WAV"));
    EXPECT_EQ(s.Frames, 2);
    // The AIFF message shows that the extension picked the reader, which then refused the AIFC
    // form.
    EXPECT_EQ(Raised([&] { s.LoadFile(path("sound.aifc")); }).first,
              "Invalid file contents. The stream is not an AIFF standard file.");
    s.LoadFile(path("wave.xyz"));
    EXPECT_EQ(s.Frames, 2);
    EXPECT_NEAR(s.Channels[0][1], -0.5, 1e-4);
    EXPECT_EQ(Raised([&] { s.LoadFile(path("text.xyz")); }),
              std::make_pair("Unknown audio format " + dir.Path("text.xyz") + ".", 0));
    EXPECT_EQ(Raised([&] { s.LoadFile(path("empty.wav")); }), std::make_pair(std::string("Empty audio file."), 0));
    // No bytes at all: empty too, not a bad header.
    EXPECT_EQ(Raised([&] { s.LoadFile(path("zero.wav")); }), std::make_pair(std::string("Empty audio file."), 0));
    // Only the code is compared: a file that cannot be opened gives 257, apart from the 256 used
    // for bad contents.
    EXPECT_EQ(Raised([&] { s.LoadFile(path("missing.wav")); }).second, 257);
}
