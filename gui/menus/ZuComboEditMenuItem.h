#pragma once

#include "core/ZuString.h"
#include "gui/menus/ZuMenuItem.h"
#include "gui/menus/ZuMenuT.h"

// A proposal of the combo edit's drop-down: a menu row of value 0 showing its text, which the
// edit takes over when the row is chosen. The combo edit names it as its MenuItem.
class ZuComboEditMenuItem : public ZuMenuItem {
public:
    explicit ZuComboEditMenuItem(const ZuString& proposal);
    // The menu template's row constructor; the icon is not shown.
    ZuComboEditMenuItem(const ZuString& proposal, int32_t icon, int32_t value);

    ZuString text;
};

extern template class ZuListBoxT<ZuComboEditMenuItem>;
extern template class ZuMenuT<ZuComboEditMenuItem>;
