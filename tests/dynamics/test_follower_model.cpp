// The processor against a plain scalar model of its equations, sample by sample.

#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Times are in seconds. The default gains and depth differ from 1, so a gain left out or applied
// in the wrong place shows up in the comparison.
struct ModelSettings {
    double rate = 48000, attack = 0.002, release = 0.05, speed = 0.1, threshold = 0.3;
    double rmsLength = 0, hold = 0.01;
    bool trueRMS = true;
    int releaseMode = 0, attackShape = 3, releaseShape = 3, domain = 0;
    double depth = 0.8, inputGain = 1.5, outputGain = 0.9, link = 1;
};

// Smoothing coefficient for a time constant of t samples: 96 samples give exp(-1 / 96), about
// 0.9896. A time of zero gives 0, which avoids the division and lets the new value through at
// once.
double E(double t) { return std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1 / t); }

// State carried from block to block: d is the detected power and y the followed amplitude. qR is
// the current release coefficient, tA the release time in samples that modes 1 and 2 adapt, and
// hook counts samples between updates. ring, pos and sum form the RMS window.
struct ModelChannel {
    double d = 0, y = 0, qR = 0, tA = 0;
    int hook = 0;
    std::vector<float> ring;
    int pos = 0;
    double sum = 0;
};

class Model {
public:
    Model(const ModelSettings& s, const ZuEnvelope& curve) : s_(s) {
        for (const auto* p : curve.Points) {
            double x = p->x, y = p->y;
            if (s.domain == 1) x = std::sqrt(x), y = std::sqrt(y);
            // The floor of 1e-30 turns a curve point at zero into -30 instead of minus infinity,
            // so interpolation stays finite.
            if (s.domain == 2) x = std::log10(std::max(x, 1e-30)), y = std::log10(std::max(y, 1e-30));
            px_.push_back(x);
            py_.push_back(y);
        }
        // The 1 ms floor on the attack serves just the release formulas below; qA_ uses the attack
        // as set.
        const double r = s.rate, a = std::max(s.attack, 0.001), R = s.release, T = s.threshold;
        qA_ = E(r * s.attack);
        k_ = E(r * s.hold);
        f_ = E(r * s.rmsLength);
        peak_ = std::fabs(r * s.rmsLength) < 1e-50;
        // An RMS length of zero would give an empty window, so one slot is kept for the ring and
        // the modulo in Step.
        n_ = std::max(1, static_cast<int>(r * s.rmsLength));
        // The slots of b_ are reused, and what each holds depends on the release mode. Any change
        // here has to be matched in Hook.
        b_[2] = a, b_[3] = R, b_[4] = T, b_[5] = r;
        switch (s.releaseMode) {
        case 1:
        case 2:
            // Times are in samples here. The speed is multiplied by 16 because Hook acts on every
            // 16th sample: 0.1 becomes 1.6 samples of release time per update.
            b_[2] = r * a, b_[3] = r * R, b_[1] = 16 * s.speed, b_[0] = -16 * s.speed;
            break;
        case 3:
            // Scaled so that the release time runs from a at the threshold to R at level 1. Modes
            // 3 to 5 divide by 1 - T, so the threshold must not be 1.
            b_[0] = 1 / (1 - T), b_[1] = R - a;
            break;
        case 4:
            b_[0] = (R - a) / (1 - T);
            break;
        case 5:
            // Mode 4 reversed: R at the threshold, shrinking towards a as the level nears 1.
            b_[0] = (a - R) / (1 - T), b_[2] = R;
            break;
        }
        qManual_ = E(r * R);
        wet_ = s.depth * s.inputGain * s.outputGain;
        // The unprocessed share is not scaled by the input or output gain. With the defaults the
        // result is 1.08 times the curve gain plus 0.2.
        dry_ = 1 - s.depth;
    }

    void Run(std::vector<std::vector<float>>& io) {
        const int C = static_cast<int>(io.size());
        const int n = static_cast<int>(io[0].size());
        if (ch_.empty()) {
            ch_.resize(C);
            // In the automatic modes the release coefficient stays 0 until Hook first sets it on
            // the 16th sample.
            for (auto& c : ch_) c.ring.assign(n_, 0.0f), c.qR = s_.releaseMode == 0 ? qManual_ : 0;
        }
        const double i2 = s_.inputGain * s_.inputGain;
        const bool full = std::fabs(s_.link - 1) < 1e-50;
        // Gains for all channels are worked out before any is applied. The detector mixes
        // channels, so scaling io earlier would feed reduced samples into the next channel's
        // detection.
        std::vector<std::vector<double>> gain(C, std::vector<double>(n));
        // Fully linked channels share one detector, so just the first channel's state runs and its
        // gain is applied to all.
        for (int c = 0; c < (full ? 1 : C); ++c) {
            ch_[c].y += 1e-15; // once per block
            for (int t = 0; t < n; ++t) {
                double p = 0;
                for (int k = 0; k < C; ++k) {
                    const double sq = static_cast<double>(io[k][t]) * io[k][t];
                    // The weights add up to 1. With two channels and a link of 0.5, a channel
                    // counts 0.75 of its own power and 0.25 of the other's.
                    const double w = full ? 1.0 / C : (k == c ? 1 - s_.link + s_.link / C : s_.link / C);
                    p += (C == 1 ? 1.0 : w) * sq;
                }
                // Detection works on power, so the input gain enters squared: 1.5 counts as 2.25.
                gain[c][t] = Step(ch_[c], static_cast<float>(p * i2));
            }
        }
        for (int c = 0; c < C; ++c)
            for (int t = 0; t < n; ++t) io[c][t] = static_cast<float>(io[c][t] * gain[full ? 0 : c][t]);
    }

private:
    // Straight lines between the points, held flat beyond both ends. An interval is used just when
    // x lies below its right end and not below its left, so the width is above zero even if two
    // points share an x.
    double Curve(double x) const {
        if (x <= px_.front()) return py_.front();
        for (size_t i = 1; i < px_.size(); ++i)
            if (x < px_[i]) return py_[i - 1] + (x - px_[i - 1]) / (px_[i] - px_[i - 1]) * (py_[i] - py_[i - 1]);
        return py_.back();
    }

    // Returns the curve's output level divided by the input level. Domains 1 and 2 look up the
    // root or logarithm and convert the result back before dividing. y must be above zero.
    double Gain(double y) const {
        switch (s_.domain) {
        case 1: {
            const double c = Curve(std::sqrt(y));
            return c * c / y;
        }
        case 2:
            return std::pow(10.0, Curve(std::log10(y))) / y;
        default:
            return Curve(y) / y;
        }
    }

    // Interpolates on a logarithmic scale from y at a = 0 to x at a = 1: 0.25 and 1 with a = 0.5
    // give 0.5. Both levels must be above zero.
    static double Mix(double y, double x, double a) { return std::exp((1 - a) * std::log(y) + a * std::log(x)); }

    // Moves the followed level y towards the input x. In the plain shapes q is the share of the
    // old distance that remains: a linear rise from 0.5 to 1 with q = 0.9 gives 0.55.
    static double Apply(int shape, bool rise, double x, double y, double q) {
        // Limits the step to the full distance, since the shapes that speed up with the gap could
        // otherwise carry the level past x.
        auto one = [](double v) { return v > 1 ? 1.0 : v; };
        if (rise) {
            switch (shape) {
            case 0: return std::exp((1 - q) * std::log(x) + q * std::log(y));
            case 1: { const double v = std::sqrt(x) + (std::sqrt(y) - std::sqrt(x)) * q; return v * v; }
            // The step grows with the distance: at a gap of 0.1 it is exactly 1 - q, at 0.5 it is
            // 1.4 times that.
            case 2: return Mix(y, x, one((1 - q) * (x - y + 0.9)));
            case 3: return x + (y - x) * q;
            case 4: return std::sqrt(x * x + (y * y - x * x) * q);
            case 5: return Mix(y, x, one((1 - q) * (4 * (x - y) + 0.9)));
            case 6: return y + one((1 - q) * (1 + 1e-10)) * (x - y);
            default: return Mix(y, x, one((1 - q) * (1 + 1e-10)));
            }
        }
        // The numbering differs from the rise: shape 3 is linear on the way up but logarithmic on
        // the way down, where shape 1 is the linear one.
        switch (shape) {
        case 0: return std::sqrt(x * x + (y * y - x * x) * q);
        case 1: return x + (y - x) * q;
        case 2: { const double v = std::sqrt(x) + (std::sqrt(y) - std::sqrt(x)) * q; return v * v; }
        case 3: return std::exp((1 - q) * std::log(x) + q * std::log(y));
        case 4: return Mix(y, x, one((1 - q) * (y - x + 0.9)));
        // The factor stays at 0.9 squared for small gaps and then grows quickly: a gap of 0.5
        // gives 1.75 squared, about 3.06.
        case 5: { const double m = std::max(0.9, 2.1 * (y - x) + 0.7); return Mix(y, x, one((1 - q) * m * m)); }
        case 6: return y - one((1 - q) * (1 + 1e-10)) * (y - x);
        default: return Mix(y, x, one((1 - q) * (1 + 1e-10)));
        }
    }

    // Recomputes the release coefficient from the followed level on every 16th sample. Mode 0
    // returns before counting and keeps the coefficient set in Run.
    void Hook(ModelChannel& c) const {
        if (s_.releaseMode == 0 || ++c.hook < 16) return;
        c.hook = 0;
        const double* b = b_;
        const double y = c.y;
        switch (s_.releaseMode) {
        case 1: {
            // The release time moves in proportion to the distance from the threshold. A level of
            // 0.8 over 0.3 adds 0.5 * 1.6 = 0.8 samples, up to R; below the threshold it falls,
            // down to a.
            const double t = c.tA + (y - b[4]) * b[1];
            c.tA = y > b[4] ? std::min(t, b[3]) : std::max(t, b[2]);
            c.qR = E(c.tA);
            break;
        }
        case 2:
            // The same limits as mode 1, but with a fixed step of 1.6 samples up or down at the
            // default speed.
            c.tA = y > b[4] ? std::min(c.tA + b[1], b[3]) : std::max(c.tA + b[0], b[2]);
            c.qR = E(c.tA);
            break;
        case 3: {
            // A level of 0.475 with threshold 0.3 gives sqrt(0.175 / 0.7) = 0.5, so the release
            // lies halfway between a and R: 0.026 s with the defaults.
            const double v = y > b[4] ? std::sqrt((y - b[4]) * b[0]) * b[1] : 0.0;
            c.qR = E((v + b[2]) * b[5]);
            break;
        }
        default: {
            const double v = y > b[4] ? std::min(1.0, y - b[4]) * b[0] : 0.0;
            // In mode 5 b[0] is negative, so a high level can push the sum below zero: from 1.3
            // upwards the defaults give about -0.019. The floor of 0.0001 s keeps the time
            // positive.
            c.qR = E(std::max(v + b[2], 0.0001) * b[5]);
            break;
        }
        }
    }

    double Step(ModelChannel& c, float p) {
        // Detector.
        if (peak_) {
            c.d = std::max(static_cast<double>(p), c.d * k_);
        } else if (s_.trueRMS) {
            // The oldest power leaves the sum as the new one enters, so the cost does not depend
            // on the window length. The ring starts at zero, so until it fills the mean counts the
            // missing samples as silence.
            c.sum -= c.ring[c.pos];
            c.ring[c.pos] = p;
            c.sum += p;
            c.pos = (c.pos + 1) % n_;
            c.d = std::max(c.sum / n_, c.d * k_);
        } else {
            const float w = static_cast<float>(p * static_cast<float>(1 - f_));
            c.d = std::max(f_ * c.d + w, c.d * k_);
        }
        // The block holds floats between the stages.
        const float amp = static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(c.d)))) + 1e-15f;
        // The tiny offset added above keeps the amplitude over zero in silence, which the
        // logarithms in Apply and the division in Gain need.
        const double x = amp;
        if (x > c.y) c.y = Apply(s_.attackShape, true, x, c.y, qA_);
        else c.y = Apply(s_.releaseShape, false, x, c.y, c.qR);
        // Runs after the follower has moved, so a new release coefficient first takes effect on
        // the next sample.
        Hook(c);
        // The gain sees the level rounded to float, while c.y carries on in double.
        const double y = static_cast<float>(c.y);
        return Gain(y) * wet_ + dry_;
    }

    ModelSettings s_;
    std::vector<double> px_, py_;
    double qA_, k_, f_, qManual_, wet_, dry_, b_[6] = {0, 0, 0, 0, 0, 0};
    bool peak_;
    int n_;
    std::vector<ModelChannel> ch_;
};

// The caller owns the result; Compare puts it in a unique_ptr.
BriscaFollower::Settings* MakeSettings(const ModelSettings& m) {
    auto* s = new BriscaFollower::Settings;
    s->SampleRate = m.rate;
    s->Attack = m.attack;
    s->Release = m.release;
    s->AutoSpeed = m.speed;
    s->ReleaseThreshold = m.threshold;
    s->RMSLength = m.rmsLength;
    s->PeakHold = m.hold;
    s->ReleaseMode = m.releaseMode;
    s->AttackShape = m.attackShape;
    s->ReleaseShape = m.releaseShape;
    s->Depth = m.depth;
    s->InputGain = m.inputGain;
    s->OutputGain = m.outputGain;
    s->ShapeMode = m.domain;
    DynTest::Compressor(*s, 0.05, 3);
    return s;
}

// Runs one configuration through both in blocks of 256 and returns the largest relative error.
double Compare(const ModelSettings& m, int n, uint32_t seed, bool* compressed) {
    std::unique_ptr<BriscaFollower::Settings> s(MakeSettings(m));
    ZuEnvelope curve;
    // Copied before the rig receives the settings, so the model's points cannot depend on what the
    // processor does with them.
    curve.Points.CopyFrom(s->Curve1.Points);

    DynTest::Rig rig;
    rig.follower.Inactive = false;
    rig.follower.Link = m.link;
    rig.follower.TrueRMS = m.trueRMS;
    rig.Apply(*s);

    Model model(m, curve);
    // The channels get different seeds and a different last argument, so that an error in the link
    // weights would show.
    std::vector<std::vector<float>> in = {DynTest::Bursts(n, seed), DynTest::Bursts(n, seed + 1, 0.5)};
    std::vector<std::vector<float>> out(2, std::vector<float>(n));
    std::vector<std::vector<float>> ref = in;
    double worst = 0, lowest = 1e300, highest = 0;
    for (int at = 0; at < n; at += 256) {
        const int len = std::min(256, n - at);
        float* ip[8] = {in[0].data() + at, in[1].data() + at};
        float* op[8] = {out[0].data() + at, out[1].data() + at};
        rig.follower.ProcessBlock(ip, op, nullptr, len, 2, rig.states);
        // Run works in place, so each block is copied out and ref keeps the untouched input. Both
        // sides get the same block split, because each adds to its state once per block.
        std::vector<std::vector<float>> part = {std::vector<float>(ref[0].begin() + at, ref[0].begin() + at + len),
                                                std::vector<float>(ref[1].begin() + at, ref[1].begin() + at + len)};
        model.Run(part);
        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < len; ++t) {
                worst = std::max(worst, DynTest::RelativeError(op[c][t], part[c][t]));
                // Gains are taken just where the input is large enough for the quotient to mean
                // something.
                if (std::fabs(ip[c][t]) > 1e-3) {
                    const double g = op[c][t] / ip[c][t];
                    lowest = std::min(lowest, g);
                    highest = std::max(highest, g);
                }
            }
    }
    // Whether the configuration compressed at all: gains well apart.
    if (compressed) *compressed = lowest < 0.8 * highest;
    return worst;
}

TEST(FollowerModel, EveryShapePairAndReleaseMode) {
    // Detector kinds rotate through the cases: peak with hold, true RMS, exponential RMS.
    int index = 0, compressing = 0;
    for (int mode = 0; mode < 6; ++mode)
        for (int a = 0; a < 8; ++a)
            for (int r = 0; r < 8; ++r, ++index) {
                ModelSettings m;
                m.releaseMode = mode;
                m.attackShape = a;
                m.releaseShape = r;
                m.link = 0.5;
                // Remainder 0 selects the peak detector, 1 the true RMS and 2 the exponential one.
                // Each mode has 64 cases, one more than a multiple of 3, so a given shape pair
                // meets another detector in the next mode.
                m.rmsLength = index % 3 == 0 ? 0.0 : 0.003;
                m.trueRMS = index % 3 == 1;
                bool compressed = false;
                const double e = Compare(m, 2048, 7u + index, &compressed);
                EXPECT_LT(e, 1e-5) << "mode " << mode << " attack " << a << " release " << r;
                // Counts the cases that compressed: of 6 * 8 * 8 = 384 in all, more than 345 must
                // do so.
                compressing += compressed;
            }
    // The slowest attacks may stay below the threshold on short bursts; the rest act.
    EXPECT_GT(compressing, index * 9 / 10);
}

TEST(FollowerModel, LinksAndDomains) {
    for (double link : {0.0, 0.5, 1.0})
        for (int domain = 0; domain < 3; ++domain)
            for (int mode : {0, 1, 5}) {
                ModelSettings m;
                m.link = link;
                m.domain = domain;
                m.releaseMode = mode;
                m.attackShape = 2;
                m.releaseShape = 4;
                m.rmsLength = 0.002;
                // Mode 1 runs with the exponential RMS, modes 0 and 5 with the moving window of 96
                // samples.
                m.trueRMS = mode != 1;
                bool compressed = false;
                const double e = Compare(m, 4096, 99u + mode, &compressed);
                EXPECT_LT(e, 1e-5) << "link " << link << " domain " << domain << " mode " << mode;
                EXPECT_TRUE(compressed) << "link " << link << " domain " << domain << " mode " << mode;
            }
}

// The logarithmic shape over the logarithmic release goes through the follower's logarithms;
// linked, half-linked and unlinked (the pair path), with either attack kind and detector.
TEST(FollowerModel, LogarithmicShapeOverLogarithmicRelease) {
    for (double link : {0.0, 0.5, 1.0})
        for (int attack : {3, 0})
            for (double rms : {0.0, 0.002}) {
                ModelSettings m;
                m.link = link;
                m.domain = 2;
                m.attackShape = attack;
                m.releaseShape = 3;
                m.rmsLength = rms;
                bool compressed = false;
                const double e = Compare(m, 4096, 31u + attack, &compressed);
                EXPECT_LT(e, 1e-5) << "link " << link << " attack " << attack << " rms " << rms;
                EXPECT_TRUE(compressed) << "link " << link << " attack " << attack << " rms " << rms;
            }
}

} // namespace
