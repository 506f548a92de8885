/*
 * Checks which block transfers the bitmap drawing functions issue, in which order and with which
 * corners, without looking at a pixel. BlitLog takes the place of a real drawer: its overrides
 * turn their coordinates into one line of text each and append it to a shared list. A test draws
 * into it and compares the whole list with the expected lines. The list grows over a test, so it
 * has to be cleared between two draws that are checked apart.
 */
#include "ZuExceptionTestSupport.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/ZuContentDrawing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes down the block transfers it receives: name, target and source corners.
class BlitLog : public ZuDrawer {
public:
    std::vector<std::string> calls;

    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t sx, int32_t sy, ZuColor,
                ZuColorOp) override {
        Log("BitBlt", {x1, y1, x2, y2, sx, sy});
    }
    void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t sx1, int32_t sy1,
                    int32_t sx2, int32_t sy2, ZuColor, ZuColorOp) override {
        Log("StretchBlt", {x1, y1, x2, y2, sx1, sy1, sx2, sy2});
    }
    void StretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t sx1, int32_t sy1,
                     int32_t sx2, int32_t sy2, ZuColor, ZuColorOp) override {
        Log("StretchBltH", {x1, y1, x2, y2, sx1, sy1, sx2, sy2});
    }
    void StretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t sx1, int32_t sy1,
                     int32_t sx2, int32_t sy2, ZuColor, ZuColorOp) override {
        Log("StretchBltV", {x1, y1, x2, y2, sx1, sy1, sx2, sy2});
    }
    void PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t sx1, int32_t sy1, int32_t sx2,
                int32_t sy2, ZuColor, ZuColorOp) override {
        Log("PatBlt", {x1, y1, x2, y2, sx1, sy1, sx2, sy2});
    }

private:
    // The line is the name followed by the numbers in call order. Bitmap, colour and colour
    // operation are left out, so the expectations say nothing about them.
    void Log(const char* name, std::initializer_list<int32_t> values) {
        std::ostringstream s;
        s << name;
        for (int32_t v : values) s << ' ' << v;
        calls.push_back(s.str());
    }
};

const ZuColor kWhite(255, 255, 255, 255);

TEST(ContentDrawing, EqualSizesMakeOneBlockTransfer) {
    ZuBitmap bitmap(30, 30);
    BlitLog log;
    // Corners are inclusive: 5 to 34 is 30 px, the same as source 0 to 29. With equal sizes the
    // borders of 10 no longer split the picture.
    DrawBitmapWithBorders(log, {5, 5, 34, 34}, bitmap, {0, 0, 29, 29}, 10, 10, 0, 2, 1, kWhite,
                            ZuColorOp::Alphablend);
    EXPECT_EQ(log.calls, std::vector<std::string>{"BitBlt 5 5 34 34 0 0"});
}

TEST(ContentDrawing, NinePiecesCornersUnscaledEdgesAndCentreByMode) {
    ZuBitmap bitmap(30, 30);
    BlitLog log;
    // The 90 x 60 target leaves a middle of 90 - 2 * 10 = 70 by 40 px, filled from the 10 x 10 px
    // in the middle of the source.
    DrawBitmapWithBorders(log, {0, 0, 89, 59}, bitmap, {0, 0, 29, 29}, 10, 10, 3, 2, 1, kWhite,
                            ZuColorOp::Alphablend);
    const std::vector<std::string> expect = {
        "StretchBltH 10 0 79 9 10 0 19 9",     // top edge
        "StretchBltH 10 50 79 59 10 20 19 29", // bottom edge
        "BitBlt 0 0 9 9 0 0",                  // corners, 10 x 10 each
        "BitBlt 0 50 9 59 0 20",
        "BitBlt 80 0 89 9 20 0",
        "BitBlt 80 50 89 59 20 20",
        "StretchBltV 0 10 9 49 0 10 9 19",     // left and right edges
        "StretchBltV 80 10 89 49 20 10 29 19",
        "PatBlt 10 10 79 49 10 10 19 19",      // centre
    };
    // Comparing whole lists fixes the order too: horizontal edges, corners, vertical edges,
    // centre.
    EXPECT_EQ(log.calls, expect);

    log.calls.clear();
    // Apart from the borders, this call differs from the one above just in the first mode, 0 for
    // 3, and the centre changes from PatBlt to StretchBlt.
    DrawBitmapWithBorders(log, {0, 0, 89, 59}, bitmap, {0, 0, 29, 29}, 0, 0, 0, 2, 1, kWhite,
                            ZuColorOp::Alphablend);
    EXPECT_EQ(log.calls, std::vector<std::string>{"StretchBlt 0 0 89 59 0 0 29 29"}) << "no borders: the centre alone";
}

TEST(ContentDrawing, BadModeThrowsAndEmptyBitmapDrawsNothing) {
    ZuBitmap bitmap(30, 30);
    BlitLog log;
    // Target and source are both 10 x 10, so mode 4 is refused even where nothing needs scaling.
    ZU_EXPECT_RAISES(DrawBitmapPiece(log, {0, 0, 9, 9}, bitmap, {0, 0, 9, 9}, 4, kWhite, ZuColorOp::Alphablend),
                     "Invalid bitmap layout flags specified for processing.", ZuException::GraphicsError);
    ZuBitmap empty;
    // An empty bitmap returns before the modes are looked at: the same mode 4 that threw above
    // passes here.
    DrawBitmapWithBorders(log, {0, 0, 89, 59}, empty, {0, 0, 29, 29}, 10, 10, 4, 4, 4, kWhite,
                            ZuColorOp::Alphablend);
    DrawBitmapPiece(log, {0, 0, 9, 9}, empty, {0, 0, 9, 9}, 4, kWhite, ZuColorOp::Alphablend);
    // The log was not cleared after the throwing call, so this also shows that it drew nothing
    // before it threw.
    EXPECT_TRUE(log.calls.empty());
}

} // namespace
