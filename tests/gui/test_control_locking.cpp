// Lock modes: while another thread holds the window lock shared, reading operations run and
// changing operations wait for it.

#include "support/GuiTestDoubles.h"

#include "ZuStringTestSupport.h"
#include "core/ZuScopedAccess.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace ZuGuiTest;

namespace {

class ControlLocking : public GuiFixture {};

// Holds a lock shared on its own thread until told to let go.
class SharedHolder {
public:
    explicit SharedHolder(ZuERWLock* lock)
        : thread_([this, lock] {
              ZuScopedAccess access(lock, ZuSynchronizationObject::kShared);
              holding_.store(true);
              while (!release_.load()) std::this_thread::yield();
          }) {
        while (!holding_.load()) std::this_thread::yield();
    }
    ~SharedHolder() { Release(); }
    void Release() {
        release_.store(true);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> holding_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};

} // namespace

TEST_F(ControlLocking, ReadersRunAndWritersWaitWhileAnotherThreadReads) {
    ZuControl window(nullptr, ZuString("window"));
    window.lock = new ZuERWLock();
    window.sizex = window.sizey = 100;
    auto* a = new ZuControl(&window, ZuString("a"));
    auto* b = new ZuControl(&window, ZuString("b"));
    a->sizex = a->sizey = 10;
    window.SetCaption(ZuString("caption"), 1);
    window.SetTimer(20);

    {
        SharedHolder holder(window.lock);
        // R operations on this thread go ahead of the other reader.
        EXPECT_TRUE(window.HitTest(5, 5));
        EXPECT_EQ(window.ChildAt(5, 5), a);
        EXPECT_EQ(window.DeepestChildAt(5, 5), a);
        EXPECT_EQ(ZuTest::Utf8(window.GetCaption()), "caption");
        EXPECT_TRUE(b->IsEnabled());
        uint8_t state = 0;
        EXPECT_EQ(a->GetDrawState(state) & ZuDrawState::Enabled, ZuDrawState::Enabled);
    }

    const std::pair<const char*, std::function<void()>> writers[] = {
        {"SetCaption", [&] { window.SetCaption(ZuString("other"), 2); }},
        {"SetCaptionFlags", [&] { window.SetCaptionFlags(3); }},
        {"SetControlType", [&] { a->SetControlType(ZuControlType::Button); }},
        {"SetFont", [&] { a->SetFont(ZuStdFont::Bold); }},
        {"SetHelp", [&] { b->SetHelp(ZuString("help")); }},
        {"SetClientControl", [&] { window.SetClientControl(b); }},
        {"LinkTabOrder", [&] { window.LinkTabOrder(); }},
        {"RegisterWindowHandler", [&] { a->RegisterWindowHandler(); }},
        {"KillTimer", [&] { window.KillTimer(); }},
        {"DeleteChildren", [&] { b->DeleteChildren(0); }},
        {"destructor", [&] { delete a; }},
    };
    for (const auto& [name, op] : writers) {
        SharedHolder holder(window.lock);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            op();
            done.store(true);
        });
        // The writer has asked for the lock; it must not get it while the reader holds on.
        while (window.lock->ExclusiveRequests() == 0) std::this_thread::yield();
        EXPECT_FALSE(done.load()) << name;
        holder.Release();
        writer.join();
        EXPECT_TRUE(done.load()) << name;
    }
    EXPECT_EQ(window.ChildCount(), 1);
    EXPECT_EQ(window.clientControl, b);
    EXPECT_FALSE(window.GetFlag(ZuControlFlag::TimerRunning));
    EXPECT_EQ(window.lock->SharedHolds(), 0);
    EXPECT_EQ(window.lock->ExclusiveHolds(), 0);
}

TEST_F(ControlLocking, EveryControlOfATreeTakesTheRootsLock) {
    ZuControl window(nullptr, ZuString("window"));
    window.lock = new ZuERWLock();
    auto* child = new ZuControl(&window, ZuString("child"));
    auto* grandchild = new ZuControl(child, ZuString("grandchild"));
    EXPECT_EQ(child->lock, nullptr);
    // Re-entrant: a writer may call into readers and writers of the same tree.
    ZuScopedAccess outer(window.lock, ZuSynchronizationObject::kExclusive);
    grandchild->SetHelp(ZuString("x"));
    EXPECT_EQ(window.lock->ThreadExclusiveHolds(), 1);
    EXPECT_EQ(ZuTest::Utf8(grandchild->GetPathName(-1)), "window_child_grandchild");
}
