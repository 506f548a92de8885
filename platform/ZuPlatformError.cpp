#include "platform/ZuPlatformError.h"

#include <cerrno>
#include <cstring>
#include <locale.h>
#include <string.h>

namespace ZuPlatform {

int LastErrorCode() noexcept { return errno; }

void SetLastErrorCode(int code) noexcept { errno = code; }

bool ErrorDescription(int code, char* out, size_t size) noexcept {
    if (!out || size == 0) return false;
    out[0] = 0;
    // glibc names only the codes it knows; anything else has no description.
    if (code == 0 || strerrorname_np(code) == nullptr) return false;
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const char* text = c ? strerror_l(code, c) : nullptr;
    if (!text || !*text) return false;
    std::strncpy(out, text, size - 1);
    out[size - 1] = 0;
    return true;
}

} // namespace ZuPlatform
