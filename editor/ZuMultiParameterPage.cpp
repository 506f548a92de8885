/*
 * Builds and drives two sets of controls over the same multi-parameters: a row of buttons, and a
 * page of knobs and switches for the named ones. Every control and editor window is tagged with
 * its multi-parameter's number, and the handlers recover that number from the event's sender.
 * Trackers and knobs write straight into the multi-parameter's current value; the handlers then
 * apply it, send automation and refresh the controls. Slots for the page's controls are null when
 * the page has none for that number, so refreshing tests them first.
 */
#include "editor/ZuMultiParameterPage.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "editor/ZuEditorMenus.h"
#include "editor/ZuMultiParameterEditor.h"
#include "editor/ZuPluginParameters.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuTracker.h"
#include "values/unit/ZuValueUnits.h"

#include <cmath>

namespace {

constexpr uint32_t kTextContent = 0x18;
constexpr int32_t kEnableIcon = 31;
constexpr int32_t kPencilIcon = 32;
// The attachment slot that holds a multi-parameter's number. Tag, NumberOf and OpenEditor must all
// use the same one, or a handler cannot tell which multi-parameter its sender belongs to.
constexpr uint32_t kNumberTag = 0;

const char* const kPencilHelp =
    "<name><img icon=Pencil> button</name> shows <reference>smart learn</reference> menu. You can also use right "
    "mouse button. In smart learn mode the modulator/multiparameter does not work and rather records your actions. "
    "You can use every automatable parameter and use it normally. When you change a parameter, the plugin adds it "
    "to the modulator/multiparameter and also notices the interval of values you set.<p><example>For example, to "
    "record a frequency slider and make a modulator control it from 1Hz to 10Hz, just enable the smart learn mode, "
    "click the slider the move it from 1Hz to 10Hz. Then disable the learning mode by clicking on the "
    "button.</example>";
const char* const kButtonHelp =
    "<name>Multiparameter button</name> displays settings of particular multiparameter, which can control multiple "
    "other parameters at once. ";
const char* const kNoEditor = "<l1>No editor available</l1><p>There are no named multiparameters, therefore there "
                              "are no controls here.<p>Switch to the edit mode to define some.";

// What a multi-parameter value's text hook finds the multi-parameter through.
class MultiLink : public ZuObject {
public:
    // The pointer is borrowed: the link dies with the value it is attached to, while the
    // multi-parameter must outlive both.
    explicit MultiLink(ZuMultiParameter* m) noexcept : multi(m) {}
    ZuMultiParameter* multi;
};

// The "enable" icon half transparent: the switch's unpressed look.
ZuContent DimmedEnableIcon() {
    ZuContent content = ZuContent::FromStdIcon(kEnableIcon, 0);
    // The content is made private before it is changed, so the alpha is set on this copy alone.
    content.MakePrivate().imageAlpha = 127;
    return content;
}

void Tag(ZuControl* control, int32_t n) { ZuEditorTag::SetIndex(control->attachments, kNumberTag, n); }

} // namespace

using Controls = ZuAdapterEditor::MultiParameterControls;
using Editor = ZuAdapterEditor::MultiParameterEditor;

Controls::MultiParameterControls(ZuAudioEffectPluginToAudioPluginAdapter* owner, ZuControl* editor)
    : owner_(owner), editor_(editor) {}

Controls* Controls::Create(ZuAudioEffectPluginToAudioPluginAdapter* owner, ZuControl* editor) {
    return new Controls(owner, editor);
}

Controls::~MultiParameterControls() { DestroyMultiParameterEditors(); }

// Both slots are cleared before the window is deleted, so nothing reached during its destruction
// can find it through them. Empty slots are harmless, as deleting null does nothing.
void Controls::DestroyMultiParameterEditors() {
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        open_[i] = nullptr;
        Editor* window = windows_[i];
        windows_[i] = nullptr;
        delete window;
    }
}

ZuAdapterEditor::EditorMenus& Controls::Menus() {
    // The menus are made at first use and kept, since they also own the learn menus that are open.
    if (!menus_) menus_ = std::make_unique<EditorMenus>(owner_, editor_);
    return *menus_;
}

// Gives -1 when the sender is not a control or its tag is out of range, so a handler needs only
// one test before it indexes the arrays.
int32_t Controls::NumberOf(ZuObject* sender) {
    auto* control = dynamic_cast<ZuControl*>(sender);
    if (!control) return -1;
    const intptr_t n = ZuEditorTag::GetIndex(control->attachments, kNumberTag);
    return Valid(static_cast<int32_t>(n)) ? static_cast<int32_t>(n) : -1;
}

// Works in two directions. Empty input asks for the text of the value, anything else is typed text
// to be parsed into the multi-parameter. A value without a link gives empty text.
ZuString Controls::MultiParameterValueText(ZuString& output, ZuValue& value, const ZuString& input) {
    auto* link = dynamic_cast<MultiLink*>(value.Attached().Get());
    if (!link || !link->multi) return output = ZuString();
    ZuMultiParameter& m = *link->multi;
    if (input.IsEmpty()) {
        auto* number = dynamic_cast<ZuValueDouble*>(&value);
        // Formats the number held by the value it was asked about; the relaxed load of the current
        // value serves only a value of another type.
        return output = m.FormatValue(number ? number->GetValue() : ZuRelaxedLoad(m.value.f.current));
    }
    m.ParseValueText(input);
    return output = input;
}

ZuValue* Controls::NewValue(ZuMultiParameter& m) {
    // The value is bound to the multi-parameter's own field, with a range of 0 to 1. A tracker and
    // a knob for the same number therefore share one storage, and a change is already stored when
    // their change event arrives.
    auto* value = new ZuValuePercents(ZuValueBinding<double>::External(m.value.f.current), 0, 1);
    value->SetDefaultValue(m.value.f.defaultValue);
    // The link is handed over as owned, so it needs no deletion here. It must be attached for the
    // text callback to find the multi-parameter.
    value->Attached().Set(ZuOwnedObject::Owned, new MultiLink(&m));
    value->customTextCallback = &MultiParameterValueText;
    return value;
}

// -- The row of buttons

void Controls::CreateMultiParameterButtons(ZuControl* container) {
    // For each multi-parameter this nests a pencil button and a value area inside one large
    // button. Clicking the large button opens the editor, clicking the pencil opens the learn
    // menu, and a right click on either opens the menu too.
    if (!container || !owner_) return;
    const ZuContent enable = ZuContent::FromStdIcon(kEnableIcon, 0);
    const ZuContent dimmed = DimmedEnableIcon();
    const ZuString pencilHelp = ZuTranslate(ZuString(kPencilHelp));
    auto* top = new ZuLayoutSide(container, 1);
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        ZuMultiParameter& m = owner_->GetMultiParameter(i);
        auto* button = new ZuButton(container, ZuString::ConcatText("multiparam", ZuString::FromInt(i)),
                                    ZuContent::FromString(ZuString(), kTextContent));
        ZuString help = ZuTranslate(ZuString(kButtonHelp));
        help += pencilHelp;
        button->SetHelp(help);
        // Help gathered from the window's children describes the buttons once.
        if (i > 0) button->SetFlag(ZuControlFlag::InHelp, false);
        Tag(button, i);
        button->clickEvent.Connect(this, &Controls::OnMultiParameterButton);
        button->rightClickEvent.Connect(this, &Controls::OnMultiParameterMenu);
        top->Add(button);

        auto* menu = new ZuButton(button, ZuString("Menu"), ZuContent::FromStdIcon(kPencilIcon, 0));
        // Keeps its own width: the caption beside it has the rest.
        menu->layoutRatioX = 0;
        menu->SetHelp(pencilHelp);
        if (i > 0) menu->SetFlag(ZuControlFlag::InHelp, false);
        Tag(menu, i);
        menu->clickEvent.Connect(this, &Controls::OnMultiParameterMenu);
        menu->rightClickEvent.Connect(this, &Controls::OnMultiParameterMenu);
        (new ZuLayoutSide(button, 2))->Add(menu);

        auto* editors = new ZuContainer(button, ZuString("Editors"));
        (new ZuLayoutSide(button, 3))->Add(editors);
        // The tracker and the toggle share this one area. Both are always created, and
        // UpdateMultiParameterButtons shows the one that fits the mode, so a change of mode needs
        // no rebuilding.
        auto* both = new ZuLayoutSwitch(editors);
        auto* tracker = new ZuTracker(editors, ZuString("value"), NewValue(m), true, nullptr, false);
        tracker->layoutRatioY = 100;
        Tag(tracker, i);
        tracker->changeEvent.Connect(this, &Controls::OnMultiParameterValueChange);
        both->Add(tracker);
        auto* toggle = new ZuButton(editors, ZuString("switch"), dimmed);
        toggle->SetSwitchedContent(enable);
        toggle->SetFlag(ZuButtonFlag::Switchable, true);
        Tag(toggle, i);
        toggle->clickEvent.Connect(this, &Controls::OnMultiParameterSwitch);
        both->Add(toggle);

        buttons_[i] = button;
        trackers_[i] = tracker;
        switches_[i] = toggle;
    }
    // Set only once all slots are filled; MultiParameterAutomated does nothing before that.
    buttonsExist_ = true;
    UpdateMultiParameterButtons();
}

void Controls::UpdateMultiParameterButtons() {
    if (!owner_) return;
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        ZuButton* button = buttons_[i];
        if (!button) continue;
        ZuMultiParameter& m = owner_->GetMultiParameter(i);
        const bool learning = m.IsLearning();
        ZuString caption;
        // Recording takes precedence over the name, and an unnamed entry shows its number counted
        // from one: index 0 reads "Multiparameter 1".
        if (learning) caption = "REC";
        else if (!m.name.IsEmpty()) caption = m.name;
        else caption = ZuString::ConcatText("Multiparameter ", ZuString::FromInt(i + 1));
        ZuContent content = ZuContent::FromString(caption, kTextContent);
        if (learning) content.MakePrivate().fontIndex = ZuStdFont::Bold;
        button->SetContent(content);
        const bool continuous = m.mode.load() == ZuMultiNormal;
        // Must be worked out before the two SetVisible calls, which overwrite the flags it
        // compares. The button is laid out again only if the visible control really changes, not
        // at every caption update.
        const bool changed = trackers_[i]->GetFlag(ZuControlFlag::Visible) != continuous ||
                             switches_[i]->GetFlag(ZuControlFlag::Visible) == continuous;
        trackers_[i]->SetVisible(continuous);
        switches_[i]->SetVisible(!continuous);
        if (changed) button->Relayout();
        RefreshMultiParameterControls(i);
    }
}

// Brings the row's and the page's controls for one number into line with the multi-parameter,
// without applying or sending anything.
void Controls::RefreshMultiParameterControls(int32_t i) {
    if (!Valid(i) || !owner_) return;
    ZuMultiParameter& m = owner_->GetMultiParameter(i);
    // In every mode but the normal one the switches show the state and the value controls are left
    // alone, hence the early return.
    if (m.mode.load() != ZuMultiNormal) {
        const bool on = m.IsSwitchedOn();
        for (ZuButton* b : {switches_[i], pageSwitches_[i]}) {
            if (!b) continue;
            b->SetSwitched(on);
            b->Redraw();
        }
        return;
    }
    if (ZuTracker* tracker = trackers_[i]) {
        // The default was copied into the value when it was created, so it is copied again here in
        // case it has been edited since.
        if (auto* number = dynamic_cast<ZuValueDouble*>(tracker->GetValue()))
            number->SetDefaultValue(m.value.f.defaultValue);
        tracker->Update();
    }
    if (ZuRotator* knob = pageKnobs_[i]) knob->Update();
}

// -- The page

void Controls::ForgetPage() noexcept {
    // The page's controls are deleted with the page's children. Their pointers are dropped before
    // that, so that a refresh cannot reach a deleted control.
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        pageKnobs_[i] = nullptr;
        pageSwitches_[i] = nullptr;
    }
}

void Controls::BuildMultiParameterPage(ZuControl* editors, ZuControl* imageBackground) {
    ForgetPage();
    if (!editors || !owner_) return;
    if (imageBackground) imageBackground->SetVisible(false);
    // Holds the numbers to show, sorted by group. With groups B, A, B at numbers 0, 1, 2, the
    // first pass swaps the first pair and gives 1, 0, 2; the two B entries compare equal and stay
    // in number order.
    int32_t order[kMultiParameterCount];
    int32_t count = 0;
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        const ZuString& name = owner_->GetMultiParameter(i).name;
        // Unnamed entries and those whose name begins with an asterisk get no place on the page.
        // The empty test comes first, so the first character is read only where there is one.
        if (!name.IsEmpty() && name[0] != u'*') order[count++] = i;
    }
    // An exchange of neighbours only: one group keeps its number order.
    for (int32_t pass = 0; pass + 1 < count; ++pass)
        for (int32_t k = 0; k + 1 < count - pass; ++k)
            if (ZuString::Compare(owner_->GetMultiParameter(order[k]).group,
                                  owner_->GetMultiParameter(order[k + 1]).group) > 0)
                std::swap(order[k], order[k + 1]);

    // The old controls, layouts and client control all go before anything new is added, so the
    // page can be rebuilt any number of times.
    editors->DeleteChildren(0);
    editors->DeleteLayouts();
    editors->SetClientControl(nullptr);
    if (count == 0) {
        ZuContent content;
        ZuContentData& data = content.MakePrivate();
        const ZuString text = ZuTranslate(ZuString(kNoEditor));
        ZuContentSetMarkupOrText(data, text);
        data.alignment = 0;
        auto* note = new ZuStatic(editors, ZuString("NoEditor"), content, false);
        editors->SetClientControl(note);
    } else {
        // Aims at a roughly square grid: 5 entries have a root of about 2.24, rounded up to 3 per
        // row, which gives rows of 3 and 2. The count covers all groups together, so a small group
        // may leave its row short.
        const int32_t perRow = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        auto* column = new ZuLayoutVertical(editors);
        ZuControl* parent = editors;
        ZuLayout* parentLayout = column;
        // Starts empty, so entries without a group match it and go straight into the column, with
        // no panel around them.
        ZuString currentGroup;
        ZuControl* row = nullptr;
        ZuLayout* rowLayout = nullptr;
        int32_t inRow = 0;
        const ZuContent dimmed = DimmedEnableIcon();
        for (int32_t k = 0; k < count; ++k) {
            const int32_t n = order[k];
            ZuMultiParameter& m = owner_->GetMultiParameter(n);
            bool newRow = row == nullptr || inRow >= perRow;
            // Relies on the sorting above: a group is noticed only where it differs from the one
            // before, so unsorted entries would give the same group several panels.
            if (ZuString::Compare(m.group, currentGroup) != 0) {
                if (k > 0) column->Add(new ZuSpacer(editors, ZuString("spacer"), 8, 8));
                auto* panel = new ZuPanel(editors, m.group, true);
                panel->SetCaption(m.group, 1);
                column->Add(panel);
                parent = panel;
                parentLayout = new ZuLayoutVertical(panel);
                currentGroup = m.group;
                // The current row belongs to the previous parent, so a new panel needs a fresh row
                // even if the old one has space left.
                newRow = true;
            }
            if (newRow) {
                row = new ZuContainer(parent, ZuString());
                rowLayout = new ZuLayoutHorizontal(row);
                parentLayout->Add(row);
                inRow = 0;
            }
            ++inRow;
            if (m.mode.load() != ZuMultiNormal) {
                auto* holder = new ZuContainer(row, m.name);
                rowLayout->Add(holder);
                auto* button = new ZuButton(holder, m.name, ZuContent::FromString(m.name, kTextContent));
                holder->SetClientControl(button);
                button->SetSwitchedContent(dimmed);
                button->minimalClientWidth = 120;
                button->minimalClientHeight = 80;
                button->layoutRatioX = button->layoutRatioY = 0;
                button->layoutPlacement = 0;
                button->SetFlag(ZuButtonFlag::Switchable, true);
                // Only this mode takes its pressed state while the page is built; a later refresh
                // sets it for every mode other than normal.
                if (m.mode.load() == ZuMultiSwitch) button->SetSwitched(m.IsSwitchedOn());
                Tag(button, n);
                button->clickEvent.Connect(this, &Controls::OnMultiParameterSwitch);
                button->SetHelp(m.info);
                pageSwitches_[n] = button;
            } else {
                auto* outer = new ZuContainer(row, m.name);
                rowLayout->Add(outer);
                auto* inner = new ZuContainer(outer, m.name);
                inner->layoutRatioX = inner->layoutRatioY = 0;
                inner->layoutPlacement = 0;
                outer->SetClientControl(inner);
                auto* stack = new ZuLayoutVertical(inner);
                ZuContent label = ZuContent::FromString(m.name, kTextContent);
                label.MakePrivate().alignment = 8;
                auto* title = new ZuStatic(inner, ZuString("Label"), label, true);
                title->layoutRatioY = 0;
                stack->Add(title);
                // The knob gets a value object of its own over the same field as the tracker, so
                // each control owns its value and both show the same number.
                auto* knob = new ZuRotator(inner, m.name, NewValue(m), true);
                knob->layoutPlacement = 4;
                Tag(knob, n);
                knob->changeEvent.Connect(this, &Controls::OnMultiParameterValueChange);
                knob->SetHelp(m.info);
                stack->Add(knob);
                pageKnobs_[n] = knob;
            }
        }
    }
    // The page's contents have been replaced, so its minimal size is invalidated before the
    // layout. The whole editor is laid out when there is one, as the page may now need a different
    // amount of room.
    editors->InvalidateMinimalSize();
    if (editor_) editor_->Relayout();
    else editors->Relayout();
}

// -- Handlers

void Controls::OnMultiParameterMenu(ZuOnClickParams* params) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterMenu", [&] {
        const int32_t n = NumberOf(params->sender);
        if (n < 0) return;
        Menus().ShowLearnMenu(n, dynamic_cast<ZuControl*>(params->sender));
        // The call above may have ended a recording instead of opening a menu, and the caption
        // must then stop showing REC.
        UpdateMultiParameterButtons();
    });
}

void Controls::OnMultiParameterButton(ZuOnClickParams* params) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterButton", [&] {
        const int32_t n = NumberOf(params->sender);
        if (n >= 0) OpenEditor(n);
    });
}

void Controls::OpenEditor(int32_t n) {
    if (!Valid(n) || !owner_) return;
    ZuMultiParameter& m = owner_->GetMultiParameter(n);
    // A click during recording only ends it; the editor opens with the next click.
    if (m.IsLearning()) {
        m.StopLearning();
        UpdateMultiParameterButtons();
        return;
    }
    // The old window goes first: its close event must not clear the slot of the new one.
    open_[n] = nullptr;
    Editor* old = windows_[n];
    windows_[n] = nullptr;
    delete old;
    auto* window = new Editor(n, &m, owner_);
    // The window carries the same tag as the buttons, which is how OnMultiParameterEditorClosed
    // finds its number.
    ZuEditorTag::SetIndex(window->attachments, kNumberTag, n);
    windows_[n] = window;
    // The two arrays differ in role: windows_ owns the window until it is replaced or destroyed,
    // while open_ only marks it as one to be updated.
    open_[n] = window;
    window->notifyEvent.Connect(this, &Controls::OnMultiParameterEditorClosed);
    window->Show();
}

void Controls::OnMultiParameterEditorClosed(ZuOnNotifyParams* params) {
    const int32_t n = NumberOf(params->sender);
    // Only the open mark is cleared. The window is not deleted here, since it is the sender of the
    // event being handled. The comparison keeps a late event from an older window from clearing
    // the mark of its successor.
    if (n >= 0 && static_cast<ZuControl*>(open_[n]) == dynamic_cast<ZuControl*>(params->sender)) open_[n] = nullptr;
}

// Takes no value, because the control has already written it into the multi-parameter. What
// remains is to carry it on to the targets and tell the host.
void Controls::ApplyValue(int32_t n) {
    if (!Valid(n) || !owner_) return;
    ZuMultiParameter& m = owner_->GetMultiParameter(n);
    {
        // The inner block releases the lock before the automation is sent.
        ZuScopedLock processing(owner_->GetProcessingLock());
        m.Apply(false);
    }
    // A host may answer on its audio thread, which takes the processing lock.
    m.SendValueAutomation();
}

void Controls::OnMultiParameterValueChange(ZuOnNotifyParams* params) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValueChange", [&] {
        const int32_t n = NumberOf(params->sender);
        if (n < 0) return;
        ApplyValue(n);
        // The refresh comes last, so the other control over the same value, knob or tracker,
        // follows the one that was moved.
        RefreshMultiParameterControls(n);
    });
}

void Controls::OnMultiParameterSwitch(ZuOnClickParams* params) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterSwitch", [&] {
        const int32_t n = NumberOf(params->sender);
        if (n < 0) return;
        ZuMultiParameter& m = owner_->GetMultiParameter(n);
        m.Toggle();
        m.SendValueAutomation();
        // Updates the whole row rather than one number, which also brings captions and visible
        // controls up to date after the toggle.
        UpdateMultiParameterButtons();
    });
}

void Controls::MultiParameterChanged() {
    // Closed editors may still exist in windows_, but only those marked open are updated.
    for (Editor* window : open_)
        if (window) window->Update();
}

void Controls::MultiParameterAutomated(int32_t n) {
    // Only shows the new value: applying or sending it again from here would return the automation
    // to where it came from.
    if (buttonsExist_) RefreshMultiParameterControls(n);
}
