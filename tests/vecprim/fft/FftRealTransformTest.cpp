// Real transforms of every order against FFTW in double precision: forward, inverse, the
// scaling flags, the packed layout, round trips and the work-buffer rules, at every level
// whose transforms exist.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "tests/vecprim/fft/FftTestSupport.h"
#include "vecprim/VecTesting.h"

namespace {

using namespace ffttest;

// Checks the real transforms at every level up to the current one, each test building its records
// through `FftRecord`, which frees them at scope exit. Transforms run either through a level's row
// of `FftRealTable` or through the public in-place entries; the latter go by the dispatch index,
// so those tests hold a `LevelScope` for the level the record was built at. Results are held
// against the FFTW reference within a tolerance, against exact values for simple signals, or bit
// for bit against another path of the same level.
constexpr int kMaxOrder = 20;

// The levels the machine can run.
std::vector<int> Levels() {
  // Level 0 is listed unconditionally. The tests call this outside any `LevelScope`, since the
  // upper end is the level in force at the call.
  std::vector<int> levels = {0};
  const int top = VecCurrentLevel();
  for (int level = 1; level <= top; ++level) levels.push_back(level);
  return levels;
}

// Each direction is judged on its own: the inverse starts from the reference spectrum, not from
// the forward's output, so matching errors in the two cannot cancel.
TEST(FftRealTransform, ForwardAndInverseAgainstReference) {
  for (int level : Levels())
    for (int order = 0; order <= kMaxOrder; ++order) {
      const size_t n = size_t(1) << order;
      FftRecord s(level, order, FftScaleNone);
      ASSERT_EQ(s.status, VecStsOk);
      const std::vector<float> x = RandomSignal(n, 100 + order);
      std::vector<float> data = x;
      ASSERT_EQ(FftRealTable[level]->Forward(data.data(), data.data(), s.record, nullptr), VecStsOk);
      const std::vector<double> want = ReferenceForward(x);
      // The bound grows with the order: about 4.8e-7 at orders 0 and 1, about 9.5e-6 at order 20.
      EXPECT_LT(RelativeError(data.data(), want), Tolerance(order)) << LevelName(level) << " forward order " << order;

      // The inverse of a spectrum that is exactly a float array.
      std::vector<float> spectrum(want.begin(), want.end());
      // The reference reads the rounded floats rather than `want`, so the loss in narrowing the
      // spectrum is not charged to the transform.
      const std::vector<double> back = ReferenceInverse(spectrum);
      ASSERT_EQ(FftRealTable[level]->Inverse(spectrum.data(), spectrum.data(), s.record, nullptr), VecStsOk);
      EXPECT_LT(RelativeError(spectrum.data(), back), Tolerance(order)) << LevelName(level) << " inverse order " << order;
    }
}

TEST(FftRealTransform, ScalingFlagsAndRoundTrips) {
  struct Case {
    int32_t flag;
    double forward, inverse; // factors as powers of N: 0 none, -1 1/N, -0.5 1/sqrt(N)
  };
  // The exponents of the three scaling flags add up to -1, so a round trip returns the input; with
  // `FftScaleNone` they add up to 0 and it returns N times the input.
  const Case cases[] = {{FftScaleForward, -1, 0}, {FftScaleInverse, 0, -1}, {FftScaleBoth, -0.5, -0.5}, {FftScaleNone, 0, 0}};
  for (int level : Levels())
    for (const Case& c : cases)
      for (int order : {0, 1, 2, 3, 5, 6, 7, 11, 12, 13, 14, 17, 18, 20}) {
        // Declared before the record, so it is destroyed after it: the record is freed while its
        // own level is still in force.
        LevelScope scope(level);
        const size_t n = size_t(1) << order;
        FftRecord s(level, order, c.flag);
        ASSERT_EQ(s.status, VecStsOk);
        const std::vector<float> x = RandomSignal(n, 7 + order);
        std::vector<float> data = x;
        ASSERT_EQ(FftRealForwardInPlace(data.data(), s.record, nullptr), VecStsOk);
        // `ReferenceForward` is unscaled, so the expected factor goes in as the scale argument.
        EXPECT_LT(RelativeError(data.data(), ReferenceForward(x), std::pow(double(n), c.forward)), Tolerance(order))
            << LevelName(level) << " flag " << c.flag << " order " << order;
        ASSERT_EQ(FftRealInverseInPlace(data.data(), s.record, nullptr), VecStsOk);
        // An unscaled forward and inverse multiply by N, hence the 1 in the exponent. At order 3,
        // `FftScaleNone` gives 8^1 = 8 and `FftScaleForward` gives 8^(1 - 1) = 1.
        const double roundTrip = std::pow(double(n), 1 + c.forward + c.inverse);
        std::vector<double> want(x.begin(), x.end());
        // Twice the tolerance, because the inverse adds its own error to the one the forward left
        // in `data`.
        EXPECT_LT(RelativeError(data.data(), want, roundTrip), 2 * Tolerance(order))
            << LevelName(level) << " flag " << c.flag << " order " << order;
      }
}

TEST(FftRealTransform, PackedLayoutOfKnownSignals) {
  for (int level : Levels())
    for (int order : {1, 4, 6, 9, 12}) {
      LevelScope scope(level);
      const size_t n = size_t(1) << order;
      FftRecord s(level, order, FftScaleNone);
      std::vector<float> ones(n, 1.0f), alternating(n);
      // The alternating signal is the cosine of bin n / 2, whose real value the packed layout
      // keeps in slot 1, beside bin 0 in slot 0.
      for (size_t i = 0; i < n; ++i) alternating[i] = (i & 1) ? -1.0f : 1.0f;
      ASSERT_EQ(FftRealForwardInPlace(ones.data(), s.record, nullptr), VecStsOk);
      ASSERT_EQ(FftRealForwardInPlace(alternating.data(), s.record, nullptr), VecStsOk);
      // Exact comparison works here because sums of ones and minus ones up to 4096 have exact
      // float values.
      EXPECT_EQ(ones[0], float(n));
      EXPECT_EQ(alternating[1], float(n));
      for (size_t i = 1; i < n; ++i) EXPECT_NEAR(ones[i], 0.0f, 1e-4) << order << " " << i;
      for (size_t i = 0; i < n; ++i) {
        if (i != 1) {
          EXPECT_NEAR(alternating[i], 0.0f, 1e-4) << order << " " << i;
        }
      }
      // A cosine of bin 1 and a sine of bin 2: real part at 2, imaginary part at 5.
      if (n >= 8) {
        // Bin 2 needs slots 4 and 5 and must lie below n / 2, which rules out order 1.
        std::vector<float> x(n);
        for (size_t i = 0; i < n; ++i)
          x[i] = float(std::cos(2 * M_PI * double(i) / double(n)) + std::sin(4 * M_PI * double(i) / double(n)));
        ASSERT_EQ(FftRealForwardInPlace(x.data(), s.record, nullptr), VecStsOk);
        for (size_t i = 0; i < n; ++i) {
          // A unit cosine puts n / 2 in its bin's real part, and the forward's negative exponent
          // turns a unit sine into -n / 2 in the imaginary part. At order 4 that is 8 in slot 2
          // and -8 in slot 5.
          const double want = i == 2 ? double(n) / 2 : i == 5 ? -double(n) / 2 : 0.0;
          EXPECT_NEAR(x[i], want, 2e-6 * double(n)) << LevelName(level) << " order " << order << " " << i;
        }
      }
    }
}

TEST(FftRealTransform, SmallOrdersExactly) {
  for (int level : Levels()) {
    LevelScope scope(level);
    FftRecord s0(level, 0, FftScaleForward), s1(level, 1, FftScaleNone), s2(level, 2, FftScaleNone);
    float one[1] = {3.5f};
    ASSERT_EQ(FftRealForwardInPlace(one, s0.record, nullptr), VecStsOk);
    EXPECT_EQ(one[0], 3.5f);
    float two[2] = {1.5f, 0.25f};
    ASSERT_EQ(FftRealForwardInPlace(two, s1.record, nullptr), VecStsOk);
    // Sum and difference: 1.5 + 0.25 and 1.5 - 0.25. The inputs are binary fractions, so no
    // rounding enters.
    EXPECT_EQ(two[0], 1.75f);
    EXPECT_EQ(two[1], 1.25f);
    ASSERT_EQ(FftRealInverseInPlace(two, s1.record, nullptr), VecStsOk);
    // The unscaled inverse gives 1.75 + 1.25 and 1.75 - 1.25, twice the original pair.
    EXPECT_EQ(two[0], 3.0f);
    EXPECT_EQ(two[1], 0.5f);
    float four[4] = {1, 0, 0, 0};
    ASSERT_EQ(FftRealForwardInPlace(four, s2.record, nullptr), VecStsOk);
    EXPECT_EQ(four[0], 1.0f);
    EXPECT_EQ(four[1], 1.0f);
    EXPECT_EQ(four[2], 1.0f);
    EXPECT_EQ(four[3], 0.0f);
    // `EXPECT_EQ` takes -0 and +0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(four[3]));
  }
}

TEST(FftRealTransform, WorkBufferRules) {
  for (int level : Levels())
    for (int order : {8, 12, 14, 16, 19}) {
      LevelScope scope(level);
      const size_t n = size_t(1) << order;
      FftRecord s(level, order, FftScaleNone);
      ASSERT_EQ(s.status, VecStsOk);
      int32_t size = 0;
      ASSERT_EQ(FftRealGetBufferSize(s.record, &size), VecStsOk);
      const std::vector<float> x = RandomSignal(n, 3);
      std::vector<float> own = x;
      // The run without a caller's buffer is the baseline for the runs below.
      ASSERT_EQ(FftRealForwardInPlace(own.data(), s.record, nullptr), VecStsOk);
      // A caller's buffer 4 bytes past a 32-byte boundary, exactly as large as asked for.
      if (size > 0) {
        // The 4 extra bytes make up for the shift, leaving exactly `size` bytes from `buffer` on.
        auto* raw = static_cast<uint8_t*>(VecMalloc(size + 4));
        uint8_t* buffer = raw + 4;
        // A heap block with no slack, so an address-checking build can catch access past the
        // requested size.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size_t(size)]);
        for (uint8_t* b : {buffer, exact.get()}) {
          std::vector<float> given = x;
          ASSERT_EQ(FftRealForwardInPlace(given.data(), s.record, b), VecStsOk);
          // Comparing bytes is stricter than comparing floats: it also tells the two zeros apart.
          EXPECT_EQ(std::memcmp(given.data(), own.data(), n * 4), 0) << LevelName(level) << " order " << order;
          std::vector<float> inv = own, invOwn = own;
          ASSERT_EQ(FftRealInverseInPlace(inv.data(), s.record, b), VecStsOk);
          ASSERT_EQ(FftRealInverseInPlace(invOwn.data(), s.record, nullptr), VecStsOk);
          EXPECT_EQ(std::memcmp(inv.data(), invOwn.data(), n * 4), 0) << LevelName(level) << " order " << order;
        }
        // The pointer `VecMalloc` returned goes back, not the shifted one.
        VecFree(raw);
      }
    }
}

TEST(FftRealTransform, OutOfPlaceLeavesTheSourceAndMatchesInPlace) {
  for (int level : Levels())
    for (int order : {3, 6, 7, 11, 12, 15, 18, 20}) {
      LevelScope scope(level);
      const size_t n = size_t(1) << order;
      FftRecord s(level, order, FftScaleNone);
      const std::vector<float> x = RandomSignal(n, 11);
      std::vector<float> src = x, dst(n), inPlace = x;
      // Goes through the table row because the public in-place entry takes a single data pointer.
      ASSERT_EQ(FftRealTable[level]->Forward(src.data(), dst.data(), s.record, nullptr), VecStsOk);
      ASSERT_EQ(FftRealForwardInPlace(inPlace.data(), s.record, nullptr), VecStsOk);
      EXPECT_EQ(src, x);
      EXPECT_EQ(std::memcmp(dst.data(), inPlace.data(), n * 4), 0) << LevelName(level) << " order " << order;
      std::vector<float> back(n), backInPlace = inPlace;
      ASSERT_EQ(FftRealTable[level]->Inverse(inPlace.data(), back.data(), s.record, nullptr), VecStsOk);
      ASSERT_EQ(FftRealInverseInPlace(backInPlace.data(), s.record, nullptr), VecStsOk);
      EXPECT_EQ(std::memcmp(back.data(), backInPlace.data(), n * 4), 0) << LevelName(level) << " order " << order;
    }
}

// One record serves several threads at once, each with its own buffer or none.
TEST(FftRealTransform, OneRecordManyThreads) {
  for (int level : Levels()) {
    const int order = 13;
    const size_t n = size_t(1) << order;
    FftRecord s(level, order, FftScaleInverse);
    int32_t size = 0;
    ASSERT_EQ(FftRealGetBufferSize(s.record, &size), VecStsOk);
    const std::vector<float> x = RandomSignal(n, 13);
    std::vector<float> want = x;
    ASSERT_EQ(FftRealTable[level]->Forward(want.data(), want.data(), s.record, nullptr), VecStsOk);
    // One preallocated slot per thread: no two threads write the same element and the outer vector
    // never grows, so no lock is needed.
    std::vector<std::vector<float>> results(4, x);
    std::vector<std::thread> threads;
    // `t` is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        // One byte more than asked for, so that `size` bytes remain after the one-byte shift.
        std::vector<uint8_t> buffer(size_t(size) + 1);
        for (int round = 0; round < 20; ++round) {
          std::vector<float> d = x;
          // Threads 1 and 3 pass their own buffer at an offset of one byte; threads 0 and 2 pass
          // null.
          FftRealTable[level]->Forward(d.data(), d.data(), s.record, t % 2 ? buffer.data() + (t & 1) : nullptr);
          if (round == 19) results[size_t(t)] = d;
        }
      });
    // Every thread must have finished before `results` is read.
    for (std::thread& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(std::memcmp(r.data(), want.data(), n * 4), 0) << LevelName(level);
  }
}

// Order 24 is the first whose rows are split once more (generic level).
TEST(FftRealTransform, DeepestSplitRoundTrip) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "too slow unoptimised";
#endif
  const int order = 24;
  const size_t n = size_t(1) << order;
  FftRecord s(0, order, FftScaleInverse);
  ASSERT_EQ(s.status, VecStsOk);
  // A second set of stage twiddles shows that the record really has the extra split, so the test
  // cannot pass by way of a shallower path.
  EXPECT_NE(s.record->stageTwiddles[1], nullptr);
  const std::vector<float> x = RandomSignal(n, 24);
  std::vector<float> data = x;
  ASSERT_EQ(FftRealTable[0]->Forward(data.data(), data.data(), s.record, nullptr), VecStsOk);
  EXPECT_LT(RelativeError(data.data(), ReferenceForward(x)), Tolerance(order));
  ASSERT_EQ(FftRealTable[0]->Inverse(data.data(), data.data(), s.record, nullptr), VecStsOk);
  // `FftScaleInverse` puts the whole 1/N on the inverse, so the result is compared with `x`
  // without a factor.
  EXPECT_LT(RelativeError(data.data(), std::vector<double>(x.begin(), x.end())), 2 * Tolerance(order));
}

} // namespace
