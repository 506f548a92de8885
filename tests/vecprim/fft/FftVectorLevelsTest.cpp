// The vector levels' real FFT: every order against FFTW and the generic level, in place and
// out of place, aligned and misaligned; the bit identities between levels and between the
// paths of one level; the permutation, split-pass and small-kernel edge cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tests/vecprim/fft/FftTestSupport.h"
#include "vecprim/fft/FftSimdKernels.h"

namespace {

using namespace ffttest;

std::vector<int> VectorLevels() {
  std::vector<int> levels;
  for (int level = 1; level <= VecCurrentLevel(); ++level) levels.push_back(level);
  return levels;
}

// Floats at a chosen offset (in floats) from a 32-byte boundary.
struct Buffer {
  std::vector<float> storage;
  float* data;
  Buffer(size_t n, size_t offset) : storage(n + 16) {
    data = reinterpret_cast<float*>(FftAlign32(reinterpret_cast<uint8_t*>(storage.data()))) + offset;
  }
};

bool SameBits(const float* a, const float* b, size_t n) { return std::memcmp(a, b, n * 4) == 0; }

TEST(FftVectorLevels, EveryOrderAgainstReferenceAndGeneric) {
  for (int order = 0; order <= 22; ++order) {
    const size_t n = size_t(1) << order;
    const std::vector<float> x = RandomSignal(n, 500 + order);
    const std::vector<double> want = ReferenceForward(x);
    const std::vector<float> spectrum(want.begin(), want.end());
    const std::vector<double> back = ReferenceInverse(spectrum);
    FftRecord g(0, order, FftScaleNone);
    std::vector<float> gf = x, gi = spectrum;
    ASSERT_EQ(FftRealTable[0]->Forward(gf.data(), gf.data(), g.record, nullptr), VecStsOk);
    ASSERT_EQ(FftRealTable[0]->Inverse(gi.data(), gi.data(), g.record, nullptr), VecStsOk);
    for (int level : VectorLevels()) {
      const FftRealRow& row = *FftRealTable[level];
      FftRecord s(level, order, FftScaleNone);
      ASSERT_EQ(s.status, VecStsOk);
      // In place, aligned.
      Buffer f(n, 0), i(n, 0);
      std::copy(x.begin(), x.end(), f.data);
      std::copy(spectrum.begin(), spectrum.end(), i.data);
      ASSERT_EQ(row.Forward(f.data, f.data, s.record, nullptr), VecStsOk);
      ASSERT_EQ(row.Inverse(i.data, i.data, s.record, nullptr), VecStsOk);
      EXPECT_LT(RelativeError(f.data, want), Tolerance(order)) << LevelName(level) << " forward " << order;
      EXPECT_LT(RelativeError(i.data, back), Tolerance(order)) << LevelName(level) << " inverse " << order;
      std::vector<double> gfd(gf.begin(), gf.end()), gid(gi.begin(), gi.end());
      EXPECT_LT(RelativeError(f.data, gfd), 2 * Tolerance(order)) << LevelName(level) << " forward vs generic " << order;
      EXPECT_LT(RelativeError(i.data, gid), 2 * Tolerance(order)) << LevelName(level) << " inverse vs generic " << order;
      if (order > 20) continue; // the variants below take the same paths at the largest orders
      // Out of place and in place, each at a misaligned address: the same bits.
      for (size_t offset : {size_t(1), size_t(2)}) {
        Buffer src(n, offset), dst(n, offset + 1), inPlace(n, offset);
        std::copy(x.begin(), x.end(), src.data);
        std::copy(x.begin(), x.end(), inPlace.data);
        ASSERT_EQ(row.Forward(src.data, dst.data, s.record, nullptr), VecStsOk);
        ASSERT_EQ(row.Forward(inPlace.data, inPlace.data, s.record, nullptr), VecStsOk);
        EXPECT_TRUE(std::equal(x.begin(), x.end(), src.data)) << "source changed";
        EXPECT_TRUE(SameBits(dst.data, f.data, n)) << LevelName(level) << " forward out of place " << order;
        EXPECT_TRUE(SameBits(inPlace.data, f.data, n)) << LevelName(level) << " forward misaligned " << order;
        std::copy(spectrum.begin(), spectrum.end(), src.data);
        std::copy(spectrum.begin(), spectrum.end(), inPlace.data);
        ASSERT_EQ(row.Inverse(src.data, dst.data, s.record, nullptr), VecStsOk);
        ASSERT_EQ(row.Inverse(inPlace.data, inPlace.data, s.record, nullptr), VecStsOk);
        EXPECT_TRUE(std::equal(spectrum.begin(), spectrum.end(), src.data)) << "source changed";
        EXPECT_TRUE(SameBits(dst.data, i.data, n)) << LevelName(level) << " inverse out of place " << order;
        EXPECT_TRUE(SameBits(inPlace.data, i.data, n)) << LevelName(level) << " inverse misaligned " << order;
      }
    }
  }
}

// SSSE3, SSE4.1 and AVX run one procedure on the same tables; SSE3 too, except at order 18,
// the one order it sends to the large path while the others take the bit reversal and block
// pass.
TEST(FftVectorLevels, LevelsThatShareAProcedureGiveTheSameBits) {
  if (VecCurrentLevel() < 3) GTEST_SKIP() << "needs SSSE3";
  for (int order = 0; order <= 22; ++order) {
    const size_t n = size_t(1) << order;
    const std::vector<float> x = RandomSignal(n, 900 + order);
    std::vector<std::vector<float>> forward, inverse;
    for (int level = 2; level <= VecCurrentLevel(); ++level) {
      FftRecord s(level, order, FftScaleBoth);
      std::vector<float> f = x;
      ASSERT_EQ(FftRealTable[level]->Forward(f.data(), f.data(), s.record, nullptr), VecStsOk);
      std::vector<float> i = f;
      ASSERT_EQ(FftRealTable[level]->Inverse(i.data(), i.data(), s.record, nullptr), VecStsOk);
      forward.push_back(f);
      inverse.push_back(i);
    }
    for (size_t k = 1; k < forward.size(); ++k) {
      const int level = int(k) + 2;
      if (k == 1 && order == 18) continue;
      EXPECT_TRUE(SameBits(forward[k].data(), forward[0].data(), n)) << LevelName(level) << " vs SSE3, order " << order;
      EXPECT_TRUE(SameBits(inverse[k].data(), inverse[0].data(), n)) << LevelName(level) << " vs SSE3, order " << order;
      if (k >= 2) {
        EXPECT_TRUE(SameBits(forward[k].data(), forward[1].data(), n)) << LevelName(level) << " order " << order;
        EXPECT_TRUE(SameBits(inverse[k].data(), inverse[1].data(), n)) << LevelName(level) << " order " << order;
      }
    }
  }
}

// The middle-order complex kernels: identical at SSE3 .. AVX for every size, SSE2 identical
// for even orders; the bit reversal followed by the block pass gives the same bits; a
// non-final block pass leaves the same values in split blocks.
TEST(FftVectorLevels, ComplexKernelsAcrossLevelsAndPaths) {
  for (int c = 6; c <= 16; ++c) {
    const int32_t n = 1 << c;
    const std::vector<float> z = RandomSignal(size_t(2 * n), 40 + c);
    std::vector<std::vector<float>> results(VecLevelCount);
    for (int level : VectorLevels()) {
      const FftSimdKernelRow& k = *FftSimdKernelTable[level];
      // The tables of a record of order c + 1 at this level.
      FftRecord s(level, c + 1, FftScaleNone);
      const int largeFrom = level == 1 ? 16 : level == 2 ? 17 : 18;
      if (c >= largeFrom) continue; // the record holds the large path's tables
      Buffer work(size_t(2 * n), 0);
      for (int fwd = 0; fwd < 2; ++fwd) {
        Buffer src(size_t(2 * n), 0), dst(size_t(2 * n), 0);
        std::copy(z.begin(), z.end(), src.data);
        auto whole = fwd ? k.ComplexForward : k.ComplexInverse;
        auto permuted = fwd ? k.ComplexForwardFromPermuted : k.ComplexInverseFromPermuted;
        whole(src.data, dst.data, n, s.record->radixTwiddles, s.record->bitReverseTable, work.data);
        // Against a double-precision DFT through FFTW.
        std::vector<std::complex<double>> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) in[j] = {z[2 * j], z[2 * j + 1]};
        fftw_plan plan = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(in.data()),
                                          reinterpret_cast<fftw_complex*>(out.data()), fwd ? FFTW_FORWARD : FFTW_BACKWARD,
                                          FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        std::vector<double> want(size_t(2 * n));
        for (int j = 0; j < n; ++j) want[2 * j] = out[j].real(), want[2 * j + 1] = out[j].imag();
        EXPECT_LT(RelativeError(dst.data, want), Tolerance(c)) << LevelName(level) << " c " << c;
        if (c >= 6) {
          // Out of place into an aligned destination, in place, and misaligned: one result.
          Buffer mis(size_t(2 * n), 1);
          std::copy(z.begin(), z.end(), mis.data);
          whole(mis.data, mis.data, n, s.record->radixTwiddles, s.record->bitReverseTable, work.data);
          EXPECT_TRUE(SameBits(mis.data, dst.data, size_t(2 * n))) << LevelName(level) << " in place, c " << c;
          // Permutation, then the block pass.
          Buffer perm(size_t(2 * n), 0), perm2(size_t(2 * n), 1);
          k.BitReverseCopy(z.data(), perm.data, n, s.record->bitReverseTable);
          std::copy(perm.data, perm.data + 2 * n, perm2.data);
          permuted(perm.data, n, s.record->radixTwiddles, work.data, 1);
          EXPECT_TRUE(SameBits(perm.data, dst.data, size_t(2 * n))) << LevelName(level) << " from permuted, c " << c;
          permuted(perm2.data, n, s.record->radixTwiddles, work.data, 0);
          bool split = true;
          for (int p = 0; p < n; ++p)
            split = split && perm2.data[8 * (p / 4) + p % 4] == dst.data[2 * p] &&
                    perm2.data[8 * (p / 4) + 4 + p % 4] == dst.data[2 * p + 1];
          EXPECT_TRUE(split) << LevelName(level) << " split blocks, c " << c;
        }
        if (fwd) results[level].assign(dst.data, dst.data + 2 * n);
      }
    }
    const int top = VecCurrentLevel();
    for (int level = 2; level < top; ++level) {
      if (!results[level].empty() && !results[top].empty()) {
        EXPECT_EQ(results[level], results[top]) << LevelName(level) << " c " << c;
      }
    }
    if (c % 2 == 0 && !results[1].empty() && top >= 2 && !results[top].empty()) {
      EXPECT_EQ(results[1], results[top]) << "SSE2, even c " << c;
    }
  }
}

TEST(FftVectorLevels, BitReversalKernels) {
  for (int level : VectorLevels()) {
    const FftSimdKernelRow& k = *FftSimdKernelTable[level];
    // n = 8 and 16 by hand; the points are numbered by their real parts.
    int32_t t8[3], t16[5];
    FftBuildBitReverseTable(3, t8);
    FftBuildBitReverseTable(4, t16);
    for (int32_t n : {8, 16}) {
      std::vector<float> d(size_t(2 * n)), copy(size_t(2 * n));
      for (int32_t p = 0; p < n; ++p) d[2 * p] = float(p), d[2 * p + 1] = float(-p);
      const int32_t* table = n == 8 ? t8 : t16;
      k.BitReverseCopy(d.data(), copy.data(), n, table);
      k.BitReverseInPlace(d.data(), n, table);
      for (int32_t p = 0; p < n; ++p) {
        EXPECT_EQ(d[2 * p], float(FftReverseBits(uint32_t(p), n == 8 ? 3 : 4))) << n << " " << p;
        EXPECT_EQ(d[2 * p + 1], -d[2 * p]);
      }
      EXPECT_EQ(d, copy);
    }
    // Larger tables: twice in place restores the input; copy equals in place; the swap list
    // gives the same permutation at a 4-byte offset.
    for (int c : {5, 8, 13, 16}) {
      const int32_t n = 1 << c;
      std::vector<int32_t> table(size_t(n / 4 + 8)), list(size_t(n / 4 + 8));
      FftBuildBitReverseTable(c, table.data());
      FftBitReversePairTableBuild(c, list.data());
      const std::vector<float> z = RandomSignal(size_t(2 * n), c);
      std::vector<float> a = z, b(z.size());
      Buffer odd(size_t(2 * n), 1);
      std::copy(z.begin(), z.end(), odd.data);
      k.BitReverseInPlace(a.data(), n, table.data());
      k.BitReverseCopy(z.data(), b.data(), n, table.data());
      k.BitReverseSwapList(odd.data, n, list.data());
      EXPECT_EQ(a, b) << c;
      EXPECT_TRUE(std::equal(a.begin(), a.end(), odd.data)) << c;
      for (int32_t p = 0; p < n; ++p) ASSERT_EQ(a[2 * FftReverseBits(uint32_t(p), c)], z[2 * p]) << c << " " << p;
      k.BitReverseInPlace(a.data(), n, table.data());
      EXPECT_EQ(a, z) << c;
    }
    float four[8] = {0, 1, 2, 3, 4, 5, 6, 7}, two[4] = {0, 1, 2, 3};
    const int32_t list4[2] = {0, 0};
    k.BitReverseSwapList(four, 4, list4);
    const float want4[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    EXPECT_EQ(std::memcmp(four, want4, sizeof four), 0);
    k.BitReverseSwapList(two, 2, list4);
    EXPECT_EQ(two[1], 1.0f);
    EXPECT_EQ(two[2], 2.0f);
  }
}

TEST(FftVectorLevels, SplitPassesAndSmallKernels) {
  for (int level : VectorLevels()) {
    const FftSimdKernelRow& k = *FftSimdKernelTable[level];
    // Z[n/2] = (r, 0) becomes (r, -0); the pre-pass doubles and conjugates it.
    FftRecord s(level, 5, FftScaleNone);
    std::vector<float> z(32, 0.0f);
    z[16] = 3.0f;
    k.SplitPostPass(z.data(), 16, s.record->splitForwardTable);
    EXPECT_EQ(z[16], 3.0f);
    EXPECT_TRUE(std::signbit(z[17]));
    const std::vector<float> packed = RandomSignal(32, 77);
    std::vector<float> inPlace = packed, out(32, 0.0f);
    k.SplitPrePass(packed.data(), out.data(), 16, s.record->splitInverseTable);
    k.SplitPrePass(inPlace.data(), inPlace.data(), 16, s.record->splitInverseTable);
    EXPECT_TRUE(SameBits(out.data() + 2, inPlace.data() + 2, 30));
    EXPECT_EQ(out[16], 2 * packed[16]);
    EXPECT_EQ(out[17], -2 * packed[17]);
    // Small kernels: the order-2 edge case, scaled complex kernels equal the unscaled times
    // the factor, and every level computes the same bits.
    const float impulse[4] = {1, 0, 0, 0};
    float o2[4];
    k.forwardKernels->real[2](impulse, o2);
    EXPECT_EQ(o2[0], 1.0f);
    EXPECT_EQ(o2[1], 1.0f);
    EXPECT_EQ(o2[2], 1.0f);
    EXPECT_EQ(o2[3], 0.0f);
    EXPECT_FALSE(std::signbit(o2[3]));
    for (int c : {4, 5}) {
      const std::vector<float> in = RandomSignal(size_t(2 << c), c);
      for (const FftSmallKernelTable* t : {k.forwardKernels, k.inverseKernels}) {
        std::vector<float> plain(in.size()), scaled(in.size());
        t->complex[c](in.data(), plain.data());
        t->complexScaled[c](in.data(), scaled.data(), 0.3f);
        for (size_t j = 0; j < in.size(); ++j) ASSERT_EQ(scaled[j], plain[j] * 0.3f);
        const FftSmallKernelTable* top =
            t == k.forwardKernels ? FftSimdKernelTable[VecCurrentLevel()]->forwardKernels
                                  : FftSimdKernelTable[VecCurrentLevel()]->inverseKernels;
        std::vector<float> other(in.size());
        top->complex[c](in.data(), other.data());
        EXPECT_EQ(plain, other);
      }
    }
  }
}

// Signals that reach every class of float: ordinary values, signed zeros among them,
// denormals, exponents far apart, and infinities and NaNs of both signs here and there.
std::vector<float> ClassSignal(size_t n, int kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& x : v) {
    const uint32_t r = rng();
    switch (kind) {
      case 0: x = unit(rng); break;
      case 1: x = r % 3 == 0 ? ((r & 8) ? -0.0f : 0.0f) : unit(rng); break;
      case 2: {
        const uint32_t u = r & 0x807FFFFFu;
        std::memcpy(&x, &u, 4);
        break;
      }
      case 3: x = std::ldexp(unit(rng), int(r % 200) - 100); break;
      default: {
        const float special[] = {INFINITY, -INFINITY, NAN, -NAN, -0.0f};
        x = r % 64 == 0 ? special[(r >> 8) % 5] : unit(rng);
        break;
      }
    }
  }
  return v;
}

// FNV-1a over the words of a result; every NaN counts as one value.
void Fingerprint(uint64_t& h, const float* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t u;
    std::memcpy(&u, p + i, 4);
    if ((u & 0x7FFFFFFFu) > 0x7F800000u) u = 0x7FC00000u;
    for (int b = 0; b < 4; ++b) h = (h ^ ((u >> (8 * b)) & 0xFFu)) * 0x100000001B3ull;
  }
}

// The fused stages and the forward split pass that reads the transform's blocks change where
// values travel, never the operations on them: every level gives the bits its kernels gave
// before, in place and out of place, scaled and not, at the small, middle and large orders.
// Which of two NaNs an operation returns depends on the order the compiler gives its operands,
// so NaNs are compared as NaNs; every other bit, signed zeros and infinities included, counts.
TEST(FftVectorLevels, SameBitsAsTheStageByStageKernels) {
  const uint64_t expected[VecLevelCount] = {0, 0xA70156D58F05E3D5ull, 0xF7F2CA34D0C19B51ull, 0xF7F2CA34D0C19B51ull,
                                            0xF7F2CA34D0C19B51ull, 0xF7F2CA34D0C19B51ull};
  for (int level : VectorLevels()) {
    const FftRealRow& row = *FftRealTable[level];
    uint64_t h = 0xCBF29CE484222325ull;
    // Orders 17 and 19 take the large path at SSE2 and at AVX.
    for (int order : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19}) {
      const size_t n = size_t(1) << order;
      for (int32_t flag : {FftScaleNone, FftScaleForward, FftScaleInverse, FftScaleBoth}) {
        if (flag != FftScaleNone && order != 11 && order != 12) continue;
        FftRecord s(level, order, flag);
        ASSERT_EQ(s.status, VecStsOk);
        for (int kind = 0; kind < 5; ++kind) {
          if (order > 14 && kind != (order & 3)) continue;
          const std::vector<float> x = ClassSignal(n, kind, uint32_t(100 * order + 10 * kind + flag));
          for (int inverse = 0; inverse < 2; ++inverse) {
            auto run = inverse ? row.Inverse : row.Forward;
            Buffer a(n, 0), b(n, 1);
            std::copy(x.begin(), x.end(), a.data);
            ASSERT_EQ(run(a.data, b.data, s.record, nullptr), VecStsOk);
            ASSERT_EQ(run(a.data, a.data, s.record, nullptr), VecStsOk);
            Fingerprint(h, b.data, n);
            Fingerprint(h, a.data, n);
          }
        }
      }
    }
    EXPECT_EQ(h, expected[level]) << LevelName(level);
  }
}

// Order 24: AVX and SSE4.1 split it 7 + 16 (a radix-2 pass ends each column block), SSSE3 and
// SSE3 8 + 15; order 25 at SSE2 splits its rows once more.
TEST(FftVectorLevels, LargestOrders) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "too slow unoptimised";
#endif
  for (int order : {24, 25}) {
    const size_t n = size_t(1) << order;
    const std::vector<float> x = RandomSignal(n, order);
    const std::vector<double> want = ReferenceForward(x);
    for (int level : VectorLevels()) {
      if (order == 25 && level != 1) continue;
      FftRecord s(level, order, FftScaleInverse);
      ASSERT_EQ(s.status, VecStsOk);
      EXPECT_EQ(s.record->stageTwiddles[1] != nullptr, order == 25);
      std::vector<float> d = x;
      ASSERT_EQ(FftRealTable[level]->Forward(d.data(), d.data(), s.record, nullptr), VecStsOk);
      EXPECT_LT(RelativeError(d.data(), want), Tolerance(order)) << LevelName(level) << " order " << order;
      ASSERT_EQ(FftRealTable[level]->Inverse(d.data(), d.data(), s.record, nullptr), VecStsOk);
      EXPECT_LT(RelativeError(d.data(), std::vector<double>(x.begin(), x.end())), 2 * Tolerance(order))
          << LevelName(level) << " order " << order;
    }
  }
}

} // namespace
