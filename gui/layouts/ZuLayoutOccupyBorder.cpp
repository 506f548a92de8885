/*
 * Shrinks the rectangle by four fixed margins and books the same margins, plus one spacing per
 * direction, as consumed size.
 */
#include "gui/layouts/ZuLayoutOccupyBorder.h"

#include "core/ZuException.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>

namespace {

// A missing or empty attribute keeps the field's current value.
void ReadInteger(ZuXMLItem* element, const char* name, int32_t& field) {
    ZuString value = element->GetAttributeOrEmpty(ZuString(name));
    if (!value.IsEmpty()) field = static_cast<int32_t>(value.ToInteger());
}

} // namespace

void ZuLayoutOccupyBorder::LoadFromXml(ZuXMLItem* element) {
    if (!element) return;
    ZuLayout::LoadFromXml(element);
    ReadInteger(element, "x1", x1);
    ReadInteger(element, "y1", y1);
    ReadInteger(element, "x2", x2);
    // Runs even without a "y1" attribute, so loading replaces the bottom margin given to the
    // constructor.
    y2 = y1;
}

void ZuLayoutOccupyBorder::Add(ZuControl*) {
    ZuRaise(ZuException::NotImplemented, "Service \"{0}\" is not implemented.",
            ZuString("add control to occupy-space layout"));
}

ZuRect ZuLayoutOccupyBorder::Arrange(ZuControl*, const ZuRect& r) {
    const int32_t left = r.x1 + x1, topEdge = r.y1 + y1;
    // Margins too large for the rectangle do not invert it: 0 … 10 with margins 8 and 6 gives 8 …
    // 8.
    return ZuRect(left, topEdge, std::max(left, r.x2 - x2), std::max(topEdge, r.y2 - y2));
}

void ZuLayoutOccupyBorder::ComputeSize(ZuControl*, Accumulators& a, SizeComputer&) {
    const int32_t s = GetSpacing();
    const int32_t w = x1 + x2 + s, h = y1 + y2 + s;
    a.consumedWidth += w;
    // The margins use up inner size first, down to 0.
    a.innerWidth = std::max(0, a.innerWidth - w);
    a.consumedHeight += h;
    a.innerHeight = std::max(0, a.innerHeight - h);
    a.trailingLeft = a.trailingTop = a.trailingRight = a.trailingBottom = 0;
}
