/*
 * Reads the control elements of the style's XML definition into picture sets and derives from them
 * what layout code needs. ReadDefinition lets the base class read first, then takes the elements
 * from its resource tree; after most of them, UpdateMinimalSizes raises the sizes of the control
 * type to fit the normal picture. FillContentBorders comes at the end, because it copies borders
 * out of the sets just read. The arrays of sizes and borders are indexed by control type.
 */
#include "styles/ZuTexturedStyle.h"

#include "core/ZuException.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Control types, in the order of their identifiers.
enum : int32_t {
    // The values index defaultSizes_, minimalSizes_ and contentBorders_, so the order must stay
    // that of kControlTypes in ZuStyleNames.cpp.
    tEmpty, tNoBackground, tWindow, tPanel, tControl, tStatic, tButton, tCaptionButton, tCheckBox, tTracker,
    tRotator, tKnob, tHScrollBar, tVScrollBar, tEdit, tSwitcher, tProgressBar, tListBox, tTreeControl, tTabSet,
    tMenu, tMenuBar,
};

// Reals read through their default written with six decimals; no finite number reads as it.
double Real(const ZuXMLItem& item, const char* key, double def) {
    // The default makes the same trip through text as a value from the file: 0.1234567 comes back
    // as 0.123457.
    const ZuString written = ZuString::FromDouble(def, 6);
    double v = item.GetAttribute(ZuString(key), written).ToDouble();
    // An infinity or NaN falls back to the rounded default, the same number that a missing
    // attribute gives.
    return std::isfinite(v) ? v : written.ToDouble();
}

} // namespace

void ZuTexturedStyle::UpdateMinimalSizes(int32_t controlType, const ZuStyleImage& image) {
    int32_t w = 0, h = 0;
    ZuStyleImageMinimalSize(image, w, h);
    // The sizes only grow, so several pictures can be applied to one type: after 12 × 20 and 30 ×
    // 8 both sizes are at least 30 × 20.
    for (Size* s : {&defaultSizes_[controlType], &minimalSizes_[controlType]}) {
        s->width = std::max(s->width, w);
        s->height = std::max(s->height, h);
    }
}

void ZuTexturedStyle::ReadRotary(ZuStyleRotaryElement& r, const ZuXMLItem& item) {
    // The three pictures are optional, and one that is absent leaves its set untouched; the two
    // numbers are assigned in any case.
    if (const ZuXMLItem* s = item.FindSubItem("image")) r.image.Read(*s, *this);
    if (const ZuXMLItem* s = item.FindSubItem("selector")) r.selector.Read(*s, *this);
    if (const ZuXMLItem* s = item.FindSubItem("valuebutton")) r.valuebutton.Read(*s, *this);
    r.baseangle = Real(item, "baseangle", 0.785398);
    r.selectorratio = Real(item, "selectorratio", 0.5);
}

void ZuTexturedStyle::ReadDefinition(ZuWindows* windows) {
    ZuBaseStyle::ReadDefinition(windows);
    // Made at the first reading and kept for later ones.
    if (!renderer_) {
        renderer_ = std::make_unique<ZuRenderer_ZuBitmap>();
        renderer_->SetWindows(windows);
    }
    const ZuXMLItem& root = GetResources();
    // Index 0 is the normal state, the one that a set must contain, so sizes are taken from it.
    auto image = [](const ZuStyleStateImages& set) -> const ZuStyleImage& { return set.images[0]; };

    window.Read(*root.GetRequiredSubItem("window"), *this);
    panel.Read(*root.GetRequiredSubItem("panel"), *this);
    UpdateMinimalSizes(tPanel, image(panel.image));
    control.Read(*root.GetRequiredSubItem("control"), *this);
    UpdateMinimalSizes(tControl, image(control.image));
    edit.Read(*root.GetRequiredSubItem("edit"), *this);
    UpdateMinimalSizes(tEdit, image(edit.image));
    menu.Read(*root.GetRequiredSubItem("menu"), *this);
    UpdateMinimalSizes(tMenu, image(menu.image));
    button.Read(*root.GetRequiredSubItem("button"), *this);
    UpdateMinimalSizes(tButton, image(button.image));
    captionbutton.Read(*root.GetRequiredSubItem("captionbutton"), *this);
    UpdateMinimalSizes(tCaptionButton, image(captionbutton.image));
    checkbox.Read(*root.GetRequiredSubItem("checkbox"), *this);
    // A definition without radio buttons uses the check box pictures for them, so checkbox has to
    // be read before this line.
    if (const ZuXMLItem* radio = root.FindSubItem("radiobutton")) radiobutton.Read(*radio, *this);
    else radiobutton = checkbox;
    tracker.Read(*root.GetRequiredSubItem("tracker"), *this);
    UpdateMinimalSizes(tTracker, image(tracker.image));
    progressbar.Read(*root.GetRequiredSubItem("progressbar"), *this);
    UpdateMinimalSizes(tProgressBar, image(progressbar.image));

    // The guard keeps a failure here from ending the whole reading; the elements below are still
    // read.
    ZuGuarded("Load rotator", false, [&] {
        ReadRotary(rotator, *root.GetRequiredSubItem("rotator"));
        return true;
    });
    ZuGuarded("Load knob", false, [&] {
        ReadRotary(knob, *root.GetRequiredSubItem("knob"));
        // The knob takes its size from the first layer of its value button, not from its
        // background picture. Without layers the size stays at its default.
        const ZuStyleImage& face = knob.valuebutton.images[0];
        Size s;
        if (!face.layers.empty()) {
            s.width = face.layers.front()->bitmap.GetWidth();
            s.height = ScaleSaturated(face.layers.front()->bitmap.GetHeight(), resizeY_);
        }
        // Assigned outright and not raised, so the values that were there before do not count.
        defaultSizes_[tKnob] = minimalSizes_[tKnob] = s;
        return true;
    });

    hscrollbar.Read(*root.GetRequiredSubItem("hscrollbar"), *this);
    UpdateMinimalSizes(tHScrollBar, image(hscrollbar.image));
    vscrollbar.Read(*root.GetRequiredSubItem("vscrollbar"), *this);
    UpdateMinimalSizes(tVScrollBar, image(vscrollbar.image));
    tabset.Read(*root.GetRequiredSubItem("tabset"), *this);
    UpdateMinimalSizes(tTabSet, image(tabset.image));
    // The second call for the same type makes the size cover both the background and a single tab;
    // the menu bar below does likewise.
    UpdateMinimalSizes(tTabSet, image(tabset.item));
    menubar.Read(*root.GetRequiredSubItem("menubar"), *this);
    UpdateMinimalSizes(tMenuBar, image(menubar.image));
    UpdateMinimalSizes(tMenuBar, image(menubar.item));

    const ZuXMLItem& icons = *root.GetRequiredSubItem("controlcheckbox");
    LoadStyleImage(controlcheckicons.on, icons.GetRequiredAttribute("iconon"), false);
    LoadStyleImage(controlcheckicons.off, icons.GetRequiredAttribute("iconoff"), false);
    LoadStyleImage(controlcheckicons.grayed, icons.GetRequiredAttribute("icongrayed"), false);
    controlcheckicons.alpha =
        static_cast<uint8_t>(icons.GetAttribute("alpha", ZuString::FromInteger(255, 10, 0, '0')).ToInteger());

    const ZuXMLItem& listItem = *root.GetRequiredSubItem("listcontrol");
    list.selector.Read(*listItem.GetRequiredSubItem("selector"), *this);
    list.selecteditem.Read(*listItem.GetRequiredSubItem("selecteditem"), *this);
    // The menu element serves twice: its window part was read above, and the pictures for its
    // items are taken here.
    const ZuXMLItem& menuItem = *root.GetRequiredSubItem("menu");
    menulist.selector.Read(*menuItem.GetRequiredSubItem("selector"), *this);
    menulist.selecteditem.Read(*menuItem.GetRequiredSubItem("selecteditem"), *this);

    const ZuXMLItem& treeItem = *root.GetRequiredSubItem("treecontrol");
    tree.linecolor = ZuColor::FromText(treeItem.GetAttribute("linecolor", ZuString("000000A0")));
    tree.fillcolor = ZuColor::FromText(treeItem.GetAttribute("fillcolor", ZuString("C0C0C0C0")));
    const int64_t offset = treeItem.GetAttribute("parentcrossoffset", ZuString("3")).ToInteger();
    // Limited before the narrowing, so 5000000000 becomes 2147483647 instead of wrapping round.
    tree.parentcrossoffset = static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));

    const ZuXMLItem& splitterItem = *root.GetRequiredSubItem("splitter");
    splitter.vimage.Read(*splitterItem.GetRequiredSubItem("vimage"), *this);
    splitter.himage.Read(*splitterItem.GetRequiredSubItem("himage"), *this);

    // Has to follow the reading of the sets, since it copies their numbers; a set changed later
    // does not reach the table by itself.
    FillContentBorders();
}

void ZuTexturedStyle::FillContentBorders() {
    auto from = [](const ZuStyleStateImages& s) {
        return ZuStyleContentBorders{s.borderx, s.bordery, s.contentoffsetx, s.contentoffsety};
    };
    ZuStyleContentBorders* b = contentBorders_;
    // These types have no picture and so no borders. Entry 0 is also what GetContentBorders
    // returns for a type out of range, so such a type gets zeros.
    b[tEmpty] = b[tNoBackground] = b[tStatic] = ZuStyleContentBorders{};
    b[tWindow] = from(window.image);
    b[tPanel] = from(panel.image);
    // List boxes and tree controls have no background set of their own and share the control's
    // borders, as the switcher shares those of the edit field below.
    b[tControl] = b[tListBox] = b[tTreeControl] = from(control.image);
    b[tButton] = from(button.image);
    b[tCaptionButton] = from(captionbutton.image);
    b[tCheckBox] = from(radiobutton.image);
    b[tTracker] = from(tracker.image);
    b[tRotator] = from(rotator.image);
    b[tKnob] = from(knob.image);
    b[tHScrollBar] = from(hscrollbar.image);
    b[tVScrollBar] = from(vscrollbar.image);
    b[tProgressBar] = from(progressbar.image);
    b[tTabSet] = from(tabset.image);
    b[tMenu] = from(menu.image);
    b[tMenuBar] = from(menubar.image);
    b[tEdit] = b[tSwitcher] = from(edit.image);
}

ZuStyleDescription& ZuTexturedStyle::GetDescription(ZuStyleDescription& out) {
    // Resets the caller's record first, so that fields not set here hold their defaults and
    // nothing left from earlier use.
    out = ZuStyleDescription{};
    out.name = "ZuTexturedStyle";
    out.info = "Universal textured style using XML definition";
    out.author = "ZuLibrary";
    return out;
}
