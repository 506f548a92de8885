#pragma once
// The argument checks every public variant starts with: null pointers first (-8, whichever
// is null), then the count (-6). The common case, every argument fine, costs one branch:
// the tests are combined without short-circuit, and the status is sorted out only on
// failure.

#include <cstdint>

#include "vecprim/VecStatus.h"

template <class... P>
inline VecStatus VecCheck(int32_t n, const P*... pointers) {
  const bool present = ((pointers != nullptr) & ...);
  if (present & (n > 0)) [[likely]] return VecStsOk;
  return present ? VecStsBadLength : VecStsNullPointer;
}

template <class... P>
inline VecStatus VecCheckRect(int32_t width, int32_t height, const P*... pointers) {
  if ((!pointers || ...)) return VecStsNullPointer;
  if (width <= 0 || height <= 0) return VecStsBadLength;
  return VecStsOk;
}
