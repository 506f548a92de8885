/*
 * Builds, copies, measures and paints a tree of markup items and keeps the state a parse works on.
 * SetText resets that state with Clear and runs the tokenizer, whose callbacks return through
 * OnElement and OnText and add items below the document. The entry points that take a drawer make
 * a render context and walk the tree, each container combining its children's answers. Painting
 * needs a layout first, because children are stacked by the heights it stored.
 */
#include "styles/stml/ZuSTML.h"

#include "core/ZuException.h"
#include "graphics/draw/ZuDrawer.h"
#include "styles/stml/ZuSTMLParagraph.h"

#include <algorithm>
#include <memory>

namespace {

// Vertical, for the drawer's mirrored gradient.
constexpr int32_t kVertical = 2;

// Scales alpha in 256ths, adding one so that full alpha yields the factor itself: 255 with 128
// gives 256 * 128 >> 8 = 128. A factor of 255 leaves any alpha as it was.
ZuColor WithAlpha(ZuColor c, int32_t factor) noexcept {
    c.A = static_cast<uint8_t>(((c.A + 1) * factor) >> 8);
    return c;
}

int32_t Saturate(int64_t v) noexcept {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

ZuColor ZuSTMLSecondColor(ZuColor c) noexcept {
    // For blue 100, green 200 and red 50, m is 200 and s is 184, so the result is 92, 184 and 46.
    // No component exceeds m, so none of the results exceeds s, which is at most 239 and fits a
    // byte.
    const int32_t m = std::max({c.R, c.G, c.B});
    const int32_t s = m >= 128 ? m - 16 : m + 16;
    // Black has no proportions to scale and would divide by zero below; it becomes grey 16.
    if (m == 0) return ZuColor(static_cast<uint8_t>(s), static_cast<uint8_t>(s), static_cast<uint8_t>(s), c.A);
    return ZuColor(static_cast<uint8_t>(c.B * s / m), static_cast<uint8_t>(c.G * s / m),
                   static_cast<uint8_t>(c.R * s / m), c.A);
}

ZuColor ZuSTMLInvertBrightness(ZuColor c) noexcept {
    uint8_t h = 0, s = 0, v = 0;
    ZuColor::ToHSV(c, h, s, v);
    c.FromHSV(h, s, 255 - v);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Items

ZuSTMLItem* ZuSTMLItem::Clone() const { return nullptr; }
int32_t ZuSTMLItem::Layout(ZuSTMLRenderContext&, int32_t, int32_t) { return 0; }
int32_t ZuSTMLItem::GetHeight(ZuSTMLRenderContext&, int32_t, int32_t& widest) {
    widest = 0;
    return 0;
}
int32_t ZuSTMLItem::GetMinimalWidth(ZuSTMLRenderContext&) { return 0; }
int32_t ZuSTMLItem::GetLineHeight(ZuSTMLRenderContext&) { return 0; }
void ZuSTMLItem::Paint(ZuSTMLRenderContext&, int32_t, int32_t, int32_t, int32_t, bool) {}
bool ZuSTMLItem::CanWrap() const { return false; }

void ZuSTMLItem::CopyItemFields(const ZuSTMLItem& other) noexcept {
    height = other.height;
    invert = other.invert;
    fillAlpha = other.fillAlpha;
    fill = other.fill;
}

// Picks one background by priority: invert, then fillAlpha, then fill. A border is drawn only
// without invert, and it shrinks the local coordinates so that the fill lands inside it.
bool ZuSTMLItem::PaintBackground(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 bool inverted, int32_t borderWidth, int32_t borderAlpha) const {
    ZuDrawer& d = *ctx.drawer;
    ZuColor colour;
    bool result = inverted;
    if (invert) {
        // The whole rectangle, no border: the content stands on the opposite background.
        d.GetStateColor(colour, 0);
        if (inverted) colour = ZuSTMLInvertRGB(colour);
        colour = WithAlpha(colour, 255);
        // The content flips relative to its surroundings: an inverting item on an inverted
        // background is normal again.
        result = !inverted;
    } else {
        if (borderWidth > 0) {
            d.GetStateColor(colour, 0);
            if (inverted) colour = ZuSTMLInvertRGB(colour);
            colour = WithAlpha(colour, borderAlpha);
            for (int32_t i = 0; i < borderWidth; ++i) {
                d.Rectangle(x1, y1, x2, y2, colour, ZuColorOp::Alphablend);
                // The outlines have met: nothing is left inside.
                if (int64_t{x2} - x1 < 2 || int64_t{y2} - y1 < 2) return result;
                ++x1, ++y1, --x2, --y2;
            }
        }
        if (fillAlpha > 0) {
            d.GetStateColor(colour, 0);
            if (inverted) colour = ZuSTMLInvertRGB(colour);
            colour = WithAlpha(colour, fillAlpha);
        } else if (fill.A > 0) {
            colour = inverted ? ZuSTMLInvertBrightness(fill) : fill;
            // The fill colour itself has taken up the inversion, so the content is told it stands
            // on a normal background.
            result = false;
        } else {
            return inverted;
        }
    }
    d.FillRectangleGradientMirrored(x1, y1, x2, y2, colour, ZuSTMLSecondColor(colour), kVertical,
                                    ZuColorOp::Alphablend);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Containers

ZuSTMLItem* ZuSTMLContainer::AddChild(ZuSTMLItem* item) {
    // Owns the item until the list has it, so an exception from Append deletes it.
    std::unique_ptr<ZuSTMLItem> held(item);
    children.Append(item);
    return held.release();
}

void ZuSTMLContainer::CloneChildrenFrom(const ZuSTMLContainer& other) {
    for (ZuSTMLItem* child : other.children) {
        // The base item's Clone gives null; such children are left out, so the copy can have fewer
        // children.
        ZuSTMLItem* copy = child ? child->Clone() : nullptr;
        if (copy) AddChild(copy);
    }
}

ZuSTMLItem* ZuSTMLContainer::Clone() const {
    auto copy = std::make_unique<ZuSTMLContainer>();
    copy->CopyItemFields(*this);
    copy->CloneChildrenFrom(*this);
    return copy.release();
}

int32_t ZuSTMLContainer::Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t h) {
    int64_t used = 0;
    // Each child is offered what the ones before it left over: with h 100 and a first child of 60,
    // the second gets 40. The offer drops below zero once more than h is used.
    for (ZuSTMLItem* child : children) used += child->Layout(ctx, width, Saturate(int64_t{h} - used));
    height = static_cast<int32_t>(std::min<int64_t>(used, h));
    return height;
}

int32_t ZuSTMLContainer::GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest) {
    int64_t sum = 0;
    widest = 0;
    for (ZuSTMLItem* child : children) {
        int32_t w = 0;
        sum += child->GetHeight(ctx, width, w);
        widest = std::max(widest, w);
    }
    return Saturate(sum);
}

int32_t ZuSTMLContainer::GetMinimalWidth(ZuSTMLRenderContext& ctx) {
    int32_t widest = 0;
    for (ZuSTMLItem* child : children) widest = std::max(widest, child->GetMinimalWidth(ctx));
    return widest;
}

int32_t ZuSTMLContainer::GetLineHeight(ZuSTMLRenderContext& ctx) {
    int64_t sum = 0;
    for (ZuSTMLItem* child : children) sum += child->GetLineHeight(ctx);
    return Saturate(sum);
}

void ZuSTMLContainer::Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) {
    // The returned flag, not the one passed in, tells the children what they stand on.
    const bool content = PaintBackground(ctx, x1, y1, x2, y2, inverted, 0, 255);
    PaintChildren(ctx, x1, y1, x2, y2, content);
}

void ZuSTMLContainer::PaintChildren(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y, int32_t x2, int32_t,
                                    bool inverted) {
    int64_t top = y;
    for (ZuSTMLItem* child : children) {
        // Far below anything a drawer shows, the rest cannot be placed in 32 bits.
        if (top > INT32_MAX) break;
        const int32_t t = static_cast<int32_t>(top);
        // The bottom is inclusive: from y 10, heights 20 and 5 give 10 to 29 and 30 to 34.
        child->Paint(ctx, x1, t, x2, Saturate(top + child->height - 1), inverted);
        top += child->height;
    }
}

bool ZuSTMLContainer::CanWrap() const {
    for (ZuSTMLItem* child : children)
        if (child->CanWrap()) return true;
    return false;
}

ZuSTMLRenderContext ZuSTMLContainer::MakeContext(ZuDrawer& drawer, int32_t fontIndex, ZuColor color) {
    ZuSTMLRenderContext ctx;
    ctx.document = Document();
    ctx.drawer = &drawer;
    ctx.defaultFont = fontIndex == -1 ? 0 : fontIndex;
    ctx.defaultColor = color;
    return ctx;
}

ZuSTMLRenderContext ZuSTMLContainer::MakeMeasureContext(ZuDrawer& drawer, int32_t fontIndex) {
    ZuColor c;
    drawer.GetStateColor(c, 0);
    return MakeContext(drawer, fontIndex, c);
}

void ZuSTMLContainer::PaintInRect(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted,
                                  int32_t fontIndex, ZuColor color) {
    if (color.A == 0) drawer.GetStateColor(color, 0);
    ZuSTMLRenderContext ctx = MakeContext(drawer, fontIndex, color);
    // The corners are inclusive, hence the added 1: 10 to 19 is a width of 10.
    Layout(ctx, Saturate(int64_t{x2} - x1 + 1), Saturate(int64_t{y2} - y1 + 1));
    Paint(ctx, x1, y1, x2, y2, inverted);
}

int32_t ZuSTMLContainer::GetHeightForWidth(ZuDrawer& drawer, int32_t width, int32_t* widest, int32_t fontIndex) {
    ZuSTMLRenderContext ctx = MakeMeasureContext(drawer, fontIndex);
    int32_t w = 0;
    const int32_t h = GetHeight(ctx, width, w);
    if (widest) *widest = w;
    return h;
}

int32_t ZuSTMLContainer::GetWidthForHeight(ZuDrawer& drawer, int32_t h, int32_t fontIndex) {
    ZuSTMLRenderContext ctx = MakeMeasureContext(drawer, fontIndex);
    int32_t low = GetMinimalWidth(ctx);
    int32_t high = 0;
    GetHeight(ctx, 0x7FFFFFFF, high);
    // Halves the range, relying on a wider layout not being higher. From 40 and 100 it tries 70:
    // too high moves low to 70, otherwise high comes down to 70, until they are 1 apart. If no
    // tried width is enough, high has not moved and the width of the widest unwrapped line is
    // returned.
    while (high - low > 1) {
        const int32_t mid = low + (high - low) / 2;
        int32_t w = 0;
        if (GetHeight(ctx, mid, w) > h) low = mid;
        else high = mid;
    }
    return high;
}

int32_t ZuSTMLContainer::MeasureMinimalWidth(ZuDrawer& drawer, int32_t fontIndex) {
    ZuSTMLRenderContext ctx = MakeMeasureContext(drawer, fontIndex);
    return GetMinimalWidth(ctx);
}

int32_t ZuSTMLContainer::GetMinimalHeight(ZuDrawer& drawer, int32_t fontIndex) {
    ZuSTMLRenderContext ctx = MakeMeasureContext(drawer, fontIndex);
    return GetLineHeight(ctx);
}

// ---------------------------------------------------------------------------------------------
// The document

ZuSTML::ZuSTML() = default;

// The bases start empty and are filled here, since a container cannot be copied. There is no
// current container yet, so tags and text add no items to the copy until Clear has run.
ZuSTML::ZuSTML(const ZuSTML& other) : ZuSTMLContainer(), ZuMLParser() {
    CopyItemFields(other);
    CloneChildrenFrom(other);
    // The slots' bitmap pointers are copied as they are, so both documents refer to the same
    // bitmaps.
    std::copy(std::begin(other.imageTable), std::end(other.imageTable), std::begin(imageTable));
    singleLineDefault = other.singleLineDefault;
}

ZuSTML::~ZuSTML() {
    ClearTagSets();
    replaying.RemoveAll();
    rowStack.RemoveAll();
    colorStack.RemoveAll();
    fontStack.RemoveAll();
}

void ZuSTML::ClearTagSets() noexcept {
    // Points into one of the sets deleted next, so it must not survive them.
    recordingTagSet = nullptr;
    tagSets.RemoveAll();
}

void ZuSTML::Clear() {
    // The stacks go up and down with every element: their storage stays.
    if (!fontStack.KeepsCapacity()) {
        fontStack.KeepCapacity(8);
        colorStack.KeepCapacity(8);
        rowStack.KeepCapacity(4);
        replaying.KeepCapacity(4);
    }
    fontStack.RemoveAll();
    colorStack.RemoveAll();
    rowStack.RemoveAll();
    // The bottom entry -1 stands for the default font or colour; closing tags pop down to it but
    // not past it.
    fontStack.Append(-1);
    colorStack.Append(-1);
    inverseDepth = 0;
    currentContainer = this;
    currentParagraph = nullptr;
    alignment = 3;
    ClearTagSets();
    replaying.RemoveAll();
    replayedTags = 0;
    nodes = 0;
}

void ZuSTML::RaiseMarkup(const char* specific) {
    ZuString message = ZuTranslate("Invalid markup text. ");
    message.Append(ZuTranslate(specific));
    throw ZuException(ZuString(), message, ZuException::StreamError);
}

void ZuSTML::SetText(const ZuString& text) {
    // Refused before anything is read: the tokenizer would copy a long paragraph whole.
    if (text.Length() > MaxTextLength) RaiseMarkup("The text is too long.");
    // Runs after the length check, so a refused text leaves the document and its parse state as
    // they were.
    Clear();
    // The input lives on this frame, so it is released on every way out.
    Input input;
    input.SetDelimiters(nullptr, "<>\"/!=");
    input.SetLine(text);
    // Items join the tree while the text is read; if parsing throws, those already added remain.
    Parse(input);
}

bool ZuSTML::OnElement(const ZuString& name, ZuAttributeList& attributes, bool closing) {
    // An opening element with three attributes counts 4, a closing one nothing. Replayed tags go
    // straight to HandleTag and are limited by replayedTags instead.
    if (!closing && (nodes += 1 + attributes.Count()) > MaxNodes) RaiseMarkup("The text has too many elements.");
    return HandleTag(name, attributes, closing);
}

bool ZuSTML::OnText(const ZuString& text) { return HandleText(text); }

ZuBitmap* ZuSTML::FindImage(uint32_t key, ZuDrawer* drawer) const {
    const int32_t start = StartSlot(key);
    // Tries up to 64 slots, wrapping from 63 to 0, and passes over free ones instead of stopping
    // there.
    for (int32_t i = 0; i < ImageSlotCount; ++i) {
        const ImageSlot& slot = imageTable[(start + i) & 63];
        if (slot.key != key) continue;
        switch (slot.kind) {
        case Bitmap: return slot.bitmap;
        case StdIcon: return drawer ? drawer->GetStdIcon(slot.index) : nullptr;
        case StdBitmap: return drawer ? drawer->GetStdBitmap(slot.index) : nullptr;
        default: return nullptr;
        }
    }
    return nullptr;
}

bool ZuSTML::StoreImage(uint32_t key, int32_t kind, ZuBitmap* bitmap, int32_t index) {
    // The free marker cannot be found again.
    if (key == FreeKey) return false;
    // Starts where FindImage starts and takes the first free slot. An entry with the same key is
    // not replaced: the new one lands further along, and FindImage keeps answering with the older.
    const int32_t start = StartSlot(key);
    for (int32_t i = 0; i < ImageSlotCount; ++i) {
        ImageSlot& slot = imageTable[(start + i) & 63];
        if (slot.key != FreeKey) continue;
        slot.key = key;
        slot.kind = kind;
        slot.bitmap = bitmap;
        slot.index = index;
        return true;
    }
    return false;
}

bool ZuSTML::AddImage(uint32_t key, ZuBitmap* bitmap) { return StoreImage(key, Bitmap, bitmap, 0); }

bool ZuSTML::AddImage(uint32_t key, int32_t kind, int32_t index) { return StoreImage(key, kind, nullptr, index); }
