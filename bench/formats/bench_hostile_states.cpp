// Host chunks through the shared state container (what VST 2 setChunk and VST 3 setState
// read), against zlib alone inflating the same bytes up to the container's bound: a small
// chunk that stands for gigabytes of zeros or millions of elements, and a real state.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "module/ZuModuleEntry.h"
#include "formats/common/ZuPluginStateChunk.h"
#include "io/ZuMemoryStream.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// One instance, never deleted, serves both the writing of the real state and every read, so each
// read lands in the plug-in the previous one left.
ZuQuillstoneAudioEffectPlugin& Plugin() {
    static auto* p = [] {
        ZuEnsureModule();
        auto* plugin = new ZuQuillstoneAudioEffectPlugin;
        plugin->Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
        plugin->SetSampleRate(48000);
        plugin->SetChannelCounts(2, 2);
        return plugin;
    }();
    return *p;
}

std::string Compress(const std::string& text) {
    // compressBound gives the worst case; compress2 then overwrites size with the bytes really
    // written, and the resize cuts the rest.
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    out.resize(size);
    return out;
}

const std::string& Chunk(int kind) {
    // All three chunks are built on the first call, which both benchmarks make before their loops.
    // The real state is therefore written before any read has touched the plug-in.
    static const std::vector<std::string> chunks = [] {
        std::vector<std::string> c;
        // Deflate shrinks at most about 1032 : 1, so this 1 GiB becomes roughly 1 MiB.
        c.push_back(Compress(std::string(size_t(1) << 30, '\0')));
        std::string many = "<settings>";
        // 5,000,000 elements of 4 characters plus 21 for the outer tags make 20,000,021 bytes of
        // text.
        for (int i = 0; i < 5000000; ++i) many += "<a/>";
        c.push_back(Compress(many + "</settings>"));
        ZuMemoryStream stream;
        ZuWritePluginState(Plugin(), stream);
        stream.Seek(0, ZuStream::FromStart);
        // Copied with an explicit length, because the data may hold zero bytes and the stream ends
        // with this lambda.
        c.emplace_back(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
        return c;
    }();
    return chunks[static_cast<size_t>(kind)];
}

// Must keep the order in which Chunk pushes its entries; one index selects both.
const char* const kNames[] = {"1 GiB of zeros", "5 M elements", "a real state"};

void BM_ContainerReads(benchmark::State& state) {
    const std::string& chunk = Chunk(static_cast<int>(state.range(0)));
    state.SetLabel(std::string(kNames[state.range(0)]) + ", " + std::to_string(chunk.size()) + " bytes");
    for (auto _ : state) {
        // A new stream each time starts the read at the first byte. The chunk is shared by all
        // iterations, so nothing may write through the cast pointer.
        ZuMemoryStream stream;
        stream.AttachBuffer(const_cast<char*>(chunk.data()), static_cast<int32_t>(chunk.size()));
        benchmark::DoNotOptimize(ZuReadPluginState(Plugin(), stream));
    }
}
BENCHMARK(BM_ContainerReads)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ZlibInflatesToTheBound(benchmark::State& state) {
    const std::string& chunk = Chunk(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    // One byte over the bound: a text of exactly MaxBytes fits with room left, while a longer one
    // stops when the buffer is full.
    std::vector<unsigned char> out(static_cast<size_t>(ZuPluginStateLimits::MaxBytes) + 1);
    for (auto _ : state) {
        // uncompress2 overwrites both lengths with what it produced and consumed, so they are set
        // afresh for each pass.
        uLongf size = out.size();
        uLong used = chunk.size();
        benchmark::DoNotOptimize(
            uncompress2(out.data(), &size, reinterpret_cast<const Bytef*>(chunk.data()), &used));
    }
}
BENCHMARK(BM_ZlibInflatesToTheBound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
