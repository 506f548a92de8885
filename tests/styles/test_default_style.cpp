// The built-in style pack as the build draws it, and the fixture packs, through the textured
// style's whole reading.
#include "core/ZuException.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModule.h"
#include "styles/ZuTexturedStyle.h"
#include "tests/styles/support/TexturedFixture.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZuStyleTest;
using ZuTest::Utf8;

namespace {

using Textured = ReadingStyle;

class DefaultStyle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseTestFonts(); }
    static const Bytes& Pack() {
        static const Bytes pack = ReadFile(ZU_DEFAULT_STYLE_PACK);
        return pack;
    }
};

TEST_F(DefaultStyle, ReadsWithEveryPictureFontAndCursor) {
    ASSERT_GT(Pack().size(), 12u);
    Textured s;
    s.LoadBytes(Pack());
    s.ReadDefinition(nullptr);
    for (int32_t i = 0; i < ZuStyleNames::StdIconCount; ++i) {
        SCOPED_TRACE(ZuStyleNames::kStdIcons[i]);
        EXPECT_EQ(s.GetStdIcon(i)->GetWidth(), 16);
        EXPECT_EQ(s.GetStdIcon(i)->GetHeight(), 16);
    }
    for (int32_t i = 0; i < ZuStyleNames::StdBitmapCount; ++i) EXPECT_EQ(s.GetStdBitmap(i)->GetWidth(), 32);
    for (int32_t i = 0; i < ZuStyleNames::StdCursorCount; ++i) {
        SCOPED_TRACE(ZuStyleNames::kStdCursors[i]);
        ZuBitmap* image = s.GetStdCursor(i, nullptr, 0)->GetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 32);
        EXPECT_EQ(image->GetHeight(), 32);
    }
    for (int32_t i = 0; i < ZuStyleNames::StdFontCount; ++i) EXPECT_TRUE(s.GetStdFont(i)->IsOpen());
    // The control check icons and the rotary faces are real pictures.
    EXPECT_EQ(s.controlcheckicons.on.GetWidth(), 16);
    ASSERT_EQ(s.knob.image.images[0].layers.size(), 1u);
    ASSERT_EQ(s.knob.valuebutton.images[0].layers.size(), 1u);
    EXPECT_EQ(s.GetMinimalSizeEntry(11).width, 104);
    EXPECT_FALSE(s.rotator.image.images[0].layers.empty());
    // The check marks and the scroll arrows are pictures too.
    EXPECT_EQ(s.checkbox.on.images[0].layers.size(), 1u);
    EXPECT_EQ(s.radiobutton.grayed.images[0].layers.size(), 1u);
    EXPECT_EQ(s.hscrollbar.image.images[0].layers.front()->attributes.hcorner, 16);
    EXPECT_EQ(s.vscrollbar.image.images[0].layers.front()->attributes.vcorner, 16);
    // Colour-only looks elsewhere.
    EXPECT_TRUE(s.button.image.images[0].layers.empty());
    EXPECT_NE(s.button.image.images[0].attributes.color.A, 0);
    // The pack's own font serves when the face is not installed: it is there, uncompressed.
    ZuResourceLibrary::Resource* font = s.GetResources().Find("fontdejavusans");
    EXPECT_FALSE(font->IsCompressed());
    EXPECT_GT(font->GetSize(), 100000);
    // Saving right after loading keeps the data block as it is.
    ZuMemoryStream out;
    s.Save(out);
    Textured again;
    out.Seek(0, ZuStream::FromStart);
    again.Load(out);
    EXPECT_EQ(again.GetResources().GetDataLength(), s.GetResources().GetDataLength());
}

TEST_F(DefaultStyle, AGuiObjectWithoutAStyleDrawsWithTheModulesBuiltInOne) {
    // The module of a file that carries the pack as its resource "zustyle", as the plug-in does.
    PackBuilder outer;
    outer.entries.push_back(Entry{"zustyle", Pack(), true, ""});
    const Bytes bytes = outer.Build();
    ZuWindowsModule module;
    ZuMemoryStream in;
    in.AttachBuffer(bytes.data(), int32_t(bytes.size()));
    module.GetResources().LoadFromStream(in);
    const ZuStyleFactory before = ZuGetStyleFactory();
    ZuSetStyleFactory(&ZuTexturedStyle::CreateDefault);
    {
        ZuWindows windows(&module, nullptr, nullptr);
        auto* style = dynamic_cast<ZuTexturedStyle*>(windows.GetDefaultStyle());
        ASSERT_NE(style, nullptr);
        EXPECT_TRUE(style->styleName.IsEmpty());
        EXPECT_EQ(style->GetStdIcon(20)->GetWidth(), 16);
        EXPECT_TRUE(style->GetResources().HasResource("fontdejavusans"));
    }
    ZuSetStyleFactory(before);
}

TEST_F(DefaultStyle, IconsResampleOutsideOneToOneAndAHalf) {
    struct Case {
        double x, y;
        int32_t width, height;
    } cases[] = {{1.0, 1.0, 16, 16}, {1.25, 1.49, 16, 16}, {1.5, 1.0, 24, 16}, {1.0, 2.0, 16, 32},
                 {0.8, 1.25, 12, 20}, {1e12, 1.0, 256, 16}, {-3.0, 1.0, 1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Textured s;
        s.LoadBytes(Pack());
        s.GetResources().SetAttributeDouble("ResizeX", c.x);
        s.GetResources().SetAttributeDouble("ResizeY", c.y);
        s.ReadDefinition(nullptr);
        EXPECT_EQ(s.GetStdIcon(0)->GetWidth(), c.width);
        EXPECT_EQ(s.GetStdIcon(0)->GetHeight(), c.height);
        // Layers and the control check icons keep their stored size.
        EXPECT_EQ(s.controlcheckicons.on.GetWidth(), 16);
        EXPECT_EQ(s.knob.image.images[0].layers.front()->bitmap.GetWidth(), 40);
    }
}

TEST_F(DefaultStyle, FixturePacks) {
    struct Case {
        const char* file;
        const char* error; // of Load and ReadDefinition; "" when the reading completes
    } cases[] = {
        {"Tiny.zurf", ""},
        {"PlainIndex.zurf", ""},
        {"NoRadioButton.zurf", ""},
        {"NoKnob.zurf", ""},
        {"NoHollow.zurf", "Cannot find requested resource (cursorhollow)."},
        {"NoColors.zurf", "Could not find required attribute (text)."},
        {"ShortHeader.zurf", "Could not read required data from stream."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Over the built-in style, so what a failure keeps can be seen.
        Textured s;
        s.LoadBytes(Pack());
        s.ReadDefinition(nullptr);
        const int32_t knobWidth = s.GetMinimalSizeEntry(11).width;
        EXPECT_EQ(Message([&] {
                      s.LoadBytes(ReadFile(std::string(ZU_TEST_DATA_DIR "/") + c.file));
                      s.ReadDefinition(nullptr);
                  }),
                  c.error);
        const std::string file = c.file;
        if (file == "NoRadioButton.zurf") {
            EXPECT_EQ(s.GetContentBorders(8).borderx, 6);
        } else if (file == "Tiny.zurf") {
            EXPECT_EQ(s.GetContentBorders(8).borderx, 7);
            EXPECT_EQ(s.GetMinimalSizeEntry(11).width, 24);
        } else if (file == "NoKnob.zurf") {
            // The sets stay; the sizes are the root's again.
            EXPECT_EQ(s.knob.valuebutton.images[0].layers.front()->bitmap.GetWidth(), knobWidth);
            EXPECT_EQ(s.GetMinimalSizeEntry(11).width, 12);
        } else if (file == "ShortHeader.zurf") {
            EXPECT_TRUE(s.GetResources().HasResource("fontdejavusans"));
        }
    }
    // An index that is neither zlib nor XML fails in the XML reader and keeps the pack.
    Textured s;
    s.LoadBytes(Pack());
    EXPECT_NE(Message([&] { s.LoadBytes(ReadFile(ZU_TEST_DATA_DIR "/BadZlib.zurf")); }), "");
    EXPECT_TRUE(s.GetResources().HasResource("fontdejavusans"));
}

} // namespace
