// The full product's features, for every file whose product defines none.

#include "plugin/ZuPluginProduct.h"

__attribute__((weak)) const ZuEditionFeatures& ZuProductFeatures() noexcept {
    static const ZuEditionFeatures full;
    return full;
}
