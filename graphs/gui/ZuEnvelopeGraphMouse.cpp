// Mouse and key editing of envelope graphs: hit tests, cursors, drags, drawing and erasing.
// A drag keeps pointers to its points, never indices: validation or the host (through the
// envelope adapters, under the same lock) may delete points between two events, so every
// move looks its points up again under the lock and leaves missing ones alone.

#include "core/ZuScopedLock.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuEnvelopeGraphMouse.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/control/ZuSystemEvent.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Point = ZuEnvelope::Point;

// Bits of the modifier state, as delivered with an event and with a cursor request.
constexpr uint8_t kCtrl = 0x10, kAlt = 0x20, kShift = 0x40;
// Below this a curvature drag's denominator gives no usable ratio.
constexpr double kTinyDenominator = 1e-20;

// int() of a pixel position, safe for any double.
int32_t Trunc(double v) {
    // Written as a negated comparison so that NaN ends here too, since converting it to an integer
    // is undefined. With limits of 1e8 the difference of two results still fits into 32 bits.
    if (!(v > -1e8)) return -100000000;
    if (v > 1e8) return 100000000;
    return static_cast<int32_t>(v);
}

// Stricter than IsDraggable: erasing, deleting by double click and thinning while drawing remove
// only points that are neither locked nor fixed in any axis.
bool IsFree(const Point& p) {
    return (p.Flags & (ZuEnvelope::FixedX | ZuEnvelope::FixedY | ZuEnvelope::Locked)) == 0;
}

// One open axis is enough. A point with FixedX can still be dragged up and down, though it is not
// free.
bool IsDraggable(const Point& p) {
    const uint8_t both = ZuEnvelope::FixedX | ZuEnvelope::FixedY;
    return (p.Flags & both) != both && !(p.Flags & ZuEnvelope::Locked);
}

bool IsLocked(const Point& p) { return (p.Flags & ZuEnvelope::Locked) != 0; }

// Whether two envelopes evaluate alike.
bool SameCurve(const ZuEnvelope& a, const ZuEnvelope& b) {
    if (a.Points.Count() != b.Points.Count()) return false;
    for (int32_t i = 0; i < a.Points.Count(); ++i) {
        const Point& p = *a.Points[i];
        const Point& q = *b.Points[i];
        // Of the flags only the two that steer smoothing count, so selecting or locking a point
        // does not force a new evaluator. A NaN differs from itself and therefore counts as a
        // change.
        if (p.x != q.x || p.y != q.y || p.c != q.c || p.cx != q.cx || p.SmoothX1 != q.SmoothX1 ||
            p.SmoothX2 != q.SmoothX2 || p.Type != q.Type || p.SmoothingType != q.SmoothingType ||
            ((p.Flags ^ q.Flags) & (ZuEnvelope::LinkedSides | ZuEnvelope::Proportional)))
            return false;
    }
    return true;
}

// The envelope's evaluator for one event: the graph's own from the last paint while the
// points are still those it was built from (hovering), else one built here, at most once.
class LazyComputer {
public:
    // e may be null; ValueAt then answers 0. The graph's lock must be held while this is in use,
    // as it reads the points and may use the graph's own evaluator.
    LazyComputer(const ZuEnvelope* e, ZuEnvelopeGraph& g) : e_(e), g_(g) {}
    double ValueAt(double x) {
        if (!e_) return 0;
        // Chosen at the first request and kept, so the points must not change between two requests
        // to the same object.
        if (!use_) {
            if (SameCurve(g_.paintCopy, *e_) && g_.paintCopy.Points.Count() > 0) {
                use_ = &g_.evaluator;
            } else {
                own_.emplace(*e_);
                use_ = &*own_;
            }
        }
        // The evaluator may stand anywhere, for instance where the last paint left it, so it is
        // set to x before the value is read.
        use_->Rewind(x);
        return use_->ValueAt(x);
    }

private:
    const ZuEnvelope* e_;
    ZuEnvelopeGraph& g_;
    // Null until the first request. Afterwards it may point into own_ of this very object, so a
    // copy would refer to the original.
    ZuEnvelopeComputer* use_ = nullptr;
    std::optional<ZuEnvelopeComputer> own_;
};

// Whether the hit tests may skip to the points near a column: x ascends on screen, the
// points are sorted by x and every free-form handle lies within its segment (|cx| <= 1).
// Then the points and handles a column can hit form one run of indices.
bool InScreenOrder(const ZuEnvelopeGraph& g) {
    // The negated comparison also catches NaN. A mirrored, empty or infinite scale makes the hit
    // tests scan all points instead.
    if (!(g.xPixelsPerUnit > 0) || !std::isfinite(g.xPixelsPerUnit)) return false;
    const ZuEnvelope::PointList& points = g.GetEnvelope()->Points;
    for (int32_t i = 0; i < points.Count(); ++i) {
        const Point& p = *points[i];
        // A cx beyond 1 in size would put the handle outside its segment, where a scan limited to
        // nearby columns could miss it. NaN fails this test as well.
        if (!(std::fabs(p.cx) <= 1)) return false;
        if (i > 0 && !(points[i - 1]->x <= p.x)) return false;
    }
    return true;
}

// In screen order: the first index whose point lies at or right of column left.
int32_t FirstAtOrRightOf(const ZuEnvelopeGraph& g, int32_t left) {
    // Binary search: with points in columns 10, 40 and 90, left = 34 gives 1. If all points lie
    // further left the result is the point count, which ends the callers' loops.
    const ZuEnvelope::PointList& points = g.GetEnvelope()->Points;
    int32_t lo = 0, hi = points.Count();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (Trunc(g.ToPixelX(points[mid]->x)) < left) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The hit tests without the lock (the caller holds it). In screen order they scan only the
// run of points near the column, with a pixel to spare; the first hit is the same.
int32_t PointAt(ZuEnvelopeGraph& g, int32_t x, int32_t y) {
    const ZuEnvelope::PointList& points = g.GetEnvelope()->Points;
    const bool ordered = InScreenOrder(g);
    // A point is hit within 5 pixels and the scan covers 6, so at column 100 it looks at columns
    // 94 to 106 and accepts 95 to 105.
    for (int32_t i = ordered ? FirstAtOrRightOf(g, x - 6) : 0; i < points.Count(); ++i) {
        const Point& p = *points[i];
        const int32_t px = Trunc(g.ToPixelX(p.x));
        if (ordered && px > x + 6) break;
        // The lowest index wins where points overlap, with the narrowed scan as with the full one.
        if (std::abs(px - x) <= 5 && std::abs(Trunc(g.ToPixelY(p.y)) - y) <= 5) return i;
    }
    return -1;
}

// Gives the handle's place in envelope units. A segment goes by the index of its left point, so
// the last point has none and the result is false.
bool CurvatureHandleOf(ZuEnvelopeGraph& g, LazyComputer& computer, int32_t index, double& hx, double& hy) {
    const ZuEnvelope::PointList& points = g.GetEnvelope()->Points;
    if (index < 0 || index + 1 >= points.Count()) return false;
    const Point& p = *points[index];
    const Point& q = *points[index + 1];
    if (ZuEnvelopeGraph::HandleOnCurve(p.Type)) {
        // Both ends share practically one x, where the curve has no single height; the handle sits
        // halfway between them.
        if (std::fabs(p.x - q.x) < 0.00001) {
            hx = p.x;
            hy = (p.y + q.y) / 2;
        } else {
            hx = (p.x + q.x) / 2;
            hy = computer.ValueAt(hx);
        }
    } else {
        // cx and c run from -1 at the left point to 1 at the right one. With ends at x = 0 and 4,
        // cx = 0.5 gives (0.5 * 0 + 1.5 * 4) / 2 = 3. MoveCurvature uses the inverse, so the two
        // formulas must change together.
        hx = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
        hy = ((1 + p.c) * q.y + (1 - p.c) * p.y) / 2;
    }
    return true;
}

int32_t CurvatureHandleAt(ZuEnvelopeGraph& g, LazyComputer& computer, int32_t x, int32_t y) {
    const ZuEnvelope::PointList& points = g.GetEnvelope()->Points;
    // A handle lies between its segment's ends: segments ending left of the column or
    // starting right of it have none there.
    const bool ordered = InScreenOrder(g);
    // Starts one point earlier, because a segment that begins left of the scanned columns can
    // still have its handle inside them.
    const int32_t first = ordered ? std::max(FirstAtOrRightOf(g, x - 6) - 1, 0) : 0;
    for (int32_t i = first; i + 1 < points.Count(); ++i) {
        const Point& p = *points[i];
        const Point& q = *points[i + 1];
        if (ordered && Trunc(g.ToPixelX(p.x)) > x + 6) break;
        if (!ZuEnvelopeGraph::HasCurvatureHandle(p.Type)) continue;
        // The handle's x needs no evaluation: test it first, so hovering evaluates little.
        const double px = ZuEnvelopeGraph::HandleOnCurve(p.Type)
                              ? (std::fabs(p.x - q.x) < 0.00001 ? p.x : (p.x + q.x) / 2)
                              : ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
        if (std::abs(Trunc(g.ToPixelX(px)) - x) > 4) continue;
        double hx, hy;
        if (!CurvatureHandleOf(g, computer, i, hx, hy)) continue;
        // Tests both axes on the final position, with a tolerance of 4 pixels against 5 for
        // points.
        if (std::abs(Trunc(g.ToPixelX(hx)) - x) <= 4 && std::abs(Trunc(g.ToPixelY(hy)) - y) <= 4) return i;
    }
    return -1;
}

int32_t SmoothingHandleAt(ZuEnvelopeGraph& g, int32_t x, int32_t y, int32_t& side) {
    const ZuEnvelope& e = *g.GetEnvelope();
    if (e.Points.Count() < 2) return -1;
    for (int32_t i = 0; i < e.Points.Count(); ++i) {
        const Point& p = *e.Points[i];
        // Smoothing is grabbed in a horizontal band around the point's height, so this cheap test
        // sorts out most points before their handles are asked for.
        if (std::abs(Trunc(g.ToPixelY(p.y)) - y) > 5) continue;
        double h1 = p.x, h2 = p.x;
        e.GetPointHandles(i, h1, h2);
        const int32_t sx = Trunc(g.ToPixelX(p.x));
        // Hit within 8 pixels of the point's column or anywhere between its two handles. Thus a
        // point whose smoothing is zero still has a place to start a drag.
        if (std::abs(sx - x) < 9 || (Trunc(g.ToPixelX(h1)) <= x && x <= Trunc(g.ToPixelX(h2)))) {
            // 0 is the left side and 1 the right, to which the point's own column belongs: with
            // the point at 50, x = 49 gives 0 and x = 50 gives 1. Without a hit side is not
            // written.
            side = x < sx ? 0 : 1;
            return i;
        }
    }
    return -1;
}

int32_t CurveAt(ZuEnvelopeGraph& g, LazyComputer& computer, ZuGraphEditor& editor, int32_t x, int32_t y) {
    const ZuEnvelope& e = *g.GetEnvelope();
    if (e.Points.Count() < 1) return -1;
    // Not snapped, because the curve has to be compared at the column under the pointer and not at
    // the nearest grid line.
    const double v = g.ScreenToValueX(editor, x, false);
    if (std::abs(Trunc(g.ToPixelY(computer.ValueAt(v))) - y) > 2) return -1;
    const int32_t s = e.FindSegment(v);
    // The callers read point s + 1 as well, so a position at or behind the last point must not
    // count as a segment.
    return s >= 0 && s < e.Points.Count() - 1 ? s : -1;
}

// The envelope's value at x, from a temporary evaluator.
double ValueAtX(const ZuEnvelope& e, double x) {
    // Always built afresh: during a drag the points change between paints, so the graph's
    // evaluator may describe an older curve.
    ZuEnvelopeComputer computer(e);
    computer.Rewind(x);
    return computer.ValueAt(x);
}

// dx shortened so that from + dx stays in lo ... hi.
double Limit(double from, double d, double lo, double hi) {
    // From 0.9, a step of 0.3 with an upper end of 1 becomes 0.1. A start outside the range is
    // pulled back even by a step of 0.
    if (from + d > hi) return hi - from;
    if (from + d < lo) return lo - from;
    return d;
}

// Handles one event and is then thrown away. What has to last from press to release (the action,
// the pointers to its points, the last position and the flags) lives in the graph. LeftPress picks
// a target and records it, Move applies it, LeftRelease ends it and posts pending changes. The
// four Move... helpers expect Move to hold the lock, while the other handlers take it themselves.
// The envelope is dereferenced in the constructor, so it must exist.
class Mouse {
public:
    Mouse(ZuEnvelopeGraph& g, ZuGraphEditor& editor) : g_(g), editor_(editor), e_(*g.GetEnvelope()) {}

    int32_t OnEvent(ZuSystemEvent& event);
    int32_t Cursor(int32_t x, int32_t y, uint8_t state);

private:
    bool Inside(int32_t x, int32_t y) const {
        return editor_.IsUsable() && x >= editor_.left && x <= editor_.right && y >= editor_.top &&
               y <= editor_.bottom;
    }
    int32_t LeftPress(int32_t x, int32_t y, uint8_t mods);
    void Move(int32_t x, int32_t y, uint8_t mods);
    void MovePoints(int32_t x, int32_t y, uint8_t mods);
    void MoveCurvature(int32_t x, int32_t y);
    void MoveSegment(int32_t x, int32_t y, uint8_t mods);
    void MoveSmoothing(int32_t x);
    int32_t LeftRelease(uint8_t mods);
    int32_t RightRelease(int32_t x, int32_t y);
    int32_t DoubleClick(int32_t x, int32_t y);
    int32_t Wheel(int32_t x, int32_t y, int32_t steps);
    int32_t KeyUp(int32_t code, uint8_t mods);

    ZuEnvelopeGraph& g_;
    ZuGraphEditor& editor_;
    ZuEnvelope& e_;
};

int32_t Mouse::Cursor(int32_t x, int32_t y, uint8_t state) {
    // During a drag the cursor follows the recorded action, so it does not flicker when the
    // pointer leaves its target. The table is indexed by actionKind.
    if (g_.flags & ZuEnvelopeGraph::FlagDragging) {
        static const int32_t kCursors[7] = {0, 9, 9, 4, 11, 12, 12};
        return g_.actionKind >= 0 && g_.actionKind < 7 ? kCursors[g_.actionKind] : 0;
    }
    if (state & kAlt) return -1;
    ZuScopedLock lock(g_.lock);
    LazyComputer computer(&e_, g_);
    if (e_.DrawingMode) return 6;
    // Same order as in LeftPress: point, curvature handle, smoothing, curve. Changing one without
    // the other would make the cursor announce something the press does not take.
    const int32_t i = PointAt(g_, x, y);
    if (i >= 0 && IsDraggable(*e_.Points[i])) return 9;
    const int32_t h = CurvatureHandleAt(g_, computer, x, y);
    if (h >= 0 && !IsLocked(*e_.Points[h])) return 4;
    int32_t side = 0;
    const int32_t s = SmoothingHandleAt(g_, x, y, side);
    if (s >= 0 && !IsLocked(*e_.Points[s])) return 12;
    const int32_t c = CurveAt(g_, computer, editor_, x, y);
    if (c >= 0 && !IsLocked(*e_.Points[c]) && !IsLocked(*e_.Points[c + 1])) return 11;
    // Ctrl gives the cursor of drawing mode, because a press with Ctrl draws.
    return (state & kCtrl) ? 6 : 0;
}

int32_t Mouse::LeftPress(int32_t x, int32_t y, uint8_t mods) {
    g_.NotifyChanged(false);
    // An earlier drag ends here even if the new press falls outside the graph.
    g_.flags &= ~static_cast<uint32_t>(ZuEnvelopeGraph::FlagDragging);
    if (!Inside(x, y)) return 0;
    bool drawing;
    {
        ZuScopedLock lock(g_.lock);
        // Only the mode is read under the lock, which is released again before DrawAt takes it for
        // itself.
        drawing = e_.DrawingMode;
    }
    if ((mods & kCtrl) || drawing) {
        // Passing x as the previous column too means that the stroke has no direction yet, and
        // DrawAt covers three columns to either side.
        g_.DrawAt(editor_, x, y, x);
        g_.lastMouseX = x;
        g_.lastMouseY = y;
        return 1;
    }
    g_.flags |= ZuEnvelopeGraph::FlagDragging;
    g_.lastMouseX = x;
    g_.lastMouseY = y;
    g_.currentPoint = -1;
    // Cleared so that a move cannot edit points left over from an earlier action.
    g_.currentPointer = nullptr;
    g_.segmentStart = g_.segmentEnd = nullptr;
    bool invalidate = false;
    {
        ZuScopedLock lock(g_.lock);
        LazyComputer computer(&e_, g_);
        int32_t side = 0;
        const int32_t i = PointAt(g_, x, y);
        const int32_t h = i >= 0 && IsDraggable(*e_.Points[i]) ? -1 : CurvatureHandleAt(g_, computer, x, y);
        // A point that is locked or fixed in both axes does not stop the search: the handles and
        // the curve under it are tried next.
        if (i >= 0 && IsDraggable(*e_.Points[i])) {
            // Pressing one of several selected points drags them all; an unselected point moves
            // alone and the selection stays as it is.
            const bool selected = (e_.Points[i]->Flags & ZuEnvelope::Selected) != 0;
            g_.actionKind = selected && e_.GetSelectedCount() > 1 ? ZuEnvelopeGraph::ActionPoints
                                                               : ZuEnvelopeGraph::ActionPoint;
            g_.currentPoint = i;
            g_.currentPointer = e_.Points[i];
            return 1;
        }
        if (h >= 0 && !IsLocked(*e_.Points[h])) {
            g_.actionKind = ZuEnvelopeGraph::ActionCurvature;
            g_.currentPoint = h;
            // Keeps pointers to both ends, as an index could mean another point by the next event.
            g_.segmentStart = e_.Points[h];
            g_.segmentEnd = e_.Points[h + 1];
            return 1;
        }
        const int32_t s = SmoothingHandleAt(g_, x, y, side);
        if (s >= 0 && !IsLocked(*e_.Points[s])) {
            g_.actionKind = side == 0 ? ZuEnvelopeGraph::ActionSmoothX1 : ZuEnvelopeGraph::ActionSmoothX2;
            g_.currentPoint = s;
            g_.currentPointer = e_.Points[s];
            return 1;
        }
        const int32_t c = CurveAt(g_, computer, editor_, x, y);
        if (c >= 0) {
            g_.segmentStart = e_.Points[c];
            g_.segmentEnd = e_.Points[c + 1];
            // A segment with a locked end is not dragged; the press falls through and starts a
            // selection rectangle.
            if (!IsLocked(*g_.segmentStart) && !IsLocked(*g_.segmentEnd)) {
                g_.actionKind = ZuEnvelopeGraph::ActionSegment;
                return 1;
            }
        }
        g_.actionKind = ZuEnvelopeGraph::ActionSelect;
        // The rectangle is kept in envelope units and starts without extent. Shift keeps the
        // present selection so that the new one adds to it.
        g_.selectionX1 = g_.selectionX2 = g_.ScreenToValueX(editor_, x, false);
        g_.selectionY1 = g_.selectionY2 = g_.ScreenToValueY(editor_, y, false);
        if (!(mods & kShift)) e_.DeselectAll();
        invalidate = true;
    }
    if (invalidate) editor_.Invalidate();
    return 1;
}

void Mouse::MovePoints(int32_t x, int32_t y, uint8_t mods) {
    // Validation or the host may have deleted or shifted the held point since the last event. If
    // it is gone, the drag does nothing.
    const int32_t index = g_.FindPoint(g_.currentPointer);
    g_.currentPoint = index;
    if (index < 0) return;
    Point& p = *e_.Points[index];
    if (!IsDraggable(p)) return;
    const bool movesX = !(p.Flags & ZuEnvelope::FixedX), movesY = !(p.Flags & ZuEnvelope::FixedY);
    const bool group = g_.actionKind == ZuEnvelopeGraph::ActionPoints;
    double dx = 0, dy = 0;
    if (mods & kShift) {
        // Shift drags finely and without snapping: a pixel is 0.0001 of the range, so 10 pixels
        // over 0 to 1 move the point by 0.001. The step counts from the last pointer position, not
        // from the point.
        if (movesX) dx = (x - g_.lastMouseX) * 0.0001 * (e_.MaxX - e_.MinX);
        if (movesY) dy = (g_.lastMouseY - y) * 0.0001 * (e_.MaxY - e_.MinY);
    } else {
        const double tx = g_.ScreenToValueX(editor_, x, e_.SnapToGridX);
        const double ty = g_.ScreenToValueY(editor_, y, e_.SnapToGridY);
        // A single point jumps to the pointer's value. For a group that value only yields the step
        // of the held point, which the others then repeat.
        if (!group) {
            if (movesX) p.x = tx;
            if (movesY) p.y = ty;
        } else {
            if (movesX) dx = tx - p.x;
            if (movesY) dy = ty - p.y;
        }
    }
    if ((mods & kShift) || group) {
        // The step is cut so that the held point stays in range, and the same cut step goes to the
        // other points, which keeps the group's shape.
        dx = Limit(p.x, dx, e_.MinX, e_.MaxX);
        dy = Limit(p.y, dy, e_.MinY, e_.MaxY);
        for (int32_t i = 0; i < e_.Points.Count(); ++i) {
            Point& q = *e_.Points[i];
            if (group ? !(q.Flags & ZuEnvelope::Selected) : &q != &p) continue;
            // A locked point may be part of the selection, but it stays where it is.
            if (IsLocked(q)) continue;
            if (!(q.Flags & ZuEnvelope::FixedX)) q.x += dx;
            if (!(q.Flags & ZuEnvelope::FixedY)) q.y += dy;
        }
        if (mods & kShift) g_.NotifyChanged(true);
    }
    e_.ValidatePoints();
    // Validation can delete or reorder points, so the index is looked up once more.
    g_.currentPoint = g_.FindPoint(g_.currentPointer);
}

void Mouse::MoveCurvature(int32_t x, int32_t y) {
    const int32_t index = g_.FindPoint(g_.segmentStart);
    // The curvature belongs to the left point but needs its right neighbour. Whichever point
    // follows now is used, even if the recorded end has gone.
    if (index < 0 || index + 1 >= e_.Points.Count()) return;
    Point& p = *e_.Points[index];
    const Point& q = *e_.Points[index + 1];
    const int32_t flags = ZuEnvelope::GetTypeFlags(p.Type);
    if (ZuEnvelopeGraph::HandleOnCurve(p.Type)) {
        // A handle on the curve is dragged by distance: one pixel changes the value by 0.005, so
        // 20 pixels make 0.1.
        const double dxp = g_.lastMouseX - x;
        double dyp = g_.lastMouseY - y;
        if (flags & ZuEnvelope::UsesCx) p.cx += dxp * 0.005;
        // dyp is positive for an upward drag, since pixel rows grow downwards. On a rising segment
        // the sign flips, so dragging up lowers c there and raises it on a falling one.
        if (q.y > p.y) dyp = -dyp;
        if (flags & ZuEnvelope::UsesC) p.c += dyp * 0.005;
    } else {
        // A segment without extent in an axis gives no ratio there: that value stays.
        const double vx = g_.ScreenToValueX(editor_, x, false), vy = g_.ScreenToValueY(editor_, y, false);
        const double wx = q.x - p.x, wy = q.y - p.y;
        // Inverse of the handle position in CurvatureHandleOf: with ends at 0 and 4, a pointer at
        // 3 gives 2 * 3 / 4 - 1 = 0.5.
        if ((flags & ZuEnvelope::UsesCx) && std::fabs(wx) >= kTinyDenominator) p.cx = 2 * (vx - p.x) / wx - 1;
        if ((flags & ZuEnvelope::UsesC) && std::fabs(wy) >= kTinyDenominator) p.c = 2 * (vy - p.y) / wy - 1;
    }
    // NaN would pass through the clamp, so it is replaced by 0 first. Keeping cx within -1 and 1
    // is also what lets the hit tests use their short scan.
    p.cx = std::clamp(std::isfinite(p.cx) ? p.cx : 0.0, -1.0, 1.0);
    p.c = std::clamp(std::isfinite(p.c) ? p.c : 0.0, -1.0, 1.0);
}

void Mouse::MoveSegment(int32_t x, int32_t y, uint8_t mods) {
    double dy;
    if (mods & kCtrl) {
        // The fine mode hangs on Ctrl here, and Ctrl has to go down after the press, because a
        // press with Ctrl draws instead.
        dy = (g_.lastMouseY - y) * 0.0001 * (e_.MaxY - e_.MinY);
    } else {
        const double vx = g_.ScreenToValueX(editor_, x, e_.SnapToGridX);
        const double vy = g_.ScreenToValueY(editor_, y, e_.SnapToGridY);
        // The distance from the curve to the pointer, at the pointer's x: with the curve at 0.4
        // and the pointer at 0.6 both ends rise by 0.2.
        dy = vy - ValueAtX(e_, vx);
    }
    for (Point* s : {g_.segmentStart, g_.segmentEnd}) {
        const int32_t i = g_.FindPoint(s);
        if (i < 0) continue;
        Point& p = *e_.Points[i];
        // Each end is judged by itself. If one is fixed in y, only the other moves and the segment
        // tilts.
        if (p.Flags & (ZuEnvelope::FixedY | ZuEnvelope::Locked)) continue;
        p.y += dy;
        g_.NotifyChanged(true);
    }
    e_.ValidatePoints();
}

void Mouse::MoveSmoothing(int32_t x) {
    const int32_t index = g_.FindPoint(g_.currentPointer);
    g_.currentPoint = index;
    if (index < 0) return;
    Point& p = *e_.Points[index];
    const double v = g_.ScreenToValueX(editor_, x, false);
    double lo = p.x, hi = p.x;
    e_.GetPointRange(index, lo, hi);
    const bool left = g_.actionKind == ZuEnvelopeGraph::ActionSmoothX1;
    // To the left both this distance and v - p.x are negative, so the ratio is positive again: a
    // point at 0.5 with lo = 0.1 and the pointer at 0.3 gives -0.2 / -0.4 = 0.5.
    const double d = (left ? lo : hi) - p.x;
    // Without room on this side there is no ratio, and the old smoothing stays.
    if (std::fabs(d) < kTinyDenominator) return;
    double f = (v - p.x) / d;
    // Dragging past the point to its other side gives 0, and past the end of the range 1.
    f = std::clamp(std::isfinite(f) ? f : 0.0, 0.0, 1.0);
    if (left) p.SmoothX1 = f;
    else p.SmoothX2 = f;
    if (p.Flags & ZuEnvelope::LinkedSides) p.SmoothX1 = p.SmoothX2 = f;
}

void Mouse::Move(int32_t x, int32_t y, uint8_t mods) {
    if (!(g_.flags & ZuEnvelopeGraph::FlagDragging)) {
        const bool left = editor_.GetFlag(ZuControlFlag::LeftPressed);
        const bool middle = editor_.GetFlag(ZuControlFlag::MiddlePressed);
        const bool right = editor_.GetFlag(ZuControlFlag::RightPressed);
        bool drawing;
        {
            ZuScopedLock lock(g_.lock);
            drawing = e_.DrawingMode;
        }
        // Draws from the last known column to this one, so a fast stroke leaves no gap between two
        // events.
        if (middle || (left && (drawing || (mods & kCtrl)))) g_.DrawAt(editor_, x, y, g_.lastMouseX);
        else if ((mods & kCtrl) && right) g_.ErasePoints(editor_, x, y, g_.lastMouseX);
        // Kept up to date while only hovering too, as the next stroke measures from here.
        g_.lastMouseX = x;
        g_.lastMouseY = y;
        return;
    }
    if (g_.actionKind == ZuEnvelopeGraph::ActionSelect) {
        // Only the free corner follows the pointer. The envelope does not change, so nothing is
        // notified before the rectangle is used on release.
        g_.selectionX2 = g_.ScreenToValueX(editor_, x, false);
        g_.selectionY2 = g_.ScreenToValueY(editor_, y, false);
        g_.lastMouseX = x;
        g_.lastMouseY = y;
        editor_.Invalidate();
        return;
    }
    {
        ZuScopedLock lock(g_.lock);
        switch (g_.actionKind) {
        case ZuEnvelopeGraph::ActionPoint:
        case ZuEnvelopeGraph::ActionPoints: MovePoints(x, y, mods); break;
        case ZuEnvelopeGraph::ActionCurvature: MoveCurvature(x, y); break;
        case ZuEnvelopeGraph::ActionSegment: MoveSegment(x, y, mods); break;
        // What remains are the two smoothing sides; MoveSmoothing tells them apart by the action.
        default: MoveSmoothing(x); break;
        }
    }
    // Stored after the move, because the relative drags above measure their step from the previous
    // position.
    g_.lastMouseX = x;
    g_.lastMouseY = y;
    g_.NotifyChanged(true);
    editor_.Invalidate();
}

int32_t Mouse::LeftRelease(uint8_t mods) {
    bool ended = false;
    if (g_.flags & ZuEnvelopeGraph::FlagDragging) {
        ended = true;
        g_.flags &= ~static_cast<uint32_t>(ZuEnvelopeGraph::FlagDragging);
        if (g_.actionKind == ZuEnvelopeGraph::ActionSelect) {
            {
                ZuScopedLock lock(g_.lock);
                if (!(mods & kShift)) e_.DeselectAll();
                // The rectangle may have been dragged in any direction, so its corners are sorted
                // per axis first.
                const double x1 = std::min(g_.selectionX1, g_.selectionX2) - 1e-50;
                const double x2 = std::max(g_.selectionX1, g_.selectionX2) + 1e-50;
                const double y1 = std::min(g_.selectionY1, g_.selectionY2) - 1e-50;
                const double y2 = std::max(g_.selectionY1, g_.selectionY2) + 1e-50;
                for (int32_t i = 0; i < e_.Points.Count(); ++i) {
                    Point& p = *e_.Points[i];
                    // Points on the edge count as inside. Selected points outside are left alone,
                    // which is how Shift adds to a selection.
                    if (p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2) p.Flags |= ZuEnvelope::Selected;
                }
            }
            editor_.Invalidate();
        }
    }
    const bool pending = (g_.flags & ZuEnvelopeGraph::FlagChangePending) != 0;
    // The edits gathered during the drag or stroke are announced here together.
    if (pending) g_.PostChangeEvents();
    return ended || pending ? 1 : 0;
}

int32_t Mouse::RightRelease(int32_t x, int32_t y) {
    std::vector<Point*> list;
    bool allowInsert = true;
    {
        ZuScopedLock lock(g_.lock);
        LazyComputer computer(&e_, g_);
        int32_t side = 0, i = -1, h = -1, s = -1, c = -1;
        if (e_.DrawingMode) {
            // In drawing mode handles and curve are not tested, so the menu gets the selection or
            // all points wherever the click falls.
            g_.GetSelectionOrAll(list);
        } else if ((i = PointAt(g_, x, y)) >= 0) {
            // Over an existing point the menu does not offer to insert another.
            allowInsert = false;
            // Only a point that is one of several selected ones brings the whole selection along.
            if ((e_.Points[i]->Flags & ZuEnvelope::Selected) && e_.CountSelected() > 1) g_.GetSelectionOrAll(list);
            else list.push_back(e_.Points[i]);
        } else if ((h = CurvatureHandleAt(g_, computer, x, y)) >= 0) {
            // Unlike on a left press, locked points are accepted here, since the menu is where
            // they can be unlocked.
            list.push_back(e_.Points[h]);
        } else if ((s = SmoothingHandleAt(g_, x, y, side)) >= 0) {
            list.push_back(e_.Points[s]);
        } else if ((c = CurveAt(g_, computer, editor_, x, y)) >= 0) {
            list.push_back(e_.Points[c]);
            list.push_back(e_.Points[c + 1]);
        } else {
            g_.GetSelectionOrAll(list);
        }
    }
    // Run without the lock: the menu is modal.
    g_.ShowMenu(editor_, x, y, list, allowInsert);
    return 1;
}

int32_t Mouse::DoubleClick(int32_t x, int32_t y) {
    if (!Inside(x, y)) return 0;
    // Deleting comes first and ends the double click. It fails without a point there, for one that
    // is not free and at the smallest point count; the tests below then go on.
    if (g_.DeletePointAt(editor_, x, y)) return 1;
    bool changed = false;
    {
        ZuScopedLock lock(g_.lock);
        LazyComputer computer(&e_, g_);
        int32_t side = 0;
        const int32_t h = CurvatureHandleAt(g_, computer, x, y);
        if (h >= 0 && !IsLocked(*e_.Points[h])) {
            // Resets the curvature of a hit handle; a hit smoothing area gets its lengths reset
            // likewise. In both cases no point is inserted.
            e_.Points[h]->cx = e_.Points[h]->c = 0;
            changed = true;
        } else {
            const int32_t s = SmoothingHandleAt(g_, x, y, side);
            if (s >= 0 && !IsLocked(*e_.Points[s])) {
                e_.Points[s]->SmoothX1 = e_.Points[s]->SmoothX2 = 0;
                changed = true;
            } else {
                e_.DeselectAll();
            }
        }
    }
    if (changed) {
        g_.PostChangeEvents();
        editor_.Invalidate();
        return 1;
    }
    g_.actionKind = ZuEnvelopeGraph::ActionPoint;
    // The drag is set up before the insertion, because InsertPointAt clears this flag when the
    // envelope is full. Set afterwards, it would leave a drag without a point. On success the new
    // point can be dragged on at once.
    g_.flags |= ZuEnvelopeGraph::FlagDragging;
    g_.lastMouseX = x;
    g_.lastMouseY = y;
    g_.InsertPointAt(editor_, x, y, 0);
    return 1;
}

int32_t Mouse::Wheel(int32_t x, int32_t y, int32_t steps) {
    {
        ZuScopedLock lock(g_.lock);
        if (e_.DrawingMode) return 0;
        int32_t side = 0;
        const int32_t s = SmoothingHandleAt(g_, x, y, side);
        if (s < 0) return 0;
        // Over a selected point the wheel changes all selected ones, otherwise just the one that
        // was hit.
        const bool group = (e_.Points[s]->Flags & ZuEnvelope::Selected) != 0;
        for (int32_t i = 0; i < e_.Points.Count(); ++i) {
            Point& p = *e_.Points[i];
            if (group ? !(p.Flags & ZuEnvelope::Selected) : i != s) continue;
            // Each wheel step is 0.05, so 0.3 and four steps give 0.5, and the result stays within
            // 0 and 1.
            p.SmoothX1 = std::clamp(p.SmoothX1 + 0.05 * steps, 0.0, 1.0);
            // Uses SmoothX1 after its update, so linked sides end up equal even if they differed
            // before.
            p.SmoothX2 = (p.Flags & ZuEnvelope::LinkedSides) ? p.SmoothX1
                                                              : std::clamp(p.SmoothX2 + 0.05 * steps, 0.0, 1.0);
        }
    }
    g_.PostChangeEvents();
    editor_.Invalidate();
    return 1;
}

int32_t Mouse::KeyUp(int32_t code, uint8_t mods) {
    if (code == 0x2E) {
        {
            ZuScopedLock lock(g_.lock);
            // With nothing selected the key counts as unused and no change is announced.
            if (e_.CountSelected() < 1) return 0;
            e_.DeleteSelected();
        }
        g_.PostChangeEvents();
        editor_.Invalidate();
        return 1;
    }
    if (code == 0x41 && (mods & kCtrl)) {
        {
            ZuScopedLock lock(g_.lock);
            // Selecting does not alter the curve, so a repaint is enough and no change event is
            // posted.
            e_.SelectAll();
        }
        editor_.Invalidate();
        return 1;
    }
    return 0;
}

int32_t Mouse::OnEvent(ZuSystemEvent& event) {
    // The hit tests and the axes work in the editor's coordinates, so its window origin is taken
    // off once, here.
    const int32_t x = event.x - editor_.windowOriginX, y = event.y - editor_.windowOriginY;
    const uint8_t mods = event.modifiers;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: return LeftPress(x, y, mods);
    case ZuSystemEvent::Move: Move(x, y, mods); return 1;
    case ZuSystemEvent::LeftRelease: return LeftRelease(mods);
    case ZuSystemEvent::MiddleRelease:
        // The end of a drawing stroke: its changes are announced once, and a release without any
        // is left unused.
        if (!(g_.flags & ZuEnvelopeGraph::FlagChangePending)) return 0;
        g_.PostChangeEvents();
        return 1;
    case ZuSystemEvent::RightRelease:
        // With Ctrl the release ends an erasing stroke, so it posts the changes instead of opening
        // the menu.
        if (mods & (kShift | kCtrl)) {
            if (!(g_.flags & ZuEnvelopeGraph::FlagChangePending)) return 0;
            g_.PostChangeEvents();
            return 1;
        }
        return RightRelease(x, y);
    case ZuSystemEvent::MiddlePress:
        g_.DrawAt(editor_, x, y, x);
        g_.lastMouseX = x;
        g_.lastMouseY = y;
        return 1;
    case ZuSystemEvent::RightPress:
        // A plain right press is not used; its release opens the menu.
        if (!(mods & kCtrl)) return 0;
        g_.ErasePoints(editor_, x, y, x);
        g_.lastMouseX = x;
        g_.lastMouseY = y;
        return 1;
    case ZuSystemEvent::LeftDoubleClick: return DoubleClick(x, y);
    case ZuSystemEvent::Wheel: return Wheel(x, y, event.GetWheelSteps());
    case ZuSystemEvent::KeyReleased: return KeyUp(event.code, mods);
    default: return 0;
    }
}

} // namespace

int32_t ZuEnvelopeGraphMouseEvent(ZuEnvelopeGraph& g, ZuGraphEditor& editor, ZuSystemEvent& event) {
    if (!g.GetEnvelope()) return 0;
    return Mouse(g, editor).OnEvent(event);
}

int32_t ZuEnvelopeGraphMouseCursor(ZuEnvelopeGraph& g, ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t state) {
    if (!g.GetEnvelope()) return -1;
    return Mouse(g, editor).Cursor(x, y, state);
}

int32_t ZuEnvelopeGraph::HitTestPoint(int32_t x, int32_t y) {
    ZuScopedLock lock(this->lock);
    return GetEnvelope() ? PointAt(*this, x, y) : -1;
}

int32_t ZuEnvelopeGraph::HitTestCurvatureHandle(int32_t x, int32_t y) {
    ZuScopedLock lock(this->lock);
    // The envelope may be null here, which the lazy evaluator accepts; the test for it comes in
    // the next line.
    LazyComputer computer(GetEnvelope(), *this);
    return GetEnvelope() ? CurvatureHandleAt(*this, computer, x, y) : -1;
}

int32_t ZuEnvelopeGraph::HitTestSmoothingHandle(int32_t x, int32_t y, int32_t& side) {
    ZuScopedLock lock(this->lock);
    return GetEnvelope() ? SmoothingHandleAt(*this, x, y, side) : -1;
}

int32_t ZuEnvelopeGraph::HitTestCurve(ZuGraphEditor& editor, int32_t x, int32_t y) {
    ZuScopedLock lock(this->lock);
    LazyComputer computer(GetEnvelope(), *this);
    return GetEnvelope() ? CurveAt(*this, computer, editor, x, y) : -1;
}

void ZuEnvelopeGraph::InsertPointAt(ZuGraphEditor& editor, int32_t x, int32_t y, int32_t direction) {
    ZuEnvelope* e = GetEnvelope();
    if (!e) return;
    {
        ZuScopedLock lock(this->lock);
        if (e->Points.Count() >= maximumPointCount) {
            // Ends the drag that a double click has just begun, as there is no new point to hold.
            flags &= ~static_cast<uint32_t>(FlagDragging);
            return;
        }
        const double vx = ScreenToValueX(editor, x, e->SnapToGridX);
        const double vy = ScreenToValueY(editor, y, e->SnapToGridY);
        // Finds the first point lying strictly further right, so the new one goes behind points of
        // equal x: among 0, 0.5, 0.5 and 1 a new 0.5 gets index 3.
        int32_t at = 0;
        while (at < e->Points.Count() && !(e->Points[at]->x > vx)) ++at;
        Point* p = e->AppendPoint(vx, vy, 0);
        // AppendPoint creates the point at the end of the list. It is taken off there and put back
        // at its sorted place; the object itself must survive this, as p is used throughout.
        e->Points.RemoveAt(e->Points.Count() - 1, true);
        e->Points.InsertAt(at, p);
        p->Flags = 0x0C;
        p->Type = 1;
        p->SmoothingType = 0;
        p->cx = p->SmoothX1 = p->SmoothX2 = 0;
        // The new point takes its type and smoothing from the left neighbour. At the very front it
        // uses the right one, and as the only point it keeps the defaults.
        const int32_t from = at > 0 ? at - 1 : (e->Points.Count() > 1 ? 1 : -1);
        if (from >= 0) {
            const Point& q = *e->Points[from];
            p->Type = q.Type;
            p->SmoothingType = q.SmoothingType;
            // Only these two flags are copied, so a locked, fixed or selected neighbour does not
            // pass those states on.
            const uint8_t kept = ZuEnvelope::LinkedSides | ZuEnvelope::Proportional;
            p->Flags = static_cast<uint8_t>((p->Flags & ~kept) | (q.Flags & kept));
        }
        e->ValidatePoints();
        // Validation may move or delete the new point, so k can be -1, which the steps below allow
        // for.
        int32_t k = FindPoint(p);
        // A neighbour lying on the line from the pen goes, but only a free one.
        auto offLine = [&](const Point& a, const Point& b) {
            const double ax = ToPixelX(a.x), ay = ToPixelY(a.y);
            const double bx = x, by = y;
            const double cx = ToPixelX(b.x), cy = ToPixelY(b.y);
            // If a lies in the pen's own column there is no line to measure against; the huge
            // distance keeps the neighbour.
            if (!(std::fabs(bx - ax) >= 1e-12)) return 1e300;
            // Vertical distance in pixels between b and the line from a to the pen: with a at (0,
            // 100) and the pen at (20, 80) the line passes column 10 at 90, so a point at 90.3
            // there is 0.3 off and goes.
            return std::fabs(ay + (by - ay) * (cx - ax) / (bx - ax) - cy);
        };
        // direction is the previous column minus the present one. Negative means that the pen
        // moves right, so the point just before the new one may be superfluous. It needs another
        // point before it to form the line.
        if (k >= 0 && direction < 0 && k > 1) {
            const Point& n = *e->Points[k - 1];
            if (IsFree(n) && offLine(*e->Points[k - 2], n) < 0.5) e->RemovePoint(k - 1);
        } else if (k >= 0 && direction > 0 && k < e->Points.Count() - 2) {
            const Point& n = *e->Points[k + 1];
            if (IsFree(n) && offLine(*e->Points[k + 2], n) < 0.5) e->RemovePoint(k + 1);
        }
        // Removing the neighbour in front shifts the new point, so its index is looked up again.
        k = FindPoint(p);
        currentPoint = k;
        currentPointer = k >= 0 ? p : nullptr;
    }
    editor.Invalidate();
    // Otherwise the change is only marked here and announced when the button is released.
    if (flags & FlagNotifyAtOnce) PostChangeEvents();
    else flags |= FlagChangePending;
}

bool ZuEnvelopeGraph::DeletePointAt(ZuGraphEditor& editor, int32_t x, int32_t y) {
    ZuEnvelope* e = GetEnvelope();
    if (!e) return false;
    {
        ZuScopedLock lock(this->lock);
        if (e->Points.Count() <= minimumPointCount) return false;
        const int32_t i = PointAt(*this, x, y);
        // Over a locked or fixed point the answer is false, just as over an empty place.
        if (i < 0 || !IsFree(*e->Points[i])) return false;
        e->RemovePoint(i);
        NotifyChanged(true);
        e->ValidatePoints();
    }
    editor.Invalidate();
    return true;
}

void ZuEnvelopeGraph::DrawAt(ZuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX) {
    ZuEnvelope* e = GetEnvelope();
    if (!e) return;
    bool met = false;
    int32_t count;
    {
        ZuScopedLock lock(this->lock);
        int32_t lo, hi;
        // Covers the columns since the last event plus three ahead: from 100 to 110 that is 101 to
        // 113, and from 110 to 100 it is 97 to 109. The previous column is left out, so the point
        // just set there survives.
        if (previousX < x) lo = previousX + 1, hi = x + 3;
        else if (previousX == x) lo = x - 3, hi = x + 3;
        else lo = x - 3, hi = previousX - 1;
        // With snapping the stroke widens to the grid lines nearest its ends, plus a pixel, so
        // that it reaches the points standing on them.
        if (e->SnapToGridX) {
            lo = Trunc(ToPixelX(ScreenToValueX(editor, lo, true))) - 1;
            hi = Trunc(ToPixelX(ScreenToValueX(editor, hi, true))) + 1;
        }
        const int32_t c1 = Trunc(ToPixelX(e->MinX)), c2 = Trunc(ToPixelX(e->MaxX));
        // A stroke beyond the envelope's ends is pulled onto them and so still reaches the end
        // points. min and max allow for a mirrored axis.
        lo = std::clamp(lo, std::min(c1, c2), std::max(c1, c2));
        hi = std::clamp(hi, std::min(c1, c2), std::max(c1, c2));
        const double ty = ScreenToValueY(editor, y, e->SnapToGridY);
        for (int32_t i = 0; i < e->Points.Count();) {
            Point& p = *e->Points[i];
            const int32_t column = Trunc(ToPixelX(p.x));
            if (column < lo || column > hi) {
                ++i;
                continue;
            }
            const bool fx = (p.Flags & ZuEnvelope::FixedX) != 0, fy = (p.Flags & ZuEnvelope::FixedY) != 0;
            // Free points under the pen make way for the new one. On a snapped grid they stay and
            // only change height, so the steps of the grid are kept.
            if (!fx && !fy && !IsLocked(p) && !e->SnapToGridX) {
                e->RemovePoint(i);
                // Without advancing i, since the next point has moved into this place.
                continue;
            }
            if (!fy) p.y = ty;
            // A point that stays has taken part in the stroke, so no new one is inserted in this
            // call.
            met = true;
            ++i;
        }
        e->ValidatePoints();
        e->RemoveDuplicatePoints();
        count = e->Points.Count();
    }
    NotifyChanged(true);
    editor.Invalidate();
    // Called after the lock scope, as InsertPointAt takes the lock and checks the limit again
    // itself. The last argument tells it where the pen came from.
    if (!met && count < maximumPointCount) InsertPointAt(editor, x, y, previousX - x);
}

void ZuEnvelopeGraph::ErasePoints(ZuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX) {
    (void)y;
    ZuEnvelope* e = GetEnvelope();
    if (!e) return;
    {
        ZuScopedLock lock(this->lock);
        int32_t lo, hi;
        // Same columns as in DrawAt, except that a stroke without movement starts at x itself.
        // Height plays no part: points in these columns go wherever they stand.
        if (previousX < x) lo = previousX + 1, hi = x + 3;
        else if (previousX == x) lo = x, hi = x + 3;
        else lo = x - 3, hi = previousX - 1;
        for (int32_t i = 0; i < e->Points.Count();) {
            const Point& p = *e->Points[i];
            const int32_t column = Trunc(ToPixelX(p.x));
            // Locked points and those fixed in an axis survive the eraser.
            if (column >= lo && column <= hi && IsFree(p)) {
                e->RemovePoint(i);
                NotifyChanged(true);
                continue;
            }
            ++i;
        }
        e->ValidatePoints();
    }
    editor.Invalidate();
}
