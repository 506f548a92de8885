#include "editor/ZuControllerListBox.h"

#include "gui/lists/ZuListBoxT.inl"

template class ZuListBoxT<ZuControllerListBoxItem>;
template class ZuListBoxT<ZuNoteControllerListBoxItem>;

template <typename T>
ZuMappingListBoxT<T>* ZuMappingListBoxT<T>::Create(ZuControl* parent, ZuAudioEffectPluginToAudioPluginAdapter& adapter) {
    auto* list = new ZuMappingListBoxT(parent, ZuString(T::kListName));
    list->minimalClientWidth = 150;
    list->SetListFlag(ZuListBoxFlag::ItemChecks, true);
    list->SetListFlag(ZuListBoxFlag::OwnsItems, true);
    for (int32_t i = 0; i < ZuAudioEffectPluginToAudioPluginAdapter::kControllerCount; ++i)
        list->AddItem(new T(&adapter, i, ZuListItemFlag::Default));
    return list;
}

template class ZuMappingListBoxT<ZuControllerListBoxItem>;
template class ZuMappingListBoxT<ZuNoteControllerListBoxItem>;
