// The controller editor over the maker plug-in's mappings: the source names, the rows bound
// straight to the mappings, MIDI learn, the editor's presets, typed target values, the Enable
// switches, and the window's owning slot and open pointer.
#include "MappingTestSupport.h"
#include "editor/ZuControllerEditor.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/trees/ZuStringListBoxWithTreeWindow.h"
#include "values/number/ZuValueNumber.h"
#include "values/unit/ZuValueUnits.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace ZuEditorTest;
using ZuTest::Utf8;
using Editor = ZuAdapterEditor::ControllerEditor;

namespace {

// Holds the plug-in and one controller editor. A test prepares the mappings, calls Open, and then
// drives the controls the way a user would, checking the mappings themselves. The destructor body
// runs before the members are destroyed, so the editor is gone before the plug-in whose mappings
// it is bound to.
class ControllerEditorTest : public ZuModuleTestT<PanelGui> {
protected:
    ~ControllerEditorTest() override {
        delete editor;
        editor = nullptr;
    }
    // Kept apart from the set-up so that a test can fill mappings first and see what opening does
    // with them. The fixture holds a single pointer, so a test calls this once.
    Editor* Open() {
        editor = new Editor(&plugin);
        return editor;
    }
    // A missing control ends the test as failed (the exception), never with a null dereference.
    ZuControl* In(ZuControl* panel, const char* name) {
        // A null panel is treated like a missing control, so nested lookups such as In(In(panel,
        // "Values"), "Mode") fail with the name that was not found.
        ZuControl* c = panel ? Find(panel, name) : nullptr;
        if (!c) throw std::runtime_error(std::string("no control ") + name);
        return c;
    }
    // Reads what the control displays rather than the value behind it, so a control that was
    // rebound but not redrawn is noticed.
    std::string Text(ZuControl* c) {
        auto* content = dynamic_cast<ZuControlContent*>(c);
        if (!content) throw std::runtime_error("the control shows no content");
        return Utf8(content->GetContent().GetText());
    }
    ZuControl* ControllerValues() { return In(editor->GetControllersPanel(), "Values"); }
    ZuControl* ControllerMidi() { return In(editor->GetControllersPanel(), "MIDI"); }
    // A caption button pressed: its bound flag toggles, then its event.
    static void Press(ZuCaptionButton* button) {
        *button->switchedValue = !*button->switchedValue;
        // The event goes out after the flag has flipped, so a handler that reads the flag sees the
        // new state.
        button->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, button, button});
    }
    // Sends one controller message through the whole learn path: the plug-in takes it, hands over
    // its learn events, and the event queue then runs the editor's handlers. Channels are
    // zero-based here but one-based in a mapping, so channel0 = 2 is stored as 3.
    void Learn(int32_t channel0, int32_t cc) {
        plugin.ProcessMIDIController(0, 0, channel0, cc, 0.5);
        // What the plug-in editor's timer does on the GUI thread.
        plugin.DeliverLearnEvents();
        ZuEventProcessor::Global().Process();
    }

    // The host is declared before the plug-in that keeps its address; members are destroyed in
    // reverse order, so it outlives the plug-in.
    ResizingHostAdapter host;
    TestPlugin plugin{&host};
    Editor* editor = nullptr;
};

TEST_F(ControllerEditorTest, SourceNamesNumberTheControllersAndNameTheKnownOnes) {
    Open();
    const ZuStringList& names = editor->GetSourceNames();
    // Indices 0 to 127 are the MIDI controller numbers and 128 to 131 the other sources, which
    // gives 128 + 4 = 132 names.
    ASSERT_EQ(names.Count(), 132);
    // A controller number without a known name shows the bare number, as 20 does; the sources from
    // 128 on show a name without a number.
    const struct {
        int32_t index;
        const char* text;
    } cases[] = {{0, "0 - Bank select"}, {7, "7 - Main volume"}, {20, "20"},           {74, "74 - Brightness"},
                 {127, "127 - Poly on"}, {128, "Aftertouch"},     {129, "Pitch-bend"}, {131, "Velocity (on)"}};
    for (const auto& c : cases) EXPECT_EQ(Utf8(names[c.index]), c.text) << c.index;
}

TEST_F(ControllerEditorTest, OpeningNamesMappingsWithoutAParameterNameAndStartsWithoutLearning) {
    const int32_t mix = plugin.Index("mix");
    // Mappings 3 and 4 have an index but an empty name, which opening fills with the ID of that
    // parameter. Mapping 5 already has a name, and opening leaves it as it is.
    ZuController& m = plugin.GetController(3);
    m.parameterName = ZuString();
    m.index = mix;
    plugin.GetNoteController(4).parameterName = ZuString();
    plugin.GetNoteController(4).index = mix;
    plugin.GetController(5).parameterName = ZuString("kept");
    Open();
    const std::string id = Utf8(plugin.GetParameterID(mix));
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(Utf8(m.parameterName), id);
    EXPECT_EQ(Utf8(plugin.GetNoteController(4).parameterName), id);
    EXPECT_EQ(Utf8(plugin.GetController(5).parameterName), "kept");
    // The learn accessors return references to the editor's own flags; they start false for all
    // kCount rows of both lists.
    for (int32_t k = 0; k < Editor::kCount; ++k) {
        EXPECT_FALSE(editor->ControllerLearn(k));
        EXPECT_FALSE(editor->NoteLearn(k));
    }
    EXPECT_FALSE(editor->PresetSwitchLearn());
    EXPECT_EQ(Utf8(editor->name), "ControllerEditor");
    EXPECT_EQ(editor->minimalClientWidth, 600);
    EXPECT_EQ(Utf8(editor->GetPresetManager().GetPresetsFileName()), "ProductControllerspresets.xml");
}

// Learn is a flag of its own for each row, so several rows can learn from one message, and a row
// goes on learning until its flag is switched off or the window closes.
TEST_F(ControllerEditorTest, LearnSetsEveryLearningMappingAndKeepsLearning) {
    Open();
    auto* learn = ControllerMidi()->captionButtons[0];
    for (const int32_t row : {2, 5}) {
        editor->GetControllerList()->SetSelected(row, true);
        // The row change reaches the editor through the event queue. Processing it before the
        // press makes the caption button's bound flag that of the newly selected row; otherwise
        // the press would toggle the previous row's flag.
        ZuEventProcessor::Global().Process();
        Press(learn);
    }
    EXPECT_TRUE(editor->ControllerLearn(2));
    EXPECT_TRUE(editor->ControllerLearn(5));
    // Row 3 is not learning, so its channel serves as the control value for the message below.
    const int32_t untouched = plugin.GetController(3).channel;
    Learn(2, 74); // channel 3 on the wire is 2 in the message
    for (const int32_t row : {2, 5}) {
        EXPECT_EQ(plugin.GetController(row).channel, 3) << row;
        EXPECT_EQ(plugin.GetController(row).controller, 74) << row;
    }
    EXPECT_EQ(plugin.GetController(3).channel, untouched);
    // A pitch bend is learned too, into both, and the switcher names it.
    plugin.ProcessPitchBend(0, 0, 0, 0.25);
    // The same delivery as in Learn, spelled out because this message is a pitch bend. Channel 0
    // is stored as 1 and the source as 129, its index in the source names.
    plugin.DeliverLearnEvents();
    ZuEventProcessor::Global().Process();
    for (const int32_t row : {2, 5}) {
        EXPECT_EQ(plugin.GetController(row).channel, 1) << row;
        EXPECT_EQ(plugin.GetController(row).controller, 129) << row;
    }
    // Selecting row 2 again does two jobs: the switchers show what it has learned, and the next
    // press acts on its learn flag.
    editor->GetControllerList()->SetSelected(2, true);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Text(In(ControllerMidi(), "Controller")), "Pitch-bend");
    EXPECT_EQ(Text(In(ControllerMidi(), "Channel")), "1");
    // Learn off for row 2: only row 5 follows.
    Press(learn);
    // Row 2 keeps the pitch bend, 129, while row 5 takes controller 7 and channel 9 + 1 = 10.
    Learn(9, 7);
    EXPECT_EQ(plugin.GetController(2).controller, 129);
    EXPECT_EQ(plugin.GetController(5).controller, 7);
    EXPECT_EQ(plugin.GetController(5).channel, 10);
    // Closing the window ends every learn: a later message changes nothing.
    editor->PresetSwitchLearn() = true;
    editor->NoteLearn(0) = true;
    editor->Show();
    editor->Close();
    // Controller 1 is a number that neither row 5 nor the preset trigger should hold afterwards,
    // so a learn left running would show.
    Learn(0, 1);
    EXPECT_EQ(plugin.GetController(5).controller, 7);
    EXPECT_NE(plugin.GetPresetTrigger().controller, 1);
    EXPECT_FALSE(editor->ControllerLearn(5) || editor->NoteLearn(0) || editor->PresetSwitchLearn());
}

TEST_F(ControllerEditorTest, NoteAndPresetSwitchLearning) {
    Open();
    editor->NoteLearn(1) = true;
    editor->PresetSwitchLearn() = true;
    // A single note-on serves both learners: note mapping 1 takes its note and channel, and the
    // preset switch takes it as a velocity source.
    plugin.ProcessNote(0, 0, 4, 61, 0.8, true);
    plugin.DeliverLearnEvents();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(plugin.GetNoteController(1).channel, 5);
    EXPECT_EQ(plugin.GetNoteController(1).note, 61);
    // Mapping 0 is not learning and keeps its note, although the same message passed by.
    EXPECT_EQ(plugin.GetNoteController(0).note, 48);
    // The note-on also reaches the controller learning as velocity.
    EXPECT_EQ(plugin.GetPresetTrigger().channel, 5);
    // 131 is "Velocity (on)" in the source names.
    EXPECT_EQ(plugin.GetPresetTrigger().controller, 131);
    // The preset switch is still learning, so a later controller message replaces the velocity
    // source.
    Learn(0, 64);
    EXPECT_EQ(plugin.GetPresetTrigger().channel, 1);
    EXPECT_EQ(plugin.GetPresetTrigger().controller, 64);
}

TEST_F(ControllerEditorTest, AnotherRowRebindsEveryValueControl) {
    ZuController& four = plugin.GetController(4);
    // Each field gets a value of its own, so a control bound to the wrong field of the right
    // mapping would show.
    four.value.f.current = 0.25;
    four.maxValue.f.current = 0.75;
    four.range.f.current = 0.5;
    four.rangeMode = 1;
    four.invert.b.current = 1;
    four.channel = 9;
    four.controller = 20;
    ZuNoteController& six = plugin.GetNoteController(6);
    six.note = 60;
    six.mode = ZuNoteSwitch;
    Open();
    auto* value = dynamic_cast<ZuTracker*>(In(ControllerValues(), "Value"));
    auto* number = dynamic_cast<ZuValueDouble*>(value->GetValue());
    // With no row chosen yet, the controls are bound to mapping 0.
    EXPECT_EQ(number->GetValuePointer(), &plugin.GetController(0).value.f.current);
    editor->GetControllerList()->SetSelected(4, true);
    editor->GetNoteList()->SetSelected(6, true);
    ZuEventProcessor::Global().Process();
    // The pointer taken before the row change is still used here: the editor keeps its value
    // objects and moves their targets. The comparison is by address, so a copy of the mapping's
    // value would not pass.
    EXPECT_EQ(number->GetValuePointer(), &four.value.f.current);
    auto* max = dynamic_cast<ZuValueDouble*>(dynamic_cast<ZuTracker*>(In(ControllerValues(), "MaxValue"))->GetValue());
    auto* depth = dynamic_cast<ZuValueDouble*>(dynamic_cast<ZuTracker*>(In(ControllerValues(), "Depth"))->GetValue());
    EXPECT_EQ(max->GetValuePointer(), &four.maxValue.f.current);
    EXPECT_EQ(depth->GetValuePointer(), &four.range.f.current);
    EXPECT_EQ(Text(In(ControllerValues(), "Range mode")), "Full range");
    EXPECT_EQ(dynamic_cast<ZuCheckBox*>(In(ControllerValues(), "Invert"))->GetState(), 1);
    EXPECT_EQ(Text(In(ControllerMidi(), "Channel")), "9");
    EXPECT_EQ(Text(In(ControllerMidi(), "Controller")), "20");
    ZuControl* noteMidi = In(editor->GetNotesPanel(), "MIDI");
    EXPECT_EQ(Text(In(noteMidi, "Note")), Utf8(ZuValueMIDINote::NoteText(60)));
    EXPECT_EQ(Text(In(In(editor->GetNotesPanel(), "Values"), "Mode")), "Switch");
    // A moved control writes the selected mapping only.
    value->SetNormalizedValue(0.5, false);
    EXPECT_DOUBLE_EQ(four.value.f.current, 0.5);
    EXPECT_DOUBLE_EQ(plugin.GetController(0).value.f.current, 0.0);
    EXPECT_EQ(Utf8(dynamic_cast<ZuButton*>(editor->GetControllerParameterButton())->GetContent().GetText()),
              Utf8(four.parameterName));
}

TEST_F(ControllerEditorTest, TypedValuesAreParsedByTheTargetAndClamped) {
    // The gain's text is linear in dB over -24 to 0, so the normalized value is (dB + 24) / 24.
    // For example -6 dB gives 18 / 24 = 0.75 and -18 gives 6 / 24 = 0.25.
    const int32_t gain = plugin.Index("gain");
    ZuController& m = plugin.GetController(0);
    m.index = gain;
    m.parameterName = ZuString("gain");
    m.value.f.current = 0.5;
    Open();
    ZuValue* value = dynamic_cast<ZuTracker*>(In(ControllerValues(), "Value"))->GetValue();
    // The tracker shows the text of the parameter the mapping points to, not the stored 0.5.
    EXPECT_EQ(Utf8(value->GetValueText()), Utf8(plugin.GetParameterValueNameFrom01(gain, 0.5)));
    // The order of the cases matters, since a text that is not a number keeps the value before it:
    // "nan" keeps the 1.0 of "12", and "NaN dB" keeps the 0.25 of "-18". Out of range, -48 dB
    // would give -1 and becomes 0, and 12 would give 1.5 and becomes 1.
    const struct {
        const char* typed;
        double expected;
    } cases[] = {{"-6 dB", 0.75}, {"-48 dB", 0.0}, {"12", 1.0}, {"nan", 1.0}, {"-18", 0.25}, {"NaN dB", 0.25}};
    for (const auto& c : cases) {
        value->SetValueText(ZuString(c.typed));
        EXPECT_DOUBLE_EQ(m.value.f.current, c.expected) << c.typed;
    }
    // The maximum's text is the target's too; the depth keeps its own.
    ZuValue* max = dynamic_cast<ZuTracker*>(In(ControllerValues(), "MaxValue"))->GetValue();
    // On the same scale, -12 dB is 12 / 24 = 0.5.
    max->SetValueText(ZuString("-12 dB"));
    EXPECT_DOUBLE_EQ(m.maxValue.f.current, 0.5);
    ZuNoteController& n = plugin.GetNoteController(0);
    // The index is set while the window is already open, so the typed text has to be parsed by the
    // parameter the mapping points to now. -3 dB gives 21 / 24 = 0.875.
    n.index = gain;
    ZuValue* minimum = dynamic_cast<ZuTracker*>(In(In(editor->GetNotesPanel(), "Values"), "MinValue"))->GetValue();
    minimum->SetValueText(ZuString("-3 dB"));
    EXPECT_DOUBLE_EQ(n.value.f.current, 0.875);
}

TEST_F(ControllerEditorTest, IntervalModeKeepsDepthAndMaximumEnabled) {
    plugin.GetController(0).rangeMode = 4;
    // With the controllers switched off the panel's contents are disabled as a whole, which would
    // hide what the range mode itself does.
    plugin.SetControllersEnabled(true);
    Open();
    EXPECT_EQ(Text(In(ControllerValues(), "Range mode")), "Interval");
    EXPECT_TRUE(In(ControllerValues(), "Depth")->IsEnabled());
    EXPECT_TRUE(In(ControllerValues(), "MaxValue")->IsEnabled());
}

TEST_F(ControllerEditorTest, EnableSwitchesTheWholeContentsOfItsPanel) {
    // All three switches start on, so the first press in the loop below switches a panel off and
    // the second switches it back on.
    plugin.SetControllersEnabled(true);
    plugin.SetNoteControllersEnabled(true);
    plugin.GetPresetTrigger().enabled = true;
    Open();
    struct Case {
        ZuPanel* panel;
        const char* inner;
    } cases[] = {{editor->GetControllersPanel(), "Depth"},
                 {editor->GetNotesPanel(), "MinValue"},
                 {editor->GetPresetSwitchPanel(), "Controller"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.panel->name));
        ZuCaptionButton* enable = c.panel->captionButtons[0];
        // One control inside the panel stands for its contents; In finds it by name, even when it
        // sits in a nested panel.
        ZuControl* inner = In(c.panel, c.inner);
        EXPECT_TRUE(inner->IsEnabled());
        Press(enable);
        EXPECT_FALSE(*enable->switchedValue);
        EXPECT_FALSE(inner->IsEnabled());
        // The panel, its caption and its caption buttons stay usable.
        EXPECT_TRUE(c.panel->IsEnabled());
        for (ZuCaptionButton* b : c.panel->captionButtons) EXPECT_TRUE(b->flags & 0x20);
        Press(enable);
        EXPECT_TRUE(inner->IsEnabled());
    }
    // The loop pressed each switch twice, so all three are on again. This single press turns off
    // the controllers and their list, and the note mappings must stay on.
    Press(editor->GetControllersPanel()->captionButtons[0]);
    EXPECT_FALSE(plugin.AreControllersEnabled());
    EXPECT_FALSE(editor->GetControllerList()->IsEnabled());
    EXPECT_TRUE(plugin.AreNoteControllersEnabled());
}

TEST_F(ControllerEditorTest, APresetRestoresEveryMappingButNotTheSwitches) {
    Open();
    std::vector<std::string> names;
    for (ZuCaptionButton* b : editor->captionButtons) names.push_back(Utf8(b->name));
    EXPECT_EQ(names, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
    EXPECT_EQ(editor->GetPresetManager().presetsButton, static_cast<ZuObject*>(editor->captionButtons[0]));
    // Marks every mapping with values that depend on both v and the row, so a mix-up of rows or of
    // stamps shows. The product v * 10 is cut to a whole number: 0.25 adds 2 and 0.5 adds 5.
    auto stamp = [&](double v) {
        for (int32_t k = 0; k < Editor::kCount; ++k) {
            ZuController& c = plugin.GetController(k);
            c.enabled.b.current = 1;
            c.value.f.current = v;
            c.controller = k + 1 + static_cast<int32_t>(v * 10);
            ZuNoteController& n = plugin.GetNoteController(k);
            n.enabled.b.current = 1;
            n.note = 40 + k + static_cast<int32_t>(v * 10);
        }
    };
    stamp(0.25);
    plugin.SetControllersEnabled(true);
    ZuXMLItem preset;
    preset.SetName("preset");
    // The name dialog cancelled: nothing stored.
    ws.AddScriptStep([&] {
        // The name dialog is the modal window that is neither the editor nor the test's own
        // window. The step is queued before SavePreset because that call runs the dialog and
        // returns after it has closed; result 2 cancels.
        for (ZuControl* w : windows.Windows())
            if (w != editor && w != window.get() && w->GetFlag(ZuControlFlag::Modal)) w->CloseWithResult(2);
    });
    // The name is asked for before anything is written, so a cancel leaves the item without
    // mappings and without a name.
    EXPECT_FALSE(editor->SavePreset(&preset, 2, editor, false));
    EXPECT_EQ(preset.FindSubItem("Controllers"), nullptr);
    EXPECT_FALSE(preset.HasAttribute("name"));
    ws.AddScriptStep([&] {
        for (ZuControl* w : windows.Windows())
            if (w != editor && w != window.get() && w->GetFlag(ZuControlFlag::Modal)) w->CloseWithResult(1);
    });
    // The proposal taken as it stands: one past the rows shown.
    ASSERT_TRUE(editor->SavePreset(&preset, 2, editor, false));
    // The proposal comes from the row count passed in: 2 rows give "Preset 3".
    EXPECT_EQ(Utf8(editor->GetPresetName(&preset)), "Preset 3");
    // A replaced preset keeps its name and asks nothing.
    preset.SetAttribute("name", "first");
    // No step is queued for this call, as the last argument marks a replacement and no dialog
    // needs an answer.
    ASSERT_TRUE(editor->SavePreset(&preset, 2, editor, true));
    EXPECT_EQ(Utf8(editor->GetPresetName(&preset)), "first");
    ZuXMLItem unnamed;
    EXPECT_EQ(Utf8(editor->GetPresetName(&unnamed)), "Unnamed preset");

    // Everything is changed after saving, so the values found after the load can only have come
    // from the preset.
    stamp(0.5);
    plugin.SetControllersEnabled(false);
    plugin.GetPresetTrigger().controller = 99;
    ASSERT_TRUE(editor->LoadPreset(&preset));
    for (int32_t k = 0; k < Editor::kCount; ++k) {
        EXPECT_DOUBLE_EQ(plugin.GetController(k).value.f.current, 0.25) << k;
        // Back to the first stamp: the 2 is 0.25 * 10 cut to a whole number, where the second
        // stamp had added 5.
        EXPECT_EQ(plugin.GetController(k).controller, k + 1 + 2) << k;
        EXPECT_EQ(plugin.GetNoteController(k).note, 40 + k + 2) << k;
    }
    // The controllers were on when the preset was saved and off when it was loaded; the load keeps
    // them off. The preset switch's own mapping is left alone too.
    EXPECT_FALSE(plugin.AreControllersEnabled());
    EXPECT_EQ(plugin.GetPresetTrigger().controller, 99);
}

TEST_F(ControllerEditorTest, ChoosingTheParameterRenamesTheMappingAndCancelKeepsIt) {
    Open();
    const int32_t drive = plugin.Index("drive");
    const std::string id = Utf8(plugin.GetParameterID(drive));
    // Cancel comes first, while mapping 0 does not yet point to "drive"; after an accepted choice
    // a cancel could no longer be told from a second choice.
    for (const int32_t result : {2, 1}) {
        ws.AddScriptStep([&] {
            for (ZuControl* w : windows.Windows())
                if (Utf8(w->name) == "ParameterSelector") {
                    auto* selector = dynamic_cast<ZuStringListBoxWithTreeWindow*>(w);
                    // The row is selected in both rounds, so the dialog's result alone decides
                    // whether the mapping changes.
                    selector->SelectValue(drive);
                    w->CloseWithResult(result);
                }
        });
        editor->OnSelectControllerParameter(nullptr);
        const bool chosen = result == 1;
        // Comparing with chosen covers both rounds: after a cancel the index must differ from
        // drive, after result 1 it must equal it.
        EXPECT_EQ(plugin.GetController(0).index == drive, chosen) << result;
        EXPECT_EQ(Utf8(plugin.GetController(0).parameterName) == id, chosen) << result;
    }
    EXPECT_EQ(Utf8(dynamic_cast<ZuButton*>(editor->GetControllerParameterButton())->GetContent().GetText()), id);
}

TEST_F(ControllerEditorTest, OpeningTwiceDeletesTheFirstAndRefreshesReachTheSecond) {
    auto editors = [&] {
        int32_t n = 0;
        // The comparison adds 1 for each window with the editor's name, so the count shows a
        // window left over from an earlier opening.
        for (ZuControl* w : windows.Windows()) n += Utf8(w->name) == "ControllerEditor";
        return n;
    };
    // The editor object owns the window; the adapter reaches it through its link.
    ZuAdapterEditor object(plugin, nullptr);
    ASSERT_EQ(ZuAdapterEditor::Of(plugin), &object);
    object.OpenControllerEditor();
    Editor* first = object.GetOpenControllerEditor();
    ASSERT_NE(first, nullptr);
    // Opening again deletes the first window, so the pointer first must not be used from here on.
    object.OpenControllerEditor();
    Editor* second = object.GetOpenControllerEditor();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(editors(), 1);
    EXPECT_EQ(object.GetControllerEditorWindow(), static_cast<ZuObject*>(second));
    plugin.GetController(0).value.f.current = 0.5;
    auto* value = dynamic_cast<ZuTracker*>(Find(second->GetControllersPanel(), "Value"));
    ASSERT_NE(value, nullptr);
    // Read after the mapping was changed directly, yet still the old text: the tracker's content
    // is updated by the refresh, not by the write.
    const std::string before = Utf8(value->GetContent().GetText());
    plugin.RefreshControllerEditor();
    EXPECT_NE(Utf8(value->GetContent().GetText()), before);
    // Closing forgets the open window but keeps it in the slot.
    second->Close();
    EXPECT_EQ(object.GetOpenControllerEditor(), nullptr);
    EXPECT_EQ(object.GetControllerEditorWindow(), static_cast<ZuObject*>(second));
    // A refresh with no open window has nothing to reach and must simply return.
    plugin.RefreshControllerEditor();
    object.OpenControllerEditor();
    EXPECT_EQ(editors(), 1);
}

} // namespace
