/*
 * Implements simple display controls: contents, gradient panels, colour boxes, spacers, panels and
 * a progress bar. ZuControlContent guards its content with a lock of its own, taken after the
 * window lock where both are needed; the statics and gradient panels inherit its measuring and
 * painting and differ mainly in what their constructors set. SetContent and the progress bar's
 * SetPosition change their state inside a locked scope and invalidate once it has ended.
 */
#include "gui/widgets/ZuContentControls.h"

#include "core/ZuERWLock.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuStyle.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuContentXml.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "io/xml/ZuXMLItem.h"

#include <cmath>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// Rounded half up: floor, plus 1 from a remainder of 0.5.
int32_t Percent(double fraction) {
    // 0.125 gives 12.5, whole 12 and remainder 0.5, so 13. For -0.125 the floor is -13 and the
    // remainder again 0.5, so the result is -12.
    const double x = fraction * 100.0;
    const double whole = std::floor(x);
    return static_cast<int32_t>(whole) + ((x - whole) >= 0.5 ? 1 : 0);
}

} // namespace

ZuControlContent::ZuControlContent(ZuControl* parent, const ZuString& name, const ZuContent& content)
    : ZuControl(parent, name), content_(content) {}

ZuControlContent::~ZuControlContent() = default;

void ZuControlContent::SetUpPlainWidget(int32_t type) {
    SetControlType(type);
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::CursorFromParent, true);
    ApplyDefaultSize();
    // Comes after ApplyDefaultSize, so that no minimum set there remains.
    minimalWidth = minimalHeight = 0;
}

void ZuControlContent::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    ZuScopedAccess access(WindowLock(), W);
    ZuScopedLock lock(contentLock_);
    ZuLoadContentFromXml(content_, element);
}

void ZuControlContent::GetContentSize(int32_t& width, int32_t& height) {
    width = height = 0;
    ZuScopedLock lock(contentLock_);
    ZuMeasuringDrawer drawer(this);
    // With nothing to measure with, the size stays 0 by 0.
    if (!drawer.Get()) return;
    const ZuContent content = content_;
    // A plastic control reports its narrowest width and a natural height; ComputePlasticSize
    // answers later for a given extent.
    if (GetFlag(ZuControlFlag::Plastic)) {
        width = ZuContentMeasure::MeasureMinimalWidth(content, *drawer.Get());
        height = ZuContentMeasure::MeasureNaturalHeight(content, *drawer.Get());
    } else {
        ZuContentMeasure::MeasureSize(content, *drawer.Get(), width, height);
    }
}

// With axis 0, extent is a width and the result a height; otherwise extent is a height and the
// result a width.
int32_t ZuControlContent::ComputePlasticSize(int32_t axis, int32_t extent) {
    ZuScopedAccess access(WindowLock(), R);
    ZuScopedLock lock(contentLock_);
    ZuMeasuringDrawer drawer(this);
    if (!drawer.Get()) return 0;
    if (axis) return ZuContentMeasure::MeasureWidthForHeight(content_, *drawer.Get(), extent);
    return ZuContentMeasure::MeasureHeightForWidth(content_, *drawer.Get(), extent);
}

void ZuControlContent::Paint(ZuDrawer* drawer) {
    if (!drawer || !GetFlag(ZuControlFlag::InvertedBackground)) {
        ZuControl::Paint(drawer);
        return;
    }
    ZuColor c;
    drawer->GetStateColor(c, 1);
    // Each colour channel is mirrored, so 200 becomes 55; the alpha is not inverted but scaled
    // below.
    c.R = static_cast<uint8_t>(255 - c.R);
    c.G = static_cast<uint8_t>(255 - c.G);
    c.B = static_cast<uint8_t>(255 - c.B);
    // The added 1 keeps full alpha neutral: an icon alpha of 128 with c.A 255 gives 128 * 256 >> 8
    // = 128, and c.A 0 gives 0 for icon alphas up to 255.
    c.A = static_cast<uint8_t>((drawer->GetIconAlpha() * (c.A + 1)) >> 8);
    drawer->FillRectangle(0, 0, sizex - 1, sizey - 1, c, ZuColorOp::Alphablend);
}

void ZuControlContent::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    ZuScopedLock lock(contentLock_);
    // GetContent takes both locks again while they are held here, so both must allow nested use by
    // one thread.
    const ZuContent content = GetContent(); // a button's switched content where it applies
    ZuContentPainter::Paint(content, *drawer, GetContentRect());
}

// Does nothing here. SetContent and SetContentQuiet call it on the newly assigned content while
// contentLock_ is held; LoadFromXml does not.
void ZuControlContent::PrepareContent(ZuContent*) {}

ZuContent ZuControlContent::GetContent() {
    ZuScopedAccess access(WindowLock(), R);
    ZuScopedLock lock(contentLock_);
    return content_;
}

// Hands out the address without taking a lock, so nothing here guards what is done through the
// pointer.
ZuContent* ZuControlContent::GetContentSlot() { return &content_; }

void ZuControlContent::SetContent(const ZuContent& content) {
    {
        ZuScopedAccess access(WindowLock(), W);
        ZuScopedLock lock(contentLock_);
        content_.Assign(content);
        PrepareContent(&content_);
    }
    // Outside the scope, so neither lock taken above is still held by it during the invalidation.
    Invalidate();
}

// Takes only the content lock and does not invalidate: the new content shows at the next repaint,
// whatever causes it.
void ZuControlContent::SetContentQuiet(const ZuContent& content) {
    ZuScopedLock lock(contentLock_);
    content_.Assign(content);
    PrepareContent(&content_);
}

ZuStatic::ZuStatic(ZuControl* parent, const ZuString& name)
    : ZuStatic(parent, name, ZuContent::FromText("", 24), false) {}

ZuStatic::ZuStatic(ZuControl* parent, const ZuString& name, const ZuContent& content, bool autoSize)
    : ZuControlContent(parent, name, content) {
    SetUpPlainWidget(ZuControlType::Static);
    if (!autoSize) layoutRatioX = 0;
}

ZuStaticMultiLine::ZuStaticMultiLine(ZuControl* parent, const ZuString& name)
    : ZuStaticMultiLine(parent, name, ZuString(), 8) {}

// Bit 0x10 is cleared whatever the caller passes, so flags of 0x18 arrive as 0x08.
ZuStaticMultiLine::ZuStaticMultiLine(ZuControl* parent, const ZuString& name, const ZuString& text,
                                     uint32_t textFlags)
    : ZuStatic(parent, name, ZuContent::FromString(text, textFlags & ~0x10u), false) {
    // Replaces the horizontal ratio of 0 that ZuStatic has just stored because autoSize is false.
    layoutRatioX = layoutRatioY = 100;
}

namespace {

// Red, green and blue times the factor, 255 at most; alpha unchanged.
ZuColor Scaled(ZuColor c, float factor) {
    // With a factor of 1.5, 100 becomes 150, while 200 would be 300 and stops at 255. Fractions
    // are cut off, not rounded.
    auto channel = [factor](uint8_t v) {
        const float p = v * factor;
        return static_cast<uint8_t>(p >= 255.0f ? 255 : static_cast<int32_t>(p));
    };
    return ZuColor(channel(c.B), channel(c.G), channel(c.R), c.A);
}

} // namespace

ZuPanelGradient::ZuPanelGradient(ZuControl* parent, const ZuString& name, const ZuContent& content)
    : ZuStatic(parent, name, content, false) {
    // ZuStatic's constructor has already set the Static type; this has to come after it to hold.
    SetControlType(ZuControlType::NoBackground);
    layoutRatioX = layoutRatioY = 100;
}

void ZuPanelGradient::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuRect r = fullClientRect;
    auto line = [&](int32_t index, float factor, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        ZuColor c;
        drawer->GetStateColor(c, index);
        const ZuVector2DT<int> a{x1, y1}, b{x2, y2};
        drawer->MoveTo(&a);
        drawer->LineTo(&b, Scaled(c, factor), ZuColorOp::Alphablend);
    };
    // An index of -1 means no border on that side. Each border drawn shrinks r by one pixel, so
    // later lines and the gradient do not cover it. With all four on 0,0 to 99,49, the top line
    // runs from x 1 to 99, the right one from y 1 to 49, the bottom one from x 1 to 98, and the
    // gradient fills 1,1 to 98,48.
    if (leftBorderIndex != -1) {
        line(leftBorderIndex, leftFactor, r.x1, r.y1, r.x1, r.y2);
        ++r.x1;
    }
    if (topBorderIndex != -1) {
        line(topBorderIndex, topBorderFactor, r.x1, r.y1, r.x2, r.y1);
        ++r.y1;
    }
    if (rightBorderIndex != -1) {
        line(rightBorderIndex, rightFactor, r.x2, r.y1, r.x2, r.y2);
        --r.x2;
    }
    if (bottomBorderIndex != -1) {
        line(bottomBorderIndex, bottomBorderFactor, r.x1, r.y2, r.x2, r.y2);
        --r.y2;
    }
    // An own colour with alpha 0 counts as unset and gives way to the style's colour times the
    // factor. The factor does not touch an own colour, and either one is made opaque.
    auto colour = [&](uint32_t own, int32_t index, float factor) {
        ZuColor c = ZuColor::FromValue(own);
        if (c.A == 0) {
            drawer->GetStateColor(c, index);
            c = Scaled(c, factor);
        }
        c.A = 255;
        return c;
    };
    drawer->FillRectangleGradient(r.x1, r.y1, r.x2, r.y2, colour(topColor, topColorIndex, topFactor),
                                  colour(bottomColor, bottomColorIndex, bottomFactor), 2, ZuColorOp::Alphablend);
    // Painted last, so that the content lies on top of the gradient.
    ZuControlContent::PaintContent(drawer);
}

bool ZuPanelGradient::OnEvent(ZuSystemEvent& event) {
    // Acts on the press, not on the release, and the base class does not see this event.
    if (event.kind == ZuSystemEvent::LeftPress) {
        OnClick();
        return false;
    }
    return ZuControl::OnEvent(event);
}

int32_t ZuPanelGradient::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    // The constructors set CursorFromParent, so the link cursor appears only once that flag is
    // cleared.
    if (GetFlag(ZuControlFlag::CursorFromParent)) return ZuControl::GetCursor(x, y, custom);
    return 4; // link
}

void ZuPanelGradient::OnClick() { PostChange(); }

namespace {

// White text with its own colour.
void WhiteText(ZuContent& content) {
    ZuContentData& d = content.MakePrivate();
    d.textColorIndex = -1;
    d.textColor = 0xFFFFFFFFu;
}

} // namespace

ZuPanelGradientRed::ZuPanelGradientRed(ZuControl* parent, const ZuString& name, const ZuContent& content)
    : ZuPanelGradient(parent, name, content) {
    // Both colours have a non-zero alpha, so PaintContent uses them instead of the style's.
    topColor = 0xFF802020u;
    bottomColor = 0xFF400000u;
    WhiteText(content_);
    content_.MakePrivate().SetBorders(5, 5);
}

ZuPanelGradientBlack::ZuPanelGradientBlack(ZuControl* parent, const ZuString& name, const ZuContent& content,
                                           bool wideBorders)
    : ZuPanelGradient(parent, name, content) {
    topColor = 0xFF404040u;
    bottomColor = 0xFF000000u;
    WhiteText(content_);
    if (wideBorders) content_.MakePrivate().SetBorders(8, 8);
}

ZuColorBox::ZuColorBox(ZuControl* parent, const ZuString& name) : ZuControl(parent, name) {
    SetControlType(ZuControlType::NoBackground);
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::CursorFromParent, true);
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
}

void ZuColorBox::GetContentSize(int32_t& width, int32_t& height) { width = height = 1; }

void ZuColorBox::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    const ZuRect r(clientClipRect.x1 + inset, clientClipRect.y1 + inset, clientClipRect.x2 - inset,
                   clientClipRect.y2 - inset);
    ZuColor c;
    // styleColorAlpha is both switch and strength: 0 selects the own colour, another value the
    // style's colour with its alpha scaled. At 128, a style alpha of 255 becomes 128, and an icon
    // alpha of 255 leaves it at 128.
    if (styleColorAlpha == 0) {
        c = ZuColor::FromValue(color);
    } else {
        drawer->GetStateColor(c, colorIndex);
        c.A = static_cast<uint8_t>((styleColorAlpha * (c.A + 1)) >> 8);
    }
    c.A = static_cast<uint8_t>((drawer->GetIconAlpha() * (c.A + 1)) >> 8);
    if (cornerRadius != 0) drawer->FillRoundRectangle(r.x1, r.y1, r.x2, r.y2, cornerRadius, c, ZuColorOp::Alphablend);
    else drawer->FillRectangle(r.x1, r.y1, r.x2, r.y2, c, ZuColorOp::Alphablend);
}

ZuSpacer::ZuSpacer(ZuControl* parent, const ZuString& name, int32_t width, int32_t height)
    : ZuControl(parent, name) {
    SetControlType(ZuControlType::Empty);
    minimalClientWidth = width;
    minimalClientHeight = height;
    layoutRatioX = layoutRatioY = 0;
}

ZuPanel::ZuPanel(ZuControl* parent, const ZuString& name, bool withBackground) : ZuControl(parent, name) {
    SetControlType(withBackground ? ZuControlType::Panel : ZuControlType::Empty);
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::CursorFromParent, true);
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
}

ZuContainer::ZuContainer(ZuControl* parent, const ZuString& name) : ZuPanel(parent, name, false) {
    SetFlag(ZuControlFlag::HelpContainer, true);
}

// The position starts at the minimum, so a new bar stands at 0%, or at 100% when both ends are
// equal.
ZuProgressBar::ZuProgressBar(ZuControl* parent, const ZuString& name, double minimumValue, double maximumValue)
    : ZuControl(parent, name), minimum(minimumValue), maximum(maximumValue), position(minimumValue) {
    SetControlType(ZuControlType::ProgressBar);
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::CursorFromParent, true);
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
    layoutRatioY = 0;
}

double ZuProgressBar::GetFraction(double value) {
    ZuScopedAccess access(WindowLock(), R);
    // An empty range counts as finished, which also avoids a division by zero.
    if (minimum == maximum) return 1.0;
    // The result is not limited to 0 to 1: in a range of 0 to 10, 15 gives 1.5. A falling range
    // works too: from 10 to 0, the value 4 gives -6 / -10 = 0.6.
    return (value - minimum) / (maximum - minimum);
}

// A fraction of the range, not the stored position in the range's units.
double ZuProgressBar::GetPosition() { return GetFraction(position); }

void ZuProgressBar::SetRangeAndPosition(double low, double high, double value) {
    {
        ZuScopedAccess access(WindowLock(), W);
        minimum = low;
        maximum = high;
    }
    SetPosition(value);
}

void ZuProgressBar::SetPosition(double value) {
    bool whole = false;
    ZuRect strip;
    {
        ZuScopedAccess access(WindowLock(), W);
        if (value == position) return;
        // Both fractions are needed before position is overwritten. GetFraction takes the window
        // lock shared while it is held exclusively here, so the lock must allow that nesting.
        const double f0 = GetFraction(position), f1 = GetFraction(value);
        position = value;
        // While the percentage shown stays the same, only the strip between the old and new bar
        // ends needs repainting; a new text needs the whole control. In a range of 0 to 256 and a
        // sizex of 257, going from 128 to 129 stays at 50% and repaints columns 128 to 129, while
        // going from 128 to 132 changes 50% to 52% and repaints it whole.
        if (Percent(f0) == Percent(f1)) {
            const int32_t x0 = static_cast<int32_t>((sizex - 1) * f0), x1 = static_cast<int32_t>((sizex - 1) * f1);
            // The position may move either way, so the ends are put in order.
            strip = ZuRect(std::min(x0, x1), 0, std::max(x0, x1), sizey - 1);
        } else {
            whole = true;
        }
    }
    if (whole) Invalidate();
    else InvalidateRect(strip);
}

void ZuProgressBar::GetPlasticity(uint32_t& bits) { bits = 1; }

bool ZuProgressBar::HasOwnHelp() { return true; }

void ZuProgressBar::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuString("Progress-bar"));
    help->SetAttribute(ZuString("control"),
                       ZuString("Progressbar shows state during a time consuming operation. The operation shall "
                                "finish when the percentage reaches 100%."));
}

void ZuProgressBar::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    auto read = [&](const char* attribute, double& field) {
        const ZuString key(attribute);
        // A missing attribute keeps the field's value. The position is stored directly, not
        // through SetPosition, so nothing is invalidated here and a value outside the range is
        // kept.
        if (element->HasAttribute(key)) field = element->GetAttributeOrEmpty(key).ToDouble();
    };
    read("mmin", minimum);
    read("mmax", maximum);
    read("value", position);
}

void ZuProgressBar::GetContentSize(int32_t& width, int32_t& height) {
    width = height = 0;
    ZuMeasuringDrawer drawer(this);
    if (!drawer.Get()) return;
    // Measures a fixed text instead of the current one, so the size does not change as the bar
    // advances.
    ZuContentMeasure::MeasureSize(ZuContent::FromString(ZuString("100%"), 25), *drawer.Get(), width, height);
}

void ZuProgressBar::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuStringFormatter f(ZuString("{0}%"));
    // GetPosition gives a fraction, so position 50 in a range of 0 to 200 is 0.25 and shows as
    // 25%. Only this text is painted here.
    f.AddInteger(Percent(GetPosition()));
    const ZuContent text = ZuContent::FromFormatter(f, 25);
    ZuContentPainter::Paint(text, *drawer, clientClipRect);
}
