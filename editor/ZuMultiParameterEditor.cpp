/*
 * Edits one multi-parameter: its texts and modes, and the list of targets it controls. The
 * controls work on the editor's own value copies; handlers write these into multi_ under the
 * global parameter lock, and Refresh carries the state back from multi_ to the controls. The index
 * selected_ links the list row, the target and the copies shown. Adding, deleting, rebinding and
 * pasting change the targets under the lock, release it and then call Refresh, which takes the
 * lock itself. Update is the lighter path for values that move while the window is open. Selection
 * menus, message boxes and clipboard access run without the lock.
 */
#include "editor/ZuMultiParameterEditor.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/system/ZuClipboard.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "editor/ZuEditorMenus.h"
#include "editor/ZuMultiParameterPage.h"
#include "editor/ZuPluginParameters.h"
#include "graphs/gui/ZuEnvelopeEditor.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "values/choice/ZuValueList.h"
#include "values/scale/ZuValueScale.h"
#include "values/unit/ZuValueUnits.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr uint32_t kTextContent = 0x18;
constexpr int32_t kEnableIcon = 31;
constexpr int32_t kAddIcon = 4;
constexpr int32_t kDeleteIcon = 5;
constexpr int32_t kCopyIcon = 36;
constexpr int32_t kPasteIcon = 37;

const char* const kModeHelp =
    "<name>Mode</name> controls the behaviour of the multiparameter. <value>Normal</value> mode makes the "
    "multiparameter work like any other slider. <value>Switch</value> mode hides the slider and shows a button "
    "instead. The button has 2 states. By pushing the button the multiparameter, the multiparameter value goes from "
    "0% to 100% over a specified time interval. By unpushing the button the value goes back to 0%. You could do the "
    "same thing having the multiparameter in normal mode and moving the slider from left to right and then back, "
    "but this performs that manually and maintains the time interval. <value>Trigger</value> mode is similar to "
    "switch mode, but the button has only a single state and when you push it, the value automatically goes from 0% "
    "to 100% and then back without any need to push the button again.";
const char* const kValueModeHelp =
    "<name>Value mode</name> controls units displayed on the multiparameter. <value>Percents</value> mode lets the "
    "plugin display percents from 0% to 100%. <value>By first parameter</value> mode uses the current value of the "
    "first parameter controlled by the multiparameter. For example, if you want to control a plugin gain, but also "
    "in addition to the changed gain control other parameters, you may still want to call the multiparameter gain "
    "and the units should be decibels as usual, not percents which do not make much sense for that parameter.";
const char* const kRangeModeHelp =
    "<name>Range mode</name> defines from which range are the values taken. <p><value>Up and down</value> mode makes "
    "the values go above and below selected <reference>Value</reference>, which is considered the center. The "
    "interval is compressed if necessary. For example, when value is 10% and range 100%, possible outputs are going "
    "from 0% to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is similar, except the "
    "interval is never compressed, so the selected value may not be the center anymore. For example, when value is "
    "10% and range 50%, possible outputs are going from 0% to 50%. But if value is 50%, then the interval is from 25% "
    "to 75%.<p><value>Up/down only mode</value> goes from the selected value up/down only. For example, when value is "
    "10% and range 50%, possible outputs are going from 10% to 60% in up only mode.<p><value>Interval mode</value> is "
    "the most simple and simply goes between specified value and maximal value.";

struct Help {
    const char* control;
    const char* text;
};
// The keys are the names handed to HelpOf. For the value, maximal value and depth controls that is
// the control's own name, so renaming such a control without its row here loses its help.
const Help kHelp[] = {
    {"Name", "<name>Name</name> specifies name of the parameter, which is shown on the multiparameter button. The "
             "name is also used for active presets - if the name is specified, then the multiparameter serves as a "
             "parameter for the active preset. However if the first character is *, then the parameter is hidden. "
             "This is useful if you need some internal multiparameters, which you don't want to show."},
    {"Group", "<name>Group</name> can be used to put some multiparameters into the same group, which results in "
              "placing them in the same panel on the active preset editor."},
    {"Info", "<name>Info</name> may contain additional information about the multiparameter."},
    {"SwitchTime", "<name>Switch time</name> defines time needed to switch from the minimum value to the maximum "
                   "one, or conversely. It is used only in <value>switch</value> and <value>trigger</value> modes."},
    {"SetDefault", "<name>Set current value as defaut</name> stores current value as default one for the "
                   "multiparameter."},
    {"Parameter", "<name>Parameter</name> defines target parameter being controlled. The set contains all "
                  "automatable parameters."},
    {"Value", "<name>Value</name> defines center value of the modulation."},
    {"MaxValue", "<name>Maximal value</name> defines limit when <reference>interval mode</reference> is being used."},
    {"Depth", "<name>Depth</name> defines modulation range, size of the interval from which the values are used. "
              "Higher depth causes higher modulation and more audible effect."},
    {"Invert", "<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc."},
    {"UseFirstRange", "<name>Use first parameter's range</name> makes the parameter use the same range as the first "
                      "parameter in the list. This is often useful if want to control the range somehow and apply "
                      "the range to multiple parameters."},
    {"Shape", "<name>Shape graph</name> lets you tweak the shape of the curve used to control selected parameter. X "
              "axis shows the original values, Y axis defines the results. Note that this takes some CPU, therefore "
              "you have to enable it using the <img icon=enable> button in the caption."},
};

// Compares the characters through string_view, because comparing two const char* would compare
// addresses. An unknown name gives an empty help text instead of an error.
ZuString HelpOf(const char* control) {
    for (const Help& h : kHelp)
        if (std::string_view(h.control) == control) return ZuTranslate(ZuString(h.text));
    return ZuString();
}

// What a target value's text hook finds: the editor and which field.
class TargetLink : public ZuObject {
public:
    // The second argument picks the field: 0 is the target's value, 1 its maximal value.
    // TargetValueText uses it when typed text has to be stored.
    TargetLink(ZuAdapterEditor::MultiParameterEditor* e, int32_t w) noexcept
        : editor(e), which(w) {}
    // Not owned. The link belongs to the value it is attached to, and the editor's destructor
    // deletes those values, so the pointer does not outlive the editor.
    ZuAdapterEditor::MultiParameterEditor* editor;
    int32_t which;
};

// Shared by all editors in the process. While it is null, Select uses the editor menus' own
// parameter selection.
std::atomic<ZuAdapterEditor::MultiParameterEditor::Selector> gSelector{nullptr};

// The pointer is read once, so a SetSelector call from elsewhere cannot change it between test and
// call. A negative result means that nothing was chosen; AddTarget and ChooseTargetParameter both
// ignore it.
int32_t Select(ZuAudioPlugin& plugin, ZuControl* parent, int32_t current) {
    auto selector = gSelector.load();
    if (selector) return selector(plugin, parent, current);
    return ZuAdapterEditor::EditorMenus::SelectParameter(plugin, parent, current);
}

int8_t State(bool on) noexcept { return on ? 1 : 0; }

} // namespace

using Editor = ZuAdapterEditor::MultiParameterEditor;
using Controls = ZuAdapterEditor::MultiParameterControls;

namespace {
// The controls of the adapter's editor object, or null.
Controls* MultiParameterControlsOf(ZuAudioEffectPluginToAudioPluginAdapter* adapter) {
    // Null at any step (no adapter, no editor object, no controls) gives null. Callers test for it
    // and just skip the button update, so the window also works without the adapter's editor.
    ZuAdapterEditor* editor = adapter ? ZuAdapterEditor::Of(*adapter) : nullptr;
    return editor ? editor->GetMultiParameterControls() : nullptr;
}
} // namespace

void Editor::SetSelector(Selector selector) noexcept { gSelector.store(selector); }

// The title counts from 1, so index 0 is "Multiparameter 1". The multi-parameter and the adapter
// are kept as plain pointers: the multi-parameter must outlive the window, while the adapter may
// be null. The value copies are made first because the controls built later point to them.
Editor::MultiParameterEditor(int32_t index, ZuMultiParameter* multi, ZuAudioEffectPluginToAudioPluginAdapter* adapter)
    : ZuWindow(nullptr, ZuString("MultiParameterEditor"),
               ZuTranslate(ZuString::ConcatText("Multiparameter ", ZuString::FromInt(index + 1))), true),
      index_(index), multi_(multi), adapter_(adapter) {
    // The target controls show the editor's own copies of the selected target's fields and
    // write them back under the lock: a load or a learning pass may delete the target itself.
    switchTimeValue_ = new ZuValueTimeMS(ZuValueBinding<double>::Own(1), 0, 60);
    switchTimeValue_->SetSteps(0.001, 0.01);
    valueValue_ = new ZuValueDouble(ZuValueBinding<double>::Own(0.5), 0, 1);
    valueValue_->SetDefaultValue(0.5);
    maxValueValue_ = new ZuValueDouble(ZuValueBinding<double>::Own(1), 0, 1);
    depthValue_ = new ZuValuePercents(ZuValueBinding<double>::Own(1), 0, 1);
    // The counts given here and to the next two lists have matching clamps in the handlers: 5
    // range modes are clamped to 0..4, 3 modes to 0..2 and 2 value modes to 0..1. A new name needs
    // its clamp raised too, or choosing it stores the previous last mode.
    rangeModeValue_ = new ZuValueTextList(ZuValueBinding<int32_t>::Own(0), ZuRangeModeNames, 5);
    modeValue_ = new ZuValueTextList(ZuValueBinding<int32_t>::Own(0), ZuMultiParameterModeNames, 3);
    valueModeValue_ = new ZuValueTextList(ZuValueBinding<int32_t>::Own(0), ZuMultiParameterValueModeNames, 2);
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    minimalClientWidth = 300;
    // Decided once for the window's life: editor mode 1 gives knobs for value, maximal value and
    // depth. Without an adapter the flag is false.
    knobMode_ = adapter_ && adapter_->GetEditorMode() == 1;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        modeValue_->SetValue(multi_->mode.load());
        valueModeValue_->SetValue(multi_->valueMode);
        switchTimeValue_->SetValue(multi_->switchTime.f.current);
    }

    auto* copy = new ZuCaptionButton();
    copy->content = ZuContent::FromStdIcon(kCopyIcon, 0);
    copy->helpText = ZuTranslate(ZuString("Copy"));
    copy->itemEvent.Connect(this, &Editor::OnCopy);
    AddCaptionButton(copy);
    auto* paste = new ZuCaptionButton();
    paste->content = ZuContent::FromStdIcon(kPasteIcon, 0);
    paste->helpText = ZuTranslate(ZuString("Paste"));
    paste->itemEvent.Connect(this, &Editor::OnPaste);
    AddCaptionButton(paste);

    auto* global = new ZuContainer(this, ZuString("global"));
    (new ZuLayoutSide(this, 1))->Add(global);
    // Four columns hold two pairs of label and control. Name and group fill one row; the
    // information label with its edit spanning 3 fills the next; the switch time pair and the
    // default button spanning 2 again make 4.
    auto* grid = new ZuLayoutGrid(global, 4, 0);
    (void)grid;
    auto labeled = [&](const char* label, ZuControl* control, const char* helpKey) {
        control->SetHelp(HelpOf(helpKey));
        global->AddLabeledControl(ZuTranslate(ZuString(label)), control);
    };
    nameEdit = new ZuEdit(global, ZuString("Name"), multi_->name);
    nameEdit->changeEvent.Connect(this, &Editor::OnTextChange);
    labeled("Name", nameEdit, "Name");
    groupEdit = new ZuEdit(global, ZuString("Group"), multi_->group);
    groupEdit->changeEvent.Connect(this, &Editor::OnTextChange);
    labeled("Group", groupEdit, "Group");
    infoEdit = new ZuMultiLineEdit(global, ZuString("Info"), multi_->info);
    infoEdit->minimalClientHeight = 80;
    infoEdit->changeEvent.Connect(this, &Editor::OnTextChange);
    labeled("Information", infoEdit, "Info");
    ZuLayoutGrid::SetHSpan(infoEdit, 3);
    modeSwitcher = new ZuSwitcher(global, ZuString("Mode"), modeValue_, false);
    modeSwitcher->SetHelp(ZuTranslate(ZuString(kModeHelp)));
    modeSwitcher->changeEvent.Connect(this, &Editor::OnTextChange);
    global->AddLabeledControl(ZuTranslate(ZuString("Mode")), modeSwitcher);
    valueModeSwitcher = new ZuSwitcher(global, ZuString("ValueMode"), valueModeValue_, false);
    valueModeSwitcher->SetHelp(ZuTranslate(ZuString(kValueModeHelp)));
    valueModeSwitcher->changeEvent.Connect(this, &Editor::OnTextChange);
    global->AddLabeledControl(ZuTranslate(ZuString("Value mode")), valueModeSwitcher);
    switchTimeTracker =
        new ZuTracker(global, ZuString("SwitchTime"), new ZuValueScaleSqr(switchTimeValue_, false), true, nullptr, false);
    switchTimeTracker->changeEvent.Connect(this, &Editor::OnControlChange);
    labeled("Switch time", switchTimeTracker, "SwitchTime");
    auto* setDefault = new ZuButton(global, ZuString("SetDefault"),
                                    ZuContent::FromString(ZuTranslate(ZuString("Set current value as defaut")), kTextContent));
    setDefault->SetHelp(HelpOf("SetDefault"));
    setDefault->clickEvent.Connect(this, &Editor::OnSetDefault);
    grid->Add(setDefault);
    ZuLayoutGrid::SetHSpan(setDefault, 2);
    new ZuLayoutOccupyBorder(global, 0, 4, 0, 0);

    parametersPanel = new ZuPanel(this, ZuString("MultiParamParameters"), true);
    parametersPanel->SetCaption(ZuTranslate(ZuString("Parameters")), 2);
    parametersPanel->minimalClientWidth = 150;
    SetClientControl(parametersPanel);

    targetList = new ZuStringListBox(parametersPanel, ZuString("List"));
    targetList->minimalClientWidth = 150;
    // The check mark of a row is its target's enabled flag: Refresh sets it and OnTargetCheck
    // writes it back.
    targetList->SetListFlag(ZuListBoxFlag::ItemChecks, true);
    (new ZuLayoutSide(parametersPanel, 0))->Add(targetList);
    targetList->leftDoubleClickEvent.Connect(this, &Editor::OnChooseTargetParameter);
    targetList->SelectionEvent.Connect(this, &Editor::OnSelectTarget);
    targetList->CheckEvent.Connect(this, &Editor::OnTargetCheck);
    auto* buttonsRow = new ZuLayoutSide(targetList, 1);
    auto* add = new ZuButton(targetList, ZuString("add"), ZuContent::FromStdIcon(kAddIcon, 0));
    add->clickEvent.Connect(this, &Editor::OnAddTarget);
    buttonsRow->Add(add);
    auto* remove = new ZuButton(targetList, ZuString("delete"), ZuContent::FromStdIcon(kDeleteIcon, 0));
    remove->clickEvent.Connect(this, &Editor::OnDeleteTarget);
    buttonsRow->Add(remove);

    new ZuLayoutGrid(parametersPanel, 2, 0);
    parameterButton = new ZuButton(parametersPanel, ZuString("Parameter"), ZuContent::FromString(ZuString(), kTextContent));
    parameterButton->SetHelp(HelpOf("Parameter"));
    parameterButton->clickEvent.Connect(this, &Editor::OnChooseTargetParameter);
    parametersPanel->AddLabeledControl(ZuTranslate(ZuString("Parameter")), parameterButton);
    rangeModeSwitcher = new ZuSwitcher(parametersPanel, ZuString("RangeMode"), rangeModeValue_, false);
    rangeModeSwitcher->SetHelp(ZuTranslate(ZuString(kRangeModeHelp)));
    rangeModeSwitcher->changeEvent.Connect(this, &Editor::OnControlChange);
    parametersPanel->AddLabeledControl(ZuTranslate(ZuString("Range mode")), rangeModeSwitcher);

    // Knobs get a grid of their own, six columns wide. Sliders go on in the two-column grid made
    // above for label and control.
    if (knobMode_) new ZuLayoutGrid(parametersPanel, 6, 0);
    // The name serves both as the control's name and as the key for HelpOf.
    auto valueControl_ = [&](const char* name, const char* label, ZuValue* value) {
        ZuControl* c = parametersPanel->AddValueControl(
            knobMode_, ZuContent::FromString(ZuTranslate(ZuString(label)), kTextContent), ZuString(name), value, false);
        c->SetHelp(HelpOf(name));
        c->changeEvent.Connect(this, &Editor::OnControlChange);
        return c;
    };
    // Hooked before the controls are made, so they show the target parameter's own text from the
    // start. The depth is left out: it is a size of range, not a parameter value, and is shown in
    // percent.
    HookTexts(valueValue_, 0);
    HookTexts(maxValueValue_, 1);
    valueControl = valueControl_("Value", "Value", valueValue_);
    maxValueControl = valueControl_("MaxValue", "Maximal value", maxValueValue_);
    depthControl = valueControl_("Depth", "Depth", depthValue_);

    auto* checks = new ZuLayoutSide(parametersPanel, 1);
    invertBox = new ZuCheckBox(parametersPanel, ZuString("Invert"),
                               ZuContent::FromString(ZuTranslate(ZuString("Invert")), kTextContent));
    invertBox->SetHelp(HelpOf("Invert"));
    invertBox->changeEvent.Connect(this, &Editor::OnControlChange);
    checks->Add(invertBox);
    useFirstRangeBox = new ZuCheckBox(parametersPanel, ZuString("UseFirstRange"),
                                      ZuContent::FromString(ZuTranslate(ZuString("Use first parameter's range")), kTextContent));
    useFirstRangeBox->SetHelp(HelpOf("UseFirstRange"));
    useFirstRangeBox->changeEvent.Connect(this, &Editor::OnControlChange);
    checks->Add(useFirstRangeBox);

    // The control edits the member shape_, not the target's curve. OnShapeChange copies it over,
    // so a target deleted elsewhere never leaves the control with a dangling curve.
    shapeControl = new ZuEnvelopeEditorControl(parametersPanel, ZuString("Shape"), &shape_);
    shapeControl->SetCaption(ZuTranslate(ZuString("Shape")), 1);
    shapeControl->SetControlType(3);
    shapeControl->SetHelp(HelpOf("Shape"));
    shapeControl->changeEvent.Connect(this, &Editor::OnShapeChange);
    (new ZuLayoutVertical(parametersPanel))->Add(shapeControl);
    shapeEnableButton = new ZuCaptionButton();
    shapeEnableButton->content = ZuContent::FromStdIcon(kEnableIcon, 0);
    shapeEnableButton->flags |= 0x02;
    // The button switches this member directly, and OnShapeSwitch finds the new state there.
    shapeEnableButton->switchedValue = &shapeEnabled_;
    shapeEnableButton->itemEvent.Connect(this, &Editor::OnShapeSwitch);
    shapeControl->AddCaptionButton(shapeEnableButton);

    // Has to come last, because it fills and updates controls created throughout the constructor.
    Refresh();
}

Editor::~MultiParameterEditor() {
    // The controls never own these; they are gone before any control paints again.
    DeleteChildren(0);
    delete switchTimeValue_;
    delete valueValue_;
    delete maxValueValue_;
    delete depthValue_;
    delete rangeModeValue_;
    delete modeValue_;
    delete valueModeValue_;
}

// The callback gets only the value, so the attached link is its way back to the editor and the
// field. The value owns the link and frees it.
void Editor::HookTexts(ZuValue* value, int32_t which) {
    value->Attached().Set(ZuOwnedObject::Owned, new TargetLink(this, which));
    value->customTextCallback = &TargetValueText;
}

// Call it with the global parameter lock held, and drop the pointer when the lock goes: a target
// can be deleted by another thread afterwards. It returns null for an index outside the list,
// which includes an empty list.
ZuParameterToEdit* Editor::Selected() const noexcept {
    return selected_ >= 0 && selected_ < multi_->Count() ? multi_->targets[selected_] : nullptr;
}

// Works in two directions. Empty input asks for the text of the present value; other input is text
// the user typed, which is parsed, stored in the value and the target, and handed back as the
// output. Without a link, an adapter or a selected target the output is empty.
ZuString Editor::TargetValueText(ZuString& output, ZuValue& value, const ZuString& input) {
    auto* link = dynamic_cast<TargetLink*>(value.Attached().Get());
    auto* number = dynamic_cast<ZuValueDouble*>(&value);
    if (!link || !link->editor || !number || !link->editor->adapter_) return output = ZuString();
    Editor& e = *link->editor;
    int32_t index;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        ZuParameterToEdit* t = e.Selected();
        if (!t) return output = ZuString();
        // Only the index leaves the locked block, so the adapter formats and parses without
        // holding up the audio thread.
        index = t->index;
    }
    if (input.IsEmpty()) return output = e.adapter_->GetParameterValueNameFrom01(index, number->GetValue());
    // The parser's result is forced into the normalised range: 1.2 is stored as 1.0, -0.1 as 0.0.
    const double v = std::clamp(e.adapter_->ParseParameterValueName(index, input), 0.0, 1.0);
    number->SetValue(v);
    {
        // The target is looked up again instead of keeping the earlier pointer, since the lock was
        // free during parsing and the target may be gone. In that case only the value copy has
        // changed.
        ZuScopedLock hold(ZuGlobalParameterLock());
        if (ZuParameterToEdit* t = e.Selected())
            ZuRelaxedStore(link->which == 0 ? t->value.f.current : t->maxValue.f.current, v);
    }
    return output = input;
}

// Brings in values that changed outside the window, such as by automation, without rebuilding the
// list. Names, check marks and modes are not read here; a changed number of targets hands the
// whole job to Refresh.
void Editor::Update() {
    bool rebuild = false;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        rebuild = multi_->Count() != targetList->GetItemCount();
        // With differing counts the selected index may no longer mean the row on show, so the
        // copies are left for Refresh to fill.
        if (ZuParameterToEdit* t = Selected(); t && !rebuild) {
            valueValue_->SetValue(ZuRelaxedLoad(t->value.f.current));
            maxValueValue_->SetValue(ZuRelaxedLoad(t->maxValue.f.current));
            depthValue_->SetValue(ZuRelaxedLoad(t->range.f.current));
        }
        switchTimeValue_->SetValue(ZuRelaxedLoad(multi_->switchTime.f.current));
    }
    if (rebuild) {
        Refresh();
        return;
    }
    for (ZuControl* c : {valueControl, maxValueControl, depthControl, static_cast<ZuControl*>(switchTimeTracker)})
        if (c) c->Update();
}

// Any index may be passed: Refresh brings it into range, so -1 from a list without a selection
// becomes 0.
void Editor::SelectTarget(int32_t i) {
    selected_ = i;
    Refresh();
}

// Works in four steps: copy the rows and the selected target under the lock, ask the adapter for
// missing names without it, store those names under the lock again, then fill the controls from
// the copies alone.
void Editor::Refresh() {
    // The lock is held only while the targets are read: the audio thread applies under it.
    struct Row {
        ZuString name;
        int32_t index;
        bool enabled;
    };
    ZuList<Row*, 2> rows;
    // The list holds plain pointers, so this guard deletes the rows on leaving the function, also
    // when an exception is thrown halfway.
    struct Free {
        ZuList<Row*, 2>& list;
        ~Free() {
            for (Row* r : list) delete r;
        }
    } freeRows{rows};
    // A full copy of the selected target. The controls are filled from it after the lock is
    // released, when the target itself may no longer exist.
    ZuParameterToEdit shown;
    bool have = false;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        for (ZuParameterToEdit* t : multi_->targets) rows.Append(new Row{t->parameterName, t->index, t->parameterEnabled});
        // After the last of three targets is deleted with selected_ at 2, the count is 2 and
        // min(2, 1) selects the new last one. With no targets the result is -1, raised to 0, and
        // Selected() then returns null.
        selected_ = std::min(selected_, multi_->Count() - 1);
        if (selected_ < 0) selected_ = 0;
        if (ZuParameterToEdit* t = Selected()) {
            shown = *t;
            have = true;
        }
        switchTimeValue_->SetValue(ZuRelaxedLoad(multi_->switchTime.f.current));
    }
    bool named = false;
    for (Row* r : rows)
        if (r->name.IsEmpty() && adapter_) {
            r->name = adapter_->GetParameterID(r->index);
            named = true;
        }
    if (named) {
        ZuScopedLock hold(ZuGlobalParameterLock());
        // The list may have changed while the names were fetched. Both counts limit the loop, and
        // a name is stored only where the target is still unnamed and still has the same parameter
        // index.
        for (int32_t i = 0; i < multi_->Count() && i < rows.Count(); ++i) {
            ZuParameterToEdit& t = *multi_->targets[i];
            if (t.parameterName.IsEmpty() && t.index == rows[i]->index) t.parameterName = rows[i]->name;
        }
    }
    // The copy was taken before the names were fetched, so it needs the new name separately for
    // the parameter button.
    if (have && shown.parameterName.IsEmpty() && selected_ < rows.Count()) shown.parameterName = rows[selected_]->name;

    targetList->RemoveAllItems();
    for (Row* r : rows) {
        auto* item = new ZuStringListBoxItem(r->name, ZuListItemFlag::Default);
        // Bit 0 carries the check mark for an enabled target; the item's other flags are kept.
        item->flags = static_cast<uint8_t>(item->flags | (r->enabled ? 1 : 0));
        targetList->AddItem(item);
    }
    targetList->SetSelected(selected_, false);
    const bool first = selected_ == 0;
    // The first target supplies the range, so it can never be bound to it. For selected_ = 2 with
    // useFirstRange set this is false, and value, range mode, maximal value and depth are all
    // disabled.
    const bool unbound = !(selected_ > 0 && have && shown.useFirstRange);
    // Interval mode is limited by the maximal value, the other modes by the depth. Of these two
    // controls at most one is enabled, and neither when the target takes the first one's range.
    const bool interval = have && shown.rangeMode == ZuRangeInterval;
    if (have) {
        valueValue_->SetValue(shown.Value());
        maxValueValue_->SetValue(shown.MaxValue());
        depthValue_->SetValue(shown.Range());
        rangeModeValue_->SetValue(shown.rangeMode);
        // The box gets a copy of the flag. A click changes that copy, and OnControlChange writes
        // it to the target.
        invertBox->BindCheckValue(ZuValueBinding<int8_t>::Own(State(shown.invert)));
        useFirstRangeBox->BindCheckValue(ZuValueBinding<int8_t>::Own(State(shown.useFirstRange)));
        shapeEnabled_ = shown.shapeEnabled;
        shape_.CopyFrom(shown.shape);
    }
    parameterButton->SetContent(ZuContent::FromString(have ? shown.parameterName : ZuString(), kTextContent));
    useFirstRangeBox->SetEnabled(!first);
    valueControl->SetEnabled(unbound);
    rangeModeSwitcher->SetEnabled(unbound);
    maxValueControl->SetEnabled(unbound && interval);
    depthControl->SetEnabled(unbound && !interval);
    shapeControl->SetEnvelope(&shape_);
    // Only the children are disabled. The shape control's caption carries the button that turns
    // the shape on again, so the control itself has to stay usable.
    shapeControl->SetFlag(ZuControlFlag::ChildrenEnabled, shapeEnabled_);
    for (ZuControl* c : {valueControl, maxValueControl, depthControl, static_cast<ZuControl*>(rangeModeSwitcher),
                         static_cast<ZuControl*>(invertBox), static_cast<ZuControl*>(useFirstRangeBox),
                         static_cast<ZuControl*>(switchTimeTracker)})
        c->Update();
    shapeControl->Relayout();
    parametersPanel->Relayout();
}

// -- Handlers

void Editor::OnTextChange(ZuOnNotifyParams*) {
    // Whichever of the edits or mode switchers sent the event, all five fields are written. The
    // copies in modeValue_ and valueModeValue_ must therefore be current whenever this runs.
    ZuGuardedVoid("MultiParameterEditor::OnTextChange", [&] {
        {
            ZuScopedLock hold(ZuGlobalParameterLock());
            multi_->name = nameEdit->GetText();
            multi_->group = groupEdit->GetText();
            multi_->info = infoEdit->GetText();
            multi_->mode = std::clamp(modeValue_->GetValue(), 0, 2);
            multi_->valueMode = std::clamp(valueModeValue_->GetValue(), 0, 1);
        }
        // Done after the lock is released, since the buttons may show the changed name and
        // repainting needs no hold on the audio thread.
        if (auto* controls = MultiParameterControlsOf(adapter_))
            controls->UpdateMultiParameterButtons();
    });
}

void Editor::OnSetDefault(ZuOnClickParams*) {
    ZuGuardedVoid("MultiParameterEditor::OnSetDefault", [&] {
        multi_->value.f.defaultValue = ZuRelaxedLoad(multi_->value.f.current);
        if (auto* controls = MultiParameterControlsOf(adapter_))
            controls->UpdateMultiParameterButtons();
    });
}

void Editor::OnSelectTarget(ZuOnNotifyParams*) {
    ZuGuardedVoid("MultiParameterEditor::OnSelectTarget", [&] { SelectTarget(targetList->current); });
}

void Editor::OnShapeSwitch(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("MultiParameterEditor::OnShapeSwitch", [&] {
        {
            ZuScopedLock hold(ZuGlobalParameterLock());
            // Stored before Refresh, which reloads shapeEnabled_ from the target; in the other
            // order the switch would be undone at once.
            if (ZuParameterToEdit* t = Selected()) t->shapeEnabled = shapeEnabled_;
        }
        Refresh();
    });
}

void Editor::OnTargetCheck(ZuOnItemParams<ZuStringListBoxItem*>* params) {
    // The event carries only the item, so its row is searched by pointer. Rows and targets are in
    // the same order, which makes the row number the target's index.
    ZuGuardedVoid("MultiParameterEditor::OnTargetCheck", [&] {
        int32_t row = -1;
        uint8_t state = 0;
        for (int32_t i = 0; i < targetList->GetItemCount(); ++i)
            if (targetList->GetItem(i) == params->item) {
                row = i;
                state = params->item->GetFlags() & ZuListItemFlag::CheckMask;
            }
        if (row < 0) return;
        ZuScopedLock hold(ZuGlobalParameterLock());
        // The list on screen can be older than the targets. A row beyond the present count is
        // ignored until the next Refresh.
        if (row < multi_->Count()) multi_->targets[row]->parameterEnabled = state != 0;
    });
}

void Editor::OnControlChange(ZuOnNotifyParams* params) {
    // One handler serves the value controls, and the sender decides which field is written.
    // Writing only that field keeps values that automation moved in the meantime from being
    // overwritten with the window's older copies.
    ZuGuardedVoid("MultiParameterEditor::OnControlChange", [&] {
        auto* sender = dynamic_cast<ZuControl*>(params->sender);
        bool refresh = false;
        {
            ZuScopedLock hold(ZuGlobalParameterLock());
            ZuParameterToEdit* t = Selected();
            // The switch time belongs to the multi-parameter, not to a target, so it is stored
            // before the check that ends the handler when there is no target.
            if (sender == switchTimeTracker) ZuRelaxedStore(multi_->switchTime.f.current, switchTimeValue_->GetValue());
            if (!t) return;
            if (sender == valueControl) ZuRelaxedStore(t->value.f.current, valueValue_->GetValue());
            else if (sender == maxValueControl) ZuRelaxedStore(t->maxValue.f.current, maxValueValue_->GetValue());
            else if (sender == depthControl) ZuRelaxedStore(t->range.f.current, depthValue_->GetValue());
            else if (sender == invertBox) t->invert = invertBox->GetState() != 0;
            else if (sender == rangeModeSwitcher) {
                // The range mode and the first-range flag decide which controls are enabled, so
                // these two ask for a full Refresh. The other fields change nothing but their own
                // value.
                t->rangeMode = std::clamp(rangeModeValue_->GetValue(), 0, 4);
                refresh = true;
            } else if (sender == useFirstRangeBox) {
                t->useFirstRange = useFirstRangeBox->GetState() != 0;
                refresh = true;
            }
        }
        // Waits until the lock's block has ended, because Refresh takes the same lock and calls
        // the adapter between its locked parts.
        if (refresh) Refresh();
    });
}

void Editor::OnShapeChange(ZuOnNotifyParams*) {
    ZuGuardedVoid("MultiParameterEditor::OnShapeChange", [&] {
        // The curve and the computer built from it change under one hold of the lock, so the audio
        // thread cannot apply the new curve with the old computer. Build reads the target's own
        // copy, which is why the copy comes first.
        ZuScopedLock hold(ZuGlobalParameterLock());
        if (ZuParameterToEdit* t = Selected()) {
            t->shape.CopyFrom(shape_);
            t->shapeComputer.Build(t->shape);
        }
    });
}

void Editor::OnChooseTargetParameter(ZuOnClickParams*) {
    ZuGuardedVoid("MultiParameterEditor::OnChooseTargetParameter", [&] {
        if (!adapter_) return;
        int32_t current;
        {
            // Only the index is taken along. The selection may stay open as long as the user
            // likes, and holding the lock that long would stall the audio thread. Without a target
            // it starts at parameter 0.
            ZuScopedLock hold(ZuGlobalParameterLock());
            ZuParameterToEdit* t = Selected();
            current = t ? t->index : 0;
        }
        ChooseTargetParameter(Select(*adapter_, this, current));
    });
}

void Editor::ChooseTargetParameter(int32_t chosen) {
    if (chosen < 0 || !adapter_) return;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        ZuParameterToEdit* t = Selected();
        // The selection ran without the lock, so the target may have gone by now; then the choice
        // is dropped.
        if (!t) return;
        // The multi-parameter is switched off while its target changes and afterwards gets its
        // saved state, not simply 1, so one that was off stays off.
        const uint8_t enabled = ZuRelaxedLoad(multi_->enabled.b.current);
        ZuRelaxedStore(multi_->enabled.b.current, uint8_t{0});
        t->SetParameter(chosen, *adapter_);
        // The target starts from where the parameter stands now, limited to 0..1, instead of
        // keeping the previous parameter's value.
        ZuRelaxedStore(t->value.f.current, std::clamp(adapter_->GetParameter(chosen), 0.0, 1.0));
        ZuRelaxedStore(multi_->enabled.b.current, enabled);
    }
    Refresh();
}

void Editor::OnAddTarget(ZuOnClickParams*) {
    ZuGuardedVoid("MultiParameterEditor::OnAddTarget", [&] {
        if (adapter_) AddTarget(Select(*adapter_, this, 0));
    });
}

// Inserts a target for the chosen parameter directly behind the selected one and selects it. A
// negative choice or a missing adapter leaves everything as it is.
void Editor::AddTarget(int32_t chosen) {
    if (chosen < 0 || !adapter_) return;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        // With three targets and selected_ at 1 this gives 2: the new target goes to index 2 and
        // the old one there moves to 3. Clamping to the count, not count - 1, allows appending; in
        // an empty list the result is 0.
        selected_ = std::clamp(selected_ + 1, 0, multi_->Count());
        const uint8_t enabled = ZuRelaxedLoad(multi_->enabled.b.current);
        ZuRelaxedStore(multi_->enabled.b.current, uint8_t{0});
        auto* t = new ZuParameterToEdit();
        t->SetParameter(chosen, *adapter_);
        ZuRelaxedStore(t->value.f.current, std::clamp(adapter_->GetParameter(chosen), 0.0, 1.0));
        multi_->targets.InsertAt(selected_, t);
        multi_->BindTargetTexts();
        ZuRelaxedStore(multi_->enabled.b.current, enabled);
    }
    Refresh();
}

void Editor::OnDeleteTarget(ZuOnClickParams*) {
    ZuGuardedVoid("MultiParameterEditor::OnDeleteTarget", [&] { DeleteTarget(); });
}

// Removes the selected target but keeps at least one. The index is not changed here: the following
// target moves up into it, and Refresh steps back if the last one was removed.
void Editor::DeleteTarget() {
    bool refused;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        // Decided under the lock, but the message is shown after it is released, so the audio
        // thread never waits for the user to close the box.
        refused = multi_->Count() <= 1;
        if (!refused) {
            const uint8_t enabled = ZuRelaxedLoad(multi_->enabled.b.current);
            ZuRelaxedStore(multi_->enabled.b.current, uint8_t{0});
            // Later targets are simply removed. With A, B, C and the first selected, B's settings
            // are copied over A and index 1 is removed, leaving B, C with the first object still
            // in place. Index 1 exists because the count is at least 2 here.
            if (selected_ > 0 && selected_ < multi_->Count()) {
                multi_->RemoveAt(selected_);
            } else {
                // The first target keeps its place: the second's settings move into it.
                *multi_->targets[0] = *multi_->targets[1];
                multi_->RemoveAt(1);
                multi_->BindTargetTexts();
            }
            ZuRelaxedStore(multi_->enabled.b.current, enabled);
        }
    }
    if (refused) {
        ZuMessageDialogWindow::ShowInformation(
            ZuContent::FromString(ZuTranslate(ZuString("There must be at least one parameter for each modulator.")),
                                  kTextContent),
            this);
        return;
    }
    Refresh();
}

// -- Clipboard

void Editor::OnCopy(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("MultiParameterEditor::OnCopy", [&] { Copy(); });
}

void Editor::OnPaste(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("MultiParameterEditor::OnPaste", [&] { Paste(); });
}

void Editor::Copy() {
    // The document is made under the lock (inside Store); the clipboard, which may wait on
    // another client, takes the bytes after it is released.
    ZuSharedBuffer bytes = multi_->CopyDocument();
    // What else this process put on the clipboard stays there.
    ZuClipboard::AddData(ZuClipboard::RegisterFormat(ZuMultiParameterClipboardFormat), std::move(bytes));
}

void Editor::Paste() {
    // Read and parsed before the lock: every failure leaves the multi-parameter as it was.
    ZuXMLItem document;
    ZuMultiParameter::ReadClipboardDocument(document);
    // The texts are copied while the lock protects them and reach the edits only after it is
    // released.
    ZuString name, group, info;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        // The same Store that writes the document for Copy reads it here, replacing the
        // multi-parameter's contents.
        multi_->Store(ZuStorageContext{false, &document});
        // The mode copies are renewed together with the load, because OnTextChange writes them
        // back with the texts; an old copy would replace the pasted mode at the next edit.
        modeValue_->SetValue(multi_->mode.load());
        valueModeValue_->SetValue(multi_->valueMode);
        name = multi_->name;
        group = multi_->group;
        info = multi_->info;
    }
    // Rebuilds the list from the pasted targets and brings the selection into range if there are
    // now fewer of them.
    Refresh();
    nameEdit->SetText(name);
    groupEdit->SetText(group);
    infoEdit->SetText(info);
    // Refresh does not cover the two mode switchers, so they are updated here to show the values
    // loaded above.
    modeSwitcher->Update();
    valueModeSwitcher->Update();
    Relayout();
    if (auto* controls = MultiParameterControlsOf(adapter_))
        controls->UpdateMultiParameterButtons();
}
