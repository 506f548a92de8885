// The help text of a control from its record, and the help window through the modal driver:
// the record walk, the headings, the children's list, the "no help" window and the caption's
// Help button with and without Ctrl+Alt+Shift.
#include "dialogs/ZuHelpWindow.h"

#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuDocumentation.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/scroll/ZuScroller.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/dialogs/support/HelpProbe.h"

#include "ZuStringTestSupport.h"

#include <string>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

// The expected documents compare this text literally, so a changed tagset or a changed order fails
// every case that has text. Its length also serves below as the position where the first entry
// must begin.
const std::string kHeader =
    "<tagset name=\"name\"><b><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>";
// Stands before each info text, so the panel's two listed children give two of them.
const std::string kEntry = "<justify><s/></justify>";
const std::string kMeaning = "<center invert=1 singleline=1><l2>Control meaning</l2></center>";
// Leaves a table row and its cell open; the expected strings close both after the usage text and
// its list items.
const std::string kUsage = "<center invert=1 singleline=1><l2>General control usage</l2></center>"
                           "<tr><td><justify></justify>";
// Expected only after a list of children's help, which in the table is the panel case; that case
// gets no headings.
const std::string kHint = "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about "
                          "it. If the F1 key is captured by another application, try using Ctrl+F1, Shift+F1 or "
                          "another combination.</cgreen></i></p>";

class HelpWindow : public DialogGui {
protected:
    HelpWindow() { ZuMessageDialogWindow::InstallSeams(&windows); }
    // The chooser is static, and a test may install a lambda that captures its locals by
    // reference. Clearing it here also covers a test that a failed ASSERT left early.
    ~HelpWindow() override { ZuDocumentation::SetFileChooser(nullptr); }
};

TEST_F(HelpWindow, TheDocumentFollowsTheRecord) {
    ZuControl root(nullptr, ZuString("root"));
    // Only usage hints: no "Control meaning" heading.
    auto* items = new HelpProbe(&root, "items", "", nullptr, {"Drag it.", "Turn the wheel."});
    // With the flag cleared the control answers with its own text alone; panel does not clear it
    // and lists its children instead.
    items->SetFlag(ZuControlFlag::GathersHelp, false);
    // Info and usage: the meaning over the info, then the usage section.
    auto* both = new HelpProbe(&root, "both", "<name>Gain</name> sets the gain.", "Turn it.", {"Double click."});
    both->SetFlag(ZuControlFlag::GathersHelp, false);
    // A panel that lists its children's help, hidden and unlisted children left out.
    auto* panel = new ZuControl(&root, ZuString("panel"));
    new HelpProbe(panel, "first", "First.");
    // Has no help text, so it must add no entry: the expected list goes straight from First to
    // Second.
    new HelpProbe(panel, "quiet");
    new HelpProbe(panel, "second", "Second.");
    (new HelpProbe(panel, "hidden", "Hidden."))->SetFlag(ZuControlFlag::Visible, false);
    (new HelpProbe(panel, "unlisted", "Unlisted."))->SetFlag(ZuControlFlag::InHelp, false);
    // "useparenthelp": the parent's info overwrites the child's, and the walk goes on
    // through a parent that has the flag too.
    auto* parent = new HelpProbe(&root, "parent", "Parent.");
    parent->SetFlag(ZuControlFlag::GathersHelp, false);
    // Has usage but no info. The child's document ends up with its info from parent and its usage
    // from here, since parent has no usage and that gap must not wipe out what the walk has
    // already found.
    auto* middle = new HelpProbe(parent, "middle", "", "Middle usage.");
    middle->SetFlag(ZuControlFlag::UseParentHelp, true);
    auto* child = new HelpProbe(middle, "child", "Child.");
    child->SetFlag(ZuControlFlag::UseParentHelp, true);
    // Nothing at all.
    auto* empty = new HelpProbe(&root, "empty");
    empty->SetFlag(ZuControlFlag::GathersHelp, false);

    struct Case {
        ZuControl* control;
        std::string document;
        ZuControl* stoppedAt;
    } cases[] = {
        {items, kHeader + kUsage + "<li>Drag it.</li><li>Turn the wheel.</li></td></tr>", items},
        {both, kHeader + kMeaning + kEntry + "<name>Gain</name> sets the gain.<p/>" + kUsage +
                   "Turn it.<li>Double click.</li></td></tr>", both},
        {panel, kHeader + kEntry + "First." + kEntry + "Second." + kHint, panel},
        {child, kHeader + kMeaning + kEntry + "Parent.<p/>" + kUsage + "Middle usage.</td></tr>", parent},
        {empty, "", empty},
    };
    for (const Case& c : cases) {
        // Null again in each round, so even the empty case proves that the end of the walk was
        // reported.
        ZuControl* at = nullptr;
        EXPECT_EQ(Utf8(ZuHelp::BuildDocument(c.control, &at)), c.document) << Utf8(c.control->GetName());
        EXPECT_EQ(at, c.stoppedAt) << Utf8(c.control->GetName());
    }
    // The walk stops at the top-level window even when it has the flag.
    root.SetFlag(ZuControlFlag::UseParentHelp, true);
    root.SetHelp(ZuString("Root."));
    ZuControl* at = nullptr;
    // The first match at the header's size means that the entry follows the header directly, with
    // no heading between. A missing entry gives npos and fails too. The text after it is left
    // unchecked.
    EXPECT_EQ(Utf8(ZuHelp::BuildDocument(&root, &at)).find(kEntry + "Root."), kHeader.size());
    EXPECT_EQ(at, &root);
}

TEST_F(HelpWindow, TheHelpButtonShowsSorryWhereF1ShowsNothing) {
    auto* probe = new HelpProbe(owner.get(), "probe");
    probe->SetFlag(ZuControlFlag::GathersHelp, false);
    // A value other than -1, so that the test can tell the override lifted inside the window from
    // the one restored afterwards.
    windows.SetCursorOverride(3);

    // F1 over a control without help: no window (the driver would throw without a step).
    const int32_t before = windows.Windows().Count();
    probe->ShowHelp(0, probe);
    EXPECT_EQ(windows.Windows().Count(), before);

    bool seen = false;
    // Queued before ShowHelp because that call is modal: the step runs while the window is up, and
    // its click lets the call return. A failing ASSERT leaves only the lambda, so seen tells the
    // test whether the step got past the window check.
    Step([&] {
        auto* w = dynamic_cast<ZuViewerWindow*>(Top());
        ASSERT_NE(w, nullptr);
        seen = true;
        EXPECT_EQ(Utf8(w->GetCaption()), "Information");
        EXPECT_EQ(Utf8(w->GetName()), "help");
        EXPECT_EQ(w->owner, owner.get());
        EXPECT_FALSE(w->GetFlag(ZuControlFlag::AutoSaveState));
        EXPECT_EQ(w->minimalClientHeight, 400);
        ASSERT_NE(w->viewer, nullptr);
        EXPECT_EQ(Utf8(w->viewer->GetName()), "viewer");
        EXPECT_EQ(w->viewer->controlType, 1);
        EXPECT_EQ(Utf8(w->viewer->GetStatic()->GetContent().GetText()), "Sorry, no help is defined for this control.");
        EXPECT_EQ(w->buttons.cancelButton, nullptr);
        EXPECT_EQ(windows.GetCursorOverride(), -1) << "the override is lifted while the help is up";
        ASSERT_NE(w->buttons.okButton, nullptr);
        Click(w->buttons.okButton);
    });
    // Mode 1 opens a window even without help text, where mode 0 above opened none.
    probe->ShowHelp(1, probe);
    EXPECT_TRUE(seen);
    EXPECT_EQ(windows.GetCursorOverride(), 3);
    EXPECT_EQ(windows.Windows().Count(), before) << "the help window is gone once closed";

    // With help, F1 shows the markup document.
    probe->SetHelp(ZuString("<name>Probe</name> probes."));
    // Without the reset, the first step's true would hide a second step that never ran.
    seen = false;
    Step([&] {
        auto* w = dynamic_cast<ZuViewerWindow*>(Top());
        ASSERT_NE(w, nullptr);
        seen = true;
        const ZuContent content = w->viewer->GetStatic()->GetContent();
        ASSERT_NE(content.Data(), nullptr);
        EXPECT_NE(content.Data()->markup, nullptr);
        Close(w);
    });
    probe->ShowHelp(0, probe);
    EXPECT_TRUE(seen);
    windows.SetCursorOverride(-1);
}

TEST_F(HelpWindow, CtrlAltShiftOnTheHelpButtonAsksForTheManualInstead) {
    std::vector<ZuDocumentation::FileRequest> asked;
    // Records the request and returns false without filling in a path, so no file is named for the
    // manual.
    ZuDocumentation::SetFileChooser([&](const ZuDocumentation::FileRequest& r, ZuString&) {
        asked.push_back(r);
        return false;
    });
    struct Case {
        // 0x70 holds the three bits 0x10, 0x20 and 0x40. 0x30, 0x60 and 0x50 each lack one of
        // them, so two keys out of three must still give the plain help.
        uint8_t keys;
        bool manual;
    } cases[] = {{0x70, true}, {0x30, false}, {0x60, false}, {0x50, false}, {0x00, false}};
    for (const Case& c : cases) {
        asked.clear();
        ws.SetInputState(c.keys);
        bool helpShown = false;
        // Queued only where help is expected. With all three keys no step waits, so a help window
        // opened by mistake would make the driver throw.
        if (!c.manual)
            Step([&] {
                auto* w = dynamic_cast<ZuViewerWindow*>(Top());
                helpShown = w != nullptr;
                if (w) Close(w);
            });
        owner->OnHelpButton(nullptr);
        // The cast prints the keys as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(helpShown, !c.manual) << int(c.keys);
        ASSERT_EQ(asked.size(), c.manual ? 1u : 0u) << int(c.keys);
        if (!c.manual) continue;
        const ZuDocumentation::FileRequest& r = asked[0];
        EXPECT_EQ(r.owner, owner.get());
        EXPECT_EQ(Utf8(r.windowName), "generatedocumentation");
        EXPECT_EQ(Utf8(r.title), "Generate documentation");
        EXPECT_EQ(Utf8(r.typeDescription), "HTM files");
        EXPECT_EQ(Utf8(r.extension), "htm");
        EXPECT_TRUE(r.fileName.IsEmpty());
        EXPECT_EQ(r.options, 0x76u);
        EXPECT_EQ(Utf8(r.folder), Utf8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUser)));
    }
    ws.SetInputState(0);
}

} // namespace
