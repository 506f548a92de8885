/*
 * Turns an envelope's points into a chain of items in x order, then evaluates blocks of samples by
 * walking that chain. From two points on, the chain is a constant before the first point, one item
 * per segment and a constant after the last, with transition items inserted around smoothed
 * points. Build overwrites the items where they lie when the layout is unchanged, and otherwise
 * recycles them and starts afresh; both paths share templates switched by InPlace. Items live in
 * equal-sized slots, so one kind can replace another. FillBlock follows the chain with Cursor,
 * which a build sets back to 0.
 */
#include "dsp/envelope/ZuEnvelopeComputer.h"

#include "core/ZuException.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/envelope/ZuEnvelopeItems.h"
#include "vecprim/SseKernels.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

// The End of the item that closes the chain, and the value ZeroFrom starts from before
// SmoothPoints finds a zero tail.
constexpr double Open = 1.7e308;

ZuPointD At(const ZuEnvelope::Point& p) { return ZuPointD{p.x, p.y}; }

// The averaged slope of the middle point; flat for a valley, a repeated x or an end point.
double AveragedSlope(const ZuEnvelope::Point& l, const ZuEnvelope::Point& m, const ZuEnvelope::Point& r) {
    // SmoothSegments passes the same point twice at either end of the curve, so the x test also
    // keeps the division below from meeting a zero width. A middle point level with its lower
    // neighbour counts as a valley.
    if (std::fabs(l.x - m.x) < 1e-50 || std::fabs(m.x - r.x) < 1e-50 || m.y - 1e-20 <= std::min(l.y, r.y)) return 0;
    // For (0, 0), (1, 1), (3, 2) the slopes are 0.5 and 1, which gives 0.75.
    return ((r.y - m.y) / (r.x - m.x) + (m.y - l.y) / (m.x - l.x)) * 0.5;
}

using C = ZuEnvelopeComputer;

// Every kind fits one slot.
constexpr size_t kSlotSize =
    std::max({sizeof(C::ItemConstant), sizeof(C::ItemLinear), sizeof(C::ItemExponencial), sizeof(C::ItemStairs),
              sizeof(C::ItemPulses), sizeof(C::ItemQuadratic), sizeof(C::ItemQuadraticSSE), sizeof(C::ItemFourthOrder),
              sizeof(C::ItemFourthOrderSSE), sizeof(C::ItemDouble), sizeof(C::ItemBezier), sizeof(C::ItemBezierSSE),
              sizeof(C::ItemCubic), sizeof(C::ItemCubicSSE)});
constexpr size_t kSlotAlign =
    std::max({alignof(C::ItemExponencial), alignof(C::ItemQuadratic), alignof(C::ItemFourthOrder),
              alignof(C::ItemBezier), alignof(C::ItemCubic), alignof(C::ItemDouble), alignof(C::ItemCubicSSE)});

void* NewSlot() { return ::operator new(kSlotSize, std::align_val_t(kSlotAlign)); }
// Memory from the aligned operator new must go back through the aligned delete with the same
// alignment.
void FreeSlot(void* slot) noexcept { ::operator delete(slot, std::align_val_t(kSlotAlign)); }

} // namespace

// The slot returned is in neither Items nor the free list, so the caller owns it until it is
// stored and must Recycle it if storing fails.
template <typename K, typename... A>
ZuEnvelopeComputer::Item* ZuEnvelopeComputer::Make(A&&... arguments) {
    // A kind missing from the two lists above stops the build here if it is larger or more
    // strictly aligned than a slot.
    static_assert(sizeof(K) <= kSlotSize && alignof(K) <= kSlotAlign);
    void* slot = nullptr;
    if (const int32_t n = freeSlots_.Count(); n > 0) {
        slot = freeSlots_[n - 1];
        freeSlots_.RemoveAt(n - 1);
    } else {
        // Room in the free list for every slot there will be, so Recycle never grows it, and
        // in the layout for a segment per slot.
        freeSlots_.KeepCapacity(SlotCount() + 2);
        segmentAt_.KeepCapacity(SlotCount() + 2);
        // Allocated after the lists have grown, so an exception from either of them leaves no slot
        // without an owner.
        slot = NewSlot();
    }
    // Item constructors do not throw.
    return new (slot) K(std::forward<A>(arguments)...);
}

// In place the result is the same address as at; otherwise at is ignored and a slot comes from
// Make. The arguments must not refer to the item at that address, because its storage is
// overwritten.
template <bool InPlace, typename K, typename... A>
ZuEnvelopeComputer::Item* ZuEnvelopeComputer::Put(Item* at, A&&... arguments) {
    if constexpr (InPlace) {
        static_assert(sizeof(K) <= kSlotSize && alignof(K) <= kSlotAlign);
        // The item there has nothing to release; the slot takes the new one as it is.
        return new (static_cast<void*>(at)) K(std::forward<A>(arguments)...);
    } else {
        return Make<K>(std::forward<A>(arguments)...);
    }
}

// Ends the item but keeps its memory for Make. The Item part must lie at the start of every kind,
// since its address is taken as the slot's.
void ZuEnvelopeComputer::Recycle(Item* item) noexcept {
    if (!item) return;
    item->~Item();
    void* slot = static_cast<void*>(item);
    // The list has room for every slot ever made (Make takes one out before it makes one).
    try {
        freeSlots_.Append(slot);
    } catch (...) {
        FreeSlot(slot);
    }
}

void ZuEnvelopeComputer::RecycleAll() noexcept {
    for (Item* item : Items) Recycle(item);
    Items.RemoveAll();
}

// Here n counts items, not points: P points need P + 1 segment items and up to P transitions, so 5
// points can take 11 slots.
void ZuEnvelopeComputer::Reserve(int32_t n) {
    Items.KeepCapacity(n);
    freeSlots_.KeepCapacity(n);
    segmentAt_.KeepCapacity(n);
    while (SlotCount() < n) freeSlots_.Append(NewSlot());
}

void ZuEnvelopeComputer::Item::ValuesAt(const float* x, double* out, int32_t n) const {
    for (int32_t i = 0; i < n; ++i) out[i] = ValueAt(x[i]);
}

ZuEnvelopeComputer::ZuEnvelopeComputer(const ZuEnvelope& envelope) { Build(envelope); }

ZuEnvelopeComputer::~ZuEnvelopeComputer() {
    // Items are destroyed first and their memory released after; slots in the free list hold no
    // live item and are just released.
    for (Item* item : Items)
        if (item) item->~Item();
    for (Item* item : Items) FreeSlot(item);
    Items.RemoveAll();
    for (void* slot : freeSlots_) FreeSlot(slot);
}

// The number of stairs is 64 * c * c rounded half up, so the sign of c drops out: 0.5 gives 16,
// 0.25 gives 4, and 0.1 (0.64) gives 1.
int32_t ZuEnvelopeComputer::StepCount(double c) noexcept {
    const double v = 64 * c * c;
    const double f = std::floor(v);
    const double rounded = v - f >= 0.5 ? f + 1 : f;
    // Written as a negation so that NaN also ends up as 1.
    if (!(rounded > 1)) return 1;
    // The cap keeps the conversion to int32_t in range, for infinity too.
    return rounded < 1e9 ? int32_t(rounded) : 1000000000;
}

void ZuEnvelopeComputer::Build(const ZuEnvelope& envelope) {
    // A parameter that moves keeps the points' count, types and smoothing: the common rebuild.
    if (layoutPoints_ == envelope.Points.Count() && RebuildInPlace(envelope)) return;
    // A refused rebuild may already have overwritten part of the chain. Nothing is undone, because
    // this discards every item.
    BuildFresh(envelope);
}

namespace {

// Item i is the segment from point i - 1 to point i; a smooth one waits for its neighbours.
bool IsSmooth(const ZuEnvelope::PointList& p, int32_t i) {
    const ZuEnvelope::Point& P = *p[i - 1];
    // The width test has to match the one in SegmentItem, which makes a constant of such a narrow
    // segment whatever its type.
    return !(std::fabs(p[i]->x - P.x) <= 1e-8) && (P.Type == ZuEnvelope::TypeSmooth1 || P.Type == ZuEnvelope::TypeSmooth2);
}

} // namespace

// Chooses the item for segment i; the order of the tests matters. Null comes back only in place,
// for an invalid type, and sends Build to BuildFresh, which raises the exception.
template <bool InPlace>
ZuEnvelopeComputer::Item* ZuEnvelopeComputer::SegmentItem(const ZuEnvelope& envelope, int32_t i, bool smooth, bool sse2,
                                                          Item* at) {
    const ZuEnvelope::Point& P = *envelope.Points[i - 1];
    const ZuEnvelope::Point& Q = *envelope.Points[i];
    const ZuPointD p0 = At(P), p1 = At(Q);
    // Points that share an x make a vertical step. Handled first, so no later kind is given a zero
    // width, and the type of such a segment is not checked.
    if (std::fabs(Q.x - P.x) <= 1e-8) return Put<InPlace, ItemConstant>(at, Q.x, P.y);
    if (P.Type < 0 || P.Type >= ZuEnvelope::TypeCount) {
        if constexpr (InPlace) return nullptr;
        else ZuRaise(ZuException::Failure, "Invalid control point type.");
    }
    // Stairs and pulses are settled before IsStraight is asked, which would turn them into a line
    // when c is 0.
    if (P.Type == ZuEnvelope::TypeStairs) {
        if (StepCount(P.c) > 1) return Put<InPlace, ItemStairs>(at, p0, p1, P.c);
        return Put<InPlace, ItemConstant>(at, Q.x, P.y);
    }
    if (P.Type == ZuEnvelope::TypePulses) return Put<InPlace, ItemPulses>(at, p0, p1, P.c);
    // A constant stands in until the neighbours exist: flat to a smooth segment before it,
    // and harmless should the build stop early.
    if (smooth) return Put<InPlace, ItemConstant>(at, Q.x, P.y);
    // Equal heights make a constant whatever the curvature.
    if (std::fabs(P.y - Q.y) < 1e-20) return Put<InPlace, ItemConstant>(at, Q.x, P.y);
    if (P.IsStraight()) return Put<InPlace, ItemLinear>(at, p0, p1);
    switch (P.Type) {
    case ZuEnvelope::TypeQuadratic:
        return sse2 ? Put<InPlace, ItemQuadraticSSE>(at, p0, p1, P.c) : Put<InPlace, ItemQuadratic>(at, p0, p1, P.c);
    case ZuEnvelope::TypeFourthOrder:
        return sse2 ? Put<InPlace, ItemFourthOrderSSE>(at, p0, p1, P.c)
                    : Put<InPlace, ItemFourthOrder>(at, p0, p1, P.c);
    case ZuEnvelope::TypeExponential: return Put<InPlace, ItemExponencial>(at, p0, p1, P.c);
    case ZuEnvelope::TypeBezier:
        return sse2 ? Put<InPlace, ItemBezierSSE>(at, p0, p1, P.cx, P.c)
                    : Put<InPlace, ItemBezier>(at, p0, p1, P.cx, P.c);
    // Only TypeDouble gets here: the smooth types were answered above, as their segments are wide
    // enough for IsSmooth.
    default: return Put<InPlace, ItemDouble>(at, p0, p1, P.c);
    }
}

void ZuEnvelopeComputer::BuildFresh(const ZuEnvelope& envelope) {
    // Matches no point count, so if this build throws, the next Build cannot take the in-place
    // path over a partial chain.
    layoutPoints_ = -1;
    Cursor = 0;
    Items.KeepCapacity(0);
    RecycleAll();
    MinX = envelope.MinX;
    MaxX = envelope.MaxX;
    const ZuEnvelope::PointList& p = envelope.Points;
    const int32_t n = p.Count();
    if (n < 2) {
        // A rebuilt chain forgets the positions of the chain before it.
        LastPosition = MinX;
        ZeroFrom = Open;
        // No points give the middle of the y range, for example 0 for -1 to 1; a single point
        // gives its own height everywhere.
        Items.Append(Make<ItemConstant>(Open, n == 0 ? (envelope.MinY + envelope.MaxY) / 2 : p[0]->y));
        layoutPoints_ = n;
        return;
    }
    const bool sse2 = ZuHasSse2();
    Items.Append(Make<ItemConstant>(p[0]->x, p[0]->y));
    bool anySmooth = false;
    for (int32_t i = 1; i < n; ++i) {
        const bool smooth = IsSmooth(p, i);
        anySmooth = anySmooth || smooth;
        Item* item = SegmentItem<false>(envelope, i, smooth, sse2, nullptr);
        try {
            Items.Append(item);
        } catch (...) {
            // The item is not in the chain yet, so nothing else would give its slot back.
            Recycle(item);
            throw;
        }
    }
    Items.Append(Make<ItemConstant>(Open, p[n - 1]->y));
    // Must come before SmoothPoints, which samples the finished segments for its transitions and,
    // building afresh, shifts the items by inserting.
    if (anySmooth) SmoothSegments<false>(envelope, sse2);
    SmoothPoints<false>(envelope, sse2);
    LastPosition = MinX;
    layoutPoints_ = n;
}

// Writes new items over those of the last build, taking no slots. False means the layout differs,
// and the chain may then be half rewritten.
bool ZuEnvelopeComputer::RebuildInPlace(const ZuEnvelope& envelope) {
    const ZuEnvelope::PointList& p = envelope.Points;
    const int32_t n = p.Count();
    if (n < 2) {
        if (Items.Count() != 1) return false;
        Put<true, ItemConstant>(Items[0], Open, n == 0 ? (envelope.MinY + envelope.MaxY) / 2 : p[0]->y);
        MinX = envelope.MinX;
        MaxX = envelope.MaxX;
        Cursor = 0;
        LastPosition = MinX;
        ZeroFrom = Open;
        return true;
    }
    // The layout has one entry per segment item, the two outer constants included, hence n + 1.
    if (segmentAt_.Count() != n + 1) return false;
    const bool sse2 = ZuHasSse2();
    Cursor = 0;
    MinX = envelope.MinX;
    MaxX = envelope.MaxX;
    Put<true, ItemConstant>(Segment<true>(0), p[0]->x, p[0]->y);
    bool anySmooth = false;
    for (int32_t i = 1; i < n; ++i) {
        const bool smooth = IsSmooth(p, i);
        anySmooth = anySmooth || smooth;
        if (!SegmentItem<true>(envelope, i, smooth, sse2, Segment<true>(i))) return false;
    }
    Put<true, ItemConstant>(Segment<true>(n), Open, p[n - 1]->y);
    if (anySmooth) SmoothSegments<true>(envelope, sse2);
    if (!SmoothPoints<true>(envelope, sse2)) return false;
    LastPosition = MinX;
    return true;
}

// The smooth segments, in order, once their neighbours exist.
template <bool InPlace>
void ZuEnvelopeComputer::SmoothSegments(const ZuEnvelope& envelope, bool sse2) {
    const ZuEnvelope::PointList& p = envelope.Points;
    const int32_t n = p.Count();
    for (int32_t i = 1; i < n; ++i) {
        if (!IsSmooth(p, i)) continue;
        // At the ends the missing neighbour is replaced by the segment's own point, which
        // AveragedSlope answers with 0.
        const ZuEnvelope::Point& a = *p[std::max(i - 2, 0)];
        const ZuEnvelope::Point& b = *p[i - 1];
        const ZuEnvelope::Point& c = *p[i];
        const ZuEnvelope::Point& d = *p[std::min(n - 1, i + 1)];
        double mb, mc;
        if (b.Type == ZuEnvelope::TypeSmooth1) {
            mb = Segment<InPlace>(i - 1)->LeftDerivative(b.x);
            mc = Segment<InPlace>(i + 1)->RightDerivative(c.x);
        } else {
            mb = AveragedSlope(a, b, c);
            mc = AveragedSlope(b, c, d);
        }
        ZuCubic cubic;
        cubic.SetHermite(At(b), mb, At(c), mc);
        Item*& slot = Segment<InPlace>(i);
        Item* item = sse2 ? Put<InPlace, ItemCubicSSE>(slot, c.x, cubic) : Put<InPlace, ItemCubic>(slot, c.x, cubic);
        if constexpr (!InPlace) {
            Recycle(slot);
            slot = item;
        }
    }
}

// Transitions around smoothed points, from the last point down, so that inserting above
// index i leaves the items of the lower points where they are: item i is the segment left of
// point i and item i + 1 the one right of it. Building afresh it notes the layout; in place a
// transition that comes or goes answers false.
template <bool InPlace>
bool ZuEnvelopeComputer::SmoothPoints(const ZuEnvelope& envelope, bool sse2) {
    const ZuEnvelope::PointList& p = envelope.Points;
    const int32_t n = p.Count();
    if constexpr (!InPlace) {
        // Each slot has its entry (Reserve and Make keep the room): no heap call.
        segmentAt_.RemoveAll();
        // During the loop an entry of 1 at i + 1 marks a transition after point i; the pass at the
        // end turns the marks into positions.
        segmentAt_.AppendRepeated(n + 1, 0);
    }
    ZeroFrom = Open;
    bool seen = false;
    for (int32_t i = n - 1; i >= 0; --i) {
        // In place: a transition follows the point's left segment in the last build's layout.
        bool transitionThere = false;
        // Without a transition, neighbouring segments lie 1 apart in Items; with one between them,
        // 2.
        if constexpr (InPlace) transitionThere = segmentAt_[i + 1] - segmentAt_[i] == 2;
        const ZuEnvelope::Point& pt = *p[i];
        // A point on a vertical step gets no transition, so the jump stays sharp.
        if ((i > 0 && std::fabs(p[i - 1]->x - pt.x) <= 1e-8) || (i < n - 1 && std::fabs(p[i + 1]->x - pt.x) <= 1e-8)) {
            if (transitionThere) return false;
            continue;
        }
        if (std::fabs(pt.y) < 1e-50) {
            // With heights 1, 0, 0 at x = 0, 0.5, 1 this stores 1, then 0.5; the point at 0 sets
            // seen and ends the search.
            if (!seen) ZeroFrom = pt.x;
        } else {
            seen = true;
        }
        if (std::fabs(pt.SmoothX1) < 1e-5 && std::fabs(pt.SmoothX2) < 1e-5) {
            if (transitionThere) return false;
            continue;
        }
        double xa = 0, xb = 0;
        envelope.GetPointHandles(i, xa, xb);
        Item* left = Segment<InPlace>(i);
        Item* right = Segment<InPlace>(i + 1);
        const double ya = left->ValueAt(xa), yb = right->ValueAt(xb);
        // Both handles are level with the point, so a transition is left out.
        if (std::fabs(ya - yb) < 1e-50 && std::fabs(ya - pt.y) < 1e-50) {
            if (transitionThere) return false;
            continue;
        }
        const double ma = left->LeftDerivative(xa), mb = right->RightDerivative(xb);
        if (pt.SmoothingType == 0 || pt.SmoothingType == 1) {
            Item* at = nullptr;
            if constexpr (InPlace) {
                if (!transitionThere) return false;
                at = Items[segmentAt_[i] + 1];
            }
            double t = -1;
            // The distance from xa to where the two tangents cross. With a = (0, 0), ma = 1, b =
            // (2, 0), mb = -1 it is (0 - 2) / -2 = 1, so the control point is (1, 1). Parallel
            // tangents and SmoothingType 1 leave t at -1, which selects the cubic.
            if (pt.SmoothingType == 0 && !(std::fabs(ma - mb) < 1e-50)) t = ((ya - yb) - (xa - xb) * mb) / (mb - ma);
            const ZuPointD a{xa, ya}, b{xb, yb};
            Item* transition = nullptr;
            // The control point must lie between the handles. Otherwise a cubic with the same end
            // points and slopes takes its place.
            if (t >= 1e-10 && t <= (xb - xa) - 1e-10) {
                const ZuPointD control{xa + t, ya + ma * t};
                if (sse2) transition = Put<InPlace, ItemBezierSSE>(at, a, control, b);
                else transition = Put<InPlace, ItemBezier>(at, a, control, b);
            } else {
                ZuCubic cubic;
                cubic.SetHermite(a, ma, b, mb);
                transition = sse2 ? Put<InPlace, ItemCubicSSE>(at, xb, cubic) : Put<InPlace, ItemCubic>(at, xb, cubic);
            }
            if constexpr (!InPlace) {
                try {
                    // Goes between the left and right segments; the items up to index i, still to
                    // be visited, keep their places.
                    Items.InsertAt(i + 1, transition);
                } catch (...) {
                    Recycle(transition);
                    throw;
                }
                segmentAt_[i + 1] = 1;
            }
        } else if (transitionThere) {
            return false;
        }
        // A transition may leave zero before xb, so the zero tail can begin no earlier than its
        // right handle.
        if (std::fabs(yb) >= 1e-50) seen = true;
        else if (!seen) ZeroFrom = xb;
        left->End = xa;
    }
    if constexpr (!InPlace) {
        // Each segment moves up by the transitions after the points below it.
        int32_t shift = 0;
        // A running sum: with 3 points and a transition after point 1 the marks 0, 0, 1, 0 become
        // the positions 0, 1, 3, 4, and the transition sits at 2.
        for (int32_t j = 0; j <= n; ++j) {
            shift += segmentAt_[j];
            segmentAt_[j] = j + shift;
        }
    }
    return true;
}

// Splits the block into runs that lie within one item, so fill is called once per run, not per
// sample. It needs a step above zero, as Cursor moves only forward here.
template <typename T, typename FillItem>
void ZuEnvelopeComputer::FillBlock(T* out, double x, double step, int32_t n, bool snapToEnd, const FillItem& fill) {
    Advance(x);
    if (Items.IsEmpty()) {
        // A build that throws right after clearing the chain leaves it empty; the output is then
        // silent, and a negative n writes nothing.
        std::fill(out, out + std::max(n, 0), T(0));
        LastPosition = x;
        return;
    }
    const double inverse = 1 / step;
    const int32_t last = Items.Count() - 1;
    while (n > 0) {
        const Item& item = *Items[Cursor];
        int32_t k = n;
        bool crossing = false;
        // The last item is never asked for its End and covers the rest of the block.
        if (Cursor < last) {
            // Counts the samples before End, which itself belongs to the next item: from x = 0
            // with step 0.25, an End of 0.6 gives 3 samples and an End of 0.5 gives 2.
            const double before = std::ceil((item.End - x) * inverse);
            // Compared as doubles, because a distant End can give a count beyond int32_t; the cast
            // below sees only values under n.
            if (before < double(n)) {
                // An item that ends at or before x gets no samples and is stepped over, as happens
                // with vertical steps.
                k = before > 0 ? int32_t(before) : 0;
                crossing = true;
            }
        }
        if (k > 0) fill(item, out, x, step, k);
        x += k * step;
        if (crossing) {
            // After k steps x should have reached End; rounding can leave it just short, and the
            // next item would then be asked for a position before its start.
            if (snapToEnd && item.End >= x) x = item.End;
            ++Cursor;
        }
        out += k;
        n -= k;
    }
    // The position after the last sample written, where a following block would continue.
    LastPosition = x;
}

// Positions run on by whole steps across items, without the snap to End that FillFloat asks for.
void ZuEnvelopeComputer::Fill(double* out, double x0, double step, int32_t n) {
    FillBlock(out, x0, step, n, false,
              [](const Item& item, double* o, double x, double s, int32_t k) { item.FillDouble(o, x, s, k); });
}

void ZuEnvelopeComputer::FillFloat(float* out, double x0, double step, int32_t n) {
    FillBlock(out, x0, step, n, true,
              [](const Item& item, float* o, double x, double s, int32_t k) { item.FillFloat(o, x, s, k); });
}
