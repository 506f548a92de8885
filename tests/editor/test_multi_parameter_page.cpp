// The multi-parameter buttons under the parameter area and the page of the active-presets
// panel: captions, which compact editor shows, the page's rows and groups, learning, the
// value road to the host, and the editor windows the buttons open.
#include "MultiParameterTestSupport.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuTracker.h"

using namespace ZuEditorTest;
using ZuTest::Utf8;

namespace {

using MultiParameterPage = MultiParameterGui;

std::string Caption(ZuButton* b) { return b ? Utf8(b->GetContent().GetText()) : "<none>"; }

// The item counts of the rows below parent: unnamed containers holding the items.
std::vector<int32_t> RowSizes(ZuControl* parent) {
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < parent->ChildCount(); ++i) {
        ZuControl* c = parent->Child(i);
        // The count is checked before the first layout is read, since a child may have no layout
        // at all. Spacers, group panels and the note do not pass as rows, so the result holds the
        // real rows in child order.
        auto* row = c->layouts.Count() > 0 ? dynamic_cast<ZuLayoutClient*>(c->layouts[0]) : nullptr;
        if (dynamic_cast<ZuContainer*>(c) && row && row->orientation == ZuLayoutClient::Horizontal)
            sizes.push_back(c->ChildCount());
    }
    return sizes;
}

TEST_F(MultiParameterPage, CaptionsFollowNamesAndThePageLeavesOutUnnamedAndStarredOnes) {
    Multi(0).name = "Sweep";
    Multi(2).name = "*x";
    Multi(3).name = "Tone";
    Install();
    EXPECT_EQ(Caption(controls->GetButton(0)), "Sweep");
    // An unnamed one is numbered from 1, so index 1 reads "Multiparameter 2".
    EXPECT_EQ(Caption(controls->GetButton(1)), "Multiparameter 2");
    EXPECT_EQ(Caption(controls->GetButton(2)), "*x");
    EXPECT_EQ(Caption(controls->GetButton(3)), "Tone");
    EXPECT_EQ(Utf8(controls->GetButton(0)->name), "multiparam0");
    EXPECT_TRUE(controls->GetButton(0)->GetFlag(ZuControlFlag::InHelp));
    EXPECT_FALSE(controls->GetButton(1)->GetFlag(ZuControlFlag::InHelp)) << "the help describes the buttons once";
    EXPECT_EQ(Tag(controls->GetTracker(3), 0), 3);

    controls->BuildMultiParameterPage(editors, nullptr);
    EXPECT_NE(controls->GetPageKnob(0), nullptr);
    // The page slots go by multi-parameter number, not by place on the page. One that is left out
    // keeps a null slot, and the later ones do not move up.
    EXPECT_EQ(controls->GetPageKnob(1), nullptr);
    EXPECT_EQ(controls->GetPageKnob(2), nullptr);
    EXPECT_EQ(Find(editors, "*x"), nullptr);
    EXPECT_NE(controls->GetPageKnob(3), nullptr);
    // "Tone" is the second knob shown, yet its tag is still the index 3.
    EXPECT_EQ(Tag(controls->GetPageKnob(3), 0), 3);
}

TEST_F(MultiParameterPage, RowsHoldTheCeilingOfTheRootAndGroupsKeepNumberOrder) {
    Install();
    struct Case {
        int32_t named;
        std::vector<int32_t> rows;
    };
    // A row holds the square root of the count, rounded up: 4 gives rows of 2 and 2; 3 gives 1.73,
    // so 2 and then 1; 1 gives a single row of 1.
    for (const Case& c : {Case{4, {2, 2}}, Case{3, {2, 1}}, Case{1, {1}}}) {
        SCOPED_TRACE(c.named);
        for (int32_t n = 0; n < 4; ++n) {
            // Those from c.named on get an empty name, which takes away the names of the round
            // before. They keep the group, so this also shows that a group counts its named
            // members only.
            Multi(n).name = n < c.named ? ZuString::ConcatText("M", ZuString::FromInt(n)) : ZuString();
            Multi(n).group = "Group";
        }
        controls->BuildMultiParameterPage(editors, nullptr);
        // Looked up again in each round, because every build replaces the panels of the one
        // before.
        ZuControl* panel = Find(editors, "Group");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Utf8(panel->GetCaption()), "Group");
        EXPECT_EQ(RowSizes(panel), c.rows);
        EXPECT_TRUE(RowSizes(editors).empty()) << "grouped ones sit in their panel only";
    }

    // Empty groups sort first and sit in editors itself; the exchange sort keeps 0 before 2.
    for (int32_t n = 0; n < 4; ++n) Multi(n).name = ZuString();
    Multi(0).name = "A";
    Multi(1).name = "B";
    Multi(1).group = "G";
    Multi(2).name = "C";
    Multi(0).group = Multi(2).group = ZuString();
    // The window is its parent. The page hides it as soon as there is something to show.
    ZuControl* background = new ZuStatic(window.get(), ZuString("ImageBg"));
    controls->BuildMultiParameterPage(editors, background);
    EXPECT_FALSE(background->GetFlag(ZuControlFlag::Visible));
    ASSERT_EQ(editors->ChildCount(), 3);
    // Two without a group: the square root of 2 rounds up to 2, so A and C share one row although
    // B lies between them by number.
    EXPECT_EQ(RowSizes(editors), std::vector<int32_t>{2});
    ZuControl* row = editors->Child(0);
    EXPECT_EQ(Utf8(row->Child(0)->name), "A");
    EXPECT_EQ(Utf8(row->Child(1)->name), "C");
    EXPECT_EQ(Utf8(editors->Child(1)->name), "spacer");
    EXPECT_EQ(Utf8(editors->Child(2)->name), "G");
    EXPECT_EQ(RowSizes(editors->Child(2)), std::vector<int32_t>{1});
}

TEST_F(MultiParameterPage, NoNamedMultiParameterGivesTheNote) {
    Install();
    // The first build fills slot 0. The second one removes that knob, so a slot that was not
    // cleared would point to a deleted control.
    Multi(0).name = "Old";
    controls->BuildMultiParameterPage(editors, nullptr);
    ASSERT_NE(controls->GetPageKnob(0), nullptr);
    Multi(0).name = ZuString();
    controls->BuildMultiParameterPage(editors, nullptr);
    EXPECT_EQ(controls->GetPageKnob(0), nullptr) << "the page slots are cleared";
    ASSERT_EQ(editors->ChildCount(), 1);
    auto* note = dynamic_cast<ZuStatic*>(editors->Child(0));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Utf8(note->name), "NoEditor");
    EXPECT_EQ(editors->clientControl, note);
}

TEST_F(MultiParameterPage, SwitchModeShowsTheSwitchAndAClickTogglesAndTellsTheHost) {
    Install();
    EXPECT_TRUE(controls->GetTracker(1)->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(controls->GetSwitch(1)->GetFlag(ZuControlFlag::Visible));
    // Writing the mode does not touch the widgets; the tracker and the switch change places in the
    // update call below.
    Multi(1).mode = ZuMultiSwitch;
    Multi(1).name = "Kick";
    controls->UpdateMultiParameterButtons();
    EXPECT_FALSE(controls->GetTracker(1)->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(controls->GetSwitch(1)->GetFlag(ZuControlFlag::Visible));

    controls->BuildMultiParameterPage(editors, nullptr);
    ZuButton* page = controls->GetPageSwitch(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Utf8(page->name), "Kick");
    EXPECT_FALSE(page->IsSwitched());
    // Drops what was sent during the setup, so that the count below covers the click alone.
    host.sent.clear();
    page->Click(1, 1);
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(Multi(1).IsSwitchedOn());
    EXPECT_TRUE(controls->GetSwitch(1)->IsSwitched()) << "the row's switch follows";
    // Two switches change but the host hears of it once: the row's switch follows without sending
    // the value again.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].second, 1.0);
}

TEST_F(MultiParameterPage, LearningShowsRecInBoldAndAClickStopsItWithoutAnEditor) {
    Install();
    // Started on the model, so the caption turns to "REC" only with the update that follows.
    Multi(0).StartLearning(false);
    controls->UpdateMultiParameterButtons();
    ZuButton* button = controls->GetButton(0);
    EXPECT_EQ(Caption(button), "REC");
    EXPECT_EQ(button->GetContent().Data()->fontIndex, ZuStdFont::Bold);
    // While learning, the click just ends it. Otherwise the same button would open an editor,
    // hence the check that slot 0 stays empty.
    button->Click(1, 1);
    ZuEventProcessor::Global().Process();
    EXPECT_FALSE(Multi(0).IsLearning());
    EXPECT_EQ(controls->GetEditor(0), nullptr);
    EXPECT_EQ(Caption(button), "Multiparameter 1");
    EXPECT_EQ(button->GetContent().Data()->fontIndex, -1);
}

TEST_F(MultiParameterPage, AMovedTrackerAppliesAndTheHostHearsAfterTheLock) {
    Install();
    ZuMultiParameter& m = Multi(2);
    ZuParameterToEdit& t = Target(m, 0, amount);
    // With the full range the multi-parameter's value reaches the target unchanged, so 0.75 is
    // expected on both sides.
    t.rangeMode = ZuRangeFullRange;
    host.sent.clear();
    controls->GetTracker(2)->SetNormalizedValue(0.75, false);
    ZuEventProcessor::Global().Process();
    EXPECT_NEAR(adapter.GetParameter(amount), 0.75, 1e-9) << "the target moved";
    // The host's names count from 1, so "MultiParameter 3" is index 2.
    const int32_t own = adapter.FindParameterByID(ZuString("MultiParameter 3"));
    ASSERT_GE(own, 0);
    bool sentOwn = false;
    // The list may also hold messages for other parameters, such as the moved target, so the test
    // searches for its own index and does not count entries.
    for (auto& [index, value] : host.sent)
        if (index == own) {
            sentOwn = true;
            EXPECT_DOUBLE_EQ(value, 0.75);
        }
    EXPECT_TRUE(sentOwn);
    EXPECT_EQ(host.sentUnderLock, 0) << "a host answering on its audio thread would wait on us";

    // The host moves it: the tracker shows the new value.
    adapter.SetParameter(own, 0.3, false);
    // Hands the host's change on to the editor side; the event queue is run after it, before the
    // tracker's text is read.
    adapter.RunEditorUpdates();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Utf8(controls->GetTracker(2)->GetContent().GetText()), Utf8(m.FormatValue(0.3)));
}

TEST_F(MultiParameterPage, OpeningAgainReplacesTheWindowAndKeepsItOpen) {
    Install();
    controls->OpenEditor(2);
    // Valid only until the next OpenEditor(2), which replaces this window; it must not be used
    // after that.
    Editor* first = controls->GetEditor(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8(first->GetCaption()), "Multiparameter 3");
    controls->OpenEditor(2);
    Editor* second = controls->GetEditor(2);
    ASSERT_NE(second, nullptr) << "the old window's close must not clear the new one";
    // Closing the window that the slot holds does clear it, unlike the close of the replaced one.
    second->Close();
    EXPECT_EQ(controls->GetEditor(2), nullptr);
}

TEST_F(MultiParameterPage, ANameTypedInTheEditorReachesTheButton) {
    Install();
    controls->OpenEditor(1);
    Editor* e = controls->GetEditor(1);
    ASSERT_NE(e, nullptr);
    e->nameEdit->SetText(ZuString("Width"));
    e->nameEdit->PostChange(); // as typing does
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Utf8(Multi(1).name), "Width");
    EXPECT_EQ(Caption(controls->GetButton(1)), "Width");
}

// The host automates the first target's value: the open editor of that multi-parameter
// shows it (through the adapter's editor link), the others are left alone.
TEST_F(MultiParameterPage, HostAutomationOfASettingReachesTheOpenEditor) {
    Install();
    Target(Multi(0), 0, amount);
    controls->OpenEditor(0);
    Editor* e = controls->GetEditor(0);
    ASSERT_NE(e, nullptr);
    // This is the value of the first target, a host parameter separate from the multi-parameter's
    // own "MultiParameter 1".
    const int32_t setting = adapter.FindParameterByID(ZuString("MultiParameter 1 Value"));
    ASSERT_GE(setting, 0);
    adapter.SetParameter(setting, 0.8, false);
    adapter.RunEditorUpdates();
    ZuEventProcessor::Global().Process();
    auto* value = dynamic_cast<ZuControlValue*>(e->valueControl);
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(value->GetValue()->GetNormalized(), 0.8, 1e-9);
    // The model is checked as well as the control, so a widget that merely displays 0.8 is not
    // enough.
    EXPECT_NEAR(Multi(0).targets[0]->Value(), 0.8, 1e-9);
}

} // namespace
