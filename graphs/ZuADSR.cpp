/*
 * Turns stage times, levels and curvatures into a list of points and feeds that list to the
 * computer. One path writes the points straight from the stage values, the other scales the two
 * custom shapes in time and joins them end to end. A changed stage value shows in neither result
 * until BuildEnvelope runs again.
 */
#include "graphs/ZuADSR.h"

#include "core/ZuScopedLock.h"

#include <cmath>

namespace {

// Sustain holds for this long (times the time scale) before the release starts.
constexpr double SustainTime = 0.05;

ZuEnvelope::Point* NewPoint(double x, double y, double c, double smooth1, double smooth2) {
    ZuEnvelope::Point* p = new ZuEnvelope::Point(x, y, c);
    p->Flags = 0;
    p->SmoothX1 = smooth1;
    p->SmoothX2 = smooth2;
    return p;
}

} // namespace

ZuADSR::ZuADSR() {
    CustomAttack.AddEndPoints(0, 1);
    CustomRelease.AddEndPoints(1, 0);
    BuildEnvelope();
}

void ZuADSR::BuildEnvelope() {
    // The lock spans the point edits and Computer.Build, so a reader holding it never meets a
    // half-filled list.
    ZuScopedLock hold(Lock);
    if (Custom) BuildCustom();
    else BuildStandard();
    Computer.Build(Envelope);
}

void ZuADSR::BuildStandard() {
    // Each end adds to the one before, so the order matters. The defaults give 0, 0.01, 0.01,
    // 0.11, 0.16 and 0.66, and five points.
    DelayEnd = TimeScale * Delay;
    AttackEnd = DelayEnd + TimeScale * Attack;
    HoldEnd = AttackEnd + TimeScale * Hold;
    DecayEnd = HoldEnd + TimeScale * Decay;
    SustainEnd = DecayEnd + TimeScale * SustainTime;
    ReleaseEnd = SustainEnd + TimeScale * Release;

    ZuEnvelope::PointList& points = Envelope.Points;
    points.RemoveAll();
    points.Append(NewPoint(0, 0, -AttackCurvature, 0, 0));
    if (DelayEnd > 0) points.Append(NewPoint(DelayEnd, 0, -AttackCurvature, Smoothing, Smoothing));
    points.Append(NewPoint(AttackEnd, 1, DecayCurvature, Smoothing, Smoothing));
    if (HoldEnd - 1e-20 > AttackEnd) points.Append(NewPoint(HoldEnd, 1, DecayCurvature, Smoothing, Smoothing));
    if (std::fabs(Sustain - 1) >= 1e-50) points.Append(NewPoint(DecayEnd, Sustain, 0, Smoothing, 0));
    points.Append(NewPoint(SustainEnd, Sustain, ReleaseCurvature, 0, 0));
    points.Append(NewPoint(ReleaseEnd, 0, 0, 0, 0));
    Envelope.MinX = 0;
    Envelope.MaxX = ReleaseEnd;
}

void ZuADSR::BuildCustom() {
    DelayEnd = 0;
    // Delay, Hold, Decay and Sustain are not read here.
    AttackEnd = HoldEnd = DecayEnd = TimeScale * Attack;
    SustainEnd = AttackEnd + TimeScale * SustainTime;
    ReleaseEnd = SustainEnd + TimeScale * Release;

    Envelope = CustomAttack;
    Envelope.MinX *= AttackEnd;
    Envelope.MaxX *= AttackEnd;
    for (ZuEnvelope::Point* p : Envelope.Points) p->x *= AttackEnd;
    Envelope.MinX = 0;
    Envelope.MaxX = ReleaseEnd;

    ZuEnvelope release = CustomRelease;
    const double length = TimeScale * Release;
    release.MinX *= length;
    release.MaxX *= length;
    for (ZuEnvelope::Point* p : release.Points) p->x = p->x * length + SustainEnd;
    // A release starting at zero would divide by zero, so it is left unscaled. An attack ending on
    // 0.8 and a release starting at 1 give the factor 0.8.
    if (!Envelope.Points.IsEmpty() && !release.Points.IsEmpty() && std::fabs(release.Points[0]->y) > 1e-50) {
        // The release starts at the level the attack part ends on.
        const double factor = Envelope.Points[Envelope.Points.Count() - 1]->y / release.Points[0]->y;
        release.ScaleY(factor, true);
    }
    release.StretchY();
    Envelope.Points.AppendCopies(release.Points);
    Envelope.ValidatePoints();
}
