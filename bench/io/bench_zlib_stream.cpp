// The zlib stream against direct zlib calls on the same data; the stream's share should
// stay under 10 %.
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// Builds 8 MiB once, on the first call, and hands the same vector to every benchmark here. The
// fixed seed gives the same bytes in each run, so times from different runs can be compared.
const std::vector<uint8_t>& Data() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(8 << 20);
        std::mt19937 rng(1);
        const char words[] = "<param id=\"gain\" value=\"0.7500\"/> threshold ratio attack release knee ";
        // About one byte in 16 is random and the others follow the repeating phrase, so the data
        // packs well but not trivially. The "- 1" leaves the literal's closing zero out of the
        // phrase.
        for (size_t i = 0; i < d.size(); ++i)
            d[i] = (rng() & 15) == 0 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(words[i % (sizeof words - 1)]);
        return d;
    }();
    return data;
}

std::vector<uint8_t> CompressDirect(int level) {
    const auto& d = Data();
    // size goes into compress2 as the room in out and comes back as the packed length, to which
    // the vector is then cut.
    uLongf size = compressBound(static_cast<uLong>(d.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, d.data(), static_cast<uLong>(d.size()), level);
    out.resize(size);
    return out;
}

void ZLibStreamCompress(benchmark::State& state) {
    const auto& d = Data();
    const int32_t quality = static_cast<int32_t>(state.range(0));
    ZuMemoryStream target;
    target.Reserve(static_cast<int32_t>(d.size()));
    for (auto _ : state) {
        // Rewinds instead of making a new target, so the memory reserved above serves every round.
        target.Seek(0, 0);
        // Built inside the timed loop because compress2 also sets up and ends its own deflate
        // state in every call.
        ZuZLibStream z(&target, true, quality);
        // Each write takes a full 65536 bytes, which holds because 8388608 is exactly 128 such
        // chunks. A data size that is no multiple would make the last write read past the end.
        for (size_t i = 0; i < d.size(); i += 65536) z.Write(d.data() + i, 65536);
        z.Finish();
        benchmark::DoNotOptimize(target.GetPosition());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

void DirectDeflate(benchmark::State& state) {
    const auto& d = Data();
    const int level = ZuZLibStream::LevelOf(static_cast<int32_t>(state.range(0)));
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(d.size())));
    for (auto _ : state) {
        // Must be set anew in each round: compress2 overwrites it with the packed length, and the
        // next call would take that as its room.
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, d.data(), static_cast<uLong>(d.size()), level);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

void ZLibStreamDecompress(benchmark::State& state) {
    const auto& d = Data();
    static const std::vector<uint8_t> packed = CompressDirect(9);
    // One byte more than the data, so the single Read asks for 8388609 bytes and meets the end of
    // the stream instead of stopping at a full buffer.
    std::vector<uint8_t> out(d.size() + 1);
    for (auto _ : state) {
        ZuMemoryStream source;
        source.AttachBuffer(packed.data(), static_cast<int32_t>(packed.size()));
        ZuZLibStream z(&source, false);
        int32_t n = z.Read(out.data(), static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

void ZLibStreamDecompressSmallReads(benchmark::State& state) {
    const auto& d = Data();
    static const std::vector<uint8_t> packed = CompressDirect(9);
    uint8_t out[1024];
    for (auto _ : state) {
        ZuMemoryStream source;
        source.AttachBuffer(packed.data(), static_cast<int32_t>(packed.size()));
        ZuZLibStream z(&source, false);
        // A short read ends the loop. The data fills 8192 reads of 1024 bytes exactly, so the end
        // shows in the read after them.
        while (z.Read(out, sizeof out) == static_cast<int32_t>(sizeof out)) {
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

void DirectInflate(benchmark::State& state) {
    const auto& d = Data();
    static const std::vector<uint8_t> packed = CompressDirect(9);
    std::vector<uint8_t> out(d.size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
        benchmark::DoNotOptimize(size);
    }
    // Counts unpacked bytes, as the other benchmarks do, so the rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

} // namespace

BENCHMARK(ZLibStreamCompress)->Arg(100)->Arg(70)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectDeflate)->Arg(100)->Arg(70)->Unit(benchmark::kMillisecond);
BENCHMARK(ZLibStreamDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(ZLibStreamDecompressSmallReads)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectInflate)->Unit(benchmark::kMillisecond);
