// What runs when a framework file is unloaded: threads given up while running and the
// reapers of started programs are joined, so none of them runs on in unmapped code.

#include "platform/ZuPlatformProcess.h"
#include "platform/ZuPlatformThread.h"

#include <gtest/gtest.h>

#include "ZuTestSupport.h"

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace {

std::atomic<bool> gRelease{false};
std::atomic<bool> gEnded{false};

int32_t WaitForRelease(void*) {
    while (!gRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gEnded.store(true);
    return 0;
}

TEST(ThreadUnload, AbandonedThreadsAreJoined) {
    gRelease = false;
    gEnded = false;
    ZuPlatform::Thread* t = ZuPlatform::ThreadCreate(&WaitForRelease, nullptr);
    ASSERT_NE(t, nullptr);
    ZuPlatform::ThreadResume(t);
    ZuPlatform::ThreadClose(t);  // given up while it runs
    // A thread that does not end holds the unload for the time-out only.
    EXPECT_FALSE(ZuPlatform::ThreadJoinAbandoned(50));
    EXPECT_FALSE(gEnded.load());
    gRelease = true;
    EXPECT_TRUE(ZuPlatform::ThreadJoinAbandoned(20000));
    EXPECT_TRUE(gEnded.load());
    // Nothing is left to join.
    EXPECT_TRUE(ZuPlatform::ThreadJoinAbandoned(0));
}

TEST(ThreadUnload, ReapersStopAndLeaveTheChildToTheProcess) {
    const char* const argv[] = {"sleep", "30", nullptr};
    int64_t pid = 0;
    ASSERT_EQ(ZuPlatform::SpawnProgram(argv, nullptr, false, pid), 0);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ZuPlatform::ThreadJoinAbandoned(20000));
    // The child was not collected: the process still can.
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    int status = 0;
    EXPECT_EQ(waitpid(static_cast<pid_t>(pid), &status, 0), static_cast<pid_t>(pid));
    EXPECT_TRUE(WIFSIGNALED(status));

    // A child that ends is still collected in the background.
    const char* const quick[] = {"true", nullptr};
    ASSERT_EQ(ZuPlatform::SpawnProgram(quick, nullptr, false, pid), 0);
    // Gone once collected (a zombie would still answer).
    EXPECT_TRUE(ZuTest::Eventually([&] { return kill(static_cast<pid_t>(pid), 0) != 0; }));
    EXPECT_TRUE(ZuPlatform::ThreadJoinAbandoned(20000));
}

}  // namespace
