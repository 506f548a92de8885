#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <pthread.h>

// Synchronisation primitives of the system, with plain return codes.
// Time-outs are milliseconds: 0 tries once, a negative value waits for ever.
namespace ZuPlatform {

// Milliseconds of the monotonic clock.
int64_t MonotonicMilliseconds() noexcept;
// The same clock at the system tick's resolution (a few milliseconds), read without the time
// counter: cheap enough for every audio block.
int64_t CoarseMonotonicMilliseconds() noexcept;
// The same clock as a wrapping 32-bit tick count.
uint32_t TickCount() noexcept;
// The moment that many milliseconds from now, for timed waits on monotonic condition variables.
timespec MonotonicDeadline(int64_t milliseconds) noexcept;
// Gives up the rest of the time slice.
void YieldThread() noexcept;
void SleepMilliseconds(int32_t milliseconds) noexcept;

// A word one thread waits on and another wakes without taking any lock, so an audio thread can
// hand work to a worker. WaitOnWord returns once woken, when the word no longer holds value,
// after the time-out, or spuriously; the caller checks its condition again.
void WaitOnWord(std::atomic<int32_t>& word, int32_t value, int32_t timeout) noexcept;
void WakeWord(std::atomic<int32_t>& word) noexcept;

// Re-entrant lock of one process.
class RecursiveLock {
public:
    RecursiveLock() noexcept;
    ~RecursiveLock();
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void Enter() noexcept;
    // False when another thread holds it.
    bool TryEnter() noexcept;
    void Leave() noexcept;

private:
    pthread_mutex_t mutex_;
};

enum class WaitResult { Taken, Abandoned, TimedOut, Failed };

// Re-entrant, robust lock: when its owner ends without releasing it, the next
// locker gets it (Abandoned) and the lock is made consistent again.
class RobustMutex {
public:
    RobustMutex() noexcept;
    ~RobustMutex();
    RobustMutex(const RobustMutex&) = delete;
    RobustMutex& operator=(const RobustMutex&) = delete;

    bool IsValid() const noexcept { return valid_; }
    WaitResult Lock(int32_t timeout) noexcept;
    // False when the calling thread does not hold it.
    bool Unlock() noexcept;

private:
    WaitResult Finish(int rc) noexcept;

    pthread_mutex_t mutex_;
    bool valid_;
};

// Counting semaphore, initial count 0, counts up to 0x7fffffff.
class CountingSemaphore {
public:
    CountingSemaphore() noexcept;
    ~CountingSemaphore();
    CountingSemaphore(const CountingSemaphore&) = delete;
    CountingSemaphore& operator=(const CountingSemaphore&) = delete;

    bool IsValid() const noexcept { return valid_; }
    // True when one count was taken.
    bool Wait(int32_t timeout) noexcept;
    // False when the count is already at its maximum.
    bool Release() noexcept;

private:
    pthread_mutex_t mutex_;
    pthread_cond_t cond_;
    int32_t count_;
    bool valid_;
};

} // namespace ZuPlatform
