/*
 * Holds the text identifiers of the style's enumerations and the lookup that turns such a text
 * into its index. A string's position is its meaning: the ZuStdSize constants and the icon and
 * type numbers in the textured style's sources are positions in these lists. An entry put in the
 * middle shifts those after it, so the numbers must move along.
 */
#include "styles/ZuStyleNames.h"

namespace ZuStyleNames {

// The type enum in ZuTexturedStyle.cpp repeats this order, from 0 for empty to 21 for menubar, and
// indexes the size and border arrays with it.
const char* const kControlTypes[ControlTypeCount] = {
    "empty",      "nobackground", "window",     "panel",  "control",     "static",      "button",  "captionbutton",
    "checkbox",   "tracker",      "rotator",    "knob",   "hscrollbar",  "vscrollbar",  "edit",    "switcher",
    "progressbar", "listbox",     "treecontrol", "tabset", "menu",        "menubar"};

const char* const kCaptionTypes[4] = {"none", "small", "normal", "large"};

// ZuTexturedCaption.cpp picks from this list by number, for example close at 16 and collapse at
// 21. A list shorter than StdIconCount would still compile, with null pointers in the last places.
const char* const kStdIcons[StdIconCount] = {
    "left",       "right",         "up",           "down",           "add",       "delete",     "moveup",
    "movedown",   "duplicate",     "report",       "list",           "eye",       "plus",       "minus",
    "mul",        "div",           "close",        "maximize",       "unmaximize", "minimize",  "help",
    "collapse",   "load",          "save",         "saveas",         "deletefile", "directory", "directoryup",
    "cancel",     "ok",            "default",      "enable",         "pencil",    "selector",   "eraser",
    "arrow",      "clipboardcopy", "clipboardpaste", "process",      "play",      "pause",      "zoomin",
    "zoomout",    "zoomdefault",   "bullet1",      "bullet2",        "bullet3",   "checkboxoff", "checkboxon",
    "checkboxgrayed", "www",       "mail",         "phone"};

const char* const kStdBitmaps[StdBitmapCount] = {"yes", "no", "notice", "question", "exclamation"};

const char* const kStdFonts[StdFontCount] = {"normal", "bold", "italic", "small",
                                             "large1", "large2", "large3", "large4"};

const char* const kStdCursors[StdCursorCount] = {"arrow", "wait", "cross",     "ibeam", "link",
                                                 "no",    "pen",  "eraser",    "selection", "move",
                                                 "size",  "arrowud", "arrowlr", "hollow"};

const char* const kStdColors[StdColorCount] = {"text", "shape", "highlight", "light",
                                               "dark", "red",   "green",     "blue"};

// ZuStdSize relies on checkboxiconsize being entry 18 and the windowbordersize pair being 25 and
// 26.
const char* const kStdSizes[StdSizeCount] = {
    "deflayoutspace",   "scrollerlayoutspace", "xspaceinzucontent",       "yspaceinzucontent",
    "xborderinzucontent", "yborderinzucontent", "defaultlistboxitemheight", "listboxitemcheckboxsize",
    "defaulttreeitemheight", "treeitemcheckboxsize", "alphaenabled",       "alphadisabled",
    "tabsetleftsize",   "tabsetrightsize",     "tabsetoverlapsize",       "menubarleftsize",
    "menubarrightsize", "menubaroverlapsize",  "checkboxiconsize",        "maxstdiconsizex",
    "maxstdiconsizey",  "maxstdbitmapsizex",   "maxstdbitmapsizey",       "hsplittersize",
    "vsplittersize",    "windowbordersizex",   "windowbordersizey"};

// PaintCaptionText asks for the factors 0 to 3 in this order.
const char* const kStateFactors[StateFactorCount] = {"disabledalpha", "focusedalpha", "highlightedalpha",
                                                     "clickedalpha"};

int32_t Find(const char* const* names, int32_t count, const ZuString& name) noexcept {
    // The first match wins, so "Pen" gives 6 in kStdCursors; count must not exceed the length of
    // names.
    for (int32_t i = 0; i < count; ++i)
        if (name.EqualsNoCase(ZuString(names[i]))) return i;
    // An unknown name gives the same result as the first entry.
    return 0;
}

} // namespace ZuStyleNames
