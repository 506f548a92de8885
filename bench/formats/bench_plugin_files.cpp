// CPU time per stereo sample of whole plug-in files at their default settings, loaded and driven
// by zuhost's own code: Brisca through its VST 2 and its VST 3 entry, and the LSP stereo
// compressor (Debian's lsp-plugins-vst) as the peer. Input: zuhost's 60 s drum loop at 48 kHz in
// 512-sample blocks, the same for every plug-in. One run of each; the counter "per_sample" is
// the CPU time of one stereo sample. A plug-in file that is missing is reported as skipped.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/zuhost/ZuHostLoader.h"
#include "tools/zuhost/ZuHostSignals.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;
constexpr double kSeconds = 60.0;

const ZuHost::Audio& DrumLoop() {
    static const ZuHost::Audio audio = [] {
        ZuHost::Audio a;
        ZuHost::MakeSignal("drums", kRate, kSeconds, 2, a);
        return a;
    }();
    return audio;
}

std::string LspCompressor() {
    std::string path;
    if (FILE* p = popen("dpkg -L lsp-plugins-vst 2>/dev/null | grep -m1 '/compressor-stereo.so$'", "r")) {
        char line[4096];
        if (fgets(line, sizeof line, p)) path = line;
        pclose(p);
    }
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return path;
}

void RunPlugin(benchmark::State& state, const std::string& path) {
    if (path.empty() || (!ZuHost::FileExists(path) && path.find(".vst3") == std::string::npos)) {
        state.SkipWithError("plug-in file not built or not installed");
        for (auto _ : state) {
        }
        return;
    }
    const ZuHost::Audio& audio = DrumLoop();
    ZuHost::transport().rate = kRate;
    ZuHost::transport().block = kBlock;
    std::unique_ptr<ZuHost::Plugin> plugin = ZuHost::MakePlugin(path);
    if (plugin->Load(path) != 0) {
        state.SkipWithError("the plug-in did not load");
        for (auto _ : state) {
        }
        return;
    }
    plugin->Start(kRate, kBlock);
    size_t ins = static_cast<size_t>(plugin->Inputs()), outs = static_cast<size_t>(plugin->Outputs());
    std::vector<std::vector<float>> in(ins, std::vector<float>(kBlock)), out(outs, std::vector<float>(kBlock));
    std::vector<float*> inPtr, outPtr;
    for (auto& b : in) inPtr.push_back(b.data());
    for (auto& b : out) outPtr.push_back(b.data());
    inPtr.push_back(nullptr);
    outPtr.push_back(nullptr);
    const size_t frames = audio.Frames();
    for (auto _ : state) {
        for (size_t pos = 0; pos + kBlock <= frames; pos += kBlock) {
            // Feeding the block costs every plug-in the same.
            for (size_t c = 0; c < ins; ++c)
                for (size_t i = 0; i < kBlock; ++i) in[c][i] = c < 2 ? audio.channels[c][pos + i] : 0.0f;
            ZuHost::transport().samplePos = static_cast<double>(pos);
            plugin->Process(inPtr.data(), outPtr.data(), kBlock);
            benchmark::DoNotOptimize(out[0][0]);
        }
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(frames / kBlock * kBlock),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    plugin->Close();
}

}  // namespace

BENCHMARK_CAPTURE(RunPlugin, BriscaVst2, std::string(ZU_BRISCA_VST2))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunPlugin, BriscaVst3, std::string(ZU_BRISCA_VST3))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunPlugin, LspCompressor, LspCompressor())->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
