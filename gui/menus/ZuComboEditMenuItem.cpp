#include "gui/menus/ZuComboEditMenuItem.h"

#include "gui/menus/ZuMenuT.inl"

ZuComboEditMenuItem::ZuComboEditMenuItem(const ZuString& proposal)
    : ZuMenuItem(ZuContent::FromString(proposal, 0), 0), text(proposal) {}

ZuComboEditMenuItem::ZuComboEditMenuItem(const ZuString& proposal, int32_t, int32_t value)
    : ZuMenuItem(ZuContent::FromString(proposal, 0), value), text(proposal) {}

template class ZuListBoxT<ZuComboEditMenuItem>;
template class ZuMenuT<ZuComboEditMenuItem>;
