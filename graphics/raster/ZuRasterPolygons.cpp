// The polygon fill of every blend mode: an edge table sorted by top row, an active edge list
// swept row by row, and the span rule that pairs each opening crossing with the next
// crossing of the opposite direction. The crossings are recomputed from the end points on
// every row; no error term is accumulated.
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"
#include "graphics/raster/ZuPolygonEdgeList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The crossing of row y: TopX + (BottomX - TopX)(y - TopY) / (BottomY - TopY), truncating
// toward zero, with the product in 64 bits so that far-off vertices cannot wrap it.
int32_t Crossing(const ZuPolygonEdge& e) noexcept {
    if (e.BottomY == e.TopY) return e.TopX;
    const int64_t num = (int64_t{e.BottomX} - e.TopX) * (int64_t{e.Y} - e.TopY);
    const int64_t den = int64_t{e.BottomY} - e.TopY;
    // The 32-bit division where it suffices: the same quotient at a fraction of the cost.
    if (num >= INT32_MIN && num <= INT32_MAX && den <= INT32_MAX)
        return static_cast<int32_t>(e.TopX + static_cast<int32_t>(num) / static_cast<int32_t>(den));
    return static_cast<int32_t>(e.TopX + num / den);
}

// Where the sweep of a sorted edge table starts. Above the clip the sweep only moves the
// active list; its order at a row depends on the rows before only through crossings of equal
// x (the bubble passes keep their order). So at a row whose active crossings are all distinct
// the list is those edges sorted by x, whatever came before, and the sweep may start there.
// Tried for the clip's top row and a few above it; else the sweep starts at the top.
enum class SweepStart { AtTop, NearClip, EndsBeforeClip };

SweepStart SkipToClip(ZuPolygonEdgeList& edges, int32_t clipTop, int64_t& row, int32_t& next,
                      ZuPolygonEdgeList& active) {
    constexpr int32_t kRowsTried = 64;
    const int32_t n = edges.Count();
    if (int64_t{clipTop} - edges[0].TopY <= 1) return SweepStart::AtTop;
    // The sweep stops at the first row no edge is on: when that comes before the clip, no
    // row is painted.
    int32_t prefix = 1;
    int64_t cover = edges[0].BottomY;
    for (; prefix < n && edges[prefix].TopY <= clipTop; ++prefix) {
        if (edges[prefix].TopY > cover + 1) return SweepStart::EndsBeforeClip;
        cover = std::max<int64_t>(cover, edges[prefix].BottomY);
    }
    if (cover < clipTop) return SweepStart::EndsBeforeClip;

    std::vector<ZuPolygonEdge> on;
    std::vector<int32_t> xs;
    const int64_t lowest = std::max<int64_t>(int64_t{edges[0].TopY} + 1, int64_t{clipTop} - kRowsTried);
    for (int64_t start = clipTop; start >= lowest; --start) {
        const auto y = static_cast<int32_t>(start);
        on.clear();
        xs.clear();
        int32_t k = 0;
        for (; k < prefix && edges[k].TopY <= y; ++k) {
            if (edges[k].BottomY < y) continue;
            ZuPolygonEdge e = edges[k];
            e.Y = y;
            e.X = Crossing(e);
            on.push_back(e);
            xs.push_back(e.X);
        }
        std::sort(xs.begin(), xs.end());
        if (std::adjacent_find(xs.begin(), xs.end()) != xs.end()) continue;
        std::sort(on.begin(), on.end(), [](const ZuPolygonEdge& a, const ZuPolygonEdge& b) { return a.X < b.X; });
        for (const ZuPolygonEdge& e : on) active.Append(e);
        row = start;
        next = k;
        return SweepStart::NearClip;
    }
    return SweepStart::AtTop;
}

} // namespace

template <ZuColorOp M>
void ZuBitmap::RasterFillPolygon(const ZuPointList& points, ZuColor color) {
    ZuPolygonEdgeList table;
    const int32_t n = points.Count();
    for (int32_t i = 0; i < n; ++i) {
        const ZuVector2DT<int>& prev = points[i == 0 ? n - 1 : i - 1];
        const ZuVector2DT<int>& cur = points[i];
        if (prev.y == cur.y) continue; // the spans of its row cover a horizontal edge
        ZuPolygonEdge e;
        if (prev.y > cur.y) e = {cur.x, cur.y, cur.x, cur.y, prev.x, prev.y, -1};
        else e = {prev.x, prev.y, prev.x, prev.y, cur.x, cur.y, +1};
        table.Append(e);
    }
    FillPolygonSpans<M>(table, color);
}

template <ZuColorOp M>
void ZuBitmap::FillPolygonSpans(ZuPolygonEdgeList& edges, ZuColor color) {
    if (edges.Count() == 0 || indexed_ || !pixels_) return;
    edges.Sort(0, edges.Count() - 1);
    const int32_t cx1 = clip_.x1, cy1 = clip_.y1, cx2 = clip_.x2, cy2 = clip_.y2;
    // Alphablend at alpha 255 gives every pixel (colour x 255) >> 8 in B, G and R whatever it
    // was, and keeps its alpha: a masked store.
    const bool opaqueBlend = M == ZuColorOp::Alphablend && color.A == 255;
    const ZuColor fixed = ZuColor(static_cast<uint8_t>((color.B * 255) >> 8), static_cast<uint8_t>((color.G * 255) >> 8),
                                  static_cast<uint8_t>((color.R * 255) >> 8), 0);
    const uint32_t fixedBits = fixed.Value();
    auto span = [&](int32_t x1, int32_t y, int32_t x2) {
        if (opaqueBlend) {
            // Blocks of four pixels, which the compiler turns into vector code.
            auto* p = reinterpret_cast<unsigned char*>(&PixelAt(x1, y));
            const int32_t n = x2 - x1 + 1;
            int32_t k = 0;
            for (; k + 4 <= n; k += 4, p += 16) {
                uint32_t v[4];
                std::memcpy(v, p, 16);
                for (uint32_t& w : v) w = (w & 0xFF000000u) | fixedBits;
                std::memcpy(p, v, 16);
            }
            for (; k < n; ++k, p += 4) {
                uint32_t v;
                std::memcpy(&v, p, 4);
                v = (v & 0xFF000000u) | fixedBits;
                std::memcpy(p, &v, 4);
            }
        } else {
            RasterHLine<M>(x1, y, x2, color);
        }
    };
    ZuPolygonEdgeList active;
    int32_t next = 0;
    int64_t row = edges[0].TopY;
    switch (SkipToClip(edges, cy1, row, next, active)) {
    case SweepStart::EndsBeforeClip: return;
    case SweepStart::NearClip: break;
    case SweepStart::AtTop:
        active.Append(edges[next++]);
        while (next < edges.Count() && edges[next].TopY == row) active.Append(edges[next++]);
        break;
    }

    while (active.Count() > 0) {
        if (row > cy2) break;
        if (row >= cy1) {
            const int32_t y = static_cast<int32_t>(row);
            const int32_t cnt = active.Count();
            int32_t s = cx1;
            int32_t i = 0;
            while (i < cnt) {
                s = std::max(s, active[i].X);
                const int32_t d = active[i].Direction;
                int32_t j = i + 1;
                // Passed over: crossings of the opening direction, and pairs of opposite
                // directions at one x (the boundary turning back on this row).
                while (j < cnt - 1) {
                    if (j < cnt - 2 && active[j].X == active[j + 1].X && active[j].Direction != active[j + 1].Direction)
                        j += 2;
                    else if (active[j].Direction != d) break;
                    else ++j;
                }
                // Stretched over directly following crossings of the closing direction.
                if (j < cnt && active[j].X != active[j - 1].X && j < cnt - 2)
                    while (j < cnt - 2 && active[j + 1].Direction != d) ++j;
                const int32_t e = active[std::min(j, cnt - 1)].X;
                i = j + 1;
                if (s > cx2 || e < cx1) continue;
                int32_t end = std::min(e, cx2);
                if (end < s) end = s;
                span(s, y, end);
                s = end + 1;
            }
        }
        for (int32_t k = 0; k < active.Count();) {
            ZuPolygonEdge& e = active[k];
            ++e.Y;
            if (e.BottomY < e.Y) {
                active.RemoveAt(k);
                continue;
            }
            e.X = Crossing(e);
            ++k;
        }
        ++row;
        while (next < edges.Count() && edges[next].TopY == row) active.Append(edges[next++]);
        active.SortByX();
    }
}

#define ZU_RASTER_POLYGONS(M)                                                                                   \
    template void ZuBitmap::RasterFillPolygon<M>(const ZuPointList&, ZuColor);                               \
    template void ZuBitmap::FillPolygonSpans<M>(ZuPolygonEdgeList&, ZuColor);

ZU_RASTER_POLYGONS(ZuColorOp::Alphablend)
ZU_RASTER_POLYGONS(ZuColorOp::Modulate)
ZU_RASTER_POLYGONS(ZuColorOp::Copy)
ZU_RASTER_POLYGONS(ZuColorOp::Overlay)
ZU_RASTER_POLYGONS(ZuColorOp::Color)
ZU_RASTER_POLYGONS(ZuColorOp::Invert)
ZU_RASTER_POLYGONS(ZuColorOp::Add)
ZU_RASTER_POLYGONS(ZuColorOp::Subtract)
ZU_RASTER_POLYGONS(ZuColorOp::Lighten)
ZU_RASTER_POLYGONS(ZuColorOp::Darken)
ZU_RASTER_POLYGONS(ZuColorOp::Difference)
ZU_RASTER_POLYGONS(ZuColorOp::IncContrast)
ZU_RASTER_POLYGONS(ZuColorOp::DecContrast)
ZU_RASTER_POLYGONS(ZuColorOp::LightenByContrast)
ZU_RASTER_POLYGONS(ZuColorOp::DarkenByContrast)
ZU_RASTER_POLYGONS(ZuColorOp::AddAndOverflow)
