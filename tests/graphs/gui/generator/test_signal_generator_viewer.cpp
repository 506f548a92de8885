// The signal-generator viewer: its drawing against a numpy model over the generator's table
// (sizes down to nothing, a sine, a reshaped saw, a silent table), its colours in a window, and
// which generator a holder makes it show.

#include "../MeterGui.h"

#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphs/gui/generator/ZuSignalGeneratorViewer.h"

#include "ZuTestSupport.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A bitmap drawer that answers the state colour a style would.
class StateDrawer : public ZuDrawerToZuBitmap {
public:
    StateDrawer(ZuBitmap* target, ZuColor state) : ZuDrawerToZuBitmap(target), state_(state) {}
    // The state asked for is ignored, so a test knows the colour without needing a style.
    ZuColor& GetStateColor(ZuColor& out, int32_t) override { return out = state_; }

private:
    ZuColor state_;
};

// All channels differ, so a mix-up of two channels shows, and the alpha of 211 is not opaque, so
// blending with the background is tested too.
constexpr ZuColor kState(40, 160, 230, 211);
constexpr ZuColor kBackground(12, 34, 56, 255);

// Paints the generator's wave into a bitmap of the rectangle's size plus a margin and has the
// model judge every pixel; "" when they agree, else the model's report.
std::string CheckAgainstModel(ZuSignalGeneratorViewer& viewer, const ZuRect& content, int32_t width, int32_t height) {
    ZuBitmap bitmap(width, height);
    bitmap.Fill(kBackground);
    StateDrawer drawer(&bitmap, kState);
    viewer.PaintWave(drawer, content);
    ZuTest::TempDir dir;
    const std::string path = dir.Path("viewer.bin");
    std::string data;
    // The model script reads these 14 whole numbers in this order: the rectangle, the state
    // colour, the background, then the bitmap size. A change here needs the same change in
    // viewer_model.py.
    const int32_t header[14] = {content.x1, content.y1, content.x2, content.y2, kState.B, kState.G, kState.R,
                                kState.A, kBackground.B, kBackground.G, kBackground.R, kBackground.A, width, height};
    data.append(reinterpret_cast<const char*>(header), sizeof header);
    // Table is an array, so sizeof covers all its floats; they are written raw, in the byte order
    // of the machine that also runs the script.
    data.append(reinterpret_cast<const char*>(viewer.Shown().Table), sizeof viewer.Shown().Table);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Channels are written one at a time as B, G, R, A, so the file does not depend on how
            // ZuColor lies in memory.
            const ZuColor& c = bitmap.PixelAt(x, y);
            const char px[4] = {static_cast<char>(c.B), static_cast<char>(c.G), static_cast<char>(c.R),
                                static_cast<char>(c.A)};
            data.append(px, 4);
        }
    ZuTest::WriteFile(path, data);
    const ZuTest::ShellResult r = ZuTest::RunShell(
        std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR + "/tests/graphs/gui/generator/viewer_model.py " + path, dir);
    // The exit code alone decides; on success whatever the script printed is dropped, so that the
    // result compares equal to the empty string.
    return r.code == 0 ? std::string() : r.out + r.err;
}

int32_t ChangedPixels(const ZuBitmap& bitmap) {
    int32_t n = 0;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
            n += const_cast<ZuBitmap&>(bitmap).PixelAt(x, y).Value() != kBackground.Value();
    // The cast is needed to call PixelAt on a const bitmap; the pixel is only read.
    return n;
}

class ViewerTest : public ZuMeterTest::MeterGui {
protected:
    // Left as constructed, with no reference and no copy flag, so every viewer made from it shows
    // a generator of its own.
    ZuSignalGeneratorHolder source;
};

TEST_F(ViewerTest, DrawingFollowsTheModelFromNothingToLargeAreas) {
    // Both corners of a rectangle belong to it: (3, 2, 202, 101) is 200 by 100, and the case
    // called empty has x2 one less than x1, a width of 0.
    struct Case {
        const char* what;
        ZuRect content;
        int32_t width, height;
        double shape, skew;
        int32_t harmonic3;
    } cases[] = {
        {"sine 200 x 100", ZuRect(3, 2, 202, 101), 210, 110, 5, 0, 0},
        {"10 wide: zero line only", ZuRect(2, 2, 11, 41), 16, 46, 5, 0, 0},
        {"9 high: zero line only", ZuRect(2, 2, 61, 10), 66, 14, 5, 0, 0},
        {"empty", ZuRect(5, 5, 4, 40), 12, 44, 5, 0, 0},
        {"reshaped saw 400 x 121", ZuRect(0, 1, 399, 121), 402, 124, 12.3, 0.4, 1},
        {"odd sizes 57 x 33", ZuRect(4, 3, 60, 35), 66, 40, 1.5, 0, 0},
    };
    for (const Case& c : cases) {
        // A new viewer for each case, so the shape, skew and harmonic of one do not reach the
        // next.
        ZuSignalGeneratorViewer viewer(window.get(), ZuString("Viewer"), source);
        ZuSignalGenerator& g = viewer.Shown();
        g.ShapePosition = c.shape;
        g.Ops.Skew = c.skew;
        g.Ops.Harmonic[3] = 0.5 * c.harmonic3;
        // The table is recomputed before painting, because the wave is drawn from the table and
        // not from the fields.
        g.Update();
        EXPECT_EQ(CheckAgainstModel(viewer, c.content, c.width, c.height), "") << c.what;
    }
}

TEST_F(ViewerTest, SmallAreasShowTheZeroLineOnlyAndAnEmptyOneNothing) {
    ZuSignalGeneratorViewer viewer(window.get(), ZuString("Viewer"), source);
    ZuBitmap bitmap(30, 60);
    for (const ZuRect& r : {ZuRect(2, 2, 11, 41), ZuRect(2, 2, 29, 10)}) {
        bitmap.Fill(kBackground);
        StateDrawer drawer(&bitmap, kState);
        viewer.PaintWave(drawer, r);
        // The middle of the area inside a one-pixel edge: rows 2 to 41 give (3 + 40) / 2 = 21, and
        // rows 2 to 10 give (3 + 9) / 2 = 6.
        const int32_t yc = (r.y1 + 1 + r.y2 - 1) / 2;
        int32_t onLine = 0;
        for (int32_t x = 0; x < 30; ++x) onLine += bitmap.PixelAt(x, yc).Value() != kBackground.Value();
        EXPECT_GT(onLine, 0);
        // Every changed pixel of the bitmap was already counted on that row, so nothing was drawn
        // anywhere else.
        EXPECT_EQ(ChangedPixels(bitmap), onLine) << "only the zero line row";
    }
    bitmap.Fill(kBackground);
    StateDrawer drawer(&bitmap, kState);
    // First a width of 0, then a height of 0; both go onto the same bitmap, since neither may
    // leave a mark.
    viewer.PaintWave(drawer, ZuRect(5, 5, 4, 40));
    viewer.PaintWave(drawer, ZuRect(5, 5, 20, 4));
    EXPECT_EQ(ChangedPixels(bitmap), 0);
}

TEST_F(ViewerTest, ASilentTableDrawsTheCurveOnTheMiddleRowWithAtMostOnePixelOfArea) {
    ZuSignalGeneratorViewer viewer(window.get(), ZuString("Viewer"), source);
    // The table is cleared directly, and Update must not follow, as it would compute the wave
    // again.
    std::memset(viewer.Shown().Table, 0, sizeof viewer.Shown().Table);
    // One even and one odd height, since the whole-number halves below round differently.
    for (const ZuRect& r : {ZuRect(0, 0, 199, 99), ZuRect(0, 0, 199, 100)}) {
        EXPECT_EQ(CheckAgainstModel(viewer, r, 200, 102), "");
        ZuBitmap bitmap(200, 102);
        bitmap.Fill(kBackground);
        StateDrawer drawer(&bitmap, kState);
        viewer.PaintWave(drawer, r);
        const int32_t top = r.y1 + 1, bottom = r.y2 - 1, yc = (top + bottom) / 2;
        // For the first rectangle a = (98 - 1 - 7) / 2 = 45 and b = 94, so the curve lies on row
        // 49, which is also yc; for the second a is 45 again, b is 95, and both rows are 50.
        const int32_t a = (bottom - top - 7) / 2, b = bottom - 4;
        ASSERT_LE(std::abs((b - a) - yc), 1);
        // Well inside, every column has its marks on the curve's row and the zero line only.
        for (int32_t x = 20; x < 180; ++x)
            for (int32_t y = 0; y < 102; ++y) {
                const bool marked = bitmap.PixelAt(x, y).Value() != kBackground.Value();
                if (y == b - a || y == yc) {
                    EXPECT_TRUE(marked) << x << "," << y;
                } else if (std::abs(y - (b - a)) > 1) {
                    // A row directly beside the curve may or may not be touched, so only rows
                    // further away must stay clean.
                    EXPECT_FALSE(marked) << x << "," << y;
                }
            }
    }
}

TEST_F(ViewerTest, InAWindowItDrawsWithTheStyleColourInItsContentRectangle) {
    Open();
    auto* viewer = Place(new ZuSignalGeneratorViewer(window.get(), ZuString("Viewer"), source), 200, 100);
    int32_t w = 0, h = 0;
    viewer->GetContentSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, style.ScaleY(92));
    Repaint(viewer);
    // Client 200 x 100: edges 1 … 198 and 1 … 98, yc 49, w 190, a 45, b 94.
    const ZuColor state = ZuColor(200, 0, 0, 200);
    // Scales the alpha the way the drawing does: with 200, alpha(100) is 201 × 100 / 256 = 78 and
    // alpha(80) is 62, rounded down.
    auto alpha = [&](int32_t n) {
        ZuColor c = state;
        c.A = static_cast<uint8_t>(((state.A + 1) * n) >> 8);
        return c;
    };
    // A corner pixel that the wave does not reach gives the background to blend against.
    const uint32_t background = Pixel(viewer, 1, 1);
    // The sine's crest at p = 1/4, column 5 + 47.5: column 53 lies close to +1 (row b - 2a = 4).
    EXPECT_EQ(Pixel(viewer, 53, 25), Over(background, alpha(100))) << "area";
    // The order of blending counts: the zero line is drawn first and the area goes over it.
    EXPECT_EQ(Pixel(viewer, 53, 49), Over(Over(background, alpha(80)), alpha(100))) << "zero line under the area";
    EXPECT_NE(Pixel(viewer, 53, 4), Over(background, alpha(100))) << "curve at +1";
    EXPECT_EQ(Pixel(viewer, 53, 2), background) << "nothing above +1";
    // The trough at p = 3/4 reaches b = 94.
    EXPECT_EQ(Pixel(viewer, 148, 70), Over(background, alpha(100)));
    EXPECT_NE(Pixel(viewer, 148, 94), Over(background, alpha(100)));
    EXPECT_EQ(Pixel(viewer, 148, 97), background);
    // The test made the viewer with new and deletes it while the window it was placed in still
    // exists.
    delete viewer;
}

TEST_F(ViewerTest, AHolderDecidesWhichGeneratorIsShown) {
    ZuSignalGeneratorHolder other;
    // Never altered, so its table is what a default generator looks like.
    ZuSignalGenerator reference;
    {
        // Another holder's generator: shared, its changes seen at the next paint.
        ZuSignalGeneratorHolder referring;
        // The reference is a pointer to the other holder's generator, so that holder must outlive
        // both this one and the viewer.
        referring.Refer(&other.own);
        ZuSignalGeneratorViewer viewer(window.get(), ZuString("Viewer"), referring);
        EXPECT_EQ(&viewer.Shown(), &other.own);
        ZuBitmap before(120, 60), after(120, 60);
        // The shape changes after each painting: the first bitmap shows the default sine, the
        // second the saw, without the viewer being told.
        for (ZuBitmap* b : {&before, &after}) {
            b->Fill(kBackground);
            StateDrawer drawer(b, kState);
            viewer.PaintWave(drawer, ZuRect(0, 0, 119, 59));
            other.own.ShapePosition = 12;
            other.own.Update();
        }
        int32_t differing = 0;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 120; ++x) differing += before.PixelAt(x, y).Value() != after.PixelAt(x, y).Value();
        EXPECT_GT(differing, 100);
        EXPECT_EQ(CheckAgainstModel(viewer, ZuRect(0, 0, 119, 59), 120, 60), "");
    }
    // Neither a reference nor the copy flag: a default generator of its own.
    other.own.ShapePosition = 9;
    // The source now differs from a default generator, so a viewer that wrongly shared or copied
    // it would fail the table comparison.
    other.own.Update();
    {
        ZuSignalGeneratorViewer viewer(window.get(), ZuString("Viewer"), other);
        EXPECT_EQ(&viewer.Shown(), &viewer.holder.own);
        EXPECT_EQ(std::memcmp(viewer.Shown().Table, reference.Table, sizeof reference.Table), 0);
        EXPECT_FALSE(viewer.holder.copy);
    }
    // The copy flag: a copy of the source's own generator.
    other.copy = true;
    // A new viewer is built after the flag is set, and the flag passes on to its own holder along
    // with the settings.
    ZuSignalGeneratorViewer viewer(window.get(), ZuString("Viewer"), other);
    EXPECT_EQ(&viewer.Shown(), &viewer.holder.own);
    EXPECT_TRUE(viewer.holder.copy);
    EXPECT_EQ(viewer.Shown().ShapePosition, 9);
    // The table is compared byte for byte, not only the shape that led to it.
    EXPECT_EQ(std::memcmp(viewer.Shown().Table, other.own.Table, sizeof other.own.Table), 0);
}

} // namespace
