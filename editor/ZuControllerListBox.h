#pragma once
// The controller editor's two lists: one row per MIDI controller or note controller mapping of
// the effect adapter, whose check box is the mapping's own enabled flag. The rows keep no data
// of their own, so a mapping changed elsewhere (settings, presets) shows at the next repaint.

#include "core/ZuRelaxed.h"
#include "core/content/ZuContent.h"
#include "gui/lists/ZuListBoxT.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include <cstdint>

// What both row types share; Mapping(adapter, index) gives the mapping.
template <typename Derived>
struct ZuMappingListBoxItemT {
    ZuMappingListBoxItemT(ZuAudioEffectPluginToAudioPluginAdapter* mappings, int32_t number,
                          uint8_t itemFlags = ZuListItemFlag::Default) noexcept
        : flags(itemFlags), adapter(mappings), index(number) {}
    ZuMappingListBoxItemT(const ZuMappingListBoxItemT&) = delete;
    ZuMappingListBoxItemT& operator=(const ZuMappingListBoxItemT&) = delete;

    // The check bits are the low two bits of the mapping's enabled flag.
    uint8_t GetFlags() const noexcept {
        const uint8_t enabled = ZuRelaxedLoad(Derived::Mapping(*adapter, index).enabled.b.current);
        return static_cast<uint8_t>((flags & ~ZuListItemFlag::CheckMask) | (enabled & ZuListItemFlag::CheckMask));
    }
    // Every flag change passes the check bits along; only a change of them reaches the mapping
    // (a selection change would otherwise rewrite a flag the audio thread reads).
    void SetFlags(uint8_t value) noexcept {
        auto& enabled = Derived::Mapping(*adapter, index).enabled.b.current;
        const uint8_t check = value & ZuListItemFlag::CheckMask;
        if (check != (ZuRelaxedLoad(enabled) & ZuListItemFlag::CheckMask))
            ZuRelaxedStore(enabled, static_cast<uint8_t>(check ? 1 : 0));
        flags = static_cast<uint8_t>((flags & ZuListItemFlag::CheckMask) | (value & ~ZuListItemFlag::CheckMask));
    }
    ZuContent GetContent(ZuControl*, uint8_t) const {
        return ZuContent::FromString(Derived::Mapping(*adapter, index).parameterName, 0x18);
    }
    ZuString GetId() const { return ZuString(); }

    uint8_t flags;
    ZuAudioEffectPluginToAudioPluginAdapter* adapter;
    int32_t index;
};

struct ZuControllerListBoxItem : ZuMappingListBoxItemT<ZuControllerListBoxItem> {
    using ZuMappingListBoxItemT::ZuMappingListBoxItemT;
    static constexpr const char* kListName = "Controllers";
    static ZuController& Mapping(ZuAudioEffectPluginToAudioPluginAdapter& a, int32_t i) noexcept {
        return a.GetController(i);
    }
};

struct ZuNoteControllerListBoxItem : ZuMappingListBoxItemT<ZuNoteControllerListBoxItem> {
    using ZuMappingListBoxItemT::ZuMappingListBoxItemT;
    static constexpr const char* kListName = "NoteControllers";
    static ZuNoteController& Mapping(ZuAudioEffectPluginToAudioPluginAdapter& a, int32_t i) noexcept {
        return a.GetNoteController(i);
    }
};

extern template class ZuListBoxT<ZuControllerListBoxItem>;
extern template class ZuListBoxT<ZuNoteControllerListBoxItem>;

// A mapping list: the template's behaviour, but its saved state is only the control's. Loading
// list state would begin by clearing every check, which here switches off every mapping.
template <typename T>
class ZuMappingListBoxT : public ZuListBoxT<T> {
public:
    using ZuListBoxT<T>::ZuListBoxT;

    // The editor's list: named "Controllers" or "NoteControllers", at least 150 wide, with
    // check boxes, and one owned row (enabled, with a check box) per mapping in order.
    static ZuMappingListBoxT* Create(ZuControl* parent, ZuAudioEffectPluginToAudioPluginAdapter& adapter);

    bool SaveState(ZuXMLItem* state) override { return ZuControl::SaveState(state); }
    void LoadState(ZuXMLItem* state) override {
        if (state) ZuControl::LoadState(state);
    }
};

using ZuControllerListBox = ZuMappingListBoxT<ZuControllerListBoxItem>;
using ZuNoteControllerListBox = ZuMappingListBoxT<ZuNoteControllerListBoxItem>;

extern template class ZuMappingListBoxT<ZuControllerListBoxItem>;
extern template class ZuMappingListBoxT<ZuNoteControllerListBoxItem>;
