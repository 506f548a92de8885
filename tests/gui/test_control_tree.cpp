// The control tree: naming, path names, hit-testing, children, captions, client control,
// styles, timers, enabled state and the vocabularies.

#include "support/GuiTestDoubles.h"

#include "ZuStringTestSupport.h"
#include "core/ZuException.h"
#include "gui/layouts/ZuLayout.h"
#include "io/xml/ZuXMLItem.h"

#include <memory>

using namespace ZuGuiTest;
using ZuTest::Utf8;

namespace {

// Builds small control trees on the stack and checks their structure, state and traffic with the
// window system. Many tests write focus, capture or placement fields directly instead of producing
// them through input or layout, then look at what a call leaves behind. Where a call should reach
// the style or the window system, the shared log holds the evidence, so it is cleared just before
// the step of interest. Children are created with new and handed to their parent, and the tests
// delete at most the root.
class ControlTree : public GuiFixture {};

// Size and place a control in window coordinates as a layout pass would.
void Place(ZuControl* c, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The origin is relative to the window, not to the parent. A child placed at 70, 70 inside a
    // parent at 30, 30 therefore starts at 70, 70 in the window.
    c->windowOriginX = x;
    c->windowOriginY = y;
    c->sizex = w;
    c->sizey = h;
}

} // namespace

TEST_F(ControlTree, UnnamedControlsTakeConsecutiveSerialNumbers) {
    // The counter is shared by the controls of the whole process, so expectations are relative to
    // its present value. If it stands at 7, the root becomes \"7\", the unnamed child \"8\", and
    // the next number is 9, since the named control uses none.
    const int32_t first = ZuControl::PeekSerialNumber();
    auto* root = new ZuControl(nullptr, ZuString());
    auto* named = new ZuControl(root, ZuString("named"));
    auto* child = new ZuControl(root, ZuString());
    EXPECT_EQ(Utf8(root->name), std::to_string(first));
    EXPECT_EQ(Utf8(named->name), "named");
    EXPECT_EQ(Utf8(child->name), std::to_string(first + 1));
    EXPECT_EQ(ZuControl::PeekSerialNumber(), first + 2);
    EXPECT_EQ(root->root, root);
    EXPECT_EQ(child->root, root);
    EXPECT_EQ(child->parent, root);
    ASSERT_EQ(root->ChildCount(), 2);
    EXPECT_EQ(root->Child(0), named);
    EXPECT_EQ(root->Child(1), child);
    delete root;
}

TEST_F(ControlTree, PathNamesJoinFromTheRootAndCutEachName) {
    struct Case {
        const char* middle;
        int32_t cut;
        const char* expected;
    };
    // The cut applies to each name, not to the joined path, and -1 means no cut. A name that is
    // empty, or becomes empty through a cut of 0, also loses its separator, so no double
    // underscore appears. A cut longer than the name leaves it whole.
    const Case cases[] = {
        {"beta", -1, "alpha_beta_gamma"}, {"beta", 2, "al_be_ga"},   {"beta", 0, ""},
        {"", -1, "alpha_gamma"},          {"beta", 9, "alpha_beta_gamma"}, {"", 3, "alp_gam"},
    };
    for (const Case& c : cases) {
        ZuControl alpha(nullptr, ZuString("alpha"));
        // Passing an empty name to the constructor would give a serial number, hence the
        // placeholder that is overwritten next.
        auto* beta = new ZuControl(&alpha, ZuString("x"));
        beta->name = ZuString(c.middle); // an empty name is only reachable by assignment
        auto* gamma = new ZuControl(beta, ZuString("gamma"));
        EXPECT_EQ(Utf8(gamma->GetPathName(c.cut)), c.expected) << c.middle << " cut " << c.cut;
    }
}

TEST_F(ControlTree, ChildAtAnswersTheFirstAddedOfOverlappingChildren) {
    ZuControl root(nullptr, ZuString("root"));
    Place(&root, 0, 0, 200, 100);
    auto* first = new ZuControl(&root, ZuString("first"));
    auto* second = new ZuControl(&root, ZuString("second"));
    auto* inner = new ZuControl(second, ZuString("inner"));
    Place(first, 10, 10, 50, 50);
    Place(second, 30, 30, 50, 50);
    Place(inner, 70, 70, 5, 5);

    // The point lies in both children, first covering 10 to 59 and second 30 to 79 on each axis,
    // so the order of adding decides.
    EXPECT_EQ(root.ChildAt(40, 40), first);
    EXPECT_EQ(root.ChildAt(70, 70), second);
    EXPECT_EQ(root.ChildAt(5, 5), nullptr);
    EXPECT_EQ(root.DeepestChildAt(72, 72), inner);
    // ChildAt answers null where no child is hit, whereas DeepestChildAt falls back to the control
    // it was asked on.
    EXPECT_EQ(root.DeepestChildAt(5, 5), &root);
    // Hidden children are passed over.
    first->SetFlag(ZuControlFlag::Visible, false);
    EXPECT_EQ(root.ChildAt(40, 40), second);
    // The style tests in the control's own coordinates.
    EXPECT_TRUE(second->HitTest(79, 79));
    // The far edge is exclusive: 30 + 50 = 80 is the first coordinate outside, and 79 is still a
    // hit.
    EXPECT_FALSE(second->HitTest(80, 30));
}

TEST_F(ControlTree, DeleteChildrenFromAnIndexKeepsTheKeptAndClearsTheFocus) {
    struct Case {
        int focused; // index among the five, -1 for the root itself
        bool expectDeleted;
    };
    // Deletion starts at index 2 and passes over index 3, which is marked as kept. Focus on 2 or 4
    // is therefore lost and reported, while focus on 3 or 0 belongs to a survivor.
    const Case cases[] = {{2, true}, {4, true}, {3, false}, {0, false}};
    for (const Case& c : cases) {
        ZuControl root(nullptr, ZuString("root"));
        ZuControl* kids[5];
        const char* names[] = {"one", "two", "three", "four", "five"};
        for (int i = 0; i < 5; ++i) kids[i] = new ZuControl(&root, ZuString(names[i]));
        kids[3]->SetFlag(ZuControlFlag::Kept, true);
        root.focusedControl = kids[c.focused];
        root.hoveredChild = kids[1];

        EXPECT_EQ(root.DeleteChildren(2), c.expectDeleted) << c.focused;
        // Must stop the test on failure, because the lines below index the three survivors. The
        // kept control moves up from index 3 to 2.
        ASSERT_EQ(root.ChildCount(), 3);
        EXPECT_EQ(Utf8(root.Child(0)->name), "one");
        EXPECT_EQ(Utf8(root.Child(1)->name), "two");
        EXPECT_EQ(Utf8(root.Child(2)->name), "four");
        // The root's own focus, hover and capture fields go with any DeleteChildren.
        EXPECT_EQ(root.focusedControl, nullptr);
        EXPECT_EQ(root.hoveredChild, nullptr);
    }
}

TEST_F(ControlTree, ClearingLayoutAndStyleDropsTheChildrenUnlessKept) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        ZuControl root(nullptr, ZuString("root"));
        auto* panel = new ZuControl(&root, ZuString("panel"));
        auto* client = new ZuControl(panel, ZuString("client"));
        auto* other = new ZuControl(panel, ZuString("other"));
        panel->SetClientControl(client);
        // The layout registers itself with the panel in its constructor, which the count on the
        // next line confirms.
        new ZuLayout(panel);
        ASSERT_EQ(panel->layouts.Count(), 1);
        // Focus sits on a child of the panel but is recorded at the root, so dropping the panel's
        // children has to clear a field two levels above them.
        root.focusedControl = other;
        // The result tells whether the focused control was deleted, so it is the opposite of keep
        // here.
        EXPECT_EQ(panel->ClearLayoutAndStyle(keep), !keep);
        EXPECT_EQ(panel->clientControl, nullptr);
        EXPECT_EQ(panel->layouts.Count(), 0);
        EXPECT_FALSE(panel->GetFlag(ZuControlFlag::StyleDataReady));
        ASSERT_EQ(panel->ChildCount(), keep ? 2 : 0);
        if (keep) {
            // The former client control stays marked as being in a layout even though the panel no
            // longer refers to it.
            EXPECT_TRUE(client->GetFlag(ZuControlFlag::InLayout));
            EXPECT_EQ(root.focusedControl, other);
        } else {
            EXPECT_EQ(root.focusedControl, nullptr);
        }
    }
}

TEST_F(ControlTree, DeleteChildrenReportsAFocusedGrandchild) {
    ZuControl root(nullptr, ZuString("root"));
    auto* child = new ZuControl(&root, ZuString("child"));
    auto* grandchild = new ZuControl(child, ZuString("grandchild"));
    auto* client = new ZuControl(&root, ZuString("client"));
    root.SetClientControl(client);
    // The focus and the path leading to it are set by hand: root to child, child to grandchild.
    // The focused control is not a direct child of the root, so a check of direct children alone
    // would miss it.
    root.focusedControl = grandchild;
    root.focusPathChild = child;
    child->focusPathChild = grandchild;
    EXPECT_TRUE(root.DeleteChildren(0));
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_EQ(root.focusedControl, nullptr);
    EXPECT_EQ(root.focusPathChild, nullptr);
    EXPECT_EQ(root.clientControl, nullptr);
    // Deleting the children also releases the root's own style data, and does so once.
    EXPECT_EQ(log.Count("ReleaseControl(flat,root)"), 1);
}

TEST_F(ControlTree, SetCaptionRelaysOutOnlyOnAChange) {
    ZuControl window(nullptr, ZuString("window"));
    // With help of its own the window keeps its help button through every layout.
    window.SetHelp(ZuString("help"));
    windowSystem.OpenNativeWindow(&window);
    // A first layout is needed, because the test then counts the layouts that a caption change
    // adds to an already laid out window.
    window.PerformLayout();
    ASSERT_TRUE(window.GetFlag(ZuControlFlag::LaidOut));
    log.Clear();

    window.SetCaption(ZuString("Title"), ZuCaptionType::Normal);
    // The new title reaches the window system before the layout runs, hence the check on the first
    // entry.
    EXPECT_EQ(log.Entries().front(), "SetTitle(window,Title)");
    EXPECT_EQ(log.Count("OnLayoutDone(window)"), 1);

    log.Clear();
    window.SetCaptionContent(ZuContent::FromText("rich", 0));
    ASSERT_NE(window.captionContent, nullptr);
    window.SetCaption(ZuString("Title"), ZuCaptionType::Normal);
    // The log was last cleared before SetCaptionContent, so this also shows that setting rich
    // content brings no layout by itself.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(window.captionContent, nullptr) << "a rich caption goes with any SetCaption";

    // The text is unchanged and only the caption type differs, which is enough for a new layout.
    window.SetCaption(ZuString("Title"), ZuCaptionType::Small);
    EXPECT_EQ(log.Count("OnLayoutDone(window)"), 1);
    EXPECT_EQ(Utf8(window.GetCaption()), "Title");

    log.Clear();
    window.SetCaptionFlags(0x0F);
    EXPECT_TRUE(log.Entries().empty());
    // The previous call with 0x0F changed nothing; dropping one bit is a real change and lays the
    // window out once.
    window.SetCaptionFlags(0x07);
    EXPECT_EQ(log.Count("OnLayoutDone(window)"), 1);
    EXPECT_EQ(window.captionFlags, 0x07);
}

TEST_F(ControlTree, CaptionContentSharesTheGivenBlock) {
    ZuControl c(nullptr, ZuString("c"));
    {
        ZuContent content = ZuContent::FromText("rich", 0);
        c.SetCaptionContent(content);
        c.SetCaptionContent(content); // replacing with the same block keeps it alive
        ASSERT_NE(c.captionContent, nullptr);
        EXPECT_EQ(Utf8(c.captionContent->GetText()), "rich");
    }
    // The local content object is gone by now, so the text is readable only because the control
    // holds its own share of the block.
    EXPECT_EQ(Utf8(c.captionContent->GetText()), "rich");
}

TEST_F(ControlTree, SetClientControlMarksTheOldAndTheNew) {
    ZuControl root(nullptr, ZuString("root"));
    auto* a = new ZuControl(&root, ZuString("a"));
    auto* b = new ZuControl(&root, ZuString("b"));
    root.SetClientControl(a);
    EXPECT_TRUE(a->GetFlag(ZuControlFlag::InLayout));
    // The mark is removed by hand so that a repeated call with the same control would show if it
    // set the mark again.
    a->SetFlag(ZuControlFlag::InLayout, false);
    root.SetClientControl(a);
    EXPECT_FALSE(a->GetFlag(ZuControlFlag::InLayout)) << "the current client control changes nothing";
    root.SetClientControl(b);
    EXPECT_EQ(root.clientControl, b);
    EXPECT_TRUE(a->GetFlag(ZuControlFlag::InLayout)) << "the previous one stays marked";
    EXPECT_TRUE(b->GetFlag(ZuControlFlag::InLayout));
    root.SetClientControl(nullptr);
    EXPECT_EQ(root.clientControl, nullptr);
}

TEST_F(ControlTree, TimersReachTheWindowSystemOnlyWhileRunning) {
    ZuControl c(nullptr, ZuString("c"));
    c.KillTimer();
    // Stopping a timer that was never started must not reach the window system.
    EXPECT_EQ(windowSystem.Calls(), 0);
    c.SetTimer(50);
    EXPECT_TRUE(c.GetFlag(ZuControlFlag::TimerRunning));
    c.KillTimer();
    c.KillTimer();
    EXPECT_FALSE(c.GetFlag(ZuControlFlag::TimerRunning));
    // Stopping is passed on as an interval of 0, and the second KillTimer leaves no entry because
    // the running flag is already cleared.
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"SetControlTimer(c,50)", "SetControlTimer(c,0)"}));
}

TEST_F(ControlTree, WithoutAGuiObjectWindowCallsDoNothing) {
    // Taking the GUI object away also removes the default style, so GetStyle answers null and a
    // hit test has nothing to ask.
    ZuWindows::Install(nullptr);
    ZuControl c(nullptr, ZuString("c"));
    c.SetFlag(ZuControlFlag::NativeWindow, true);
    c.SetTimer(10);
    c.SetCaption(ZuString("x"), 0);
    c.KillTimer();
    EXPECT_EQ(c.GetStyle(), nullptr);
    EXPECT_FALSE(c.HitTest(0, 0));
    EXPECT_EQ(windowSystem.Calls(), 0);
    // No native window was ever opened for this control, so the flag set by hand is taken back
    // before its destructor runs.
    c.SetFlag(ZuControlFlag::NativeWindow, false);
}

TEST_F(ControlTree, SetStyleAndUseStyleOfChangeOnlyADifferentStyle) {
    // Declared ahead of the controls so that it is destroyed after them. It writes to the same log
    // as the default style, and the name tells their entries apart.
    FlatStyle other(log, "other");
    ZuControl window(nullptr, ZuString("window"));
    auto* child = new ZuControl(&window, ZuString("child"));
    window.UpdatePlacement();
    child->UpdatePlacement();
    windowSystem.OpenNativeWindow(&window);
    window.PerformLayout();
    EXPECT_EQ(child->GetStyle(), &style) << "the default style without one of the root's own";
    log.Clear();

    // The window already uses this style by default, and a null source means no change, so neither
    // call may release anything.
    window.SetStyle(&style);
    window.UseStyleOf(nullptr);
    EXPECT_TRUE(log.Entries().empty());

    window.SetStyle(&other);
    EXPECT_EQ(child->GetStyle(), &other);
    // The old style's data goes, then the new minimal sizes bring a layout pass, which
    // prepares every control for the new style.
    const std::vector<std::string> entries = log.Entries();
    ASSERT_GE(entries.size(), 4u);
    // Only the first four entries are compared in full, the parent before its child and the back
    // buffer before the style data. What the following layout logs is checked by counts instead.
    EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 4),
              (std::vector<std::string>{"ReleaseBackBuffer(window)", "ReleaseControl(flat,window)",
                                        "ReleaseBackBuffer(child)", "ReleaseControl(flat,child)"}));
    EXPECT_EQ(log.Count("OnLayoutDone(window)"), 1);
    EXPECT_EQ(log.Count("Prepare(child)"), 1);
    EXPECT_TRUE(child->GetFlag(ZuControlFlag::StyleDataReady));

    // Style data is released once.
    window.ReleaseStyleData();
    EXPECT_FALSE(child->GetFlag(ZuControlFlag::StyleDataReady));
    log.Clear();
    window.ReleaseStyleData();
    EXPECT_TRUE(log.Entries().empty());

    ZuControl second(nullptr, ZuString("second"));
    // The child has no style set on it and gets one through its root, so the effective style is
    // what is copied.
    second.UseStyleOf(child);
    EXPECT_EQ(second.style, &other);
    // The window leads to the same style as the child did, so nothing is released the second time.
    second.UseStyleOf(&window);
    EXPECT_EQ(log.With("ReleaseControl").size(), 0u);
}

TEST_F(ControlTree, FramePartsStayEnabledUnderAParentWithChildrenDisabled) {
    ZuControl window(nullptr, ZuString("window"));
    auto* caption = new ZuControl(&window, ZuString("caption"));
    auto* panel = new ZuControl(&window, ZuString("panel"));
    auto* button = new ZuControl(panel, ZuString("button"));
    caption->SetFlag(ZuControlFlag::FramePart, true);
    EXPECT_TRUE(button->IsEnabled());
    // The panel is disabled directly by this flag and the button through the panel, while the
    // window itself stays enabled.
    window.SetFlag(ZuControlFlag::ChildrenEnabled, false);
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_TRUE(caption->IsEnabled());
    EXPECT_FALSE(panel->IsEnabled());
    EXPECT_FALSE(button->IsEnabled());
    window.SetFlag(ZuControlFlag::ChildrenEnabled, true);
    panel->SetFlag(ZuControlFlag::Enabled, false);
    EXPECT_FALSE(button->IsEnabled());
    window.SetFlag(ZuControlFlag::Enabled, false);
    EXPECT_FALSE(caption->IsEnabled()) << "a frame part still needs an enabled parent";
}

TEST_F(ControlTree, LinkTabOrderMakesAPreOrderRing) {
    ZuControl root(nullptr, ZuString("r"));
    auto* a = new ZuControl(&root, ZuString("a"));
    auto* a1 = new ZuControl(a, ZuString("a1"));
    auto* b = new ZuControl(&root, ZuString("b"));
    root.LinkTabOrder();
    std::string forward, backward;
    ZuControl* c = &root;
    // Four steps visit the four controls, with a1 ahead of b because a subtree is finished before
    // the next sibling. The loop must end at the root again, which is also where the backward walk
    // starts.
    for (int i = 0; i < 4; ++i, c = c->tabNext) forward += Utf8(c->name) + " ";
    EXPECT_EQ(c, &root);
    for (int i = 0; i < 4; ++i, c = c->tabPrevious) backward += Utf8(c->name) + " ";
    EXPECT_EQ(forward, "r a a1 b ");
    EXPECT_EQ(backward, "r b a1 a ");
    (void)a1;
    (void)b;
}

TEST_F(ControlTree, OwnersListTheirWindowsAndLendTheirStyle) {
    FlatStyle other(log, "other");
    ZuControl owner(nullptr, ZuString("owner"));
    // Assigned as a field rather than through SetStyle, so the owner has the style without any
    // release or layout.
    owner.style = &other;
    auto* inner = new ZuControl(&owner, ZuString("inner"));
    ZuControl window(nullptr, ZuString("window"));
    windowSystem.OpenNativeWindow(&window);
    window.SetFlag(ZuControlFlag::AttachToOwner, true);
    log.Clear();
    // A control inside the owner is passed on purpose. The link is kept on both sides, as the
    // window's owner and as an entry in the owner's list, and clearing the owner must undo both.
    window.SetOwner(inner);
    EXPECT_EQ(window.owner, &owner) << "the owner is the given control's root";
    ASSERT_EQ(owner.ownedWindows.Count(), 1);
    EXPECT_EQ(window.style, &other);
    EXPECT_EQ(log.With("SetParentWindow"), std::vector<std::string>{"SetParentWindow(window,owner,attach)"});
    window.SetOwner(nullptr);
    EXPECT_EQ(owner.ownedWindows.Count(), 0);
    EXPECT_EQ(window.owner, nullptr);
}

TEST_F(ControlTree, VocabulariesParseTheirIdentifiers) {
    // Control and caption types answer 0 for an unknown word, while alignment throws. Case does
    // not matter, as \"Button\" and \"menubar\" show.
    EXPECT_EQ(ZuControlType::Parse(ZuString("xyz")), 0);
    EXPECT_EQ(ZuControlType::Parse(ZuString("Button")), ZuControlType::Button);
    EXPECT_EQ(ZuControlType::Parse(ZuString("menubar")), ZuControlType::MenuBar);
    EXPECT_EQ(ZuCaptionType::Parse(ZuString("xyz")), 0);
    EXPECT_EQ(ZuCaptionType::Parse(ZuString("large")), ZuCaptionType::Large);
    EXPECT_EQ(ZuStdFont::Parse(ZuString("large4")), ZuStdFont::Large4);
    EXPECT_EQ(ZuStdCursor::Parse(ZuString("hollow")), ZuStdCursor::Hollow);
    EXPECT_EQ(ZuAlignment::Parse(ZuString("left,top")), ZuAlignment::Left | ZuAlignment::Top);
    EXPECT_EQ(ZuAlignment::Parse(ZuString("right,bottom")), ZuAlignment::Right | ZuAlignment::Bottom);
    EXPECT_EQ(Utf8(ZuAlignment::GetName(9)), "left,bottom");
    try {
        ZuAlignment::Parse(ZuString("xyz"));
        // Reached only if Parse returned normally; without it a missing exception would let the
        // test pass.
        ADD_FAILURE() << "no exception";
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Invalid ZuAlignment identifier to parse (xyz).");
    }
}

TEST_F(ControlTree, HelpTextBecomesTheInfoAttribute) {
    ZuControl c(nullptr, ZuString("c"));
    ZuXMLItem help(ZuString("help"));
    c.GetHelp(&help);
    // Without help the attribute is absent rather than empty. The same item is used again below,
    // so the attribute can only come from SetHelp.
    EXPECT_FALSE(help.HasAttribute(ZuString("info")));
    c.SetHelp(ZuString("Turn it."));
    c.GetHelp(&help);
    EXPECT_EQ(Utf8(help.GetAttributeOrEmpty(ZuString("info"))), "Turn it.");
}

TEST_F(ControlTree, DeletingTheCapturingChildReleasesTheMouse) {
    ZuControl window(nullptr, ZuString("window"));
    windowSystem.OpenNativeWindow(&window);
    auto* holder = new ZuControl(&window, ZuString("holder"));
    new ZuControl(&window, ZuString("bystander"));
    window.captureChild = holder;
    log.Clear();
    // Index 1 removes the bystander and leaves the capturing child at index 0, so the mouse stays
    // captured.
    window.DeleteChildren(1);
    EXPECT_TRUE(log.With("SetMouseCapture").empty()) << "the capturing child is kept";
    EXPECT_EQ(window.ChildCount(), 1);
    window.captureChild = holder; // DeleteChildren forgets the capture path in any case
    window.DeleteChildren(0);
    // The log covers both deletions, so a single entry means the capture was released just once,
    // with the child that held it.
    EXPECT_EQ(log.With("SetMouseCapture"), std::vector<std::string>{"SetMouseCapture(window,off)"});
    EXPECT_EQ(window.captureChild, nullptr);
}
