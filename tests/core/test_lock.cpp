/*
 * Runs the locks, the semaphore, the scoped holder and the global lock through the contract they
 * share: Lock returns 0 when it took the object and 1 when it was refused or timed out, a time-out
 * of 0 only tries, and -1 waits. ZuLock and ZuMutex let their owner in again, so contention shows
 * only from a second thread, which LockElsewhere supplies. A semaphore has no owner, so one thread
 * can use up its count and be refused. Each successful Lock has to be paired with an Unlock, or
 * the later tries in the same test give other results.
 */
#include "core/ZuException.h"
#include "core/ZuLock.h"
#include "core/ZuModuleLock.h"
#include "core/ZuMutex.h"
#include "core/ZuScopedLock.h"
#include "core/ZuSemaphore.h"
#include "platform/ZuPlatformSync.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using ZuTest::Utf8;

// Runs Lock(timeout) on another thread and returns its result.
int32_t LockElsewhere(ZuSynchronizer& lock, int32_t timeout, bool unlock = true) {
    // -99 is a result the tests never expect from Lock, so it stands for "not returned yet". A
    // plain int is enough here because join() comes before the read.
    int32_t result = -99;
    std::thread t([&] {
        result = lock.Lock(timeout);
        // The unlock has to run on the thread that took the lock. With unlock false the thread
        // ends while still holding it.
        if (result == 0 && unlock) lock.Unlock();
    });
    t.join();
    return result;
}

// A mutex whose creation failed.
class MutexWithoutHandle : public ZuMutex {
public:
    MutexWithoutHandle() { handle_.reset(); }
};

} // namespace

TEST(Lock, ReentrantAndTryLockFromOtherThread) {
    ZuLock lock;
    ASSERT_EQ(lock.Lock(-1), 0);
    ASSERT_EQ(lock.Lock(0), 0); // the owner may take it again, also by trying
    EXPECT_EQ(LockElsewhere(lock, 0), 1);
    // Two locks were taken, so this drops the depth from 2 to 1 and other threads must still be
    // refused.
    lock.Unlock();
    EXPECT_EQ(LockElsewhere(lock, 0), 1); // still held once
    lock.Unlock();
    EXPECT_EQ(LockElsewhere(lock, 0), 0);
}

TEST(Lock, FiniteTimeOutWaitsUntilReleased) {
    // Any time-out but 0 waits for ever: a 1 ms wait still ends with the lock taken.
    ZuLock lock;
    lock.Lock(-1);
    // Atomic, because the main thread reads it while the worker may still be writing.
    std::atomic<int32_t> result{-99};
    std::thread t([&] {
        result = lock.Lock(1);
        if (result == 0) lock.Unlock();
    });
    ZuPlatform::SleepMilliseconds(50);
    // 50 ms is far past the 1 ms asked for, so a wait that honoured its time-out would already
    // have stored a result.
    EXPECT_EQ(result.load(), -99);
    lock.Unlock();
    t.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(Mutex, TimedAndTryLock) {
    ZuMutex mutex;
    ASSERT_TRUE(mutex.IsValid());
    ASSERT_EQ(mutex.Lock(-1), 0);
    ASSERT_EQ(mutex.Lock(0), 0); // re-entrant
    EXPECT_EQ(LockElsewhere(mutex, 0), 1);
    // The clock is read before the thread starts, so thread start-up can only lengthen the
    // measured time and the lower bound of 30 holds on a slow machine.
    const int64_t start = ZuPlatform::MonotonicMilliseconds();
    EXPECT_EQ(LockElsewhere(mutex, 30), 1);
    EXPECT_GE(ZuPlatform::MonotonicMilliseconds() - start, 30);
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_EQ(LockElsewhere(mutex, 30), 0);
}

TEST(Mutex, TimedLockSucceedsWhenReleasedInTime) {
    ZuMutex mutex;
    mutex.Lock(-1);
    std::atomic<int32_t> result{-99};
    std::thread t([&] {
        // The 10 s is only an upper bound: the lock is released after about 20 ms, and the wait
        // ends then.
        result = mutex.Lock(10000);
        if (result == 0) mutex.Unlock();
    });
    ZuPlatform::SleepMilliseconds(20);
    mutex.Unlock();
    t.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(Mutex, AbandonedByEndedOwnerIsTaken) {
    ZuMutex mutex;
    EXPECT_EQ(LockElsewhere(mutex, -1, /*unlock=*/false), 0);
    // The owner's thread is gone without an Unlock. The next taker gets a plain 0, not a separate
    // code for an abandoned mutex.
    EXPECT_EQ(mutex.Lock(-1), 0);
    mutex.Unlock();
    // Consistent again: usable by everybody afterwards.
    EXPECT_EQ(LockElsewhere(mutex, 0), 0);
    EXPECT_EQ(mutex.Lock(0), 0);
    mutex.Unlock();
}

TEST(Mutex, WithoutHandleIsNeverTaken) {
    MutexWithoutHandle mutex;
    EXPECT_FALSE(mutex.IsValid());
    EXPECT_NE(mutex.Lock(-1), 0);
    EXPECT_NE(mutex.Lock(0), 0);
    mutex.Unlock(); // harmless
    try {
        // The constructor throws when Lock fails, so the guarded block is never entered.
        ZuScopedLock hold(mutex, -1);
        FAIL() << "ran unguarded";
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Could not acquire mutex.");
        EXPECT_EQ(e.Code(), 0);
        EXPECT_TRUE(e.Title().IsEmpty());
    }
}

TEST(Semaphore, CountsAndTimeOuts) {
    ZuSemaphore sem;
    EXPECT_EQ(sem.Lock(0), 1);
    const int64_t start = ZuPlatform::MonotonicMilliseconds();
    EXPECT_EQ(sem.Lock(25), 1);
    EXPECT_GE(ZuPlatform::MonotonicMilliseconds() - start, 25);
    // Two releases raise the count to 2. The next two locks bring it back to 0 and the third is
    // refused.
    sem.Unlock();
    sem.Unlock();
    EXPECT_EQ(sem.Lock(0), 0);
    EXPECT_EQ(sem.Lock(-1), 0);
    EXPECT_EQ(sem.Lock(0), 1);
}

TEST(Semaphore, ReleaseWakesWaiter) {
    ZuSemaphore sem;
    std::atomic<int32_t> result{-99};
    std::thread t([&] { result = sem.Lock(-1); });
    ZuPlatform::SleepMilliseconds(20);
    EXPECT_EQ(result.load(), -99);
    sem.Unlock();
    t.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(sem.Lock(0), 1); // the one count was consumed
}

TEST(ScopedLock, FailureThrowsAndHoldsNothing) {
    ZuSemaphore sem;
    sem.Unlock();
    {
        ZuScopedLock hold(sem, 0); // takes the one count, gives it back at the end
        EXPECT_EQ(sem.Lock(0), 1);
    }
    // This try also uses up the returned count, so the holder below finds 0 and times out after 10
    // ms.
    EXPECT_EQ(sem.Lock(0), 0); // given back
    try {
        ZuScopedLock hold(sem, 10);
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Could not acquire mutex.");
    }
    // The failed holder released nothing: the count is still 0.
    EXPECT_EQ(sem.Lock(0), 1);
}

TEST(ScopedLock, NullLockAndReleaseOnException) {
    // A holder given no lock must be constructible and must end its scope without touching
    // anything.
    ZuScopedLock none(static_cast<ZuSynchronizer*>(nullptr));
    ZuLock lock;
    try {
        ZuScopedLock hold(lock);
        EXPECT_EQ(LockElsewhere(lock, 0), 1);
        // Unwinding destroys the holder, which is what lets the other thread in afterwards.
        ZuRaiseFixed(0, "boom");
    } catch (const ZuException&) {
    }
    EXPECT_EQ(LockElsewhere(lock, 0), 0);
}

TEST(GlobalLock, ScopeLeavesTheLockItEntered) {
    ZuLock other;
    ASSERT_EQ(ZuGlobalLock::Get(), &ZuGlobalLock::OwnLock());
    {
        ZuGlobalLockScope scope;
        ZuGlobalLock::Set(&other); // a loader hands in its lock meanwhile
        EXPECT_EQ(LockElsewhere(ZuGlobalLock::OwnLock(), 0), 1);
    }
    // Had the scope looked up the current lock again on leaving, it would have left the other lock
    // and this try would return 1.
    EXPECT_EQ(LockElsewhere(ZuGlobalLock::OwnLock(), 0), 0);
    ZuGlobalLock::Enter();
    EXPECT_EQ(LockElsewhere(other, 0), 1);
    ZuGlobalLock::Leave();
    EXPECT_EQ(LockElsewhere(other, 0), 0);
    // Null puts the built-in lock back. It must happen before the local lock is destroyed, as the
    // global pointer would otherwise outlive it.
    ZuGlobalLock::Set(nullptr);
    EXPECT_EQ(ZuGlobalLock::Get(), &ZuGlobalLock::OwnLock());
}
