// The editor's lifecycle and its assembly over the effect adapter: created once, sized from the
// product's minimum and the stored default size (clamped to the work area), its 50 ms timer,
// closed and reopened with the same contents, rebuilt and destroyed; the frame's tree, the
// bypass caption button, the update thread at the lowest priority.
#include "EditorLifecycleSupport.h"
#include "editor/ZuMultiParameterPage.h"
#include "gui/widgets/buttons/ZuButton.h"

using namespace ZuEditorTest;
using ZuTest::Utf8;

namespace {

// The tests follow one order of calls: Make builds the plug-in, CreateEditor the window and its
// contents, PrepareEditorSize the size, and OpenEditor shows it. CloseEditor hides the window and
// keeps its contents, while DestroyEditor removes it.
class EditorLifecycle : public EditorGui {};

TEST_F(EditorLifecycle, CreatedOnceWithTheFrameTreeAndTheUpdateThreadAtTheLowestPriority) {
    EditorAdapter a;
    Make(a, "Lifecycle");
    // Other threads may already run at this niceness, so the test compares with the count from
    // before the editor was created.
    const int32_t lowest = ThreadsAtNice19();
    ASSERT_TRUE(a.CreateEditor());
    ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsRoot());
    EXPECT_EQ(Utf8(editor->GetCaption()), "Lifecycle");
    EXPECT_EQ(a.contentsBuilt, 1);
    EXPECT_EQ(ThreadsAtNice19(), lowest + 1) << "the update thread runs at niceness 19";

    // The caption buttons in order: the preset manager's three, then "Bypass".
    EXPECT_EQ(CaptionButtonNames(editor),
              (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext", "Bypass"}));
    EXPECT_EQ(Utf8(CaptionButton(editor, "presetbutton")->content.GetText()), "Presets");
    // No active presets: the frame is the editor itself.
    EXPECT_EQ(ChildNames(editor), (std::vector<std::string>{"UserControls", "PluginParametersContainer"}));
    ZuControl* area = Find(editor, "PluginParametersContainer");
    EXPECT_EQ(editor->clientControl, area);
    EXPECT_EQ(ChildNames(area), (std::vector<std::string>{"MainPluginParameters", "MultiParameters"}));
    auto* panel = dynamic_cast<ZuPluginParameters*>(Find(area, "MainPluginParameters"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(area->clientControl, panel);
    EXPECT_EQ(panel->GetPlugin(), a.GetHost());
    EXPECT_GT(panel->ControlCount(), 0);
    EXPECT_EQ(ControlsOf(a).mainParameters, panel);
    // The panel is cast to its link base first, since the adapter returns it as that type.
    EXPECT_EQ(a.GetParameterPanel(), static_cast<ZuAdapterEditorLink*>(ControlsOf(a).mainParameters));
    EXPECT_EQ(ControlsOf(a).userControls, Find(editor, "UserControls"));
    EXPECT_EQ(ControlsOf(a).multiParameters, Find(editor, "MultiParameters"));
    EXPECT_EQ(ControlsOf(a).meters, nullptr);
    // The multi-parameter buttons sit in "MultiParameters".
    auto* controls = MultiParameterControlsOf(a);
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->ButtonsExist());
    ASSERT_NE(controls->GetButton(0), nullptr);
    EXPECT_TRUE(ControlsOf(a).multiParameters->Contains(controls->GetButton(0)));

    // A second request changes nothing.
    const int32_t children = editor->ChildCount();
    // False means that no editor was created by this call, not that there is none: the first one
    // stays in place.
    EXPECT_FALSE(a.CreateEditor());
    EXPECT_EQ(a.GetEditor(), editor);
    EXPECT_EQ(editor->ChildCount(), children);
    EXPECT_EQ(a.contentsBuilt, 1);
    EXPECT_EQ(ThreadsAtNice19(), lowest + 1);
}

TEST_F(EditorLifecycle, AnEffectWithoutParametersStillGetsTheFrame) {
    // The builder is a static hook that shapes the effect while Make creates it. It is reset right
    // after, so that effects created later get their usual table.
    ZuTestTableEffect::builder = [](ZuTestTableEffect& e) { e.Publish(0); };
    EditorAdapter a;
    Make(a, "Empty");
    ZuTestTableEffect::builder = nullptr;
    ASSERT_TRUE(a.CreateEditor());
    auto* panel = ControlsOf(a).mainParameters;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ControlCount(), 0);
    EXPECT_NE(Find(a.GetEditor(), "MultiParameters"), nullptr);
    EXPECT_NE(CaptionButton(a.GetEditor(), "Bypass"), nullptr);
}

TEST_F(EditorLifecycle, RecreateWithoutAnEditorCreatesItAndWithOneRebuildsTheContents) {
    EditorAdapter a;
    Make(a, "Recreated");
    // Without a window there is nothing to rebuild, so the call creates the editor and builds its
    // contents once.
    ASSERT_TRUE(a.RecreateEditor());
    ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(a.contentsBuilt, 1);
    ZuControl* panel = Find(editor, "MainPluginParameters");
    // The window's editor object and its controller editor stay through the rebuild.
    ZuAdapterEditor* object = ZuAdapterEditor::Of(a);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(editor->GetAdapterEditor(), object);
    // The controller editor is opened before the rebuild to show that windows held by the editor
    // object survive it.
    object->OpenControllerEditor();
    ZuObject* controllerWindow = object->GetControllerEditorWindow();
    ASSERT_NE(controllerWindow, nullptr);
    ASSERT_TRUE(a.RecreateEditor());
    EXPECT_EQ(a.GetEditor(), editor) << "the same window";
    EXPECT_EQ(ZuAdapterEditor::Of(a), object);
    EXPECT_EQ(object->GetControllerEditorWindow(), controllerWindow);
    // The contents were built a second time inside the same window, which is why panel pointers
    // from before must be looked up again.
    EXPECT_EQ(a.contentsBuilt, 2);
    // Three preset buttons and "Bypass" make four; adding them again at the rebuild would give
    // more.
    EXPECT_EQ(CaptionButtonNames(editor).size(), 4u) << "the caption buttons are not doubled";
    ZuControl* rebuilt = Find(editor, "MainPluginParameters");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(ControlsOf(a).mainParameters, rebuilt);
    EXPECT_EQ(ControlsOf(a).mainParameters->GetPlugin(), a.GetHost());
    (void)panel;
}

// The stored default size: raised to the contents' minimal size, lowered to the work area; a
// text that is no size leaves the computed one.
TEST_F(EditorLifecycle, DefaultSizeIsRaisedToTheContentsAndClampedToTheWorkArea) {
    struct Case {
        const char* stored; // null: none stored
        bool applied;
        bool workArea;
    };
    // Both a comma and a semicolon separate the two numbers. A text without numbers and a negative
    // width count as no size, so the computed size stays, as with nothing stored.
    const Case cases[] = {
        {"300,200", true, false}, {"300;200", true, false}, {"abc", false, false},
        {"99999,99999", true, true}, {nullptr, false, false}, {"-5,400", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Each round starts without a configuration, so the size stored by the round before cannot
        // be read again.
        std::remove(configuration_.c_str());
        if (c.stored) Configure("DefaultSizeSized", c.stored);
        EditorAdapter a;
        // Contents that need 400 pixels across and less than 200 down: one parameter row.
        ZuTestTableEffect::builder = [](ZuTestTableEffect& e) { e.Publish(1); };
        Make(a, "Sized", &ZuTestTableEffectEntry, 400, 20);
        ZuTestTableEffect::builder = nullptr;
        ASSERT_TRUE(a.CreateEditor());
        ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
        a.PrepareEditorSize();
        // The editor counts as open once its size is prepared, although OpenEditor has not been
        // called.
        EXPECT_TRUE(a.IsEditorOpen());
        EXPECT_FALSE(editor->GetFlag(ZuControlFlag::MoveToScreenCentre));
        EXPECT_FALSE(editor->GetFlag(ZuControlFlag::AutoSaveState));
        EXPECT_FALSE(editor->GetFlag(ZuControlFlag::CloseOnEscape));
        EXPECT_EQ(editor->captionFlags, 8);
        EXPECT_EQ(editor->minimalClientWidth, 400);
        const int32_t minW = editor->minimalWidth, minH = editor->minimalHeight;
        // The stored width of 300 has to lie below the minimum, otherwise the case that raises it
        // would prove nothing.
        ASSERT_GT(minW, 300);
        const ZuRect work = ZuControl::GetWorkArea(editor);
        // The rectangle includes its last row and column, hence the + 1: from 0 to 99 is 100
        // pixels.
        const int32_t workW = work.x2 - work.x1 + 1, workH = work.y2 - work.y1 + 1;
        if (c.workArea) {
            // The minimum wins over the work area, so on a screen smaller than the contents the
            // window keeps the contents' size.
            EXPECT_EQ(editor->sizex, std::max(workW, minW));
            EXPECT_EQ(editor->sizey, std::max(workH, minH));
        } else if (c.applied) {
            // The stored height must be above the minimum to be taken as it stands. The width of
            // 300 is raised to minW while the height stays 200, so each direction is limited by
            // itself.
            ASSERT_LT(minH, 200);
            EXPECT_EQ(editor->sizex, minW);
            EXPECT_EQ(editor->sizey, 200);
        } else {
            EXPECT_GE(editor->sizex, minW);
            EXPECT_LT(editor->sizex, workW);
            EXPECT_GE(editor->sizey, minH);
            // 200 is the stored height of the accepted cases, so it must not appear when the text
            // was refused or absent.
            EXPECT_NE(editor->sizey, 200);
        }
    }
}

TEST_F(EditorLifecycle, TheTimerRunsEvery50MsAndUpdatesOnlyWithUpdateOnTimer) {
    EditorAdapter a;
    Make(a, "Timed");
    ASSERT_TRUE(a.CreateEditor());
    a.PrepareEditorSize();
    a.OpenEditor();
    ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
    EXPECT_TRUE(a.GetUpdateOnTimer());
    // Lets anything already due run first, so the count below starts from a settled timer.
    Tick(0);
    const int32_t ticks = editor->TimerTicks();
    // 49 ms falls one short of the period, and the single millisecond after it completes the 50.
    Tick(49);
    EXPECT_EQ(editor->TimerTicks(), ticks);
    Tick(1);
    EXPECT_EQ(editor->TimerTicks(), ticks + 1);
    EXPECT_EQ(a.updates, 1);
    // The flag stops the updates but not the timer: the tick count goes on while a.updates stays
    // at 1.
    a.ZuAudioPlugin::SetUpdateOnTimer(false);
    Tick(50);
    EXPECT_EQ(editor->TimerTicks(), ticks + 2);
    EXPECT_EQ(a.updates, 1) << "no update without the flag";
}

TEST_F(EditorLifecycle, BypassTogglesTheFlagAndTellsAHostFormatOnce) {
    EditorAdapter a;
    Make(a, "Bypassed");
    ASSERT_TRUE(a.CreateEditor());
    ZuCaptionButton* bypass = CaptionButton(a.GetEditor(), "Bypass");
    ASSERT_NE(bypass, nullptr);
    EXPECT_TRUE(bypass->flags & 0x02) << "switchable";
    EXPECT_EQ(Utf8(bypass->content.GetText()), "Bypass");
    // No host format: the flag moves, nothing is sent.
    Press(bypass);
    EXPECT_TRUE(a.IsBypassed());
    // Declared after the plug-in and so destroyed before it, which is why the adapter is taken out
    // again at the end of the test.
    RecordingHostAdapter host;
    a.SetHostAdapter(&host);
    Press(bypass);
    EXPECT_FALSE(a.IsBypassed());
    // The list holds one entry because the first press came before the host was set. Bypass has a
    // call of its own, so no parameter change is sent.
    EXPECT_EQ(host.bypass, (std::vector<bool>{false}));
    EXPECT_TRUE(host.sent.empty());
    // The host switches bypass itself: the button shows it after the next tick.
    a.PrepareEditorSize();
    a.OpenEditor();
    // The change comes from the host, so it is not reported back and the count stays at 1. The
    // button follows at the next timer tick.
    a.SetBypass(true);
    Tick(50);
    EXPECT_TRUE(*bypass->switchedValue);
    EXPECT_EQ(host.bypass.size(), 1u);
    a.SetHostAdapter(nullptr);
}

TEST_F(EditorLifecycle, ClosedAndReopenedItIsTheSameEditorWithItsPanelAttached) {
    EditorAdapter a;
    Make(a, "Reopened");
    ASSERT_TRUE(a.CreateEditor());
    a.PrepareEditorSize();
    a.OpenEditor();
    ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
    ZuControl* frame = Find(editor, "PluginParametersContainer");
    auto* effect = dynamic_cast<ZuTestTableEffect*>(a.GetEffect());
    ASSERT_TRUE(effect->editorOpen);

    // The non-modal editor windows go when the editor closes.
    auto* controls = MultiParameterControlsOf(a);
    ASSERT_NE(controls, nullptr);
    // A multi-parameter window and the controller editor are both open, so the close below has to
    // deal with each sort of extra window.
    controls->OpenEditor(0);
    EXPECT_NE(controls->GetEditor(0), nullptr);
    ZuAdapterEditor* object = ZuAdapterEditor::Of(a);
    ASSERT_NE(object, nullptr);
    object->OpenControllerEditor();
    EXPECT_NE(object->GetControllerEditorWindow(), nullptr);
    a.CloseEditor();
    EXPECT_EQ(controls->GetEditor(0), nullptr);
    // Closing the plug-in's editor empties the owning slot as well, whereas closing the controller
    // editor by itself leaves the closed window there.
    EXPECT_EQ(object->GetControllerEditorWindow(), nullptr);
    EXPECT_FALSE(a.IsEditorOpen());
    EXPECT_FALSE(a.GetUpdateOnTimer());
    EXPECT_FALSE(editor->GetFlag(ZuControlFlag::TimerRunning)) << "the timer stops";
    const int32_t ticks = editor->TimerTicks();
    // 200 ms would be four periods, so a timer still running could not go unnoticed.
    Tick(200);
    EXPECT_EQ(editor->TimerTicks(), ticks);
    EXPECT_TRUE(effect->editorOpen) << "the panel stays attached while hidden";

    // Reopening needs no second CreateEditor: the hidden window gets its size and is shown again
    // with the same frame, and its contents are not rebuilt.
    a.PrepareEditorSize();
    a.OpenEditor();
    EXPECT_EQ(a.GetEditor(), editor);
    EXPECT_EQ(Find(editor, "PluginParametersContainer"), frame);
    EXPECT_EQ(a.contentsBuilt, 1);
    EXPECT_EQ(ControlsOf(a).mainParameters->GetPlugin(), a.GetHost());
    EXPECT_TRUE(a.GetUpdateOnTimer());
    Tick(50);
    // One period gives exactly one tick, so reopening has not started a second timer beside the
    // first.
    EXPECT_EQ(editor->TimerTicks(), ticks + 1);
}

TEST_F(EditorLifecycle, DestroyedTheEditorLetsTheEffectGoAndForgetsItsControls) {
    EditorAdapter a;
    Make(a, "Destroyed");
    ASSERT_TRUE(a.CreateEditor());
    // The effect belongs to the plug-in and outlives the editor, so this pointer can still be read
    // after DestroyEditor.
    auto* effect = dynamic_cast<ZuTestTableEffect*>(a.GetEffect());
    ASSERT_TRUE(effect->editorOpen);
    a.DestroyEditor();
    EXPECT_EQ(a.GetEditor(), nullptr);
    EXPECT_FALSE(effect->editorOpen) << "SetPlugin(none) closed the effect's editor part";
    EXPECT_EQ(a.GetParameterPanel(), nullptr);
    EXPECT_EQ(ZuAdapterEditor::Of(a), nullptr) << "the editor object goes with the window";
    // With no editor the adapter still returns a link, so callers can use it without testing for
    // null.
    EXPECT_EQ(&a.GetEditorLink(), &a.GetEditorLink()) << "a link that does nothing stays";
    // Host automation after the editor went reaches no control.
    a.SetParameter(a.FindParameterByID(ZuString("amount")), 0.4, false);
    a.RunEditorUpdates();
    // A plug-in destroyed with its editor takes the editor with it (ASan checks the rest).
    auto b = std::make_unique<EditorAdapter>();
    Make(*b, "DestroyedWith");
    ASSERT_TRUE(b->CreateEditor());
    b->OpenEditor();
    b.reset();
}

TEST_F(EditorLifecycle, APlugInWhoseEffectFailedStillGetsAnEditorAndTakesItDown) {
    auto a = std::make_unique<EditorAdapter>();
    // A null entry leaves the plug-in without an effect. The editor is built all the same, with a
    // panel that has no plug-in and no controls.
    a->Initialize(ZuString("Failed"), ZuString("Maker"), nullptr, 0, 0);
    ASSERT_FALSE(a->IsCreated());
    ASSERT_TRUE(a->CreateEditor());
    auto* panel = ControlsOf(*a).mainParameters;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPlugin(), nullptr);
    EXPECT_EQ(panel->ControlCount(), 0);
    a->OpenEditor();
    // The panels point back at the plug-in: the editor goes before it (ASan checks).
    a.reset();
}

TEST_F(EditorLifecycle, ResizeAsksTheHostFirst) {
    EditorAdapter a;
    Make(a, "Resized");
    // The three refusals are met in turn: no editor, no host adapter, and a host that says no.
    // After the last one the window must still have its old width.
    EXPECT_FALSE(a.ResizeEditor(500, 400)) << "no editor";
    ASSERT_TRUE(a.CreateEditor());
    a.PrepareEditorSize();
    EXPECT_FALSE(a.ResizeEditor(500, 400)) << "no host adapter";
    RecordingHostAdapter host;
    a.SetHostAdapter(&host);
    host.acceptResize = false;
    const int32_t width = a.GetEditor()->sizex;
    EXPECT_FALSE(a.ResizeEditor(width + 100, 400));
    EXPECT_EQ(a.GetEditor()->sizex, width);
    host.acceptResize = true;
    // Drops what was recorded so far, so the count below covers just the accepted request.
    host.resized.clear();
    EXPECT_TRUE(a.ResizeEditor(width + 100, 400));
    EXPECT_EQ(a.GetEditor()->sizex, width + 100);
    // The one entry is the request itself. Resizing the window afterwards must not send a second
    // one, which would ask the host again for a size it has just granted.
    EXPECT_EQ(host.resized.size(), 1u) << "the window's own resize is not sent back";
    a.SetHostAdapter(nullptr);
}

TEST_F(EditorLifecycle, TabletModeIsReadFromTheGlobalConfigurationAtEveryCreation) {
    for (const char* value : {"1", "0", "7"}) {
        SCOPED_TRACE(value);
        Configure("TabletMode", value);
        EditorAdapter a;
        Make(a, "Tablet");
        // The mode is set to the opposite of the expected result before the editor is created, so
        // a value left from the round before cannot pass. For "7" it starts off and must end on,
        // as any stored number but 0 counts as on.
        ZuControl::SetTabletMode(value[0] == '0');
        ASSERT_TRUE(a.CreateEditor());
        EXPECT_EQ(ZuControl::GetTabletMode(), value[0] != '0');
    }
}

TEST_F(EditorLifecycle, WithoutTheEditorLibraryThereIsNoEditor) {
    EditorAdapter a;
    Make(a, "Bare");
    // The support pointer is shared by the whole process, so it is kept here and put back below
    // for the tests that follow.
    ZuAudioPlugin::EditorSupport* support = ZuAudioPlugin::GetEditorSupport();
    ZuAudioPlugin::SetEditorSupport(nullptr);
    EXPECT_FALSE(a.CreateEditor());
    EXPECT_FALSE(a.RecreateEditor());
    // With no editor and no support this has nothing to do, and it must return without using the
    // null pointer.
    a.DestroyEditor();
    ZuAudioPlugin::SetEditorSupport(support);
    EXPECT_EQ(a.GetEditor(), nullptr);
}

} // namespace
