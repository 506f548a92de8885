// How a state-image set picks its picture for a drawing state and how one picture is drawn.

#include "styles/ZuStyleElements.h"
#include "styles/ZuStyleImages.h"

#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/ZuContentDrawing.h"

#include <algorithm>

namespace {

// Indexes into images and alphas. The order has to match the state names and alpha keys that
// ZuStyleStateImages::Read walks through, or states would draw each other's pictures.
enum : int32_t { sNormal, sFocused, sHl, sFocusedHl, sClicked, sClickedHl, sDisabled };

// The drawing alpha weighted by a value byte out of 256.
uint8_t Scaled(uint8_t alpha, uint8_t value) noexcept {
    // Adding one makes 255 neutral and 0 fully transparent: alpha 200 stays 200 with value 255,
    // becomes 100 with 128 and 0 with 0.
    return static_cast<uint8_t>((int32_t{alpha} * (int32_t{value} + 1)) >> 8);
}

ZuColor WithAlpha(ZuColor c, uint8_t alpha) noexcept {
    c.A = Scaled(alpha, c.A);
    return c;
}

// The first layer whose minimal size the target reaches, in list order.
ZuStyleImageLayer* FittingLayer(ZuStyleImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept {
    // The corners are inclusive, so 0 to 9 is ten pixels wide. The 64-bit arithmetic keeps
    // far-apart coordinates from overflowing. As the first match wins, a layer with small minimums
    // hides any more demanding layer listed after it.
    const int64_t w = int64_t{x2} - x1 + 1, h = int64_t{y2} - y1 + 1;
    for (auto& layer : image.layers)
        if (layer->attributes.minw <= w && layer->attributes.minh <= h) return layer.get();
    return nullptr;
}

// The colour the fill's middle band runs to: m is the brightest of red, green and blue, and
// the band is g darker (m at least 128) or g lighter, kept within the byte.
ZuColor GradientColor(ZuColor fill, int32_t gradient) noexcept {
    // For example, (200, 100, 50) with gradient 16 has m 200 and v 184 and gives (184, 92, 46);
    // the dark (64, 32, 0) goes up to v 80 and gives (80, 40, 0). Scaling all three by v / m keeps
    // their proportions, and the alpha stays the fill's.
    const int32_t m = std::max({fill.R, fill.G, fill.B});
    const int32_t g = gradient & 0xFF;
    const int32_t v = std::clamp(m >= 128 ? m - g : m + g, 0, 255);
    ZuColor c = fill;
    // Black has no proportions to keep and would divide by zero, so it turns into a grey of
    // brightness v.
    if (m == 0) {
        c.R = c.G = c.B = static_cast<uint8_t>(v);
    } else {
        c.R = static_cast<uint8_t>(fill.R * v / m);
        c.G = static_cast<uint8_t>(fill.G * v / m);
        c.B = static_cast<uint8_t>(fill.B * v / m);
    }
    return c;
}

// Saturates at the ends of the 32-bit range, so moving an extreme coordinate cannot wrap to the
// other side.
int32_t Shift(int32_t v, int32_t by) noexcept {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
}

} // namespace

// Falls back from the most specific picture to plainer ones: pressed, then focused, then hovered,
// then normal. A pressed and hovered control whose set gives only "normal" and "hl" therefore
// shows "hl". The normal picture is returned unchecked, since reading a set requires it.
ZuStyleImage& ZuStyleStateImages::Select(uint8_t state) noexcept {
    const bool hovered = state & ZuDrawState::Highlighted;
    // A disabled control ignores the other flags and falls back straight to normal.
    if (!(state & ZuDrawState::Enabled)) return images[images[sDisabled].given ? sDisabled : sNormal];
    if (state & ZuDrawState::Pressed) {
        if (hovered && images[sClickedHl].given) return images[sClickedHl];
        if (images[sClicked].given) return images[sClicked];
    }
    if (state & ZuDrawState::Focused) {
        if (hovered && images[sFocusedHl].given) return images[sFocusedHl];
        if (images[sFocused].given) return images[sFocused];
    }
    if (hovered && images[sHl].given) return images[sHl];
    return images[sNormal];
}

// Goes by the state alone, not by which pictures are given. A set without a disabled picture but
// with a Disabledalpha of 128 thus draws its normal picture at about half strength.
uint8_t ZuStyleStateImages::GetAlpha(uint8_t state) const noexcept {
    const bool hovered = state & ZuDrawState::Highlighted;
    if (!(state & ZuDrawState::Enabled)) return alphas[sDisabled];
    if (state & ZuDrawState::Pressed) return alphas[hovered ? sClickedHl : sClicked];
    if (state & ZuDrawState::Focused) return alphas[hovered ? sFocusedHl : sFocused];
    return alphas[hovered ? sHl : sNormal];
}

void ZuStyleStateImages::Draw(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t state) {
    Select(state).Draw(drawer, x1, y1, x2, y2, GetAlpha(state));
}

void ZuStyleStateImages::DrawFitted(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    int32_t alignment, uint8_t state) {
    Select(state).DrawFitted(drawer, x1, y1, x2, y2, alignment, GetAlpha(state));
}

// Paints up to three things over each other: the fitting layer, the fill and the outline. Drawing
// does not stop after the layer, so a visible colour lies on top of the bitmap; colours with alpha
// 0 are skipped.
void ZuStyleImage::Draw(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t alpha) {
    const ZuStyleImageAttributes& a = attributes;
    if (ZuStyleImageLayer* layer = FittingLayer(*this, x1, y1, x2, y2)) {
        ZuBitmap& b = layer->bitmap;
        const ZuStyleLayerAttributes& l = layer->attributes;
        DrawBitmapWithBorders(drawer, ZuRect(x1, y1, x2, y2), b, ZuRect(0, 0, b.GetWidth() - 1, b.GetHeight() - 1),
                                l.hcorner, l.vcorner, int32_t(l.fill), int32_t(l.hfill), int32_t(l.vfill),
                                ZuColor(255, 255, 255, Scaled(alpha, a.alpha)), a.op);
    }
    // Insets the shapes only; the bitmap above has used the whole target. A border of 2 turns 0 to
    // 99 into 2 to 97, and a negative one enlarges the shape.
    x1 = Shift(x1, a.rectangleborderx);
    x2 = Shift(x2, -a.rectangleborderx);
    y1 = Shift(y1, a.rectanglebordery);
    y2 = Shift(y2, -a.rectanglebordery);
    // Rounded shapes are filled flat: the gradient is used for square corners alone.
    if (a.cornersize >= 1) {
        if (a.color.A != 0) drawer.FillRoundRectangle(x1, y1, x2, y2, a.cornersize, WithAlpha(a.color, alpha), a.op);
        if (a.rectanglecolor.A != 0)
            drawer.RoundRectangle(x1, y1, x2, y2, a.cornersize, WithAlpha(a.rectanglecolor, alpha), a.op);
        return;
    }
    if (a.color.A != 0) {
        const ZuColor fill = WithAlpha(a.color, alpha);
        // The band colour is derived from the already weighted fill, so both ends of the gradient
        // share one alpha.
        if (a.gradient == 0) drawer.FillRectangle(x1, y1, x2, y2, fill, a.op);
        else drawer.FillRectangleGradientMirrored(x1, y1, x2, y2, fill, GradientColor(fill, a.gradient), 2, a.op);
    }
    if (a.rectanglecolor.A != 0) drawer.Rectangle(x1, y1, x2, y2, WithAlpha(a.rectanglecolor, alpha), a.op);
}

// Differs from Draw in that the bitmap is placed by alignment without its corner and fill
// settings, and the shapes cover the whole target with neither inset nor gradient.
void ZuStyleImage::DrawFitted(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alignment,
                              uint8_t alpha) {
    const ZuStyleImageAttributes& a = attributes;
    const ZuRect target(x1, y1, x2, y2);
    if (ZuStyleImageLayer* layer = FittingLayer(*this, x1, y1, x2, y2)) {
        ZuBitmap& b = layer->bitmap;
        const ZuRect source(0, 0, b.GetWidth() - 1, b.GetHeight() - 1);
        drawer.DrawBitmapFitted(&target, b, &source, alignment, ZuColor(255, 255, 255, Scaled(alpha, a.alpha)), a.op);
    }
    if (a.cornersize >= 1) {
        if (a.color.A != 0) drawer.FillRoundRectangle(x1, y1, x2, y2, a.cornersize, WithAlpha(a.color, alpha), a.op);
        if (a.rectanglecolor.A != 0)
            drawer.RoundRectangle(x1, y1, x2, y2, a.cornersize, WithAlpha(a.rectanglecolor, alpha), a.op);
        return;
    }
    if (a.color.A != 0) drawer.FillRectangle(x1, y1, x2, y2, WithAlpha(a.color, alpha), a.op);
    if (a.rectanglecolor.A != 0) drawer.Rectangle(x1, y1, x2, y2, WithAlpha(a.rectanglecolor, alpha), a.op);
}

void ZuStyleImage::DrawTop(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t alpha) {
    ZuDrawerClip clip(drawer, ZuRect(x1, y1, x2, y2), true);
    // Draws at the image's own height rather than the target's: height 24 from y1 10 ends at row
    // 33. The clip above cuts off what passes y2 and has to stay alive during this call. The layer
    // is also chosen by this height.
    Draw(drawer, x1, y1, x2, Shift(y1, attributes.height - 1), alpha);
}

void ZuStyleImage::GetMinimalSize(int32_t& width, int32_t& height) const noexcept {
    ZuStyleImageMinimalSize(*this, width, height);
}

// Reports 0 × 0 without layers, unlike GetMinimalSize, which then answers with the width and
// height attributes.
void ZuStyleImage::GetFirstLayerSize(int32_t& width, int32_t& height) const noexcept {
    if (layers.empty()) {
        width = height = 0;
        return;
    }
    width = layers.front()->bitmap.GetWidth();
    height = layers.front()->bitmap.GetHeight();
}
