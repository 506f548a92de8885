#include "gui/layouts/ZuLayout.h"

#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>

namespace {

bool IsCollapsedAlong(const ZuControl* c, int32_t collapsedExtent) {
    return c->GetFlag(ZuControlFlag::Collapsed) && collapsedExtent != 0;
}

void ReadInteger(ZuXMLItem* element, const char* name, int32_t& field) {
    ZuString value = element->GetAttributeOrEmpty(ZuString(name));
    if (!value.IsEmpty()) field = static_cast<int32_t>(value.ToInteger());
}

} // namespace

// --- Size computers -------------------------------------------------------------------------

int32_t ZuLayout::CurrentSizeComputer::GetWidth(ZuControl* c) {
    int32_t w = c->GetFlag(ZuControlFlag::Plastic)          ? c->minimalWidth
                : IsCollapsedAlong(c, c->collapsedWidth) ? c->collapsedWidth
                                                          : c->sizex;
    return w + 2 * c->layoutBorderX;
}

int32_t ZuLayout::CurrentSizeComputer::GetHeight(ZuControl* c) {
    int32_t h = c->GetFlag(ZuControlFlag::Plastic)           ? c->minimalHeight
                : IsCollapsedAlong(c, c->collapsedHeight) ? c->collapsedHeight
                                                           : c->sizey;
    return h + 2 * c->layoutBorderY;
}

int32_t ZuLayout::MinimalSizeComputer::GetWidth(ZuControl* c) {
    int32_t w = c->minimalWidth;
    if (c->layoutRatioX == 0 && !c->GetFlag(ZuControlFlag::Plastic))
        w = std::max(w, IsCollapsedAlong(c, c->collapsedWidth) ? c->collapsedWidth : c->sizex);
    return w + 2 * c->layoutBorderX;
}

int32_t ZuLayout::MinimalSizeComputer::GetHeight(ZuControl* c) {
    if (c->GetFlag(ZuControlFlag::Collapsed)) return 0;
    int32_t h = c->minimalHeight;
    if (c->layoutRatioY == 0 && !c->GetFlag(ZuControlFlag::Plastic)) h = std::max(h, c->sizey);
    return h + 2 * c->layoutBorderY;
}

// --- The base --------------------------------------------------------------------------------

ZuLayout::ZuLayout(ZuControl* owner) {
    if (owner) owner->AddLayout(this);
}

ZuLayout::~ZuLayout() {
    // Every control released in one sweep (removing the first each time shifted the whole list).
    for (ZuControl* control : items) {
        control->SetFlag(ZuControlFlag::InLayout, false);
        if (control->holdingLayout == this) control->holdingLayout = nullptr;
    }
    items.RemoveAll();
}

void ZuLayout::LoadFromXml(ZuXMLItem* element) {
    if (!element) return;
    ReadInteger(element, "layoutspace", layoutSpace);
    ReadInteger(element, "deflayoutborderx", defaultBorderX);
    ReadInteger(element, "deflayoutbordery", defaultBorderY);
}

void ZuLayout::LoadItemFromXml(ZuControl*, ZuXMLItem*) {}

void ZuLayout::Insert(ZuControl* control) {
    items.Append(control);
    control->SetFlag(ZuControlFlag::InLayout, true);
    if (defaultBorderX >= 0) control->layoutBorderX = defaultBorderX;
    if (defaultBorderY >= 0) control->layoutBorderY = defaultBorderY;
    control->holdingLayout = this;
}

void ZuLayout::Remove(ZuControl* control) {
    int32_t i = items.Find(control);
    // RemoveAt raises "Index out of range." for -1 before anything changes.
    items.RemoveAt(i);
    control->SetFlag(ZuControlFlag::InLayout, false);
    if (control->holdingLayout == this) control->holdingLayout = nullptr;
}

void ZuLayout::Add(ZuControl* control) {
    Insert(control);
    control->layoutItemData = 0;
}

void ZuLayout::Detach(ZuControl* control) { Remove(control); }

ZuRect ZuLayout::Arrange(ZuControl*, const ZuRect& rect) { return rect; }

void ZuLayout::ComputeSize(ZuControl*, Accumulators&, SizeComputer&) {}

void ZuLayout::ComputeMinimalSize(ZuControl* owner, Accumulators& sizes) {
    MinimalSizeComputer computer;
    ComputeSize(owner, sizes, computer);
}

void ZuLayout::ComputeCurrentSize(ZuControl* owner, Accumulators& sizes) {
    CurrentSizeComputer computer;
    ComputeSize(owner, sizes, computer);
}

uint32_t ZuLayout::GetPlasticity() { return 0; }

int32_t ZuLayout::GetSpacing() const {
    if (items.IsEmpty()) return 0;
    ZuControl* top = items[0]->root ? items[0]->root : items[0];
    ZuStyle* style = top->style;
    if (!style) {
        ZuWindows* windows = ZuWindows::Get();
        style = windows ? windows->GetDefaultStyle() : nullptr;
    }
    return (style ? style->GetStdSize(0) : 0) + layoutSpace;
}

int32_t ZuLayout::ItemSpace(const ZuControl* control) noexcept {
    return static_cast<int32_t>(control->layoutItemData);
}
