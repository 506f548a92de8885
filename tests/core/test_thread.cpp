#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuModuleLock.h"
#include "core/ZuScopedLock.h"
#include "core/ZuThread.h"
#include "platform/ZuPlatformSync.h"

#include <gtest/gtest.h>

#include "ZuTestSupport.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using ZuTest::Eventually;

enum class Body { Return, Loop, Throw, ThrowOther, SleepForever };

// Sets its flag when the whole thread object is gone: as the first base it is destroyed after
// ZuThread, whose destructor still removes the finish event's queue entries.
struct DestroyedSignal {
    ~DestroyedSignal() {
        if (destroyed) *destroyed = true;
    }
    std::atomic<bool>* destroyed = nullptr;
};

class TestThread : public DestroyedSignal, public ZuThread {
public:
    explicit TestThread(Body body, int32_t value = 0) : body_(body), value_(value) {}

    int32_t Thread() override {
        bodyRuns++;
        switch (body_) {
        case Body::Return:
            return value_;
        case Body::Loop:
            while (!IsStopping()) Sleep(5);
            return value_;
        case Body::Throw:
            ZuRaiseFixed(0, "body failed");
        case Body::ThrowOther:
            throw std::runtime_error("not ours");
        case Body::SleepForever:
            // Woken by the base destructor: this object's own members are gone by then.
            Sleep(-1);
            return 3;
        }
        return 0;
    }
    void OnFinished() override { finished++; }

    // Holds the stop flag's lock, so that the new thread cannot read the flag yet.
    ZuLock& StopLock() { return lock_; }

    std::atomic<int> bodyRuns{0};
    std::atomic<int> finished{0};

private:
    Body body_;
    int32_t value_;
};

class FinishReceiver : public ZuEventTarget {
public:
    void OnFinish(ZuOnThreadNotifyParams* p) {
        threads.push_back(p->thread);
        processors.push_back(p->processor);
        ids.push_back(std::this_thread::get_id());
    }
    std::vector<ZuThread*> threads;
    std::vector<ZuEventProcessor*> processors;
    std::vector<std::thread::id> ids;
};

std::vector<std::string> g_reports;
void Watch(const ZuString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(text[i]);
    g_reports.push_back(s);
}

} // namespace

TEST(Thread, BodyResultAndRestart) {
    TestThread t(Body::Return, 7);
    EXPECT_TRUE(t.Wait(-1)); // never started: true at once
    t.RequestStop();                // a stop before Start is cleared by Start
    t.Start();
    ASSERT_TRUE(Eventually([&] { return t.finished == 1; }));
    EXPECT_EQ(t.GetResult(), 7);
    EXPECT_TRUE(t.Wait(-1));
    EXPECT_FALSE(t.HasSystemThread());
    EXPECT_EQ(t.GetResult(), -2);
    EXPECT_EQ(t.GetExitCode(), 7);
    EXPECT_FALSE(t.IsStopping());
    t.Start(); // a fresh system thread
    EXPECT_TRUE(t.Wait(-1));
    EXPECT_EQ(t.bodyRuns.load(), 2);
}

TEST(Thread, StopBeforeTheThreadReadsTheFlagRunsNothing) {
    ZuEventProcessor processor;
    FinishReceiver r;
    TestThread t(Body::Return, 5);
    t.SetProcessor(&processor);
    t.FinishEvent().Connect(&r, &FinishReceiver::OnFinish);
    {
        ZuScopedLock hold(t.StopLock());
        t.Start();
        t.RequestStop();
    }
    EXPECT_TRUE(t.Wait(-1));
    EXPECT_EQ(t.GetExitCode(), 0);
    EXPECT_EQ(t.bodyRuns.load(), 0);
    EXPECT_EQ(t.finished.load(), 0);
    EXPECT_EQ(processor.QueuedCount(), 0);
}

TEST(Thread, ThrowingBodyExitsWithMinusOneAndStillPostsItsFinish) {
    ZuEventProcessor processor;
    FinishReceiver r;
    TestThread t(Body::Throw);
    t.SetProcessor(&processor);
    t.FinishEvent().Connect(&r, &FinishReceiver::OnFinish);
    t.Start();
    ASSERT_TRUE(t.Wait(-1));
    EXPECT_EQ(t.GetExitCode(), -1);
    EXPECT_EQ(t.finished.load(), 1);
    EXPECT_TRUE(r.threads.empty()); // not before the processor is drained
    processor.Process();
    ASSERT_EQ(r.threads.size(), 1u);
    EXPECT_EQ(r.threads[0], &t);
    EXPECT_EQ(r.processors[0], &processor);
    EXPECT_EQ(r.ids[0], std::this_thread::get_id());
}

TEST(Thread, ForeignExceptionIsReportedAndEndsTheProcedure) {
    g_reports.clear();
    ZuSetSystemExceptionWatcher(&Watch);
    ZuEventProcessor processor;
    FinishReceiver r;
    TestThread t(Body::ThrowOther);
    t.SetProcessor(&processor);
    t.FinishEvent().Connect(&r, &FinishReceiver::OnFinish);
    t.Start();
    ASSERT_TRUE(t.Wait(-1));
    ZuSetSystemExceptionWatcher(nullptr);
    EXPECT_EQ(t.GetExitCode(), -1);
    EXPECT_EQ(t.finished.load(), 0);
    EXPECT_EQ(processor.QueuedCount(), 0);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], "SYSTEM EXCEPTION! ZuThreadProc");
}

TEST(Thread, WithoutProcessorNoFinishEvent) {
    FinishReceiver r;
    TestThread t(Body::Return);
    t.FinishEvent().Connect(&r, &FinishReceiver::OnFinish);
    t.Start();
    ASSERT_TRUE(t.Wait(-1));
    EXPECT_EQ(t.FinishEvent().PendingCount(), 0);
    EXPECT_EQ(t.finished.load(), 1);
}

TEST(Thread, TimedWaitOnRunningBodyKeepsItThenDestructorStopsIt) {
    std::atomic<bool> destroyed{false};
    auto t = std::make_unique<TestThread>(Body::SleepForever, 3);
    t->destroyed = &destroyed;
    t->Start();
    ASSERT_TRUE(Eventually([&] { return t->bodyRuns == 1; }));
    EXPECT_FALSE(t->Wait(0));
    EXPECT_FALSE(t->Wait(20));
    EXPECT_TRUE(t->HasSystemThread());
    // The body sleeps on the wake-up semaphore for ever: only Stop's release ends it.
    t.reset();
    EXPECT_TRUE(destroyed.load());
}

TEST(Thread, StopWakesASleepingBody) {
    TestThread t(Body::Loop);
    t.Start();
    ASSERT_TRUE(Eventually([&] { return t.bodyRuns == 1; }));
    t.RequestStop();
    EXPECT_TRUE(t.Wait(-1));
    EXPECT_EQ(t.finished.load(), 1);
}

TEST(Thread, WakeUpsStaySignalledWhenNotConsumed) {
    ZuThread t;
    t.RequestStop(); // one wake-up
    const int64_t start = ZuPlatform::MonotonicMilliseconds();
    t.SetConsumeWakeUps(0);
    for (int i = 0; i < 3; ++i) t.Sleep(10000);
    t.SetConsumeWakeUps(1);
    t.Sleep(10000); // takes the wake-up for good
    EXPECT_LT(ZuPlatform::MonotonicMilliseconds() - start, 5000);
    const int64_t before = ZuPlatform::MonotonicMilliseconds();
    t.Sleep(20);
    EXPECT_GE(ZuPlatform::MonotonicMilliseconds() - before, 20);
}

TEST(Thread, PrioritiesNeverFailTheCaller) {
    // Critical before Start creates the thread held at its gate; Start lets it run.
    TestThread t(Body::Loop);
    t.SetPriority(ZuThread::Critical);
    EXPECT_TRUE(t.HasSystemThread());
    EXPECT_EQ(t.bodyRuns.load(), 0);
    t.Start();
    ASSERT_TRUE(Eventually([&] { return t.bodyRuns == 1; }));
    for (ZuThread::Priority p : {ZuThread::Lowest, ZuThread::Idle, ZuThread::Normal, ZuThread::Highest}) {
        EXPECT_NO_THROW(t.SetPriority(p));
        EXPECT_EQ(t.GetPriority(), p);
    }
    try {
        t.SetPriority(static_cast<ZuThread::Priority>(9));
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_TRUE(e.Message() == "Could not set thread priority.");
    }
    t.RequestStop();
    EXPECT_TRUE(t.Wait(-1));
}

TEST(Thread, DestroyingAHeldThreadRunsNoBody) {
    std::atomic<bool> destroyed{false};
    auto t = std::make_unique<TestThread>(Body::Return);
    t->destroyed = &destroyed;
    t->CreateSystemThread();
    // Held at its gate it cannot end: a wait times out (also an endless one) and keeps it.
    EXPECT_FALSE(t->Wait(0));
    EXPECT_FALSE(t->Wait(-1));
    EXPECT_TRUE(t->HasSystemThread());
    EXPECT_EQ(t->bodyRuns.load(), 0);
    t.reset();
    EXPECT_TRUE(destroyed.load());
}

TEST(Thread, AutoDeleteObjectDeletesItselfOnItsThread) {
    std::atomic<bool> destroyed{false};
    ZuEventProcessor processor;
    FinishReceiver r;
    auto* t = new TestThread(Body::Return);
    t->destroyed = &destroyed;
    t->SetAutoDelete(true);
    t->SetProcessor(&processor);
    t->FinishEvent().Connect(&r, &FinishReceiver::OnFinish);
    t->Start();
    ASSERT_TRUE(Eventually([&] { return destroyed.load(); }));
    // The finish event went with the object: its entry is gone from the queue.
    processor.Process();
    EXPECT_TRUE(r.threads.empty());
    EXPECT_EQ(r.ConnectedEventCount(), 0);
}

TEST(Thread, WhileUnloadingWaitStopsWithABoundedWait) {
    TestThread t(Body::Loop);
    t.Start();
    ASSERT_TRUE(Eventually([&] { return t.bodyRuns == 1; }));
    ZuSetModuleUnloading(true);
    EXPECT_TRUE(t.Wait(-1));
    ZuSetModuleUnloading(false);
    EXPECT_FALSE(t.HasSystemThread());
    EXPECT_EQ(t.GetResult(), -2);
    EXPECT_FALSE(t.IsStopping());
}

namespace {

// The names the system shows for this process's threads.
std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
    const std::string listing = ZuTest::RunCommand("cat /proc/" + std::to_string(getpid()) + "/task/*/comm");
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        names.push_back(listing.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

bool Named(const std::string& name) {
    for (const std::string& n : ThreadNames())
        if (n == name) return true;
    return false;
}

} // namespace

// Tools that list a host's threads see "zu" and the purpose; unnamed ones are "zuthread"; a
// name is cut to the system's 15 bytes and stays what it was once the thread exists.
TEST(Thread, SystemThreadsCarryTheirNames) {
    TestThread named(Body::Loop), plain(Body::Loop);
    named.SetName("zupurposetoolong");
    EXPECT_STREQ(named.GetName(), "zupurposetoolon");
    named.Start();
    plain.Start();
    EXPECT_TRUE(Eventually([&] { return named.bodyRuns.load() == 1 && plain.bodyRuns.load() == 1; }));
    EXPECT_TRUE(Named("zupurposetoolon"));
    EXPECT_TRUE(Named("zuthread"));
    named.SetName("zuother");
    EXPECT_STREQ(named.GetName(), "zupurposetoolon");
    named.RequestStop();
    plain.RequestStop();
    EXPECT_TRUE(named.Wait(5000));
    EXPECT_TRUE(plain.Wait(5000));
}
