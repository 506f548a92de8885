// A new control's defaults, the order of destruction and what a deleted control leaves behind.

#include "support/GuiTestDoubles.h"

#include "ZuStringTestSupport.h"

using namespace ZuGuiTest;
using ZuTest::Utf8;

namespace {

class ControlLifecycle : public GuiFixture {};

} // namespace

TEST_F(ControlLifecycle, NewControlFlagsEqualTheDefaultTable) {
    // Every flag the model names, with its default.
    struct Flag {
        int32_t bit;
        bool on;
    };
    using F = Flag;
    namespace C = ZuControlFlag;
    const Flag table[] = {
        F{C::Collapsed, 0},           F{C::Collapsable, 0},         F{C::InLayout, 0},
        F{C::NoScroll, 0},            F{C::LaidOut, 0},             F{C::SaveLayoutRatio, 0},
        F{C::CursorFromParent, 0},    F{C::ShowsHighlight, 0},      F{C::Visible, 1},
        F{C::HelpKey, 1},             F{C::UseParentHelp, 0},       F{C::LeftPressed, 0},
        F{C::MiddlePressed, 0},       F{C::RightPressed, 0},        F{C::Enabled, 1},
        F{C::TabStop, 1},             F{C::Hovered, 0},             F{C::Tracking, 0},
        F{C::Modal, 0},               F{C::Shown, 0},               F{C::CloseOnEscape, 1},
        F{C::ResizableX, 1},          F{C::ResizableY, 1},          F{C::Movable, 1},
        F{C::Embedded, 0},            F{C::MoveByCaption, 1},       F{C::Moving, 0},
        F{C::Active, 0},              F{C::DetectMinimalSize, 1},   F{C::AutoSize, 1},
        F{C::NativeWindow, 0},        F{C::FramePart, 0},           F{C::Overlay, 0},
        F{C::Kept, 0},                F{C::Plastic, 0},             F{C::AdaptSize, 1},
        F{C::Adapted, 1},             F{C::PlasticAdaptSize, 0},    F{C::MoveToScreenCentre, 1},
        F{C::AutoSaveState, 1},       F{C::StateLoaded, 0},         F{C::SaveWindowPosition, 1},
        F{C::EnableSaveState, 1},     F{C::MinimalSizesKnown, 0},   F{C::PositionSaved, 0},
        F{C::AttachToOwner, 0},       F{C::StyleDataReady, 0},      F{C::SaveSubcontrolState, 1},
        F{C::FitChildren, 1},         F{C::ShowsPressed, 1},        F{C::Dialog, 0},
        F{C::HelpContainer, 0},       F{C::GathersHelp, 1},         F{C::KeepWindowSize, 0},
        F{C::LayoutsMeasured, 1},     F{C::WindowBorder, 0},        F{C::Link, 0},
        F{C::ConfirmClose, 0},        F{C::Placed, 0},              F{C::ChildrenEnabled, 1},
        F{C::FixedMinimalSize, 0},    F{C::AcceptsFiles, 0},        F{C::ExactMinimalSize, 0},
        F{C::AcceptsInput, 1},        F{C::InvertedBackground, 0},  F{C::InHelp, 1},
        F{C::NoCaptureOnPress, 0},    F{C::TextShadow, 1},          F{C::RatioFromMinimalSize, 0},
        F{C::TimerRunning, 0},        F{C::ModalWithoutWait, 0},    F{C::SaveWindowSize, 1},
    };
    for (bool deactivation : {false, true}) {
        ZuControl::SetCloseOnDeactivationDefault(deactivation);
        ZuControl c(nullptr, ZuString("c"));
        uint32_t expected[3] = {0, 0, 0};
        for (const Flag& f : table) {
            EXPECT_EQ(c.GetFlag(f.bit), f.on) << "flag w" << (f.bit >> 5) + 1 << "." << (f.bit & 31);
            if (f.on) expected[f.bit >> 5] |= 1u << (f.bit & 31);
        }
        if (deactivation) expected[1] |= 1u << (C::CloseOnDeactivation & 31);
        EXPECT_EQ(c.GetFlag(C::CloseOnDeactivation), deactivation);
        // No bit the table does not name is set.
        for (int w = 0; w < 3; ++w) EXPECT_EQ(c.flags[w], expected[w]) << "word " << w + 1;
    }
    ZuControl::SetCloseOnDeactivationDefault(false);
}

TEST_F(ControlLifecycle, NewControlFieldsEqualTheDefaultTable) {
    ZuControl parent(nullptr, ZuString("parent"));
    auto* c = new ZuControl(&parent, ZuString("c"));
    const ZuRect empty;
    struct Field {
        const char* name;
        int64_t value;
        int64_t expected;
    };
    const Field ints[] = {
        {"posx", c->posx, 0},
        {"posy", c->posy, 0},
        {"sizex", c->sizex, 0},
        {"sizey", c->sizey, 0},
        {"minimal width", c->minimalWidth, 0},
        {"minimal height", c->minimalHeight, 0},
        {"maximal width", c->maximalWidth, 2147483647},
        {"maximal height", c->maximalHeight, 2147483647},
        {"minimal client width", c->minimalClientWidth, 0},
        {"minimal client height", c->minimalClientHeight, 0},
        {"collapsed width", c->collapsedWidth, 0},
        {"collapsed height", c->collapsedHeight, 0},
        {"scroll offset x", c->scrollOffsetX, 0},
        {"scroll offset y", c->scrollOffsetY, 0},
        {"window origin x", c->windowOriginX, 0},
        {"window origin y", c->windowOriginY, 0},
        {"layout item data", c->layoutItemData, 0},
        {"layout ratio x", c->layoutRatioX, 100},
        {"layout ratio y", c->layoutRatioY, 100},
        {"layout border x", c->layoutBorderX, 0},
        {"layout border y", c->layoutBorderY, 0},
        {"layout placement", c->layoutPlacement, 1},
        {"invalid mark", c->invalidMark, 0},
        {"paint mark", c->paintMark, 0},
        {"caption type", c->captionType, 0},
        {"control type", c->controlType, 4},
        {"font", c->font, 0},
        {"caption flags", c->captionFlags, 0x0F},
        {"modal result", c->modalResult, 0},
        {"border width", c->borderWidth, 6},
        {"resize edges", c->resizeEdges, 0},
        {"tracking x", c->trackingX, 0},
        {"tracking y", c->trackingY, 0},
        {"tracking width", c->trackingWidth, 0},
        {"tracking height", c->trackingHeight, 0},
        {"children", c->children.Count(), 0},
        {"window handlers", c->windowHandlers.Count(), 0},
        {"layouts", c->layouts.Count(), 0},
        {"caption buttons", c->captionButtons.Count(), 0},
        {"owned windows", c->ownedWindows.Count(), 0},
        {"help text", c->helpText.Length(), 0},
        {"caption text", c->captionText.Length(), 0},
    };
    for (const Field& f : ints) EXPECT_EQ(f.value, f.expected) << f.name;
    const void* pointers[] = {c->style,          c->tabNext,        c->tabPrevious,   c->collapseGroup,
                              c->clientControl,  c->holdingLayout,  c->captionContent, c->focusedControl,
                              c->focusPathChild, c->linkedControl,  c->hoveredChild,  c->captureChild,
                              c->owner,          c->lock};
    for (const void* p : pointers) EXPECT_EQ(p, nullptr);
    for (const ZuRect* r : {&c->clientClipRect, &c->clientRect, &c->fullClientRect, &c->visibleRect, &c->invalidRect,
                            &c->paintRect})
        EXPECT_EQ(*r, empty);
    EXPECT_EQ(c->aspectFactor, 1.0f);
    EXPECT_EQ(c->parent, &parent);
    EXPECT_EQ(c->root, &parent);
    for (int32_t s = 0; s < 16; ++s) EXPECT_EQ(c->attachments.SlotTag(s), 0xFFFFFFFFu);
    EXPECT_EQ(c->leftClickEvent.HandlerCount(), 0);
    EXPECT_EQ(c->keyboardShortcutEvent.HandlerCount(), 0);
    EXPECT_EQ(c->notifyHandlers.HandlerCount(), 0);
}

TEST_F(ControlLifecycle, DestructionRunsItsStepsInOrder) {
    auto* window = new LoggedControl(log, nullptr, "window");
    window->lock = new ZuERWLock();
    windowSystem.OpenNativeWindow(window);
    ZuControl ownedA(nullptr, ZuString("ownedA"));
    ZuControl ownedB(nullptr, ZuString("ownedB"));
    windowSystem.OpenNativeWindow(&ownedA);
    windowSystem.OpenNativeWindow(&ownedB);
    ownedA.SetOwner(window);
    ownedB.SetOwner(window);

    ZuControl holder(nullptr, ZuString("holder"));
    auto* holding = new RecordingLayout(log, "holding");
    holder.AddLayout(holding);
    // A window is never held by a layout; a root that is shows where Detach comes.
    window->holdingLayout = holding;
    window->AddLayout(new RecordingLayout(log, "own"));
    window->AddCaptionButton(new RecordingCaptionButton(log, "close"));
    window->SetTimer(100);
    window->UpdatePlacement();
    new LoggedControl(log, window, "first");
    new LoggedControl(log, window, "second");
    window->SetCaptionContent(ZuContent::FromText("rich", 0));
    ASSERT_EQ(windows.Windows().Count(), 3);
    log.Clear();

    delete window;

    const std::vector<std::string> expected = {
        "~Control(window)",
        // owned windows closed, their back buffers dropped
        "HideWindow(ownedA)", "ReleaseBackBuffer(ownedA)", "HideWindow(ownedB)", "ReleaseBackBuffer(ownedB)",
        // timer killed
        "SetControlTimer(window,0)",
        // native window closed: the tree's back buffers go with the visibility
        "IsWindowVisible(window)", "HideWindow(window)", "ReleaseBackBuffer(window)", "ReleaseBackBuffer(first)",
        "ReleaseBackBuffer(second)",
        // layout detach, own layouts, style data, caption buttons
        "Detach(holding,window)", "~Layout(own)", "ReleaseBackBuffer(window)", "ReleaseControl(flat,window)",
        "~CaptionButton(close)",
        // children, first in the list first
        "~Control(first)", "ReleaseBackBuffer(first)", "ReleaseControl(flat,first)", "~Control(second)",
        "ReleaseBackBuffer(second)", "ReleaseControl(flat,second)",
        // window list, native window
        "DestroyNativeWindow(window)",
    };
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_EQ(ownedA.owner, nullptr);
    EXPECT_EQ(ownedB.owner, nullptr);
    EXPECT_FALSE(ownedA.GetFlag(ZuControlFlag::Shown));
    ASSERT_EQ(windows.Windows().Count(), 2) << "the window left the window list";
    EXPECT_EQ(windows.Windows()[0], &ownedA);
    EXPECT_EQ(holder.layouts.Count(), 1);
}

TEST_F(ControlLifecycle, ADirectlyDeletedControlLeavesNoPointerToItself) {
    ZuControl root(nullptr, ZuString("root"));
    root.lock = new ZuERWLock();
    auto* panel = new ZuControl(&root, ZuString("panel"));
    auto* focused = new ZuControl(panel, ZuString("focused"));
    auto* deep = new ZuControl(focused, ZuString("deep"));
    auto* next = new ZuControl(panel, ZuString("next"));
    auto* other = new ZuControl(&root, ZuString("other"));
    root.LinkTabOrder();
    root.focusedControl = deep;
    root.focusPathChild = panel;
    panel->focusPathChild = focused;
    focused->focusPathChild = deep;
    panel->hoveredChild = focused;
    panel->captureChild = focused;
    panel->SetClientControl(focused);
    focused->RegisterWindowHandler();
    deep->RegisterWindowHandler();
    focused->collapseGroup = other;
    other->collapseGroup = focused;
    other->linkedControl = deep;
    next->linkedControl = focused;

    delete focused;

    EXPECT_EQ(root.focusedControl, nullptr);
    EXPECT_EQ(root.focusPathChild, panel);
    EXPECT_EQ(panel->focusPathChild, nullptr);
    EXPECT_EQ(panel->hoveredChild, nullptr);
    EXPECT_EQ(panel->captureChild, nullptr);
    EXPECT_EQ(panel->clientControl, nullptr);
    EXPECT_EQ(root.windowHandlers.Count(), 0);
    EXPECT_EQ(other->collapseGroup, nullptr);
    EXPECT_EQ(other->linkedControl, nullptr);
    EXPECT_EQ(next->linkedControl, nullptr);
    ASSERT_EQ(panel->ChildCount(), 1);
    // The tab ring closes over the gap: root panel next other.
    std::string ring;
    ZuControl* c = &root;
    for (int i = 0; i < 4; ++i, c = c->tabNext) ring += Utf8(c->name) + " ";
    EXPECT_EQ(ring, "root panel next other ");
    EXPECT_EQ(c, &root);
    EXPECT_EQ(next->tabPrevious, panel);
    // Deleting a root's last child via DeleteChildren after a direct delete touches nothing freed.
    EXPECT_FALSE(root.DeleteChildren(0));
    EXPECT_EQ(root.ChildCount(), 0);
}

TEST_F(ControlLifecycle, AFocusedChildOfTheRootDeletedDirectlyClearsTheFocus) {
    ZuControl root(nullptr, ZuString("root"));
    auto* a = new ZuControl(&root, ZuString("a"));
    auto* b = new ZuControl(&root, ZuString("b"));
    root.LinkTabOrder();
    root.focusedControl = a;
    root.focusPathChild = a;
    delete a;
    EXPECT_EQ(root.focusedControl, nullptr);
    EXPECT_EQ(root.focusPathChild, nullptr);
    EXPECT_EQ(root.tabNext, b);
    EXPECT_EQ(b->tabNext, &root);
    EXPECT_EQ(root.tabPrevious, b);
}

// A panel of many children going inside a live window: the children leave the panel's list only
// with it, so links held elsewhere into the subtree are cleared and the walk skips what is gone.
TEST_F(ControlLifecycle, APanelOfManyChildrenGoesWithLinksIntoItCleared) {
    ZuControl root(nullptr, ZuString("root"));
    auto* panel = new ZuControl(&root, ZuString("panel"));
    auto* other = new ZuControl(&root, ZuString("other"));
    ZuControl* last = nullptr;
    for (int i = 0; i < 2000; ++i) {
        auto* row = new ZuControl(panel, ZuString());
        last = new ZuControl(row, ZuString());
        row->linkedControl = panel->ChildCount() > 1 ? panel->Child(0) : nullptr;
    }
    other->linkedControl = last;
    root.linkedControl = panel->Child(7);
    delete panel;
    EXPECT_EQ(other->linkedControl, nullptr);
    EXPECT_EQ(root.linkedControl, nullptr);
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.Child(0), other);
}

TEST_F(ControlLifecycle, DestroyingAnOwnerClosesTheWindowsItsWindowsOwn) {
    auto* owner = new ZuControl(nullptr, ZuString("owner"));
    ZuControl middle(nullptr, ZuString("middle"));
    ZuControl last(nullptr, ZuString("last"));
    for (ZuControl* w : {owner, &middle, &last}) windowSystem.OpenNativeWindow(w);
    middle.SetOwner(owner);
    last.SetOwner(&middle);
    log.Clear();
    delete owner;
    EXPECT_EQ(log.With("HideWindow"),
              (std::vector<std::string>{"HideWindow(last)", "HideWindow(middle)", "HideWindow(owner)"}));
    EXPECT_EQ(middle.owner, nullptr);
    EXPECT_EQ(last.owner, &middle) << "only the destroyed window's own windows lose their owner";
    EXPECT_FALSE(middle.GetFlag(ZuControlFlag::Shown));
}

TEST_F(ControlLifecycle, WindowForwardersReachOnlyANativeWindow) {
    ZuControl window(nullptr, ZuString("window"));
    auto* child = new ZuControl(&window, ZuString("child"));
    window.posx = 100;
    window.posy = 50;
    child->windowOriginX = 10;
    child->windowOriginY = 20;
    child->sizex = 40;
    child->sizey = 30;

    child->AttachToHostWindow(0x1234);
    EXPECT_EQ(child->ProcessMessages(), 0);
    EXPECT_FALSE(child->IsMaximized());
    EXPECT_EQ(windowSystem.Calls(), 0) << "no native window yet";

    windowSystem.OpenNativeWindow(&window);
    log.Clear();
    child->AttachToHostWindow(0x1234);
    EXPECT_TRUE(window.GetFlag(ZuControlFlag::Embedded));
    child->AttachToHostWindow(0);
    EXPECT_FALSE(window.GetFlag(ZuControlFlag::Embedded));
    child->ProcessMessages();
    child->IsMaximized();
    EXPECT_EQ(ZuControl::GetWorkArea(child), ZuRect(0, 0, 1919, 1079));
    ZuControl::GetWorkArea(nullptr);
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"EmbedInWindow(window)", "EmbedInWindow(window)", "PumpMessages(window)",
                                        "IsMaximized(window)", "GetWorkArea(130,85)", "GetWorkArea()"}));
}

TEST_F(ControlLifecycle, TabMovesOnAfterTheFocusedGrandchildWasDeleted) {
    ZuControl root(nullptr, ZuString("root"));
    root.lock = new ZuERWLock();
    root.sizex = root.sizey = 100;
    auto* panel = new ZuControl(&root, ZuString("panel"));
    auto* focused = new ZuControl(panel, ZuString("focused"));
    auto* after = new ZuControl(panel, ZuString("after"));
    auto* last = new ZuControl(&root, ZuString("last"));
    for (ZuControl* c : {panel, focused, after, last}) c->sizex = c->sizey = 10;
    panel->SetFlag(ZuControlFlag::TabStop, false);
    root.SetFlag(ZuControlFlag::TabStop, false);
    root.LinkTabOrder();
    focused->SetFocus();
    ASSERT_EQ(root.focusedControl, focused);
    EXPECT_TRUE(panel->IsOnFocusPath());
    EXPECT_FALSE(last->IsOnFocusPath());

    delete focused;
    ASSERT_EQ(root.focusedControl, nullptr);

    ZuSystemEvent tab;
    tab.kind = ZuSystemEvent::KeyPressed;
    tab.code = 9;
    // Keys go to the focused control, to the root while there is none.
    auto press = [&] { return (root.focusedControl ? root.focusedControl : &root)->OnEvent(tab); };
    EXPECT_TRUE(press());
    EXPECT_EQ(root.focusedControl, after);
    EXPECT_EQ(root.focusPathChild, panel);
    EXPECT_EQ(panel->focusPathChild, after);
    EXPECT_TRUE(press());
    EXPECT_EQ(root.focusedControl, last);
    tab.modifiers = 0x40;
    EXPECT_TRUE(press());
    EXPECT_EQ(root.focusedControl, after) << "Shift+Tab goes back";
    // A disabled control is passed over; the only focusable control keeps the focus.
    last->SetFlag(ZuControlFlag::Enabled, false);
    tab.modifiers = 0;
    EXPECT_TRUE(press());
    EXPECT_EQ(root.focusedControl, after);
    // Once the window is on the screen, a hidden control is passed over too.
    last->SetFlag(ZuControlFlag::Enabled, true);
    last->SetFlag(ZuControlFlag::Visible, false);
    windowSystem.OpenNativeWindow(&root);
    EXPECT_TRUE(press());
    EXPECT_EQ(root.focusedControl, after);
    last->SetFlag(ZuControlFlag::Visible, true);
    EXPECT_TRUE(press());
    EXPECT_EQ(root.focusedControl, last);
}
