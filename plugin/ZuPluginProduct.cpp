// The full product's features, for every file whose product defines none.

#include "plugin/ZuPluginProduct.h"

#include "plugin/adapter/ZuMultiParameterSet.h"
#include "plugin/host/ZuUpsamplingStage.h"

__attribute__((weak)) const ZuEditionFeatures& ZuProductFeatures() noexcept {
    static const ZuEditionFeatures full = [] {
        ZuEditionFeatures f;
        f.createMultiParameters = &ZuCreateMultiParameterSet;
        f.createUpsampling = &ZuCreateUpsamplingStage;
        return f;
    }();
    return full;
}
