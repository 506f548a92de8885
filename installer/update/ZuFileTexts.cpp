#include "installer/update/ZuFileTexts.h"

ZuString ZuFileSizeText(int64_t size) {
    if (size < 10240) return ZuString::Printf("%lld B", static_cast<long long>(size));
    if (size < 10485760) return ZuString::Printf("%lld kB", static_cast<long long>(size / 1024));
    if (size < 10737418240LL) return ZuString::Printf("%lld MB", static_cast<long long>(size / 1048576));
    return ZuString::Printf("%lld GB", static_cast<long long>(size / 1073741824));
}

ZuString ZuFileTimeText(const ZuDateTime& time) { return time.ToTextDotted(); }
