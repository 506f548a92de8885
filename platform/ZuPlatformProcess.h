#pragma once

#include <cstdint>

// Starting programs with an argument vector; plain return codes.
namespace ZuPlatform {

// Starts argv[0] (searched in PATH when it has no '/') with argv and the process's
// environment, in workingFolder when that is not null or empty; the caller's current
// directory never changes. With wait, result is the exit code (128 + signal number for a
// program ended by a signal); without, result is the process id and the child is reaped in
// the background. Returns 0 or the error number of the failed start.
int SpawnProgram(const char* const* argv, const char* workingFolder, bool wait, int64_t& result) noexcept;

} // namespace ZuPlatform
