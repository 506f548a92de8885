/*
 * Connects control contents to markup documents through a table of plain functions. Set creates a
 * document, hands it to the content and parses the text into it; the other functions turn the
 * content's object back into that document and forward to its entry points.
 */
#include "styles/stml/ZuSTMLContent.h"

#include "core/content/ZuContent.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "styles/stml/ZuSTML.h"

namespace {

// Goes back by the same base that AsObject went through. Nothing is checked, so the object must be
// a document that came from Set or Clone.
ZuSTML& Doc(ZuObject& o) { return static_cast<ZuSTML&>(static_cast<ZuSTMLContainer&>(o)); }
const ZuSTML& Doc(const ZuObject& o) { return static_cast<const ZuSTML&>(static_cast<const ZuSTMLContainer&>(o)); }

// The content holds the document as the container's object.
ZuObject* AsObject(ZuSTML* doc) { return static_cast<ZuSTMLContainer*>(doc); }

ZuObject* Clone(const ZuObject& o) { return AsObject(new ZuSTML(Doc(o))); }

void Set(ZuContentData& data, const ZuString& text, bool singleLine) {
    auto* doc = new ZuSTML();
    doc->singleLineDefault = singleLine ? 1 : 0;
    // The document is handed over before parsing, so it already belongs to the content if SetText
    // throws. The single-line default is set earlier still, because paragraphs read it as they are
    // created.
    data.SetSTMLDocument(AsObject(doc), &Clone);
    doc->SetText(text);
}

int32_t HeightForWidth(ZuObject& o, ZuDrawer& d, int32_t width, int32_t* widest, int32_t font) {
    return Doc(o).GetHeightForWidth(d, width, widest, font);
}
int32_t WidthForHeight(ZuObject& o, ZuDrawer& d, int32_t height, int32_t font) {
    return Doc(o).GetWidthForHeight(d, height, font);
}
int32_t MinimalWidth(ZuObject& o, ZuDrawer& d, int32_t font) { return Doc(o).MeasureMinimalWidth(d, font); }
void Paint(ZuObject& o, ZuDrawer& d, const ZuRect& r, int32_t font, ZuColor color) {
    Doc(o).PaintInRect(d, r.x1, r.y1, r.x2, r.y2, false, font, color);
}
bool CanWrap(const ZuObject& o) { return Doc(o).CanWrap(); }
bool AddImage(ZuObject& o, uint32_t number, ZuBitmap* bitmap) { return Doc(o).AddImage(number, bitmap); }

constexpr ZuContentMarkupService kService{&Set,   &HeightForWidth, &WidthForHeight, &MinimalWidth,
                                          &Paint, &CanWrap,        &AddImage};

// Programs that use the markup at all link this file; they get the service before main.
[[maybe_unused]] const bool registered = (ZuRegisterSTMLContent(), true);

} // namespace

const ZuContentMarkupService& ZuSTMLContentService() noexcept { return kService; }

void ZuRegisterSTMLContent() noexcept { ZuSetContentMarkupService(&kService); }
