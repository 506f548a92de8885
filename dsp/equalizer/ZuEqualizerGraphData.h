#pragma once
// The data the equaliser's graphs hold, without their drawing: the point list of the band
// graph and the named frequency areas (drawn and edited by graphs/equalizer/ and graphs/gui/).

#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "core/ZuString.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cstdint>

// The points of a pull-point graph and the ranges they live in. P has x, y, q (0..1), type
// (0..8) and Store (context).
template <typename P>
class ZuPullPointList {
public:
    ZuPullPointList(double xMin, double xMax, double yMin, double yMax) noexcept
        : xMin(xMin), xMax(xMax), yMin(yMin), yMax(yMax) {}
    ZuPullPointList(const ZuPullPointList&) = delete;
    ZuPullPointList& operator=(const ZuPullPointList&) = delete;

    int32_t Count() const noexcept { return points.Count(); }
    P& operator[](int32_t i) noexcept { return *points[i]; }
    const P& operator[](int32_t i) const noexcept { return *points[i]; }

    void ClampPoints() noexcept {
        for (P* p : points) ClampPoint(*p);
    }
    // A stored "nan" reads as NaN, which std::clamp would let through: it goes to the low end.
    void ClampPoint(P& p) const noexcept {
        p.x = Within(p.x, xMin, xMax);
        p.y = Within(p.y, yMin, yMax);
        p.q = Within(p.q, 0.0, 1.0);
        p.type = std::clamp(p.type, int32_t{0}, int32_t{8});
    }
    static double Within(double v, double lo, double hi) noexcept { return v >= lo ? (v <= hi ? v : hi) : lo; }

    // For a list whose points exist already: the i-th child of that name loads point i.
    void StoreFixed(const ZuStorageContext& context, const ZuString& name) {
        ZuXMLItem* item = context.item;
        if (context.storing) {
            item->DeleteChildren();
            for (P* p : points) p->Store(ZuStorageContext{true, item->AppendChild(new ZuXMLItem(name))});
            return;
        }
        int32_t next = 0;
        for (int32_t c = 0; c < item->GetChildCount() && next < points.Count(); ++c) {
            ZuXMLItem* child = item->GetChild(c);
            if (!child->Name().EqualsNoCase(name)) continue;
            points[next++]->Store(ZuStorageContext{false, child});
        }
        ClampPoints();
    }

    // The graph's own form: loading replaces the points.
    void StoreVariable(const ZuStorageContext& context, const ZuString& name) {
        ZuXMLItem* item = context.item;
        if (context.storing) {
            for (P* p : points) p->Store(ZuStorageContext{true, item->AppendChild(new ZuXMLItem(name))});
            return;
        }
        points.RemoveAll();
        for (int32_t c = 0; c < item->GetChildCount(); ++c) {
            ZuXMLItem* child = item->GetChild(c);
            if (!child->Name().EqualsNoCase(name)) continue;
            P* p = new P();
            points.Append(p);
            p->Store(ZuStorageContext{false, child});
        }
        ClampPoints();
    }

    ZuOwnedList<P> points;
    double xMin, xMax, yMin, yMax;
};

// The named, coloured frequency bands of an areas graph (V names the value kind of the
// bounds; here log10 Hz). Changed and stored under its own lock.
template <typename V>
class ZuAreasGraphT {
public:
    struct Area {
        uint8_t flags = 0x27; // enabled when flags & 3
        ZuString name = "Undefined";
        double Min = 2.0;     // log10 Hz
        double Max = 2.0;
        uint8_t B = 0, G = 0, R = 255, A = 100;
        int32_t Row = 0;
        int32_t Height = 1;
        int32_t effectiveRow = 0;

        bool IsEnabled() const noexcept { return (flags & 3) != 0; }
        void Store(const ZuStorageContext& context);
    };

    ZuAreasGraphT() = default;
    ZuAreasGraphT(const ZuAreasGraphT&) = delete;
    ZuAreasGraphT& operator=(const ZuAreasGraphT&) = delete;

    void Store(const ZuStorageContext& context);

    ZuOwnedList<Area> areas;
    ZuLock lock;
    int32_t RowHeight = 20;
    bool FromTop = false;
    bool InvertRows = false;
    bool MaximizeRows = true;
    double Alpha = 0.5;
};

// The bounds of the equaliser's areas are log10 frequencies.
class ZuValueFrequencyLog;
extern template class ZuAreasGraphT<ZuValueFrequencyLog>;
