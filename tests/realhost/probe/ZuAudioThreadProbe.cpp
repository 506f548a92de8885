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

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/zuhost/ZuHostLoader.h"
#include "tools/zuhost/ZuHostSignals.h"

namespace {

template <typename F>
F Find(const char* name) {
    void* p = dlsym(RTLD_DEFAULT, name);
    F f = nullptr;
    static_assert(sizeof f == sizeof p);
    __builtin_memcpy(&f, &p, sizeof f);
    return f;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: zu_audio_thread_probe MODULE [--state FILE] [--set INDEX=VALUE ...] [--seconds S]\n");
        return 1;
    }
    std::string module = argv[1], state;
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
    std::vector<std::vector<float>> in(static_cast<size_t>(ins), std::vector<float>(block)),
        out(static_cast<size_t>(outs), std::vector<float>(block));
    std::vector<float*> inPtr, outPtr;
    for (auto& b : in) inPtr.push_back(b.data());
    for (auto& b : out) outPtr.push_back(b.data());
    inPtr.push_back(nullptr);
    outPtr.push_back(nullptr);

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
