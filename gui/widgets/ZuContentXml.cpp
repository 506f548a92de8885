#include "gui/widgets/ZuContentXml.h"

#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuEnumIdentifiers.h"

namespace {

int32_t Integer(const ZuString& text) { return static_cast<int32_t>(static_cast<uint64_t>(text.ToInteger(10))); }

} // namespace

void ZuLoadContentFromXml(ZuContent& content, ZuXMLItem* element) {
    ZuContentData& d = content.MakePrivate();
    if (!element) return;
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(element->GetAttributeOrEmpty(key));
    };
    if (element->HasAttribute(ZuString("stml"))) {
        // A markup text replaces the text and images.
        read("stml", [&](const ZuString& v) { ZuContentSetSTML(d, v); });
    } else {
        read("text", [&](const ZuString& v) { d.SetText(v); });
        if (element->HasAttribute(ZuString("icon")))
            read("icon", [&](const ZuString& v) { d.SetStdIcon(ZuEnumStdIcon.Parse(v)); });
        else
            read("bitmap", [&](const ZuString& v) { d.SetStdBitmap(ZuEnumStdBitmap.Parse(v)); });
    }
    read("font", [&](const ZuString& v) { d.fontIndex = ZuStdFont::Parse(v); });
    read("alignment", [&](const ZuString& v) { d.alignment = ZuAlignment::Parse(v); });
    // The borders take effect only once SetBorders enables them.
    read("borderx", [&](const ZuString& v) { d.borderX = static_cast<int16_t>(Integer(v)); });
    read("bordery", [&](const ZuString& v) { d.borderY = static_cast<int16_t>(Integer(v)); });
    read("spacebetweentextandbitmap", [&](const ZuString& v) { d.textImageSpacing = Integer(v); });
}
