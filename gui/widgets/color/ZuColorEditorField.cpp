/*
 * Keeps a colour as three bytes, hue, saturation and value, and shows them through two cached
 * bitmaps. SetColor, SetMode and dragging in OnEvent change the bytes or the mode and then
 * re-render what depends on them; PaintContent just copies the bitmaps and draws the marks on top,
 * so a change that skips the rendering step would leave a stale picture. Vertical positions are
 * inverted throughout: row 0 stands for 255 and row 255 for 0. Dragging posts a change while
 * SetColor and SetMode post none, which lets an owner push a colour in without hearing it back.
 */
#include "gui/widgets/color/ZuColorEditorField.h"

#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuStyle.h"

#include <algorithm>

namespace {
constexpr auto W = ZuSynchronizationObject::kExclusive;

int32_t Clamp255(int32_t v) noexcept { return std::clamp(v, 0, 255); }
} // namespace

ZuColorEditorField::ZuColorEditorField(ZuControl* parent, const ZuString& name)
    : ZuControl(parent, name), square(kSquare, kSquare, true), strip(kStripWidth, kSquare, true) {
    SetControlType(ZuControlType::NoBackground);
    SetFlag(ZuControlFlag::TabStop, false);
    // The first pictures come from the member defaults (mode 0, hue 0, saturation 128, value 128),
    // so painting has content before SetColor is called.
    RenderSquare();
    RenderStrip();
}

void ZuColorEditorField::GetContentSize(int32_t& width, int32_t& height) {
    width = kStripLeft + 40;
    height = kSquare;
}

ZuColor ZuColorEditorField::GetColor(ZuColor color) const noexcept {
    color.FromHSV(hue, saturation, value);
    return color;
}

void ZuColorEditorField::SetColor(ZuColor color) {
    ZuScopedAccess access(WindowLock(), W);
    uint8_t h = 0, s = 0, v = 0;
    ZuColor::ToHSV(color, h, s, v);
    value = v;
    if (v != 0) {
        saturation = s;
        if (s != 0) hue = h;
    }
    RenderSquare();
    RenderStrip();
    Invalidate();
}

void ZuColorEditorField::SetMode(int32_t newMode) {
    ZuScopedAccess access(WindowLock(), W);
    mode = std::clamp(newMode, 0, 2);
    RenderSquare();
    RenderStrip();
    Invalidate();
}

void ZuColorEditorField::SquareChannels(int32_t& x, int32_t& y) const noexcept {
    switch (mode) {
    case 0: x = saturation, y = value; break;
    case 1: x = hue, y = value; break;
    default: x = hue, y = saturation; break;
    }
}

void ZuColorEditorField::Refresh(ZuBitmap& bitmap) {
    if (ZuStyle* s = GetStyle())
        if (ZuRenderer* renderer = s->GetRenderer()) renderer->UpdateBitmap(&bitmap);
}

void ZuColorEditorField::RenderStrip() {
    ZuColor* row = strip.Pixels();
    if (!row) return;
    for (int32_t y = 0; y < kSquare; ++y, row += kStripWidth) {
        const int32_t c = 255 - y;
        ZuColor pixel(0, 0, 0, 255);
        switch (mode) {
        case 0: pixel.FromHSV(c, 255, 255); break;
        case 1: pixel.FromHSV(hue, c, value); break;
        default: pixel.FromHSV(hue, saturation, c); break;
        }
        std::fill(row, row + kStripWidth, pixel);
    }
    Refresh(strip);
}

void ZuColorEditorField::RenderSquare() {
    ZuColor* p = square.Pixels();
    if (!p) return;
    // One mode test per square; the inner loops only convert.
    ZuColor pixel(0, 0, 0, 255);
    // p is not reset per row: it runs through 256 × 256 pixels in one pass, which relies on rows
    // stored top down without padding.
    for (int32_t y = 0; y < kSquare; ++y) {
        const int32_t j = 255 - y;
        switch (mode) {
        case 0:
            for (int32_t x = 0; x < kSquare; ++x, ++p) pixel.FromHSV(hue, x, j), *p = pixel;
            break;
        case 1:
            for (int32_t x = 0; x < kSquare; ++x, ++p) pixel.FromHSV(x, saturation, j), *p = pixel;
            break;
        default:
            for (int32_t x = 0; x < kSquare; ++x, ++p) pixel.FromHSV(x, j, value), *p = pixel;
            break;
        }
    }
    Refresh(square);
}

bool ZuColorEditorField::OnEvent(ZuSystemEvent& event) {
    if (event.kind != ZuSystemEvent::LeftPress && event.kind != ZuSystemEvent::Move) return ZuControl::OnEvent(event);
    ZuScopedAccess access(WindowLock(), W);
    // A press counts as well as a move, but both need the LeftPressed flag already set; without it
    // the event is consumed and nothing changes.
    if (!GetFlag(ZuControlFlag::LeftPressed)) return true;
    const int32_t x = event.x - windowOriginX - clientClipRect.x1;
    const int32_t y = event.y - windowOriginY - clientClipRect.y1;
    // The 16-pixel gap is split in half: x = 263 still drags the square, clamped to 255, and x =
    // 264 drags the strip.
    if (x > kSquare + 7) {
        const auto c = static_cast<uint8_t>(255 - Clamp255(y));
        (mode == 0 ? hue : mode == 1 ? saturation : value) = c;
        // The strip's channel is the one the square is drawn for, so the square alone needs new
        // pixels; a drag in the square is the reverse case.
        RenderSquare();
    } else {
        const auto X = static_cast<uint8_t>(Clamp255(x));
        const auto Y = static_cast<uint8_t>(255 - Clamp255(y));
        switch (mode) {
        case 0: saturation = X, value = Y; break;
        case 1: hue = X, value = Y; break;
        default: hue = X, saturation = Y; break;
        }
        RenderStrip();
    }
    Invalidate();
    PostChange();
    return true;
}

void ZuColorEditorField::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    const int32_t left = clientClipRect.x1, top = clientClipRect.y1;
    drawer->BitBlt(left, top, left + kSquare - 1, top + kSquare - 1, square, 0, 0, ZuColor(0, 0, 0, 255),
                   ZuColorOp::Copy);
    int32_t cx = 0, cy = 0;
    SquareChannels(cx, cy);
    const ZuColor under = square.PixelAt(cx, 255 - cy);
    // Fixed-point brightness with weights adding up to 65535, compared with 128 × 65536. Grey 128
    // gives 8388480, just below 8388608, and gets a white ring; grey 129 gives 8454015 and gets a
    // black one.
    const bool light = 19595 * under.R + 38469 * under.G + 7471 * under.B >= (1 << 23);
    const ZuColor mark = light ? ZuColor(0, 0, 0, 255) : ZuColor(255, 255, 255, 255);
    drawer->Circle(left + cx, top + 255 - cy, 4, mark, ZuColorOp::Alphablend);
    drawer->BitBlt(left + kStripLeft, top, left + kStripLeft + kStripWidth - 1, top + kSquare - 1, strip, 0, 0,
                   ZuColor(0, 0, 0, 255), ZuColorOp::Copy);
    const int32_t c = mode == 0 ? hue : mode == 1 ? saturation : value;
    ZuColor line;
    drawer->GetStateColor(line, 1);
    const int32_t ly = top + 255 - c;
    const ZuVector2DT<int> a{left + 264, ly}, b{left + 271, ly}, d{left + 296, ly}, e{left + 304, ly};
    drawer->MoveTo(&a);
    drawer->LineTo(&b, line, ZuColorOp::Alphablend);
    drawer->MoveTo(&d);
    drawer->LineTo(&e, line, ZuColorOp::Alphablend);
}
