#pragma once
// The equaliser's control tags: small numbers kept in a control's tag table, never owned.
// Tag 0 the band index, 1 the type of a type button, 2 the band field sent to the host.

#include "gui/control/ZuControl.h"

#include <cstdint>

namespace ZuEqualizerTag {

inline void Set(ZuControl* control, uint32_t tag, intptr_t value) {
    control->attachments.Clear(tag);
    control->attachments.Set(tag, ZuOwnedObject::NotOwned, reinterpret_cast<ZuObject*>(value));
}

// -1 when the control has no such tag.
inline intptr_t Get(const ZuControl* control, uint32_t tag) noexcept {
    for (int32_t s = 0; s < 16; ++s)
        if (control->attachments.SlotTag(s) == tag) return reinterpret_cast<intptr_t>(control->attachments.Find(tag));
    return -1;
}

} // namespace ZuEqualizerTag
