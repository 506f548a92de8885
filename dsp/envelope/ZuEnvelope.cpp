/*
 * Holds an envelope's points, loads and stores them as XML attributes, and keeps them in range and
 * in x order. Removed points can wait in spare_ for AppendPoint to take them again, which spares
 * heap calls once ReservePoints has run. PublishShown writes a fixed-size copy of the points under
 * a sequence count, and readers on other threads copy it without a lock, starting over when the
 * count moved. KeepShown asks the publisher to set one generation aside, so that ReadShownAt can
 * still find it after the next publish.
 */
#include "dsp/envelope/ZuEnvelope.h"

#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuEnumIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace {

// The descriptions of the segment types, in type order.
const char* const TypeDescriptions[ZuEnvelope::TypeCount] = {
    "Fastest, minimal curvature freedom.",
    "Fast, average curvature freedom.",
    "Very slow, very high curvature freedom.",
    "Normal speed, curvature adjustable in both axes.",
    "Double curved shape.",
    "Fast, no curvature, provides smooth connection between neighboring segments.",
    "Fast, no curvature, provides smooth connection between neighboring segments.",
    "Stairs-like image, curvature controls number of stairs.",
    "Pulses, curvature controls number of pulses.",
};

// Indexed by smoothing type; GetSmoothingTypeDescription carries the bound of 2 separately, so a
// new entry needs both.
const char* const SmoothingDescriptions[] = {
    "Slower, but usually gives less unnecessary curving.",
    "Faster, but can give unnecessary curving.",
};

// Smaller magnitudes are stored as 0, and positions closer than this count as equal. For ordinary
// coordinates that means identical values, since neighbouring doubles near 1 are about 2e-16
// apart.
constexpr double Tiny = 1e-50;

// Into low ... high; a number that is none (NaN from a stored "nan") becomes low.
double Clamp(double v, double low, double high) {
    // Comparisons with NaN are false, so the negated test catches it where v < low would let it
    // through.
    if (!(v >= low)) v = low;
    if (v > high) v = high;
    return v;
}

// A number attribute written only when it differs from 0.
void StoreNumber(const ZuStorageContext& context, const char* name, double& value) {
    if (context.storing) {
        // Removing the attribute matters when the item is written again: an older value left there
        // would come back on the next load.
        if (std::fabs(value) >= Tiny) context.item->SetAttributeDouble(name, value);
        else context.item->RemoveAttribute(name);
    } else {
        value = context.item->GetAttributeOrEmpty(name).ToDouble();
    }
}

// A switch written as 1 when set and removed when clear.
void StoreSwitch(const ZuStorageContext& context, const char* name, bool& value) {
    if (context.storing) {
        if (value) context.item->SetAttributeInt(name, 1);
        else context.item->RemoveAttribute(name);
    } else {
        value = context.item->GetAttributeOrEmpty(name).ToInteger() != 0;
    }
}

// The type a point without a "Type" attribute has.
int32_t ImpliedType(double c) { return std::fabs(c) < Tiny ? ZuEnvelope::TypeFourthOrder : ZuEnvelope::TypeExponential; }

} // namespace

ZuString ZuEnvelope::GetTypeDescription(int32_t type) {
    return type >= 0 && type < TypeCount ? ZuString(TypeDescriptions[type]) : ZuString();
}

ZuString ZuEnvelope::GetSmoothingTypeDescription(int32_t type) {
    return type >= 0 && type < 2 ? ZuString(SmoothingDescriptions[type]) : ZuString();
}

ZuString ZuEnvelope::Point::GetCurvatureText() const {
    // Rounded half up: floor, plus one from a fraction of one half.
    auto percent = [](double v) {
        const double r = std::floor(v * 100.0 + 0.5);
        // The range test guards the cast, which is undefined for huge values, and it fails for NaN
        // too; both show as 0%.
        ZuString text = ZuString::FromInteger(r >= -1e9 && r <= 1e9 ? static_cast<int64_t>(r) : 0);
        text += "%";
        return text;
    };
    auto count = [](int32_t n, const char* one, const char* many) {
        if (n < 2) return ZuString(one);
        ZuString text = ZuString::FromInt(n);
        text += many;
        return text;
    };
    switch (Type) {
    case TypeQuadratic:
    case TypeFourthOrder:
    case TypeExponential:
    case TypeDouble:
        return percent(c);
    case TypeBezier: {
        ZuString text = percent(cx);
        text += " x ";
        text += percent(c);
        return text;
    }
    case TypeStairs:
        return count(ZuEnvelopeComputer::StepCount(c), "1 stair", " stairs");
    case TypePulses:
        return count(ZuEnvelopeComputer::StepCount(c), "1 pulse", " pulses");
    default:
        return ZuString();
    }
}

// Stores or loads one point. On loading the order counts: the curvature comes before the type,
// which may be implied by it, and the flags before the smoothing widths, which depend on
// LinkedSides.
int32_t ZuEnvelope::Point::Store(const ZuStorageContext& context) {
    ZuXMLItem& item = *context.item;
    StoreNumber(context, "x", x);
    StoreNumber(context, "y", y);
    StoreNumber(context, "c", c);
    StoreNumber(context, "cx", cx);
    if (context.storing) {
        // The name is written only when a load could not infer it: c = 0.3 with TypeExponential
        // needs none, c = 0.3 with TypeFourthOrder does.
        if (Type != ImpliedType(c)) item.SetAttribute("Type", ZuEnumPointListType.GetName(Type));
        else item.RemoveAttribute("Type");
        item.SetAttributeInt("Flags", Flags);
        if (SmoothingType != 0) item.SetAttribute("SmoothingType", ZuEnumSmoothingType.GetName(SmoothingType));
        else item.RemoveAttribute("SmoothingType");
        StoreNumber(context, "SmoothX1", SmoothX1);
        // Linked sides share one width, so the second is left out here and copied from SmoothX1 on
        // loading.
        if (Flags & LinkedSides) item.RemoveAttribute("SmoothX2");
        else StoreNumber(context, "SmoothX2", SmoothX2);
        return 0;
    }
    // Only the curvatures are bounded here; the limits of x and y belong to the envelope and are
    // applied in ValidatePoints.
    c = Clamp(c, -1.0, 1.0);
    cx = Clamp(cx, -1.0, 1.0);
    if (item.HasAttribute("Type")) Type = ZuEnumPointListType.Parse(item.GetCachedAttribute());
    else Type = ImpliedType(c);
    if (item.HasAttribute("Flags")) Flags = static_cast<uint8_t>(item.GetCachedAttribute().ToInteger());
    else Flags = static_cast<uint8_t>(item.GetAttributeOrEmpty("fixed").ToInteger()) | DefaultFlags;
    SmoothingType = item.HasAttribute("SmoothingType") ? ZuEnumSmoothingType.Parse(item.GetCachedAttribute()) : 0;
    // A smoothing width is a share of the point's range, 0 ... 1; one that is no number would
    // spread into every value near the point, one outside would reach the host as its value.
    StoreNumber(context, "SmoothX1", SmoothX1);
    SmoothX1 = Clamp(SmoothX1, 0.0, 1.0);
    if (Flags & LinkedSides) SmoothX2 = SmoothX1;
    else StoreNumber(context, "SmoothX2", SmoothX2);
    SmoothX2 = Clamp(SmoothX2, 0.0, 1.0);
    return 0;
}

// MinX to MaxY have to be set before a load, because ValidatePoints clamps the loaded points to
// them.
int32_t ZuEnvelope::Store(const ZuStorageContext& context) {
    StoreSwitch(context, "DrawingMode", DrawingMode);
    StoreSwitch(context, "SnapToGridX", SnapToGridX);
    StoreSwitch(context, "SnapToGridY", SnapToGridY);
    if (context.storing) return context.StoreEnvelopePoints(Points, "Point", false);
    context.StoreEnvelopePoints(Points, "Point", true);
    ValidatePoints();
    return 0;
}

void ZuEnvelope::ValidatePoints() {
    bool ordered = true;
    for (int32_t i = 0; i < Points.Count(); ++i) {
        Point& p = *Points[i];
        p.x = Clamp(p.x, MinX, MaxX);
        p.y = Clamp(p.y, MinY, MaxY);
        // Both positions have been clamped by now, so two points beyond MaxX count as equal and
        // not as out of order.
        if (i > 0 && p.x < Points[i - 1]->x) ordered = false;
    }
    // A point that shares its predecessor's x moves just right of it; one that lies beyond
    // its successor moves just left of it; a point pushed out of the range goes.
    for (int32_t i = 0; i < Points.Count();) {
        Point& p = *Points[i];
        // Fixed and locked points keep their x; their free neighbours have to give way.
        if (p.Flags & (FixedX | Locked)) {
            ++i;
            continue;
        }
        if (i > 0 && Points[i - 1]->x >= p.x) {
            // Two points at 0.5 end up at 0.5 and 0.5 + 1e-10, which leaves the segment between
            // them a width above 0.
            p.x = Points[i - 1]->x + 1e-10;
            if (p.x > MaxX) {
                RemovePoint(i);
                // The index stays, because the next point has moved into this place.
                continue;
            }
        }
        if (i + 1 < Points.Count() && Points[i + 1]->x < p.x) {
            p.x = Points[i + 1]->x - 1e-10;
            if (p.x < MinX) {
                RemovePoint(i);
                continue;
            }
        }
        ++i;
    }
    if (!ordered) SortByX();
}

void ZuEnvelope::SortByX() {
    Points.CocktailSort([](const Point* a, const Point* b) -> int32_t {
        const double d = a->x - b->x;
        if (d > Tiny) return 1;
        if (d < -Tiny) return -1;
        const bool aFixed = (a->Flags & (FixedX | FixedY)) == (FixedX | FixedY);
        const bool bFixed = (b->Flags & (FixedX | FixedY)) == (FixedX | FixedY);
        // On equal x a point fixed in both axes goes before one that is not; other ties keep their
        // order.
        return bFixed && !aFixed ? 1 : 0;
    });
}

double ZuEnvelope::ValueAt(double x) const {
    ZuEnvelopeComputer computer(*this);
    return computer.ValueAt(x);
}

// The points are appended, not inserted, so the x order holds only if the list was empty;
// otherwise SortByX has to follow. FixedX keeps ValidatePoints from shifting them off the ends.
void ZuEnvelope::AddEndPoints(double leftY, double rightY) {
    for (const auto& [x, y] : {std::pair{MinX, leftY}, std::pair{MaxX, rightY}}) {
        Point* p = AppendPoint(x, y, 0);
        p->Flags = DefaultFlags | FixedX;
    }
}

// The copy's sequence is odd while a publish is under way. Its values are stored with release
// (none moves before the odd count) and loaded with acquire (the count's second look stays
// after them): plain moves on x86-64, and no fence, which ThreadSanitizer cannot follow.
namespace {

// Each field is atomic only by itself; that the fields belong together is shown by the sequence
// count alone.
template <typename T>
void Publish(T& field, T value) noexcept {
    __atomic_store(&field, &value, __ATOMIC_RELEASE);
}
template <typename T>
T Take(const T& field) noexcept {
    T value;
    __atomic_load(&field, &value, __ATOMIC_ACQUIRE);
    return value;
}

// One counter for all envelopes, so a number is not handed out twice. The first publish gets 1,
// which leaves 0 free to mean no generation.
uint64_t gShownGenerations = 0;

} // namespace

namespace {

// One whole copy under its sequence: false when a writer was half-way (the caller asks again).
bool ReadCopy(const ZuEnvelope::Shown& from, const uint32_t& sequence, ZuEnvelope::Shown& v) noexcept {
    const uint32_t before = __atomic_load_n(&sequence, __ATOMIC_ACQUIRE);
    if (before & 1) return false;
    // The count limits the loop below, and whether the copy is whole is known only after that
    // loop, so it is bounded before use.
    v.count = std::clamp(Take(from.count), 0, ZuEnvelope::kShownPoints);
    v.MinX = Take(from.MinX);
    v.MaxX = Take(from.MaxX);
    v.MinY = Take(from.MinY);
    v.MaxY = Take(from.MaxY);
    for (int32_t i = 0; i < v.count; ++i) {
        const ZuEnvelope::ShownPoint& s = from.points[i];
        v.points[i] = ZuEnvelope::ShownPoint{Take(s.x), Take(s.y), Take(s.c), Take(s.SmoothX1)};
    }
    // An unchanged even count means no publish started or ended during the copy. Otherwise v may
    // mix two publishes and must be thrown away.
    return __atomic_load_n(&sequence, __ATOMIC_RELAXED) == before;
}

// The generation a copy holds; false when a writer was half-way.
bool GenerationOf(const uint64_t& generation, const uint32_t& sequence, uint64_t& g, uint32_t& before) noexcept {
    // The count goes back to the caller too, so that it can tie points read later to this same
    // generation.
    before = __atomic_load_n(&sequence, __ATOMIC_ACQUIRE);
    if (before & 1) return false;
    g = Take(generation);
    return __atomic_load_n(&sequence, __ATOMIC_RELAXED) == before;
}

} // namespace

// Works for one publisher at a time, since the sequence is read and then stored without an atomic
// increment. The count goes from 4 to 5 during the writing and to 6 at the end.
void ZuEnvelope::PublishShown() noexcept {
    const uint32_t sequence = __atomic_load_n(&shownSequence_, __ATOMIC_RELAXED);
    // The odd count goes before the keep is looked at, and a keeper stores its keep before it
    // looks at the count: one of the two sees the other.
    __atomic_store_n(&shownSequence_, sequence + 1, __ATOMIC_SEQ_CST);
    const uint64_t keep = __atomic_load_n(&keep_, __ATOMIC_SEQ_CST);
    // Only the generation about to be overwritten is copied aside. A keep for any other leaves
    // kept_ as it is, so a generation set aside earlier survives further publishes.
    if (keep != 0 && keep == Take(shownGeneration_)) {
        const uint32_t k = __atomic_load_n(&keptSequence_, __ATOMIC_RELAXED);
        __atomic_store_n(&keptSequence_, k + 1, __ATOMIC_RELAXED);
        Publish(keptGeneration_, keep);
        const int32_t shown = Take(shown_.count);
        Publish(kept_.count, shown);
        Publish(kept_.MinX, Take(shown_.MinX));
        Publish(kept_.MaxX, Take(shown_.MaxX));
        Publish(kept_.MinY, Take(shown_.MinY));
        Publish(kept_.MaxY, Take(shown_.MaxY));
        for (int32_t i = 0; i < std::clamp(shown, 0, kShownPoints); ++i) {
            const ShownPoint& from = shown_.points[i];
            ShownPoint& to = kept_.points[i];
            Publish(to.x, Take(from.x));
            Publish(to.y, Take(from.y));
            Publish(to.c, Take(from.c));
            Publish(to.SmoothX1, Take(from.SmoothX1));
        }
        __atomic_store_n(&keptSequence_, k + 2, __ATOMIC_RELEASE);
    }
    // The new number goes out before the values, and after the old number has been used for the
    // copy aside.
    Publish(shownGeneration_, __atomic_add_fetch(&gShownGenerations, 1, __ATOMIC_RELAXED));
    // Points past kShownPoints are not shown; readers see the first ones only.
    const int32_t n = std::min(Points.Count(), kShownPoints);
    Publish(shown_.count, n);
    Publish(shown_.MinX, MinX);
    Publish(shown_.MaxX, MaxX);
    Publish(shown_.MinY, MinY);
    Publish(shown_.MaxY, MaxY);
    for (int32_t i = 0; i < n; ++i) {
        const Point& p = *Points[i];
        ShownPoint& s = shown_.points[i];
        Publish(s.x, p.x);
        Publish(s.y, p.y);
        Publish(s.c, p.c);
        Publish(s.SmoothX1, p.SmoothX1);
    }
    // The release store makes the values above visible to any reader that sees this even count.
    __atomic_store_n(&shownSequence_, sequence + 2, __ATOMIC_RELEASE);
}

// One load: a publish stores its number before its values, so a reader that finds values of a
// later publish finds its number too when it looks again.
uint64_t ZuEnvelope::ShownGeneration() const noexcept { return Take(shownGeneration_); }

// Returns only a copy taken between two looks at the same even count. There is no limit on the
// attempts, and after sixteen failed ones the thread gives up its time slice before each further
// try.
ZuEnvelope::Shown ZuEnvelope::ReadShown() const noexcept {
    Shown v;
    for (int32_t tries = 0;; ++tries) {
        const uint32_t before = __atomic_load_n(&shownSequence_, __ATOMIC_ACQUIRE);
        if ((before & 1) == 0) {
            v.count = std::clamp(Take(shown_.count), 0, kShownPoints);
            v.MinX = Take(shown_.MinX);
            v.MaxX = Take(shown_.MaxX);
            v.MinY = Take(shown_.MinY);
            v.MaxY = Take(shown_.MaxY);
            for (int32_t i = 0; i < v.count; ++i) {
                const ShownPoint& s = shown_.points[i];
                v.points[i] = ShownPoint{Take(s.x), Take(s.y), Take(s.c), Take(s.SmoothX1)};
            }
            if (__atomic_load_n(&shownSequence_, __ATOMIC_RELAXED) == before) return v;
        }
        // A publisher preempted half-way: let it finish.
        if (tries >= 16) std::this_thread::yield();
    }
}

// The request is stored first and the generation checked after it. True therefore means that the
// generation was still shown with the request in place, so the publish that replaces it will set
// it aside. On false, that is not assured, and the request stays in keep_ all the same. Passing 0
// withdraws a request and returns false.
bool ZuEnvelope::KeepShown(uint64_t generation) noexcept {
    __atomic_store_n(&keep_, generation, __ATOMIC_SEQ_CST);
    const uint32_t before = __atomic_load_n(&shownSequence_, __ATOMIC_SEQ_CST);
    if (generation == 0 || (before & 1)) return false;
    const uint64_t shown = Take(shownGeneration_);
    return __atomic_load_n(&shownSequence_, __ATOMIC_RELAXED) == before && shown == generation;
}

// Looks first at the shown copy, then at the one set aside. After KeepShown(7) and a publish of 8,
// the first loop leaves on seeing 8 and the second finds 7 in kept_. On false v may already hold
// values of an abandoned attempt.
bool ZuEnvelope::ReadShownAt(uint64_t generation, Shown& v) const noexcept {
    if (generation == 0) return false;
    // A publish copies aside before it moves the shown generation: one not shown any more is
    // aside already, unless a later keep replaced it.
    for (int32_t tries = 0;; ++tries) {
        uint32_t before = 0;
        uint64_t shown = 0;
        if (GenerationOf(shownGeneration_, shownSequence_, shown, before)) {
            if (shown != generation) break;
            // ReadCopy checks only its own span, and a publish could have fallen between reading
            // the generation and starting the copy. Comparing with the earlier count rules that
            // out.
            if (ReadCopy(shown_, shownSequence_, v) && __atomic_load_n(&shownSequence_, __ATOMIC_RELAXED) == before)
                return true;
        }
        if (tries >= 16) std::this_thread::yield();
    }
    for (int32_t tries = 0;; ++tries) {
        uint32_t before = 0;
        uint64_t kept = 0;
        if (GenerationOf(keptGeneration_, keptSequence_, kept, before)) {
            if (kept != generation) return false;
            if (ReadCopy(kept_, keptSequence_, v) && __atomic_load_n(&keptSequence_, __ATOMIC_RELAXED) == before)
                return true;
        }
        if (tries >= 16) std::this_thread::yield();
    }
}

// Copies a single point with its ranges instead of the whole set. The answer that a point doesn't
// exist is checked against the sequence as well. Use point and ranges only on true, since a failed
// attempt may have written to them.
bool ZuEnvelope::ReadShownPoint(int32_t index, ShownPoint& point, double ranges[4]) const noexcept {
    if (index < 0 || index >= kShownPoints) return false;
    const ShownPoint& s = shown_.points[index];
    for (int32_t tries = 0;; ++tries) {
        const uint32_t before = __atomic_load_n(&shownSequence_, __ATOMIC_ACQUIRE);
        if ((before & 1) == 0) {
            const bool exists = index < Take(shown_.count);
            if (exists) {
                ranges[0] = Take(shown_.MinX);
                ranges[1] = Take(shown_.MaxX);
                ranges[2] = Take(shown_.MinY);
                ranges[3] = Take(shown_.MaxY);
                point = ShownPoint{Take(s.x), Take(s.y), Take(s.c), Take(s.SmoothX1)};
            }
            if (__atomic_load_n(&shownSequence_, __ATOMIC_RELAXED) == before) return exists;
        }
        if (tries >= 16) std::this_thread::yield();
    }
}

// Points move between the two lists, so each needs room for all of them. With 3 in use, 2 spare
// and n = 8, three new points are made and both lists can hold 8.
void ZuEnvelope::ReservePoints(int32_t n) {
    // Both lists can take every point there is, and there are at least n.
    const int32_t all = std::max(n, Points.Count() + spare_.points.Count());
    Points.KeepCapacity(all);
    spare_.points.KeepCapacity(all);
    while (Points.Count() + spare_.points.Count() < n) spare_.points.Append(new Point());
}

// Removing from the end moves no other point, and the points become spares for the next
// AppendPoint.
void ZuEnvelope::ClearPoints() {
    while (Points.Count() > 0) RemovePoint(Points.Count() - 1);
}

void ZuEnvelope::RemovePoint(int32_t index) {
    Point* p = Points[index];
    // Passing true takes the pointer out of the list and leaves the point alive, as it is still
    // needed below.
    Points.RemoveAt(index, true);
    try {
        spare_.points.Append(p);
    } catch (...) {
        // The point is in neither list at this moment, so it would leak if it were not deleted
        // here.
        delete p;
        throw;
    }
}

// Takes the last spare point if there is one, and overwrites it whole so that flags and smoothing
// of its former use don't survive. The envelope owns the returned point, and the caller may only
// adjust it.
ZuEnvelope::Point* ZuEnvelope::AppendPoint(double x, double y, double c) {
    Point* p = nullptr;
    if (const int32_t spare = spare_.points.Count(); spare > 0) {
        p = spare_.points[spare - 1];
        spare_.points.RemoveAt(spare - 1, true);
        *p = Point(x, y, c);
    } else {
        p = new Point(x, y, c);
    }
    try {
        Points.Append(p);
    } catch (...) {
        delete p;
        throw;
    }
    return p;
}

void ZuEnvelope::GetPointRange(int32_t index, double& left, double& right) const {
    const int32_t n = Points.Count();
    const double x = Points[index]->x;
    left = right = x;
    if (Points[index]->Flags & Proportional) {
        double a = 1.7e308;
        if (index >= 1) a = std::min(a, x - (x + Points[index - 1]->x) / 2);
        if (index < n - 1) a = std::min(a, (x + Points[index + 1]->x) / 2 - x);
        left = x - a;
        right = x + a;
        return;
    }
    if (index > 0) left = (x + Points[index - 1]->x) / 2;
    if (index < n - 1) right = (Points[index + 1]->x + x) / 2;
    // An end point has one neighbour, so its outer side mirrors the inner one: the point at 0 gets
    // -0.2 to 0.2. A lone point keeps left and right at x.
    if (index == 0) left = x - (right - x);
    if (index == n - 1) right = x + (x - left);
}

void ZuEnvelope::GetPointHandles(int32_t index, double& left, double& right) const {
    double l = 0, r = 0;
    GetPointRange(index, l, r);
    const Point& p = *Points[index];
    const double s1 = p.SmoothX1;
    const double s2 = (p.Flags & LinkedSides) ? s1 : p.SmoothX2;
    // A width of 0 puts the handle on the point and 1 on the edge of its range. For the middle
    // point above, 0.5 on linked sides gives 0.3 and 0.55.
    left = (1 - s1) * p.x + s1 * l;
    right = (1 - s2) * p.x + s2 * r;
}

// Expects the points in x order. With points at 0, 0.4 and 1, x = 0.5 gives 1, x = -0.1 gives -1,
// and x = 1 gives 3, the count, because no point lies to the right. An empty list gives 0.
int32_t ZuEnvelope::FindSegment(double x) const {
    const int32_t n = Points.Count();
    if (n <= 0) return n;
    for (int32_t i = 0; i < n; ++i)
        if (Points[i]->x > x) return i - 1;
    return n;
}

void ZuEnvelope::RemoveDuplicatePoints() {
    for (int32_t i = 1; i < Points.Count();) {
        const Point& a = *Points[i - 1];
        const Point& b = *Points[i];
        // After a removal the index stays, so a run of equal points shrinks to its first one.
        if (std::fabs(a.x - b.x) < Tiny && std::fabs(a.y - b.y) < Tiny) RemovePoint(i);
        else ++i;
    }
}

// Without withRange, scaled points may lie outside MinY to MaxY until ValidatePoints clamps them.
void ZuEnvelope::ScaleY(double factor, bool withRange) {
    for (Point* p : Points) p->y *= factor;
    if (withRange) {
        MinY *= factor;
        MaxY *= factor;
    }
}

void ZuEnvelope::FitYToRange() {
    if (Points.Count() < 2) return;
    double low = Points[0]->y, high = Points[0]->y;
    for (const Point* p : Points) {
        low = std::min(low, p->y);
        high = std::max(high, p->y);
    }
    // A flat envelope has no span to stretch, and the division below would be by 0.
    if (high - 1e-20 <= low) return;
    for (int32_t i = 1; i < Points.Count(); ++i)
        Points[i]->y = (Points[i]->y - low + MinY) * (MaxY - MinY) / (high - low);
}

int32_t ZuEnvelope::CountSelected() const {
    int32_t n = 0;
    for (const Point* p : Points)
        if (p->Flags & Selected) ++n;
    return n;
}

void ZuEnvelope::SelectAll() {
    for (Point* p : Points) p->Flags |= Selected;
}

void ZuEnvelope::DeselectAll() {
    for (Point* p : Points) p->Flags &= static_cast<uint8_t>(~Selected);
}

void ZuEnvelope::DeleteSelected() {
    // Runs backwards so that a removal doesn't shift the points still to be visited. Selected
    // points fixed in either axis stay.
    for (int32_t i = Points.Count() - 1; i >= 0; --i) {
        const uint8_t f = Points[i]->Flags;
        if ((f & Selected) && !(f & (FixedX | FixedY))) Points.RemoveAt(i);
    }
}
