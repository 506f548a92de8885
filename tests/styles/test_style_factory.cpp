// The GUI object takes its default style from the factory the styles register, and has it read
// its definition before anything asks it.
#include "core/ZuException.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/windows/ZuWindows.h"
#include "styles/ZuTexturedStyle.h"
#include "tests/styles/support/StylePack.h"

#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace ZuStyleTest;

namespace {

ZuStyle* MakeStyle() {
    auto* style = new TestStyle();
    style->LoadBytes(PackBuilder::Minimal().Build());
    return style;
}

ZuStyle* MakeBrokenStyle() {
    auto* style = new TestStyle();
    PackBuilder p = PackBuilder::Minimal();
    p.children.replace(p.children.find("<fonts>"), 7, "<nofonts>");
    p.children.replace(p.children.find("</fonts>"), 8, "</nofonts>");
    style->LoadBytes(p.Build());
    return style;
}

TEST(StyleFactory, GuiObjectWithoutAStyleTakesTheRegisteredOne) {
    UseTestFonts();
    const ZuStyleFactory registered = ZuGetStyleFactory();
    ZuSetStyleFactory(&MakeStyle);
    {
        ZuWindows windows(nullptr, nullptr, nullptr);
        auto* style = dynamic_cast<TestStyle*>(windows.GetDefaultStyle());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetWindows(), &windows);
        EXPECT_TRUE(style->GetStdFont(0)->IsOpen());
    }
    // A style that cannot read its definition fails the construction, leaking nothing.
    ZuSetStyleFactory(&MakeBrokenStyle);
    EXPECT_THROW({ ZuWindows failed(nullptr, nullptr, nullptr); }, ZuException);
    ZuSetStyleFactory(nullptr);
    {
        ZuWindows bare(nullptr, nullptr, nullptr);
        EXPECT_EQ(bare.GetDefaultStyle(), nullptr);
    }
    ZuSetStyleFactory(registered);
}

// The styles library's own factory: the textured style with the built-in definition, found
// as "zustyle.zurf" in the current directory when the module carries none.
TEST(StyleFactory, TexturedStyleIsTheDefault) {
    UseTestFonts();
    ASSERT_EQ(ZuGetStyleFactory(), &ZuTexturedStyle::CreateDefault);
    ZuTest::TempDir dir;
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir.Path("").c_str()), 0);
    // Without a definition anywhere the GUI object cannot be made.
    EXPECT_THROW({ ZuWindows none(nullptr, nullptr, nullptr); }, ZuException);
    const Bytes pack = ReadFile(ZU_DEFAULT_STYLE_PACK);
    std::FILE* f = std::fopen("zustyle.zurf", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(pack.data(), 1, pack.size(), f);
    std::fclose(f);
    {
        ZuWindows windows(nullptr, nullptr, nullptr);
        auto* style = dynamic_cast<ZuTexturedStyle*>(windows.GetDefaultStyle());
        ASSERT_NE(style, nullptr);
        EXPECT_GT(style->GetCaptionHeight(ZuControlType::Window, ZuCaptionType::Large, false), 0);
        EXPECT_NE(style->GetRenderer(), nullptr);
    }
    ASSERT_EQ(::chdir(here), 0);
}

} // namespace
