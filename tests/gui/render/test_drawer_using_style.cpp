// The style drawer's gradients: the bitmap drawer's pixels, and a drawer derived from it with
// a fill of its own still gets one fill per line.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/render/ZuDrawerUsingStyle.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Gradient {
    int32_t x1, y1, x2, y2;
    ZuColor c1, c2;
    int32_t direction;
    ZuColorOp op;
};

// Direction 2 changes colour from row to row and direction 1 from column to column. Several
// rectangles reach past the clip, so the colours have to follow the full rectangle and not just
// its visible part.
const Gradient kGradients[] = {
    {5, 2, 5, 60, ZuColor(200, 40, 40, 90), ZuColor(20, 10, 0, 200), 2, ZuColorOp::Alphablend}, // one column
    {8, -10, 10, 70, ZuColor(0, 90, 200, 255), ZuColor(90, 0, 20, 0), 2, ZuColorOp::Alphablend}, // clipped ends
    {12, 4, 30, 20, ZuColor(10, 200, 90, 120), ZuColor(250, 250, 0, 30), 2, ZuColorOp::Alphablend},
    {1, 30, 38, 44, ZuColor(70, 50, 30, 255), ZuColor(20, 20, 40, 255), 1, ZuColorOp::Copy},
    {3, 3, 36, 9, ZuColor(60, 60, 60, 140), ZuColor(5, 90, 160, 255), 1, ZuColorOp::Add},
};

// The fixed seed gives each drawer the same background, so any difference in the result comes from
// the drawing. Pixels outside the clip are returned too and must keep their background.
std::vector<ZuColor> Paint(ZuDrawerToZuBitmap& drawer) {
    ZuBitmap bitmap(40, 64);
    std::mt19937 rng(5);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 40; ++x) bitmap.PixelAt(x, y) = ZuColor::FromValue(static_cast<uint32_t>(rng()));
    bitmap.SetClipRect(ZuRect(0, 1, 38, 58));
    drawer.SetTarget(&bitmap);
    for (const Gradient& g : kGradients) drawer.FillRectangleGradient(g.x1, g.y1, g.x2, g.y2, g.c1, g.c2, g.direction, g.op);
    // The bitmap is local, so the drawer must let go of it before it is destroyed.
    drawer.SetTarget(nullptr);
    std::vector<ZuColor> pixels;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 40; ++x) pixels.push_back(bitmap.PixelAt(x, y));
    return pixels;
}

class CountingDrawer : public ZuDrawerUsingStyle {
public:
    CountingDrawer() : ZuDrawerUsingStyle(nullptr, nullptr) {}
    // Counts the call and passes it on, so the picture stays comparable while the count shows that
    // gradients still go through the override.
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) override {
        ++fills;
        ZuDrawerUsingStyle::FillRectangle(x1, y1, x2, y2, color, op);
    }
    int32_t fills = 0;
};

TEST(DrawerUsingStyle, GradientsPaintTheBitmapDrawersPixels) {
    ZuDrawerToZuBitmap plain;
    ZuDrawerUsingStyle styled(nullptr, nullptr);
    CountingDrawer counting;
    const std::vector<ZuColor> want = Paint(plain);
    const std::vector<ZuColor> got = Paint(styled), derived = Paint(counting);
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].Value(), want[i].Value()) << "pixel " << i % 40 << ", " << i / 40;
        ASSERT_EQ(derived[i].Value(), want[i].Value()) << "pixel " << i % 40 << ", " << i / 40;
    }
    // Lines inside the clip (rows 1-58, columns 0-38), one fill each.
    EXPECT_EQ(counting.fills, 57 + 58 + 17 + 38 + 34);
}

} // namespace
