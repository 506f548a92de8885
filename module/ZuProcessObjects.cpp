#include "module/ZuProcessObjects.h"

#include "core/ZuModuleLock.h"
#include "io/ZuEncoding.h"
#include "module/ZuFontLibrary.h"

#include <chrono>

ZuLock& ZuParameterLock() {
    static ZuLock lock;
    return lock;
}


// Function-local statics register their clean-up when built, so building them here in this
// order makes the unload destroy them in reverse order; everything built here outlives the
// module, whose destruction is registered after this pass.
void ZuBuildProcessObjects() {
    // 1. The parameter lock.
    ZuParameterLock();
    // 2. The embedded pack's registration is constant data (ZuRegisterEmbeddedPack).
    // 3. The module-wide lock (in static storage, kept to the very end, since events in
    //    static objects may still take it while those are destroyed). 4. The event processor
    //    is built on first use and never destroyed, so it needs no place in this pass.
    ZuGlobalLock::OwnLock();
    // 5. The sockets library needs no start-up here.
    // 6. The random state.
    ZuRandomSeed::Set(static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count()));
    // 7. The system-font list.
    ZuSystemFontList::Get();
    // 8. The text codecs' name registry and code-page tables, which the module's destruction
    //    flushes.
    ZuEncoding::FlushCaches();
}
