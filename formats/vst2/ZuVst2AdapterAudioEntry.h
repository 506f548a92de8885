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
    // Whether this thread has run a block of any instance: a host that automates there calls
    // setParameter in its audio cycle, where no host call may be made.
    static bool ProcessesAudio() noexcept { return Audio(); }
    static void MarkAudioThread() noexcept { Audio() = true; }

private:
    static bool& Audio() noexcept {
        static thread_local bool audio = false;
        return audio;
    }
    static int32_t& Depth() noexcept {
        static thread_local int32_t depth = 0;
        return depth;
    }
};

}  // namespace Vst2
