// Table builders of the real FFT. Every twiddle is plus or minus an entry of a quarter-wave
// sine table, so the transforms never compute a sine or cosine themselves.

#include <cmath>

#include "vecprim/fft/FftInternal.h"

// Fills the tables that a transform record points at, working from plain integer arithmetic and a
// quarter-wave sine table. The sine table has to exist before the radix and split builders run,
// and its order t must be at least the order of the twiddles read from it, because a twiddle is
// found by striding through it in steps of 2^(t-m). Builders return the address where the next
// table can start, so a caller can chain them through one block.
const float FftSineTable1024[257] = {
#include "vecprim/fft/FftSineTable1024.inc"
};

namespace {

// Rounds the address itself, not the byte count, so the result is a 32-byte boundary even when p
// is not.
uint8_t* End(void* p, size_t bytes) { return FftAlign32(static_cast<uint8_t*>(p) + bytes); }

} // namespace

uint8_t* FftBuildSineTable(int32_t order, float* table) {
  const int64_t n = int64_t(1) << order;
  const double step = 6.283185307179586 / double(n);
  // Sine covers angles up to pi/4 and cosine of the complement covers the rest, so the argument
  // stays small and the last entry is cos(0), exactly 1.
  for (int64_t k = 0; k <= n / 8; ++k) table[k] = float(std::sin(double(k) * step));
  for (int64_t k = n / 8 + 1; k <= n / 4; ++k) table[k] = float(std::cos(double(n / 4 - k) * step));
  return End(table, size_t(n / 4 + 1) * sizeof(float));
}

uint8_t* FftBuildBitReverseTable(int32_t c, int32_t* table) {
  // Nothing is written and the address comes back unrounded, unlike the other return.
  if (c < 2) return reinterpret_cast<uint8_t*>(table);
  const int32_t K = 1 << (c - 2);
  table[0] = 0;
  int32_t b = 0; // rev_(c-2)(j), kept by a reversed counter
  for (int32_t j = 1; j < K; ++j) {
    // Adds one to b from the top bit down: set leading bits are cleared, then the first clear one
    // is set. For c = 5, K is 8 and the table becomes 0, 8, 4, 12, 2, 10, 6, 14 and the closing 0.
    int32_t h = K >> 1;
    while (h > 0 && h <= b) {
      b -= h;
      h >>= 1;
    }
    b += h;
    table[j] = 2 * b;
  }
  table[K] = 0;
  return End(table, size_t(K + 1) * sizeof(int32_t));
}

uint8_t* FftBitReversePairTableBuild(int32_t bits, int32_t* table) {
  if (bits < 2) return reinterpret_cast<uint8_t*>(table);
  const int32_t K = 1 << (bits - 2);
  int32_t front = 0, back = K - 1, d = 0;
  for (int32_t k = 1; k < K; ++k) {
    int32_t h = K >> 1;
    while (h > 0 && h <= d) {
      d -= h;
      h >>= 1;
    }
    d += h;
    // Taking k < d lists a pair once; its mirror, met later with k > d, is skipped, as swapping
    // twice would undo the move. For bits = 5 the table is 4, 16, 12, 24, 0, 28, 20, 8, 0.
    if (k < d) {
      table[front++] = 4 * k;
      table[front++] = 4 * d;
    } else if (k == d) {
      table[back--] = 4 * k;
    }
  }
  // Index 0 is a fixed point but is never listed, which frees the slot for this 0 and lets 0 serve
  // as an end mark.
  table[front] = 0; // the pairs, this 0 and the fixed points fill entries 0 .. K - 1
  table[K] = 0;
  return End(table, size_t(K + 1) * sizeof(int32_t));
}

// Needs c >= 2t. For c = 6 and t = 2 the offsets are 0, 8, 4, 12, and the swap list of 4 bits
// starts at entry 4.
uint8_t* FftTileTableBuild(int32_t c, int32_t t, int32_t* table) {
  const int32_t bits = c - 2 * t, count = 1 << bits;
  table[0] = 0;
  int32_t r = 0;
  for (int32_t m = 1; m < count; ++m) {
    int32_t h = count >> 1;
    while (h > 0 && h <= r) {
      r -= h;
      h >>= 1;
    }
    r += h;
    table[m] = r << t;
  }
  return FftBitReversePairTableBuild(2 * t, table + count);
}

namespace {

// One radix-4 stage of L = 2^e points: per four k, Re/Im of w^k, w^2k, w^3k, four lanes each.
float* Radix4Stage(int32_t e, const float* T, int32_t t, float* dst) {
  // Needs e >= 4, so that the quarter is a multiple of the four lanes. The stage writes 6 *
  // quarter floats: 24 for e = 4.
  const int64_t quarter = (int64_t(1) << e) / 4;
  for (int64_t k0 = 0; k0 < quarter; k0 += 4)
    for (int32_t mult = 1; mult <= 3; ++mult) {
      for (int32_t lane = 0; lane < 4; ++lane) *dst++ = FftTwiddleCos(T, t, e, mult * (k0 + lane));
      for (int32_t lane = 0; lane < 4; ++lane) *dst++ = FftTwiddleNegSin(T, t, e, mult * (k0 + lane));
    }
  return dst;
}

} // namespace

uint8_t* FftBuildRadixTwiddlesAvx(int32_t m, const float* T, int32_t t, float* dst) {
  // Taken before dst moves. The stages together stay below 8 * 2^m bytes: for m = 6 they fill 96 +
  // 384 = 480 of 512.
  uint8_t* const end = End(dst, size_t(8) << m);
  // The room is still reserved, which keeps the layout in step with FftRadixTwiddlesRoom.
  if (m <= 3) return end;
  for (int32_t i = 0; i <= (m - 2) / 2 - 1; ++i) dst = Radix4Stage(2 * i + 4, T, t, dst);
  // The radix-4 stages stop at m - 1 here, so for m = 7 they cover 16 and 64 points and this stage
  // joins two halves of 64.
  if (m & 1) {
    const int64_t half = (int64_t(1) << m) / 2;
    for (int64_t k0 = 0; k0 < half; k0 += 4) {
      for (int32_t lane = 0; lane < 4; ++lane) *dst++ = FftTwiddleCos(T, t, m, k0 + lane);
      for (int32_t lane = 0; lane < 4; ++lane) *dst++ = FftTwiddleNegSin(T, t, m, k0 + lane);
    }
  }
  return end;
}

uint8_t* FftBuildRadixTwiddlesSse2(int32_t m, const float* T, int32_t t, float* dst) {
  uint8_t* const end = End(dst, size_t(8) << m);
  if (m <= 3) return end;
  // Starting at 5 for odd m makes the steps of two land on m, so no radix-2 table is needed: m = 7
  // gives stages 5 and 7.
  for (int32_t e = (m & 1) ? 5 : 4; e <= m; e += 2) dst = Radix4Stage(e, T, t, dst);
  return end;
}

// Must agree with the room the builders reserve; a smaller value would let the next table overlap.
size_t FftRadixTwiddlesRoom(bool generic, int32_t m) {
  return generic ? FftRound32((size_t((int64_t(1) << m) / 4) + 1) * 24) : FftRound32(size_t(8) << m);
}

uint8_t* FftBuildRadixTwiddlesGeneric(int32_t m, const float* T, int32_t t, float* dst) {
  const int64_t quarter = (int64_t(1) << m) / 4;
  uint8_t* const end = End(dst, size_t(quarter + 1) * 24);
  // The end point i = quarter is included, hence the + 1 in the room: m = 4 gives 5 entries, 120
  // bytes rounded to 128.
  for (int64_t i = 0; i <= quarter; ++i)
    for (int32_t mult = 1; mult <= 3; ++mult) {
      *dst++ = FftTwiddleCos(T, t, m, mult * i);
      *dst++ = FftTwiddleNegSin(T, t, m, mult * i);
    }
  return end;
}

namespace {

// The k order of a group of four in the vector levels' split tables.
constexpr int32_t kSplitOrder[4] = {2, 1, 4, 3};

} // namespace

// Group j covers k = 4j + 1 .. 4j + 4, so k = 0 is absent and k = N/4 is present. Four halved
// cosines come first, then four values of (1 - sine) / 2. Orders below 4 write nothing.
uint8_t* FftBuildSplitForwardTableAvx(int32_t order, const float* T, int32_t t, float* dst) {
  const int64_t n = int64_t(1) << order;
  uint8_t* const end = End(dst, size_t(n / 4) * 8);
  for (int64_t j = 0; j < n / 16; ++j) {
    for (int32_t lane = 0; lane < 4; ++lane) *dst++ = FftTwiddleCos(T, t, order, 4 * j + kSplitOrder[lane]) * 0.5f;
    for (int32_t lane = 0; lane < 4; ++lane) {
      const double sine = -double(FftTwiddleNegSin(T, t, order, 4 * j + kSplitOrder[lane]));
      *dst++ = float(0.5 - 0.5 * sine);
    }
  }
  return end;
}

// Same k order as the forward table, but with unhalved cosines and negated sines.
uint8_t* FftBuildSplitInverseTableAvx(int32_t order, const float* T, int32_t t, float* dst) {
  const int64_t n = int64_t(1) << order;
  uint8_t* const end = End(dst, size_t(n / 4) * 8);
  for (int64_t j = 0; j < n / 16; ++j) {
    for (int32_t lane = 0; lane < 4; ++lane) *dst++ = FftTwiddleCos(T, t, order, 4 * j + kSplitOrder[lane]);
    for (int32_t lane = 0; lane < 4; ++lane) *dst++ = FftTwiddleNegSin(T, t, order, 4 * j + kSplitOrder[lane]);
  }
  return end;
}

// Here k runs from 0 to N/4 - 1 in natural order with the two values of a pair adjacent, so this
// table and the vector one cannot be exchanged.
uint8_t* FftBuildSplitForwardTableGeneric(int32_t order, const float* T, int32_t t, float* dst) {
  const int64_t n = int64_t(1) << order;
  uint8_t* const end = End(dst, size_t(n / 4) * 8);
  for (int64_t k = 0; k < n / 4; ++k) {
    const long double cosine = FftTwiddleCos(T, t, order, k);
    const long double sine = -(long double)FftTwiddleNegSin(T, t, order, k);
    *dst++ = float(0.5L * cosine);
    *dst++ = float(0.5L - 0.5L * sine);
  }
  return end;
}

uint8_t* FftBuildSplitInverseTableGeneric(int32_t order, const float* T, int32_t t, float* dst) {
  const int64_t n = int64_t(1) << order;
  uint8_t* const end = End(dst, size_t(n / 4) * 8);
  for (int64_t k = 0; k < n / 4; ++k) {
    *dst++ = FftTwiddleCos(T, t, order, k);
    *dst++ = FftTwiddleNegSin(T, t, order, k);
  }
  return end;
}
