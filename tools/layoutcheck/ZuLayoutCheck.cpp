// The layout check: one walk over a shown window's control tree. Each shown control is
// painted again into a bitmap of its own, over the pixels of the nearest ancestor that keeps
// a back buffer, as the renderer paints it; the drawer records every text with its font, its
// box, the clip and the ground beneath it before the glyphs go down.

#include "tools/layoutcheck/ZuLayoutCheck.h"

#include "core/ZuException.h"
#include "core/ZuString.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>

namespace {

// Finds layout and legibility faults in a window that is already laid out, and collects them as
// text. Check makes a Walk for one window and hands it to CheckTree, which goes down through the
// shown controls, runs the tests the rules mask enables and adds to the walk's list of filled
// rectangles. The empty area test reads that list, so it runs only after the tree has been walked.
// Faults go through Add into one list that lasts across windows, and Report groups them.
// Rectangles include their right and bottom pixels, hence the many "- 1" and "+ 1" terms.
std::string Utf8(const ZuString& s) {
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i) {
        // Cut to sixteen bits first, so a unit is at most 0xFFFF and three bytes are enough for
        // it.
        const uint32_t c = static_cast<uint16_t>(s[i]);
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            // For example 0xE9 gives 0xC0 | 3 = 0xC3 here and 0x80 | 0x29 = 0xA9 on the next line.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string RectText(const ZuRect& r) {
    std::ostringstream s;
    s << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
    return s.str();
}

// Shared edges count as inside, so a child exactly as large as its parent's box passes.
bool Inside(const ZuRect& inner, const ZuRect& outer) noexcept {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

// Looks at this one control, not its ancestors: a visible child of a hidden panel still counts as
// showing. CheckTree covers that by not going below a hidden control, and Check by climbing the
// parents itself.
bool Showing(const ZuControl* c) noexcept {
    return c->GetFlag(ZuControlFlag::Visible) && c->GetEffectiveWidth() > 0 && c->GetEffectiveHeight() > 0;
}

uint32_t Rgb(const ZuColor& c) noexcept { return (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B; }

// The colour most of the rectangle shows (pixels binned by their top four bits per channel).
bool Ground(const ZuBitmap& b, ZuRect r, uint32_t& out) {
    // Clipped to the bitmap before any pixel is read, since a text's box may reach beyond the
    // control it is drawn in.
    r.Intersection(r, ZuRect(0, 0, b.GetWidth() - 1, b.GetHeight() - 1));
    if (r.IsEmpty() || !b.Pixels()) return false;
    // Each bin keeps its pixel count and the sums of the full channel values, so that the answer
    // can be the mean of the winning bin and not its rounded corner.
    std::map<uint32_t, std::pair<int64_t, std::array<int64_t, 3>>> bins;
    for (int32_t y = r.y1; y <= r.y2; ++y)
        for (int32_t x = r.x1; x <= r.x2; ++x) {
            const ZuColor& p = b.PixelAt(x, y);
            // The key is twelve bits, four per channel: the colour 0x123456 falls in bin 0x135.
            // Small shifts of shade, as in a gradient, mostly stay in one bin.
            auto& bin = bins[(uint32_t{p.R} >> 4) << 8 | (uint32_t{p.G} >> 4) << 4 | (uint32_t{p.B} >> 4)];
            ++bin.first;
            bin.second[0] += p.R;
            bin.second[1] += p.G;
            bin.second[2] += p.B;
        }
    // At least one pixel was counted, so begin() is a real bin and n below is at least 1. The
    // strict comparison leaves a tie with the lowest key, which keeps the result the same at every
    // run.
    auto best = bins.begin();
    for (auto it = bins.begin(); it != bins.end(); ++it)
        if (it->second.first > best->second.first) best = it;
    const int64_t n = best->second.first;
    out = static_cast<uint32_t>(best->second.second[0] / n) << 16 | static_cast<uint32_t>(best->second.second[1] / n) << 8 |
          static_cast<uint32_t>(best->second.second[2] / n);
    return true;
}

// Relative luminance from 0 for black to 1 for white: each sRGB channel is made linear, then
// weighted. The three weights add up to 1.
double Luminance(uint32_t rgb) noexcept {
    auto channel = [](uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 255) + 0.7152 * channel((rgb >> 8) & 255) + 0.0722 * channel(rgb & 255);
}

// One text as it was handed to the drawer, in the painted control's own coordinates. The font is
// only pointed to, so a record must not outlive the font; PaintAndCheckTexts uses its records
// before it returns.
struct DrawnText {
    ZuString text;
    ZuFont* font = nullptr;
    ZuRect box, clip;
    int32_t flags = 0;
    ZuColor color;
    uint32_t ground = 0;
    // False when no pixel of the box lies within both the clip and the bitmap; ground then means
    // nothing and the contrast test passes the text by.
    bool groundKnown = false;
};

// The style drawer the renderer would make, recording the texts before it draws them.
class RecordingDrawer : public ZuDrawerUsingStyle {
public:
    using ZuDrawerUsingStyle::ZuDrawerUsingStyle;
    void AlignedTextOut(ZuFont* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text,
                        int32_t flags, ZuColor color, ZuColorOp op) override {
        // Texts that would leave no mark (no font, no characters, fully transparent, no target)
        // are not recorded, but the call is still passed on to the base drawer.
        if (font && !text.IsEmpty() && color.A != 0 && GetTarget()) {
            DrawnText t;
            t.text = text;
            t.font = font;
            t.box = ZuRect(x1, y1, x2, y2);
            t.clip = GetTarget()->GetClipRect();
            t.flags = flags;
            t.color = color;
            ZuRect under;
            under.Intersection(t.box, t.clip);
            // Has to come before the base call below: once the glyphs are down, their own pixels
            // would be counted as ground and falsify the contrast.
            t.groundKnown = Ground(*GetTarget(), under, t.ground);
            texts.push_back(t);
        }
        ZuDrawerUsingStyle::AlignedTextOut(font, x1, y1, x2, y2, text, flags, color, op);
    }
    // Pictures and round shapes, whose cut edge shows (a radio circle cut on one side).
    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx, int32_t sy,
                ZuColor color, ZuColorOp op) override {
        shapes.push_back(ZuRect(x1, y1, x2, y2));
        ZuDrawerUsingStyle::BitBlt(x1, y1, x2, y2, source, sx, sy, color, op);
    }
    void DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t sx,
                       int32_t sy, ZuColor color, ZuColorOp op) override {
        shapes.push_back(ZuRect(x1, y1, x2, y2));
        ZuDrawerUsingStyle::DrawAlphaMask(x1, y1, x2, y2, mask, sx, sy, color, op);
    }
    void Circle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) override {
        // The bounding box is 2 * radius + 1 pixels wide: radius 6 around x = 10 covers 4 to 16.
        shapes.push_back(ZuRect(x - radius, y - radius, x + radius, y + radius));
        ZuDrawerUsingStyle::Circle(x, y, radius, color, op);
    }
    void FillCircle(int32_t x, int32_t y, int32_t radius, ZuColor color, ZuColorOp op) override {
        shapes.push_back(ZuRect(x - radius, y - radius, x + radius, y + radius));
        ZuDrawerUsingStyle::FillCircle(x, y, radius, color, op);
    }
    // Both lists are in drawing order and grow over Paint and PaintContent together; they are read
    // once painting has ended.
    std::vector<DrawnText> texts;
    std::vector<ZuRect> shapes;
};

// Where the text's glyphs go (the layout's own placement rule), and the longest run it
// cannot break.
struct TextExtent {
    ZuRect rect;
    int32_t width = 0, height = 0;
};

// Works out the size the text needs and then places that size in the box by the alignment flags.
// The result may be larger than the box, and PaintAndCheckTexts compares the two to find texts
// that do not fit.
TextExtent Measure(const DrawnText& t) {
    ZuTextSource source{t.text, t.font, 0};
    const uint8_t flags = static_cast<uint8_t>(t.flags);
    ZuTextLayout l = ZuTextLayout::Start(t.box.x1, t.box.y1, t.box.x2, t.box.y2, source, flags);
    TextExtent e;
    if (flags & ZuTextLayout::SingleLine) {
        e.width = l.widestLine;
    } else {
        ZuTextSource words{t.text, t.font, 0};
        // Wrapped lines are held to the layout's width, which alone would hide a word too long for
        // it. Taking the longest word as a lower bound brings that out: in a box of 80 px, a word
        // of 95 px gives a width of 95.
        e.width = std::max(std::min(l.widestLine, l.width), ZuTextLayout::MeasureLongestWord(words));
    }
    // The last line counts with the font's pixel height and not the full line advance, so the
    // spacing below it does not make a text too tall. Three lines with a total of 48, an advance
    // of 16 and a font height of 13 need 48 - 16 + 13 = 45.
    e.height = (l.lines > 1 ? l.totalHeight - l.lineHeight : 0) + t.font->GetPixelHeight();
    const int32_t bw = t.box.x2 - t.box.x1 + 1, bh = t.box.y2 - t.box.y1 + 1;
    int32_t x = t.box.x1;
    // Not held to the box: a text of 120 px centred in 100 px starts 10 px to the left of it, so
    // the overhang shows on both sides.
    if ((flags & 3) == ZuTextLayout::CenterH) x += (bw - e.width) / 2;
    else if ((flags & 3) == ZuTextLayout::Right) x = t.box.x2 + 1 - e.width;
    int32_t start = 0;
    if (flags & ZuTextLayout::CenterV) start = (bh - e.height) / 2;
    else if (flags & ZuTextLayout::Bottom) start = bh - e.height;
    // Unlike the horizontal start, this one never goes above the box: a text too tall for it
    // begins at the top edge and overflows downwards.
    const int32_t y = t.box.y1 + std::max(start, 0);
    e.rect = ZuRect(x, y, x + e.width - 1, y + e.height - 1);
    return e;
}

std::string ClassOf(const ZuControl* c) {
    // The dereference makes typeid give the object's actual class, not ZuControl; the pointer must
    // not be null. A mangled "9ZuControl" comes out as "ZuControl".
    std::string n = typeid(*c).name();
    // The mangled name's digits in front of a plain class name.
    size_t k = 0;
    while (k < n.size() && n[k] >= '0' && n[k] <= '9') ++k;
    return n.substr(k);
}

} // namespace

std::string ZuLayoutFault::Text() const { return window + ": " + path + ": " + rule + ": " + detail; }

// What one Check call carries down the tree. Check fills it by position, so the order of the
// fields matters there.
struct ZuLayoutChecker::Walk {
    std::string window;
    ZuControl* root = nullptr;
    // What shows something of its own, in window coordinates: controls without shown
    // children, and every text drawn.
    std::vector<ZuRect> filled;
};

// The order of the arguments does not matter, as the lighter colour is put on top. The result runs
// from 1 for equal colours to 1.05 / 0.05 = 21 for black and white; the added 0.05 also keeps the
// divisor above zero.
double ZuLayoutChecker::ContrastRatio(uint32_t a, uint32_t b) noexcept {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// Climbs from the control to its topmost parent and puts each part in front, so the path reads
// from the window down. A control without a name appears as its class in angle brackets; a null
// control gives an empty path.
std::string ZuLayoutChecker::PathOf(const ZuControl* control) {
    std::string path;
    for (const ZuControl* c = control; c; c = c->parent) {
        std::string part = c->name.IsEmpty() ? "<" + ClassOf(c) + ">" : Utf8(c->name);
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

// A fault equal in window, path, rule and detail is kept once, so a control that draws the same
// text twice in one place is not listed twice. Any difference in the detail, such as another
// position, makes a separate entry.
void ZuLayoutChecker::Add(const std::string& window, const ZuControl* c, const char* rule, const std::string& detail) {
    ZuLayoutFault f{window, PathOf(c), rule, detail};
    for (const ZuLayoutFault& g : faults)
        if (g.window == f.window && g.path == f.path && g.rule == f.rule && g.detail == f.detail) return;
    faults.push_back(std::move(f));
}

bool ZuLayoutChecker::Check(ZuControl* window, const std::string& name) {
    if (!window) return false;
    // The fault list is not cleared between windows, so the outcome of this call is read from
    // whether the list grew.
    const size_t before = faults.size();
    ++windowsChecked;
    Walk walk{name, window, {}};
    if (rules & WorkArea) {
        ZuWindowSystem* ws = ZuGetWindowSystem();
        // Without a window system the rectangle stays as constructed, and an empty one skips the
        // work area rule instead of failing it.
        const ZuRect r = ws ? ws->GetWindowRect(window) : ZuRect();
        const ZuRect onScreen = r;
        if (!r.IsEmpty() && !Inside(onScreen, workArea_))
            Add(name, window, "outside the work area",
                "window " + RectText(onScreen) + " beyond the work area " + RectText(workArea_));
    }
    CheckTree(walk, window);
    // A menu is its rows, drawn by the window itself.
    if ((rules & EmptyArea) && !window->GetFlag(ZuControlFlag::PopupMenu)) CheckEmptyArea(walk);
    // Groups that the caller expects to show a caption. Null entries and groups of other windows
    // are passed over, so one list can serve several windows.
    for (ZuControl* c : captionsExpected_)
        if (c && window->Contains(c)) {
            // The group counts as shown only if every ancestor up to the topmost shows too; a
            // group on a hidden page needs no caption.
            bool shown = Showing(c);
            for (ZuControl* p = c->parent; p && shown; p = p->parent) shown = Showing(p);
            bool hasCaption = false;
            for (int32_t i = 0; i < c->ChildCount(); ++i)
                if (Utf8(c->Child(i)->name) == "CaptionPanel" && Showing(c->Child(i))) hasCaption = true;
            if (shown && !hasCaption)
                Add(name, c, "group without its caption", "\"" + Utf8(c->captionText) + "\" shows no caption");
        }
    return faults.size() == before;
}

void ZuLayoutChecker::CheckTree(Walk& walk, ZuControl* c) {
    if (!Showing(c)) return;
    ++controlsChecked;
    // EmptyArea is in this mask although it tests no text: painting is what puts the text
    // rectangles into walk.filled, and without them drawn text would count as empty space.
    if (rules & (TextFits | Contrast | EmptyArea | DrawnInside)) PaintAndCheckTexts(walk, c);
    bool leaf = true;
    for (int32_t i = 0; i < c->ChildCount() && leaf; ++i) leaf = !Showing(c->Child(i));
    // Lists, trees, edits and drawn controls show their own area whatever their children.
    const int32_t t = c->controlType;
    const bool drawn = t == ZuControlType::ListBox || t == ZuControlType::TreeControl || t == ZuControlType::Edit ||
                       t == ZuControlType::Control;
    // The root is left out because its rectangle would cover every cell and the empty area test
    // could never find anything.
    if ((leaf || drawn) && c != walk.root) {
        ZuRect r(0, 0, c->GetEffectiveWidth() - 1, c->GetEffectiveHeight() - 1);
        // Only the part in sight fills the window. The clipping is done in the control's own
        // coordinates, and the window origin is added afterwards.
        r.Intersection(r, c->visibleRect);
        walk.filled.push_back(ZuRect(r.x1 + c->windowOriginX, r.y1 + c->windowOriginY, r.x2 + c->windowOriginX,
                                     r.y2 + c->windowOriginY));
    }
    if (c != walk.root) HeldBySwitch(walk, c);
    if (rules & Captions) CheckCaption(walk, c);
    CheckChildren(walk, c);
    // A collapsed control shows only its caption panel.
    const bool collapsed = c->GetFlag(ZuControlFlag::Collapsed);
    // Children of a collapsed control are skipped unless they carry the Overlay flag.
    for (int32_t i = 0; i < c->ChildCount(); ++i)
        if (!collapsed || c->Child(i)->GetFlag(ZuControlFlag::Overlay)) CheckTree(walk, c->Child(i));
}

void ZuLayoutChecker::HeldBySwitch(Walk& walk, ZuControl* c) {
    // A switch is as large as its largest control, so that showing another moves nothing
    // around it (a wizard's pages above its buttons): the room a hidden one needs beyond what
    // the shown one needs is asked for by the layout. Beyond the largest need it is not.
    auto* held = dynamic_cast<ZuLayoutSwitch*>(c->holdingLayout);
    // The cast also gives null when the control is held by no layout, so this one test covers both
    // cases.
    if (!held) return;
    int32_t needW = 0, needH = 0;
    for (ZuControl* other : held->items)
        if (other != c) {
            needW = std::max(needW, other->minimalWidth);
            needH = std::max(needH, other->minimalHeight);
        }
    const int32_t w = c->GetEffectiveWidth(), h = c->GetEffectiveHeight();
    std::vector<ZuRect> asked;
    // With a need of 100 here, 160 for the largest other item and an actual height of 200, rows
    // 100 to 159 are marked as filled. Rows 160 to 199 were asked for by nobody and can still
    // count as empty.
    if (needH > c->minimalHeight) asked.push_back(ZuRect(0, std::max(0, c->minimalHeight), w - 1, std::min(h, needH) - 1));
    if (needW > c->minimalWidth) asked.push_back(ZuRect(std::max(0, c->minimalWidth), 0, std::min(w, needW) - 1, h - 1));
    for (ZuRect r : asked) {
        r.Intersection(r, c->visibleRect);
        if (r.IsEmpty()) continue;
        walk.filled.push_back(ZuRect(r.x1 + c->windowOriginX, r.y1 + c->windowOriginY, r.x2 + c->windowOriginX,
                                     r.y2 + c->windowOriginY));
    }
}

// Tests the direct children only; CheckTree calls it for every shown control, which covers the
// deeper levels. Overlay children are exempt from both the parent test and the overlap test.
void ZuLayoutChecker::CheckChildren(Walk& walk, ZuControl* c) {
    const ZuRect box(0, 0, c->GetEffectiveWidth() - 1, c->GetEffectiveHeight() - 1);
    std::vector<ZuControl*> shown;
    for (int32_t i = 0; i < c->ChildCount(); ++i) {
        ZuControl* child = c->Child(i);
        if (!Showing(child)) continue;
        // A collapsed parent shows only its caption: what lies below is not on screen.
        if (c->GetFlag(ZuControlFlag::Collapsed)) continue;
        const ZuRect r = child->GetRectInParent();
        if ((rules & InsideParent) && !child->GetFlag(ZuControlFlag::Overlay) && !Inside(r, box)) {
            // Contents scrolled in their parent are meant to run beyond it.
            const bool scrolled = child->scrollOffsetX != 0 || child->scrollOffsetY != 0;
            if (!scrolled)
                Add(walk.window, child, "outside its parent",
                    RectText(r) + " beyond " + RectText(box) + " of " + PathOf(c));
        }
        if (!child->GetFlag(ZuControlFlag::Overlay)) shown.push_back(child);
    }
    if (!(rules & Overlap)) return;
    // Each pair is visited once, and the fault is filed under the later child with the earlier one
    // named in the detail.
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b) {
            ZuControl* p = shown[a];
            ZuControl* q = shown[b];
            // Items of one switch take turns in the same place, so sharing an area is no overlap
            // for them.
            if (p->holdingLayout && p->holdingLayout == q->holdingLayout &&
                dynamic_cast<ZuLayoutSwitch*>(p->holdingLayout))
                continue;
            ZuRect o;
            o.Intersection(p->GetRectInParent(), q->GetRectInParent());
            if (o.IsEmpty()) continue;
            Add(walk.window, q, "overlapping sibling",
                "over " + PathOf(p) + " at " + RectText(o));
        }
}

// Holds the caption button records of a control against the controls in its "CaptionPanel" child.
// Controls without records, or with none that has bit 0x01 set, have nothing to test.
void ZuLayoutChecker::CheckCaption(Walk& walk, ZuControl* c) {
    if (c->captionButtons.IsEmpty()) return;
    ZuControl* panel = nullptr;
    for (int32_t i = 0; i < c->ChildCount(); ++i)
        if (Utf8(c->Child(i)->name) == "CaptionPanel") panel = c->Child(i);
    int32_t wanted = 0;
    for (ZuCaptionButton* d : c->captionButtons)
        if (d && (d->flags & 0x01)) ++wanted;
    if (wanted == 0) return;
    if (!panel || !Showing(panel)) {
        Add(walk.window, c, "caption button not shown",
            std::to_string(wanted) + " caption button(s) and no caption to hold them");
        return;
    }
    const ZuRect box(0, 0, c->GetEffectiveWidth() - 1, c->GetEffectiveHeight() - 1);
    for (int32_t i = 0; i < panel->ChildCount(); ++i) {
        ZuControl* b = panel->Child(i);
        // A test for the prefix: rfind from position 0 can match only at the start, so "Button2"
        // passes and "MyButton" does not.
        if (Utf8(b->name).rfind("Button", 0) != 0) continue;
        if (!Showing(b)) continue;
        ZuRect r = b->GetRectInParent();
        // The button's rectangle is relative to the panel; adding the panel's position brings it
        // into the coordinates of c, which box uses.
        r.x1 += panel->GetWindowX();
        r.x2 += panel->GetWindowX();
        r.y1 += panel->GetWindowY();
        r.y2 += panel->GetWindowY();
        if (!Inside(r, box)) Add(walk.window, b, "caption button not shown", "at " + RectText(r) + " beyond its caption");
        if (!b->IsEnabled()) {
            // A button disabled by its own record is as the record says.
            bool recordEnabled = false;
            for (ZuCaptionButton* d : c->captionButtons) recordEnabled |= d && (d->flags & 0x20);
            if (recordEnabled && c->IsEnabled()) Add(walk.window, b, "caption button not enabled", "its record enables it");
        }
    }
}

// Paints the control off screen through a RecordingDrawer and then judges what was recorded:
// pictures against the control's box, texts against box, clip, children and each other, and
// colours against the ground. The text rectangles go into walk.filled whichever rules are on.
void ZuLayoutChecker::PaintAndCheckTexts(Walk& walk, ZuControl* c) {
    if (c->controlType == ZuControlType::Empty) return;
    const int32_t w = c->GetEffectiveWidth(), h = c->GetEffectiveHeight();
    ZuBitmap b;
    try {
        b.SetSize(w, h, false);
    } catch (const ZuException&) {
        // A bitmap that cannot be made leaves this control's painting unjudged and adds no fault;
        // the walk goes on.
        return;
    }
    if (!b.Pixels()) return;
    // Opaque black is the ground wherever no ancestor's pixels are copied in below.
    b.FillRect(ZuRect(0, 0, w - 1, h - 1), ZuColor(0, 0, 0, 255));
    if (c->parent) {
        int32_t dx = c->GetWindowX(), dy = c->GetWindowY();
        ZuControl* a = c->parent;
        // Containers of type Empty are stepped over, and their offsets are added up on the way. A
        // control at (10,5) in an Empty panel at (20,30) is looked up at (30,35) in the panel's
        // parent.
        while (a->controlType == ZuControlType::Empty && a->parent) {
            dx += a->GetWindowX();
            dy += a->GetWindowY();
            a = a->parent;
        }
        if (const ZuBitmap* source = ZuRenderer_ZuBitmap::GetBackBuffer(a)) {
            // First in the ancestor's coordinates and clipped to its buffer; taking off dx and dy
            // again in the copy keeps the pixels in place when the control sticks out of the
            // ancestor.
            ZuRect from(dx, dy, dx + w - 1, dy + h - 1);
            from.Intersection(from, ZuRect(0, 0, source->GetWidth() - 1, source->GetHeight() - 1));
            if (!from.IsEmpty() && source->Pixels())
                b.CopyRect(from.x1 - dx, from.y1 - dy, from.x2 - dx, from.y2 - dy, *source, from.x1, from.y1);
        }
    }
    RecordingDrawer drawer(c, c->GetStyle());
    // Must be set before painting, as the drawer records texts only when it has a target.
    drawer.SetTarget(&b);
    try {
        c->Paint(&drawer);
        if (!c->GetFlag(ZuControlFlag::Collapsed)) c->PaintContent(&drawer);
    } catch (const ZuException&) {
        // What was recorded before the exception is still checked below.
        Add(walk.window, c, "paint failed", "the control's paint raised an exception");
    }
    b.ResetClipRect();
    const ZuRect own(0, 0, w - 1, h - 1);
    if ((rules & DrawnInside) && c != walk.root)
        for (const ZuRect& r : drawer.shapes) {
            ZuRect o;
            o.Intersection(r, own);
            // Only a shape that is partly in the box is reported, as one wholly outside shows no
            // cut edge. The first one ends the loop, so a control gets at most one such fault.
            if (!o.IsEmpty() && !Inside(r, own)) {
                Add(walk.window, c, "drawn outside its box",
                    "a picture at " + RectText(r) + " in a control of " + std::to_string(w) + " x " + std::to_string(h));
                break;
            }
        }
    std::vector<std::pair<ZuRect, std::string>> placed;
    for (const DrawnText& t : drawer.texts) {
        const std::string quoted = "\"" + Utf8(t.text) + "\"";
        const TextExtent e = Measure(t);
        walk.filled.push_back(ZuRect(e.rect.x1 + c->windowOriginX, e.rect.y1 + c->windowOriginY,
                                     e.rect.x2 + c->windowOriginX, e.rect.y2 + c->windowOriginY));
        const int32_t bw = t.box.x2 - t.box.x1 + 1, bh = t.box.y2 - t.box.y1 + 1;
        if (rules & TextFits) {
            ZuRect shown;
            shown.Intersection(e.rect, t.clip);
            shown.Intersection(shown, c->visibleRect);
            // A text scrolled wholly out of sight is not cut; one partly in sight is.
            const bool inSight = !shown.IsEmpty();
            // The tests form one chain, so a text gets at most one of these five faults, the width
            // first. The height has one pixel of tolerance: 14 px in a box of 13 passes, 15 does
            // not.
            if (e.width > bw)
                Add(walk.window, c, "text wider than its box",
                    quoted + " needs " + std::to_string(e.width) + " px, its box is " + std::to_string(bw));
            else if (e.height > bh + 1)
                Add(walk.window, c, "text taller than its box",
                    quoted + " needs " + std::to_string(e.height) + " px, its box is " + std::to_string(bh));
            else if (inSight && !Inside(e.rect, own))
                Add(walk.window, c, "text beyond its control",
                    quoted + " at " + RectText(e.rect) + " in a control of " + std::to_string(w) + " x " +
                        std::to_string(h));
            else if (inSight && !Inside(e.rect, t.clip))
                Add(walk.window, c, "text cut by the clip", quoted + " at " + RectText(e.rect) + " clipped to " + RectText(t.clip));
            else if (inSight && !Inside(e.rect, c->visibleRect))
                Add(walk.window, c, "text clipped by its parent",
                    quoted + " at " + RectText(e.rect) + ", visible " + RectText(c->visibleRect));
            // What the control's own children draw over goes unseen: a caption under a list.
            if (inSight && !c->GetFlag(ZuControlFlag::Collapsed))
                for (int32_t i = 0; i < c->ChildCount(); ++i) {
                    ZuControl* child = c->Child(i);
                    if (!Showing(child) || child->GetFlag(ZuControlFlag::Overlay)) continue;
                    ZuRect o;
                    // The child's rectangle relative to this control is in the same coordinates as
                    // the text's, so the two can be compared directly.
                    o.Intersection(e.rect, child->GetRectInParent());
                    if (!o.IsEmpty())
                        Add(walk.window, c, "text covered by a child",
                            quoted + " at " + RectText(e.rect) + " under " + PathOf(child));
                }
            for (const auto& [r, other] : placed) {
                ZuRect o;
                // Up to two shared rows are accepted when one text starts where the other ends.
                // With rows 0 to 14 above, a text starting at row 13 shares two rows and passes;
                // one starting at 12 shares three and is reported.
                o.Intersection(e.rect, r);
                // Lines of one text block touch; two texts crossing each other are a fault.
                if (o.IsEmpty() || (o.y2 - o.y1 < 2 && o.x2 - o.x1 >= 0 && (e.rect.y1 >= r.y2 - 1 || r.y1 >= e.rect.y2 - 1)))
                    continue;
                Add(walk.window, c, "texts over each other", quoted + " at " + RectText(e.rect) + " over " + other);
            }
            // Added after the comparison, so a text is never held against itself and each pair is
            // looked at once.
            placed.emplace_back(e.rect, quoted);
        }
        // Inactive controls are exempt from the ratio, as the guideline has it.
        if ((rules & Contrast) && t.groundKnown && c->IsEnabled()) {
            const uint32_t a = t.color.A;
            const uint32_t fg = Rgb(t.color);
            // Blends one channel of the text colour over the ground by its alpha, since a half
            // transparent text is seen paler than its nominal colour. With alpha 128, 255 over 0
            // gives 128.
            auto mix = [&](int shift) {
                const uint32_t f = (fg >> shift) & 255, g = (t.ground >> shift) & 255;
                return ((f * a + g * (255 - a)) / 255) << shift;
            };
            const uint32_t seen = mix(16) | mix(8) | mix(0);
            const double ratio = ContrastRatio(seen, t.ground);
            // The grey 777777 on white reaches about 4.48 and is reported; the slightly darker
            // 767676 reaches about 4.54 and passes.
            if (ratio < 4.5) {
                char detail[96];
                std::snprintf(detail, sizeof detail, " %06X on %06X: %.2f : 1", seen, t.ground, ratio);
                Add(walk.window, c, "low contrast", quoted + detail);
            }
        }
    }
}

// Works only under the headless window system, whose frame buffer it reads. Any other system, a
// window without pixels or a ZuException while copying or saving gives false.
bool ZuLayoutChecker::WritePicture(ZuControl* window, const std::string& path) {
    auto* headless = dynamic_cast<ZuWindowSystemHeadless*>(ZuGetWindowSystem());
    const ZuBitmap* frame = headless ? headless->GetFrameBuffer(window) : nullptr;
    if (!frame || frame->IsEmpty() || !frame->Pixels()) return false;
    try {
        ZuBitmap copy;
        copy.SetSize(frame->GetWidth(), frame->GetHeight(), false);
        copy.CopyRect(0, 0, frame->GetWidth() - 1, frame->GetHeight() - 1, *frame, 0, 0);
        ZuColor* p = copy.Pixels();
        // The copy is made opaque, or viewers would show the frame's leftover alpha as
        // transparency. The frame itself is const and stays as it was.
        for (int64_t i = 0, n = int64_t{copy.GetWidth()} * copy.GetHeight(); i < n; ++i) p[i].A = 255;
        copy.SavePNGFile(ZuString::FromUTF8(path.c_str()));
    } catch (const ZuException&) {
        return false;
    }
    return true;
}

void ZuLayoutChecker::CheckEmptyArea(Walk& walk) {
    // The window in cells of 8 pixels; the largest rectangle of cells nothing touches, by the
    // histogram of free cells above each row.
    constexpr int32_t kCell = 8;
    const int32_t w = walk.root->GetEffectiveWidth(), h = walk.root->GetEffectiveHeight();
    // Whole cells only: a window 100 px wide has 12 columns, and its last 4 px are not looked at.
    const int32_t cols = w / kCell, rows = h / kCell;
    if (cols <= 0 || rows <= 0) return;
    std::vector<uint8_t> used(static_cast<size_t>(cols) * rows, 0);
    for (const ZuRect& r : walk.filled) {
        // A cell touched by a single pixel counts as used: x from 5 to 17 marks columns 0 to 2.
        // The clamping keeps rectangles that run out of the window within the array.
        const int32_t x1 = std::max(0, r.x1 / kCell), x2 = std::min(cols - 1, r.x2 / kCell);
        const int32_t y1 = std::max(0, r.y1 / kCell), y2 = std::min(rows - 1, r.y2 / kCell);
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) used[static_cast<size_t>(y) * cols + x] = 1;
    }
    std::vector<int32_t> height(static_cast<size_t>(cols), 0);
    int64_t best = 0;
    ZuRect bestRect;
    for (int32_t y = 0; y < rows; ++y) {
        // The number of free cells in a column that end at this row; one used cell sets it back to
        // 0.
        for (int32_t x = 0; x < cols; ++x) height[x] = used[static_cast<size_t>(y) * cols + x] ? 0 : height[x] + 1;
        std::vector<int32_t> stack;
        // Runs one step past the last column with a height of 0, which pops every column still on
        // the stack so that rectangles reaching the right edge are measured too.
        for (int32_t x = 0; x <= cols; ++x) {
            const int32_t hx = x < cols ? height[x] : 0;
            // The stack holds columns of strictly rising height. One is popped when a column no
            // higher arrives, as its rectangle cannot extend further right. Heights 2, 3, 1 give 3
            // x 1 = 3, then 2 x 2 = 4, then 1 x 3 = 3, so 4 is the best.
            while (!stack.empty() && height[stack.back()] >= hx) {
                const int32_t top = height[stack.back()];
                stack.pop_back();
                // After the pop, the new top is the nearest lower column to the left, so the
                // rectangle starts one column after it, or at 0 when the stack is empty.
                const int32_t left = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = int64_t{top} * (x - left);
                if (area > best) {
                    best = area;
                    bestRect = ZuRect(left * kCell, (y - top + 1) * kCell, x * kCell - 1, (y + 1) * kCell - 1);
                }
            }
            stack.push_back(x);
        }
    }
    const int64_t cells = int64_t{cols} * rows;
    // Reported above one fifth of the cells, reckoned in integers: of 100 cells, 20 free ones pass
    // and 21 do not.
    if (best * 5 > cells) {
        char share[32];
        std::snprintf(share, sizeof share, "%.0f%%", 100.0 * static_cast<double>(best) / static_cast<double>(cells));
        Add(walk.window, walk.root, "empty area", RectText(bestRect) + " holds nothing: " + share + " of the window");
    }
}

// The window's place on screen plus the control's origin within it. For the window itself no
// origin is added, and a control without a root is taken to be the window.
ZuRect ZuLayoutChecker::ScreenRect(ZuControl* control) {
    ZuWindowSystem* ws = ZuGetWindowSystem();
    ZuControl* window = control->root ? control->root : control;
    const ZuRect w = ws ? ws->GetWindowRect(window) : ZuRect();
    const int32_t x = w.x1 + (control == window ? 0 : control->windowOriginX);
    const int32_t y = w.y1 + (control == window ? 0 : control->windowOriginY);
    return ZuRect(x, y, x + control->GetEffectiveWidth() - 1, y + control->GetEffectiveHeight() - 1);
}

// Passes when the rule is off, or when the window is null or has no rectangle. Otherwise the
// window may be at most its own width and height away from the anchor.
bool ZuLayoutChecker::CheckAnchor(ZuControl* window, const std::string& name, const ZuRect& anchor) {
    if (!(rules & Anchor) || !window) return true;
    ZuWindowSystem* ws = ZuGetWindowSystem();
    const ZuRect r = ws ? ws->GetWindowRect(window) : ZuRect();
    if (r.IsEmpty()) return true;
    // Zero when the two overlap on this axis; at most one of the differences is positive. An
    // anchor ending at 100 and a window starting at 130 give a gap of 30.
    const int32_t gapX = std::max({0, anchor.x1 - r.x2, r.x1 - anchor.x2});
    const int32_t gapY = std::max({0, anchor.y1 - r.y2, r.y1 - anchor.y2});
    if (gapX <= r.x2 - r.x1 + 1 && gapY <= r.y2 - r.y1 + 1) return true;
    Add(name, window, "away from its anchor",
        "window " + RectText(r) + " opened from " + RectText(anchor) + ", " + std::to_string(gapX) + " x " +
            std::to_string(gapY) + " px apart");
    return false;
}

std::string ZuLayoutChecker::Report() const {
    // The map puts the rules in alphabetical order, while faults within a rule stay in the order
    // found. The pointers refer into faults, which does not change during this call.
    std::map<std::string, std::vector<const ZuLayoutFault*>> byRule;
    for (const ZuLayoutFault& f : faults) byRule[f.rule].push_back(&f);
    std::ostringstream out;
    for (const auto& [rule, list] : byRule) {
        out << rule << " (" << list.size() << ")\n";
        for (const ZuLayoutFault* f : list) out << "  " << f->window << ": " << f->path << ": " << f->detail << "\n";
    }
    return out.str();
}
