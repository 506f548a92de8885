/*
 * Keeps one FreeType handle for the process in an atomic pointer, which start, shutdown and the
 * queries share without a lock.
 */
#include "module/ZuFontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>

namespace {
std::atomic<FT_Library> gLibrary{nullptr};
} // namespace

bool ZuFontLibrary::Initialize() noexcept {
    if (gLibrary.load(std::memory_order_acquire)) return true;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Library expected = nullptr;
    // When two threads both pass the check above, the slower one finds the pointer set and frees
    // its own library.
    if (!gLibrary.compare_exchange_strong(expected, library)) FT_Done_FreeType(library);
    return true;
}

void ZuFontLibrary::Shutdown() noexcept {
    if (FT_Library library = gLibrary.exchange(nullptr)) FT_Done_FreeType(library);
}

bool ZuFontLibrary::IsUp() noexcept { return gLibrary.load(std::memory_order_acquire) != nullptr; }

void* ZuFontLibrary::Handle() noexcept { return gLibrary.load(std::memory_order_acquire); }

ZuSystemFontList& ZuSystemFontList::Get() {
    static ZuSystemFontList list;
    return list;
}
