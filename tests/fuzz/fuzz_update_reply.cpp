// Update-check replies of any bytes end in one of the three outcomes, with the version shown
// only when there is a newer one.
#include "editor/ZuUpdateCheck.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const ZuUpdateOutcome o =
        ZuInterpretUpdateReply(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), ZuString(ZuMakerVersion));
    switch (o.kind) {
    case ZuUpdateOutcome::NoUpdate:
    case ZuUpdateOutcome::NoConnection:
        if (!o.version.IsEmpty()) abort();
        break;
    case ZuUpdateOutcome::NewVersion: break;
    default: abort();
    }
    const ZuString message = ZuUpdateMessage(o);
    if (message.IsEmpty()) abort();
    return 0;
}
