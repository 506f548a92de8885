// The multi-parameter editor window: the target list and its add, delete and check marks,
// which target controls are enabled, knob mode, the value texts, and copy and paste of a
// whole multi-parameter through the clipboard (also into another instance).
#include "MultiParameterTestSupport.h"
#include "core/system/ZuClipboard.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "graphs/gui/ZuEnvelopeEditor.h"
#include "tests/support/ZuTestSupport.h"

using namespace ZuEditorTest;
using ZuTest::Utf8;

namespace {

// Drives the editor windows through their own methods and controls, then compares the widgets with
// the multi-parameter beneath them. Where a test needs targets, it fills the model first and opens
// the window afterwards, so the window starts from a known list. Changes made through a control
// are followed by a run of the global event queue before the model is read. The copy and paste
// tests work on XML text held in the clipboard under one registered format, and they compare whole
// multi-parameters by their Stored() text, so a single differing field is enough to fail.
class MultiParameterEditorTest : public MultiParameterGui {
protected:
    // Installs the controls on the first call only, so one test can open several editors on the
    // same row. The result is whatever the controls hold for n. Opening the same n again replaces
    // the window, so a pointer from the earlier call must not be used after that.
    Editor* Open(int32_t n) {
        if (!controls) Install();
        controls->OpenEditor(n);
        return controls->GetEditor(n);
    }
    // Three targets of m: amount, time, depth, each with its own value.
    void ThreeTargets(ZuMultiParameter& m) {
        // The three values differ so that a test can tell, after an insert or a delete, which
        // target now stands at a position.
        Target(m, 0, amount).value.f.current = 0.1;
        Target(m, 1, time).value.f.current = 0.2;
        Target(m, 2, depth).value.f.current = 0.3;
        // Only the middle target is inverted. The mark shows whether the flags move along with the
        // index and the value.
        m.targets[1]->invert = true;
    }
    // The length comes from the buffer's Size(), so the bytes need no terminating zero.
    static std::string ClipboardText() {
        ZuSharedBuffer bytes;
        ZuClipboard::GetData(ZuClipboard::RegisterFormat(ZuString("QuillstoneMultiParameter")), bytes);
        return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
    }
    // Stores exactly text.size() bytes without a terminating zero, which lets a test offer text
    // that Copy() would not write, such as broken or older documents.
    static void PutOnClipboard(const std::string& text) {
        ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(static_cast<int32_t>(text.size()));
        std::memcpy(bytes.Data(), text.data(), text.size());
        ZuClipboard::SetData(ZuClipboard::RegisterFormat(ZuString("QuillstoneMultiParameter")), std::move(bytes));
    }
    // Takes the place of the parameter selector. It is passed on as a plain function pointer and
    // cannot capture anything, so its answer comes from the static chosen, which a test sets
    // before each call.
    static int32_t Selector(ZuAudioPlugin&, ZuControl*, int32_t) { return chosen; }
    // The index the selector answers with; -1 stands for a cancelled choice.
    static inline int32_t chosen = -1;
};

TEST_F(MultiParameterEditorTest, DeletingTheFirstOfThreeMovesTheSecondIntoItsPlace) {
    ThreeTargets(Multi(0));
    Editor* e = Open(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->targetList->GetItemCount(), 3);
    // Keeping the pointer tells two ways of deleting apart. The first object must survive and take
    // over the second's contents (time, 0.2, inverted); moving the pointers up by one would give
    // the same values but another object.
    ZuParameterToEdit* first = Multi(0).targets[0];
    e->SelectTarget(0);
    e->DeleteTarget();
    ASSERT_EQ(Multi(0).Count(), 2);
    EXPECT_EQ(Multi(0).targets[0], first) << "the first target keeps its place";
    EXPECT_EQ(Multi(0).targets[0]->index, time);
    EXPECT_DOUBLE_EQ(Multi(0).targets[0]->Value(), 0.2);
    EXPECT_TRUE(Multi(0).targets[0]->invert);
    EXPECT_EQ(Multi(0).targets[1]->index, depth);
    EXPECT_EQ(e->targetList->GetItemCount(), 2);
    EXPECT_EQ(Utf8(e->targetList->GetItem(0)->text), Utf8(adapter.GetParameterID(time)));

    // A later one is simply removed.
    e->SelectTarget(1);
    // Index 1 is depth by now, which was index 2 before the first delete. With one target left the
    // selection has to fall back to 0.
    e->DeleteTarget();
    EXPECT_EQ(Multi(0).Count(), 1);
    EXPECT_EQ(e->GetSelectedTarget(), 0);
}

TEST_F(MultiParameterEditorTest, DeletingTheOnlyTargetIsRefusedWithTheMessage) {
    Target(Multi(1), 0, amount);
    Editor* e = Open(1);
    std::string shown;
    // The step has to be queued before DeleteTarget(), because the message box is answered while
    // that call is still running. Without it nothing would read the text or close the box.
    ws.AddScriptStep([&] {
        for (ZuControl* w : windows.Windows())
            if (auto* box = dynamic_cast<ZuMessageDialogWindow*>(w)) {
                shown = Utf8(box->info->GetContent().GetText());
                box->CloseWithResult(1);
            }
    });
    // The stored text covers the whole multi-parameter, so a refused delete that still changed
    // some field would show up here too.
    const std::string before = Stored(Multi(1));
    e->DeleteTarget();
    EXPECT_EQ(shown, "There must be at least one parameter for each modulator.");
    EXPECT_EQ(Stored(Multi(1)), before);
}

TEST_F(MultiParameterEditorTest, AddingInsertsAfterTheSelectedAndSelectsIt) {
    ThreeTargets(Multi(0));
    Editor* e = Open(0);
    Editor::SetSelector(&Selector);
    e->SelectTarget(1);
    // Target 1 stays selected through the cancelled attempt, so the next add starts from the same
    // place.
    chosen = -1;
    e->OnAddTarget(nullptr);
    EXPECT_EQ(Multi(0).Count(), 3) << "a cancelled selector adds nothing";
    const int32_t steps = adapter.FindParameterByID(ZuString("steps"));
    chosen = steps;
    e->OnAddTarget(nullptr);
    ASSERT_EQ(Multi(0).Count(), 4);
    // With 1 selected the new target goes in at 2, and depth moves from 2 to 3. The selection, the
    // list's current row and the caption of the parameter button all have to follow the new
    // target.
    EXPECT_EQ(Multi(0).targets[2]->index, steps);
    EXPECT_EQ(Multi(0).targets[3]->index, depth);
    EXPECT_EQ(e->GetSelectedTarget(), 2);
    EXPECT_EQ(e->targetList->current, 2);
    EXPECT_EQ(Utf8(e->parameterButton->GetContent().GetText()), Utf8(adapter.GetParameterID(steps)));

    // Choosing another parameter for the selected target.
    chosen = amount;
    // Changes the selected target in place instead of adding one. Target 0 already uses amount, so
    // this also shows that two targets may name the same parameter.
    e->OnChooseTargetParameter(nullptr);
    EXPECT_EQ(Multi(0).targets[2]->index, amount);
    EXPECT_EQ(Utf8(e->targetList->GetItem(2)->text), Utf8(adapter.GetParameterID(amount)));
}

TEST_F(MultiParameterEditorTest, RangeModeAndFirstRangeDecideWhichControlsAreEnabled) {
    ThreeTargets(Multi(0));
    Editor* e = Open(0);
    // Walks through range modes 0 to 4. Just the interval mode needs a second value, so it enables
    // the maximum and disables the depth; in the other modes it is the other way round.
    for (int32_t mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        Multi(0).targets[1]->rangeMode = mode;
        // The mode was written straight into the model, which the widgets do not notice. Selecting
        // the target again makes the editor work out the enabled flags anew.
        e->SelectTarget(1);
        const bool interval = mode == ZuRangeInterval;
        EXPECT_EQ(e->maxValueControl->GetFlag(ZuControlFlag::Enabled), interval);
        EXPECT_EQ(e->depthControl->GetFlag(ZuControlFlag::Enabled), !interval);
        EXPECT_TRUE(e->valueControl->GetFlag(ZuControlFlag::Enabled));
    }
    // A later target that takes over the first one's range has nothing of its own to set, so
    // value, maximum, depth and mode are all disabled. The box itself stays enabled, or the choice
    // could not be undone.
    Multi(0).targets[2]->useFirstRange = true;
    e->SelectTarget(2);
    for (ZuControl* c : {e->valueControl, e->maxValueControl, e->depthControl, static_cast<ZuControl*>(e->rangeModeSwitcher)})
        EXPECT_FALSE(c->GetFlag(ZuControlFlag::Enabled)) << Utf8(c->name);
    EXPECT_TRUE(e->useFirstRangeBox->GetFlag(ZuControlFlag::Enabled));
    EXPECT_EQ(e->useFirstRangeBox->GetState(), 1);
    // The flag is forced onto target 0, where it has no meaning: the box is disabled and the value
    // control stays usable in spite of it.
    Multi(0).targets[0]->useFirstRange = true;
    e->SelectTarget(0);
    EXPECT_FALSE(e->useFirstRangeBox->GetFlag(ZuControlFlag::Enabled)) << "the first target has no first range";
    EXPECT_TRUE(e->valueControl->GetFlag(ZuControlFlag::Enabled));
}

TEST_F(MultiParameterEditorTest, ControlsWriteTheSelectedTargetAndUncheckingKeepsTheSelection) {
    ThreeTargets(Multi(0));
    Editor* e = Open(0);
    e->SelectTarget(2);
    // Unchecks row 1 while target 2 is selected. The check mark must act on the row it belongs to,
    // not on the selected target, and must not move the selection.
    e->targetList->SetCheck(1, 0, true);
    ZuEventProcessor::Global().Process();
    EXPECT_FALSE(Multi(0).targets[1]->parameterEnabled);
    EXPECT_TRUE(Multi(0).targets[2]->parameterEnabled);
    EXPECT_EQ(e->GetSelectedTarget(), 2);

    // Depth and invert, in contrast, write to the selected target. Target 0 keeps its range of 1,
    // which shows that nothing spread to the others.
    dynamic_cast<ZuControlValue*>(e->depthControl)->SetNormalizedValue(0.25, false);
    e->invertBox->Toggle();
    ZuEventProcessor::Global().Process();
    EXPECT_DOUBLE_EQ(Multi(0).targets[2]->Range(), 0.25);
    EXPECT_TRUE(Multi(0).targets[2]->invert);
    EXPECT_DOUBLE_EQ(Multi(0).targets[0]->Range(), 1) << "only the selected target";

    // The value's text is the target parameter's; a typed one is clamped into 0 … 1.
    ZuValue* v = dynamic_cast<ZuControlValue*>(e->valueControl)->GetValue();
    EXPECT_EQ(Utf8(v->GetValueText()), Utf8(adapter.GetParameterValueNameFrom01(depth, 0.3)));
    v->SetValueText(ZuString("5"));
    EXPECT_DOUBLE_EQ(Multi(0).targets[2]->Value(), 1.0);
}

TEST_F(MultiParameterEditorTest, KnobModeGivesThreeKnobsInOneSixColumnRow) {
    // The mode is set before the window is opened, since it decides which kind of control is
    // built. Going back to mode 0 therefore also needs a new Open(3).
    adapter.SetEditorMode(1);
    Editor* e = Open(3);
    ASSERT_TRUE(e->IsKnobMode());
    ZuLayoutGrid* six = nullptr;
    // The panel may hold several layouts, so the grid is found by its six columns and not by its
    // position.
    for (ZuLayout* l : e->parametersPanel->layouts)
        if (auto* g = dynamic_cast<ZuLayoutGrid*>(l); g && g->columnCount == 6) six = g;
    ASSERT_NE(six, nullptr);
    ASSERT_GE(six->RowCount(), 1);
    const auto& row = six->GetRow(0);
    // The knobs sit in the even columns 0, 2 and 4.
    EXPECT_EQ(row.cells[0], e->valueControl);
    EXPECT_EQ(row.cells[2], e->maxValueControl);
    EXPECT_EQ(row.cells[4], e->depthControl);
    for (ZuControl* c : {e->valueControl, e->maxValueControl, e->depthControl})
        EXPECT_NE(dynamic_cast<ZuKnob*>(c), nullptr);

    adapter.SetEditorMode(0);
    e = Open(3);
    EXPECT_NE(dynamic_cast<ZuTracker*>(e->valueControl), nullptr);
}

TEST_F(MultiParameterEditorTest, ByFirstParameterTextsThatNoValueGivesAreIgnored) {
    ZuMultiParameter& m = Multi(0);
    ZuParameterToEdit& t = Target(m, 0, amount);
    // The interval from 0.2 to 0.4 is what the multi-parameter's 0 to 1 runs over, so its value
    // 0.5 puts amount at 30 %.
    t.rangeMode = ZuRangeInterval;
    t.value.f.current = 0.2;
    t.maxValue.f.current = 0.4;
    m.valueMode = ZuMultiByFirstParameter;
    m.value.f.current = 0.5;
    std::unique_ptr<ZuValue> value(Controls::NewValue(m));
    // For 90 % the multi-parameter would need (0.9 - 0.2) / 0.2 = 3.5, which it cannot reach. The
    // text is dropped, not clamped to the nearest end.
    value->SetValueText(ZuString("90"));
    EXPECT_DOUBLE_EQ(m.value.f.current, 0.5) << "90 % lies outside 20 … 40 %";
    value->SetValueText(ZuString("35"));
    // (0.35 - 0.2) / (0.4 - 0.2) = 0.75, and that value in turn sets amount to 0.35.
    EXPECT_NEAR(m.value.f.current, 0.75, 1e-6);
    EXPECT_NEAR(adapter.GetParameter(amount), 0.35, 1e-6) << "applied";
    EXPECT_EQ(Utf8(value->GetValueText()), Utf8(adapter.GetParameterValueName(amount)));
}

TEST_F(MultiParameterEditorTest, CopyAndPasteCarryEveryFieldAndTargetIntoAnotherInstance) {
    ZuMultiParameter& m = Multi(1);
    m.name = "Sweep";
    m.group = "Filters";
    m.info = "Moves both.";
    m.mode = ZuMultiTrigger;
    m.valueMode = ZuMultiByFirstParameter;
    m.switchTime.f.current = 0.25;
    m.value.f.current = 0.7;
    m.value.f.defaultValue = 0.1;
    m.enabled.b.current = 1;
    ThreeTargets(m);
    ZuParameterToEdit& shaped = *m.targets[2];
    shaped.shapeEnabled = true;
    // Goes between the curve's two end points, which gives the three points expected after the
    // paste. The list takes over the new point.
    shaped.shape.Points.InsertAt(1, new ZuEnvelope::Point(0.5, 0.8, 0));
    shaped.rangeMode = 3;
    shaped.maxValue.f.current = 0.6;
    shaped.range.f.current = 0.4;
    m.targets[1]->useFirstRange = true;
    m.targets[1]->parameterEnabled = false;
    Editor* e = Open(1);
    ZuClipboard::SetText(ZuString("kept text"));
    e->Copy();
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "kept text") << "the copy keeps the other formats";

    // Another instance: its targets find their parameters by name.
    TableAdapter other;
    other.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
    // Built directly, without a row of buttons. It points into other, so it has to be declared
    // after it in order to be destroyed first. The source is number 1 and this is number 2: a
    // paste does not depend on the number.
    Editor pasteInto(2, &other.GetMultiParameter(2), &other);
    pasteInto.Paste();
    ZuMultiParameter& p = other.GetMultiParameter(2);
    EXPECT_EQ(Stored(p), Stored(m));
    ASSERT_EQ(p.Count(), 3);
    EXPECT_EQ(p.targets[2]->index, other.FindParameterByID(ZuString("Depth (Main)")));
    EXPECT_EQ(p.targets[2]->shape.Points.Count(), 3);
    EXPECT_NEAR(p.targets[2]->shapeComputer.ValueAt(0.5), 0.8, 1e-9) << "the lookup was rebuilt";
    EXPECT_EQ(Utf8(pasteInto.nameEdit->GetText()), "Sweep");
    EXPECT_EQ(Utf8(pasteInto.groupEdit->GetText()), "Filters");
    EXPECT_EQ(Utf8(pasteInto.infoEdit->GetText()), "Moves both.");
    EXPECT_EQ(pasteInto.targetList->GetItemCount(), 3);
    // Target 1 was disabled in the source, so its row has to come up without a check mark.
    EXPECT_EQ(pasteInto.targetList->GetItem(1)->GetFlags() & ZuListItemFlag::CheckMask, 0);

    // Into another multi-parameter of the same instance, through its window's handler.
    Editor* e3 = Open(3);
    // The clipboard still holds what e copied, so the same contents go in a second time.
    e3->OnPaste(nullptr);
    EXPECT_EQ(Stored(Multi(3)), Stored(m));
    EXPECT_EQ(Utf8(controls->GetButton(3)->GetContent().GetText()), "Sweep");
}

TEST_F(MultiParameterEditorTest, DefaultsCopyAsModeValueModeValueAndTargetsWithTheirShape) {
    ZuMultiParameter& m = Multi(0);
    Target(m, 0, amount).value.f.current = 0.5;
    Target(m, 1, time).value.f.current = 0.5;
    // With value 0.5, maximum 1 and range mode 0 a target writes just its parameter name and
    // FullRange; the two values are left out.
    for (ZuParameterToEdit* t : m.targets) {
        t->maxValue.f.current = 1;
        t->rangeMode = 0;
    }
    Open(0)->Copy();
    // Read by Python's ElementTree: the root's attributes, each target's, its children.
    const std::string listed = ZuTest::RunPython(
        "import sys, xml.etree.ElementTree as E\n"
        "r = E.fromstring(sys.stdin.buffer.read())\n"
        "print(r.tag, sorted(r.attrib))\n"
        "for p in r: print(p.tag, sorted(p.attrib), [c.tag for c in p])\n",
        ClipboardText());
    // The script sorts the attribute names, so their order in the XML does not matter. Each target
    // has a Shape child although no shape was set.
    EXPECT_EQ(listed, "MultiParameter ['Mode', 'Value', 'ValueMode']\n"
                      "Parameter ['FullRange', 'ParameterName'] ['Shape']\n"
                      "Parameter ['FullRange', 'ParameterName'] ['Shape']\n");
}

TEST_F(MultiParameterEditorTest, PlainTextChangesNothingAndAnOldRootGivesOneTarget) {
    ZuMultiParameter& m = Multi(0);
    ThreeTargets(m);
    m.name = "Kept";
    Editor* e = Open(0);
    const std::string before = Stored(m);
    // One text is no XML at all, the other breaks off inside a tag. Neither may leave a
    // half-loaded multi-parameter behind, so both roads, the throwing Paste() and the handler, are
    // compared with the stored text from before.
    for (const char* text : {"just words", "<MultiParameter Name=\"cut\"><Parameter"}) {
        SCOPED_TRACE(text);
        PutOnClipboard(text);
        EXPECT_THROW(e->Paste(), ZuException);
        e->OnPaste(nullptr); // the guard swallows it
        EXPECT_EQ(Stored(m), before);
    }
    ZuClipboard::SetText(ZuString("other format only"));
    EXPECT_THROW(e->Paste(), ZuException);
    EXPECT_EQ(Stored(m), before);

    // An older document: the one target lives in the root's own attributes; no "Enabled":
    // the multi-parameter stays disabled.
    m.enabled.b.current = 1;
    const std::string id = Utf8(adapter.GetParameterID(depth));
    // There are no Parameter children, so the single target is made from the root, and the three
    // targets from before are gone. FullRange="2" becomes range mode 2.
    PutOnClipboard("<?xml version=\"1.0\" encoding=\"utf-8\"?><MultiParameter Name=\"Old\" Mode=\"switch\" "
                   "Value=\"0.25\" ParameterName=\"" + id + "\" FullRange=\"2\" Invert=\"1\"/>");
    e->Paste();
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.targets[0]->index, depth);
    EXPECT_EQ(m.targets[0]->rangeMode, 2);
    EXPECT_TRUE(m.targets[0]->invert);
    EXPECT_EQ(m.mode.load(), ZuMultiSwitch) << "mode names are read without regard to case";
    // It was set to 1 just before the paste, so the 0 comes from the missing attribute and is not
    // left over.
    EXPECT_EQ(m.enabled.b.current, 0);
    EXPECT_EQ(Utf8(e->nameEdit->GetText()), "Old");
    EXPECT_EQ(e->targetList->GetItemCount(), 1);
}

} // namespace
