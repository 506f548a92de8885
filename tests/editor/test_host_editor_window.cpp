// The editor of an effect adapter inside a host's window through the VST 3 view, with a fake
// host frame and run loop on the headless window system.
#include "EditorLifecycleSupport.h"
#include "ZuVst3FakeFrame.h"
#include "formats/common/ZuFormatInstances.h"
#include "formats/vst3/ZuAudioPluginVST3Adapter.h"
#include "formats/vst3/ZuVst3EditorView.h"
#include "module/ZuModuleEntry.h"

using namespace ZuEditorTest;
using ZuTest::FakeFrame;

namespace {

// The effect adapter's editor through a VST 3 view: the adapter owns the plug-in.
class HostView : public EditorGui {
protected:
    // The last format instance would take the module the fixtures share with it.
    static void SetUpTestSuite() {
        EditorGui::SetUpTestSuite();
        ZuFormatInstanceAdded();
    }
    static void TearDownTestSuite() {
        ZuFormatInstanceRemoved();
        ZuEnsureModule();
        // The view asked for the desktop's windows; the other tests keep the headless ones.
        ZuAudioPlugin::RequestDesktopWindows(false);
        EditorGui::TearDownTestSuite();
    }
    void SetUp() override {
        plugin = new EditorAdapter;
        Make(*plugin, "HostView", &ZuTestTableEffectEntry, 320, 180);
        adapter = new ZuAudioPluginVST3Adapter(plugin);
        ASSERT_EQ(adapter->initialize(nullptr), Vst3::kResultOk);
    }
    void TearDown() override {
        if (adapter) adapter->release();
    }
    EditorAdapter* plugin = nullptr;
    ZuAudioPluginVST3Adapter* adapter = nullptr;
};

void* Parent(uintptr_t id) { return reinterpret_cast<void*>(id); }

TEST_F(HostView, AttachedShowsTheEditorInTheHostWindowAndTheRunLoopDrivesIt) {
    Vst3::IPlugView* view = adapter->createView("editor");
    ASSERT_NE(view, nullptr);
    // The size before attached makes the editor; it is what the editor's layout gave.
    Vst3::ViewRect size{9, 9, 9, 9};
    ASSERT_EQ(view->getSize(&size), Vst3::kResultOk);
    ZuAudioPlugin::ZuEditor* editor = plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, editor->sizex);
    EXPECT_EQ(size.bottom, editor->sizey);
    EXPECT_GE(size.right, 320);

    Vst3::ViewRect small{0, 0, 10, 10};
    ASSERT_EQ(view->checkSizeConstraint(&small), Vst3::kResultOk);
    EXPECT_EQ(small.right, editor->minimalWidth);
    EXPECT_EQ(small.bottom, editor->minimalHeight);

    auto* frame = new FakeFrame;
    view->setFrame(frame);
    ASSERT_EQ(view->attached(Parent(0x2a00007), Vst3::kPlatformTypeX11EmbedWindowID), Vst3::kResultOk);
    EXPECT_TRUE(editor->GetFlag(ZuControlFlag::Embedded));
    EXPECT_TRUE(plugin->IsEditorOpen());
    EXPECT_TRUE(ws.IsWindowVisible(editor));
    // The headless system has no descriptors: the host's timer alone drives the editor.
    EXPECT_TRUE(frame->handlers.empty());
    ASSERT_EQ(frame->timers.size(), 1u);
    const int32_t ticks = editor->TimerTicks();
    ws.AdvanceTime(ZuAudioPlugin::ZuEditor::kTimerPeriod + 1);
    frame->Turn();
    EXPECT_GT(editor->TimerTicks(), ticks);

    // The host's size, and the plug-in's own request through the frame.
    Vst3::ViewRect host{0, 0, 700, 450};
    view->onSize(&host);
    EXPECT_EQ(editor->sizex, 700);
    EXPECT_EQ(editor->sizey, 450);
    EXPECT_TRUE(plugin->ResizeEditor(720, 460));
    EXPECT_EQ(frame->resizes, (std::vector<std::string>{"720x460"}));
    EXPECT_EQ(editor->sizex, 720);

    EXPECT_EQ(view->removed(), Vst3::kResultFalse);
    EXPECT_FALSE(editor->GetFlag(ZuControlFlag::Embedded));
    EXPECT_FALSE(plugin->IsEditorOpen());
    EXPECT_FALSE(ws.IsWindowVisible(editor));
    EXPECT_TRUE(frame->timers.empty());
    view->setFrame(nullptr);
    view->release();
    frame->release();
    // The window stays for the next view.
    EXPECT_EQ(plugin->GetEditor(), editor);
}

TEST_F(HostView, CloseAndReopenCyclesReuseTheEditor) {
    ZuAudioPlugin::ZuEditor* first = nullptr;
    for (int32_t cycle = 0; cycle < 20; ++cycle) {
        Vst3::IPlugView* view = adapter->createView("editor");
        ASSERT_NE(view, nullptr);
        auto* frame = new FakeFrame;
        view->setFrame(frame);
        ASSERT_EQ(view->attached(Parent(0x2a00007 + cycle), Vst3::kPlatformTypeX11EmbedWindowID), Vst3::kResultOk);
        if (!first) first = plugin->GetEditor();
        EXPECT_EQ(plugin->GetEditor(), first);
        frame->Turn();
        view->removed();
        view->setFrame(nullptr);
        view->release();
        EXPECT_EQ(frame->refs, 1u);
        frame->release();
    }
}

TEST_F(HostView, AHostUnloadingWithTheEditorOpenLeavesNothingBehind) {
    Vst3::IPlugView* view = adapter->createView("editor");
    auto* frame = new FakeFrame;
    view->setFrame(frame);
    ASSERT_EQ(view->attached(Parent(0x2a00007), Vst3::kPlatformTypeX11EmbedWindowID), Vst3::kResultOk);
    ZuAudioPlugin::ZuEditor* editor = plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(ws.IsWindowVisible(editor));
    adapter->terminate();
    adapter->release();
    adapter = nullptr;
    // The editor went with the plug-in; the host's loop holds nothing of ours.
    EXPECT_TRUE(frame->timers.empty());
    EXPECT_EQ(frame->refs, 1u);
    EXPECT_EQ(view->attached(Parent(0x2a00007), Vst3::kPlatformTypeX11EmbedWindowID), Vst3::kResultFalse);
    view->release();
    frame->release();
}

} // namespace
