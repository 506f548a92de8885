// The editor inside a host's window: the keys a host hands over as VST key codes, and the
// editor of an effect adapter shown through the VST 3 view with a fake host frame and run loop
// on the headless window system.
#include "EditorLifecycleSupport.h"
#include "ZuVst3FakeFrame.h"
#include "editor/ZuVSTKeys.h"
#include "formats/common/ZuFormatInstances.h"
#include "formats/vst3/ZuAudioPluginVST3Adapter.h"
#include "formats/vst3/ZuVst3EditorView.h"
#include "gui/control/ZuSystemEvent.h"
#include "module/ZuModuleEntry.h"

using namespace ZuEditorTest;
using ZuTest::FakeFrame;

namespace {

// A window that records the key events it gets and takes those of the kinds in takes.
class KeyWindow : public ZuControl {
public:
    using ZuControl::ZuControl;
    bool OnEvent(ZuSystemEvent& e) override {
        if (e.kind < ZuSystemEvent::KeyPressed || e.kind > ZuSystemEvent::Character) return false;
        seen.push_back(std::to_string(e.kind) + ":" + std::to_string(e.code));
        return std::find(takes.begin(), takes.end(), e.kind) != takes.end();
    }
    std::vector<std::string> seen;
    std::vector<int32_t> takes;
};

class HostEditorWindow : public EditorGui {};

TEST_F(HostEditorWindow, VSTKeysBecomeCharacterAndKeyCodeEvents) {
    constexpr uint8_t kShift = 0x40;
    const struct {
        bool down;
        int32_t virtualKey;
        int32_t character;
        uint8_t modifiers;
        std::vector<std::string> events; // kind:code, 15 character, 13 down, 14 up
    } cases[] = {
        {true, 0, 'a', kShift, {"15:65", "13:65"}},
        {true, 0, 'a', 0, {"15:97", "13:65"}},
        {true, 11, 0, 0, {"13:37"}},
        {true, 0, '1', kShift, {"15:33"}},
        {true, 0, '0', kShift, {"15:41"}},
        {true, 0, '7', 0, {"15:55", "13:55"}},
        {false, 0, 'b', 0, {"14:66"}},
        {false, 11, 0, 0, {"14:37"}},
        // Space as a virtual key is a character; a symbol ends after its character.
        {true, 7, 0, 0, {"15:32"}},
        {true, 0, '-', 0, {"15:45"}},
        {true, 19, 0, 0, {"13:13"}},
        {true, 99, 0, 0, {}},
    };
    auto* window = new KeyWindow(nullptr, ZuString("keys"));
    ZuWindow::InitializeAsWindow(window, nullptr, ZuString(), false, ZuPoint{0, 0}, 200, 100);
    for (const auto& c : cases) {
        window->seen.clear();
        ws.SetInputState(c.modifiers);
        EXPECT_FALSE(ProcessVSTKeyDown(c.down, c.virtualKey, c.character, window));
        EXPECT_EQ(window->seen, c.events) << c.virtualKey << " " << c.character << " " << int(c.modifiers);
    }
    ws.SetInputState(0);
    // Used when a control takes either event.
    window->takes = {ZuSystemEvent::KeyPressed};
    EXPECT_TRUE(ProcessVSTKeyDown(true, 0, 'x', window));
    window->takes = {ZuSystemEvent::Character};
    EXPECT_TRUE(ProcessVSTKeyDown(true, 0, '!', window));
    EXPECT_FALSE(ProcessVSTKeyDown(false, 0, '!', window));
    EXPECT_FALSE(ProcessVSTKeyDown(true, 0, 'x', nullptr));
    delete window;

    for (const auto& [vst, key] : std::vector<std::pair<int32_t, int32_t>>{
             {1, 8}, {2, 9}, {4, 13}, {6, 27}, {8, 34}, {16, 34}, {9, 35}, {10, 36}, {12, 38}, {13, 39},
             {14, 40}, {15, 33}, {18, 42}, {21, 45}, {22, 46}, {23, 47}, {0, 0}, {3, 0}, {17, 0}, {24, 0}})
        EXPECT_EQ(TranslateVSTVirtualKey(vst), key) << vst;
}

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
