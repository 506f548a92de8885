#pragma once
// The breakpoint curve of the system: control points inside an x and a y range, with the
// editing options stored beside them. The data lives here, below the graph editors, so that
// the envelope computer and the signal generator reach it as well as the graphs do.

#include "core/ZuList.h"
#include "core/ZuString.h"

#include <cstdint>

struct ZuStorageContext;

class ZuEnvelope {
public:
    // Flag bits of a point.
    enum : uint8_t {
        FixedX = 0x01,       // cannot move horizontally (end points)
        FixedY = 0x02,       // cannot move vertically
        LinkedSides = 0x04,  // SmoothX2 follows SmoothX1
        Proportional = 0x08, // the point's range is symmetric
        Selected = 0x10,     // editing state of the envelope graph
        Locked = 0x40,
        DefaultFlags = LinkedSides | Proportional,
    };

    // Segment shapes, stored by name ("Mode 1" ... "Pulses").
    enum : int32_t {
        TypeQuadratic = 0,
        TypeFourthOrder = 1,
        TypeExponential = 2,
        TypeBezier = 3,
        TypeDouble = 4,
        TypeSmooth1 = 5,
        TypeSmooth2 = 6,
        TypeStairs = 7,
        TypePulses = 8,
        TypeCount = 9,
    };

    // Type flags: the shape reads cx (1), c (2).
    enum : int32_t { UsesCx = 1, UsesC = 2 };

    // One control point; the segment that starts at it takes its Type, c and cx.
    struct Point {
        Point() = default;
        Point(double x, double y, double c) : x(x), y(y), c(c) {}

        // No curvature that its type reads (types that read neither are straight). Inline: a
        // curve rebuilt on the audio thread asks it of every segment.
        bool IsStraight() const noexcept {
            const int32_t flags = GetTypeFlags(Type);
            if ((flags & UsesCx) && !(cx < 1e-20 && cx > -1e-20)) return false;
            if ((flags & UsesC) && !(c < 1e-20 && c > -1e-20)) return false;
            return true;
        }
        // The curvature as the editor shows it: "25%", "50% x -25%", "16 stairs", "4 pulses";
        // empty for the types without curvature.
        ZuString GetCurvatureText() const;
        // Writes (storing) or reads the point's attributes; keys equal to their defaults
        // are removed.
        int32_t Store(const ZuStorageContext& context);

        double x = 0;
        double y = 0;
        uint8_t Flags = DefaultFlags;
        double cx = 0;
        double c = 0;
        double SmoothX1 = 0;
        double SmoothX2 = 0;
        int32_t Type = TypeFourthOrder;
        int32_t SmoothingType = 0;
    };

    using PointList = ZuOwnedList<Point, 2>;

    // The type flags (UsesCx, UsesC) of a segment type; 0 outside 0 ... 8.
    static int32_t GetTypeFlags(int32_t type) noexcept {
        constexpr int32_t flags[TypeCount] = {6, 6, 6, 3, 6, 4, 4, 2, 2};
        return type >= 0 && type < TypeCount ? flags[type] : 0;
    }
    // The editor's description of a segment type and of a smoothing type; empty outside.
    static ZuString GetTypeDescription(int32_t type);
    static ZuString GetSmoothingTypeDescription(int32_t type);

    // Store: writes or reads "DrawingMode", "SnapToGridX", "SnapToGridY" and one "Point"
    // child per point. Reading validates and returns 0; writing returns the number of points.
    int32_t Store(const ZuStorageContext& context);

    // Clamps every point into the ranges, separates points that share an x and sorts.
    void ValidatePoints();
    // Stable by x; among points within 1e-50 fully fixed points come first.
    void SortByX();
    // The curve at x through a temporary envelope computer; for one-off queries.
    double ValueAt(double x) const;
    // Becomes a copy of other: its points, ranges, drawing mode and grid snapping. The points
    // this envelope holds (and its spare ones) take the values, so a copy of a size seen before
    // makes no heap call.
    void CopyFrom(const ZuEnvelope& other) {
        if (&other == this) return;
        const int32_t n = other.Points.Count();
        while (Points.Count() > n) RemovePoint(Points.Count() - 1);
        while (Points.Count() < n) AppendPoint(0, 0, 0);
        for (int32_t i = 0; i < n; ++i) *Points[i] = *other.Points[i];
        MinX = other.MinX;
        MaxX = other.MaxX;
        MinY = other.MinY;
        MaxY = other.MaxY;
        DrawingMode = other.DrawingMode;
        SnapToGridX = other.SnapToGridX;
        SnapToGridY = other.SnapToGridY;
    }
    // Appends (MinX, leftY) and (MaxX, rightY), fixed in x, straight, unsmoothed.
    void AddEndPoints(double leftY, double rightY);

    // Points leave through ClearPoints and RemovePoint into a spare list and come back through
    // AppendPoint, so curves rebuilt on the audio thread reuse them. ReservePoints makes room
    // for n points (list and spares), and the lists then keep their storage.
    void ReservePoints(int32_t n);
    void ClearPoints();
    void RemovePoint(int32_t index);
    // A point (x, y, c) with the other fields at their defaults, appended.
    Point* AppendPoint(double x, double y, double c);
    int32_t SparePointCount() const noexcept { return spare_.points.Count(); }

    // The x interval a point owns: half-way to its neighbours (mirrored at the ends), or
    // symmetric with the smaller half when the point is proportional.
    void GetPointRange(int32_t index, double& left, double& right) const;
    // Where the point's smoothing transition begins and ends.
    void GetPointHandles(int32_t index, double& left, double& right) const;
    // The index of the last point at or before x: -1 before the first, the count at or
    // beyond the last.
    int32_t FindSegment(double x) const;
    void RemoveDuplicatePoints();
    void ScaleY(double factor, bool withRange);
    // Stretches every point after the first so the points span the y range.
    void FitYToRange();
    void StretchY() { FitYToRange(); }

    // Host threads ask for the first points' values at any time, and a lock they held would
    // keep the audio thread waiting: they read a copy instead, never the point list (a load
    // rebuilds and frees its points). Whoever changes the points or ranges publishes the copy
    // afterwards under the owner's lock (one writer at a time); a read never waits on a lock
    // and gives one published state whole (a sequence count around the values).
    static constexpr int32_t kShownPoints = 5;
    struct ShownPoint {
        double x = 0;
        double y = 0;
        double c = 0;
        double SmoothX1 = 0;
    };
    struct Shown {
        int32_t count = 0; // the points published, at most kShownPoints
        double MinX = 0;
        double MaxX = 1;
        double MinY = 0;
        double MaxY = 1;
        ShownPoint points[kShownPoints];
    };
    void PublishShown() noexcept;
    Shown ReadShown() const noexcept;
    // One published point and the ranges (MinX, MaxX, MinY, MaxY), as ReadShown gives them;
    // false past the published points. The smoothing scan asks for each value every block.
    bool ReadShownPoint(int32_t index, ShownPoint& point, double ranges[4]) const noexcept;
    // The publish the copy holds: every publish of any envelope takes a new number, 0 before
    // the first. A reader that saw the same number before and after its reads, and sees it
    // again later, would read the same values.
    uint64_t ShownGeneration() const noexcept;
    // A reader that puts off reading one publish asks for it to be kept: the next publish over
    // it copies it aside first (one keep at a time, a later one replaces it). False when that
    // publish is no longer the one shown (nothing is kept then).
    bool KeepShown(uint64_t generation) noexcept;
    // The copy of that publish while it is shown or kept aside; false once it is neither.
    bool ReadShownAt(uint64_t generation, Shown& v) const noexcept;

    int32_t CountSelected() const;
    int32_t GetSelectedCount() const { return CountSelected(); }
    void SelectAll();
    void DeselectAll();
    // Deletes the selected points that are fixed in neither direction.
    void DeleteSelected();

    PointList Points;
    double MinX = 0;
    double MaxX = 1;
    double MinY = 0;
    double MaxY = 1;
    bool DrawingMode = false;
    bool SnapToGridX = false;
    bool SnapToGridY = false;

private:
    // Copies of an envelope start without spares.
    struct Spare {
        Spare() = default;
        Spare(const Spare&) {}
        Spare& operator=(const Spare&) { return *this; }
        PointList points;
    };
    Spare spare_;
    Shown shown_;
    uint32_t shownSequence_ = 0; // odd while a publish is under way
    uint64_t shownGeneration_ = 0;
    uint64_t keep_ = 0; // the publish a reader asked to keep
    Shown kept_;
    uint32_t keptSequence_ = 0; // odd while the copy aside is written
    uint64_t keptGeneration_ = 0;
};
