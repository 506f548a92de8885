// zu_audio_thread_probe: runs a plug-in through zuhost's loading code on an audio thread of its
// own while a second thread keeps reading every parameter's value and text, for the allocation
// and lock-wait counter (tools/zualloc, preloaded). Prints
//   blocks B reads R allocations A waits W
// where A and W are what zualloc counted on the audio thread after the warm-up.
//
// --automate INDEX=A,B changes a parameter on the audio thread between blocks (every 32 blocks,
// A and B in turn), as a host's automation does. --host-change INDEX=VALUE sets a parameter
// from a host thread halfway through, while the audio thread waits at a block boundary, then
// prints
//   host change: told T on the host thread H with latency L, read R
// (what the plug-in announced during the call, and the latency the host then reads). Every
// run ends with
//   announcements on the audio thread N
//
// Usage: zu_audio_thread_probe MODULE [--state FILE] [--set INDEX=VALUE ...] [--seconds S]
//        [--automate INDEX=A,B] [--host-change INDEX=VALUE]
//        zu_audio_thread_probe MODULE --phase params|loads|saves|presets|lookahead|all [--seconds S]
//        [--state FILE]
// The second form is a host paced like a sound card: 64-sample blocks at 48 kHz on deadlines
// (SCHED_FIFO when the system allows it) while host threads change parameters at 10 kHz, load
// and save the state (the --state file when given, loaded first), press the preset trigger, or
// sweep the look-ahead over its range at 10 kHz (lookahead); it prints
//   phase P blocks B allocations A frees F waits W long L longest M over O slowest S newthread N silent Z
//   steady T excess E
// with the block times in microseconds, O the blocks longer than one period, N the heap calls of
// one block on a thread that never processed before, Z the blocks that came out silent from
// sounding input (a load under way suspends the processing), T the median block of a steady run
// before the host threads start and E the blocks longer than T and a quarter of the period.

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/zuhost/ZuHostLoader.h"
#include "tools/zuhost/ZuHostSignals.h"
#include "tools/zuhost/ZuHostSymbol.h"

namespace {

// A block's buffers for each pin and the null-ended pointer lists a host hands over.
struct Buffers {
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtr, outPtr;
};

Buffers MakeBuffers(int ins, int outs, int block) {
    Buffers b{std::vector<std::vector<float>>(static_cast<size_t>(ins), std::vector<float>(static_cast<size_t>(block))),
              std::vector<std::vector<float>>(static_cast<size_t>(outs), std::vector<float>(static_cast<size_t>(block))),
              {},
              {}};
    for (auto& channel : b.in) b.inPtr.push_back(channel.data());
    for (auto& channel : b.out) b.outPtr.push_back(channel.data());
    b.inPtr.push_back(nullptr);
    b.outPtr.push_back(nullptr);
    return b;
}

template <typename F>
F Find(const char* name) {
    return ZuHost::FindSymbol<F>(RTLD_DEFAULT, name);
}

void Keep(void* p) { asm volatile("" : : "r"(p) : "memory"); }

// Who announced a latency, and what.
std::thread::id gAudioThread, gHostThread;
std::atomic<long> gToldOnAudio{0}, gToldOnHost{0}, gToldElsewhere{0};
std::atomic<int> gToldLatency{-1};

void OnLatency(int latency) {
    const std::thread::id self = std::this_thread::get_id();
    if (self == gAudioThread) ++gToldOnAudio;
    else if (self == gHostThread) ++gToldOnHost;
    else ++gToldElsewhere;
    gToldLatency = latency;
}

bool ParseSetting(const std::string& v, int& index, std::string& value) {
    const size_t eq = v.find('=');
    if (eq == std::string::npos) return false;
    index = std::atoi(v.substr(0, eq).c_str());
    value = v.substr(eq + 1);
    return true;
}

// Proves the counter on known calls: each kind of heap call once on the armed thread (7), the
// same kinds on another thread meanwhile (not counted), and one mutex held by another thread.
int SelfCheck() {
    auto arm = Find<void (*)()>("zualloc_arm");
    auto disarm = Find<void (*)()>("zualloc_disarm");
    auto reset = Find<void (*)()>("zualloc_reset");
    auto allocations = Find<long (*)()>("zualloc_allocations");
    auto waits = Find<long (*)()>("zualloc_waits");
    if (!arm || !disarm || !reset || !allocations || !waits) return 1;
    std::atomic<int> phase{0};
    std::mutex m;
    std::thread other([&] {
        while (phase != 1) std::this_thread::yield();
        for (int i = 0; i < 100; ++i) {
            void* p = std::malloc(64);
            Keep(p);
            std::free(p);
        }
        std::unique_lock<std::mutex> lock(m);
        phase = 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    reset();
    arm();
    phase = 1;
    void* a = std::malloc(10);
    void* b = std::calloc(3, 7);
    a = std::realloc(a, 4000);
    auto* c = new int(3);
    auto* d = new double[9];
    struct alignas(64) Wide {
        char x[64];
    };
    auto* e = new Wide;
    void* f = nullptr;
    if (posix_memalign(&f, 32, 100) != 0) return 1;
    for (void* p : {a, b, static_cast<void*>(c), static_cast<void*>(d), static_cast<void*>(e), f}) Keep(p);
    while (phase != 2) std::this_thread::yield();
    long counted = allocations();
    {
        std::lock_guard<std::mutex> lock(m);  // held by the other thread for a while
    }
    disarm();
    other.join();
    std::free(std::malloc(5));  // disarmed: not counted
    std::free(a);
    std::free(b);
    delete c;
    delete[] d;
    delete e;
    std::free(f);
    printf("allocations %ld waits %ld\n", counted, waits());
    return 0;
}

long NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000L + t.tv_nsec;
}

void SleepUntil(long ns) {
    timespec t{ns / 1000000000L, ns % 1000000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

int FindParam(ZuHost::Plugin& plugin, const std::string& name) {
    for (int i = 0; i < plugin.ParamCount(); ++i)
        if (plugin.ParamName(i).find(name) != std::string::npos) return i;
    return -1;
}

int Paced(const std::string& module, const std::string& phase, double seconds, std::string state) {
    // Without zualloc (a thread-sanitizer run, which owns the allocator) the phases run and the
    // counts read -1.
    auto orNone = [](long (*f)()) { return f ? f : +[]() -> long { return -1; }; };
    auto reset = Find<void (*)()>("zualloc_reset");
    if (!reset) reset = +[] {};
    auto allocations = orNone(Find<long (*)()>("zualloc_allocations"));
    auto frees = orNone(Find<long (*)()>("zualloc_frees"));
    auto waits = orNone(Find<long (*)()>("zualloc_waits"));
    auto longWaits = orNone(Find<long (*)()>("zualloc_long_waits"));
    auto longest = orNone(Find<long (*)()>("zualloc_longest_wait_us"));
    const bool params = phase == "params" || phase == "all", loads = phase == "loads" || phase == "all",
               saves = phase == "saves" || phase == "all", presets = phase == "presets" || phase == "all",
               lookAhead = phase == "lookahead";
    if (!params && !loads && !saves && !presets && !lookAhead) return 1;

    const int rate = 48000, block = 64;
    const long period = 1000000000L * block / rate;
    ZuHost::transport().rate = rate;
    ZuHost::transport().block = block;
    std::unique_ptr<ZuHost::Plugin> plugin = ZuHost::MakePlugin(module);
    if (int rc = plugin->Load(module)) return rc;
    plugin->Start(rate, block);
    if (!state.empty()) plugin->SetState(state);
    else if (plugin->GetState(state)) return 1;
    const int count = plugin->ParamCount();
    const int next = FindParam(*plugin, "Preset trigger - n");
    const int previous = FindParam(*plugin, "Preset trigger - p");  // VST 2 names are cut at 24
    const int lookAheadIndex = FindParam(*plugin, "Look-ahead");
    if (lookAhead && lookAheadIndex < 0) return 1;

    ZuHost::Audio audio;
    ZuHost::MakeSignal("drums", rate, 4.0, 2, audio);
    const size_t frames = audio.Frames();
    const int ins = plugin->Inputs(), outs = plugin->Outputs();
    auto [in, out, inPtr, outPtr] = MakeBuffers(ins, outs, block);
    size_t pos = 0;
    auto fill = [&] {
        for (size_t c = 0; c < in.size(); ++c)
            for (int i = 0; i < block; ++i)
                in[c][static_cast<size_t>(i)] =
                    c < audio.channels.size() ? audio.channels[c][(pos + static_cast<size_t>(i)) % frames] : 0.0f;
        ZuHost::transport().samplePos = static_cast<double>(pos);
        pos += static_cast<size_t>(block);
    };

    std::atomic<bool> stop{false}, running{false};
    std::vector<std::thread> hosts;
    auto every = [&](long step, auto body) {
        hosts.emplace_back([&stop, &running, step, body]() mutable {
            while (!running) std::this_thread::yield();
            long at = NowNs();
            for (long k = 0; !stop; ++k) {
                body(k);
                at += step;
                SleepUntil(at);
            }
        });
    };
    if (params)
        every(100000, [&, count](long k) {
            const int i = static_cast<int>(k % count);
            if (i == next || i == previous) return;  // the preset phase presses the triggers
            plugin->SetParam(i, (k / count) % 2 ? 0.25f : 0.75f);
        });
    if (loads) every(5000000, [&](long) { plugin->SetState(state); });
    if (saves)
        every(5000000, [&](long) {
            std::string saved;
            plugin->GetState(saved);
        });
    if (presets && next >= 0) every(20000000, [&](long k) { plugin->SetParam(next, k % 2 ? 1.0f : 0.0f); });
    // Up and down the whole range in steps of 1 %, a step every 100 us.
    if (lookAhead)
        every(100000, [&](long k) {
            const long s = k % 200;
            plugin->SetParam(lookAheadIndex, static_cast<float>(s <= 100 ? s : 200 - s) / 100.0f);
        });

    long blocks = 0, over = 0, slowest = 0, silent = 0, excess = 0;
    long newThread = -1, steady = 0;
    std::vector<long> steadyTimes(500);
    std::thread audioThread([&] {
        sched_param sp{};
        sp.sched_priority = 70;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);  // refused without the right: then paced only
        for (int w = 0; w < 200; ++w) {
            fill();
            plugin->Process(inPtr.data(), outPtr.data(), block);
        }
        // One block on a thread that never processed (a host's new audio thread).
        std::thread fresh([&] {
            reset();
            fill();
            plugin->Process(inPtr.data(), outPtr.data(), block);
            newThread = allocations() + frees();
        });
        fresh.join();
        // The steady cost: paced blocks while no host thread changes anything.
        long at = NowNs();
        for (long& took : steadyTimes) {
            fill();
            const long t0 = NowNs();
            plugin->Process(inPtr.data(), outPtr.data(), block);
            took = NowNs() - t0;
            at += period;
            if (NowNs() < at) SleepUntil(at);
            else at = NowNs();
        }
        std::nth_element(steadyTimes.begin(), steadyTimes.begin() + steadyTimes.size() / 2, steadyTimes.end());
        steady = steadyTimes[steadyTimes.size() / 2];
        running = true;
        for (int w = 0; w < 200; ++w) {  // the host threads' first calls
            fill();
            plugin->Process(inPtr.data(), outPtr.data(), block);
        }
        reset();
        const long total = static_cast<long>(seconds * rate / block);
        at = NowNs();
        for (long b = 0; b < total; ++b) {
            fill();
            const long t0 = NowNs();
            plugin->Process(inPtr.data(), outPtr.data(), block);
            const long took = NowNs() - t0;
            ++blocks;
            bool sounding = false, quiet = true;
            for (size_t c = 0; c < in.size() && c < 2; ++c)
                for (float v : in[c]) sounding = sounding || v != 0.0f;
            for (size_t c = 0; c < out.size(); ++c)
                for (float v : out[c]) quiet = quiet && v == 0.0f;
            if (sounding && quiet) ++silent;
            if (took > period) ++over;
            if (took > steady + period / 4) ++excess;
            slowest = std::max(slowest, took);
            at += period;
            if (NowNs() < at) SleepUntil(at);
            else at = NowNs();
        }
    });
    audioThread.join();
    const long a = allocations(), f = frees(), w = waits(), l = longWaits(), m = longest();
    stop = true;
    running = true;
    for (auto& t : hosts) t.join();
    printf("phase %s blocks %ld allocations %ld frees %ld waits %ld long %ld longest %ld over %ld slowest %ld newthread %ld "
           "silent %ld steady %ld excess %ld\n",
           phase.c_str(), blocks, a, f, w, l, m, over, slowest / 1000, newThread, silent, steady / 1000, excess);
    plugin->Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: zu_audio_thread_probe MODULE [--state FILE] [--set INDEX=VALUE ...] [--seconds S]\n");
        return 1;
    }
    std::string module = argv[1], state, phase;
    std::vector<std::pair<int, float>> sets;
    double seconds = 4.0;
    int automateIndex = -1, changeIndex = -1;
    float automate[2] = {0, 0}, changeValue = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--state") {
            std::ifstream f(v, std::ios::binary);
            state.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        } else if (a == "--set") {
            size_t eq = v.find('=');
            sets.emplace_back(std::atoi(v.substr(0, eq).c_str()), std::strtof(v.substr(eq + 1).c_str(), nullptr));
        } else if (a == "--seconds") {
            seconds = std::atof(v.c_str());
        } else if (a == "--phase") {
            phase = v;
        } else if (a == "--automate") {
            std::string values;
            if (!ParseSetting(v, automateIndex, values) || values.find(',') == std::string::npos) return 1;
            automate[0] = std::strtof(values.c_str(), nullptr);
            automate[1] = std::strtof(values.c_str() + values.find(',') + 1, nullptr);
        } else if (a == "--host-change") {
            std::string value;
            if (!ParseSetting(v, changeIndex, value)) return 1;
            changeValue = std::strtof(value.c_str(), nullptr);
        }
    }
    if (!phase.empty()) return Paced(module, phase, seconds, state);
    auto reset = Find<void (*)()>("zualloc_reset");
    auto allocations = Find<long (*)()>("zualloc_allocations");
    auto waits = Find<long (*)()>("zualloc_waits");
    if (!reset || !allocations || !waits) {
        fprintf(stderr, "zu_audio_thread_probe: zualloc is not preloaded\n");
        return 1;
    }

    if (module == "--self-check") return SelfCheck();

    const int rate = 48000, block = 512;
    ZuHost::transport().rate = rate;
    ZuHost::transport().block = block;
    std::unique_ptr<ZuHost::Plugin> plugin = ZuHost::MakePlugin(module);
    if (int rc = plugin->Load(module)) return rc;
    plugin->Start(rate, block);
    if (!state.empty()) plugin->SetState(state);
    for (auto [index, value] : sets) plugin->SetParam(index, value);

    ZuHost::Audio audio;
    ZuHost::MakeSignal("drums", rate, seconds, 2, audio);
    size_t frames = audio.Frames();
    int ins = plugin->Inputs(), outs = plugin->Outputs();
    auto [in, out, inPtr, outPtr] = MakeBuffers(ins, outs, block);

    std::atomic<bool> stop{false}, reading{false}, holdReads{false}, readsHeld{false};
    std::atomic<long> reads{0};
    long blocks = 0;
    ZuHost::transport().onLatency = &OnLatency;
    // The host-thread change: the audio thread parks at a block boundary until it is done.
    std::mutex gate;
    std::condition_variable turn;
    int step = 0;  // 1: the audio thread waits, 2: the change is made
    long toldDuringChange = -1;
    int toldLatency = -1, readLatency = -1;
    std::thread host([&] {
        if (changeIndex < 0) return;
        gHostThread = std::this_thread::get_id();
        // A host's own thread: it asks for texts before it changes anything.
        const std::string shown = plugin->ParamName(changeIndex) + plugin->ParamDisplay(changeIndex);
        std::unique_lock<std::mutex> lock(gate);
        turn.wait(lock, [&] { return step == 1; });
        // The reader's host calls would tell a change as well: they hold off meanwhile.
        holdReads = true;
        while (reading && !readsHeld) std::this_thread::yield();
        const long before = gToldOnHost.load();
        plugin->SetParam(changeIndex, changeValue);
        toldDuringChange = gToldOnHost.load() - before;
        toldLatency = gToldLatency.load();
        readLatency = plugin->Latency();
        holdReads = false;
        step = 2;
        turn.notify_all();
    });
    std::thread audioThread([&] {
        gAudioThread = std::this_thread::get_id();
        const size_t warmUp = 64 * block;
        const size_t middle = (frames / 2 / block) * block;
        long automated = 0;
        for (size_t pos = 0; pos + block <= frames; pos += block) {
            if (changeIndex >= 0 && pos == middle) {
                std::unique_lock<std::mutex> lock(gate);
                step = 1;
                turn.notify_all();
                turn.wait(lock, [&] { return step == 2; });
            }
            // From the first block on: the warm-up sees every length the automation reaches.
            if (automateIndex >= 0 && (pos / block) % 32 == 0)
                plugin->AutomateParam(automateIndex, automate[automated++ % 2]);
            for (size_t c = 0; c < in.size(); ++c)
                for (int i = 0; i < block; ++i)
                    in[c][static_cast<size_t>(i)] = c < audio.channels.size() ? audio.channels[c][pos + static_cast<size_t>(i)] : 0.0f;
            ZuHost::transport().samplePos = static_cast<double>(pos);
            if (pos == warmUp) {
                reading = true;
                while (reads.load() == 0) std::this_thread::yield();
                reset();
            }
            plugin->Process(inPtr.data(), outPtr.data(), block);
            if (pos >= warmUp) ++blocks;
        }
    });
    std::thread reader([&] {
        while (!reading) std::this_thread::yield();
        int count = plugin->ParamCount();
        while (!stop) {
            readsHeld = holdReads.load();
            if (readsHeld) {
                std::this_thread::yield();
                continue;
            }
            for (int i = 0; i < count && !stop && !holdReads; ++i) {
                volatile double v = plugin->ParamValue(i);
                (void)v;
                std::string text = plugin->ParamDisplay(i) + plugin->ParamName(i);
                ++reads;
            }
        }
    });
    audioThread.join();
    host.join();
    stop = true;
    reader.join();
    printf("blocks %ld reads %ld allocations %ld waits %ld\n", blocks, reads.load(), allocations(), waits());
    if (changeIndex >= 0)
        printf("host change: told %ld on the host thread with latency %d, read %d\n", toldDuringChange, toldLatency,
               readLatency);
    printf("announcements on the audio thread %ld\n", gToldOnAudio.load());
    plugin->Close();
    return 0;
}
