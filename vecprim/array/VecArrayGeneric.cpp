// Level 0, the reference: plain integer code for memory and scalar floating point for
// arithmetic. Its arithmetic keeps denormal results even when the calling thread runs with
// flush to zero (the SSE levels flush them): each arithmetic variant runs its loop under a
// VecDenormalScope.

#include "vecprim/VecInternal.h"
#include "vecprim/array/VecArrayLevels.h"
#include "vecprim/array/VecArrayChecks.h"

namespace {

using Byte = unsigned char;

// Single bytes bring the destination to a 4-byte boundary, then 32-byte blocks follow, then the
// remaining bytes. For an address ending in 3 and n = 40 that is 1 byte, one block and 7 bytes.
// Testing n first in the lead-in stops a block that ends before the boundary.
void* ZeroBytes(void* dst, size_t n) {
  Byte* d = static_cast<Byte*>(dst);
  while (n && (VecAddr(d) & 3)) {
    VecStore8(d++, 0);
    --n;
  }
  for (; n >= 32; n -= 32, d += 32)
    for (int k = 0; k < 32; k += 4) VecStore32(d + k, 0);
  while (n--) VecStore8(d++, 0);
  return dst;
}

// Only the destination is aligned, so the word loads from src may be off the grid. The copy runs
// forward in words; overlapping ranges need MoveBytes.
void* CopyBytes(const void* src, void* dst, size_t n) {
  const Byte* s = static_cast<const Byte*>(src);
  Byte* d = static_cast<Byte*>(dst);
  while (n && (VecAddr(d) & 3)) {
    VecStore8(d++, VecLoad8(s++));
    --n;
  }
  for (; n >= 32; n -= 32, d += 32, s += 32)
    for (int k = 0; k < 32; k += 4) VecStore32(d + k, VecLoad32(s + k));
  while (n--) VecStore8(d++, VecLoad8(s++));
  return dst;
}

// One byte at a time, away from the overlap.
void MoveBytes(const void* src, void* dst, size_t n) {
  const Byte* s = static_cast<const Byte*>(src);
  Byte* d = static_cast<Byte*>(dst);
  if (s == d) return;
  // When the source lies higher, going upward reads each byte before a write reaches it. When it
  // lies lower, the copy must run downward: moving 4 bytes from offset 0 to 1 writes offsets 4, 3,
  // 2, 1.
  if (s > d) {
    for (size_t i = 0; i < n; ++i) VecStore8(d + i, VecLoad8(s + i));
  } else {
    // The test happens before the decrement, so the body sees n - 1 down to 0 and an unsigned
    // index still ends the loop; n = 0 never enters it.
    for (size_t i = n; i-- > 0;) VecStore8(d + i, VecLoad8(s + i));
  }
}

// n counts 4-byte values, not bytes: n = 19 makes two blocks of 8 and then 3 single stores.
void Set32Kernel(uint32_t value, void* dst, uint32_t n) {
  Byte* d = static_cast<Byte*>(dst);
  for (; n >= 8; n -= 8, d += 32)
    for (int k = 0; k < 32; k += 4) VecStore32(d + k, value);
  for (; n; --n, d += 4) VecStore32(d, value);
}

void Set64Kernel(uint64_t value, void* dst, uint32_t n) {
  Byte* d = static_cast<Byte*>(dst);
  // Off the 4-byte grid each value is written as two halves, low half first, which matches the
  // little-endian layout of a 64-bit store. An address that is a multiple of 4 but not of 8 still
  // takes the block loop below.
  if (VecAddr(d) & 3) {
    for (; n; --n, d += 8) {
      VecStore32(d, uint32_t(value));
      VecStore32(d + 4, uint32_t(value >> 32));
    }
    return;
  }
  for (; n >= 4; n -= 4, d += 32)
    for (int k = 0; k < 32; k += 8) VecStore64(d + k, value);
  for (; n; --n, d += 8) VecStore64(d, value);
}

VecStatus Zero32(void* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, dst)) return s;
  // Widening before the multiply avoids signed overflow: n = 600,000,000 is 2,400,000,000 bytes,
  // more than an int32_t holds.
  ZeroBytes(dst, size_t(n) * 4);
  return VecStsOk;
}

VecStatus Zero64(void* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, dst)) return s;
  ZeroBytes(dst, size_t(n) * 8);
  return VecStsOk;
}

VecStatus Set32(uint32_t value, void* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, dst)) return s;
  Set32Kernel(value, dst, uint32_t(n));
  return VecStsOk;
}

VecStatus Set64(uint64_t value, void* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, dst)) return s;
  Set64Kernel(value, dst, uint32_t(n));
  return VecStsOk;
}

VecStatus Copy32(const void* src, void* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  CopyBytes(src, dst, size_t(n) * 4);
  return VecStsOk;
}

VecStatus Copy64(const void* src, void* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  CopyBytes(src, dst, size_t(n) * 8);
  return VecStsOk;
}

VecStatus Move32(const void* src, void* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  MoveBytes(src, dst, size_t(n) * 4);
  return VecStsOk;
}

VecStatus AddConstInPlace(float c, float* v, int32_t n) {
  if (VecStatus s = VecCheck(n, v)) return s;
  // Also true for -0.0f. Returning early leaves every bit as it was, so an element of -0 stays -0,
  // while adding +0 would make it +0.
  if (c == 0.0f) return VecStsOk;
  VecDenormalScope scope;
  for (int32_t i = 0; i < n; ++i) VecStoreF(v + i, VecLoadF(v + i) + c);
  return VecStsOk;
}

VecStatus AddConst(const float* src, float c, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  // A zero constant turns into a bit-exact copy, which like the shortcut in AddConstInPlace
  // preserves negative zeros.
  if (c == 0.0f) return Copy32(src, dst, n);
  VecDenormalScope scope;
  for (int32_t i = 0; i < n; ++i) VecStoreF(dst + i, VecLoadF(src + i) + c);
  return VecStsOk;
}

VecStatus Add(const float* a, const float* b, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, a, b, dst)) return s;
  VecDenormalScope scope;
  for (int32_t i = 0; i < n; ++i) VecStoreF(dst + i, VecLoadF(a + i) + VecLoadF(b + i));
  return VecStsOk;
}

VecStatus Sub(const float* a, const float* b, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, a, b, dst)) return s;
  VecDenormalScope scope;
  // The first array is subtracted from the second. Both operands are loaded before the store, so
  // dst may be the same array as a or b.
  for (int32_t i = 0; i < n; ++i) VecStoreF(dst + i, VecLoadF(b + i) - VecLoadF(a + i));
  return VecStsOk;
}

VecStatus AddInPlace(const float* src, float* v, int32_t n) {
  if (VecStatus s = VecCheck(n, src, v)) return s;
  VecDenormalScope scope;
  for (int32_t i = 0; i < n; ++i) VecStoreF(v + i, VecLoadF(src + i) + VecLoadF(v + i));
  return VecStsOk;
}

VecStatus MulConstInPlace(float c, float* v, int32_t n) {
  if (VecStatus s = VecCheck(n, v)) return s;
  if (c == 1.0f) return VecStsOk;
  // Clearing memory gives +0 for every element, including negative ones, infinities and NaNs,
  // where a real multiplication would give -0 or NaN. A NaN constant matches neither shortcut and
  // goes through the loop.
  if (c == 0.0f) return Zero32(v, n);
  VecDenormalScope scope;
  for (int32_t i = 0; i < n; ++i) VecStoreF(v + i, VecLoadF(v + i) * c);
  return VecStsOk;
}

// The product is exact in double; the sum is rounded to double, then to float.
VecStatus AddProduct(const float* a, const float* b, float* v, int32_t n) {
  if (VecStatus s = VecCheck(n, a, b, v)) return s;
  VecDenormalScope scope;
  for (int32_t i = 0; i < n; ++i) {
    // With a = b = 1 + 2^-12 and v = -(1 + 2^-11), the result is 2^-24; rounding the product to
    // float before the addition would lose that term and give 0.
    const double sum = double(VecLoadF(a + i)) * double(VecLoadF(b + i)) + double(VecLoadF(v + i));
    VecStoreF(v + i, float(sum));
  }
  return VecStsOk;
}

VecStatus Abs(const float* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  // Clearing the sign bit as an integer also handles -0 and NaN, and needs no denormal scope
  // because no floating-point arithmetic takes place. For -1.5, 0xBFC00000 becomes 0x3FC00000.
  for (int32_t i = 0; i < n; ++i) VecStore32(dst + i, VecLoad32(src + i) & 0x7FFFFFFFu);
  return VecStsOk;
}

// Passing the same array twice works because Abs loads each element before storing to the same
// index.
VecStatus AbsInPlace(float* v, int32_t n) { return Abs(v, v, n); }

VecStatus Sqr(const float* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  // Squaring reaches the denormal range quickly: 1e-20 squared is about 1e-40, which flush to zero
  // would turn into 0.
  VecDenormalScope scope;
  for (int32_t i = 0; i < n; ++i) {
    const float x = VecLoadF(src + i);
    VecStoreF(dst + i, x * x);
  }
  return VecStsOk;
}

VecStatus SqrInPlace(float* v, int32_t n) { return Sqr(v, v, n); }

VecStatus ConvertInt16ToFloat(const int16_t* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  // The cast to int16_t restores the sign, so the bits 0xFFFF give -1 and not 65535. Each 16-bit
  // value is exact in a float, and none can be denormal, so no scope is needed.
  for (int32_t i = 0; i < n; ++i) VecStoreF(dst + i, float(int16_t(VecLoad16(src + i))));
  return VecStsOk;
}

VecStatus ConvertInt32ToFloat(const int32_t* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  // Magnitudes above 2^24 may round: 16777217 becomes 16777216 in the default rounding mode.
  for (int32_t i = 0; i < n; ++i) VecStoreF(dst + i, float(int32_t(VecLoad32(src + i))));
  return VecStsOk;
}

VecStatus ImgCopyPixels32(const void* src, int32_t srcStep, void* dst, int32_t dstStep, int32_t width,
                          int32_t height) {
  if (VecStatus s = VecCheckRect(width, height, src, dst)) return s;
  const Byte* s = static_cast<const Byte*>(src);
  Byte* d = static_cast<Byte*>(dst);
  // The steps move both row pointers by bytes, whatever the width: with width 3 and a dstStep of
  // 16, each row writes 12 bytes and leaves the next 4 untouched. A negative step walks the rows
  // upward in memory.
  for (int32_t y = 0; y < height; ++y, s += srcStep, d += dstStep)
    for (int32_t x = 0; x < width; ++x) VecStore32(d + 4 * size_t(x), VecLoad32(s + 4 * size_t(x)));
  return VecStsOk;
}

VecStatus ImgFillPixels32(const void* value, void* dst, int32_t dstStep, int32_t width, int32_t height) {
  if (VecStatus s = VecCheckRect(width, height, value, dst)) return s;
  // Read once before any store, so the fill stays uniform even if value points into the
  // destination.
  const uint32_t v = VecLoad32(value);
  Byte* d = static_cast<Byte*>(dst);
  for (int32_t y = 0; y < height; ++y, d += dstStep)
    for (int32_t x = 0; x < width; ++x) VecStore32(d + 4 * size_t(x), v);
  return VecStsOk;
}

} // namespace

// The functions above have internal linkage and are reached from outside through this row.
// Designated initializers must follow the member order of VecArrayRow, and a member left out would
// be a null function pointer. The extern is needed because a const object at namespace scope is
// otherwise local to its file.
extern const VecArrayRow VecArrayRowGeneric = {
    .ZeroBytes = ZeroBytes,
    .CopyBytes = CopyBytes,
    .MoveBytes = MoveBytes,
    .Zero64 = Zero64,
    .Copy64 = Copy64,
    .Zero32 = Zero32,
    .Set32 = Set32,
    .Set64 = Set64,
    .Copy32 = Copy32,
    .Move32 = Move32,
    .AddConstInPlace = AddConstInPlace,
    .AddConst = AddConst,
    .Add = Add,
    .Sub = Sub,
    .AddInPlace = AddInPlace,
    .MulConstInPlace = MulConstInPlace,
    .AddProduct = AddProduct,
    .Abs = Abs,
    .AbsInPlace = AbsInPlace,
    .Sqr = Sqr,
    .SqrInPlace = SqrInPlace,
    .ConvertInt16ToFloat = ConvertInt16ToFloat,
    .ConvertInt32ToFloat = ConvertInt32ToFloat,
    .ImgCopyPixels32 = ImgCopyPixels32,
    .ImgFillPixels32 = ImgFillPixels32,
};
