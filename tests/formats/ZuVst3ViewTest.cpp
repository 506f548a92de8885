// The VST 3 editor view driven by a fake host frame and run loop over an editor lifecycle that
// records what the view asks of the editor window (no window system involved).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZuTestProduct3.h"
#include "ZuTestSupport.h"
#include "ZuVst3FakeFrame.h"
#include "formats/vst3/ZuAudioPluginVST3Adapter.h"
#include "formats/vst3/ZuVst3EditorView.h"
#include "module/ZuModuleEntry.h"
#include "plugin/host/ZuAudioPlugin.h"

using namespace Vst3;
using ZuTest::FakeFrame;

namespace {

// The editor lifecycle as a record of calls; the "editor" is a token the framework only tests
// against null.
class RecordingSupport : public ZuAudioPlugin::EditorSupport {
public:
    // The attempt is recorded even when it is refused. A second editor is refused while the
    // plug-in still has one.
    bool CreateEditor(ZuAudioPlugin& plugin) override {
        calls.push_back("create");
        if (!canCreate || plugin.GetEditor()) return false;
        // Any non-null address would do. From here GetEditor() is the flag that tells the other
        // methods an editor exists.
        plugin.SetEditor(reinterpret_cast<ZuAudioPlugin::ZuEditor*>(&token_));
        return true;
    }
    bool InitializeZuWindows(ZuAudioPlugin&) override { return true; }
    ZuAudioPlugin::ZuEditor* NewEditor(ZuAudioPlugin&, const ZuString&) override { return nullptr; }
    bool RecreateEditor(ZuAudioPlugin&) override { return false; }
    void DestroyEditor(ZuAudioPlugin& plugin) override {
        // The recorded text depends on whether the editor still sits in a host window, so a
        // destroy that comes before the detach shows up under another name.
        calls.push_back(attachedTo ? "destroy embedded" : "destroy");
        plugin.SetEditor(nullptr);
    }
    void PrepareEditorSize(ZuAudioPlugin&) override { calls.push_back("prepare"); }
    // Sends a request from the plug-in on to the host adapter. The tests below call the adapter's
    // ResizeEditor directly.
    bool ResizeEditor(ZuAudioPlugin& plugin, int32_t width, int32_t height) override {
        ZuAudioPluginAdapter* host = plugin.GetHostAdapter();
        return plugin.GetEditor() && host && host->ResizeEditor(width, height);
    }
    void OpenEditor(ZuAudioPlugin&) override { calls.push_back("open"); }
    void CloseEditor(ZuAudioPlugin&) override { calls.push_back("close"); }
    void InvalidateEditor(ZuAudioPlugin&) override {}
    void RelayoutEditor(ZuAudioPlugin&) override {}
    void CreateAdapterEditor(ZuAudioPlugin&) override {}
    void ClearAdapterEditor(ZuAudioPlugin&) override {}
    void ReleaseEditorWindows(ZuAudioPlugin&) override {}

    // The size is filled in either way; the return value says whether there is an editor it
    // belongs to.
    bool GetEditorSize(ZuAudioPlugin& plugin, int32_t& w, int32_t& h) override {
        w = width;
        h = height;
        return plugin.GetEditor() != nullptr;
    }
    bool AttachEditor(ZuAudioPlugin&, uintptr_t parent) override {
        attachedTo = parent;
        calls.push_back("attach " + std::to_string(parent));
        return true;
    }
    void DetachEditor(ZuAudioPlugin&) override {
        attachedTo = 0;
        calls.push_back("detach");
    }
    // The running count lets a test see how many run loop callbacks reached the editor.
    int32_t PumpEditor(ZuAudioPlugin&) override { return ++pumps; }
    // Copies at most capacity descriptors and returns how many were written, so the result cannot
    // exceed the caller's array.
    int32_t GetEditorEventDescriptors(ZuAudioPlugin&, int* fds, int32_t capacity) override {
        int32_t n = 0;
        for (int fd : descriptors)
            if (n < capacity) fds[n++] = fd;
        return n;
    }
    uint8_t GetEditorInputState(ZuAudioPlugin&) override { return inputState; }
    // Writes an event as kind:code and adds /modifiers when they are not 0, as in 15:65/64. It
    // returns true when the kind is listed in takes, as if a control had used the key.
    bool DispatchEditorKey(ZuAudioPlugin&, int32_t kind, int32_t code, uint8_t modifiers) override {
        keys.push_back(std::to_string(kind) + ":" + std::to_string(code) + (modifiers ? "/" + std::to_string(modifiers) : ""));
        return std::find(takes.begin(), takes.end(), kind) != takes.end();
    }
    void RequestDesktopWindows(bool on) override { desktop = on; }
    // Stores the size as well as recording it, so a later GetEditorSize reports what the host set.
    bool SetEditorSizeFromHost(ZuAudioPlugin&, int32_t w, int32_t h) override {
        width = w;
        height = h;
        calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
        return true;
    }
    // The 300 by 200 used by the constraint test.
    bool GetEditorMinimumSize(ZuAudioPlugin&, int32_t& w, int32_t& h) override {
        w = 300;
        h = 200;
        return true;
    }

    std::vector<std::string> calls;
    std::vector<int> descriptors{7, 9};
    bool canCreate = true;
    // 0 means not embedded; otherwise the parent window number given to AttachEditor.
    uintptr_t attachedTo = 0;
    int32_t width = 640, height = 480;
    int32_t pumps = 0;
    // Returned as the modifier state seen by the editor's own connection, which the key test sets
    // apart from the modifiers the host passes.
    uint8_t inputState = 0;
    std::vector<std::string> keys;
    // Event kinds that count as used. Empty means every key is left to the host.
    std::vector<int32_t> takes;
    bool desktop = false;

private:
    int token_ = 0;
};

class Vst3View : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new ZuTest::TempDir();
        // Set before the first adapter of the suite is made, so configuration looked up through
        // this variable lands in the temporary directory and not in the user's own.
        setenv("XDG_CONFIG_HOME", dir_->Path("config").c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // The editor support is one global pointer, so the previous one is kept for TearDown to
        // put back.
        previous_ = ZuAudioPlugin::GetEditorSupport();
        ZuAudioPlugin::SetEditorSupport(&support);
        ZuEnsureModule();
        // Made after the recording support is installed, so its editor calls reach that object
        // from the start. The adapter begins with one reference, owned by the fixture.
        adapter = new ZuAudioPluginVST3Adapter(ZuTestProduct3::Create());
        ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
    }
    void TearDown() override {
        // Released while the recording support is still installed, because letting the adapter go
        // can still call into it. The pointer is null when a test has already released the
        // adapter.
        if (adapter) adapter->release();
        ZuAudioPlugin::SetEditorSupport(previous_);
    }
    // The caller owns the returned reference and must release it. EXPECT is used because the fatal
    // ASSERT macros do not compile in a function that returns a value.
    IPlugView* View() {
        IPlugView* view = adapter->createView("editor");
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Compares whole entries, so "destroy" does not match "destroy embedded".
    bool Called(const std::string& call) const {
        return std::find(support.calls.begin(), support.calls.end(), call) != support.calls.end();
    }

    RecordingSupport support;
    ZuAudioPluginVST3Adapter* adapter = nullptr;
    static inline ZuTest::TempDir* dir_ = nullptr;

private:
    ZuAudioPlugin::EditorSupport* previous_ = nullptr;
};

TEST_F(Vst3View, CreateViewAnswersOnlyTheEditorNameAndTheViewGoesAtItsFirstRelease) {
    // The name is matched with its case: "editor" gives a view, "Editor" does not.
    EXPECT_EQ(adapter->createView("Editor"), nullptr);
    EXPECT_EQ(adapter->createView(nullptr), nullptr);
    IPlugView* view = View();
    EXPECT_EQ(adapter->GetView(), view);
    void* obj = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugView::iid.bytes, &obj), kResultOk);
    EXPECT_EQ(obj, view);
    // The query added a second reference, so this one leaves the view alive and the release
    // further down ends it.
    EXPECT_EQ(view->release(), 1u);
    EXPECT_EQ(view->queryInterface(IEditController::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(view->release(), 0u);
    // The dying view left the adapter: a resize finds no view (ASan would see a stale one).
    EXPECT_EQ(adapter->GetView(), nullptr);
    EXPECT_FALSE(adapter->ResizeEditor(100, 100));

    // Without the editor library a module offers no view.
    ZuAudioPlugin::SetEditorSupport(nullptr);
    EXPECT_EQ(adapter->createView("editor"), nullptr);
    // Put back so that the adapter's release in TearDown runs with the support it was set up with.
    ZuAudioPlugin::SetEditorSupport(&support);
}

TEST_F(Vst3View, PlatformTypesAndFixedAnswers) {
    IPlugView* view = View();
    const struct {
        const char* type;
        tresult answer;
    } cases[] = {{"X11EmbedWindowID", kResultTrue}, {"HWND", kResultFalse}, {"NSView", kResultFalse},
                 {"x11embedwindowid", kResultFalse}, {"", kResultFalse}, {nullptr, kResultFalse}};
    // A null type is replaced in the message because streaming a null char pointer is not allowed.
    for (const auto& c : cases) EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.answer) << (c.type ? c.type : "null");
    EXPECT_EQ(view->canResize(), kResultTrue);
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
    EXPECT_EQ(view->onFocus(1), kResultFalse);
    view->release();
}

TEST_F(Vst3View, SizesBeforeAttachAndConstraints) {
    IPlugView* view = View();
    // No editor yet: checking a constraint makes none.
    ViewRect r{0, 0, 10, 10};
    EXPECT_EQ(view->checkSizeConstraint(&r), kResultFalse);
    // Without an editor the size is dropped, not kept for later, and the call log stays free of
    // it.
    EXPECT_EQ(view->onSize(&r), kResultFalse);
    EXPECT_FALSE(Called("size 10x10"));
    // getSize makes and prepares the editor, left and top 0.
    ViewRect size{5, 6, 7, 8};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    // Asking for the size is enough to create the editor, but it neither opens nor attaches it.
    EXPECT_EQ(support.calls, (std::vector<std::string>{"create", "prepare"}));
    EXPECT_TRUE(support.desktop) << "a host that shows the view asks for the desktop's windows";
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 640);
    EXPECT_EQ(size.bottom, 480);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);

    // Narrower than the minimum widens to it (from its own left and top); larger stays.
    ViewRect small{10, 20, 110, 120};
    EXPECT_EQ(view->checkSizeConstraint(&small), kResultOk);
    // The minimum is added to the rectangle's own origin: 10 + 300 = 310 and 20 + 200 = 220.
    EXPECT_EQ(small.right, 310);
    EXPECT_EQ(small.bottom, 220);
    ViewRect large{0, 0, 900, 700};
    EXPECT_EQ(view->checkSizeConstraint(&large), kResultOk);
    EXPECT_EQ(large.right, 900);
    EXPECT_EQ(large.bottom, 700);

    ViewRect host{0, 0, 800, 600};
    // onSize answers kResultFalse even when it applies the size, so the call log is what proves
    // the effect.
    EXPECT_EQ(view->onSize(&host), kResultFalse);
    EXPECT_TRUE(Called("size 800x600"));
    view->release();
}

TEST_F(Vst3View, AFailedEditorCreationAnswersFalse) {
    support.canCreate = false;
    IPlugView* view = View();
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultFalse);
    // The parent comes as a void pointer but is just a window number; the recording support stores
    // it and never dereferences it.
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->removed(), kResultFalse);
    // Nothing was attached, so removed must not detach anything.
    EXPECT_FALSE(Called("detach"));
    view->release();
}

TEST_F(Vst3View, KeysBecomeCharacterAndKeyCodeEvents) {
    IPlugView* view = View();
    // No editor yet: nothing to hand keys to.
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_TRUE(support.keys.empty());
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);

    // Bit 64 of the editor's modifier state, which appears as /64 in the expected events.
    constexpr uint8_t kShiftState = 0x40;
    // A key down gives a character event, then a key event where the key has a code. Plain a gives
    // 15:97 and 13:65, since the key code is that of the capital letter; shift turns the character
    // into 65 as well. Shifted 1 becomes 33, a symbol, and ends there. Host modifiers are
    // translated: 1 becomes 64, 2 becomes 32 and 8 becomes 16. Shift counts from either source,
    // and an unknown key code such as 99 sends nothing.
    const struct {
        bool down;
        int16 keyCode;
        char16 character;
        uint8_t state;      // what our connection reports
        int16 modifiers;    // what the host reports (1 shift, 2 alternate, 4 command, 8 control)
        std::vector<std::string> events; // kind:code[/modifiers]; 15 character, 13 down, 14 up
    } cases[] = {
        {true, 0, u'a', kShiftState, 0, {"15:65/64", "13:65/64"}},
        {true, 0, u'a', 0, 1, {"15:65/64", "13:65/64"}},
        {true, 0, u'a', 0, 0, {"15:97", "13:65"}},
        {true, 11, 0, 0, 0, {"13:37"}},
        {true, 0, u'1', kShiftState, 0, {"15:33/64"}},
        {true, 0, u'0', kShiftState, 0, {"15:41/64"}},
        {true, 0, u'7', 0, 8, {"15:55/16", "13:55/16"}},
        {false, 0, u'b', 0, 0, {"14:66"}},
        {false, 11, 0, 0, 2, {"14:37/32"}},
        // Space as a virtual key is its character; a symbol ends after its character.
        {true, 7, 0, 0, 0, {"15:32"}},
        {true, 0, u'-', 0, 0, {"15:45"}},
        {true, 19, 0, 0, 0, {"13:13"}},
        {true, 22, 0, 0, 0, {"13:46"}},
        {true, 99, 0, 0, 0, {}},
        {true, 0, u'\u00e9', 0, 0, {"15:233"}},
    };
    for (const auto& c : cases) {
        // Cleared for each row so that the comparison covers this key's events alone.
        support.keys.clear();
        support.inputState = c.state;
        const tresult answer = c.down ? view->onKeyDown(c.character, c.keyCode, c.modifiers)
                                      : view->onKeyUp(c.character, c.keyCode, c.modifiers);
        // takes is still empty, so the answer is kResultFalse even for rows whose events were
        // delivered.
        EXPECT_EQ(answer, kResultFalse);
        EXPECT_EQ(support.keys, c.events) << c.keyCode << " " << int(c.character);
    }
    support.inputState = 0;
    // Used when a control takes either of the two events.
    support.takes = {13};
    // x sends kind 15 and then 13. The first is not taken, so the answer comes from the second.
    EXPECT_EQ(view->onKeyDown(u'x', 0, 0), kResultTrue);
    support.takes = {15};
    // A symbol sends its character alone, so kind 15 is the one that can be taken here.
    EXPECT_EQ(view->onKeyDown(u'!', 0, 0), kResultTrue);
    // A key up can send kind 14, which takes does not list.
    EXPECT_EQ(view->onKeyUp(u'!', 0, 0), kResultFalse);
    view->release();
}

TEST_F(Vst3View, AttachedRegistersWithTheFramesRunLoopAndRemovedDropsBoth) {
    IPlugView* view = View();
    auto* frame = new FakeFrame;
    // The answer is kResultFalse although the frame was accepted; the reference count on the next
    // line shows that it is held.
    EXPECT_EQ(view->setFrame(frame), kResultFalse);
    EXPECT_EQ(frame->refs, 2u);
    // Registration waits for attached, because setFrame alone does not show the editor.
    EXPECT_TRUE(frame->handlers.empty());

    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(support.attachedTo, 0x400001u);
    ASSERT_EQ(frame->handlers.size(), 2u);
    EXPECT_EQ(frame->handlers[0].second, 7);
    EXPECT_EQ(frame->handlers[1].second, 9);
    // One handler per descriptor, so unregistering one handler cannot leave the other behind.
    EXPECT_NE(frame->handlers[0].first, frame->handlers[1].first);
    ASSERT_EQ(frame->timers.size(), 1u);
    EXPECT_GT(frame->timers[0].second, 0u);
    // The test holds one reference, the view one for the frame and one for the run loop obtained
    // from it: 1 + 1 + 1 = 3.
    EXPECT_EQ(frame->refs, 3u); // the frame and its run loop
    frame->Turn();
    // One turn fires both descriptor handlers and the timer, and each pumps the editor once: 2 + 1
    // = 3.
    EXPECT_EQ(support.pumps, 3);

    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_EQ(support.attachedTo, 0u);
    EXPECT_TRUE(frame->handlers.empty());
    EXPECT_TRUE(frame->timers.empty());
    // removed gives back the run loop and also the frame itself, leaving the test's own reference.
    EXPECT_EQ(frame->refs, 1u);
    // The view no longer holds a frame here, so clearing it must not release a second time; the
    // count stays at 1.
    EXPECT_EQ(view->setFrame(nullptr), kResultFalse);
    EXPECT_EQ(frame->refs, 1u);
    frame->release();

    // Attached again without a frame: the editor shows, nothing is registered.
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x400002), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(support.attachedTo, 0x400002u);
    view->removed();
    view->release();
}

TEST_F(Vst3View, ASecondViewCannotTakeTheEditorFromTheOneShowingIt) {
    IPlugView* first = View();
    IPlugView* second = View();
    // The adapter points to the view made last, even though the first is the one about to show the
    // editor.
    EXPECT_EQ(adapter->GetView(), second);
    ASSERT_EQ(first->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultOk);
    // Both views share the adapter's single editor, so the second is refused until the first is
    // removed, and the parent window stays the first one's.
    EXPECT_EQ(second->attached(reinterpret_cast<void*>(0x400002), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(support.attachedTo, 0x400001u);
    // The refused view's removed leaves the shown editor alone.
    second->removed();
    EXPECT_EQ(support.attachedTo, 0x400001u);
    first->removed();
    EXPECT_EQ(support.attachedTo, 0u);
    // Once the first view has let go, the same call that was refused above succeeds.
    ASSERT_EQ(second->attached(reinterpret_cast<void*>(0x400002), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(support.attachedTo, 0x400002u);
    second->removed();
    first->release();
    second->release();
}

TEST_F(Vst3View, AFrameWithoutRunLoopStillResizes) {
    IPlugView* view = View();
    auto* frame = new FakeFrame;
    // The frame now offers no run loop. Attaching must still succeed, just without handlers, since
    // resizing needs the frame alone.
    frame->withRunLoop = false;
    view->setFrame(frame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_TRUE(frame->handlers.empty());
    EXPECT_TRUE(adapter->ResizeEditor(320, 240));
    EXPECT_EQ(frame->resizes, (std::vector<std::string>{"320x240"}));
    view->removed();
    view->setFrame(nullptr);
    frame->release();
    view->release();
}

TEST_F(Vst3View, ChangeEditorSizeNeedsAFrameAndAsksOnceFromInsideResizeView) {
    IPlugView* view = View();
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    // Before setFrame: false.
    EXPECT_FALSE(adapter->ResizeEditor(500, 400));

    auto* frame = new FakeFrame;
    // Makes the fake frame call the adapter's ResizeEditor again from inside its own resizeView.
    frame->askAgain = adapter;
    view->setFrame(frame);
    EXPECT_TRUE(adapter->ResizeEditor(500, 400));
    // One entry shows that the nested request did not reach the host again, which would otherwise
    // recurse. It is still answered with success, as innerAnswer shows.
    EXPECT_EQ(frame->resizes, (std::vector<std::string>{"500x400"}));
    EXPECT_EQ(frame->innerAnswer, 1);
    EXPECT_TRUE(Called("size 500x400"));
    // The flag is down again: the next request reaches the host.
    frame->askAgain = nullptr;
    EXPECT_TRUE(adapter->ResizeEditor(510, 410));
    EXPECT_EQ(frame->resizes.size(), 2u);

    view->setFrame(nullptr);
    // Clearing the frame brings back the state before setFrame, where a resize has no one to ask.
    EXPECT_FALSE(adapter->ResizeEditor(520, 420));
    frame->release();
    view->release();
}

TEST_F(Vst3View, AFrameTheHostDropsIsHeldUntilRemovedAndNotTouchedAfter) {
    IPlugView* view = View();
    auto* frame = new FakeFrame;
    view->setFrame(frame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultOk);
    // The host lets its frame go without setFrame(null): the view's reference keeps it.
    frame->release();
    EXPECT_TRUE(adapter->ResizeEditor(300, 300));
    // Reading frame after its release is valid here because the view's references keep it alive
    // until removed. Past that call the test must not use the pointer.
    EXPECT_EQ(frame->resizes.size(), 1u);
    // removed lets it go: the frame is freed here, and nothing touches it afterwards.
    view->removed();
    EXPECT_FALSE(adapter->ResizeEditor(310, 310));
    // The frame is already gone, so this must not release it through a stale pointer.
    view->setFrame(nullptr);
    view->release();
}

TEST_F(Vst3View, AViewTheHostDropsWhileAttachedLeavesTheWindowAndTheLoop) {
    IPlugView* view = View();
    auto* frame = new FakeFrame;
    view->setFrame(frame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultOk);
    // The last release does the work of removed as well: it detaches the editor, unregisters from
    // the run loop, drops the frame and leaves the adapter.
    view->release();
    EXPECT_EQ(support.attachedTo, 0u);
    EXPECT_TRUE(frame->handlers.empty());
    EXPECT_TRUE(frame->timers.empty());
    EXPECT_EQ(frame->refs, 1u);
    EXPECT_EQ(adapter->GetView(), nullptr);
    EXPECT_FALSE(adapter->ResizeEditor(300, 300));
    // The refused resize ended in the adapter and never reached the frame, which is alive only
    // through the test's reference.
    EXPECT_TRUE(frame->resizes.empty());
    frame->release();
}

TEST_F(Vst3View, UnloadingWithTheEditorOpenDetachesAndDestroysIt) {
    IPlugView* view = View();
    auto* frame = new FakeFrame;
    view->setFrame(frame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultOk);
    adapter->terminate();
    adapter->release();
    // Cleared so that TearDown does not release the adapter a second time.
    adapter = nullptr;
    // Out of the host's window before the editor went, and out of its loop.
    auto detach = std::find(support.calls.begin(), support.calls.end(), "detach");
    ASSERT_NE(detach, support.calls.end());
    // The search starts at the detach entry, so it proves the order as well as the call. The plain
    // "destroy" text also requires that the editor was no longer embedded.
    EXPECT_NE(std::find(detach, support.calls.end(), "destroy"), support.calls.end());
    EXPECT_TRUE(frame->handlers.empty());
    EXPECT_TRUE(frame->timers.empty());
    EXPECT_EQ(frame->refs, 1u);
    // The view the host still holds answers nothing more and touches nothing.
    ViewRect r{0, 0, 100, 100};
    // The view outlives its adapter, so it must have dropped its link to it; these calls would
    // otherwise reach a freed object.
    EXPECT_EQ(view->getSize(&r), kResultFalse);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x400001), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->removed(), kResultFalse);
    // Ends the host's last reference, after the adapter has gone. The view's destruction must
    // therefore not depend on the adapter either.
    view->release();
    frame->release();
}

} // namespace
