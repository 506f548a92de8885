/*
 * Checks how markup behaves once it is stored in a ZuContent: loading from XML, copying,
 * measuring, painting and the gathering of help text. Most cases set the markup through
 * ZuContentSetSTML, reach the parsed document with DocOf and compare its whole structure as a Tree
 * string. The measuring and painting cases run against the fixed-width Drawer, so their numbers
 * follow from its advances and colours.
 */
#include "ZuStringTestSupport.h"
#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuContentXml.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/stml/ZuSTMLContent.h"
#include "tests/styles/stml/StmlTree.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"
#include "tests/styles/support/StylePack.h"

#include <gtest/gtest.h>

using namespace ZuStmlTest;

namespace {

// Returns null when the content has no data, no markup, or markup of another type. The document
// still belongs to the content, so the pointer must not be used after that content is released or
// changed.
const ZuSTML* DocOf(const ZuContent& c) {
    const ZuContentData* d = c.Data();
    return d && d->markup ? dynamic_cast<const ZuSTML*>(d->markup) : nullptr;
}

// Blending at alpha 255 may leave a component one below full.
ZuColor Near(ZuColor c) {
    // Lifts 254 to 255 and leaves 253 and below alone, so a real colour difference still fails.
    // Alpha is passed through unchanged.
    auto up = [](uint8_t v) { return static_cast<uint8_t>(v >= 254 ? 255 : v); };
    return ZuColor(up(c.B), up(c.G), up(c.R), c.A);
}

ZuContent Markup(const char* text) {
    ZuContent c;
    ZuContentSetSTML(c.MakePrivate(), ZuString(text));
    return c;
}

} // namespace

// The flags are compared for equality, not tested for one bit, so a leftover text or icon flag
// would fail too. In the tree, closing the bold tag leaves an empty run in the default font after
// the bold one.
TEST(StmlContent, MarkupKeyWinsOverTextAndImages) {
    ZuXMLItem element(ZuString("static"));
    element.SetAttribute(ZuString("text"), ZuString("plain"));
    element.SetAttribute(ZuString("icon"), ZuString("ok"));
    element.SetAttribute(ZuString("stml"), ZuString("<b>bold</b>"));
    element.SetAttribute(ZuString("font"), ZuString("bold"));
    ZuContent c;
    ZuLoadContentFromXml(c, &element);
    const ZuContentData& d = *c.Data();
    EXPECT_EQ(d.flags, unsigned(ZuContentData::HasMarkup));
    EXPECT_TRUE(d.text.IsEmpty());
    EXPECT_EQ(d.fontIndex, 1) << "the keys after the text are still read";
    ASSERT_TRUE(DocOf(c));
    EXPECT_EQ(Tree(*DocOf(c)), "Pj{['bold':f1]['']}");
}

TEST(StmlContent, SingleLineOptionBecomesTheDocumentsDefault) {
    ZuContent c;
    ZuContentData& d = c.MakePrivate();
    // The option must be in place before the markup is set, because that call turns it into the
    // document's default and clears it.
    d.textOptions = 0x10;
    ZuContentSetSTML(d, ZuString("a"));
    EXPECT_EQ(d.textOptions, 0u) << "reset";
    EXPECT_EQ(DocOf(c)->singleLineDefault, 1);
    EXPECT_EQ(Tree(*DocOf(c)), "Pjs{['a']}");
}

TEST(StmlContent, AFailingParseKeepsWhatWasBuilt) {
    ZuContent c;
    // The closing tag has no opening partner, so parsing throws after "kept" was already added.
    // The content must hold the document by then, or the text would be lost with the exception.
    EXPECT_THROW(ZuContentSetSTML(c.MakePrivate(), ZuString("kept</li>")), ZuException);
    ASSERT_TRUE(DocOf(c));
    EXPECT_EQ(Tree(*DocOf(c)), "Pj{['kept']}");
}

TEST(StmlContent, CopiesGetIndependentDocuments) {
    ZuContent a = Markup("<li>one</li>");
    ZuContent b = a;
    // Assigning alone is not enough for this check; MakePrivate is what gives b a document
    // separate from the one in a.
    ZuContentData& copy = b.MakePrivate();
    ASSERT_TRUE(DocOf(b));
    EXPECT_NE(DocOf(b), DocOf(a));
    EXPECT_EQ(copy.flags & ZuContentData::HasMarkup, unsigned(ZuContentData::HasMarkup));
    const std::string tree = Tree(*DocOf(a));
    EXPECT_EQ(Tree(*DocOf(b)), tree);
    // SetText appends to the document here, so b gains a second paragraph while a must keep its
    // old tree.
    const_cast<ZuSTML*>(DocOf(b))->SetText(ZuString("two"));
    EXPECT_EQ(Tree(*DocOf(a)), tree);
    // Releasing a first proves that the document in b does not lean on anything a owned.
    a.Release();
    EXPECT_EQ(Tree(*DocOf(b)), tree + " Pj{['two']}");
    // Copies of copies too.
    ZuContent c = b;
    c.MakePrivate();
    b.Release();
    EXPECT_EQ(Tree(*DocOf(c)), tree + " Pj{['two']}");
}

TEST(StmlContent, MeasuresThroughTheDocument) {
    Drawer d(100, 40);
    ZuContent c = Markup("<tr><td width=30 padding=0>x</td></tr>");
    // Borders count on both sides: 2 each way takes 4 from the width, so the document is laid out
    // at 100 - 4 = 96, and 3 each way adds 6 to the height. With no padding the cell is exactly 30
    // wide, giving 34 in total.
    c.MakePrivate().SetBorders(2, 3);
    const int32_t docHeight = const_cast<ZuSTML*>(DocOf(c))->GetHeightForWidth(d, 96, nullptr, -1);
    int32_t used = 0;
    EXPECT_EQ(ZuContentMeasure::MeasureHeightForWidth(c, d, 100, &used), docHeight + 6);
    EXPECT_EQ(used, 30 + 4);
    EXPECT_EQ(ZuContentMeasure::MeasureMinimalWidth(c, d), 30 + 4);
    EXPECT_FALSE(ZuContentMeasure::CanWrap(Markup("<p singleline=1>x")));
    EXPECT_TRUE(ZuContentMeasure::CanWrap(Markup("some words")));
}

// Index -1 selects the content's own textColor; the other two indexes leave the default run black.
// The red run must come out the same in every case, since its colour is set in the markup.
TEST(StmlContent, DefaultRunsTakeTheContentColourOnlyWhenItHasItsOwn) {
    const struct {
        int32_t index;
        ZuColor plain;
    } cases[] = {
        {-1, ZuColor(0, 255, 0, 255)}, // textColor, green
        {0, ZuColor(0, 0, 0, 255)},    // the state's text colour, black
        {2, ZuColor(0, 0, 0, 255)},    // any index: the markup's own default
    };
    for (const auto& k : cases) {
        Drawer d(60, 20);
        ZuContent c = Markup("xx<cred>xx");
        ZuContentData& data = c.MakePrivate();
        data.SetBorders(0, 0);
        data.textColorIndex = k.index;
        data.textColor = 0xFF00FF00u;
        ZuContentPainter::Paint(c, d, ZuRect(0, 0, 59, 19));
        // Each 'x' advances 6 and paints 5 columns, so x = 2 falls inside the first glyph. The red
        // run starts at 12, which puts x = 14 inside its first glyph.
        EXPECT_EQ(ColorText(Near(d.Pixel(2, 4))), ColorText(k.plain)) << k.index;
        EXPECT_EQ(ColorText(Near(d.Pixel(14, 4))), ColorText(ZuColor(0, 0, 255, 255))) << "red run: " << k.index;
    }
}

// Expects caption buttons ahead of child controls, children in order of creation, and nested
// containers searched as well. Hidden controls, those with InHelp off, those with no help text and
// the button with flags 0x24 must add nothing, not even a separator.
TEST(StmlContent, HelpTextOfAControlTree) {
    ZuStyleTest::UseTestFonts();
    auto* style = new ZuStyleTest::TestStyle();
    style->LoadBytes(ZuStyleTest::PackBuilder::Minimal().Build());
    ZuWindows windows{nullptr, style, nullptr};
    ZuControl root(nullptr, ZuString("root"));
    auto* a = new ZuStatic(&root, ZuString("a"));
    a->SetHelp(ZuString("first"));
    auto* hidden = new ZuStatic(&root, ZuString("h"));
    hidden->SetHelp(ZuString("hidden"));
    hidden->SetFlag(ZuControlFlag::Visible, false);
    auto* quiet = new ZuStatic(&root, ZuString("q"));
    quiet->SetHelp(ZuString("not in help"));
    quiet->SetFlag(ZuControlFlag::InHelp, false);
    new ZuStatic(&root, ZuString("none"));
    auto* box = new ZuContainer(&root, ZuString("box"));
    auto* inner = new ZuStatic(box, ZuString("b"));
    inner->SetHelp(ZuString("second"));
    auto* button = new ZuCaptionButton();
    button->helpText = ZuString("caption");
    root.AddCaptionButton(button);
    auto* off = new ZuCaptionButton();
    off->helpText = ZuString("invisible");
    off->flags = 0x24;
    root.AddCaptionButton(off);

    const std::string s = "<justify><s/></justify>";
    EXPECT_EQ(ZuTest::Utf8(windows.CollectHelpText(&root)), s + "caption" + s + "first" + s + "second");
    // Switching the flag off on the root alone empties the result, though its children still have
    // help. It is switched back on because the text is collected again below.
    root.SetFlag(ZuControlFlag::GathersHelp, false);
    EXPECT_TRUE(windows.CollectHelpText(&root).IsEmpty());
    root.SetFlag(ZuControlFlag::GathersHelp, true);

    // As the help viewer shows it: one blank justified line before every entry.
    ZuSTML doc;
    doc.SetText(windows.CollectHelpText(&root));
    // Three entries become six paragraphs, since each brings its own blank one.
    EXPECT_EQ(Tree(doc), "Pj{['']} Pj{['caption']} Pj{['']} Pj{['first']} Pj{['']} Pj{['second']}");
}

TEST(StmlContent, ServiceIsRegistered) {
    // Compares addresses, so the registered service must be the very same object, not an equal
    // one.
    EXPECT_EQ(ZuGetContentMarkupService(), &ZuSTMLContentService());
}
