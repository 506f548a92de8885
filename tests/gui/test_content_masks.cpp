/*
 * Follows an alpha mask through a content: how it is measured, where it is painted, in which
 * colour, and what a copy of the content shares. MaskLog supplies fixed style values and writes
 * each mask draw down as text, so that position, source corner and colour can be checked together.
 * The one test changes the image options step by step and compares the collected draws at the end.
 */
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuAlphaMask.h"
#include "gui/widgets/ZuContentMeasure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Borders 3 × 2, state colour i is (i, 0, 0) with alpha 200; records the mask draws.
class MaskLog : public ZuDrawer {
public:
    std::vector<std::string> calls;
    // Index 4 is the border across and 5 the border down; every other size is 0.
    int32_t GetStdSize(int32_t index) override { return index == 4 ? 3 : (index == 5 ? 2 : 0); }
    ZuFont* GetStdFont(int32_t) override { return nullptr; }
    int32_t GetIconAlpha() override { return 255; }
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override {
        // The index goes in as the third argument and reads back as R, so the log shows which
        // state colour was used.
        return out = ZuColor(0, 0, static_cast<uint8_t>(index), 200);
    }
    void DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask& mask, int32_t sx, int32_t sy,
                       ZuColor c, ZuColorOp) override {
        // The width logged is the mask's own, so it stays 12 even when the target is cut.
        calls.push_back(std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                        std::to_string(y2) + " " + std::to_string(mask.GetWidth()) + " from " + std::to_string(sx) +
                        "," + std::to_string(sy) + " colour " + std::to_string(c.R) + " a " + std::to_string(c.A));
    }
};

TEST(ContentMasks, AnAlphaMaskMeasuresByItsSizeAndPaintsInTheMaskColour) {
    ZuAlphaMask mask;
    mask.SetSize(12, 8);
    mask.SetValue(3, 3, 255);
    ZuContent content = ZuContent::FromAlphaMask(&mask, 7, 0);
    MaskLog drawer;
    EXPECT_EQ(content.Data()->imageKind, ZuContentData::AlphaMask);
    EXPECT_EQ(content.GetAlphaMask(), &mask);
    EXPECT_EQ(ZuContentMeasure::GetImage(content, drawer), nullptr) << "a mask is no bitmap";
    int32_t w = 0, h = 0;
    ZuContentMeasure::MeasureSize(content, drawer, w, h);
    EXPECT_EQ(w, 12 + 2 * 3);
    EXPECT_EQ(h, 8 + 2 * 2);

    // Centred in 40 × 20 less the borders; colour 7 at (200 + 1) · 255 >> 8 = 200.
    ZuContentPainter::Paint(content, drawer, ZuRect(0, 0, 39, 19));
    // Right and bottom: the far edges; a rectangle smaller than the mask cuts it.
    content.MakePrivate().imageOptions = 2 | 0x10;
    // Inside the borders 3..36 x 2..17 remain. The far edges put the 12 x 8 mask at 36 - 11 = 25
    // and 17 - 7 = 10.
    ZuContentPainter::Paint(content, drawer, ZuRect(0, 0, 39, 19));
    content.MakePrivate().imageOptions = 1 | 8;
    // Just 13..16 x 12..13 is left inside the borders, so 4 x 2 px are drawn, still from the
    // mask's corner 0,0.
    ZuContentPainter::Paint(content, drawer, ZuRect(10, 10, 19, 15));
    EXPECT_EQ(drawer.calls, (std::vector<std::string>{"14,6,25,13 12 from 0,0 colour 7 a 200",
                                                      "25,10,36,17 12 from 0,0 colour 7 a 200",
                                                      "13,12,16,13 12 from 0,0 colour 7 a 200"}));

    // A copy shares the mask (it is never owned).
    ZuContent copy = content;
    // MakePrivate parts the copy's data from the original before the write, so the original keeps
    // colour 7 while both still point to the same mask.
    copy.MakePrivate().maskColorIndex = 2;
    EXPECT_EQ(copy.GetAlphaMask(), &mask);
    EXPECT_EQ(content.Data()->maskColorIndex, 7);
}

} // namespace
