// The level shape: the automatic transfer curve, its domains and the gain at a level.

#include "dynamics/BriscaFollower.h"

#include "dynamics/BriscaBlockMath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr double kFloor = -140;
constexpr double kNoRange = 96;
constexpr double kInfiniteRatio = 1.7e308;

struct CurveNode {
    double x;
    double expander;
    double ratio;
    double knee;
    double range;
    double y;
};

// The nodes of one curve on the stack: a curve of m stages never has more than 3 m + 4 (the
// two ends, each stage, one split per expander and per range, the gate's two), so building one
// makes no heap call for the stages a plug-in has.
class NodeList {
public:
    explicit NodeList(int32_t stages) { Reserve(3 * std::max(stages, 0) + 8); }
    int32_t Count() const noexcept { return count_; }
    CurveNode& operator[](int32_t i) noexcept { return data_[i]; }
    const CurveNode* begin() const noexcept { return data_; }
    const CurveNode* end() const noexcept { return data_ + count_; }
    void Append(const CurveNode& node) { InsertAt(count_, node); }
    void InsertAt(int32_t i, const CurveNode& node) {
        if (count_ == capacity_) Reserve(2 * capacity_);
        for (int32_t k = count_; k > i; --k) data_[k] = data_[k - 1];
        data_[i] = node;
        ++count_;
    }
    void RemoveAt(int32_t i) noexcept {
        for (int32_t k = i; k + 1 < count_; ++k) data_[k] = data_[k + 1];
        --count_;
    }
    void Swap(int32_t i, int32_t j) noexcept { std::swap(data_[i], data_[j]); }

private:
    void Reserve(int32_t n) {
        if (n <= capacity_) return;
        std::unique_ptr<CurveNode[]> bigger(new CurveNode[static_cast<size_t>(n)]);
        std::copy(data_, data_ + count_, bigger.get());
        heap_ = std::move(bigger);
        data_ = heap_.get();
        capacity_ = n;
    }

    static constexpr int32_t kInline = 32;
    CurveNode inline_[kInline];
    std::unique_ptr<CurveNode[]> heap_;
    CurveNode* data_ = inline_;
    int32_t capacity_ = kInline;
    int32_t count_ = 0;
};

void RemoveNodes(NodeList& nodes, int32_t first, int32_t last) {
    for (int32_t i = last; i >= first; --i) nodes.RemoveAt(i);
}

// 0 dB is exactly 1 (pow(10, 0) is).
double Amplitude(double dB) { return dB > kFloor ? (dB == 0 ? 1.0 : std::pow(10.0, dB / 20)) : 0.0; }

void SetPoint(ZuEnvelope::Point* p, double x, double y, double knee) {
    *p = ZuEnvelope::Point(x, y, 0);
    p->Type = ZuEnvelope::TypeFourthOrder;
    p->c = 0;
    p->cx = 0;
    p->SmoothingType = 0;
    p->SmoothX1 = knee;
    p->SmoothX2 = knee;
    p->Flags = 12;
}

void AppendPoint(ZuEnvelope& points, double x, double y, double knee) { SetPoint(points.AppendPoint(x, y, 0), x, y, knee); }

double Evaluate(ZuEnvelopeComputer& c, double x) {
    c.Rewind(x);
    return c.ValueAt(x);
}

} // namespace

double BriscaFollower::BuildAutomaticCurve(const Stage* stages, int32_t m, const Gate* gate, ZuEnvelope& points,
                                           double end, bool extend) {
    NodeList nodes(m);
    nodes.Append({kFloor, -1, 1, 0, kNoRange, kFloor});
    double lowest = 1.7e308;
    for (int32_t k = 0; k < m; ++k) {
        const Stage& st = stages[k];
        lowest = std::min(lowest, st.Threshold);
        const double rho = std::fabs(st.Ratio - 20) < 1e-50 ? kInfiniteRatio : st.Ratio;
        CurveNode node{20 * std::log10(st.Threshold), -1, 1, st.Knee, st.Range, kFloor};
        if (st.Compressor) node.ratio = rho;
        else node.expander = rho;
        nodes.Append(node);
    }
    nodes.Append({end, -1, 1, 0, kNoRange, 0});

    // Stable: neighbours change places only when clearly out of order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < nodes.Count(); ++i)
            if (nodes[i].x - nodes[i + 1].x > 1e-50) {
                nodes.Swap(i, i + 1);
                swapped = true;
            }
        for (int32_t i = nodes.Count() - 2; i >= 0; --i)
            if (nodes[i].x - nodes[i + 1].x > 1e-50) {
                nodes.Swap(i, i + 1);
                swapped = true;
            }
    }

    for (int32_t i = 1; i < nodes.Count();) {
        CurveNode& prev = nodes[i - 1];
        // The node is read whole before its y is stored: a wide load right after the narrow
        // store would wait for it.
        CurveNode cur = nodes[i];
        cur.y = prev.y + (cur.x - prev.x) / prev.ratio;
        nodes[i].y = cur.y;
        if (cur.expander > 0) {
            const double e = cur.expander;
            const double H = std::fabs(cur.range - kNoRange) < 1e-50 ? kFloor : cur.x - cur.range;
            if (H - 1e-20 <= prev.x && std::fabs(prev.ratio - 1) < 1e-50) {
                const double y0 = cur.y - (cur.x - prev.x) * e;
                if (y0 < kFloor) {
                    CurveNode copy = cur;
                    copy.x = cur.x - (cur.y - kFloor) / e;
                    copy.y = kFloor;
                    copy.ratio = e;
                    nodes.InsertAt(i, copy);
                    RemoveNodes(nodes, 1, i - 1);
                    i = 3; // start, the new node, the expander node
                } else {
                    nodes[i - 1].ratio = e;
                    const double shift = y0 - nodes[i - 1].y;
                    for (int32_t j = 0; j < i; ++j) nodes[j].y += shift;
                    ++i;
                }
            } else {
                const double X = std::max(H, (prev.x + cur.x) / 2);
                const double y1 = cur.y - (cur.x - X) * e;
                if (y1 <= kFloor) {
                    RemoveNodes(nodes, 1, i - 1);
                    CurveNode copy = cur;
                    copy.x = cur.x - (cur.y - kFloor) / e;
                    copy.y = kFloor;
                    copy.range = kNoRange;
                    nodes.InsertAt(1, copy);
                    i = 3;
                } else {
                    const double prevY = prev.y;
                    const double prevRatio = prev.ratio;
                    CurveNode copy = cur;
                    copy.x = X;
                    copy.y = y1;
                    copy.range = kNoRange;
                    copy.ratio = e;
                    nodes.InsertAt(i, copy);
                    nodes[i + 1].ratio = prevRatio;
                    const double w = y1 - prevY - (cur.y - prevY) / 2;
                    for (int32_t j = 0; j < i; ++j) nodes[j].y += w;
                    i += 2;
                }
            }
            continue;
        }
        // 96 dB is no range: taken as a width it would end very low stages early.
        if (cur.ratio > 0 && i + 1 < nodes.Count() && std::fabs(cur.range - kNoRange) >= 1e-50 &&
            cur.x + cur.range < nodes[i + 1].x - 1e-20) {
            nodes.InsertAt(i + 1, {cur.x + cur.range, -1, prev.ratio, cur.knee, kNoRange, 0});
        }
        ++i;
    }

    // Floor: everything below the floor crossing sits at the floor.
    int32_t c = 0;
    while (c < nodes.Count() && !(nodes[c].y + 1e-50 >= kFloor)) ++c;
    if (c > 0 && c < nodes.Count()) {
        CurveNode& a = nodes[c - 1];
        const CurveNode& b = nodes[c];
        a.x = a.x + (kFloor - a.y) / (b.y - a.y) * (b.x - a.x);
        for (int32_t j = 0; j < c; ++j) nodes[j].y = kFloor;
    }

    if (gate) {
        const double gt = 20 * std::log10(gate->Threshold);
        const double gl = gt - gate->Size;
        const double gb = std::max(20 * std::log10(gate->Bottom), -1000.0);
        const int32_t count = nodes.Count();
        int32_t j = count - 1;
        for (int32_t k = 1; k <= count - 2; ++k)
            if (nodes[k].x + 1e-50 >= gt) {
                j = k;
                break;
            }
        const CurveNode& a = nodes[j - 1];
        const CurveNode& b = nodes[j];
        const double v = a.y + (gt - a.x) / (b.x - a.x) * (b.y - a.y);
        RemoveNodes(nodes, 1, j - 1);
        nodes.InsertAt(1, {gt, -1, 1, gate->Knee, kNoRange, v});
        nodes.InsertAt(1, {gl, -1, 1, gate->Knee, kNoRange, gb});
        nodes[0].y = std::min(nodes[0].y, gb);
    }

    // The points: the origin, the nodes (one amplitude for both coordinates of a node on the
    // unity line, below every threshold), the extension above full scale.
    struct Emitted {
        double x, y, knee;
    };
    constexpr int32_t kLocal = 40;
    Emitted emitted[kLocal];
    int32_t count = 0;
    const bool local = nodes.Count() + 2 <= kLocal;
    if (!local) points.ClearPoints();
    auto emit = [&](double x, double y, double knee) {
        if (local) emitted[count++] = {x, y, knee};
        else AppendPoint(points, x, y, knee);
    };
    emit(0, 0, 0);
    for (const CurveNode& node : nodes) {
        const double x = Amplitude(node.x);
        emit(x, node.y == node.x ? x : Amplitude(node.y), node.knee);
    }
    const int32_t last = nodes.Count() - 1;
    if (extend && last >= 1 && std::fabs(nodes[last].x - nodes[last - 1].x) >= 1e-50) {
        const CurveNode& a = nodes[last - 1];
        const CurveNode& b = nodes[last];
        const double y64 = b.y + (b.y - a.y) * (64 - b.x) / (b.x - a.x);
        emit(std::pow(10.0, 3.2), std::pow(10.0, y64 / 20), 0);
    }

    // Points in order (none more than 1e-50 right of its successor) are what the envelope's
    // sort leaves as they are; their repeats (both coordinates within 1e-50 of the point kept
    // before) go as its duplicate pass would take them, before they become points.
    bool ordered = local;
    for (int32_t i = 1; ordered && i < count; ++i) ordered = !(emitted[i - 1].x - emitted[i].x > 1e-50);
    if (ordered) {
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i) {
            const Emitted& e = emitted[i];
            if (kept > 0 && std::fabs(emitted[kept - 1].x - e.x) < 1e-50 && std::fabs(emitted[kept - 1].y - e.y) < 1e-50)
                continue;
            emitted[kept++] = e;
        }
        // The list's own points take the values; only a change of count moves points.
        while (points.Points.Count() > kept) points.RemovePoint(points.Points.Count() - 1);
        for (int32_t i = 0; i < kept; ++i) {
            const Emitted& e = emitted[i];
            if (i < points.Points.Count()) SetPoint(points.Points[i], e.x, e.y, e.knee);
            else AppendPoint(points, e.x, e.y, e.knee);
        }
    } else {
        if (local) {
            points.ClearPoints();
            for (int32_t i = 0; i < count; ++i) AppendPoint(points, emitted[i].x, emitted[i].y, emitted[i].knee);
        }
        points.SortByX();
        points.RemoveDuplicatePoints();
    }
    if (points.Points.Count() > 0) {
        points.Points[0]->Flags |= ZuEnvelope::FixedX;
        points.Points[points.Points.Count() - 1]->Flags |= ZuEnvelope::FixedX;
    }
    return lowest;
}

namespace {

void ConvertSquared(ZuEnvelope& e) {
    for (ZuEnvelope::Point* p : e.Points) {
        p->x = std::sqrt(p->x);
        p->y = std::sqrt(p->y);
    }
}

const double kLog10Floor = std::log10(1e-30);

// log10 of an amplitude, the floor at 1e-30; log10(1) is exactly 0.
double Log10Above(double v) {
    if (!(v > 1e-30)) return kLog10Floor;
    return v == 1 ? 0.0 : std::log10(v);
}

void ConvertLogarithmic(ZuEnvelope& e) {
    for (ZuEnvelope::Point* p : e.Points) {
        const double x = p->x;
        p->x = Log10Above(x);
        p->y = p->y == x ? p->x : Log10Above(p->y);
    }
    e.MinX = -300;
    e.MaxX = 300;
    e.MinY = -300;
    e.MaxY = 300;
    e.ValidatePoints();
}

// log10 of a threshold: its place on the logarithmic axis, within rounding of where a build puts
// it; the follower's own logarithm, as every block's prepare takes one.
double Place(double threshold) noexcept {
    constexpr double kLog10OfE = 0.43429448190325182765;
    return BriscaBlockMath::Log(threshold) * kLog10OfE;
}

// ShiftKeepsShape with both thresholds' levels in dB.
bool KeepsShape(const BriscaFollower::Stage& from, double fromDb, const BriscaFollower::Stage& to,
                double toDb) noexcept;

} // namespace

bool BriscaFollower::ShiftKeepsShape(const Stage& from, const Stage& to) noexcept {
    if (!(from.Threshold > 0) || !(to.Threshold > 0)) return false;
    return KeepsShape(from, 20 * Place(from.Threshold), to, 20 * Place(to.Threshold));
}

namespace {

bool KeepsShape(const BriscaFollower::Stage& from, double fromDb, const BriscaFollower::Stage& to,
                double toDb) noexcept {
    if (!from.Compressor || !to.Compressor || !(from.Ratio == to.Ratio) || !(from.Knee == to.Knee) ||
        !(from.Range == to.Range) || !(from.Ratio > 0))
        return false;
    const bool ranged = std::fabs(from.Range - kNoRange) >= 1e-50;
    const bool knee = !(std::fabs(from.Knee) < 1e-5);
    // Clear of 0 dB by more than the build's margins: near it points merge or flatten.
    constexpr double kClear = 0.01;
    bool rangeEnd[2] = {false, false};
    const BriscaFollower::Stage* both[2] = {&from, &to};
    const double levels[2] = {fromDb, toDb};
    for (int32_t k = 0; k < 2; ++k) {
        const BriscaFollower::Stage& st = *both[k];
        const double t = levels[k];
        if (!(t <= -kClear && t >= kFloor + 1)) return false;
        if (!ranged) continue;
        const double end = t + st.Range;
        if (!(std::fabs(end) >= kClear)) return false;
        rangeEnd[k] = end < 0;
        // A knee reaches half way to the next point: from the range end that is 0 dB, which
        // stays, unless the range is the nearer side.
        if (rangeEnd[k] && knee && t + 2 * st.Range > 0) return false;
    }
    if (rangeEnd[0] != rangeEnd[1]) return false;
    // Without a range end the threshold's knee reaches half way to 0 dB.
    return !knee || rangeEnd[0];
}

} // namespace

double BriscaFollower::ThresholdPlace(double threshold) noexcept { return Place(threshold); }

BriscaFollower::CurveShiftValues BriscaFollower::ShiftBetween(const ZuEnvelope& logCurve, const Stage& from,
                                                              const Stage& to) {
    return ShiftBetween(logCurve, from, from.Threshold > 0 ? Place(from.Threshold) : 0.0, to);
}

BriscaFollower::CurveShiftValues BriscaFollower::ShiftBetween(const ZuEnvelope& logCurve, const Stage& from,
                                                              double fromPlace, const Stage& to) {
    CurveShiftValues k;
    const ZuEnvelope::PointList& p = logCurve.Points;
    const int32_t n = p.Count();
    if (n < 3) return k;
    const ZuEnvelope::Point &a = *p[0], &b = *p[1], &y = *p[n - 2], &z = *p[n - 1];
    if (!(b.x - a.x > 1e-8) || !(z.x - y.x > 1e-8)) return k;
    k.Low = a.x;
    k.High = z.x;
    k.LowSlope = (b.y - a.y) / (b.x - a.x);
    k.HighSlope = (z.y - y.y) / (z.x - y.x);
    return ShiftTo(k, from, fromPlace, to);
}

BriscaFollower::CurveShiftValues BriscaFollower::ShiftTo(const CurveShiftValues& ends, const Stage& from,
                                                         double fromPlace, const Stage& to) {
    if (!(ends.High > ends.Low) || !(from.Threshold > 0) || !(to.Threshold > 0)) return CurveShiftValues();
    const double toPlace = Place(to.Threshold);
    if (!KeepsShape(from, 20 * fromPlace, to, 20 * toPlace)) return CurveShiftValues();
    CurveShiftValues k = ends;
    // A float's value: the blocks take the level less it in float (BriscaFollower.cpp).
    k.Offset = static_cast<float>(toPlace - fromPlace);
    return k;
}

double BriscaFollower::ShiftedLogCurve(ZuEnvelopeComputer& curve, double level) const {
    const CurveShiftValues& k = CurveShift;
    if (k.Offset == 0) return Evaluate(curve, level);
    const double u = std::clamp(level, k.Low, k.High) - k.Offset;
    return k.Continued(u, Evaluate(curve, u)) + k.Offset;
}

void BriscaFollower::Maximize(ZuEnvelope& curve1, ZuEnvelope& curve2) {
    if (curve2.Points.Count() == 0) curve2.CopyFrom(curve1);
    const int32_t n = curve1.Points.Count();
    if (n == 0) return;
    const double last = curve1.Points[n - 1]->y;
    if (!(last > 0)) return; // a curve that ends in silence has nothing to raise
    curve1.ScaleY(1 / last, false);
    curve1.Points[n - 1]->y = 1;
}

double BriscaFollower::SetCustomShape(const ZuEnvelope& graph, ZuEnvelope& curve) {
    curve.CopyFrom(graph);
    double threshold = 0.3;
    bool found = false;
    for (ZuEnvelope::Point* p : curve.Points) {
        p->x *= p->x;
        p->y *= p->y;
        if (!found && p->y > 1e-20) {
            threshold = p->x;
            found = true;
        }
    }
    return threshold;
}

void BriscaFollower::SetCurves(Settings& s, bool keepCurves) {
    AttackRelease.SetupAttackRelease(s);
    Depth = s.Depth;
    DryGain = 1 - Depth;
    InputGain = s.InputGain;
    OutputGain = s.OutputGain;
    WetGain = Depth * (InputGain * OutputGain);
    ReciprocalGain = 1 / (InputGain * OutputGain);
    ShapeMode = s.ShapeMode;
    switch (ShapeMode) {
    case 1:
        CurveGain = &CurveGainSquared;
        MeterGain = &MeterGainSquared;
        break;
    case 2:
        CurveGain = &CurveGainLogarithmic;
        MeterGain = &MeterGainLogarithmic;
        break;
    default:
        CurveGain = &CurveGainLinear;
        MeterGain = &MeterGainLinear;
        break;
    }
    if (keepCurves) return;
    CurveShift = CurveShiftValues();
    switch (ShapeMode) {
    case 1:
        ConvertSquared(s.Curve1);
        if (s.TwoCurves) ConvertSquared(s.Curve2);
        break;
    case 2:
        ConvertLogarithmic(s.Curve1);
        if (s.TwoCurves) ConvertLogarithmic(s.Curve2);
        break;
    default:
        break;
    }
    Curve1.Build(s.Curve1);
    if (s.TwoCurves) {
        // An empty curve 2 is curve 1's copy, whose chain would be curve 1's, item for item.
        if (s.Curve2.Points.Count() == 0) {
            MeterCurve = &Curve1;
        } else {
            Curve2.Build(s.Curve2);
            MeterCurve = &Curve2;
        }
    }
}

double BriscaFollower::CurveGainLinear(BriscaFollower& f, double x) { return Evaluate(f.Curve1, x) / x; }

double BriscaFollower::CurveGainSquared(BriscaFollower& f, double x) {
    const double c = Evaluate(f.Curve1, std::sqrt(x));
    return c * c / x;
}

double BriscaFollower::CurveGainLogarithmic(BriscaFollower& f, double x) {
    if (x <= 1e-10) return 1;
    return std::pow(10.0, f.ShiftedLogCurve(f.Curve1, std::log10(x))) / x;
}

double BriscaFollower::MeterGainLinear(BriscaFollower& f, double x) { return Evaluate(*f.MeterCurve, x) / x; }

double BriscaFollower::MeterGainSquared(BriscaFollower& f, double x) {
    const double c = Evaluate(*f.MeterCurve, std::sqrt(x));
    return c * c / x;
}

// Every block asks for it (the meters' gain at the block maximum): the follower's own logarithm
// and exponential, and the quotient as a difference of logarithms.
double BriscaFollower::MeterGainLogarithmic(BriscaFollower& f, double x) {
    if (x <= 1e-10) return 1;
    constexpr double kLn10 = 2.30258509299404568402, kLog10OfE = 0.43429448190325182765;
    const double ln = BriscaBlockMath::Log(x);
    const double c = f.ShiftedLogCurve(*f.MeterCurve, ln * kLog10OfE);
    return BriscaBlockMath::Exp(c * kLn10 - ln);
}

double BriscaFollower::GainAtLevel(double level) {
    if (level - 1e-20 <= 0) return 1.0;
    const double g = std::min(MeterGain(*this, level), 1000.0);
    return g * Depth + DryGain;
}

void BriscaFollower::UpdateChannelGains(int32_t count, ChannelState* const* states) {
    if (count > 8) count = 8;
    if (count <= 0) return;
    if (std::fabs(Link - 1) < 1e-50) {
        const double g = GainAtLevel(states[0]->BlockMaximum);
        for (int32_t c = 0; c < count; ++c) states[c]->Gain = g;
        return;
    }
    for (int32_t c = 0; c < count; ++c) states[c]->Gain = GainAtLevel(states[c]->BlockMaximum);
}
