#pragma once

// Between the thread and process parts of the platform layer: background threads that are
// joined with the abandoned ones (ThreadJoinAbandoned) instead of being detached.

#include <pthread.h>

namespace ZuPlatform {

// Keeps a joinable thread for ThreadJoinAbandoned (detaches it when memory runs out).
void KeepForJoin(pthread_t id) noexcept;
// True while ThreadJoinAbandoned runs: reapers give up their child then.
bool ReapingStopped() noexcept;

} // namespace ZuPlatform
