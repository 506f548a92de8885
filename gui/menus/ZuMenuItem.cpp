/*
 * Builds the content of popup menu rows as markup and manages the submenu a row may own. The
 * constructors that take text assemble a table row from an icon cell and a text cell, with the
 * caller's text escaped, and install it in the item's content. Submenu ownership is one flag in
 * the base class, which both replacement and destruction consult.
 */
#include "gui/menus/ZuMenuItem.h"

#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuContentMeasure.h"

namespace {

// The position is the icon number: 0 is "left", 1 is "right", the number the menu's submenu arrow
// uses. Inserting a name before the end would renumber the icons after it.
const char* const kStdIconNames[] = {
    "left",       "right",         "up",             "down",         "add",       "delete",      "moveup",
    "movedown",   "duplicate",     "report",         "list",         "eye",       "plus",        "minus",
    "mul",        "div",           "close",          "maximize",     "unmaximize", "minimize",   "help",
    "collapse",   "load",          "save",           "saveas",       "deletefile", "directory",  "directoryup",
    "cancel",     "ok",            "default",        "enable",       "pencil",    "selector",    "eraser",
    "arrow",      "clipboardcopy", "clipboardpaste", "process",      "play",      "pause",       "zoomin",
    "zoomout",    "zoomdefault",   "bullet1",        "bullet2",      "bullet3",   "checkboxoff", "checkboxon",
    "checkboxgrayed", "www",       "mail",           "phone"};
constexpr int32_t kStdIconCount = static_cast<int32_t>(sizeof(kStdIconNames) / sizeof(kStdIconNames[0]));

} // namespace

const char* ZuMenuItem::StdIconName(int32_t icon) noexcept {
    return icon >= 0 && icon < kStdIconCount ? kStdIconNames[icon] : "";
}

// A single pass over the input, so the ampersand of an entity just written is not escaped again.
// Text that already holds entities is escaped once more and so shows them literally. Quotes pass
// unchanged, which suits text between tags but not attribute values.
ZuString ZuMenuItem::EscapeMarkupText(const ZuString& text) {
    ZuString out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text[i];
        if (c == '&') out.AppendText("&amp;");
        else if (c == '<') out.AppendText("&lt;");
        else if (c == '>') out.AppendText("&gt;");
        else out.AppendChar(c);
    }
    return out;
}

namespace {

// The row up to the second cell's opening: the icon cell, empty for icon -1 but as wide.
ZuString RowHead(int32_t icon) {
    // The row is returned with its first cell still open; the caller closes that cell, adds the
    // text cell and ends the row.
    ZuString row("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                 "padding=3>");
    if (icon != -1) {
        row.AppendText("<img icon=");
        row.AppendText(ZuMenuItem::StdIconName(icon));
        row.AppendText(" align=center valign=center>");
    }
    return row;
}

void SetRowMarkup(ZuContent& content, const ZuString& markup) {
    ZuContentData& data = content.MakePrivate();
    // Programs without the markup library keep the markup as the row's text.
    ZuContentSetMarkupOrText(data, markup);
    data.SetBorders(0, 0);
}

} // namespace

ZuString ZuMenuItem::RowMarkup(const ZuString& text, int32_t icon) {
    ZuString row = RowHead(icon);
    row.AppendText("</td><td valign=center>");
    row.Append(EscapeMarkupText(text));
    row.AppendText("</td></tr>");
    return row;
}

// Passing -1 leaves the icon cell open and empty, so the image reference lands inside it, where a
// standard icon would otherwise stand.
ZuString ZuMenuItem::BitmapRowMarkup(const ZuString& text) {
    ZuString row = RowHead(-1);
    row.AppendText("<img number=0 align=center valign=center></td><td valign=center>");
    row.Append(EscapeMarkupText(text));
    row.AppendText("</td></tr>");
    return row;
}

ZuString ZuMenuItem::TitleAndInfoMarkup(const ZuString& title, const ZuString& info, int32_t icon) {
    ZuString row = RowHead(icon);
    row.AppendText("</td><td valign=center autosize=1><p><b>");
    row.Append(EscapeMarkupText(title));
    row.AppendText("</b><p>");
    row.Append(EscapeMarkupText(info));
    row.AppendText("</td></tr>");
    return row;
}

ZuMenuItem::ZuMenuItem(const ZuContent& rowContent, int32_t itemValue)
    : ZuMenuItemBaseWithFeatures(itemValue), content(rowContent) {}

ZuMenuItem::ZuMenuItem(const ZuString& text, int32_t icon, int32_t itemValue)
    : ZuMenuItemBaseWithFeatures(itemValue) {
    SetRowMarkup(content, RowMarkup(text, icon));
}

ZuMenuItem::ZuMenuItem(const ZuString& text, ZuBitmap* bitmap, int32_t itemValue)
    : ZuMenuItemBaseWithFeatures(itemValue) {
    // The markup goes in before the bitmap, which is then added to that document as the image the
    // row refers to.
    SetRowMarkup(content, BitmapRowMarkup(text));
    // A fresh document has room: the image only fails to go in without the markup library.
    if (bitmap) ZuContentAddSTMLImage(content.MakePrivate(), 0, bitmap);
}

ZuMenuItem::ZuMenuItem(const ZuString& title, const ZuString& info, int32_t icon, int32_t itemValue)
    : ZuMenuItemBaseWithFeatures(itemValue) {
    SetRowMarkup(content, TitleAndInfoMarkup(title, info, icon));
}

// SetSubmenu also clears the pointer and the flag, so the base destructor, which runs afterwards,
// finds nothing to delete a second time.
ZuMenuItem::~ZuMenuItem() {
    // An owned submenu goes before the row's content and attachment.
    SetSubmenu(nullptr, false);
    attachment.Drop();
}

// Deleting needs the complete ZuMenu type, hence the include above; the item header only
// forward-declares it.
ZuMenuItemBaseWithFeatures::~ZuMenuItemBaseWithFeatures() {
    if (submenu && ownsSubmenu) delete submenu;
}

void ZuMenuItemBaseWithFeatures::SetSubmenu(ZuMenu* menu, bool owned) {
    // Passing the current menu again keeps it alive and changes only who owns it: after (m, true),
    // a call with (m, false) hands m back to the caller.
    if (submenu && ownsSubmenu && submenu != menu) delete submenu;
    submenu = menu;
    ownsSubmenu = owned;
}
