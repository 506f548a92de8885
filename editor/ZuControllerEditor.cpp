/*
 * Edits the adapter's MIDI mappings in place, through one set of value objects that is pointed at
 * whichever list row is selected. The constructor builds three panels over placeholder storage;
 * Update then binds the row-dependent values to the selected ZuController and ZuNoteController, so
 * it has to run after a row change, a learned message or a preset load. Learn flags are kept per
 * row, and the adapter's MIDI events write into each mapping whose flag is set. Texts in the
 * target parameter's own units come from static callbacks that reach the editor through a tag
 * attached to the value. The preset switch trigger is a single record, so its controls are bound
 * once and stay bound.
 */
#include "editor/ZuControllerEditor.h"

#include "core/ZuException.h"
#include "core/ZuRelaxed.h"
#include "editor/ZuEditorMenus.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "presets/gui/ZuPresetWindow.h"
#include "values/ZuEnumIdentifiers.h"
#include "values/choice/ZuValueEnum.h"
#include "values/choice/ZuValueList.h"
#include "values/number/ZuValueNumber.h"
#include "values/unit/ZuValueUnits.h"

#include <algorithm>
#include <cmath>

using Adapter = ZuAudioEffectPluginToAudioPluginAdapter;
using Editor = ZuAdapterEditor::ControllerEditor;

namespace {

// The switchers' enumerations.
enum ZuControllerRangeMode : int32_t {};
enum ZuNoteModeChoice : int32_t {};

} // namespace

// The two enumerations have no enumerators: they exist as distinct types, so that each ZuValueEnum
// instantiation can be tied to its own identifiers here while the mapping stores a plain int32_t.
ZU_ENUM_TRAITS(ZuControllerRangeMode, ZuEnumRangeMode);
ZU_ENUM_TRAITS(ZuNoteModeChoice, ZuEnumNoteControllerMode);

// A mapping's stored channel is the index into this table: 0 shows "All" and 10 shows "10".
// Reordering the entries would change the meaning of stored channels, and the length has to match
// the 17 given to each channel value.
const char* const ZuControllerChannelNames[17] = {"All", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                                  "9",   "10", "11", "12", "13", "14", "15", "16"};

// Searches a short table from front to back, so the order of the entries does not matter. Numbers
// without an entry, such as 3, 11 or 32, fall through to null, and so does a number outside the
// MIDI range. The result points to a string literal, so the caller must not free it.
const char* ZuControllerName(int32_t n) noexcept {
    struct Entry {
        int32_t number;
        const char* name;
    };
    static constexpr Entry kNames[] = {
        {0, "Bank select"},
        {1, "Modulation wheel"},
        {2, "Breath controller"},
        {4, "Foot controller"},
        {5, "Portamento time"},
        {6, "Data entry MSB"},
        {7, "Main volume"},
        {8, "Balance"},
        {10, "Pan"},
        {12, "Effect control 1"},
        {13, "Effect control 2"},
        {16, "General purpose 1"},
        {17, "General purpose 2"},
        {18, "General purpose 3"},
        {19, "General purpose 4"},
        {64, "Damper pedal"},
        {65, "Portamento"},
        {66, "Sostenuto"},
        {67, "Soft pedal"},
        {68, "Legato footswitch"},
        {69, "Hold 2"},
        {70, "Sound variation"},
        {71, "Timbre/harmonic content"},
        {72, "Release time"},
        {73, "Attack time"},
        {74, "Brightness"},
        {80, "General purpose 5"},
        {81, "General purpose 6"},
        {82, "General purpose 7"},
        {83, "General purpose 8"},
        {84, "Portamento control"},
        {91, "Effects 1 depth"},
        {92, "Effects 2 depth"},
        {93, "Effects 3 depth"},
        {94, "Effects 4 depth"},
        {95, "Effects 5 depth"},
        {96, "Data increment"},
        {97, "Data decrement"},
        {121, "Reset controllers"},
        {122, "Local control"},
        {123, "All notes off"},
        {124, "Omni off"},
        {125, "Omni on"},
        {126, "Mono on"},
        {127, "Poly on"},
    };
    for (const Entry& e : kNames)
        if (e.number == n) return e.name;
    return nullptr;
}

namespace {

constexpr uint32_t kText = 0x18;
constexpr int32_t kEnableIcon = 31;

// Translates a text meant for display. The names that identify controls are passed as plain
// ZuString instead, so they stay the same in every language.
ZuString T(const char* text) { return ZuTranslate(ZuString(text)); }

// A value whose binding the editor moves to the selected mapping.
template <typename V, typename Stored>
class Rebound : public V {
public:
    using V::V;
    // Only the pointer moves; neither the old nor the new variable is written. The value is marked
    // changed because the number behind it may differ although nobody set it. The variable has to
    // outlive the binding, which holds for the adapter's mappings as long as the adapter outlives
    // the window.
    void Bind(Stored& variable) noexcept {
        this->value_ = &variable;
        this->changed_ = true;
    }
};

using UnitValue = Rebound<ZuValueDouble, double>;
using ChannelValue = Rebound<ZuValueTextList, int32_t>;
using SourceValue = Rebound<ZuValueStringList, int32_t>;
using RangeModeValue = Rebound<ZuValueEnum<ZuControllerRangeMode>, int32_t>;
using NoteModeValue = Rebound<ZuValueEnum<ZuNoteModeChoice>, int32_t>;
using NoteValue = Rebound<ZuValueMIDINote, int>;

// Initial storage of the value objects before the first Update binds them.
struct Initial {
    // The value objects need something to point at while the panels are being built. Each field
    // here backs one of them, and the first Update leaves none of them bound to this storage.
    double value = 0, maxValue = 1, depth = 1, minValue = 0, noteMaxValue = 1;
    int32_t rangeMode = 4, noteMode = 0, controllerChannel = 0, noteChannel = 0, source = 0;
    int note = 48;
};

// Makes a value over the range 0…1 with steps of 0.1% and 1% of that range. With a text callback
// it reads and writes the text of the mapped parameter; with null it keeps its ordinary number
// text, as Depth does. The storage is referenced, not copied.
UnitValue* Unit(double& storage, ZuValue::TextCallback text, Adapter* owner, Editor* editor) {
    auto* v = new UnitValue(ZuValueBinding<double>::External(storage), 0.0, 1.0);
    v->SetSteps(0.001, 0.01);
    if (text) {
        v->customTextCallback = text;
        // The callback is a plain static function that receives only the value, so the adapter and
        // the editor travel with the value in this tag. The value owns the tag, and the tag owns
        // neither of the two objects it points to.
        v->Attached().Set(ZuOwnedObject::Owned, new Editor::ParameterTag(owner, editor));
    }
    return v;
}

ZuCaptionButton* EnableButton(bool* value) {
    auto* button = new ZuCaptionButton();
    button->content = ZuContent::FromStdIcon(kEnableIcon, 0);
    button->flags |= 0x02;
    // The button switches this bool directly, so the pointer must stay valid as long as the button
    // exists.
    button->switchedValue = value;
    return button;
}

// The button switches the bool it is given and nothing else. For the two lists that bool is the
// shown copy, and OnLearnButton has to carry it into the selected row's flag; for the preset
// switch it is the learn flag itself.
ZuCaptionButton* LearnButton(bool* shown) {
    auto* button = new ZuCaptionButton();
    button->content = ZuContent::FromString(T("Learn"), kText);
    button->flags |= 0x02;
    button->switchedValue = shown;
    button->helpText = T("<name>Learn</name> enables or disables MIDI learn.");
    return button;
}

// The panel needs both arguments: parent makes it a child control, while layout gives it its place
// among the rows. The name serves twice, untranslated as the control's name and translated as the
// caption.
ZuPanel* InnerPanel(ZuControl* parent, ZuLayout* layout, const char* name) {
    auto* panel = new ZuPanel(parent, ZuString(name), true);
    panel->SetCaption(T(name), ZuCaptionType::Small);
    layout->Add(panel);
    return panel;
}

// The mapping a value text stands for, by the tag the value owns.
template <typename Mapping, typename Field>
ZuString TargetText(ZuString& output, ZuValue& value, const ZuString& input, Mapping& (*mapping)(Editor&), Field field) {
    auto* tag = dynamic_cast<Editor::ParameterTag*>(value.Attached().Get());
    auto* number = dynamic_cast<ZuValueDouble*>(&value);
    // Without a tag, an editor or a double value there is no parameter to ask, so the value's own
    // format is the fallback and the input is ignored.
    if (!tag || !tag->editor || !number) {
        output = value.FormatValue();
        return output;
    }
    // The mapping is looked up on each call and not remembered, so the text follows the selected
    // row. The field pointer then picks which of the mapping's two parameter records is meant.
    Mapping& m = mapping(*tag->editor);
    ZuPluginParameter& record = m.*field;
    // Empty input is a request for the current text: the adapter turns the stored 0…1 number into
    // the wording of the mapped parameter. Any other input is text to be parsed and stored.
    if (input.IsEmpty()) {
        output = tag->owner->GetParameterValueNameFrom01(m.index, ZuRelaxedLoad(record.f.current));
        return output;
    }
    // Parsing uses the mapped parameter's own units and yields a position in 0…1. A result of 1.3
    // is stored as 1.0 and one of -0.2 as 0.0, so the mapping stays within the range.
    const double parsed = tag->owner->ParseParameterValueName(m.index, input);
    // A text that parses to no number leaves the mapping as it is.
    if (!std::isnan(parsed)) ZuRelaxedStore(record.f.current, std::clamp(parsed, 0.0, 1.0));
    // The typed text is handed back even when it was not a number; the stored value decides what
    // the next formatting call shows.
    output = input;
    return output;
}

// ControllerRow and NoteRow fall back to row 0, so these two yield a mapping even when no valid
// row is selected.
ZuController& SelectedController(Editor& e) { return e.GetOwner()->GetController(e.ControllerRow()); }
ZuNoteController& SelectedNote(Editor& e) { return e.GetOwner()->GetNoteController(e.NoteRow()); }

} // namespace

// Keeps the value objects reachable for rebinding. The pointers are null until
// BuildControllersPanel and BuildNotesPanel fill them, and Update uses them without a check, so
// both panels have to be built before the first Update. A new row-dependent value needs a pointer
// here, a creation step and a Bind call in Update.
struct Editor::Bindings {
    Initial initial;
    ChannelValue* controllerChannel = nullptr;
    SourceValue* controllerSource = nullptr;
    UnitValue* value = nullptr;
    UnitValue* maxValue = nullptr;
    UnitValue* depth = nullptr;
    RangeModeValue* rangeMode = nullptr;
    ChannelValue* noteChannel = nullptr;
    NoteValue* note = nullptr;
    NoteModeValue* noteMode = nullptr;
    UnitValue* minValue = nullptr;
    UnitValue* noteMaxValue = nullptr;
};

// The four text callbacks differ only in which mapping and which field they hand to TargetText.
// Each has to name the same field that Update binds to its value, or the text would describe a
// different number than the tracker edits.
ZuString Editor::ControllerValueText(ZuString& output, ZuValue& value, const ZuString& input) {
    return TargetText(output, value, input, &SelectedController, &ZuController::value);
}
ZuString Editor::ControllerMaxValueText(ZuString& output, ZuValue& value, const ZuString& input) {
    return TargetText(output, value, input, &SelectedController, &ZuController::maxValue);
}
// A note mapping keeps its minimum in the field called value, so the Min value control works on
// that field.
ZuString Editor::NoteMinValueText(ZuString& output, ZuValue& value, const ZuString& input) {
    return TargetText(output, value, input, &SelectedNote, &ZuNoteController::value);
}
ZuString Editor::NoteMaxValueText(ZuString& output, ZuValue& value, const ZuString& input) {
    return TargetText(output, value, input, &SelectedNote, &ZuNoteController::maxValue);
}

// The order matters: the source names are filled before the panels, because the switchers take
// that list, and Update comes last, because it uses both lists and the value objects. The window
// is created without a parent.
Editor::ControllerEditor(Adapter* owner)
    : ZuWindow(nullptr, ZuString("ControllerEditor"), T("Controllers"), true), owner_(owner),
      values_(new Bindings()) {
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    minimalClientWidth = 600;
    // The handlers act only where a learn flag is set, and those flags start as false, so a
    // message that arrives before the panels exist changes nothing.
    owner_->GetMIDIControllerEvent().Connect(this, &ControllerEditor::OnControllerLearned);
    owner_->GetNoteEvent().Connect(this, &ControllerEditor::OnNoteLearned);

    // The adapter's name is part of the preset name, so adapters with different names do not share
    // one name for their mapping presets.
    presets_.SetName(ZuString(owner_->GetName()).Concat(ZuString("Controllers")));
    presets_.SetOwner(this);
    ZuPresetWindow::Install();
    CreatePresetButtons(presets_, this);

    // The position in this list is the controller number that a mapping stores. Entry 7 reads "7 -
    // Main volume", while entry 3 has no name and reads just "3".
    for (int32_t n = 0; n < 128; ++n) {
        ZuString text = ZuString::FromInt(n);
        if (const char* name = ZuControllerName(n)) text = text.Concat(ZuString(" - ")).Concat(ZuString(name));
        sourceNames_.Append(text);
    }
    // These four follow the 128 controllers and so take the numbers 128 to 131, with Pitch-bend at
    // 129. Together they make up kSourceCount, 132; a source added here needs that constant
    // raised, and reordering them would change what stored mappings mean.
    for (const char* text : {"Aftertouch", "Pitch-bend", "Velocity (on & off)", "Velocity (on)"})
        sourceNames_.Append(T(text));

    // The panels are placed in the order they are added. Each Build method sets its panel pointer,
    // so it has to run before the matching Add.
    auto* top = new ZuLayoutTop(this);
    BuildControllersPanel();
    top->Add(controllersPanel_);
    BuildNotesPanel();
    top->Add(notesPanel_);
    BuildPresetSwitchPanel();
    top->Add(presetSwitchPanel_);
    buttons_.CreateOkCancel(this, false);
    Update();
}

// The adapter's own editor may already be gone, hence the check. If it still exists, it has to
// drop its pointer to this window before the window disappears.
Editor::~ControllerEditor() {
    if (ZuAdapterEditor* editor = ZuAdapterEditor::Of(*owner_)) editor->ForgetControllerEditor(this);
    // The value objects go with their controls; this only held pointers to them.
    delete values_;
    values_ = nullptr;
}

// Builds what the three main panels share: caption, help and an enable button that switches the
// adapter's flag directly through the given pointer. The pointer is kept by the button, so it must
// refer to the adapter's storage and not to a local copy.
ZuPanel* Editor::AddTopPanel(const char* name, const char* caption, const char* help, bool* enabled) {
    auto* panel = new ZuPanel(this, ZuString(name), true);
    panel->SetCaption(T(caption), ZuCaptionType::Normal);
    panel->SetHelp(T(help));
    ZuCaptionButton* enable = EnableButton(enabled);
    enable->itemEvent.Connect(this, &ControllerEditor::OnEnableChange);
    panel->AddCaptionButton(enable);
    // OnEnableChange runs only when the button is used, so the initial state of the children has
    // to be set here.
    panel->SetFlag(ZuControlFlag::ChildrenEnabled, *enabled);
    return panel;
}

// Creates the controller list and the controls for one mapping beside it. The row-dependent values
// start on the placeholder storage; no control here is tied to a particular row until Update runs.
void Editor::BuildControllersPanel() {
    Bindings& b = *values_;
    controllersPanel_ = AddTopPanel("Controllers", "Controllers",
                                    "<name>Controllers panel</name> contains settings of MIDI controllers.",
                                    owner_->ControllersEnabledFlag());
    ZuPanel* panel = controllersPanel_;
    controllerList_ = ZuControllerListBox::Create(panel, *owner_);
    // A new selection must lead to Update, otherwise the controls would go on editing the
    // previously selected mapping.
    controllerList_->SelectionEvent.Connect(this, &ControllerEditor::RefreshAndInvalidate);
    (new ZuLayoutLeft(panel))->Add(controllerList_);
    for (int32_t k = 0; k < kCount; ++k) {
        ZuController& m = owner_->GetController(k);
        // The parameter button shows the stored name and does not look it up, so a mapping without
        // one gets it here from its parameter index. A name that is already present is kept.
        if (m.parameterName.IsEmpty()) m.parameterName = owner_->GetParameterID(m.index);
        controllerLearn_[k] = false;
    }
    auto* rows = new ZuLayoutTop(panel);
    controllerParameter_ = new ZuButton(panel, ZuString("Parameter"), ZuContent::FromString(ZuString(), kText));
    controllerParameter_->clickEvent.Connect(this, &ControllerEditor::OnSelectControllerParameter);
    controllerParameter_->SetHelp(T("<name>Parameter button</name> lets you choose the parameter being controlled. "
                                    "The set contains all automatable parameters."));
    rows->Add(controllerParameter_);

    ZuPanel* midi = InnerPanel(panel, rows, "MIDI");
    // One button serves every row, so it switches the shown copy; the handler connected next
    // stores that state for the selected row.
    controllerLearnButton_ = LearnButton(&controllerLearnShown_);
    controllerLearnButton_->itemEvent.Connect(this, &ControllerEditor::OnLearnButton);
    midi->AddCaptionButton(controllerLearnButton_);
    new ZuLayoutGrid(midi, 4, 0);
    b.controllerChannel = new ChannelValue(ZuValueBinding<int32_t>::External(b.initial.controllerChannel),
                                           ZuControllerChannelNames, 17);
    auto* channel = new ZuSwitcher(midi, ZuString("Channel"), b.controllerChannel, true);
    channel->SetHelp(T("<name>Channel</name> defines controller MIDI channel."));
    midi->AddLabeledControl(T("Channel"), channel);
    // The count has to match the number of names the constructor appended, since the stored
    // controller number selects from that list.
    b.controllerSource = new SourceValue(ZuValueBinding<int32_t>::External(b.initial.source), sourceNames_, kSourceCount);
    auto* source = new ZuSwitcher(midi, ZuString("Controller"), b.controllerSource, true);
    source->SetHelp(T("<name>Controller</name> defines source controller."));
    midi->AddLabeledControl(T("Controller"), source);

    ZuPanel* values = InnerPanel(panel, rows, "Values");
    new ZuLayoutGrid(values, 2, 0);
    b.value = Unit(b.initial.value, &ControllerValueText, owner_, this);
    auto* value = new ZuTracker(values, ZuString("Value"), b.value, true, nullptr, false);
    value->SetHelp(T("<name>Value</name> defines center value (or minimum in case <reference>interval "
                     "mode</reference> is used)."));
    values->AddLabeledControl(T("Value"), value);
    b.maxValue = Unit(b.initial.maxValue, &ControllerMaxValueText, owner_, this);
    auto* maxValue = new ZuTracker(values, ZuString("MaxValue"), b.maxValue, true, nullptr, false);
    maxValue->SetHelp(T("<name>Max value</name> defines maximum value in case <reference>interval mode</reference> "
                        "is used."));
    values->AddLabeledControl(T("Max value"), maxValue);
    // Depth is the width of a range and not a position of the target parameter, so it gets no text
    // callback and shows as an ordinary number.
    b.depth = Unit(b.initial.depth, nullptr, owner_, this);
    auto* depth = new ZuTracker(values, ZuString("Depth"), b.depth, true, nullptr, false);
    depth->SetHelp(T("<name>Depth</name> defines the value range, size of the interval from which the values are "
                     "used."));
    values->AddLabeledControl(T("Depth"), depth);
    b.rangeMode = new RangeModeValue(ZuValueBinding<int32_t>::External(b.initial.rangeMode));
    auto* mode = new ZuSwitcher(values, ZuString("Range mode"), b.rangeMode, true);
    mode->SetHelp(T(
        "<name>Range mode</name> defines from which range are the values taken. <p><value>Up and down</value> mode "
        "makes the values go above and below selected <reference>Value</reference>, which is considered the center. "
        "The interval is compressed if necessary. For example, when value is 10% and range 100%, possible outputs are "
        "going from 0% to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is similar, except "
        "the interval is never compressed, so the selected value may not be the center anymore. For example, when "
        "value is 10% and range 50%, possible outputs are going from 0% to 50%. But if value is 50%, then the interval "
        "is from 25% to 75%.<p><value>Up/down only mode</value> goes from the selected value up/down only. For "
        "example, when value is 10% and range 50%, possible outputs are going from 10% to 60% in up only "
        "mode.<p><value>Interval mode</value> is the most simple and simply goes between specified value and maximal "
        "value."));
    values->AddLabeledControl(T("Range mode"), mode);
    invert_ = new ZuCheckBox(values, ZuString("Invert"), ZuContent::FromString(T("Invert"), kText));
    invert_->SetHelp(T("<name>Invert</name> checkbox inverts the controller shape, so minimum becomes maximum etc."));
    (new ZuLayoutTop(values))->Add(invert_);
    // The list holds the controls that UpdateAll refreshes, here the trackers and the check box.
    // The switchers are left out because Update finds them by walking the panels.
    for (ZuControl* c : {static_cast<ZuControl*>(value), static_cast<ZuControl*>(maxValue),
                         static_cast<ZuControl*>(depth), static_cast<ZuControl*>(invert_)})
        refreshList_.Append(c);
}

// Follows the same pattern as the controllers panel, with its own list, learn flags and row, so
// the two halves can show different rows at the same time.
void Editor::BuildNotesPanel() {
    Bindings& b = *values_;
    notesPanel_ = AddTopPanel("Notes", "Notes",
                              "<name>Notes panel</name> contains settings of MIDI note controllers, thus if you want "
                              "to control parameters using MIDI keys.",
                              owner_->NoteControllersEnabledFlag());
    ZuPanel* panel = notesPanel_;
    noteList_ = ZuNoteControllerListBox::Create(panel, *owner_);
    noteList_->SelectionEvent.Connect(this, &ControllerEditor::RefreshAndInvalidate);
    (new ZuLayoutLeft(panel))->Add(noteList_);
    for (int32_t k = 0; k < kCount; ++k) {
        ZuNoteController& m = owner_->GetNoteController(k);
        // As in the controllers panel, only an empty name is filled in from the parameter index.
        if (m.parameterName.IsEmpty()) m.parameterName = owner_->GetParameterID(m.index);
        noteLearn_[k] = false;
    }
    auto* rows = new ZuLayoutTop(panel);
    noteParameter_ = new ZuButton(panel, ZuString("Parameter"), ZuContent::FromString(ZuString(), kText));
    noteParameter_->clickEvent.Connect(this, &ControllerEditor::OnSelectNoteParameter);
    noteParameter_->SetHelp(T("<name>Parameter button</name> lets you choose the parameter being controlled. "
                              "The set contains all automatable parameters."));
    rows->Add(noteParameter_);

    ZuPanel* midi = InnerPanel(panel, rows, "MIDI");
    noteLearnButton_ = LearnButton(&noteLearnShown_);
    noteLearnButton_->itemEvent.Connect(this, &ControllerEditor::OnLearnButton);
    midi->AddCaptionButton(noteLearnButton_);
    new ZuLayoutGrid(midi, 4, 0);
    b.noteChannel =
        new ChannelValue(ZuValueBinding<int32_t>::External(b.initial.noteChannel), ZuControllerChannelNames, 17);
    auto* channel = new ZuSwitcher(midi, ZuString("Channel"), b.noteChannel, true);
    channel->SetHelp(T("<name>Channel</name> defines controller MIDI channel."));
    midi->AddLabeledControl(T("Channel"), channel);
    // The stored number is the MIDI note itself, limited to the standard range of 0 to 127.
    b.note = new NoteValue(ZuValueBinding<int>::External(b.initial.note), 0, 127);
    auto* note = new ZuSwitcher(midi, ZuString("Note"), b.note, true);
    note->SetHelp(T("<name>Note</name> defines controller's target MIDI note. It is used only in On/off mode."));
    midi->AddLabeledControl(T("Note"), note);

    ZuPanel* values = InnerPanel(panel, rows, "Values");
    new ZuLayoutGrid(values, 2, 0);
    b.noteMode = new NoteModeValue(ZuValueBinding<int32_t>::External(b.initial.noteMode));
    auto* mode = new ZuSwitcher(values, ZuString("Mode"), b.noteMode, true);
    mode->SetHelp(T("<name>Mode</name> controls how the controller works. <value>Logarithmic</value> scale is useful "
                    "for oscillator frequencies, however may not be useful for general parameters. "
                    "<value>On/off</value> modes react only to single notes and can be used for triggers. "
                    "<value>Switch</value> modes are similar, but only recognize when a note is pressed. In all "
                    "octaves mode it doesn't matter which octave is used. So this is useful, when you for example "
                    "want use any note C to switch something on and off."));
    values->AddLabeledControl(T("Mode"), mode);
    // The minimum and the maximum are separate values with no check of one against the other here,
    // so a minimum above the maximum can be entered.
    b.minValue = Unit(b.initial.minValue, &NoteMinValueText, owner_, this);
    auto* minValue = new ZuTracker(values, ZuString("MinValue"), b.minValue, true, nullptr, false);
    minValue->SetHelp(T("<name>Min value</name> defines minimum value for the target parameter."));
    values->AddLabeledControl(T("Min value"), minValue);
    b.noteMaxValue = Unit(b.initial.noteMaxValue, &NoteMaxValueText, owner_, this);
    auto* maxValue = new ZuTracker(values, ZuString("MaxValue"), b.noteMaxValue, true, nullptr, false);
    maxValue->SetHelp(T("<name>Max value</name> defines maximum value for the target parameter."));
    values->AddLabeledControl(T("Max value"), maxValue);
    refreshList_.Append(minValue);
    refreshList_.Append(maxValue);
}

// There is one trigger and no list, so its values are bound for good to the adapter's record. That
// is why they are ordinary value types, have no entry in Bindings and are not touched by Update.
void Editor::BuildPresetSwitchPanel() {
    Adapter::PresetTrigger& trigger = owner_->GetPresetTrigger();
    presetSwitchPanel_ =
        AddTopPanel("PresetSwitchTrigger", "Preset switch trigger",
                    "<name>Preset switch trigger panel</name> lets you select a MIDI controller, which will switch "
                    "presets. It provides the same action as clicking the arrows next to the main preset button. When "
                    "the controller value gets below 33%, previous preset is loaded. When the controller value gets "
                    "above 66%, next preset is loaded.",
                    &trigger.enabled);
    ZuPanel* panel = presetSwitchPanel_;
    presetSwitchLearn_ = false;
    // No handler is connected: the button switches the learn flag itself, and OnControllerLearned
    // reads that flag directly.
    ZuCaptionButton* learn = LearnButton(&presetSwitchLearn_);
    panel->AddCaptionButton(learn);
    new ZuLayoutGrid(panel, 2, 0);
    auto* channel = new ZuSwitcher(panel, ZuString("Channel"),
                                   new ZuValueTextList(ZuValueBinding<int32_t>::External(trigger.channel),
                                                       ZuControllerChannelNames, 17),
                                   true);
    channel->SetHelp(T("<name>Channel</name> defines controller MIDI channel."));
    panel->AddLabeledControl(T("Channel"), channel);
    auto* source = new ZuSwitcher(
        panel, ZuString("Controller"),
        new ZuValueStringList(ZuValueBinding<int32_t>::External(trigger.controller), sourceNames_, kSourceCount), true);
    source->SetHelp(T("<name>Controller</name> defines source controller."));
    panel->AddLabeledControl(T("Controller"), source);
}

// Gives the selected row as a usable index. A missing list, no selection (-1) or a row past the
// end yields 0; a row that is too large goes to the first mapping and not to the last.
int32_t Editor::ControllerRow() const noexcept {
    const int32_t row = controllerList_ ? controllerList_->current : 0;
    return row >= 0 && row < kCount ? row : 0;
}

int32_t Editor::NoteRow() const noexcept {
    const int32_t row = noteList_ ? noteList_->current : 0;
    return row >= 0 && row < kCount ? row : 0;
}

// Points every row-dependent value at the selected mappings, then refreshes the controls. It
// handles both halves each time, whichever list changed. Binding has to come before the refresh,
// or the controls would draw the previous row's numbers.
void Editor::Update() {
    Bindings& b = *values_;
    const int32_t k = ControllerRow();
    const int32_t m = NoteRow();
    ZuController& c = owner_->GetController(k);
    controllerParameter_->SetContent(ZuContent::FromString(c.parameterName, kText));
    b.controllerChannel->Bind(c.channel);
    b.controllerSource->Bind(c.controller);
    // The button shows a copy, so the selected row's flag is loaded into it. Without this the
    // button would keep the state of the row selected before.
    controllerLearnShown_ = controllerLearn_[k];
    b.value->Bind(c.value.f.current);
    b.maxValue->Bind(c.maxValue.f.current);
    b.depth->Bind(c.range.f.current);
    b.rangeMode->Bind(c.rangeMode);
    invert_->BindCheckValue(ZuValueBinding<int8_t>::External(*reinterpret_cast<int8_t*>(&c.invert.b.current)));

    ZuNoteController& n = owner_->GetNoteController(m);
    noteParameter_->SetContent(ZuContent::FromString(n.parameterName, kText));
    b.noteChannel->Bind(n.channel);
    b.note->Bind(n.note);
    noteLearnShown_ = noteLearn_[m];
    b.noteMode->Bind(n.mode);
    b.minValue->Bind(n.value.f.current);
    b.noteMaxValue->Bind(n.maxValue.f.current);

    // The value controls refresh their texts; the switchers too, since their bindings moved.
    refreshList_.UpdateAll();
    // Visits a control and all its descendants and updates the switchers among them, so a switcher
    // added anywhere inside a panel is refreshed without being registered.
    struct Walk {
        static void Run(ZuControl* c) {
            if (auto* s = dynamic_cast<ZuSwitcher*>(c)) s->Update();
            for (int32_t i = 0; i < c->ChildCount(); ++i) Run(c->Child(i));
        }
    };
    // Only these two panels are walked, since the bindings in the preset switch panel never move.
    Walk::Run(controllersPanel_);
    Walk::Run(notesPanel_);
    Invalidate();
}

void Editor::FireNotify() {
    // A closed window learns nothing: the next message must not rewrite mappings unseen.
    for (bool& learn : controllerLearn_) learn = false;
    // The shown copies are cleared together with the row flags; otherwise a Learn button could
    // still appear switched on for a row that no longer learns.
    for (bool& learn : noteLearn_) learn = false;
    controllerLearnShown_ = noteLearnShown_ = presetSwitchLearn_ = false;
    // The base class sends the close event last, so whoever handles it finds every learn already
    // ended.
    ZuWindow::FireNotify();
}

// Suits changes to the numbers of mappings already shown: nothing is bound again and the switchers
// are not refreshed. After a change of row, Update is needed instead.
void Editor::Refresh() {
    controllerList_->Invalidate();
    noteList_->Invalidate();
    refreshList_.UpdateAll();
}

// Reads all three states back from the adapter, so it does not matter which of the enable buttons
// was used.
void Editor::SetPanelsEnabled() {
    controllersPanel_->SetFlag(ZuControlFlag::ChildrenEnabled, owner_->AreControllersEnabled());
    notesPanel_->SetFlag(ZuControlFlag::ChildrenEnabled, owner_->AreNoteControllersEnabled());
    presetSwitchPanel_->SetFlag(ZuControlFlag::ChildrenEnabled, owner_->GetPresetTrigger().enabled);
}

// Relies on the button having already switched the adapter's flag through its pointer; this
// handler only brings the panels into line with it.
void Editor::OnEnableChange(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("ZuAdapterEditor::ControllerEditor::OnEnableChange", [&] {
        SetPanelsEnabled();
        Relayout();
        Invalidate();
    });
}

// Stores the shown state in the flag of the selected row. The flags of other rows are left alone,
// so several mappings can be learning at once.
void Editor::OnLearnButton(ZuOnItemParams<ZuCaptionButton*>* params) {
    if (!params) return;
    if (params->item == controllerLearnButton_) controllerLearn_[ControllerRow()] = controllerLearnShown_;
    else if (params->item == noteLearnButton_) noteLearn_[NoteRow()] = noteLearnShown_;
}

// Gives the message's channel and number to every learning row. If rows 0 and 3 are learning and
// controller 74 arrives on channel 2, both end up with 2 and 74. The flags stay set, so each later
// message overwrites the mapping again until Learn is switched off or the window closes.
void Editor::OnControllerLearned(ZuMIDILearnParams* params) {
    ZuGuardedVoid("ZuAdapterEditor::ControllerEditor::OnControllerLearned", [&] {
        if (!params) return;
        const int32_t channel = params->item.channel;
        const int32_t source = params->item.number;
        bool changed = false;
        for (int32_t k = 0; k < kCount; ++k) {
            if (!controllerLearn_[k]) continue;
            ZuController& m = owner_->GetController(k);
            ZuRelaxedStore(m.channel, channel);
            ZuRelaxedStore(m.controller, source);
            changed = true;
        }
        if (changed) {
            Update();
            Relayout();
        }
        // The trigger learns independently of the rows, so one message can set both. Update does
        // not reach this panel, which therefore has to be refreshed on its own.
        if (presetSwitchLearn_) {
            Adapter::PresetTrigger& trigger = owner_->GetPresetTrigger();
            ZuRelaxedStore(trigger.channel, channel);
            ZuRelaxedStore(trigger.controller, source);
            presetSwitchPanel_->Update();
            presetSwitchPanel_->Relayout();
            presetSwitchPanel_->Invalidate();
        }
    });
}

// Works like OnControllerLearned, but the number is stored as the note. The preset switch trigger
// is left out, because it takes a controller as its source and has no note.
void Editor::OnNoteLearned(ZuMIDILearnParams* params) {
    ZuGuardedVoid("ZuAdapterEditor::ControllerEditor::OnNoteLearned", [&] {
        if (!params) return;
        bool changed = false;
        for (int32_t k = 0; k < kCount; ++k) {
            if (!noteLearn_[k]) continue;
            ZuNoteController& m = owner_->GetNoteController(k);
            ZuRelaxedStore(m.channel, params->item.channel);
            ZuRelaxedStore(m.note, params->item.number);
            changed = true;
        }
        if (changed) {
            Update();
            Relayout();
        }
    });
}

// Serves both halves. The references are taken before the menu opens, so the choice goes to the
// mapping that was selected at that moment.
void Editor::ChooseParameter(bool note) {
    int32_t& index = note ? owner_->GetNoteController(NoteRow()).index : owner_->GetController(ControllerRow()).index;
    ZuString& name =
        note ? owner_->GetNoteController(NoteRow()).parameterName : owner_->GetController(ControllerRow()).parameterName;
    const int32_t chosen = EditorMenus::SelectParameter(*owner_, this, index);
    // A negative result means that nothing was chosen, and the mapping keeps its index and name.
    if (chosen < 0) return;
    ZuRelaxedStore(index, chosen);
    // Index and name have to change together, since the button shows the stored name. No binding
    // has moved, so setting the button's content is enough and a full Update is not needed.
    name = owner_->GetParameterID(chosen);
    (note ? noteParameter_ : controllerParameter_)->SetContent(ZuContent::FromString(name, kText));
    Relayout();
}

void Editor::OnSelectControllerParameter(ZuOnClickParams*) {
    ZuGuardedVoid("ZuAdapterEditor::ControllerEditor::OnSelectControllerParameter",
                  [&] { ChooseParameter(false); });
}

void Editor::OnSelectNoteParameter(ZuOnClickParams*) {
    ZuGuardedVoid("ZuAdapterEditor::ControllerEditor::OnSelectNoteParameter",
                  [&] { ChooseParameter(true); });
}

// Runs for a selection in either list. Update also brings in the learn state of the new row, and
// the layout is redone because the texts shown may have changed.
void Editor::RefreshAndInvalidate(ZuOnNotifyParams*) {
    ZuGuardedVoid("ZuAdapterEditor::ControllerEditor::OnListSelection", [&] {
        Update();
        Relayout();
    });
}

// A null element gets the default name, just as an element without the attribute does. An
// attribute that is present but empty is returned as it is.
ZuString Editor::GetPresetName(ZuXMLItem* element) {
    if (element && element->HasAttribute("name")) return element->GetAttributeOrEmpty("name");
    return T("Unnamed preset");
}

bool Editor::CreatePresetPreview(ZuXMLItem* element, ZuContent& content, ZuControl*) {
    return ZuPresetManagerWindowSide::CreatePresetNamePreview(element, content);
}

// The name is settled first, so cancelling returns false before any mapping is written into the
// element. With no window given, this editor is passed to the name prompt instead.
bool Editor::SavePreset(ZuXMLItem* element, int32_t rows, ZuControl* window, bool replace) {
    if (!element) return false;
    if (!ZuPresetManagerBase::AskNewPresetName(element, rows, window ? window : this, replace)) return false;
    ZuStoreContext context;
    context.storing = true;
    context.item = element;
    owner_->StoreControllers(context);
    return true;
}

// Uses the same adapter method as SavePreset, with storing switched off so that it reads from the
// element. False is returned only for a null element.
bool Editor::LoadPreset(ZuXMLItem* element, void*) {
    if (!element) return false;
    ZuStoreContext context;
    context.storing = false;
    context.item = element;
    owner_->StoreControllers(context);
    Relayout();
    // The values stay bound to the same fields, but the numbers and parameter names in them may
    // have changed, so the controls have to be filled again.
    Update();
    return true;
}
