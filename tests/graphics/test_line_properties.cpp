// 10,000 random segments against an independent closed form of the line: the main pixel of
// step i lies at the ideal line rounded half up (the row advances when the line is exactly
// half a pixel away), computed by Python; every column (row, for steep lines) then carries
// exactly one full pixel of coverage, the main pixel at least 127, and a segment drawn
// backwards gives the same pixels. Clipped segments stay inside the clip, near the line.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuClipLine.h"

#include "ZuTestSupport.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZuTest::White;

using Op = ZuColorOp;
constexpr int S = 128;

// Coverage = the alpha Copy writes with an opaque colour on a transparent bitmap.
std::vector<uint8_t> Draw(int x1, int y1, int x2, int y2, const ZuRect& clip) {
    ZuBitmap b(S, S);
    b.Fill(ZuColor(0, 0, 0, 0));
    b.SetClipRect(clip);
    b.RasterLine<Op::Copy>(x1, y1, x2, y2, White);
    std::vector<uint8_t> a(S * S);
    for (int i = 0; i < S * S; ++i) a[i] = b.Pixels()[i].A;
    return a;
}

const char* const MainPixels = R"(
import sys
out = []
for line in sys.stdin:
    x1, y1, x2, y2 = map(int, line.split())
    if x2 < x1:
        x1, y1, x2, y2 = x2, y2, x1, y1
    dx, dy = x2 - x1, y2 - y1
    ax, ay = abs(dx), abs(dy)
    sx = 1 if dx > 0 else (-1 if dx < 0 else 0)
    sy = 1 if dy > 0 else (-1 if dy < 0 else 0)
    pts = []
    if ay < ax:
        for i in range(ax + 1):
            pts.append((x1 + sx * i, y1 + sy * ((2 * i * ay + ax) // (2 * ax))))
    elif ay == 0:
        pts.append((x1, y1))
    else:
        for i in range(ay + 1):
            pts.append((x1 + sx * ((2 * i * ax + ay) // (2 * ay)), y1 + sy * i))
    out.append(' '.join('%d %d' % p for p in pts))
print('\n'.join(out))
)";

TEST(IntegerLineProperties, MainPixelsFollowTheRoundedIdealLine) {
    std::mt19937 rng(3939);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    struct Seg {
        int x1, y1, x2, y2;
    };
    std::vector<Seg> segs;
    std::string input;
    for (int i = 0; i < 10000; ++i) {
        Seg s{in(0, S - 1), in(0, S - 1), in(0, S - 1), in(0, S - 1)};
        if (i % 4 == 0) s.x2 = std::clamp(s.x1 + in(-12, 12), 0, S - 1), s.y2 = std::clamp(s.y1 + in(-12, 12), 0, S - 1);
        segs.push_back(s);
        input += std::to_string(s.x1) + " " + std::to_string(s.y1) + " " + std::to_string(s.x2) + " " +
                 std::to_string(s.y2) + "\n";
    }
    std::istringstream lines(ZuTest::RunPython(MainPixels, input));
    const ZuRect full(0, 0, S - 1, S - 1);
    int failures = 0;
    for (const Seg& s : segs) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream pts(line);
        const std::vector<uint8_t> a = Draw(s.x1, s.y1, s.x2, s.y2, full);
        const bool steep = std::abs(s.y2 - s.y1) >= std::abs(s.x2 - s.x1);
        long total = 0;
        for (uint8_t v : a) total += v;
        long mains = 0;
        std::string why;
        for (int x, y; pts >> x >> y; ++mains) {
            const int main = a[y * S + x];
            int across = 0; // the whole column (row) through the main pixel
            for (int k = 0; k < S; ++k) across += steep ? a[y * S + k] : a[k * S + x];
            if (main < 127 || across != 255) {
                why = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") main " + std::to_string(main) +
                      ", across " + std::to_string(across);
                break;
            }
        }
        if (why.empty() && total != 255 * mains) why = "coverage outside the main columns";
        if (why.empty() && Draw(s.x2, s.y2, s.x1, s.y1, full) != a) why = "the reversed segment differs";
        if (!why.empty()) {
            ADD_FAILURE() << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << "): " << why;
            if (++failures == 5) return;
        }
    }
}

TEST(IntegerLineProperties, ClippedSegmentsStayInsideAndNearTheLine) {
    std::mt19937 rng(39);
    auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 3000; ++i) {
        int x1 = in(-300, 400), y1 = in(-300, 400), x2 = in(-300, 400), y2 = in(-300, 400);
        int l = in(0, S - 1), r = in(0, S - 1), t = in(0, S - 1), b = in(0, S - 1);
        const ZuRect clip(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
        const std::vector<uint8_t> a = Draw(x1, y1, x2, y2, clip);
        ZuVector2DT<int> p{x1, y1}, q{x2, y2};
        const bool kept = ZuClipLine(clip, p, q);
        // Offset from the line through (ax, ay) and (bx, by) along the minor axis.
        auto offset = [](double ax, double ay, double bx, double by, double x, double y) {
            const double dx = bx - ax, dy = by - ay;
            if (dx == 0 && dy == 0) return std::hypot(x - ax, y - ay);
            return std::abs(dy) >= std::abs(dx) ? std::abs(x - (ax + dx * (y - ay) / dy))
                                                : std::abs(y - (ay + dy * (x - ax) / dx));
        };
        if (kept) { // each pass truncates by less than a pixel
            for (const auto& e : {p, q}) ASSERT_LT(offset(x1, y1, x2, y2, e.x, e.y), 2.0);
        }
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                if (!a[y * S + x]) continue;
                ASSERT_TRUE(kept);
                ASSERT_TRUE(x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2)
                    << "(" << x << ", " << y << ") outside the clip";
                // Main pixels lie within half a pixel of the clipped segment's line, the
                // neighbours within one pixel more.
                const double limit = a[y * S + x] >= 127 ? 0.5 : 1.5;
                ASSERT_LE(offset(p.x, p.y, q.x, q.y, x, y), limit + 1e-9)
                    << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ") at (" << x << ", " << y
                    << ") coverage " << int(a[y * S + x]);
            }
    }
}

} // namespace
