#pragma once

#include <cstdint>

// Advisory locks between processes over a lock file; plain return codes, no exceptions.
namespace ZuPlatform {

// Opens (creating it when missing) the UTF-8 path and takes its exclusive lock, trying for up
// to timeoutMs milliseconds. The lock's handle, or -1 when it could not be had in time.
int FileLockAcquire(const char* utf8Path, int32_t timeoutMs) noexcept;
// Releases the lock and closes its handle; nothing for -1.
void FileLockRelease(int handle) noexcept;

} // namespace ZuPlatform
