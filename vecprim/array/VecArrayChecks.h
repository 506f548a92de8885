#pragma once
// The argument checks every public variant starts with: null pointers first (-8, whichever
// is null), then the count (-6).

#include <cstdint>

#include "vecprim/VecStatus.h"

template <class... P>
inline VecStatus VecCheck(int32_t n, const P*... pointers) {
  if ((!pointers || ...)) return VecStsNullPointer;
  if (n <= 0) return VecStsBadLength;
  return VecStsOk;
}

template <class... P>
inline VecStatus VecCheckRect(int32_t width, int32_t height, const P*... pointers) {
  if ((!pointers || ...)) return VecStsNullPointer;
  if (width <= 0 || height <= 0) return VecStsBadLength;
  return VecStsOk;
}
