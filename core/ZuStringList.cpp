#include "core/ZuStringList.h"

ZuString ZuStringList::Join(const ZuString& separator) const {
    if (Count() == 0) return ZuString();
    ZuString result = (*this)[0];
    for (int32_t i = 1; i < Count(); ++i) {
        result.Append(separator);
        result.Append((*this)[i]);
    }
    return result;
}
