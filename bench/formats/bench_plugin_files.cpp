// CPU time of whole plug-in files doing the same work: Brisca through its VST 2 and its VST 3
// entry against the LSP stereo compressor (Debian's lsp-plugins-vst), loaded and driven by
// zuhost's own code in one process. Both are set by their shown texts to one compressor:
// logarithmic 4 : 1 at -20 dB, hard knee, attack 20 ms, release 100 ms, RMS 10 ms or peak
// detection, look-ahead off or 10 ms. Input: a stepped two-tone signal with noise at 48 kHz.
// Rounds are interleaved (every plug-in once per round, in turn); each round is the thread CPU
// time of one pass of process calls over the signal, read once per passage (never per block);
// the figure is the median of the rounds.
//
// Counters: "ours_ns" and "peer_ns" per stereo sample, "ratio" = ours / peer (below 1 faster).
// Rows "change" set the threshold before every block (a ramp, in both plug-ins) and report
// "vs_still" = with the ramp / without it; rows "silence" run a loud passage, then 10 s of zeros
// with Brisca's Automatic release, and report "vs_loud" = silent samples / loud samples and
// "ours_ns" alone: the peer has no automatic release, so no ratio is taken there.
// Rows "Limiter*": BriscaLimiter against the LSP stereo limiter, both limiting at -10 dB with
// their output raised to 0 dB, attack 5 ms, release 20 ms (the peer's longest), look-ahead 5 ms, no oversampling, at
// 512-sample blocks, each channel on its own (ours has no link; the peer's stereo link is set to 0 %); the peer
// keeps its default mode ("Herm Thin"), no dithering and no automatic level regulation; "ratio" as above. "Limiter*/clip3" runs BriscaLimiter alone with its
// saturation fully wet in "Clip 3" against the same setting with the saturation off:
// "vs_off" = on / off.
// Run pinned to one core: taskset -c 3 build/default/bench/formats/bench_plugin_files

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/zuhost/ZuHostLoader.h"

namespace {

constexpr int kRate = 48000;
constexpr int kRounds = 15;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Two tones (220 Hz and 3.1 kHz) stepping through -40 .. 0 dBFS every 250 ms, over noise at
// -60 dBFS; a fixed seed, so every run and every plug-in sees the same samples.
std::vector<float> SteppedTwoTone(double seconds, int channel) {
    const size_t n = static_cast<size_t>(seconds * kRate);
    std::vector<float> x(n);
    uint32_t seed = 12345u + 7919u * static_cast<uint32_t>(channel);
    const double pi = 3.14159265358979323846;
    for (size_t i = 0; i < n; ++i) {
        const int step = static_cast<int>(i / (kRate / 4)) % 9;
        const double amp = std::pow(10.0, (-40.0 + 5.0 * step) / 20.0) * 0.5;
        const double t = static_cast<double>(i) / kRate;
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 8388608.0 - 1.0) * 1e-3;
        x[i] = static_cast<float>(amp * (std::sin(2 * pi * 220.0 * t) + std::sin(2 * pi * 3100.0 * t + channel)) +
                                  noise);
    }
    return x;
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

// The leading number of a shown text; "Disabled", "Off", "-inf" and the like read as -inf.
double ShownNumber(const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v)) return -INFINITY;
    return v;
}

struct Loaded {
    std::string label;
    std::unique_ptr<ZuHost::Plugin> plugin;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtr, outPtr;

    int Find(const std::string& name) {
        for (int i = 0, n = plugin->ParamCount(); i < n; ++i)
            if (plugin->ParamName(i) == name) return i;
        return -1;
    }

    // Sets a numeric parameter to the value whose shown number is `want` (shown texts grow with
    // the normalised value); answers false when no value shows it.
    bool SetShown(int index, double want, double tolerance) {
        if (index < 0) return false;
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            plugin->SetParam(index, static_cast<float>(mid));
            if (ShownNumber(plugin->ParamDisplay(index)) < want) lo = mid;
            else hi = mid;
        }
        plugin->SetParam(index, static_cast<float>(hi));
        return std::fabs(ShownNumber(plugin->ParamDisplay(index)) - want) <= tolerance;
    }

    // Sets a choice parameter to the first value showing `text`.
    bool SetChoice(int index, const std::string& text) {
        if (index < 0) return false;
        for (int k = 0; k <= 1000; ++k) {
            plugin->SetParam(index, static_cast<float>(k / 1000.0));
            if (plugin->ParamDisplay(index) == text) return true;
        }
        return false;
    }

    void Size(int block) {
        size_t ins = static_cast<size_t>(plugin->Inputs()), outs = static_cast<size_t>(plugin->Outputs());
        in.assign(ins, std::vector<float>(static_cast<size_t>(block)));
        out.assign(outs, std::vector<float>(static_cast<size_t>(block)));
        inPtr.clear();
        outPtr.clear();
        for (auto& b : in) inPtr.push_back(b.data());
        for (auto& b : out) outPtr.push_back(b.data());
        inPtr.push_back(nullptr);
        outPtr.push_back(nullptr);
    }
};

struct Setting {
    bool peak = false;
    double lookAheadMs = 0.0;
    bool autoRelease = false;
};

// Brisca's parameters by index (the same in both formats).
enum BriscaParam { kMode = 4, kAttack = 7, kRelease = 8, kReleaseMode = 9, kRmsLength = 12, kLookAhead = 13,
                   kThreshold1 = 25, kRatio1 = 26, kKnee1 = 27 };

bool SetBrisca(Loaded& p, const Setting& s) {
    bool ok = p.SetChoice(kMode, "Logarithmic") && p.SetShown(kThreshold1, -20.0, 0.05) &&
              p.SetShown(kRatio1, 4.0, 0.005) && p.SetShown(kKnee1, 0.0, 0.05) && p.SetShown(kAttack, 20.0, 0.5) &&
              p.SetShown(kRelease, 100.0, 0.5) && p.SetChoice(kReleaseMode, s.autoRelease ? "Automatic" : "Manual");
    if (s.peak) ok = ok && p.SetChoice(kRmsLength, "Peak");
    else ok = ok && p.SetShown(kRmsLength, 10.0, 0.05);
    if (s.lookAheadMs > 0) ok = ok && p.SetShown(kLookAhead, s.lookAheadMs, 0.05);
    else ok = ok && p.SetChoice(kLookAhead, "Disabled");
    return ok;
}

bool SetPeer(Loaded& p, const Setting& s) {
    return p.SetChoice(p.Find("cm"), "Down") && p.SetShown(p.Find("al"), -20.0, 0.005) &&
           p.SetShown(p.Find("cr"), 4.0, 0.005) && p.SetShown(p.Find("kn"), 0.0, 0.005) &&
           p.SetShown(p.Find("at"), 20.0, 0.05) && p.SetShown(p.Find("rt"), 100.0, 0.5) &&
           p.SetChoice(p.Find("scm"), s.peak ? "Peak" : "RMS") &&
           (s.peak || p.SetShown(p.Find("scr"), 10.0, 0.05)) &&
           p.SetShown(p.Find("sla"), s.lookAheadMs, 0.0005);
}

bool Load(Loaded& p, const std::string& label, const std::string& path, int block) {
    p.label = label;
    if (path.empty()) return false;
    p.plugin = ZuHost::MakePlugin(path);
    if (p.plugin->Load(path) != 0) return false;
    ZuHost::transport().rate = kRate;
    ZuHost::transport().block = block;
    p.plugin->Start(kRate, block);
    p.Size(block);
    return true;
}

struct Signal {
    std::vector<float> left, right;
    size_t loudFrames = 0;  // frames before the silent tail (all of them without one)
};

// One pass over the signal; answers the thread CPU seconds of the loud and the silent part.
// `ramp` sets the threshold before every block, stepping through a -30 .. -10 dB ramp, as a
// host's automation does on its audio thread (for VST 3 the change queue alone: the host tells
// the edit controller on its own thread). The plug-in reads its inputs where the signal lies,
// so each passage is timed whole: the thread clock is a system call here, about as long as a
// 64-sample block, and read per block it would weigh on both sides alike.
void Pass(Loaded& p, const Signal& sig, int block, int rampIndex, const std::vector<float>& ramp, double& loud,
          double& silent) {
    const size_t frames = sig.left.size() / static_cast<size_t>(block) * static_cast<size_t>(block);
    const size_t loudEnd = std::min(frames, (sig.loudFrames + static_cast<size_t>(block) - 1) /
                                                static_cast<size_t>(block) * static_cast<size_t>(block));
    size_t k = 0;
    auto run = [&](size_t from, size_t to) {
        const double t0 = ThreadSeconds();
        for (size_t pos = from; pos < to; pos += static_cast<size_t>(block)) {
            for (size_t c = 0; c < p.in.size(); ++c)
                p.inPtr[c] = c == 0 ? const_cast<float*>(sig.left.data() + pos)
                             : c == 1 ? const_cast<float*>(sig.right.data() + pos)
                                      : p.in[c].data();
            ZuHost::transport().samplePos = static_cast<double>(pos);
            if (rampIndex >= 0) p.plugin->AutomateParam(rampIndex, ramp[k++ % ramp.size()]);
            p.plugin->Process(p.inPtr.data(), p.outPtr.data(), block);
            benchmark::DoNotOptimize(p.out[0][0]);
        }
        return ThreadSeconds() - t0;
    };
    loud = run(0, loudEnd);
    silent = run(loudEnd, frames);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The normalised values of a threshold ramp from -30 to -10 dB and back, as each plug-in shows it.
std::vector<float> ThresholdRamp(Loaded& p, int index) {
    std::vector<float> values;
    for (int k = 0; k <= 40; ++k) {
        const double db = -30.0 + (k <= 20 ? k : 40 - k);
        p.SetShown(index, db, 0.06);
        values.push_back(static_cast<float>(p.plugin->ParamValue(index)));
    }
    return values;
}

enum Row { kStill, kChange, kSilence };

void Compare(benchmark::State& state, const std::string& ours, int block, Setting setting, Row row) {
    Loaded b, peer;
    if (!Load(b, "Brisca", ours, block) || !Load(peer, "peer", LspCompressor(), block)) {
        state.SkipWithError("a plug-in file is not built or not installed");
        for (auto _ : state) {
        }
        return;
    }
    if (row == kSilence) setting.autoRelease = true;
    if (!SetBrisca(b, setting) || !SetPeer(peer, setting)) {
        state.SkipWithError("the settings could not be matched by their shown texts");
        for (auto _ : state) {
        }
        return;
    }
    Signal sig;
    if (row == kSilence) {
        sig.left = SteppedTwoTone(2.0, 0);
        sig.right = SteppedTwoTone(2.0, 1);
        for (auto& x : sig.left) x *= 4.0f;
        for (auto& x : sig.right) x *= 4.0f;
        sig.loudFrames = sig.left.size();
        sig.left.resize(sig.loudFrames + 10 * kRate, 0.0f);
        sig.right.resize(sig.loudFrames + 10 * kRate, 0.0f);
    } else {
        sig.left = SteppedTwoTone(6.0, 0);
        sig.right = SteppedTwoTone(6.0, 1);
        sig.loudFrames = sig.left.size();
    }
    const std::vector<float> rampB = ThresholdRamp(b, kThreshold1), rampP = ThresholdRamp(peer, peer.Find("al"));
    SetBrisca(b, setting);
    SetPeer(peer, setting);

    std::vector<double> ours1, peer1, ours2, peer2, oursLoud, oursSilent;
    {
        // One pass each first, not counted: the code, the tables and the buffers paged in.
        double loud, silent;
        Pass(b, sig, block, row == kChange ? kThreshold1 : -1, rampB, loud, silent);
        Pass(peer, sig, block, row == kChange ? peer.Find("al") : -1, rampP, loud, silent);
    }
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            double loud, silent;
            Pass(b, sig, block, -1, rampB, loud, silent);
            ours1.push_back(loud + silent);
            oursLoud.push_back(loud);
            oursSilent.push_back(silent);
            Pass(peer, sig, block, -1, rampP, loud, silent);
            peer1.push_back(loud + silent);
            if (row == kChange) {
                Pass(b, sig, block, kThreshold1, rampB, loud, silent);
                ours2.push_back(loud + silent);
                Pass(peer, sig, block, peer.Find("al"), rampP, loud, silent);
                peer2.push_back(loud + silent);
            }
        }
    }
    const double frames = static_cast<double>(sig.left.size() / static_cast<size_t>(block) * static_cast<size_t>(block));
    const double o = Median(row == kChange ? ours2 : ours1), q = Median(row == kChange ? peer2 : peer1);
    state.counters["ours_ns"] = 1e9 * o / frames;
    if (row != kSilence) {
        state.counters["peer_ns"] = 1e9 * q / frames;
        state.counters["ratio"] = o / q;
    }
    if (row == kChange) {
        state.counters["vs_still"] = o / Median(ours1);
        state.counters["peer_vs_still"] = q / Median(peer1);
    }
    if (row == kSilence) {
        const double loudFrames = static_cast<double>(sig.loudFrames);
        state.counters["vs_loud"] = (Median(oursSilent) / (frames - loudFrames)) / (Median(oursLoud) / loudFrames);
    }
    b.plugin->Close();
    peer.plugin->Close();
}

std::string LspLimiter() {
    std::string compressor = LspCompressor();
    const size_t slash = compressor.rfind('/');
    return slash == std::string::npos ? std::string() : compressor.substr(0, slash + 1) + "limiter-stereo.so";
}

// BriscaLimiter's parameters by index (the same in both formats).
enum LimiterParam { kLimThreshold = 2, kLimKnee = 3, kLimAttack = 4, kLimRelease = 5, kLimLookAhead = 6,
                    kLimDryWet = 9, kLimSaturationMode = 11 };

bool SetLimiter(Loaded& p, bool clip3) {
    bool ok = p.SetShown(kLimThreshold, -10.0, 0.05) && p.SetShown(kLimKnee, 0.0, 0.05) &&
              p.SetShown(kLimAttack, 5.0, 0.05) && p.SetShown(kLimRelease, 20.0, 0.1) &&
              p.SetShown(kLimLookAhead, 100.0, 0.05);
    if (clip3) ok = ok && p.SetShown(kLimDryWet, 100.0, 0.05) && p.SetChoice(kLimSaturationMode, "Clip 3");
    return ok;
}

// Oversampling and dithering stay at their defaults (none).
bool SetPeerLimiter(Loaded& p) {
    return p.SetChoice(p.Find("alr"), "off") && p.SetShown(p.Find("th"), -10.0, 0.05) &&
           p.SetChoice(p.Find("boost"), "on") && p.SetShown(p.Find("lk"), 5.0, 0.05) &&
           p.SetShown(p.Find("at"), 5.0, 0.05) && p.SetShown(p.Find("rt"), 20.0, 0.1) &&
           p.SetShown(p.Find("slink"), 0.0, 0.05);
}

void CompareLimiter(benchmark::State& state, const std::string& ours, bool saturation) {
    const int block = 512;
    Loaded b, other;
    const bool loaded = Load(b, "BriscaLimiter", ours, block) &&
                        (saturation ? Load(other, "BriscaLimiter", ours, block) : Load(other, "peer", LspLimiter(), block));
    if (!loaded || !SetLimiter(b, saturation) || !(saturation ? SetLimiter(other, false) : SetPeerLimiter(other))) {
        state.SkipWithError("a plug-in file is missing or its settings could not be matched by their shown texts");
        for (auto _ : state) {
        }
        return;
    }
    Signal sig;
    sig.left = SteppedTwoTone(6.0, 0);
    sig.right = SteppedTwoTone(6.0, 1);
    // Loud enough that the limiter works most of the time.
    for (auto& x : sig.left) x *= 4.0f;
    for (auto& x : sig.right) x *= 4.0f;
    sig.loudFrames = sig.left.size();
    std::vector<double> ours1, other1;
    const std::vector<float> noRamp;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            double loud, silent;
            Pass(b, sig, block, -1, noRamp, loud, silent);
            ours1.push_back(loud + silent);
            Pass(other, sig, block, -1, noRamp, loud, silent);
            other1.push_back(loud + silent);
        }
    }
    const double frames = static_cast<double>(sig.left.size() / block * block);
    const double o = Median(ours1), q = Median(other1);
    state.counters["ours_ns"] = 1e9 * o / frames;
    state.counters[saturation ? "off_ns" : "peer_ns"] = 1e9 * q / frames;
    state.counters[saturation ? "vs_off" : "ratio"] = o / q;
    b.plugin->Close();
    other.plugin->Close();
}

void RegisterAll() {
    const struct {
        const char* name;
        const char* path;
    } limiters[] = {{"LimiterVst2", ZU_LIMITER_VST2}, {"LimiterVst3", ZU_LIMITER_VST3}};
    for (const auto& f : limiters) {
        for (bool saturation : {false, true}) {
            const std::string name = std::string(f.name) + "/block512" + (saturation ? "/clip3" : "/peer");
            benchmark::RegisterBenchmark(name.c_str(), CompareLimiter, std::string(f.path), saturation)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    const struct {
        const char* name;
        const char* path;
    } files[] = {{"Vst2", ZU_BRISCA_VST2}, {"Vst3", ZU_BRISCA_VST3}};
    for (const auto& f : files) {
        for (int block : {64, 512}) {
            for (bool peak : {false, true}) {
                for (double la : {0.0, 10.0}) {
                    const std::string name = std::string(f.name) + "/block" + std::to_string(block) +
                                             (peak ? "/peak" : "/rms10ms") + (la > 0 ? "/lookahead10ms" : "/nolookahead");
                    benchmark::RegisterBenchmark(name.c_str(), Compare, std::string(f.path), block, Setting{peak, la, false},
                                                 kStill)
                        ->Iterations(1)
                        ->Unit(benchmark::kMillisecond);
                }
            }
            const std::string base = std::string(f.name) + "/block" + std::to_string(block) + "/rms10ms/nolookahead";
            benchmark::RegisterBenchmark((base + "/change").c_str(), Compare, std::string(f.path), block, Setting{},
                                         kChange)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((base + "/silence").c_str(), Compare, std::string(f.path), block, Setting{},
                                         kSilence)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
