// The vector levels size and lay out their own records; until their kernels exist their
// transforms run on generic records.

#include "vecprim/fft/FftGenericKernels.h"

namespace {

// Builds the dispatch rows of the five vector levels. The level's plan is a template argument,
// which turns the shared sizing and initialisation routines into plain functions that fit the
// row's pointers.
template <const FftLevelPlan& Plan>
VecStatus GetSizes(int32_t order, int32_t flag, int32_t hint, int32_t* a, int32_t* b, int32_t* c) {
  return FftRealGetSizesFor(Plan, order, flag, hint, a, b, c);
}
template <const FftLevelPlan& Plan>
VecStatus Init(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* block, uint8_t* temp) {
  return FftRealInitFor(Plan, spec, order, flag, hint, block, temp);
}

} // namespace

// InitAlloc and both transforms have to come from the same level, since the transforms read tables
// in the layout InitAlloc wrote. Switching only one of them to vector code would break that match.
const FftRealRow FftRealRowSse2 = {FftRealRowGeneric.InitAlloc, GetSizes<FftPlanSse2>, Init<FftPlanSse2>,
                                   FftRealForwardGeneric, FftRealInverseGeneric};
const FftRealRow FftRealRowSse3 = {FftRealRowGeneric.InitAlloc, GetSizes<FftPlanSse3>, Init<FftPlanSse3>,
                                   FftRealForwardGeneric, FftRealInverseGeneric};
const FftRealRow FftRealRowSsse3 = {FftRealRowGeneric.InitAlloc, GetSizes<FftPlanSsse3>, Init<FftPlanSsse3>,
                                    FftRealForwardGeneric, FftRealInverseGeneric};
// Shares its plan with the AVX row, so both report equal sizes.
const FftRealRow FftRealRowSse41 = {FftRealRowGeneric.InitAlloc, GetSizes<FftPlanAvx>, Init<FftPlanAvx>,
                                    FftRealForwardGeneric, FftRealInverseGeneric};
const FftRealRow FftRealRowAvx = {FftRealRowGeneric.InitAlloc, GetSizes<FftPlanAvx>, Init<FftPlanAvx>,
                                  FftRealForwardGeneric, FftRealInverseGeneric};
