/*
 * Scrolls an inner container by shifting its offset to match two scroll bars whose units are
 * pixels. A bar change only asks for a new layout; UpdatePlacement then gives the bars their
 * ranges and reads the clamped positions back into the container. Both bars exist even when
 * hidden, so visibility alone decides whether a direction scrolls. The viewer builds on this with
 * wrapping text and a vertical bar, and can choose its size from the screen's work area.
 */
#include "gui/widgets/scroll/ZuScroller.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutCorner.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

} // namespace

ZuScroller::ZuScroller(ZuControl* parent, const ZuString& name, int32_t bars, int32_t type)
    : ZuControl(parent, name) {
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::CursorFromParent, true);
    // The container is placed by position and does not count towards the minimal size.
    SetFlag(ZuControlFlag::FitChildren, false);
    SetControlType(type);
    auto* corner = new ZuLayoutCorner(this);
    // Without a style the corner layout keeps its own spacing.
    if (ZuStyle* s = GetStyle()) corner->layoutSpace = s->GetStdSize(1);
    horizontalBar = new ZuScrollBar(this, ZuString("hscrollbar"), ZuScrollBar::Horizontal, 0, 100, 0, 10, 1);
    verticalBar = new ZuScrollBar(this, ZuString("vscrollbar"), ZuScrollBar::Vertical, 0, 100, 0, 10, 1);
    // One line step or wheel notch moves the content by 16 pixels.
    horizontalBar->increase = verticalBar->increase = 16;
    corner->bottom.Add(horizontalBar);
    corner->right.Add(verticalBar);
    horizontalBar->SetVisible((bars & HorizontalBar) != 0);
    verticalBar->SetVisible((bars & VerticalBar) != 0);
    horizontalBar->changeEvent.Connect(this, &ZuScroller::OnBarChange);
    verticalBar->changeEvent.Connect(this, &ZuScroller::OnBarChange);
    container = new ZuContainer(this, ZuString("container"));
    container->SetFlag(ZuControlFlag::HelpContainer, true);
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
}

void ZuScroller::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    auto bar = [&](const char* attribute, ZuScrollBar* b) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) b->SetVisible(element->GetAttributeOrEmpty(key).ToInteger(10) != 0);
    };
    bar("hscrollbar", horizontalBar);
    bar("vscrollbar", verticalBar);
}

// A direction without a bar cannot scroll, so the container's minimal size becomes the scroller's
// own need there. With a bar, the caller's value stays untouched.
void ZuScroller::GetContentSize(int32_t& width, int32_t& height) {
    if (!horizontalBar->GetFlag(ZuControlFlag::Visible)) width = container->minimalWidth;
    if (!verticalBar->GetFlag(ZuControlFlag::Visible)) height = container->minimalHeight;
}

void ZuScroller::UpdatePlacement() {
    ZuScopedAccess access(WindowLock(), W);
    ZuControl::UpdatePlacement();
    const bool h = horizontalBar->GetFlag(ZuControlFlag::Visible);
    const bool v = verticalBar->GetFlag(ZuControlFlag::Visible);
    if (!h && !v) return;
    // The rectangle's ends are inclusive: 0 … 199 is 200 pixels wide.
    const int32_t clientW = clientRect.x2 - clientRect.x1 + 1;
    const int32_t clientH = clientRect.y2 - clientRect.y1 + 1;
    // The container is never smaller than the viewport, so small content still fills it.
    const int32_t cw = std::max(container->minimalWidth, clientW);
    const int32_t ch = std::max(container->minimalHeight, clientH);
    container->posx = 0;
    container->posy = 0;
    if (h) {
        // Silent on purpose: with notify set, each placement would post a change and OnBarChange
        // would ask for another layout.
        if (clientW < cw) horizontalBar->SetRange(0, cw, horizontalBar->position, clientW, false);
        else horizontalBar->ResetAndDisable(false);
        // Read after SetRange or the reset, which may have changed the position, for example when
        // the viewport has grown. A position of 120 shifts the container by -120.
        container->scrollOffsetX = -horizontalBar->position;
        container->sizex = cw;
    } else {
        container->scrollOffsetX = 0;
        container->sizex = clientW;
    }
    if (v) {
        if (clientH < ch) verticalBar->SetRange(0, ch, verticalBar->position, clientH, false);
        else verticalBar->ResetAndDisable(false);
        container->scrollOffsetY = -verticalBar->position;
        container->sizey = ch;
    } else {
        container->scrollOffsetY = 0;
        container->sizey = clientH;
    }
    // Comes after both offsets are set, so the new origin takes them into account.
    container->UpdateWindowOrigin();
}

void ZuScroller::Update() {
    {
        // Sizes must be fresh before the layout, because UpdatePlacement compares the container's
        // minimal size with the viewport. The lock is released before Relayout.
        ZuScopedAccess access(WindowLock(), W);
        container->ComputeMinimalSizeTree();
    }
    Relayout();
}

void ZuScroller::OnBarChange(ZuOnNotifyParams*) { Relayout(); }

bool ZuScroller::OnEvent(ZuSystemEvent& event) {
    // The wheel moves the vertical bar wherever the pointer is in the scroller. If that bar is
    // hidden, the content stays put, as UpdatePlacement then holds the vertical offset at 0.
    if (event.kind == ZuSystemEvent::Wheel) return verticalBar->OnEvent(event);
    return ZuControl::OnEvent(event);
}

ZuViewer::ZuViewer(ZuControl* parent, const ZuString& name, const ZuContent& content, bool fitToScreen)
    : ZuScroller(parent, name, VerticalBar, ZuControlType::Panel) {
    new ZuLayoutOccupyBorder(container, 10, 10, 10, 10);
    static_ = new ZuStaticMultiLine(container, ZuString("static"));
    static_->SetContentQuiet(content);
    static_->layoutRatioX = static_->layoutRatioY = 100;
    // Stays in force when no fitting is asked for or no drawer is available; otherwise FitToScreen
    // replaces it.
    static_->minimalClientWidth = 200;
    static_->SetFlag(ZuControlFlag::Plastic, true);
    container->SetClientControl(static_);
    if (fitToScreen) FitToScreen(content);
}

// Limits the text to half the work area in each direction and gives shorter text a box of about
// the same proportions. Measuring is done before the lock is taken.
void ZuViewer::FitToScreen(const ZuContent& content) {
    ZuMeasuringDrawer drawer(this);
    if (!drawer.Get()) return;
    const ZuRect area = GetWorkArea(root);
    const int32_t areaW = area.x2 - area.x1 + 1;
    const int32_t halfW = areaW / 2;
    const int32_t halfH = (area.y2 - area.y1 + 1) / 2;
    int32_t w = 0, h = 0;
    ZuContentMeasure::MeasureSize(content, *drawer.Get(), w, h);
    int32_t rw = 0, rh = 0;
    bool done = false;
    if (w > halfW) {
        int32_t used = 0;
        h = ZuContentMeasure::MeasureHeightForWidth(content, *drawer.Get(), halfW, &used);
        w = used;
        // Too tall even at half the screen's width: the height stops at half the screen and the
        // vertical bar reaches the rest.
        if (h > halfH) {
            rw = w;
            rh = halfH;
            done = true;
        }
    }
    if (!done && halfH > 0) {
        // Keeps the text's area but gives it the proportions of the half screen. With halves of
        // 800 x 600, text measuring 800 x 54 gives sqrt(54 * 800 * 800 / 600) = 240, so about 240
        // x 180. Working in double avoids integer overflow.
        const double proportional = std::sqrt(static_cast<double>(h) * w * halfW / halfH);
        // The cap keeps the cast in range, and an eighth of the work area's width stops short text
        // from becoming a narrow column.
        int32_t w2 = std::max(static_cast<int32_t>(std::min(proportional, 2147483647.0)), areaW / 8);
        int32_t used = 0;
        rh = ZuContentMeasure::MeasureHeightForWidth(content, *drawer.Get(), w2, &used);
        rw = used;
    }
    ZuScopedAccess access(WindowLock(), W);
    static_->minimalClientWidth = minimalClientWidth = rw;
    static_->minimalClientHeight = minimalClientHeight = rh;
}
