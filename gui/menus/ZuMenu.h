#pragma once

#include "gui/menus/ZuMenuItem.h"
#include "gui/menus/ZuMenuT.h"

extern template class ZuListBoxT<ZuMenuItem>;
extern template class ZuMenuT<ZuMenuItem>;

// The menu of the controls and editors, and of a menu bar's "item" elements.
class ZuMenu final : public ZuMenuT<ZuMenuItem> {
public:
    using ZuMenuT<ZuMenuItem>::ZuMenuT;
    // The list attributes, then a text row per "item" child ("text", "icon" a standard icon's
    // identifier, none when absent, "id" the value, default 0); a row with "item" children of
    // its own gets an owned submenu of them.
    void LoadFromXml(ZuXMLItem* element) override;
    // A "<hline>" row that can be neither highlighted nor chosen.
    ZuMenuItem* AddSeparator();
};
