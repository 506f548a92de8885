#pragma once

#include "core/ZuObject.h"

#include <cstdint>

// The argument block of every numbered call: four {mode, value} slots. Mode 0 empty,
// 1 plain value (integer, pointer or pointer to a double; not owned), 2 owned object,
// deleted through its virtual destructor when the block is released. Values are
// pointer-sized so that pointers pass unchanged.
class ZuVariant {
public:
    enum Mode : int32_t { Empty = 0, Plain = 1, Owned = 2 };
    static constexpr int32_t SlotCount = 4;

    struct Slot {
        int32_t mode;
        intptr_t value;
    };

    ZuVariant() noexcept : slots_{} {}
    ZuVariant(const ZuVariant&) = delete;
    ZuVariant& operator=(const ZuVariant&) = delete;
    ~ZuVariant() { Release(); }

    // Releases slots 3, 2, 1, 0 in that order, deleting owned objects; every mode becomes 0.
    void Release() noexcept;

    void Set(int32_t slot, intptr_t value) noexcept { Replace(slot, Plain, value); }
    void SetPointer(int32_t slot, const void* pointer) noexcept {
        Replace(slot, Plain, reinterpret_cast<intptr_t>(pointer));
    }
    // The block takes the object over.
    void SetOwned(int32_t slot, ZuObject* object) noexcept { Replace(slot, Owned, reinterpret_cast<intptr_t>(object)); }

    intptr_t Get(int32_t slot) const noexcept { return slots_[slot].value; }
    template <typename T>
    T* GetPointer(int32_t slot) const noexcept {
        return reinterpret_cast<T*>(slots_[slot].value);
    }
    int32_t GetMode(int32_t slot) const noexcept { return slots_[slot].mode; }

private:
    void Replace(int32_t slot, int32_t mode, intptr_t value) noexcept;

    Slot slots_[SlotCount];
};

// One side's entry for numbered calls: (the object it serves, code, arguments) -> result.
// Codes that hand back objects return pointers, so the result is pointer-sized.
using ZuPluginCallFunction = intptr_t (*)(void* object, int32_t code, ZuVariant* arguments);

// The pair one side holds of the other: its call function and its object.
struct ZuPluginInterface {
    ZuPluginCallFunction function = nullptr;
    void* object = nullptr;

    // -1 when no function is stored.
    intptr_t Call(int32_t code, ZuVariant* arguments) const;
    // Code 7 with an empty block: the effect object.
    void* Query() const;
};
