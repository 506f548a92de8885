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

constexpr double Open = 1.7e308;

ZuPointD At(const ZuEnvelope::Point& p) { return ZuPointD{p.x, p.y}; }

// The averaged slope of the middle point; flat for a valley, a repeated x or an end point.
double AveragedSlope(const ZuEnvelope::Point& l, const ZuEnvelope::Point& m, const ZuEnvelope::Point& r) {
    if (std::fabs(l.x - m.x) < 1e-50 || std::fabs(m.x - r.x) < 1e-50 || m.y - 1e-20 <= std::min(l.y, r.y)) return 0;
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
void FreeSlot(void* slot) noexcept { ::operator delete(slot, std::align_val_t(kSlotAlign)); }

} // namespace

template <typename K, typename... A>
ZuEnvelopeComputer::Item* ZuEnvelopeComputer::Make(A&&... arguments) {
    static_assert(sizeof(K) <= kSlotSize && alignof(K) <= kSlotAlign);
    void* slot = nullptr;
    if (const int32_t n = freeSlots_.Count(); n > 0) {
        slot = freeSlots_[n - 1];
        freeSlots_.RemoveAt(n - 1);
    } else {
        // Room in the free list for every slot there will be, so Recycle never grows it.
        freeSlots_.KeepCapacity(SlotCount() + 2);
        slot = NewSlot();
    }
    // Item constructors do not throw.
    return new (slot) K(std::forward<A>(arguments)...);
}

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

void ZuEnvelopeComputer::Reserve(int32_t n) {
    Items.KeepCapacity(n);
    freeSlots_.KeepCapacity(n);
    while (SlotCount() < n) freeSlots_.Append(NewSlot());
}

void ZuEnvelopeComputer::Item::ValuesAt(const float* x, double* out, int32_t n) const {
    for (int32_t i = 0; i < n; ++i) out[i] = ValueAt(x[i]);
}

ZuEnvelopeComputer::ZuEnvelopeComputer(const ZuEnvelope& envelope) { Build(envelope); }

ZuEnvelopeComputer::~ZuEnvelopeComputer() {
    for (Item* item : Items)
        if (item) item->~Item();
    for (Item* item : Items) FreeSlot(item);
    Items.RemoveAll();
    for (void* slot : freeSlots_) FreeSlot(slot);
}

int32_t ZuEnvelopeComputer::StepCount(double c) noexcept {
    const double v = 64 * c * c;
    const double f = std::floor(v);
    const double rounded = v - f >= 0.5 ? f + 1 : f;
    if (!(rounded > 1)) return 1;
    return rounded < 1e9 ? int32_t(rounded) : 1000000000;
}

void ZuEnvelopeComputer::Build(const ZuEnvelope& envelope) {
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
        Items.Append(Make<ItemConstant>(Open, n == 0 ? (envelope.MinY + envelope.MaxY) / 2 : p[0]->y));
        return;
    }
    const bool sse2 = ZuHasSse2();
    Items.Append(Make<ItemConstant>(p[0]->x, p[0]->y));
    // Item i is the segment from point i - 1 to point i.
    auto smooth = [&](int32_t i) {
        const ZuEnvelope::Point& P = *p[i - 1];
        return !(std::fabs(p[i]->x - P.x) <= 1e-8) &&
               (P.Type == ZuEnvelope::TypeSmooth1 || P.Type == ZuEnvelope::TypeSmooth2);
    };
    for (int32_t i = 1; i < n; ++i) {
        const ZuEnvelope::Point& P = *p[i - 1];
        const ZuEnvelope::Point& Q = *p[i];
        const ZuPointD p0 = At(P), p1 = At(Q);
        Item* item = nullptr;
        if (std::fabs(Q.x - P.x) <= 1e-8) item = Make<ItemConstant>(Q.x, P.y);
        else if (P.Type < 0 || P.Type >= ZuEnvelope::TypeCount)
            ZuRaise(ZuException::Failure, "Invalid control point type.");
        else if (P.Type == ZuEnvelope::TypeStairs) {
            if (StepCount(P.c) > 1) item = Make<ItemStairs>(p0, p1, P.c);
            else item = Make<ItemConstant>(Q.x, P.y);
        } else if (P.Type == ZuEnvelope::TypePulses) item = Make<ItemPulses>(p0, p1, P.c);
        else if (smooth(i)) {
            // A constant stands in until the neighbours exist: flat to a smooth segment
            // before it, and harmless should the build stop early.
            item = Make<ItemConstant>(Q.x, P.y);
        } else if (std::fabs(P.y - Q.y) < 1e-20) item = Make<ItemConstant>(Q.x, P.y);
        else if (P.IsStraight()) item = Make<ItemLinear>(p0, p1);
        else {
            switch (P.Type) {
            case ZuEnvelope::TypeQuadratic:
                item = sse2 ? Make<ItemQuadraticSSE>(p0, p1, P.c) : Make<ItemQuadratic>(p0, p1, P.c);
                break;
            case ZuEnvelope::TypeFourthOrder:
                item = sse2 ? Make<ItemFourthOrderSSE>(p0, p1, P.c) : Make<ItemFourthOrder>(p0, p1, P.c);
                break;
            case ZuEnvelope::TypeExponential: item = Make<ItemExponencial>(p0, p1, P.c); break;
            case ZuEnvelope::TypeBezier:
                item = sse2 ? Make<ItemBezierSSE>(p0, p1, P.cx, P.c) : Make<ItemBezier>(p0, p1, P.cx, P.c);
                break;
            default: item = Make<ItemDouble>(p0, p1, P.c); break;
            }
        }
        try {
            Items.Append(item);
        } catch (...) {
            Recycle(item);
            throw;
        }
    }
    Items.Append(Make<ItemConstant>(Open, p[n - 1]->y));

    // The smooth segments, in order, once their neighbours exist.
    for (int32_t i = 1; i < n; ++i) {
        if (!smooth(i)) continue;
        const ZuEnvelope::Point& a = *p[std::max(i - 2, 0)];
        const ZuEnvelope::Point& b = *p[i - 1];
        const ZuEnvelope::Point& c = *p[i];
        const ZuEnvelope::Point& d = *p[std::min(n - 1, i + 1)];
        double mb, mc;
        if (b.Type == ZuEnvelope::TypeSmooth1) {
            mb = Items[i - 1]->LeftDerivative(b.x);
            mc = Items[i + 1]->RightDerivative(c.x);
        } else {
            mb = AveragedSlope(a, b, c);
            mc = AveragedSlope(b, c, d);
        }
        ZuCubic cubic;
        cubic.SetHermite(At(b), mb, At(c), mc);
        Item* item = sse2 ? Make<ItemCubicSSE>(c.x, cubic) : Make<ItemCubic>(c.x, cubic);
        Recycle(Items[i]);
        Items[i] = item;
    }

    SmoothPoints(envelope);
    LastPosition = MinX;
}

// Transitions around smoothed points, from the last point down, so that inserting above
// index i leaves the items of the lower points where they are: item i is the segment left of
// point i and item i + 1 the one right of it.
void ZuEnvelopeComputer::SmoothPoints(const ZuEnvelope& envelope) {
    const ZuEnvelope::PointList& p = envelope.Points;
    const int32_t n = p.Count();
    const bool sse2 = ZuHasSse2();
    ZeroFrom = Open;
    bool seen = false;
    for (int32_t i = n - 1; i >= 0; --i) {
        const ZuEnvelope::Point& pt = *p[i];
        if ((i > 0 && std::fabs(p[i - 1]->x - pt.x) <= 1e-8) || (i < n - 1 && std::fabs(p[i + 1]->x - pt.x) <= 1e-8))
            continue;
        if (std::fabs(pt.y) < 1e-50) {
            if (!seen) ZeroFrom = pt.x;
        } else {
            seen = true;
        }
        if (std::fabs(pt.SmoothX1) < 1e-5 && std::fabs(pt.SmoothX2) < 1e-5) continue;
        double xa = 0, xb = 0;
        envelope.GetPointHandles(i, xa, xb);
        Item* left = Items[i];
        Item* right = Items[i + 1];
        const double ya = left->ValueAt(xa), yb = right->ValueAt(xb);
        if (std::fabs(ya - yb) < 1e-50 && std::fabs(ya - pt.y) < 1e-50) continue;
        const double ma = left->LeftDerivative(xa), mb = right->RightDerivative(xb);
        Item* transition = nullptr;
        if (pt.SmoothingType == 0 || pt.SmoothingType == 1) {
            double t = -1;
            if (pt.SmoothingType == 0 && !(std::fabs(ma - mb) < 1e-50)) t = ((ya - yb) - (xa - xb) * mb) / (mb - ma);
            const ZuPointD a{xa, ya}, b{xb, yb};
            if (t >= 1e-10 && t <= (xb - xa) - 1e-10) {
                const ZuPointD control{xa + t, ya + ma * t};
                if (sse2) transition = Make<ItemBezierSSE>(a, control, b);
                else transition = Make<ItemBezier>(a, control, b);
            } else {
                ZuCubic cubic;
                cubic.SetHermite(a, ma, b, mb);
                transition = sse2 ? Make<ItemCubicSSE>(xb, cubic) : Make<ItemCubic>(xb, cubic);
            }
            try {
                Items.InsertAt(i + 1, transition);
            } catch (...) {
                Recycle(transition);
                throw;
            }
        }
        if (std::fabs(yb) >= 1e-50) seen = true;
        else if (!seen) ZeroFrom = xb;
        left->End = xa;
    }
}

template <typename T, typename FillItem>
void ZuEnvelopeComputer::FillBlock(T* out, double x, double step, int32_t n, bool snapToEnd, const FillItem& fill) {
    Advance(x);
    if (Items.IsEmpty()) {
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
        if (Cursor < last) {
            const double before = std::ceil((item.End - x) * inverse);
            if (before < double(n)) {
                k = before > 0 ? int32_t(before) : 0;
                crossing = true;
            }
        }
        if (k > 0) fill(item, out, x, step, k);
        x += k * step;
        if (crossing) {
            if (snapToEnd && item.End >= x) x = item.End;
            ++Cursor;
        }
        out += k;
        n -= k;
    }
    LastPosition = x;
}

void ZuEnvelopeComputer::Fill(double* out, double x0, double step, int32_t n) {
    FillBlock(out, x0, step, n, false,
              [](const Item& item, double* o, double x, double s, int32_t k) { item.FillDouble(o, x, s, k); });
}

void ZuEnvelopeComputer::FillFloat(float* out, double x0, double step, int32_t n) {
    FillBlock(out, x0, step, n, true,
              [](const Item& item, float* o, double x, double s, int32_t k) { item.FillFloat(o, x, s, k); });
}
