#pragma once
// The part of a preset manager that its owner's settings need: the name (the prefix of the
// preset file), the owner and the index of the current preset, stored as "CurrentPresetIndex".
// The preset file itself, its window and the exchange are built on top of this.
#include "core/ZuString.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>

template <typename T>
class ZuPresetManagerT {
public:
    ZuPresetManagerT() = default;
    ZuPresetManagerT(const ZuPresetManagerT&) = delete;
    ZuPresetManagerT& operator=(const ZuPresetManagerT&) = delete;

    void SetName(const ZuString& name) { name_ = name; }
    const ZuString& GetName() const noexcept { return name_; }
    void SetOwner(T* owner) noexcept { owner_ = owner; }
    T* GetOwner() const noexcept { return owner_; }
    int32_t GetCurrentPresetIndex() const noexcept { return currentPresetIndex_; }
    void SetCurrentPresetIndex(int32_t index) noexcept { currentPresetIndex_ = index; }

    // Writes "CurrentPresetIndex", or reads it (base 10) when it is there.
    void StoreCurrentPresetIndex(const ZuStorageContext& context) {
        if (context.storing) {
            context.item->SetAttributeInt("CurrentPresetIndex", currentPresetIndex_);
        } else if (context.item->HasAttribute("CurrentPresetIndex")) {
            currentPresetIndex_ = static_cast<int32_t>(context.item->GetAttributeOrEmpty("CurrentPresetIndex").ToInteger());
        }
    }

private:
    ZuString name_;
    T* owner_ = nullptr;
    int32_t currentPresetIndex_ = 0;
};
