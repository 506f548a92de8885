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

private:
    static int32_t& Depth() noexcept {
        // Static TLS (as every thread-local of the plug-in file): a thread's first block reads
        // it without the loader allocating the file's thread-local block on that thread.
        __attribute__((tls_model("initial-exec"))) static thread_local int32_t depth = 0;
        return depth;
    }
};

}  // namespace Vst2
