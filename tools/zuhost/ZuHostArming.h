#pragma once

// Brackets each call into the plug-in's audio entry. When a counting library is preloaded
// (tools/zualloc), its arming functions are found once and called around the call, so it counts
// only what the plug-in does on the audio thread; without it the scope costs one test.

#include "tools/zuhost/ZuHostSymbol.h"

namespace ZuHost {

class AudioCallScope {
public:
    AudioCallScope() {
        if (Hooks().arm) Hooks().arm();
    }
    ~AudioCallScope() {
        if (Hooks().disarm) Hooks().disarm();
    }
    AudioCallScope(const AudioCallScope&) = delete;
    AudioCallScope& operator=(const AudioCallScope&) = delete;

private:
    using Fn = void (*)();
    struct Pair {
        Fn arm = nullptr, disarm = nullptr;
    };
    static Fn Find(const char* name) { return FindSymbol<Fn>(RTLD_DEFAULT, name); }
    static const Pair& Hooks() {
        static const Pair pair{Find("zualloc_arm"), Find("zualloc_disarm")};
        return pair;
    }
};

}  // namespace ZuHost
