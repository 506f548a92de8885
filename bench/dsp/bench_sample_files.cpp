// Loading sample files against the plain way of getting the same floats: a 16-bit stereo WAV
// against fread and an int16-to-float deinterleave, FLAC against libFLAC decoding into a
// callback that drops the samples, MPEG against libmpg123 decoding into a dropped buffer.
// 60 s of 44.1 kHz stereo noise-and-tone, made with sox, flac and lame in /tmp.

#include <benchmark/benchmark.h>

#include <FLAC/stream_decoder.h>
#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dsp/samples/ZuAudioSample.h"

namespace {

// The static is built on the first call and reused afterwards, so the three files are generated
// once per process. Callers reach it before their timing loop, which keeps the encoders out of the
// measurements.
const std::string& Dir() {
    static const std::string dir = [] {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zu_bench_samples_XXXXXX";
        std::string d = mkdtemp(pattern);
        // s.wav comes first because flac and lame both read it; the && chain passes a failure of
        // any step on to the exit status tested below.
        const std::string make = "cd '" + d +
                                 "' && sox -n -r 44100 -b 16 -c 2 s.wav synth 60 sine 440 pinknoise vol 0.5 2>/dev/null"
                                 " && flac -s -f -o s.flac s.wav && lame --quiet -b 192 s.wav s.mp3";
        if (std::system(make.c_str()) != 0) std::abort();
        return d;
    }();
    return dir;
}

std::string File(const char* name) { return Dir() + "/" + name; }

void Load(benchmark::State& state, const char* name) {
    const ZuString path = ZuString::CopyOf(File(name).c_str());
    for (auto _ : state) {
        // A new object each round makes every iteration load from scratch, and its destruction is
        // timed too.
        ZuAudioSample s;
        s.LoadFile(path);
        benchmark::DoNotOptimize(s.Channels[0]);
    }
}

void BM_LoadWav16Stereo(benchmark::State& state) { Load(state, "s.wav"); }
void BM_LoadFlac(benchmark::State& state) { Load(state, "s.flac"); }
void BM_LoadMpeg(benchmark::State& state) { Load(state, "s.mp3"); }

void BM_FreadDeinterleave(benchmark::State& state) {
    const std::string path = File("s.wav");
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        // Bytes after the first 44, which are skipped as the header. 60 s gives 2,646,000 frames
        // of 4 bytes, so 10,584,000 bytes and 5,292,000 int16 values in raw.
        const long size = std::ftell(f) - 44;
        std::fseek(f, 44, SEEK_SET);
        std::vector<int16_t> raw(size_t(size) / 2);
        if (std::fread(raw.data(), 2, raw.size(), f) != raw.size()) std::abort();
        std::fclose(f);
        const size_t frames = raw.size() / 2;
        // Allocating and zeroing the vectors stays inside the timed loop, as part of the cost of
        // getting the floats.
        std::vector<float> l(frames), r(frames);
        for (size_t i = 0; i < frames; ++i) {
            // Full scale 32767 maps to 1.0, and -32768 lands just below -1.
            l[i] = raw[2 * i] * (1.0f / 32767);
            r[i] = raw[2 * i + 1] * (1.0f / 32767);
        }
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
}

// Returning CONTINUE keeps libFLAC decoding up to the end of the stream; any other status would
// stop it early.
FLAC__StreamDecoderWriteStatus Drop(const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[], void*) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}
void Ignore(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void BM_LibFlacDiscard(benchmark::State& state) {
    const std::string path = File("s.flac");
    for (auto _ : state) {
        FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
        // Has to be set before the init call. It adds hashing of the decoded samples to the
        // measured time.
        FLAC__stream_decoder_set_md5_checking(d, true);
        FLAC__stream_decoder_init_file(d, path.c_str(), Drop, nullptr, Ignore, nullptr);
        FLAC__stream_decoder_process_until_end_of_stream(d);
        FLAC__stream_decoder_finish(d);
        FLAC__stream_decoder_delete(d);
    }
}

void BM_LibMpg123Discard(benchmark::State& state) {
    const std::string path = File("s.mp3");
    mpg123_init();
    static unsigned char buffer[1 << 16];
    for (auto _ : state) {
        mpg123_handle* h = mpg123_new(nullptr, nullptr);
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_open(h, path.c_str());
        size_t done = 0;
        for (;;) {
            const int r = mpg123_read(h, buffer, sizeof buffer, &done);
            benchmark::DoNotOptimize(buffer);
            // MPG123_NEW_FORMAT only announces the output format, normally on the first read, so
            // the loop goes on; MPG123_DONE or an error ends it.
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
        }
        mpg123_close(h);
        mpg123_delete(h);
    }
}

} // namespace

// Each loader is registered right before its reference, so the pairs sit together in the report.
BENCHMARK(BM_LoadWav16Stereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadDeinterleave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFlac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibFlacDiscard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibMpg123Discard)->Unit(benchmark::kMillisecond);
