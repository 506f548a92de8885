/*
 * Checks how the attributes of an XML element become fields and flags of a content, including icon
 * against bitmap, unknown names and a content shared by two holders. Each test goes through Load,
 * which builds an element from name and value pairs and hands it to ZuLoadContentFromXml, and then
 * reads the content's data directly.
 */
#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "core/ZuException.h"
#include "gui/widgets/ZuContentXml.h"
#include "io/xml/ZuXMLItem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

void Load(ZuContent& content, const Attributes& attributes) {
    ZuXMLItem element(ZuString("static"));
    for (const auto& a : attributes) element.SetAttribute(ZuString(a.first), ZuString(a.second));
    // The element ends with this function, while the tests read the content afterwards.
    ZuLoadContentFromXml(content, &element);
}

TEST(ContentXml, ReadsTheKeys) {
    ZuContent c;
    Load(c, {{"text", "Gain"}, {"icon", "ok"}, {"bitmap", "question"}, {"font", "bold"},
             {"alignment", "right,bottom"}, {"spacebetweentextandbitmap", "6"}});
    const ZuContentData& d = *c.Data();
    EXPECT_EQ(ZuTest::Utf8(d.text), "Gain");
    EXPECT_EQ(d.flags & (ZuContentData::HasText | ZuContentData::HasImage),
              unsigned(ZuContentData::HasText | ZuContentData::HasImage));
    EXPECT_EQ(d.imageKind, ZuContentData::StdIcon); // the icon wins over the bitmap
    EXPECT_EQ(d.image.number, 29);                  // "ok"
    EXPECT_EQ(d.fontIndex, 1);
    // Both names together give one number, with right and bottom combined.
    EXPECT_EQ(d.alignment, 10);
    EXPECT_EQ(d.textImageSpacing, 6);

    ZuContent b;
    Load(b, {{"bitmap", "question"}, {"font", "nosuchfont"}});
    EXPECT_EQ(b.Data()->imageKind, ZuContentData::StdBitmap);
    EXPECT_EQ(b.Data()->image.number, 3);
    EXPECT_EQ(b.Data()->fontIndex, 0); // unknown names read as "normal"
    // Without a text key the flag stays clear, although the other keys were read.
    EXPECT_EQ(b.Data()->flags & ZuContentData::HasText, 0u);
}

TEST(ContentXml, BordersAloneDoNotEnableThem) {
    ZuContent c;
    Load(c, {{"borderx", "7"}});
    // The value is stored, but the flag decides whether it is used, and this key does not set it.
    EXPECT_EQ(c.Data()->borderX, 7);
    EXPECT_EQ(c.Data()->flags & ZuContentData::HasBorders, 0u); // the style's borders still apply
}

TEST(ContentXml, LoadingASharedContentLeavesTheOtherHolder) {
    ZuContent a = ZuContent::FromText("before", 0);
    // Both hold the same data until the load writes to b.
    ZuContent b = a;
    Load(b, {{"text", "after"}});
    EXPECT_EQ(ZuTest::Utf8(a.GetText()), "before");
    EXPECT_EQ(ZuTest::Utf8(b.GetText()), "after");
    // b has let go of the shared data, so a is its sole holder again.
    EXPECT_EQ(a.References(), 1);
}

TEST(ContentXml, UnknownAlignmentThrowsAndKeepsWhatWasRead) {
    ZuContent c;
    // The text is read before the alignment, so it is already in place when the bad name throws.
    EXPECT_EQ(ZuTest::MessageOf([&] { Load(c, {{"text", "kept"}, {"alignment", "middle"}}); }), "Invalid ZuAlignment identifier to parse (middle).");
    EXPECT_EQ(ZuTest::Utf8(c.GetText()), "kept");
    // The failed key leaves the alignment at its earlier value.
    EXPECT_EQ(c.Data()->alignment, 5);
}

} // namespace
