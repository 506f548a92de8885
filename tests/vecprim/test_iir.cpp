// IIR biquad cascades: exact continuation across calls at every level, the per-sample and
// block paths against a plain double-precision model and against scipy's sosfilt, tap
// changes that keep the delay line, and the status codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ZuTestSupport.h"
#include "tests/vecprim/ArrayTestSupport.h"
#include "tests/vecprim/FakeCpu.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecIir.h"
#include "vecprim/VecMemory.h"
#include "vecprim/VecProcessor.h"
#include "vecprim/kernels/iir_levels.h"

namespace {

constexpr int kLevels = VecLevelCount;

// Frees the state at the end of a test, whatever happens.
struct Owned {
  IirState* s = nullptr;
  ~Owned() {
    if (s) IirFree64(s);
  }
};

// The transposed direct form II in double precision, written from the textbook, with the
// coefficients normalised by the reciprocal of a0.
class Model {
 public:
  explicit Model(const std::vector<double>& taps) : s_(taps.size() / 3, 0.0) { Set(taps); }
  void Set(const std::vector<double>& taps, size_t sections = SIZE_MAX) {
    t_.resize(taps.size() / 6 * 5);
    for (size_t k = 0; k < taps.size() / 6 && k < sections; ++k) {
      const double* c = &taps[6 * k];
      const double r = 1.0 / c[3];
      const double n[5] = {c[0] * r, c[1] * r, c[2] * r, c[4] * r, c[5] * r};
      std::memcpy(&t_[5 * k], n, sizeof n);
    }
  }
  float Step(float in) {
    double x = in;
    for (size_t k = 0; k < t_.size() / 5; ++k) {
      const double* t = &t_[5 * k];
      double* s = &s_[2 * k];
      const double y = t[0] * x + s[0];
      s[0] = (t[1] * x + s[1]) - t[3] * y;
      s[1] = t[2] * x + (-t[4]) * y;
      x = y;
    }
    return float(x);
  }
  std::vector<float> Run(const std::vector<float>& in) {
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = Step(in[i]);
    return out;
  }

 private:
  std::vector<double> t_, s_;
};

// A stable section: complex poles of radius 0.2 .. 0.95, zeros of radius 0 .. 1.5, b0 never
// 0, everything scaled by an a0 of 0.5 .. 2.
std::vector<double> RandomCascade(int sections, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> taps;
  for (int k = 0; k < sections; ++k) {
    const double pr = 0.2 + 0.75 * unit(rng), pa = M_PI * unit(rng);
    const double zr = 1.5 * unit(rng), za = M_PI * unit(rng);
    const double gain = 0.25 + unit(rng), a0 = 0.5 + 1.5 * unit(rng);
    const double row[6] = {a0 * gain,      a0 * gain * -2 * zr * std::cos(za), a0 * gain * zr * zr,
                           a0,             a0 * -2 * pr * std::cos(pa),         a0 * pr * pr};
    taps.insert(taps.end(), row, row + 6);
  }
  return taps;
}

std::vector<float> RandomSignal(size_t n, std::mt19937& rng) {
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

// Runs the signal through a new state of the current level in calls of the given lengths
// (the last repeated to the end).
std::vector<float> Filter(const std::vector<double>& taps, const std::vector<float>& in,
                          const std::vector<int>& calls = {1 << 30}) {
  Owned st;
  EXPECT_EQ(IirInitBiquad64(&st.s, taps.data(), int32_t(taps.size() / 6), nullptr), 0);
  std::vector<float> out(in.size());
  size_t done = 0;
  for (size_t c = 0; done < in.size(); ++c) {
    const size_t len = std::min<size_t>(size_t(calls[std::min(c, calls.size() - 1)]), in.size() - done);
    EXPECT_EQ(IirFilter64(in.data() + done, out.data() + done, int32_t(len), st.s), 0);
    done += len;
  }
  return out;
}

// Within the rounding of the float result (one unit in its last place) and a double-precision
// allowance relative to the signal's peak.
void ExpectClose(const std::vector<float>& got, const std::vector<float>& want, double peakRelative = 1e-12) {
  double peak = 0;
  for (float w : want) peak = std::max(peak, double(std::fabs(w)));
  for (size_t i = 0; i < want.size(); ++i) {
    const double tol = std::ldexp(std::fabs(double(want[i])), -23) + peakRelative * peak;
    ASSERT_NEAR(got[i], want[i], tol) << "sample " << i;
  }
}

void ExpectBitIdentical(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(Bits(got[i]), Bits(want[i])) << "sample " << i;
}

TEST(IirFilter, OnePoleImpulseIsExactWhateverTheCallSplit) {
  const std::vector<double> taps = {1, 0, 0, 1, -0.5, 0};
  std::vector<float> impulse(100, 0.0f);
  impulse[0] = 1.0f;
  const std::vector<std::vector<int>> splits = {{4}, {1}, {100}, {1, 3, 4, 5, 64}, {7, 93}, {2, 5}};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    for (const auto& split : splits) {
      SCOPED_TRACE(testing::Message() << "level " << level << " first call " << split[0]);
      const std::vector<float> out = Filter(taps, impulse, split);
      for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], std::ldexp(1.0f, -int(k))) << k;
    }
  }
}

TEST(IirFilter, PassThroughIsExactOnBothPaths) {
  std::mt19937 rng(11);
  std::vector<float> in = RandomSignal(2100, rng);
  for (size_t i = 0; i < in.size(); i += 7) in[i] = std::ldexp(in[i], int(i % 200) - 100);
  // Three sections (one of them with every tap doubled, which normalises to the same).
  const std::vector<double> taps = {1, 0, 0, 1, 0, 0, 2, 0, 0, 2, 0, 0, 1, 0, 0, 1, 0, 0};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    ExpectBitIdentical(Filter(taps, in), in);
    ExpectBitIdentical(Filter(taps, in, {1, 12, 13, 1024, 3}), in);
  }
}

// Chunk lengths around 4 x sections (the per-sample path up to there, the block path after)
// and around the 1024-sample chunk.
TEST(IirFilter, EveryPathAgreesWithTheModelAndCarriesOnAcrossCalls) {
  std::mt19937 rng(5);
  for (int sections : {1, 2, 3, 5, 8}) {
    const std::vector<double> taps = RandomCascade(sections, rng);
    const int q = 4 * sections;
    for (int n : {q - 1, q, q + 1, q + 2, q + 3, q + 6, 1023, 1024, 1025, 2049}) {
      if (n < 1) continue;
      const std::vector<float> in = RandomSignal(size_t(n), rng);
      const std::vector<float> want = Model(taps).Run(in);
      std::vector<float> firstSimd;
      for (int level = 0; level < kLevels; ++level) {
        LevelScope scope(level);
        SCOPED_TRACE(testing::Message() << "level " << level << ", " << sections << " sections, " << n);
        const std::vector<float> one = Filter(taps, in);
        const std::vector<float> two = Filter(taps, in, {n / 2, n});
        if (level == 0) {
          // The generic level is the model itself, however the signal is cut.
          ExpectBitIdentical(one, want);
          ExpectBitIdentical(two, want);
          continue;
        }
        ExpectClose(one, want);
        ExpectClose(two, want);
        // Every SIMD level runs the same arithmetic.
        if (firstSimd.empty()) firstSimd = one;
        ExpectBitIdentical(one, firstSimd);
      }
    }
  }
}

TEST(IirFilter, OneCallEqualsManyCallsSampleForSample) {
  std::mt19937 rng(8);
  const std::vector<double> taps = RandomCascade(4, rng);
  const std::vector<float> in = RandomSignal(1500, rng);
  std::vector<int> lengths;
  for (int i = 0; i < 200; ++i) lengths.push_back(1 + int(rng() % 40));
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    const std::vector<float> one = Filter(taps, in);
    if (level == 0) {
      ExpectBitIdentical(Filter(taps, in, lengths), one);
      ExpectBitIdentical(Filter(taps, in, {1}), one);
    } else {
      ExpectClose(Filter(taps, in, lengths), one);
      ExpectClose(Filter(taps, in, {1}), one);
    }
  }
}

// In place, with the first section also the last, so the float input is overwritten by the
// output it feeds.
TEST(IirFilter, InPlaceEqualsSeparateBuffers) {
  std::mt19937 rng(21);
  for (int sections : {1, 3}) {
    const std::vector<double> taps = RandomCascade(sections, rng);
    const std::vector<float> in = RandomSignal(1300, rng);
    for (int level = 0; level < kLevels; ++level) {
      LevelScope scope(level);
      SCOPED_TRACE(testing::Message() << "level " << level << ", " << sections << " sections");
      const std::vector<float> want = Filter(taps, in, {600, 5, 695});
      Owned st;
      ASSERT_EQ(IirInitBiquad64(&st.s, taps.data(), sections, nullptr), 0);
      std::vector<float> buf = in;
      size_t done = 0;
      for (int len : {600, 5, 695}) {
        ASSERT_EQ(IirFilter64(buf.data() + done, buf.data() + done, len, st.s), 0);
        done += size_t(len);
      }
      ExpectBitIdentical(buf, want);
    }
  }
}

// In place through cascades whose first pair of sections is also the last (its float output
// overwrites the input it is still reading ahead in) and through two pairs.
TEST(IirFilter, InPlaceThroughPairsEqualsSeparateBuffers) {
  std::mt19937 rng(22);
  for (int sections : {2, 4}) {
    const std::vector<double> taps = RandomCascade(sections, rng);
    const std::vector<float> in = RandomSignal(2100, rng);
    for (int level = 1; level < kLevels; ++level) {
      LevelScope scope(level);
      SCOPED_TRACE(testing::Message() << "level " << level << ", " << sections << " sections");
      const std::vector<int> calls = {1024, 37, 9, 1030};
      const std::vector<float> want = Filter(taps, in, calls);
      Owned st;
      ASSERT_EQ(IirInitBiquad64(&st.s, taps.data(), sections, nullptr), 0);
      std::vector<float> buf = in;
      size_t done = 0;
      for (int len : calls) {
        ASSERT_EQ(IirFilter64(buf.data() + done, buf.data() + done, len, st.s), 0);
        done += size_t(len);
      }
      ExpectBitIdentical(buf, want);
    }
  }
}

TEST(IirFilter, InitialDelayLineIsUsed) {
  const std::vector<double> taps = {1, 0, 0, 1, -0.5, 0, 1, 0, 0, 1, 0, 0};
  const double delay[4] = {2.0, 0.0, 0.25, 0.0};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    Owned st;
    ASSERT_EQ(IirInitBiquad64(&st.s, taps.data(), 2, delay), 0);
    // Section 1 rings down from s1 = 2; section 2 adds its own s1 once.
    std::vector<float> zeros(40, 0.0f), out(40);
    ASSERT_EQ(IirFilter64(zeros.data(), out.data(), 40, st.s), 0);
    EXPECT_EQ(out[0], 2.25f) << level;
    for (int k = 1; k < 40; ++k) ASSERT_EQ(out[k], std::ldexp(2.0f, -k)) << level << " " << k;
  }
}

TEST(IirFilter, SetTapsKeepsTheDelayLine) {
  std::mt19937 rng(3);
  const std::vector<double> before = RandomCascade(3, rng), after = RandomCascade(3, rng);
  const std::vector<float> in = RandomSignal(1400, rng);
  Model model(before);
  std::vector<float> want(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (i == 700) model.Set(after);
    want[i] = model.Step(in[i]);
  }
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    Owned st;
    ASSERT_EQ(IirInitBiquad64(&st.s, before.data(), 3, nullptr), 0);
    std::vector<float> out(in.size());
    ASSERT_EQ(IirFilter64(in.data(), out.data(), 700, st.s), 0);
    ASSERT_EQ(IirSetTaps64(after.data(), st.s), 0);
    ASSERT_EQ(IirFilter64(in.data() + 700, out.data() + 700, 700, st.s), 0);
    if (level == 0)
      ExpectBitIdentical(out, want);
    else
      ExpectClose(out, want);
  }
}

// A refusal part-way keeps the sections before it updated, and the SIMD levels filter with
// what the taps then say (their tables follow).
TEST(IirFilter, RefusedSetTapsLeavesEarlierSectionsUpdated) {
  std::mt19937 rng(4);
  const std::vector<double> before = RandomCascade(2, rng);
  std::vector<double> after = RandomCascade(2, rng);
  after[6 + 3] = 0.0;  // a0 of the second section
  const std::vector<float> in = RandomSignal(600, rng);
  Model model(before);
  model.Set(after, 1);
  const std::vector<float> want = model.Run(in);
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    Owned st;
    ASSERT_EQ(IirInitBiquad64(&st.s, before.data(), 2, nullptr), 0);
    EXPECT_EQ(IirSetTaps64(after.data(), st.s), VecStsDivideByZero);
    std::vector<float> out(in.size());
    ASSERT_EQ(IirFilter64(in.data(), out.data(), int32_t(in.size()), st.s), 0);
    if (level == 0)
      ExpectBitIdentical(out, want);
    else
      ExpectClose(out, want);
  }
}

// A state keeps working when the level changes under it (only the test seam does that): a
// generic-level state has no tables for the block method, and taps set at the generic level
// still reach the tables of a SIMD-level state.
TEST(IirFilter, StatesSurviveALevelChange) {
  std::mt19937 rng(12);
  const std::vector<double> before = RandomCascade(2, rng), after = RandomCascade(2, rng);
  const std::vector<float> in = RandomSignal(800, rng);
  Model model(before);
  std::vector<float> want(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (i == 400) model.Set(after);
    want[i] = model.Step(in[i]);
  }
  for (int made : {0, 1}) {
    SCOPED_TRACE(made);
    Owned st;
    std::vector<float> out(in.size());
    {
      LevelScope scope(made);
      ASSERT_EQ(IirInitBiquad64(&st.s, before.data(), 2, nullptr), 0);
    }
    {
      LevelScope scope(1 - made);
      ASSERT_EQ(IirFilter64(in.data(), out.data(), 400, st.s), 0);
      ASSERT_EQ(IirSetTaps64(after.data(), st.s), 0);
    }
    LevelScope scope(5);
    ASSERT_EQ(IirFilter64(in.data() + 400, out.data() + 400, 400, st.s), 0);
    ExpectClose(out, want);
  }
}

// Random cascades of 1 to 10 sections against scipy.signal.sosfilt, cut into calls of
// random lengths. Tolerance: one unit in the last place of the float output plus 1e-10 of
// the signal's peak (the coefficients are normalised by a0 on both sides, with different
// roundings).
TEST(IirFilter, MatchesScipySosfilt) {
  std::mt19937 rng(2024);
  std::vector<std::vector<double>> cascades;
  std::vector<std::vector<float>> inputs;
  const ZuTest::TempDir dir;
  const std::string inPath = dir.Path("in.txt"), outPath = dir.Path("out.txt");
  {
    std::ofstream f(inPath);
    f.precision(17);
    f << 10 << "\n";
    for (int sections = 1; sections <= 10; ++sections) {
      cascades.push_back(RandomCascade(sections, rng));
      inputs.push_back(RandomSignal(3000, rng));
      f << sections << " " << inputs.back().size() << "\n";
      for (double t : cascades.back()) f << t << " ";
      f << "\n";
      for (float x : inputs.back()) f << double(x) << "\n";
    }
  }
  const std::string cmd = std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR + "/tests/vecprim/iir_sosfilt.py " + inPath +
                          " " + outPath;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(outPath);
  std::vector<std::vector<float>> refs;
  for (const auto& in : inputs) {
    std::vector<float> r(in.size());
    for (auto& y : r) {
      double v;
      ASSERT_TRUE(f >> v);
      y = float(v);
    }
    refs.push_back(r);
  }
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    for (size_t c = 0; c < cascades.size(); ++c) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", " << c + 1 << " sections");
      std::vector<int> calls;
      for (int i = 0; i < 40; ++i) calls.push_back(1 + int(rng() % 300));
      ExpectClose(Filter(cascades[c], inputs[c], calls), refs[c], 1e-10);
    }
  }
}

TEST(IirFilter, FlushToZeroFlushesOnlyAtTheSimdLevels) {
  const std::vector<double> taps = {1, 0, 0, 1, -0.5, 0};
  std::vector<float> impulse(140, 0.0f);
  impulse[0] = 1.0f;
  uint32_t mask = 0;
  ASSERT_EQ(VecSetFlushToZero(1, &mask), 0);
  std::vector<std::vector<float>> outs;
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    outs.push_back(Filter(taps, impulse));
  }
  VecSetFlushToZero(0, &mask);
  EXPECT_EQ(outs[0][130], std::ldexp(1.0f, -130));  // a denormal float, kept
  for (int level = 1; level < kLevels; ++level) EXPECT_EQ(outs[level][130], 0.0f) << level;
}

// The SIMD levels filter calls of at most 4 x sections samples sample by sample with the
// per-sample table, in this grouping of the operations; their output and delay line must be
// these bits exactly, whatever the number of sections (the cascade is cut into groups of
// at most eight, two sections per register) and the chunk length.
class SampleStepModel {
 public:
  SampleStepModel(const std::vector<double>& taps, const std::vector<double>& delay) : s_(delay) {
    for (size_t k = 0; k < taps.size() / 6; ++k) {
      const double* c = &taps[6 * k];
      const double r = 1.0 / c[3];
      const double row[5] = {c[0] * r, c[1] * r, c[2] * r, -(c[4] * r), -(c[5] * r)};
      t_.insert(t_.end(), row, row + 5);
    }
  }
  float Step(float in) {
    double v = in;
    for (size_t k = 0; k < t_.size() / 5; ++k) {
      const double* t = &t_[5 * k];
      double* s = &s_[2 * k];
      const double y = v * t[0] + s[0];
      const double t1 = y * t[3] + s[1];
      const double t2 = y * t[4] + 0.0;
      s[0] = v * t[1] + t1;
      s[1] = v * t[2] + t2;
      v = y;
    }
    return float(v);
  }
  const std::vector<double>& Delay() const { return s_; }

 private:
  std::vector<double> t_, s_;
};

// Runs in through a new state of every SIMD level in the given calls, every other one in
// place, and compares output and final delay line bit for bit with the model.
void ExpectSampleSteps(const std::vector<double>& taps, const std::vector<double>& delay, const std::vector<float>& in,
                       const std::vector<int>& calls) {
  SampleStepModel model(taps, delay);
  std::vector<float> want(in.size());
  for (size_t i = 0; i < in.size(); ++i) want[i] = model.Step(in[i]);
  const int32_t sections = int32_t(taps.size() / 6);
  for (int level = 1; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(testing::Message() << "level " << level << ", " << sections << " sections");
    Owned st;
    ASSERT_EQ(IirInitBiquad64(&st.s, taps.data(), sections, delay.data()), 0);
    std::vector<float> out(in.size()), buf = in;
    size_t done = 0;
    for (size_t c = 0; c < calls.size(); ++c) {
      const int len = calls[c];
      float* to = c % 2 ? buf.data() + done : out.data() + done;
      ASSERT_EQ(IirFilter64(buf.data() + done, to, len, st.s), 0);
      if (c % 2) std::copy(to, to + len, out.data() + done);
      done += size_t(len);
    }
    ExpectBitIdentical(out, want);
    for (size_t i = 0; i < delay.size(); ++i) {
      uint64_t got, exp;
      std::memcpy(&got, &st.s->delay[i], 8);
      std::memcpy(&exp, &model.Delay()[i], 8);
      ASSERT_EQ(got, exp) << "delay " << i;
    }
  }
}

TEST(IirFilter, ShortCallsRepeatThePerSampleArithmeticBitForBit) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int sections : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 23}) {
    const std::vector<double> taps = RandomCascade(sections, rng);
    // Every call length from 1 to 4 x sections, twice.
    const int q = 4 * sections;
    std::vector<int> calls;
    for (int r = 0; r < 2; ++r)
      for (int len = 1; len <= q; ++len) calls.push_back(len);
    size_t total = 0;
    for (int len : calls) total += size_t(len);

    // A random delay line and signal, with zeros of both signs and denormal floats.
    std::vector<double> delay(2 * size_t(sections));
    for (auto& d : delay) d = unit(rng);
    std::vector<float> in = RandomSignal(total, rng);
    for (size_t i = 0; i < in.size(); i += 13) in[i] = i % 2 ? -0.0f : 0.0f;
    for (size_t i = 5; i < in.size(); i += 29) in[i] = std::ldexp(in[i], -130);
    ExpectSampleSteps(taps, delay, in, calls);

    // Signed zeros into a cleared delay line: the signs of the zero results show the
    // order of the additions.
    std::vector<float> zeros(total);
    for (size_t i = 0; i < zeros.size(); ++i) zeros[i] = rng() % 2 ? -0.0f : 0.0f;
    ExpectSampleSteps(taps, std::vector<double>(delay.size(), 0.0), zeros, calls);
  }
}

// A chain against its definition: each state over the whole call in turn, the guard added to
// its output before the next one reads it. Bit for bit at every level, for odd and even
// counts, a missing state, calls around the per-sample, pair and 1024-sample chunk lengths,
// in place and not, with signed zeros and denormal floats in the signal; the delay lines
// carry on alike.
TEST(IirChain, SameAsEachStateInTurnWithTheGuardBetween) {
  std::mt19937 rng(31);
  const float guard = 1e-15f;
  const std::vector<int> callSets[] = {{512}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 64}, {1023, 1, 1024, 1025, 2049}, {3000}};
  for (int count : {1, 2, 3, 4, 10}) {
    const std::vector<double> taps = RandomCascade(count, rng);
    for (bool hole : {false, true}) {
      if (hole && count < 3) continue;
      for (const std::vector<int>& calls : callSets) {
        size_t total = 0;
        for (int c : calls) total += size_t(c);
        std::vector<float> in = RandomSignal(total, rng);
        for (size_t i = 0; i < in.size(); i += 17) in[i] = i % 2 ? -0.0f : 0.0f;
        for (size_t i = 3; i < in.size(); i += 31) in[i] = std::ldexp(in[i], -130);
        for (int level = 0; level < kLevels; ++level) {
          LevelScope scope(level);
          SCOPED_TRACE(testing::Message() << "level " << level << ", " << count << " states, hole " << hole
                                          << ", first call " << calls[0]);
          const size_t m = size_t(count);
          std::vector<Owned> one(m), two(m);
          std::vector<IirState*> chain(m, nullptr), apart(m, nullptr);
          for (int k = 0; k < count; ++k) {
            if (hole && k == 1) continue;
            ASSERT_EQ(IirInitBiquad64(&one[size_t(k)].s, &taps[6 * size_t(k)], 1, nullptr), 0);
            ASSERT_EQ(IirInitBiquad64(&two[size_t(k)].s, &taps[6 * size_t(k)], 1, nullptr), 0);
            chain[size_t(k)] = one[size_t(k)].s;
            apart[size_t(k)] = two[size_t(k)].s;
          }
          std::vector<float> got(in.size()), inPlace = in, want(in.size());
          size_t at = 0;
          for (int c : calls) {
            ASSERT_EQ(IirFilter64Chain(in.data() + at, got.data() + at, c, chain.data(), count, guard), 0);
            for (int k = 0; k < count; ++k) {
              const float* from = k == 0 ? in.data() + at : want.data() + at;
              if (apart[size_t(k)]) ASSERT_EQ(IirFilter64(from, want.data() + at, c, apart[size_t(k)]), 0);
              else std::memcpy(want.data() + at, from, sizeof(float) * size_t(c));
              ASSERT_EQ(VecAddConstInPlace(guard, want.data() + at, c), 0);
            }
            at += size_t(c);
          }
          ExpectBitIdentical(got, want);
          for (int k = 0; k < count; ++k) {
            if (!chain[size_t(k)]) continue;
            ASSERT_EQ(std::memcmp(chain[size_t(k)]->delay, apart[size_t(k)]->delay, 2 * sizeof(double)), 0) << k;
          }
          // In place, on states that start over.
          for (int k = 0; k < count; ++k)
            if (chain[size_t(k)]) chain[size_t(k)]->delay[0] = chain[size_t(k)]->delay[1] = 0.0;
          for (int k = 0; k < count; ++k)
            if (apart[size_t(k)]) apart[size_t(k)]->delay[0] = apart[size_t(k)]->delay[1] = 0.0;
          at = 0;
          for (int c : calls) {
            ASSERT_EQ(IirFilter64Chain(inPlace.data() + at, inPlace.data() + at, c, chain.data(), count, guard), 0);
            for (int k = 0; k < count; ++k) {
              const float* from = k == 0 ? in.data() + at : want.data() + at;
              if (apart[size_t(k)]) ASSERT_EQ(IirFilter64(from, want.data() + at, c, apart[size_t(k)]), 0);
              else std::memcpy(want.data() + at, from, sizeof(float) * size_t(c));
              ASSERT_EQ(VecAddConstInPlace(guard, want.data() + at, c), 0);
            }
            at += size_t(c);
          }
          ExpectBitIdentical(inPlace, want);
        }
      }
    }
  }
}

// A state may stand in the chain more than once; it then filters the whole call each time.
TEST(IirChain, AStateTwiceFiltersTheCallTwice) {
  std::mt19937 rng(41);
  const std::vector<double> taps = RandomCascade(1, rng);
  const std::vector<float> in = RandomSignal(2500, rng);
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    Owned a, b;
    ASSERT_EQ(IirInitBiquad64(&a.s, taps.data(), 1, nullptr), 0);
    ASSERT_EQ(IirInitBiquad64(&b.s, taps.data(), 1, nullptr), 0);
    IirState* twice[2] = {a.s, a.s};
    std::vector<float> got(in.size()), want(in.size());
    ASSERT_EQ(IirFilter64Chain(in.data(), got.data(), int32_t(in.size()), twice, 2, 1e-15f), 0);
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(IirFilter64(k == 0 ? in.data() : want.data(), want.data(), int32_t(in.size()), b.s), 0);
      ASSERT_EQ(VecAddConstInPlace(1e-15f, want.data(), int32_t(in.size())), 0);
    }
    ExpectBitIdentical(got, want);
  }
}

TEST(IirChain, ChecksArgumentsBeforeWriting) {
  const double taps[6] = {1, 0.5, 0, 1, -0.25, 0};
  Owned st;
  ASSERT_EQ(IirInitBiquad64(&st.s, taps, 1, nullptr), 0);
  IirState other{};
  other.kind = IirKindFloat01;
  IirState* good[2] = {st.s, nullptr};
  IirState* bad[2] = {st.s, &other};
  float buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(IirFilter64Chain(nullptr, buf, 8, good, 2, 1e-15f), VecStsNullPointer);
  EXPECT_EQ(IirFilter64Chain(buf, nullptr, 8, good, 2, 1e-15f), VecStsNullPointer);
  EXPECT_EQ(IirFilter64Chain(buf, buf, 8, nullptr, 2, 1e-15f), VecStsNullPointer);
  EXPECT_EQ(IirFilter64Chain(buf, buf, 0, good, 2, 1e-15f), VecStsBadLength);
  EXPECT_EQ(IirFilter64Chain(buf, buf, 8, good, 0, 1e-15f), VecStsBadSectionCount);
  EXPECT_EQ(IirFilter64Chain(buf, buf, 8, bad, 2, 1e-15f), VecStsWrongKind);
  EXPECT_EQ(buf[7], 8.0f);
  EXPECT_EQ(st.s->delay[0], 0.0);
}

// Counting allocator hooks: what IirInitBiquad64 asks for and gives back.
struct AllocCount {
  static inline int allocs = 0, frees = 0;
  static inline bool fail = false;
  static void* Allocate(size_t n) {
    if (fail) return nullptr;
    ++allocs;
    return std::malloc(n);
  }
  static void Release(void* p) {
    ++frees;
    std::free(p);
  }
  VecAllocHooksTable saved = VecAllocHooks;
  AllocCount() {
    allocs = frees = 0;
    fail = false;
    VecAllocHooks.allocate = Allocate;
    VecAllocHooks.release = Release;
  }
  ~AllocCount() { VecAllocHooks = saved; }
};

TEST(IirStatus, InitChecksArgumentsBeforeAllocating) {
  const double taps[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    AllocCount count;
    IirState* st = nullptr;
    EXPECT_EQ(IirInitBiquad64(nullptr, taps, 1, nullptr), VecStsNullPointer);
    EXPECT_EQ(IirInitBiquad64(&st, nullptr, 1, nullptr), VecStsNullPointer);
    EXPECT_EQ(IirInitBiquad64(&st, nullptr, 0, nullptr), VecStsNullPointer);
    EXPECT_EQ(IirInitBiquad64(&st, taps, 0, nullptr), VecStsBadSectionCount);
    EXPECT_EQ(IirInitBiquad64(&st, taps, -3, nullptr), VecStsBadSectionCount);
    // Too many sections for one block: refused as an allocation failure, nothing asked for.
    EXPECT_EQ(IirInitBiquad64(&st, taps, 0x7FFFFFFF, nullptr), VecStsNoMemory);
    EXPECT_EQ(count.allocs, 0);
    AllocCount::fail = true;
    EXPECT_EQ(IirInitBiquad64(&st, taps, 2, nullptr), VecStsNoMemory);
    EXPECT_EQ(st, nullptr);
  }
}

TEST(IirStatus, RefusedInitReleasesTheBlockAndNullsThePointer) {
  const std::vector<std::vector<double>> bad = {
      {0, 1, 0, 1, 0, 0},                    // a one-sample delay: b0 = 0
      {1, 0, 0, 0, 0, 0},                    // a0 = 0
      {1, 0, 0, 1, 0, 0, 1, 2, 3, 0, 1, 1},  // the second section's a0 = 0
  };
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    for (const auto& taps : bad) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", " << taps.size() / 6 << " sections");
      AllocCount count;
      IirState* st = reinterpret_cast<IirState*>(&count);  // anything but null
      EXPECT_EQ(IirInitBiquad64(&st, taps.data(), int32_t(taps.size() / 6), nullptr), VecStsDivideByZero);
      EXPECT_EQ(st, nullptr);
      EXPECT_EQ(count.allocs, 1);
      EXPECT_EQ(count.frees, 1);
    }
  }
}

TEST(IirStatus, FilterSetTapsAndFreeCheckPointersCountsAndKinds) {
  const double taps[6] = {1, 0, 0, 1, 0, 0};
  float buf[4] = {1, 2, 3, 4};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    AllocCount count;
    IirState* st = nullptr;
    ASSERT_EQ(IirInitBiquad64(&st, taps, 1, nullptr), 0);
    EXPECT_EQ(IirFilter64(nullptr, buf, 4, st), VecStsNullPointer);
    EXPECT_EQ(IirFilter64(buf, nullptr, 4, st), VecStsNullPointer);
    EXPECT_EQ(IirFilter64(buf, buf, 0, nullptr), VecStsNullPointer);
    EXPECT_EQ(IirFilter64(buf, buf, 0, st), VecStsBadLength);
    EXPECT_EQ(IirFilter64(buf, buf, -1, st), VecStsBadLength);
    EXPECT_EQ(IirSetTaps64(nullptr, st), VecStsNullPointer);
    EXPECT_EQ(IirSetTaps64(taps, nullptr), VecStsNullPointer);
    EXPECT_EQ(IirFree64(nullptr), VecStsNullPointer);
    // The free operations of the other families refuse the biquad state and release nothing.
    EXPECT_EQ(IirFree32(st), VecStsWrongKind);
    EXPECT_EQ(IirFree64Signal(st), VecStsWrongKind);
    EXPECT_EQ(count.frees, 0);
    EXPECT_EQ(IirFree64(st), 0);
    EXPECT_EQ(count.frees, 1);

    // A record of another kind: refused by filter, set-taps and the biquad free alike.
    IirState other{};
    other.kind = IirKindFloat01;
    EXPECT_EQ(IirFilter64(buf, buf, 4, &other), VecStsWrongKind);
    EXPECT_EQ(IirSetTaps64(taps, &other), VecStsWrongKind);
    EXPECT_EQ(IirFree64(&other), VecStsWrongKind);
    EXPECT_EQ(IirFree64Signal(&other), VecStsWrongKind);
    EXPECT_EQ(IirFree32(&other), 0);  // not owning its memory: nothing to release
    other.kind = IirKindSignal14;
    EXPECT_EQ(IirFree64Signal(&other), 0);
    other.kind = IirKindOrder64;
    EXPECT_EQ(IirFree64(&other), 0);
    EXPECT_EQ(count.frees, 1);
  }
  EXPECT_EQ(buf[3], 4.0f);
}

}  // namespace
