/*
 * Builds clocks, sleeping, locks, a semaphore and a futex wait on pthreads and Linux system calls.
 * Time-outs are measured on the monotonic clock, so setting the wall clock doesn't lengthen or
 * shorten them; the robust mutex, whose timed lock takes wall-clock times, gets there by waiting
 * in slices. RobustMutex and CountingSemaphore record in valid_ whether construction worked, and
 * their operations fail without touching the pthread objects when it didn't.
 */
#include "platform/ZuPlatformSync.h"

#include <cerrno>
#include <ctime>
#include <climits>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ZuPlatform {

namespace {

timespec ClockNow(clockid_t clock) noexcept {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts;
}

// Both nanosecond parts are below one second, so a single carry is enough: 1.8 s plus 1500 ms
// gives 2 s and 1300000000 ns, which becomes 3.3 s. Expects ms not to be negative.
timespec AddMilliseconds(timespec ts, int64_t ms) noexcept {
    ts.tv_sec += static_cast<time_t>(ms / 1000);
    ts.tv_nsec += static_cast<long>((ms % 1000) * 1000000);
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_nsec -= 1000000000L;
        ++ts.tv_sec;
    }
    return ts;
}

// A wall-clock step during a timed mutex wait costs at most one slice.
constexpr int64_t kRealtimeSlice = 50;

} // namespace

int64_t MonotonicMilliseconds() noexcept {
    timespec ts = ClockNow(CLOCK_MONOTONIC);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t CoarseMonotonicMilliseconds() noexcept {
    timespec ts = ClockNow(CLOCK_MONOTONIC_COARSE);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Wraps after 2^32 ms, about 49.7 days. Unsigned subtraction of two ticks stays right across the
// wrap: 5 - 0xFFFFFFFB is 10.
uint32_t TickCount() noexcept { return static_cast<uint32_t>(MonotonicMilliseconds()); }

timespec MonotonicDeadline(int64_t milliseconds) noexcept {
    return AddMilliseconds(ClockNow(CLOCK_MONOTONIC), milliseconds);
}

void YieldThread() noexcept { sched_yield(); }

void SleepMilliseconds(int32_t milliseconds) noexcept {
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
    // An interrupted nanosleep writes the unslept rest back into ts, so the loop sleeps only what
    // remains.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// ---------------------------------------------------------------------------

RecursiveLock::RecursiveLock() noexcept {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex_, &attr);
    pthread_mutexattr_destroy(&attr);
}

RecursiveLock::~RecursiveLock() { pthread_mutex_destroy(&mutex_); }

void RecursiveLock::Enter() noexcept { pthread_mutex_lock(&mutex_); }

bool RecursiveLock::TryEnter() noexcept { return pthread_mutex_trylock(&mutex_) == 0; }

void RecursiveLock::Leave() noexcept { pthread_mutex_unlock(&mutex_); }

// ---------------------------------------------------------------------------

RobustMutex::RobustMutex() noexcept : valid_(false) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return;
    if (pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
        pthread_mutex_init(&mutex_, &attr) == 0)
        valid_ = true;
    pthread_mutexattr_destroy(&attr);
}

RobustMutex::~RobustMutex() {
    if (valid_) pthread_mutex_destroy(&mutex_);
}

// Turns the result of any of the pthread lock calls into a WaitResult. Taken and Abandoned both
// mean the caller now holds the mutex and owes an Unlock; EBUSY comes from the single try and
// ETIMEDOUT from the timed lock.
WaitResult RobustMutex::Finish(int rc) noexcept {
    switch (rc) {
    case 0:
        return WaitResult::Taken;
    case EOWNERDEAD:
        // Must happen before the unlock: a robust mutex released while still inconsistent becomes
        // permanently unusable.
        pthread_mutex_consistent(&mutex_);
        return WaitResult::Abandoned;
    case EBUSY:
    case ETIMEDOUT:
        return WaitResult::TimedOut;
    default:
        return WaitResult::Failed;
    }
}

WaitResult RobustMutex::Lock(int32_t timeout) noexcept {
    if (!valid_) return WaitResult::Failed;
    if (timeout < 0) return Finish(pthread_mutex_lock(&mutex_));
    if (timeout == 0) return Finish(pthread_mutex_trylock(&mutex_));
    // The timed lock only knows the wall clock: wait in short slices of it and
    // measure the time-out on the monotonic clock.
    const int64_t deadline = MonotonicMilliseconds() + timeout;
    for (;;) {
        int64_t left = deadline - MonotonicMilliseconds();
        // One last try once the time is up, so a mutex that has just become free is still taken.
        if (left <= 0) return Finish(pthread_mutex_trylock(&mutex_));
        if (left > kRealtimeSlice) left = kRealtimeSlice;
        // A time-out of 120 ms waits in slices of 50, 50 and about 20 ms, each with a fresh
        // wall-clock end. ETIMEDOUT ends only the slice; any other result ends the wait.
        timespec until = AddMilliseconds(ClockNow(CLOCK_REALTIME), left);
        int rc = pthread_mutex_timedlock(&mutex_, &until);
        if (rc != ETIMEDOUT) return Finish(rc);
    }
}

bool RobustMutex::Unlock() noexcept { return valid_ && pthread_mutex_unlock(&mutex_) == 0; }

// ---------------------------------------------------------------------------

CountingSemaphore::CountingSemaphore() noexcept : count_(0), valid_(false) {
    if (pthread_mutex_init(&mutex_, nullptr) != 0) return;
    pthread_condattr_t attr;
    bool ok = pthread_condattr_init(&attr) == 0;
    if (ok) {
        // The condition variable must use the same clock as MonotonicDeadline, which supplies the
        // end time in Wait; by default it would read that time as wall-clock time.
        ok = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(&cond_, &attr) == 0;
        pthread_condattr_destroy(&attr);
    }
    if (!ok) {
        // The destructor does nothing while valid_ is false, so the half-built state is taken down
        // here.
        pthread_mutex_destroy(&mutex_);
        return;
    }
    valid_ = true;
}

CountingSemaphore::~CountingSemaphore() {
    if (!valid_) return;
    pthread_cond_destroy(&cond_);
    pthread_mutex_destroy(&mutex_);
}

bool CountingSemaphore::Wait(int32_t timeout) noexcept {
    if (!valid_) return false;
    pthread_mutex_lock(&mutex_);
    if (timeout < 0) {
        while (count_ == 0) pthread_cond_wait(&cond_, &mutex_);
    } else if (count_ == 0 && timeout > 0) {
        // An absolute end time, so spurious wake-ups don't restart the time-out. A time-out of 0
        // takes neither branch and goes straight to the test of the count.
        const timespec until = MonotonicDeadline(timeout);
        while (count_ == 0) {
            if (pthread_cond_timedwait(&cond_, &mutex_, &until) == ETIMEDOUT) break;
        }
    }
    // Looks at the count and not at the reason the wait ended, so a count released just as the
    // time ran out is still taken.
    const bool taken = count_ > 0;
    if (taken) --count_;
    pthread_mutex_unlock(&mutex_);
    return taken;
}

bool CountingSemaphore::Release() noexcept {
    if (!valid_) return false;
    pthread_mutex_lock(&mutex_);
    const bool ok = count_ < 0x7fffffff;
    if (ok) {
        ++count_;
        // Signalled under the mutex: a waiter may destroy the semaphore as soon as it returns.
        pthread_cond_signal(&cond_);
    }
    pthread_mutex_unlock(&mutex_);
    return ok;
}

// The futex call works on the plain 32-bit word inside the atomic, so the two must have the same
// size and the atomic no hidden lock.
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);

void WaitOnWord(std::atomic<int32_t>& word, int32_t value, int32_t timeout) noexcept {
    timespec relative{};
    timespec* limit = nullptr;
    if (timeout >= 0) {
        relative.tv_sec = timeout / 1000;
        relative.tv_nsec = static_cast<long>(timeout % 1000) * 1000000L;
        limit = &relative;
    }
    // The kernel compares the word with value and goes to sleep as one step. A waker that changes
    // the word before calling WakeWord is therefore not missed, even between the caller's check
    // and this call. The limit is relative, and null waits without end.
    syscall(SYS_futex, reinterpret_cast<int32_t*>(&word), FUTEX_WAIT_PRIVATE, value, limit, nullptr, 0);
}

void WakeWord(std::atomic<int32_t>& word) noexcept {
    // Wakes every waiter on the word. The private form matches threads of this process only and
    // has to be used on both sides.
    syscall(SYS_futex, reinterpret_cast<int32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace ZuPlatform
