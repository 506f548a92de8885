// The adapter's panel and the editor's menus over the effect adapter: user changes go to the
// host as automation, host automation reaches the controls and nothing goes back, the channel
// mode changes through both locks and the re-initialisation, the learn menu and the selector.
#include "EditorTestSupport.h"
#include "editor/ZuEditorMenus.h"
#include "gui/menus/ZuMenu.h"
#include "gui/trees/ZuStringListBoxWithTreeWindow.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/value/ZuTracker.h"

using namespace ZuEditorTest;
using ZuTest::Utf8;
using T = ZuTestTableEffect;

namespace {

// Drives the parameter panel and the editor's menus against a real adapter with a table-built
// effect and a host that records what it is sent. A change made in a control runs to the effect's
// record and on to the host, while a change from the host is queued in the adapter and reaches the
// control when the updates are run. The menu tests work without the whole editor: they set the
// current item, choose it and let the event processor deliver the choice. The fixture owns the
// panel, which uses both the window and the adapter, so it has to go before either.
class AdapterEditor : public ZuModuleTestT<PanelGui> {
protected:
    AdapterEditor() {
        adapter.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
        adapter.SetHostAdapter(&host);
        adapter.SetSampleRate(48000);
        adapter.SetChannelCounts(2, 2);
        adapter.InitProcessing();
        effect = dynamic_cast<ZuTestTableEffect*>(adapter.GetEffect());
    }
    // The panel goes before the window it was created in. Both go before the adapter, because
    // members are destroyed after this body has run.
    ~AdapterEditor() override {
        delete panel;
        window.reset();
    }
    // Meant for one call per test: the fixture keeps a single pointer and deletes that panel at
    // the end, so a second call would lose the first one.
    ZuAdapterEditor::PluginParametersExt* Open() {
        panel = new ZuAdapterEditor::PluginParametersExt(window.get(), ZuString("parameters"),
                                                                                  true, &adapter);
        panel->Attach();
        return panel;
    }
    // Declared before the adapter and so destroyed after it; the adapter has been given this
    // object's address.
    RecordingHostAdapter host;
    TableAdapter adapter;
    ZuTestTableEffect* effect = nullptr;
    ZuAdapterEditor::PluginParametersExt* panel = nullptr;
};

TEST_F(AdapterEditor, AMovedTrackerWritesTheRecordAndSendsItsAutomationOnce) {
    ASSERT_NE(effect, nullptr);
    Open();
    EXPECT_EQ(adapter.GetParameterPanel(), static_cast<ZuAdapterEditorLink*>(panel));
    auto* tracker = dynamic_cast<ZuTracker*>(Find(panel, "amount"));
    ASSERT_NE(tracker, nullptr);
    const int32_t index = adapter.FindParameterByID(ZuString("amount"));
    ASSERT_GE(index, 0);
    int32_t posted = 0;
    struct Listener : ZuEventTarget {
        int32_t* count;
        void On(ZuOnPluginParameterChangeParams*) { ++*count; }
    } listener;
    listener.count = &posted;
    panel->parameterChangeEvent.Connect(&listener, &Listener::On);
    // The counter is read first and compared as a difference, since building and initialising the
    // effect may already have counted changes.
    const int32_t changes = effect->changes;
    // The control works in 0 to 1 and the record in its own unit: 0.75 becomes 75 in the effect,
    // while the host is sent the normalized 0.75.
    tracker->SetNormalizedValue(0.75, false);
    ZuEventProcessor::Global().Process();
    EXPECT_DOUBLE_EQ(effect->Record(T::Amount).f.current, 75);
    EXPECT_EQ(effect->changes, changes + 1);
    EXPECT_EQ(effect->lastChanged, T::Amount);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, index);
    EXPECT_DOUBLE_EQ(host.sent[0].second, 0.75);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(ForceSeen());
}

TEST_F(AdapterEditor, HostAutomationReachesTheControlAndNothingGoesBack) {
    Open();
    auto* tracker = dynamic_cast<ZuTracker*>(Find(panel, "amount"));
    const int32_t index = adapter.FindParameterByID(ZuString("amount"));
    adapter.SetParameter(index, 0.4, false);
    EXPECT_DOUBLE_EQ(effect->Record(T::Amount).f.current, 40);
    // The record already holds 40, but the control is not touched until the queued update runs;
    // SetParameter leaves one entry waiting for that.
    EXPECT_EQ(adapter.GetPendingEditorUpdateCount(), 1);
    adapter.RunEditorUpdates();
    EXPECT_EQ(Utf8(tracker->GetContent().GetText()), "40.0000 %");
    EXPECT_TRUE(host.sent.empty()) << "nothing is sent back to the host";
    // Without the panel the queued update finds nothing.
    adapter.SetParameter(index, 0.6, false);
    delete panel;
    // Cleared so that the fixture's destructor doesn't delete the panel a second time.
    panel = nullptr;
    EXPECT_EQ(adapter.GetParameterPanel(), nullptr);
    adapter.RunEditorUpdates();
}

TEST_F(AdapterEditor, TheAutomationThreadBringsHostChangesToTheControl) {
    Open();
    auto* tracker = dynamic_cast<ZuTracker*>(Find(panel, "amount"));
    adapter.GetAutomationUpdateThread().StartFor(&adapter);
    adapter.SetParameter(adapter.FindParameterByID(ZuString("amount")), 0.3, false);
    // The thread posts the update within its 100 ms period; the GUI thread runs it.
    bool shown = false;
    // Events are processed on this thread in every pass, as the posted update can't run otherwise.
    // The loop ends as soon as the text matches; 5000 waits of 1 ms put the limit at five seconds
    // or somewhat more.
    for (int32_t k = 0; k < 5000 && !shown; ++k) {
        ZuEventProcessor::Global().Process();
        shown = Utf8(tracker->GetContent().GetText()) == "30.0000 %";
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An EXPECT and not an ASSERT, so the update thread is stopped below even when the text never
    // appeared.
    EXPECT_TRUE(shown);
    adapter.GetAutomationUpdateThread().StopAndWait();
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(AdapterEditor, ChannelModeMenuChangesTheModeThroughTheReinitialisation) {
    Open();
    ZuAdapterEditor::EditorMenus menus(&adapter, window.get());
    ZuCaptionButton button;
    button.content = ZuContent::FromString(ZuString("L+R"), 0x18);
    menus.SetChannelModeButton(&button);

    // The item's position is the mode number, so choosing 5 sets mode 5. The choice takes effect
    // through the event processor, hence the pass at the end.
    auto choose = [&](int32_t mode) {
        menus.ShowChannelModeMenu();
        ZuMenu* menu = menus.GetChannelModeMenu();
        EXPECT_EQ(Utf8(menu->name), "ChannelModeMenu");
        EXPECT_EQ(menu->GetItemCount(), 8);
        menu->current = mode;
        menu->ChooseCurrent();
        ZuEventProcessor::Global().Process();
    };
    int32_t prepares = effect->prepares;
    choose(5);
    EXPECT_EQ(adapter.GetChannelMode(), 5);
    EXPECT_GT(effect->prepares, prepares) << "processing was set up again";
    EXPECT_EQ(Utf8(button.content.GetText()), "M+S");
    // The same mode again re-initialises and keeps the caption content.
    const ZuContent kept = button.content;
    prepares = effect->prepares;
    choose(5);
    EXPECT_GT(effect->prepares, prepares);
    // Compares the data pointers and not the text: an equal caption built anew would still fail.
    EXPECT_EQ(button.content.Data(), kept.Data()) << "the caption content is not replaced";
    // One effect channel: the pass-through delay is refilled with the latency.
    choose(1);
    EXPECT_EQ(Utf8(button.content.GetText()), "L");
    EXPECT_EQ(adapter.GetPassThroughLatency(), 48);
    EXPECT_EQ(adapter.GetPassThroughQueue().Queued(), 48);
    // The menu closed without a choice changes nothing.
    menus.ShowChannelModeMenu();
    menus.GetChannelModeMenu()->Cancel();
    ZuEventProcessor::Global().Process();
    // The handler also takes a null choice directly and must leave the mode at 1.
    menus.OnChannelModeChosen(nullptr);
    EXPECT_EQ(adapter.GetChannelMode(), 1);
    // The settings window's list: the chosen value's position.
    ZuList<int32_t, 2> list;
    for (int32_t v : {10, 20, 30}) list.Append(v);
    // 30 stands at position 2 of 10, 20, 30, so the mode becomes 2. 99 is not in the list and the
    // mode stays as it was.
    menus.SetChannelModeFromList(list, 30);
    EXPECT_EQ(adapter.GetChannelMode(), 2);
    menus.SetChannelModeFromList(list, 99);
    EXPECT_EQ(adapter.GetChannelMode(), 2);
}

TEST_F(AdapterEditor, LearnMenuStopsALearningMultiParameterAndStartsLearning) {
    ZuAdapterEditor::EditorMenus menus(&adapter, window.get());
    menus.ShowLearnMenu(0, window.get());
    ZuMenu* menu = menus.GetLearnMenu(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 2);
    menu->current = 1;
    menu->ChooseCurrent();
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(adapter.GetMultiParameter(0).IsLearning());
    EXPECT_FALSE(adapter.GetMultiParameter(1).IsLearning());
    // The pencil of a learning multi-parameter stops learning and opens no new menu.
    menus.ShowLearnMenu(0, window.get());
    // The same call that opened the menu now ends the learning, and the menu pointer is unchanged
    // because no new menu was made.
    EXPECT_FALSE(adapter.GetMultiParameter(0).IsLearning());
    EXPECT_EQ(menus.GetLearnMenu(0), menu);
}

TEST_F(AdapterEditor, SelectorAnswersTheChosenParameterOrMinusOne) {
    const int32_t amount = adapter.FindParameterByID(ZuString("amount"));
    for (const int32_t result : {1, 2}) {
        SCOPED_TRACE(result);
        // Registered before SelectParameter, which doesn't return until its window is closed; the
        // step runs during that call and closes it. The captured references are therefore still
        // valid when it runs.
        ws.AddScriptStep([&] {
            for (ZuControl* w : windows.Windows()) {
                if (Utf8(w->name) != "ParameterSelector") continue;
                auto* selector = dynamic_cast<ZuStringListBoxWithTreeWindow*>(w);
                ASSERT_NE(selector, nullptr);
                EXPECT_EQ(selector->GetSelectedValue(), amount) << "the current one is selected";
                w->CloseWithResult(result);
            }
        });
        const int32_t chosen = ZuAdapterEditor::EditorMenus::SelectParameter(adapter, window.get(), amount);
        // Result 1 accepts and gives the selected index. With result 2 the same parameter is
        // selected, yet the answer is -1, so the result decides and not the selection.
        EXPECT_EQ(chosen, result == 1 ? amount : -1);
    }
}

} // namespace
