/*
 * Manages the slots of a call's argument block, including deletion of owned objects, and forwards
 * calls through a stored function pointer.
 */
#include "plugin/ZuVariant.h"

void ZuVariant::Release() noexcept {
    for (int32_t i = SlotCount - 1; i >= 0; --i) {
        Slot& s = slots_[i];
        bool owned = s.mode == Owned;
        intptr_t value = s.value;
        // The slot is emptied before the delete, so a destructor that reaches this block finds no
        // dangling pointer.
        s.mode = Empty;
        s.value = 0;
        if (owned) delete reinterpret_cast<ZuObject*>(value);
    }
}

void ZuVariant::Replace(int32_t slot, int32_t mode, intptr_t value) noexcept {
    Slot& s = slots_[slot];
    // Storing the same owned pointer again must not delete it.
    if (s.mode == Owned && s.value != value) delete reinterpret_cast<ZuObject*>(s.value);
    s.mode = mode;
    s.value = value;
}

intptr_t ZuPluginInterface::Call(int32_t code, ZuVariant* arguments) const {
    if (!function) return -1;
    return function(object, code, arguments);
}

void* ZuPluginInterface::Query() const {
    if (!function) return nullptr;
    ZuVariant block;
    return reinterpret_cast<void*>(Call(7, &block));
}
