/*
 * Fills the looks of the control kinds from their definition elements, and duplicates or measures
 * their images. A Read hands the nested elements to ZuStyleStateImages::Read and then picks up the
 * metrics written beside them. The style passed along supplies the resize factors, so those must
 * be in place before reading; metrics that are not scaled here keep the number as written. Values
 * derived from an image, such as the scroll bar's locator size, need that image read first.
 */
#include "styles/ZuStyleElements.h"

#include "io/xml/ZuXMLItem.h"
#include "styles/ZuBaseStyle.h"
#include "values/ZuEnumIdentifiers.h"

#include <algorithm>

namespace {

int32_t Int32(const ZuXMLItem& item, const char* key, int32_t def) {
    // The default travels as decimal text, so an absent key goes through the same parsing as a
    // written one.
    const int64_t v = item.GetAttribute(ZuString(key), ZuString::FromInteger(def, 10, 0, '0')).ToInteger();
    // Saturates instead of wrapping: a written 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

void ZuStyleCopyStateImages(ZuStyleStateImages& to, const ZuStyleStateImages& from) {
    // Without this return, copying a set onto itself would clear the very layers it is about to
    // duplicate.
    if (&to == &from) return;
    for (int32_t s = 0; s < ZuStyleStateImages::StateCount; ++s) {
        ZuStyleImage& t = to.images[s];
        const ZuStyleImage& f = from.images[s];
        t.attributes = f.attributes;
        t.given = f.given;
        t.layers.clear();
        // Layers are held by unique pointers, so each one is cloned; afterwards the two sets can
        // be changed or destroyed independently.
        for (const auto& layer : f.layers) t.layers.push_back(std::make_unique<ZuStyleImageLayer>(*layer));
        to.alphas[s] = from.alphas[s];
    }
    to.borderx = from.borderx;
    to.bordery = from.bordery;
    to.contentoffsetx = from.contentoffsetx;
    to.contentoffsety = from.contentoffsety;
}

void ZuStyleImageMinimalSize(const ZuStyleImage& image, int32_t& width, int32_t& height) noexcept {
    if (image.layers.empty()) {
        width = image.attributes.width;
        height = image.attributes.height;
    } else if (image.attributes.minimalsizebycorners) {
        // The list is known to be non-empty here, so the starting value is always replaced, even
        // when every minimum is negative.
        width = height = INT32_MIN;
        for (const auto& layer : image.layers) {
            width = std::max(width, layer->attributes.minw);
            height = std::max(height, layer->attributes.minh);
        }
    } else {
        width = image.layers.back()->bitmap.GetWidth();
        height = image.layers.back()->bitmap.GetHeight();
    }
}

// Reads the caption's images first, then its text and metrics. Only height and imageheight are
// scaled; the borders and the text offset stay as written.
void ZuStyleCaption::Read(const ZuXMLItem& item, ZuBaseStyle& style) {
    images.Read(item, style);
    ZuXMLItem& it = const_cast<ZuXMLItem&>(item);
    // An absent key gives opaque white, while a key that is present but empty goes to FromText
    // like other text.
    textcolor = it.HasAttribute("captiontextcolor") ? ZuColor::FromText(item.GetAttributeOrEmpty("captiontextcolor"))
                                                     : ZuColor(255, 255, 255, 255);
    textop = static_cast<ZuColorOp>(ZuEnumColorOp.Parse(item.GetAttribute("captiontextop", ZuString(""))));
    font = ZuEnumStdFont.Parse(item.GetAttribute("captionfont", ZuString("")));
    const int64_t h = item.GetRequiredAttribute("captionheight").ToInteger();
    height = ZuBaseStyle::ScaleSaturated(double(h), style.GetResizeY());
    topborder = Int32(item, "topborder", 0);
    // The default is the unscaled caption height, because the result is scaled below. With
    // captionheight 20, no captionimageheight and a factor of 1.5, both heights come to 30;
    // defaulting to the scaled height would apply the factor twice.
    const int64_t ih =
        item.GetAttribute("captionimageheight", ZuString::FromInteger(h, 10, 0, '0')).ToInteger();
    imageheight = ZuBaseStyle::ScaleSaturated(double(ih), style.GetResizeY());
    contenttopborder = Int32(item, "contenttopborder", 0);
    contentbottomborder = Int32(item, "contentbottomborder", 0);
    contentleftborder = Int32(item, "contentleftborder", 0);
    contentrightborder = Int32(item, "contentrightborder", 0);
    textoffset = Int32(item, "captiontextoffset", 0);
    backgroundundercaption = Int32(item, "backgroundundercaption", 0);
    centertext = Int32(item, "centertext", 1);
}

void ZuStyleWindowElement::Read(const ZuXMLItem& item, ZuBaseStyle& style) {
    image.Read(*item.GetRequiredSubItem("image"), style);
    small.Read(*item.GetRequiredSubItem("smallcaption"), style);
    normal.Read(*item.GetRequiredSubItem("normalcaption"), style);
    large.Read(*item.GetRequiredSubItem("largecaption"), style);
}

void ZuStyleButtonElement::Read(const ZuXMLItem& item, ZuBaseStyle& style) {
    image.Read(*item.GetRequiredSubItem("image"), style);
    contentmovex = Int32(item, "contentmovex", 0);
    contentmovey = Int32(item, "contentmovey", 0);
}

// Needed because the sets hold unique pointers, which cannot be copied by default. Assigning an
// object to itself changes nothing, since each set copy returns early.
ZuStyleCheckElement& ZuStyleCheckElement::operator=(const ZuStyleCheckElement& other) {
    ZuStyleCopyStateImages(image, other.image);
    ZuStyleCopyStateImages(on, other.on);
    ZuStyleCopyStateImages(off, other.off);
    ZuStyleCopyStateImages(grayed, other.grayed);
    return *this;
}

void ZuStyleCheckElement::Read(const ZuXMLItem& item, ZuBaseStyle& style) {
    image.Read(*item.GetRequiredSubItem("image"), style);
    on.Read(*item.GetRequiredSubItem("on"), style);
    off.Read(*item.GetRequiredSubItem("off"), style);
    grayed.Read(*item.GetRequiredSubItem("grayed"), style);
}

void ZuStyleValueElement::Read(const ZuXMLItem& item, ZuBaseStyle& style) {
    image.Read(*item.GetRequiredSubItem("image"), style);
    selector.Read(*item.GetRequiredSubItem("selector"), style);
    selectoroverlay = Int32(item, "selectoroverlay", 0);
    bordersize = Int32(item, "bordersize", 0);
    enablevaluebutton = Int32(item, "enablevaluebutton", 0);
    // Leaves valuebutton as it was, so its content counts only while enablevaluebutton is
    // non-zero.
    if (enablevaluebutton == 0) return;
    valuebutton.Read(*item.GetRequiredSubItem("valuebutton"), style);
    // Scales just the first layer of the normal state, after Read has already raised its minw to
    // fit the corners. A button drawn only from colours has no layers and nothing to scale.
    auto& layers = valuebutton.images[0].layers;
    if (!layers.empty())
        layers.front()->attributes.minw =
            ZuBaseStyle::ScaleSaturated(layers.front()->attributes.minw, style.GetResizeX());
}

void ZuStyleScrollBarElement::Read(const ZuXMLItem& item, ZuBaseStyle& style) {
    image.Read(*item.GetRequiredSubItem("image"), style);
    locator.Read(*item.GetRequiredSubItem("locator"), style);
    const int64_t a = item.GetRequiredAttribute("arrowsize").ToInteger();
    arrowsize = static_cast<int32_t>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
    // Must follow locator.Read: the height is that of the normal state's first bitmap when it has
    // layers, otherwise its "height" attribute.
    locatorsize = locator.images[0].attributes.height;
}

void ZuStyleTabElement::Read(const ZuXMLItem& element, ZuBaseStyle& style) {
    image.Read(*element.GetRequiredSubItem("image"), style);
    item.Read(*element.GetRequiredSubItem("item"), style);
    selecteditem.Read(*element.GetRequiredSubItem("selecteditem"), style);
}
