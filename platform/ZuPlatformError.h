#pragma once

#include <cstddef>

// The operating system's last error of the calling thread (errno on POSIX).
namespace ZuPlatform {

int LastErrorCode() noexcept;
void SetLastErrorCode(int code) noexcept;
// UTF-8 description of an error code, into out; false when the system has none.
bool ErrorDescription(int code, char* out, size_t size) noexcept;

} // namespace ZuPlatform
