#pragma once

// Golden pictures of a control as the headless frame shows it.

#include "core/ZuString.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ZuGuiTest {

// Compares the control's pixels in frame with the PNG at path, alpha ignored. With
// ZU_WRITE_GOLDEN set it writes the picture there instead and skips the test.
inline void ExpectMatchesGolden(const ZuBitmap& frame, const ZuControl& control, const std::string& path) {
    const int32_t w = control.sizex, h = control.sizey;
    ZuBitmap picture(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            picture.PixelAt(x, y) = frame.PixelAt(control.windowOriginX + x, control.windowOriginY + y);
    if (std::getenv("ZU_WRITE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        picture.SavePNGFile(ZuString::FromUTF8(path.c_str()));
        GTEST_SKIP() << "wrote " << path;
    }
    ZuBitmap golden;
    golden.LoadPNGFile(ZuString::FromUTF8(path.c_str()));
    ASSERT_EQ(golden.GetWidth(), w);
    ASSERT_EQ(golden.GetHeight(), h);
    int32_t differing = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            differing += (golden.PixelAt(x, y).Value() | 0xFF000000u) != (picture.PixelAt(x, y).Value() | 0xFF000000u);
    EXPECT_EQ(differing, 0);
}

} // namespace ZuGuiTest
