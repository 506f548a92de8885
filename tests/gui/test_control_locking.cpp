// Lock modes: while another thread holds the window lock shared, reading operations run and
// changing operations wait for it.

#include "support/GuiTestDoubles.h"

#include "ZuStringTestSupport.h"
#include "core/ZuScopedAccess.h"
#include "tests/gui/support/LockTestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace ZuGuiTest;

namespace {

class ControlLocking : public GuiFixture {};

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
    for (const auto& [name, op] : writers) ExpectWaitsForReader(window.lock, name, op);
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
