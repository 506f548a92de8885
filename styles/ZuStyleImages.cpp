/*
 * Reads state-image sets from the definition, loading their bitmaps and tinting them towards the
 * style's main colours. Defaults flow downwards: the set's element supplies them for each state's
 * image, and the image's element refines the layer part for its child layers. Bitmaps are
 * recoloured pixel by pixel as each layer is read, plain fill and outline colours by the matching
 * arithmetic in ColorizeColor. The results are baked in, so the main colours must be set before
 * reading, and a changed colour needs the set read again.
 */
#include "styles/ZuStyleImages.h"

#include "gui/control/ZuStyle.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/ZuBaseStyle.h"
#include "values/ZuEnumIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t Clamp32(int64_t v) noexcept {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Optional keys are looked up with their default as text, so an absent key and one holding
// the written default read alike; empty or non-numeric text reads as 0.
int64_t Integer(const ZuXMLItem& item, const char* key, int64_t def) {
    // The written default parses back to itself: an absent key needs no text.
    const ZuAttributeList& attributes = item.GetAttributes();
    const int32_t i = ZuAttributes::Find(attributes, ZuString(key));
    return i < 0 ? def : attributes[i]->value.ToInteger();
}

int32_t Int32(const ZuXMLItem& item, const char* key, int32_t def) { return Clamp32(Integer(item, key, def)); }

// Keeps the low eight bits rather than clamping: 256 reads as 0 and -1 as 255.
uint8_t Byte(const ZuXMLItem& item, const char* key, uint8_t def) {
    return static_cast<uint8_t>(Integer(item, key, def));
}

// Single precision, saturating; a value that is no finite number reads as the default.
float Real(const ZuXMLItem& item, const char* key, double def) {
    double v = item.GetAttribute(ZuString(key), ZuString::FromDouble(def, 6)).ToDouble();
    if (!std::isfinite(v)) v = def;
    constexpr double top = std::numeric_limits<float>::max();
    // Clamped before the cast, because converting a double beyond the float range is undefined.
    return static_cast<float>(std::clamp(v, -top, top));
}

// Empty text counts as absent here and in Op and Colour, so it inherits the default, whereas an
// empty integer reads as 0.
ZuBitmapFill Fill(const ZuXMLItem& item, const char* key, ZuBitmapFill def) {
    ZuString text = item.GetAttributeOrEmpty(ZuString(key));
    if (text.IsEmpty()) return def;
    return static_cast<ZuBitmapFill>(ZuEnumBitmapFill.Parse(text));
}

ZuColorOp Op(const ZuXMLItem& item, ZuColorOp def) {
    ZuString text = item.GetAttributeOrEmpty(ZuString("op"));
    if (text.IsEmpty()) return def;
    return static_cast<ZuColorOp>(ZuEnumColorOp.Parse(text));
}

ZuColor Colour(const ZuXMLItem& item, const char* key, ZuColor def) {
    ZuString text = item.GetAttributeOrEmpty(ZuString(key));
    if (text.IsEmpty()) return def;
    return ZuColor::FromText(text);
}

// A corner of c pixels on each side leaves at least one pixel between them.
int32_t AtLeastCorners(int32_t size, int32_t corner) noexcept {
    // With corner 10, size 20 becomes 21 while 21 stays. With corner 0, a size of 0 or less
    // becomes 1. Computed in 64 bits because doubling a large corner could overflow.
    const int64_t least = int64_t{2} * corner + 1;
    return size <= int64_t{2} * corner ? Clamp32(least) : size;
}

// One index picks the name here, the key in kAlphaKeys and the slot in images and alphas, so both
// tables must keep the same order.
const char* const kStateNames[ZuStyleStateImages::StateCount] = {"normal", "focused",   "hl",      "focusedhl",
                                                                  "clicked", "clickedhl", "disabled"};
const char* const kAlphaKeys[ZuStyleStateImages::StateCount] = {
    "normalalpha", "Focusedalpha", "HLalpha", "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha", "Disabledalpha"};

} // namespace

ZuColor ZuStyleColorizeWeight(ZuColor main, uint8_t amount) noexcept {
    // The result's alpha is the strength of the tint: an opaque main colour with amount 128 gives
    // 128, one with alpha 127 gives 64. The largest case, 256 * 255 >> 8, is 255 and still fits
    // the byte.
    main.A = static_cast<uint8_t>(((int32_t{main.A} + 1) * amount) >> 8);
    return main;
}

void ZuStyleLayerAttributes::Read(const ZuXMLItem& item, const ZuStyleLayerAttributes& defaults) {
    // Callers pass the object itself as its own defaults, so a copy keeps the source steady while
    // the fields are overwritten.
    const ZuStyleLayerAttributes d = defaults;
    minw = Int32(item, "minw", d.minw);
    minh = Int32(item, "minh", d.minh);
    hcorner = Int32(item, "hcorner", d.hcorner);
    vcorner = Int32(item, "vcorner", d.vcorner);
    vfill = Fill(item, "vfill", d.vfill);
    hfill = Fill(item, "hfill", d.hfill);
    fill = Fill(item, "fill", d.fill);
    static const char* const amounts[4] = {"changecolortomain0", "changecolortomain1", "changecolortomain2",
                                           "changecolortomain3"};
    for (int32_t i = 0; i < 4; ++i) changecolortomain[i] = Byte(item, amounts[i], d.changecolortomain[i]);
    colorizewithsaturation = Byte(item, "colorizewithsaturation", d.colorizewithsaturation);
}

void ZuStyleImageAttributes::Read(const ZuXMLItem& item, const ZuStyleImageAttributes& defaults) {
    const ZuStyleImageAttributes d = defaults;
    width = Int32(item, "width", d.width);
    height = Int32(item, "height", d.height);
    minimalsizebycorners = Byte(item, "minimalsizebycorners", d.minimalsizebycorners);
    cornersize = Int32(item, "cornersize", d.cornersize);
    op = Op(item, d.op);
    alpha = Byte(item, "alpha", d.alpha);
    color = Colour(item, "color", d.color);
    rectanglecolor = Colour(item, "rectanglecolor", d.rectanglecolor);
    rectangleborderx = Int32(item, "rectangleborderx", d.rectangleborderx);
    rectanglebordery = Int32(item, "rectanglebordery", d.rectanglebordery);
    // Not inherited from the defaults: an element without its own "Gradient" gets 16.
    gradient = Int32(item, "Gradient", 16);
}

// The order of the steps shapes the result: contrast and brightness first, then saturation, then
// the main colours, each working on the pixels the previous step left.
void ZuStyleImageLayer::Read(const ZuXMLItem& item, ZuBaseStyle& style, const ZuStyleLayerAttributes& defaults) {
    ZuStyleLayerAttributes& a = attributes;
    a.Read(item, defaults);
    // Raising the minimum to twice the corner plus one keeps FittingLayer from choosing this layer
    // for a target where the corners would meet or overlap.
    a.minw = AtLeastCorners(a.minw, a.hcorner);
    a.minh = AtLeastCorners(a.minh, a.vcorner);

    style.LoadStyleImage(bitmap, item.GetRequiredAttribute("id"), false);
    bool changed = false;

    const float contrast = Real(item, "changecontrast", 1.0);
    const float brightness = Real(item, "changebrightness", 0.0);
    // Skips the pass over the pixels when contrast is 1 and brightness 0, the values absent keys
    // give.
    if (std::fabs(contrast - 1.0) >= 1e-20 || std::fabs(brightness) >= 1e-20) {
        ZuBitmap::Contrast c;
        // Both are handed over in units of 255, so contrast 1 is 255 and contrast 2 is 510.
        c.factor = ZuBaseStyle::ScaleSaturated(contrast, 255.0);
        c.offset = ZuBaseStyle::ScaleSaturated(brightness, 255.0);
        bitmap.AdjustContrast(c);
        changed = true;
    }
    const float saturation = Real(item, "changesaturation", 0.0);
    const float multiply = Real(item, "multiplysaturation", 1.0);
    if (std::fabs(saturation) >= 1e-20 || std::fabs(multiply - 1.0) >= 1e-20) {
        bitmap.AdjustSaturation(ZuBaseStyle::ScaleSaturated(saturation, 1.0), multiply);
        changed = true;
    }
    // The main colours act one after another, so a later one tints what the earlier ones produced.
    for (int32_t i = 0; i < 4; ++i) {
        if (a.changecolortomain[i] == 0) continue;
        const ZuColor c = ZuStyleColorizeWeight(style.GetMainColor(i), a.changecolortomain[i]);
        if (a.colorizewithsaturation) bitmap.ColorizeByValue(c);
        else bitmap.Colorize(c);
        changed = true;
    }
    // Copies the renderer derived from the old pixels are rebuilt from the new ones.
    if (changed)
        if (ZuRenderer* renderer = style.GetRenderer()) renderer->UpdateBitmap(&bitmap);
}

// Tints a single colour towards each main colour that has an amount, in index order; the alpha of
// c is left alone.
void ZuStyleImage::ColorizeColor(ZuColor& c, const ZuBaseStyle& style, const ZuStyleLayerAttributes& amounts) noexcept {
    for (int32_t i = 0; i < 4; ++i) {
        if (amounts.changecolortomain[i] == 0) continue;
        const ZuColor main = style.GetMainColor(i);
        const int32_t w = ZuStyleColorizeWeight(main, amounts.changecolortomain[i]).A;
        uint8_t mh, ms, mv, ch, cs, cv;
        ZuColor::ToHSV(main, mh, ms, mv);
        ZuColor::ToHSV(c, ch, cs, cv);
        ZuColor t = c;
        // With saturation, hue and saturation come from the main colour and only the brightness
        // from c; otherwise only the hue is replaced, so a grey stays grey.
        if (amounts.colorizewithsaturation) t.FromHSV(mh, ms, std::max({c.R, c.G, c.B}));
        else t.FromHSV(mh, cs, cv);
        // Blends by weight: with w 128, a red of 100 and a tinted red of 200 give (200 * 128 + 100
        // * 127) >> 8 = 149.
        c.R = static_cast<uint8_t>((t.R * w + c.R * (255 - w)) >> 8);
        c.G = static_cast<uint8_t>((t.G * w + c.G * (255 - w)) >> 8);
        c.B = static_cast<uint8_t>((t.B * w + c.B * (255 - w)) >> 8);
    }
}

// The defaults arrive by value, so what this image's element changes in them reaches its own
// layers but not the other states of the set.
void ZuStyleImage::Read(const ZuXMLItem& item, ZuBaseStyle& style, ZuStyleImageDefaults defaults) {
    attributes.Read(item, defaults.image);
    defaults.layer.Read(item, defaults.layer);
    layers.clear();
    ZuXMLItemIterator children(&item, "image");
    while (ZuXMLItem* child = children.Next()) {
        layers.push_back(std::make_unique<ZuStyleImageLayer>());
        layers.back()->Read(*child, style, defaults.layer);
    }
    if (!layers.empty()) {
        // The first bitmap's size replaces any written width and height. DrawTop and the scroll
        // bar's locator size rely on this.
        attributes.width = layers.front()->bitmap.GetWidth();
        attributes.height = layers.front()->bitmap.GetHeight();
    }
    given = 1;
    // Uses the image's own amounts, not those of a child layer. The inherited defaults hold the
    // colours as written, so each image is tinted once.
    ColorizeColor(attributes.color, style, defaults.layer);
    ColorizeColor(attributes.rectanglecolor, style, defaults.layer);
}

void ZuStyleStateImages::Read(const ZuXMLItem& item, ZuBaseStyle& style) {
    ZuStyleImageDefaults defaults;
    // Starts from the built-in defaults and overlays the set's own attributes, which every state
    // then inherits.
    defaults.layer.Read(item, defaults.layer);
    defaults.image.Read(item, defaults.image);
    images[0].Read(*item.GetRequiredSubItem("normal"), style, defaults);
    alphas[0] = Byte(item, kAlphaKeys[0], 255);
    for (int32_t s = 1; s < StateCount; ++s) {
        if (const ZuXMLItem* state = item.FindSubItem(kStateNames[s])) {
            images[s].Read(*state, style, defaults);
        } else {
            // A set may be read again, so a state the new definition leaves out must lose its old
            // picture; given 0 makes Select fall back.
            images[s].layers.clear();
            images[s].given = 0;
        }
        // Read from the set's element even when the state has no picture, because GetAlpha uses it
        // for the fallback picture too.
        alphas[s] = Byte(item, kAlphaKeys[s], 255);
    }
    borderx = Int32(item, "borderx", 0);
    bordery = Int32(item, "bordery", 0);
    contentoffsetx = Int32(item, "contentoffsetx", 0);
    contentoffsety = Int32(item, "contentoffsety", 0);
}
