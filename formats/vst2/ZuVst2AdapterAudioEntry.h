#pragma once

// Marks the calls of the host's audio road on the calling thread (processing, events,
// parameter changes), so that what must never run there can wait for another host call.

#include <cstdint>

namespace Vst2 {

class ZuVst2AudioEntry {
public:
    ZuVst2AudioEntry() noexcept { ++Depth(); }
    ~ZuVst2AudioEntry() { --Depth(); }
    ZuVst2AudioEntry(const ZuVst2AudioEntry&) = delete;
    ZuVst2AudioEntry& operator=(const ZuVst2AudioEntry&) = delete;

    static bool Active() noexcept { return Depth() > 0; }
    // A host thread: one that made host calls outside the audio road (opening, names, state)
    // and has never run a block of any instance. setParameter may come from a host's audio
    // cycle (automation), where no call back is allowed; from a host thread it may call back.
    static bool OnHostThread() noexcept { return Kind() == kHost; }
    static void MarkHostCall() noexcept {
        if (Kind() == kUnknown) Kind() = kHost;
    }
    static void MarkAudioThread() noexcept { Kind() = kAudio; }

private:
    enum : uint8_t { kUnknown, kHost, kAudio };
    static uint8_t& Kind() noexcept {
        static thread_local uint8_t kind = kUnknown;
        return kind;
    }
    static int32_t& Depth() noexcept {
        // Static TLS (as every thread-local of the plug-in file): a thread's first block reads
        // it without the loader allocating the file's thread-local block on that thread.
        __attribute__((tls_model("initial-exec"))) static thread_local int32_t depth = 0;
        return depth;
    }
};

}  // namespace Vst2
