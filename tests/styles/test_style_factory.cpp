// The GUI object takes its default style from the factory the styles register, and has it read
// its definition before anything asks it.
#include "core/ZuException.h"
#include "gui/windows/ZuWindows.h"
#include "tests/styles/support/StylePack.h"

#include <gtest/gtest.h>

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
    ZuWindows bare(nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.GetDefaultStyle(), nullptr);
}

} // namespace
