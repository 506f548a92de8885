#pragma once

#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "core/ZuObject.h"

#include <cstdint>

// The font library (FreeType) of the process, brought up by the module.
namespace ZuFontLibrary {

// False when the library could not be started.
bool Initialize() noexcept;
void Shutdown() noexcept;
bool IsUp() noexcept;
// The library handle (an FT_Library), null while it is down.
void* Handle() noexcept;

} // namespace ZuFontLibrary

// The process's list of system fonts: filled by the first font lookup, emptied by the module's
// destruction so that a module created again fills it anew. The entries belong to the list.
class ZuSystemFontList {
public:
    static ZuSystemFontList& Get();

    ZuLock& Lock() noexcept { return lock_; }
    bool IsFilled() const noexcept { return filled_; }
    void SetFilled(bool filled) noexcept { filled_ = filled; }
    void Add(ZuObject* font) { fonts_.Append(font); }
    int32_t Count() const noexcept { return fonts_.Count(); }
    ZuObject* At(int32_t index) const noexcept { return fonts_[index]; }
    // keep = false deletes the entries.
    void Clear(bool keep = false) noexcept { fonts_.RemoveAll(keep); }

private:
    ZuLock lock_;
    ZuOwnedList<ZuObject, 2> fonts_;
    bool filled_ = false;
};
