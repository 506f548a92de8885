// The dispatch entries of the array primitives: one load of the level, one of the row's
// function, one jump; the arguments pass untouched.

#include "vecprim/VecArray.h"
#include "vecprim/array/VecArrayLevels.h"

// The position in this list is the level number, so the order must match VecDispatchIndex: generic
// at 0, AVX at 5. VecArrayCurrent indexes it without a range check. A new level needs its row here
// at the same position, since a missing initializer would leave a null pointer.
const VecArrayRow* const VecArrayTable[VecLevelCount] = {
    &VecArrayRowGeneric, &VecArrayRowSse2, &VecArrayRowSse3, &VecArrayRowSsse3, &VecArrayRowSse41, &VecArrayRowAvx,
};

// Nothing is checked here; the chosen variant tests the pointers and the count, and its status
// goes back unchanged.
VecStatus VecZero32(void* dst, int32_t n) { return VecArrayCurrent().Zero32(dst, n); }
VecStatus VecSet32(uint32_t value, void* dst, int32_t n) { return VecArrayCurrent().Set32(value, dst, n); }
VecStatus VecSet64(uint64_t value, void* dst, int32_t n) { return VecArrayCurrent().Set64(value, dst, n); }
// Source and destination must not overlap; VecMove32 is the entry for that.
VecStatus VecCopy32(const void* src, void* dst, int32_t n) { return VecArrayCurrent().Copy32(src, dst, n); }
VecStatus VecMove32(const void* src, void* dst, int32_t n) { return VecArrayCurrent().Move32(src, dst, n); }
VecStatus VecAddConstInPlace(float c, float* v, int32_t n) { return VecArrayCurrent().AddConstInPlace(c, v, n); }
VecStatus VecAddConst(const float* src, float c, float* dst, int32_t n) {
  return VecArrayCurrent().AddConst(src, c, dst, n);
}
VecStatus VecAdd(const float* a, const float* b, float* dst, int32_t n) { return VecArrayCurrent().Add(a, b, dst, n); }
// The operand order is easy to misread: the generic variant computes b - a, so a = 2 and b = 5
// store 3.
VecStatus VecSub(const float* a, const float* b, float* dst, int32_t n) { return VecArrayCurrent().Sub(a, b, dst, n); }
VecStatus VecAddInPlace(const float* src, float* v, int32_t n) { return VecArrayCurrent().AddInPlace(src, v, n); }
VecStatus VecMulConstInPlace(float c, float* v, int32_t n) { return VecArrayCurrent().MulConstInPlace(c, v, n); }
// v is both addend and result: a = 2, b = 3 and v = 1 leave 7 in v.
VecStatus VecAddProduct(const float* a, const float* b, float* v, int32_t n) {
  return VecArrayCurrent().AddProduct(a, b, v, n);
}
VecStatus VecAbs(const float* src, float* dst, int32_t n) { return VecArrayCurrent().Abs(src, dst, n); }
VecStatus VecAbsInPlace(float* v, int32_t n) { return VecArrayCurrent().AbsInPlace(v, n); }
VecStatus VecSqr(const float* src, float* dst, int32_t n) { return VecArrayCurrent().Sqr(src, dst, n); }
VecStatus VecSqrInPlace(float* v, int32_t n) { return VecArrayCurrent().SqrInPlace(v, n); }
// Converts the value without scaling, so 32767 becomes 32767.0f; ZuFloatVector::ConvertInt16
// multiplies afterwards.
VecStatus VecConvertInt16ToFloat(const int16_t* src, float* dst, int32_t n) {
  return VecArrayCurrent().ConvertInt16ToFloat(src, dst, n);
}
VecStatus VecConvertInt32ToFloat(const int32_t* src, float* dst, int32_t n) {
  return VecArrayCurrent().ConvertInt32ToFloat(src, dst, n);
}
// The steps are in bytes while width counts 4-byte pixels, so tightly packed rows of 10 pixels
// have a step of 40.
VecStatus ImgCopyPixels32(const void* src, int32_t srcStep, void* dst, int32_t dstStep, int32_t width,
                          int32_t height) {
  return VecArrayCurrent().ImgCopyPixels32(src, srcStep, dst, dstStep, width, height);
}
// The pixel value is passed by address, and a null value is rejected like a null dst.
VecStatus ImgFillPixels32(const void* value, void* dst, int32_t dstStep, int32_t width, int32_t height) {
  return VecArrayCurrent().ImgFillPixels32(value, dst, dstStep, width, height);
}
