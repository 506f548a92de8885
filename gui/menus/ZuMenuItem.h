#pragma once

#include "core/ZuEvent.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/lists/ZuListBox.h"

#include <cstdint>

class ZuControl;
class ZuMenu;

// What makes a list row a menu row: the value the menu reports when the row is chosen and the
// submenu the row opens, which it may own.
class ZuMenuItemBaseWithFeatures : public ZuListBoxItemBaseWithFeatures {
public:
    explicit ZuMenuItemBaseWithFeatures(int32_t itemValue) noexcept : value(itemValue) {}
    ZuMenuItemBaseWithFeatures(const ZuMenuItemBaseWithFeatures&) = delete;
    ZuMenuItemBaseWithFeatures& operator=(const ZuMenuItemBaseWithFeatures&) = delete;

    // An owned earlier submenu is deleted first.
    void SetSubmenu(ZuMenu* menu, bool owned);

    int32_t value;
    ZuMenu* submenu = nullptr;
    bool ownsSubmenu = false;

protected:
    // Deletes an owned submenu.
    ~ZuMenuItemBaseWithFeatures();
};

// One row of a popup menu: a list item with the value the menu reports when it is chosen, an
// optional submenu, an event posted on the choice and an object the menu's user hangs on it.
class ZuMenuItem : public ZuObject, public ZuMenuItemBaseWithFeatures {
public:
    using NotifyEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;
    // The standard size the icon cell of a row is as wide as.
    enum : int32_t { kMaxStdIconSizeX = 19 };

    // Shows an existing shared content.
    ZuMenuItem(const ZuContent& content, int32_t value);
    // A row of its own: a standard icon (-1 none) and a text, which is shown as it stands.
    ZuMenuItem(const ZuString& text, int32_t icon, int32_t value);
    // A row of a bitmap (not owned: it must outlive the item's content) and a text; the bitmap
    // is the markup document's image number 0.
    ZuMenuItem(const ZuString& text, ZuBitmap* bitmap, int32_t value);
    // A row of a bold title over an info text, after the icon cell.
    ZuMenuItem(const ZuString& title, const ZuString& info, int32_t icon, int32_t value);
    ZuMenuItem(const ZuMenuItem&) = delete;
    ZuMenuItem& operator=(const ZuMenuItem&) = delete;
    ~ZuMenuItem() override;

    // The row markup of the text-and-icon constructor.
    static ZuString RowMarkup(const ZuString& text, int32_t icon);
    // The row markup of the bitmap constructor.
    static ZuString BitmapRowMarkup(const ZuString& text);
    // The row markup of the title-and-info constructor.
    static ZuString TitleAndInfoMarkup(const ZuString& title, const ZuString& info, int32_t icon);
    // "&", "<" and ">" as entities, so any file or preset name reads as text in markup.
    static ZuString EscapeMarkupText(const ZuString& text);
    // The identifier of a standard icon; empty outside the table.
    static const char* StdIconName(int32_t icon) noexcept;

    ZuContent GetContent(ZuControl*, uint8_t) const { return content; }
    // Menus save no item state.
    ZuString GetId() const { return ZuString(); }

    // Fields, in order.
    ZuContent content;
    // What the menu gives as its help while the row is current (empty: the menu's own).
    ZuString help;
    NotifyEvent ChosenEvent;
    ZuListItemAttachment attachment;
};
