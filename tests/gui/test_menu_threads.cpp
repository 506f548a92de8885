/*
 * Stress-tests a menu bar against repaint requests from other threads: three workers call
 * Invalidate in a loop while the GUI thread presses the entry, opens the submenu and chooses its
 * row, 200 times over. The round counter is what ends the workers' loops. The listener gets each
 * choice through the event processor, so the number of collected items shows whether a choice was
 * lost or reported twice.
 */
#include "core/ZuEventProcessor.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuBar.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace ZuGuiTest;

namespace {

class Chosen : public ZuEventTarget {
public:
    void OnMenu(ZuOnMenuParams* p) { items.push_back(reinterpret_cast<ZuObject*>(p->value2)); }
    std::vector<ZuObject*> items;
};

class MenuThreads : public HeadlessGui {};

// Other threads invalidate the bar while the GUI thread opens a chain and a choice closes it.
TEST_F(MenuThreads, InvalidationsFromOtherThreadsWhileAChainOpensAndCloses) {
    std::unique_ptr<ZuWindow> window = MakeWindow("w", 600, 200);
    auto* bar = new ZuMenuBar(window.get(), ZuString("bar"));
    auto* menu = new ZuMenu(nullptr, ZuString("Menu"));
    auto* sub = new ZuMenu(nullptr, ZuString("Sub"));
    sub->AddMenuItem(ZuString("Deep"), -1, 3);
    menu->AddMenuItem(ZuString("More"), -1, 0)->SetSubmenu(sub, true);
    bar->AddEntry(ZuContent::FromString(ZuString("File"), 0), menu, true, true);
    Place(bar, 10, 5, 400, 24);
    bar->UpdatePlacement();
    // Set after UpdatePlacement, so that the press at offset 20 hits the entry whatever width its
    // title measured.
    bar->entries[0]->width = 40;
    Chosen chosen;
    bar->MenuEvent.Connect(&chosen, &Chosen::OnMenu);

    constexpr int kRounds = 200;
    std::atomic<int> round{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            while (round.load() < kRounds) bar->Invalidate();
        });
    for (int i = 0; i < kRounds; ++i) {
        ZuSystemEvent press;
        press.kind = ZuSystemEvent::LeftPress;
        press.x = bar->windowOriginX + 20;
        press.y = bar->windowOriginY + 3;
        bar->OnEvent(press);
        ASSERT_TRUE(menu->IsShown());
        menu->OpenSubmenuAt(0);
        ASSERT_EQ(menu->openSubmenu, sub);
        sub->current = 0;
        sub->ChooseCurrent();
        ZuEventProcessor::Global().Process();
        round.fetch_add(1);
    }
    for (std::thread& t : threads) t.join();
    // Runs once more after the join, when no worker can post anything, so the checks below see a
    // settled state.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(static_cast<int>(chosen.items.size()), kRounds);
    EXPECT_FALSE(bar->tracking);
    EXPECT_EQ(bar->hotEntry, -1);
}

} // namespace
