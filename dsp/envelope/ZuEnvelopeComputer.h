#pragma once
// An envelope built into a chain of segment items and read one position at a time or in
// blocks of evenly spaced positions. A cursor stays on the current item, so increasing
// positions cost one item step each. No lock: each user keeps its own computer.

#include "core/ZuList.h"

#include <cstdint>

class ZuEnvelope;

class ZuEnvelopeComputer {
public:
    // One stretch of the curve: from the previous item's End (inclusive) to its own End
    // (exclusive). Items are immutable once built; fills write n values at x0, x0 + step,
    // ... (each position the previous plus step) and need step > 0, n >= 0.
    class Item {
    public:
        explicit Item(double end) noexcept : End(end) {}
        virtual ~Item() = default;

        virtual Item* Clone() const { return nullptr; }
        virtual void FillFloat(float* out, double x0, double step, int32_t n) const;
        virtual void FillDouble(double* out, double x0, double step, int32_t n) const;
        virtual double ValueAt(double x) const;
        // out[i] = ValueAt(x[i]) for positions the caller found inside this item.
        virtual void ValuesAt(const float* x, double* out, int32_t n) const;
        // Finite differences over 1e-10 unless the kind knows better.
        virtual double LeftDerivative(double x) const;
        virtual double RightDerivative(double x) const;

        double End;

    protected:
        Item(const Item&) = default;
        Item& operator=(const Item&) = default;
    };

    class ItemConstant;
    class ItemLinear;
    class ItemExponencial;
    class ItemStairs;
    class ItemPulses;
    class ItemQuadratic;
    class ItemQuadraticSSE;
    class ItemFourthOrder;
    class ItemFourthOrderSSE;
    class ItemDouble;
    class ItemBezier;
    class ItemBezierSSE;
    class ItemCubic;
    class ItemCubicSSE;

    // The chain's items live in slots the computer keeps (see Reserve); the list does not own them.
    using ItemList = ZuList<Item*, 2>;

    // An empty chain (every position gives 0) until Build.
    ZuEnvelopeComputer() = default;
    explicit ZuEnvelopeComputer(const ZuEnvelope& envelope);
    ~ZuEnvelopeComputer();
    ZuEnvelopeComputer(const ZuEnvelopeComputer&) = delete;
    ZuEnvelopeComputer& operator=(const ZuEnvelopeComputer&) = delete;

    // Room for chains of up to n items: their slots and the list are made now and kept, so a
    // Build that stays within them makes no heap call (the audio thread rebuilds curves).
    void Reserve(int32_t n);
    int32_t SlotCount() const noexcept { return Items.Count() + freeSlots_.Count(); }

    // Replaces the chain. Throws "Invalid control point type." for a segment type outside
    // 0 ... 8; the items built before stay, and evaluation stays inside them.
    void Build(const ZuEnvelope& envelope);

    // The value at x; the cursor only moves forward, so a lower x needs Rewind first.
    // Inline: the audio road evaluates a curve once per sample.
    double ValueAt(const double& x) {
        Advance(x);
        LastPosition = x;
        if (Items.IsEmpty()) return 0;
        return Items[Cursor]->ValueAt(x);
    }
    // Rewind then ValueAt at each x[i] in turn, handing sink(i, value) the results: the cursor
    // and the bounds of its item stay in registers, and each run of positions inside one item
    // is evaluated by one call. The sink may write over x[i] and the positions before it.
    template <typename Sink>
    void ValuesAt(const float* x, int32_t n, Sink&& sink) {
        if (n <= 0) return;
        if (Items.IsEmpty()) {
            for (int32_t i = 0; i < n; ++i) sink(i, 0.0);
            LastPosition = x[n - 1];
            return;
        }
        constexpr int32_t kRun = 64;
        double values[kRun];
        Item* const* items = &Items[0];
        const int32_t last = Items.Count() - 1;
        int32_t cursor = Cursor;
        double position = LastPosition;
        double low = cursor > 0 ? items[cursor - 1]->End : -1.7e308;
        double high = cursor < last ? items[cursor]->End : 1.7e308;
        for (int32_t i = 0; i < n;) {
            const double v = x[i];
            if (!(v >= low && v < high)) {
                if (v < position)
                    while (cursor > 0 && items[cursor - 1]->End > v) --cursor;
                while (cursor < last && items[cursor]->End <= v) ++cursor;
                low = cursor > 0 ? items[cursor - 1]->End : -1.7e308;
                high = cursor < last ? items[cursor]->End : 1.7e308;
            }
            // The run: positions after the first that stay inside the item (a NaN ends it).
            const int32_t end = i + kRun < n ? i + kRun : n;
            int32_t j = i + 1;
            while (j < end && x[j] >= low && x[j] < high) ++j;
            items[cursor]->ValuesAt(x + i, values, j - i);
            position = x[j - 1]; // before the sink, which may write over the positions
            for (int32_t k = i; k < j; ++k) sink(k, values[k - i]);
            i = j;
        }
        Cursor = cursor;
        LastPosition = position;
    }
    // Moves the cursor back so that x can be evaluated.
    void Rewind(const double& x) {
        if (!(x < LastPosition)) return;
        while (Cursor > 0 && Items[Cursor - 1]->End > x) --Cursor;
        LastPosition = x;
    }
    void Fill(double* out, double x0, double step, int32_t n);
    void FillFloat(float* out, double x0, double step, int32_t n);

    // The number of stairs or pulses for a curvature: max(1, 64·c² rounded half up).
    static int32_t StepCount(double c) noexcept;

    double GetLastPosition() const noexcept { return LastPosition; }
    int32_t GetCursor() const noexcept { return Cursor; }
    double GetMinX() const noexcept { return MinX; }
    double GetMaxX() const noexcept { return MaxX; }
    // The smallest position from which the curve stays at zero to its end; 1.7e308 when
    // it does not end at zero.
    double GetZeroFrom() const noexcept { return ZeroFrom; }
    const ItemList& GetItems() const noexcept { return Items; }

private:
    template <typename T, typename FillItem>
    void FillBlock(T* out, double x, double step, int32_t n, bool snapToEnd, const FillItem& fill);
    void Advance(double x) noexcept {
        const int32_t last = Items.Count() - 1;
        while (Cursor < last && Items[Cursor]->End <= x) ++Cursor;
    }
    // The chain made afresh; records where each segment item lands for RebuildInPlace.
    void BuildFresh(const ZuEnvelope& envelope);
    // The chain's items built again in the slots they hold, when the points give the last build's
    // layout (point count, and a smoothing transition at the same points); false otherwise, and
    // the chain is then left for BuildFresh to replace.
    bool RebuildInPlace(const ZuEnvelope& envelope);
    // Item i (from point i - 1 to point i) as the first pass makes it: a smooth segment gets a
    // constant stand-in. In place it goes over `at`, and a bad type answers null instead of
    // throwing.
    template <bool InPlace>
    Item* SegmentItem(const ZuEnvelope& envelope, int32_t i, bool smooth, bool sse2, Item* at);
    template <bool InPlace>
    void SmoothSegments(const ZuEnvelope& envelope, bool sse2);
    template <bool InPlace>
    bool SmoothPoints(const ZuEnvelope& envelope, bool sse2);
    // Segment item j before the transitions: Items[j] while building afresh, else where the
    // last build put it.
    template <bool InPlace>
    Item*& Segment(int32_t j) noexcept {
        if constexpr (InPlace) return Items[segmentAt_[j]];
        else return Items[j];
    }
    // An item of kind K in a free slot (a new one when none is free).
    template <typename K, typename... A>
    Item* Make(A&&... arguments);
    // An item of kind K in the slot of `at` (every slot holds every kind), or in a free slot.
    template <bool InPlace, typename K, typename... A>
    Item* Put(Item* at, A&&... arguments);
    // The item's slot becomes free again.
    void Recycle(Item* item) noexcept;
    void RecycleAll() noexcept;

    ItemList Items;
    ZuList<void*, 2> freeSlots_;
    // Where the last build put segment item j (0 ... points) in Items, for the points count
    // layoutPoints_; -1 when the last build did not finish. Room for every slot is kept.
    ZuList<int32_t, 2> segmentAt_;
    int32_t layoutPoints_ = -1;
    double LastPosition = 0;
    int32_t Cursor = 0;
    double MinX = 0;
    double MaxX = 0;
    double ZeroFrom = 1.7e308;
};
