/*
 * Checks a lock that many readers or one writer may hold, which a thread can take again in either
 * mode and upgrade from shared to exclusive. An Acquire returns 0 when granted and 1 when it gives
 * up; a time-out of 0 tries once and -1 waits without limit. Most scenarios put other threads into
 * a known state through atomics, try the lock, and then compare its four counters, which must
 * return to zero once the holds are released.
 */
#include "core/ZuERWLock.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "platform/ZuPlatformSync.h"

#include <gtest/gtest.h>

#include "ZuTestSupport.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t S = ZuSynchronizationObject::kShared;
constexpr uint32_t X = ZuSynchronizationObject::kExclusive;

// Polls until the condition holds (or a generous limit passes, failing the test).
using ZuTest::Eventually;

// Tries the lock from a new thread that holds nothing, since the calling thread's own holds would
// change the answer. A granted hold is released at once, so the lock is left as it was. The start
// value -99 is neither of the two results the tests expect.
int32_t AcquireElsewhere(ZuERWLock& lock, uint32_t mode, int32_t timeout) {
    int32_t result = -99;
    std::thread t([&] {
        result = lock.Acquire(mode, timeout);
        if (result == 0) lock.Release(mode);
    });
    t.join();
    return result;
}

struct Counters {
    int32_t shared, exclusive, requests, requestersShared;
    bool operator==(const Counters&) const = default;
};

// Reads the counters one after another, so the values belong together only while no other thread
// is changing the lock.
Counters Read(ZuERWLock& lock) {
    return {lock.SharedHolds(), lock.ExclusiveHolds(), lock.ExclusiveRequests(), lock.RequestersSharedHolds()};
}

} // namespace

TEST(ERWLock, ReentrantInBothModes) {
    ZuERWLock lock;
    ASSERT_EQ(lock.Acquire(X, -1), 0);
    EXPECT_EQ(lock.Acquire(X, 0), 0);
    EXPECT_EQ(lock.Acquire(S, 0), 0); // an exclusive holder reads at once
    EXPECT_EQ(lock.ThreadExclusiveHolds(), 2);
    EXPECT_EQ(lock.ThreadSharedHolds(), 1);
    EXPECT_EQ(AcquireElsewhere(lock, S, 0), 1);
    lock.Release(S);
    lock.Release(X);
    // One of the two exclusive holds is left, and that alone still keeps other threads out.
    EXPECT_EQ(AcquireElsewhere(lock, S, 0), 1);
    lock.Release(X);
    EXPECT_EQ((Read(lock)), (Counters{0, 0, 0, 0}));
    EXPECT_EQ(AcquireElsewhere(lock, X, 0), 0);
}

TEST(ERWLock, OwnSharedHoldsDoNotBlockOwnUpgrade) {
    ZuERWLock lock;
    ASSERT_EQ(lock.Acquire(S, -1), 0);
    ASSERT_EQ(lock.Acquire(S, -1), 0);
    EXPECT_EQ(lock.Acquire(X, 0), 0);
    // Both shared holds remain counted beside the exclusive one, and the request counters are back
    // to zero once the upgrade is granted.
    EXPECT_EQ((Read(lock)), (Counters{2, 1, 0, 0}));
    lock.Release(X);
    lock.Release(S);
    lock.Release(S);
    EXPECT_EQ((Read(lock)), (Counters{0, 0, 0, 0}));
}

TEST(ERWLock, WriterGoesBeforeNewReadersButNotBeforeHolders) {
    ZuERWLock lock;
    ASSERT_EQ(lock.Acquire(S, -1), 0); // this thread reads

    std::atomic<int> writerState{0}; // 1 waiting, 2 holding, 3 done
    std::atomic<bool> releaseWriter{false};
    std::thread writer([&] {
        writerState = 1;
        EXPECT_EQ(lock.Acquire(X, -1), 0);
        writerState = 2;
        while (!releaseWriter) ZuPlatform::YieldThread();
        lock.Release(X);
        writerState = 3;
    });
    // Waits for the counted request and not for writerState, because the writer sets that to 1
    // before it calls Acquire.
    ASSERT_TRUE(Eventually([&] { return lock.ExclusiveRequests() == 1; }));

    // A thread holding nothing is refused while the writer waits...
    EXPECT_EQ(AcquireElsewhere(lock, S, 0), 1);
    // ...the holder takes a further shared hold at once.
    EXPECT_EQ(lock.Acquire(S, 0), 0);
    // Even with an unlimited wait this must return at once. If holders queued behind the writer,
    // the writer would wait for this thread and this thread for the writer.
    EXPECT_EQ(lock.Acquire(S, -1), 0);
    EXPECT_EQ(writerState.load(), 1);
    lock.Release(S);
    lock.Release(S);
    EXPECT_EQ(writerState.load(), 1);
    // The third release gives up the last shared hold, and only now can the writer proceed.
    lock.Release(S);

    ASSERT_TRUE(Eventually([&] { return writerState == 2; }));
    EXPECT_EQ(AcquireElsewhere(lock, S, 0), 1);

    // A blocked reader is served once the writer has finished.
    std::atomic<int32_t> readerResult{-99};
    std::thread reader([&] {
        readerResult = lock.Acquire(S, -1);
        lock.Release(S);
    });
    // The pause gives the reader time to reach its Acquire, which must still be blocked while the
    // writer holds the lock.
    ZuPlatform::SleepMilliseconds(20);
    EXPECT_EQ(readerResult.load(), -99);
    releaseWriter = true;
    writer.join();
    reader.join();
    EXPECT_EQ(readerResult.load(), 0);
    EXPECT_EQ((Read(lock)), (Counters{0, 0, 0, 0}));
}

// If each reader waited for the others to stop reading, all three would wait forever. The lock
// lets one of them write while the remaining readers are themselves blocked in a request to write.
TEST(ERWLock, ReadersUpgradeWhenEveryOtherReaderWaitsToWrite) {
    ZuERWLock lock;
    constexpr int kThreads = 3;
    std::atomic<int> reading{0};
    std::atomic<int> written{0};
    int value = 0; // written only under exclusive access
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            ASSERT_EQ(lock.Acquire(S, -1), 0);
            // The threads meet here, so that all three hold shared access before any of them asks
            // for exclusive access.
            ++reading;
            while (reading < kThreads) ZuPlatform::YieldThread();
            // Every reader now asks to write while still reading.
            ASSERT_EQ(lock.Acquire(X, -1), 0);
            // A plain int is enough: the exclusive holds order the increments, and a lost one
            // would show in the final value.
            ++value;
            lock.Release(X);
            lock.Release(S);
            ++written;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(written.load(), kThreads);
    EXPECT_EQ(value, kThreads);
    EXPECT_EQ((Read(lock)), (Counters{0, 0, 0, 0}));
}

TEST(ERWLock, FailedAttemptLeavesCountersUnchanged) {
    ZuERWLock lock;
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        lock.Acquire(X, -1);
        held = true;
        while (!done) ZuPlatform::YieldThread();
        lock.Release(X);
    });
    ASSERT_TRUE(Eventually([&] { return held.load(); }));
    const Counters before = Read(lock);
    EXPECT_EQ(lock.Acquire(X, 0), 1);
    // A request that gives up must take back what it counted. A leftover exclusive request would
    // keep new readers out for good.
    EXPECT_EQ(Read(lock), before);
    EXPECT_EQ(lock.Acquire(S, 0), 1);
    EXPECT_EQ(lock.Acquire(X, 15), 1);
    EXPECT_EQ(lock.Acquire(S, -5), 1); // other negative time-outs give up at once
    EXPECT_EQ(Read(lock), before);
    done = true;
    holder.join();

    // A reader's failed upgrade withdraws its counted shared holds too.
    ASSERT_EQ(lock.Acquire(S, -1), 0);
    ASSERT_EQ(lock.Acquire(S, -1), 0);
    std::atomic<bool> otherReads{false}, stop{false};
    std::thread reader([&] {
        lock.Acquire(S, -1);
        otherReads = true;
        while (!stop) ZuPlatform::YieldThread();
        lock.Release(S);
    });
    ASSERT_TRUE(Eventually([&] { return otherReads.load(); }));
    // The upgrade fails because the other reader keeps reading and does not ask to write.
    EXPECT_EQ(lock.Acquire(X, 0), 1);
    // Two holds of this thread and one of the other reader.
    EXPECT_EQ((Read(lock)), (Counters{3, 0, 0, 0}));
    stop = true;
    reader.join();
    lock.Release(S);
    lock.Release(S);
}

TEST(ERWLock, GuardsSharedDataAcrossThreads) {
    ZuERWLock lock;
    int64_t counter = 0;
    int64_t mirror = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 300; ++n) {
                // Each thread writes in one of three rounds, 100 times out of 300, which gives 400
                // writes for four threads.
                if ((n + i) % 3 == 0) {
                    ZuScopedAccess w(&lock, X);
                    ++counter;
                    ++mirror;
                } else {
                    ZuScopedAccess r(&lock, S);
                    // The second shared hold may be requested while a writer is already waiting,
                    // and it must be granted or both would hang.
                    ZuScopedAccess again(&lock, S);
                    EXPECT_EQ(counter, mirror);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 400);
}

TEST(ERWLock, ManyLocksEachKeepTheirOwnThreadState) {
    // More locks than the system has thread-local keys.
    std::vector<std::unique_ptr<ZuERWLock>> locks;
    for (int i = 0; i < 3000; ++i) locks.push_back(std::make_unique<ZuERWLock>());
    for (int i = 0; i < 3000; i += 2) ASSERT_EQ(locks[i]->Acquire(X, 0), 0);
    for (int i = 0; i < 3000; ++i) {
        // Only the even locks were taken, so state shared between two locks would show up as a
        // wrong count.
        EXPECT_EQ(locks[i]->ThreadExclusiveHolds(), (i % 2 == 0) ? 1 : 0);
        EXPECT_EQ(locks[i]->ThreadSharedHolds(), 0);
    }
    for (int i = 0; i < 3000; i += 2) locks[i]->Release(X);
    // A lock created where a destroyed one lived starts with no holds.
    ASSERT_EQ(locks[0]->Acquire(S, 0), 0);
    // The lock is destroyed while this thread still has a shared hold on it. The allocator may
    // give the next lock the same address, so the thread's old count must not be found again.
    locks[0].reset();
    locks[0] = std::make_unique<ZuERWLock>();
    EXPECT_EQ(locks[0]->ThreadSharedHolds(), 0);
}

TEST(ScopedAccess, FailureThrowsAndNullHoldsNothing) {
    // Without an object there is nothing to acquire or release, and neither the constructor nor
    // the destructor may touch the null pointer.
    ZuScopedAccess none(nullptr, X);
    ZuERWLock lock;
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        ZuScopedAccess w(&lock, X);
        held = true;
        while (!done) ZuPlatform::YieldThread();
    });
    ASSERT_TRUE(Eventually([&] { return held.load(); }));
    try {
        ZuScopedAccess r(&lock, S, 0);
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_TRUE(e.Message() == "Could not acquire emulated synchronization object.");
        EXPECT_EQ(e.Code(), 0);
    }
    // Only the holder's exclusive hold is counted. The failed scope neither left a hold nor
    // released one that it never got.
    EXPECT_EQ((Read(lock)), (Counters{0, 1, 0, 0}));
    done = true;
    holder.join();
    EXPECT_EQ((Read(lock)), (Counters{0, 0, 0, 0}));
}
