/*
 * Builds the controls that the effect adapter shows in the plug-in's editor, passes their clicks
 * to the adapter and takes them down again. Build makes the frame first, because the frame decides
 * whether the parameter area goes straight into the editor or onto the edit page of a page switch.
 * The handlers and link calls then work through the pointers kept in controls_, which are null
 * before Build and after Clear. The edit flag lives in the adapter and is shared by two buttons
 * and the page switch, so changing pages means reading that flag again.
 */
#include "editor/ZuAdapterEditor.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "editor/ZuAdapterEditorParts.h"
#include "editor/ZuControllerEditor.h"
#include "editor/ZuMultiParameterPage.h"
#include "editor/ZuPluginEditor.h"
#include "editor/ZuPluginParameters.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSelector.h"
#include "presets/gui/ZuPresetWindow.h"

using Adapter = ZuAudioEffectPluginToAudioPluginAdapter;
using Editor = ZuAdapterEditor;

namespace {

constexpr uint32_t kTextContent = 0x18;
constexpr int32_t kIconProcess = 38;

ZuCaptionButton* TextCaptionButton(const char* name, const char* text) {
    auto* button = new ZuCaptionButton();
    button->name = ZuString(name);
    button->content = ZuContent::FromString(ZuTranslate(ZuString(text)), kTextContent);
    return button;
}

// A row of the selector: centred markup when the markup library is there, else the text.
ZuContent CentredContent(const ZuString& text) {
    ZuContent content;
    ZuContentData& data = content.MakePrivate();
    // The tag is added only when the markup service can interpret it; the fallback sets the bare
    // text, so no tag shows up in a row.
    if (ZuGetContentMarkupService()) ZuContentSetSTML(data, ZuString("<center>").Concat(text));
    else data.SetText(text);
    return content;
}

ZuContainer* DockedContainer(ZuControl* parent, const char* name, int32_t side) {
    auto* container = new ZuContainer(parent, ZuString(name));
    (new ZuLayoutSide(parent, side))->Add(container);
    return container;
}

} // namespace

Editor::ZuAdapterEditor(Adapter& adapter, ZuControl* window) : adapter_(adapter), window_(window) {
    // From here on the adapter can call the link functions, even before Build has run, which is
    // why they check their pointers for null.
    adapter_.SetEditorLink(this);
}

Editor::~ZuAdapterEditor() {
    ZuGuardedVoid("ZuAdapterEditor::~ZuAdapterEditor", [&] {
        // The windows reach the adapter's mappings and multi-parameters while they go.
        DeleteControllerEditor();
        DestroyMultiParameterControls();
    });
    // Another editor may have registered itself meanwhile, and its link must survive this one's
    // end. The link is dropped after the windows, which still use the adapter while they go.
    if (adapter_.GetEditorLinkObject() == this) adapter_.SetEditorLink(nullptr);
}

// The cast gives null both when there is no link and when the link object is of another type.
Editor* Editor::Of(Adapter& adapter) noexcept { return dynamic_cast<Editor*>(adapter.GetEditorLinkObject()); }

void Editor::Build() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginEditor::CreateEditor", [&] {
        ZuAudioPlugin::ZuEditor* editor = adapter_.GetEditor();
        if (!editor) return;
        EditorControls& e = controls_;
        // Either the edit page or the editor window itself; the code below treats both alike.
        ZuControl* frame = CreateEditorFrame();

        e.userControls = DockedContainer(frame, "UserControls", ZuLayoutSide::Top);
        auto* area = new ZuContainer(frame, ZuString("PluginParametersContainer"));
        frame->SetClientControl(area);
        e.parametersContainer = area;

        auto* panel = new PluginParametersExt(area, ZuString("MainPluginParameters"), false, &adapter_);
        area->SetClientControl(panel);
        // Stored before Attach, so that ParameterChanged can already reach the panel from that
        // point on.
        e.mainParameters = panel;
        panel->Attach();

        if (adapter_.GetFeatures().multiParameters) {
            e.multiParameters = DockedContainer(area, "MultiParameters", ZuLayoutSide::Bottom);
            CreateMultiParameterPage(e.multiParameters, false);
        }

        // Connected last, once the panels exist. An adapter entry may be null and is then passed
        // over.
        for (int32_t i = 0; i < adapter_.GetAdapterCount(); ++i)
            if (ZuAudioPlugin::AutomationAdapter* a = adapter_.GetAdapter(i)) a->ConnectEditor();
    });
}

ZuControl* Editor::CreateEditorFrame() {
    ZuAudioPlugin::ZuEditor* editor = adapter_.GetEditor();
    EditorControls& e = controls_;
    editor->SetCaption(adapter_.GetName(), ZuCaptionType::Normal);

    ZuPresetWindow::Install();
    // The preset buttons are found by position: with two caption buttons already there, the new
    // ones are at 2, 3 and 4. This relies on CreatePresetButtons appending at least three.
    const int32_t first = editor->captionButtons.Count();
    CreatePresetButtons(adapter_.GetPresetManager(), editor);
    for (int32_t i = 0; i < 3; ++i) e.presetButtons[i] = editor->captionButtons[first + i];

    ZuControl* frame = CreateActivePresetsPanel();
    if (!frame) frame = editor;

    auto* bypass = TextCaptionButton("Bypass", "Bypass");
    bypass->flags |= 0x02;
    // The copy is brought up to date before the button gets its address. The button keeps pointing
    // at this member, so this object has to outlive the button's use of it.
    bypassShown_ = adapter_.IsBypassed();
    bypass->switchedValue = &bypassShown_;
    bypass->itemEvent.Connect(this, &Editor::OnBypassClick);
    editor->AddCaptionButton(bypass);
    e.bypassButton = bypass;
    return frame;
}

void Editor::OnBypassClick(ZuOnItemParams<ZuCaptionButton*>*) {
    // The button has toggled its copy already; the audio thread reads the flag.
    adapter_.SetBypass(bypassShown_);
    // The state is read back from the adapter, so the host is told what is really in force, not
    // what the button shows. Without a host adapter nothing is sent.
    if (ZuAudioPluginAdapter* host = adapter_.GetHostAdapter()) host->SendBypassAutomation(adapter_.IsBypassed());
}

ZuControl* Editor::CreateActivePresetsPanel() {
    // Null covers both an edition without the feature and an empty preset list; CreateEditorFrame
    // then uses the editor itself, and the page pointers stay null.
    if (!adapter_.GetFeatures().activePresets || adapter_.GetActivePresets().Count() == 0) return nullptr;
    ZuAudioPlugin::ZuEditor* editor = adapter_.GetEditor();
    EditorControls& e = controls_;

    auto* pageSwitch = new ZuLayoutSwitch(editor);
    e.activePresets = new ZuContainer(editor, ZuString("ActivePresets"));
    e.activePresetsEditor = new ZuContainer(editor, ZuString("ActivePresetsEditor"));
    pageSwitch->Add(e.activePresets);
    pageSwitch->Add(e.activePresetsEditor);
    e.pageSwitch = pageSwitch;

    // A reference, not a copy: the caption button takes its address and the page button binds to
    // it, so both show and switch the same flag.
    bool& edit = adapter_.ActivePresetEditFlag();
    auto* editCaption = TextCaptionButton("EditButton", "Edit");
    editCaption->flags |= 0x02;
    editCaption->switchedValue = &edit;
    editCaption->itemEvent.Connect(this, &Editor::OnActivePresetsEditCaption);
    editor->AddCaptionButton(editCaption);
    e.editButton = editCaption;

    ZuControl* page = e.activePresets;
    auto* left = new ZuLayoutSide(page, ZuLayoutSide::Left);
    ZuContent editContent = ZuContent::FromStdIcon(kIconProcess, 0);
    editContent.MakePrivate().SetText(ZuTranslate(ZuString("Edit")));
    auto* editButton = new ZuButton(page, ZuString("Edit"), editContent);
    editButton->layoutRatioY = 0;
    editButton->SetFlag(ZuButtonFlag::Switchable, true);
    editButton->BindSwitchedValue(ZuValueBinding<bool>::External(edit));
    editButton->clickEvent.Connect(this, &Editor::OnActivePresetsEditButton);
    left->Add(editButton);
    e.editPageButton = editButton;

    auto* selector = new ZuSelector(page, ZuString("Selector"), nullptr, false);
    selector->vertical = true;
    selector->styledSelection = true;
    selector->alwaysShade = true;
    selector->SetFont(1);
    selector->layoutRatioX = 0;
    selector->minimalClientWidth = 100;
    // Rows are added in the order of the preset list, so a row number is also the preset's index.
    // That is what lets the selection bind directly to the adapter's index below.
    for (int32_t i = 0; i < adapter_.GetActivePresets().Count(); ++i)
        selector->AddItem(CentredContent(adapter_.GetActivePresets()[i]->name));
    selector->BindSelection(ZuValueBinding<int32_t>::External(adapter_.CurrentActivePresetIndex()), false);
    selector->changeEvent.Connect(this, &Editor::OnActivePresetSelected);
    left->Add(selector);
    e.selector = selector;

    new ZuLayoutOccupyBorder(page, 10, 10, 10, 10);

    // The meters panel, when the edition has one (the editor parts' hook).
    if (auto create = ZuProductEditorParts().createMetersPanel) e.meters = create(adapter_, page);

    auto* imageBackground = new ZuColorBox(page, ZuString("ImageBg"));
    (new ZuLayoutSide(page, ZuLayoutSide::Left))->Add(imageBackground);
    auto* image = new ZuStatic(imageBackground, ZuString("Image"), ZuContent::FromString(ZuString(), kTextContent), false);
    image->layoutPlacement = 0;
    imageBackground->SetClientControl(image);
    e.imageBackground = imageBackground;
    e.image = image;

    e.editors = new ZuContainer(page, ZuString("Editors"));
    // As the client control, "Editors" gets the space the docked controls leave. It is still empty
    // here; ApplyActivePresetsPage has it filled.
    page->SetClientControl(e.editors);

    // Has to come after "Editors" and "ImageBg" are stored, because building the compact page uses
    // both. No relayout is asked for, since the frame is still under construction.
    ApplyActivePresetsPage(false);
    return e.activePresetsEditor;
}

void Editor::ApplyActivePresetsPage(bool relayout) {
    EditorControls& e = controls_;
    // No page switch means no active-presets panel, so there is nothing to choose between.
    if (!e.pageSwitch) return;
    const bool edit = adapter_.ActivePresetEditFlag();
    // Only the compact page is built anew, and this happens each time it is about to be shown. The
    // edit page is merely switched to.
    if (!edit) {
        // Names and groups edited on the edit page show on the compact page (the page empties
        // "Editors" and hides "ImageBg" itself).
        CreateMultiParameterPage(e.editors, true);
        e.multiParameterPageBuilt = true;
    }
    e.pageSwitch->ShowOnly(edit ? e.activePresetsEditor : e.activePresets, relayout);
    if (ZuAudioPlugin::ZuEditor* editor = adapter_.GetEditor()) editor->Invalidate();
}

void Editor::OnActivePresetsEditCaption(ZuOnItemParams<ZuCaptionButton*>*) { OnActivePresetsEdit(); }

void Editor::OnActivePresetsEditButton(ZuOnClickParams*) { OnActivePresetsEdit(); }

// Both buttons end up here. The flag is not toggled again: it is bound to the buttons, and a
// second toggle would bring back the page just left.
void Editor::OnActivePresetsEdit() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginEditor::OnActivePresetsEdit", [&] { ApplyActivePresetsPage(true); });
}

void Editor::OnActivePresetSelected(ZuOnNotifyParams*) {
    // The selector is bound to this index, so the handler needs nothing from its parameters.
    adapter_.LoadActivePreset(adapter_.CurrentActivePresetIndex());
}

void Editor::CreateMultiParameterPage(ZuControl* container, bool page) {
    // The one place the multi-parameter panels join the frame: the buttons (page false, into
    // "MultiParameters") and the compact page (page true, into "Editors"). The compact page
    // comes first when the editor opens on it, so the controls are installed by whichever asks.
    if (!ZuProductEditorParts().createMultiParameterControls) return;
    MultiParameterControls& controls = InstallMultiParameterControls();
    if (page) controls.BuildMultiParameterPage(container, controls_.imageBackground);
    else controls.CreateMultiParameterButtons(container);
}

void Editor::Clear() {
    EditorControls& e = controls_;
    // The panel lets go of the plug-in while its pointer is still known; the reset of controls_
    // below forgets it.
    if (e.mainParameters) e.mainParameters->SetPlugin(nullptr);
    {
        // Code that holds the processing lock sees either the old meter group or the empty one,
        // never a half-replaced one. The scope ends before any control or window is touched.
        ZuScopedLock processing(adapter_.GetProcessingLock());
        adapter_.GetMeterGroup() = ZuMeterGroup();
    }
    if (ZuAudioPlugin::ZuEditor* editor = adapter_.GetEditor()) editor->SetMeterControl(nullptr);
    // Clears the page pointers as well, so ApplyPendingPage and ApplyActivePresetsPage do nothing
    // until the contents are built again.
    controls_ = EditorControls();
    // Their windows go on the GUI thread, without the processing lock.
    DestroyMultiParameterControls();
}

// Closes windows only: the multi-parameter controls object and the pointers in controls_ stay,
// unlike in Clear.
void Editor::ReleaseWindows() {
    DeleteControllerEditor();
    if (multiParameters_) multiParameters_->DestroyMultiParameterEditors();
}

bool Editor::ApplyPendingPage() {
    const EditorControls& e = controls_;
    // The edit page's visibility is compared with the flag. If the page is hidden and the flag is
    // true, the pages are switched and the result is true; if both agree, nothing is laid out.
    if (!e.activePresetsEditor ||
        e.activePresetsEditor->GetFlag(ZuControlFlag::Visible) == adapter_.ActivePresetEditFlag())
        return false;
    ApplyActivePresetsPage(true);
    return true;
}

Editor::MultiParameterControls& Editor::InstallMultiParameterControls() {
    // Created by the first caller and shared by later ones. The reference returned is valid until
    // DestroyMultiParameterControls, so it should not be kept across Clear.
    if (!multiParameters_) {
        auto create = ZuProductEditorParts().createMultiParameterControls;
        if (!create) ZuRaiseFixed(ZuException::NotImplemented, "This function is not available.");
        multiParameters_.reset(create(&adapter_, window_));
    }
    return *multiParameters_;
}

void Editor::DestroyMultiParameterControls() { multiParameters_.reset(); }

// ---------------------------------------------------------------------------------------------
// The link

void Editor::ParameterChanged(int32_t index) {
    // The adapter may report a change while no panel exists, before Build or after Clear; it is
    // then ignored.
    if (controls_.mainParameters) controls_.mainParameters->UpdateParameterControl(index);
}

void Editor::ControllersChanged() {
    ZuGuardedVoid("ZuAdapterEditor::ControllersChanged", [&] {
        if (openControllerEditor_) openControllerEditor_->Refresh();
    });
}

void Editor::MultiParameterChanged(int32_t n) {
    // A notification does not create the controls; without them there is nothing to refresh.
    if (!multiParameters_) return;
    // A negative number stands for a change not tied to one multi-parameter; 0 and above name the
    // one that was automated.
    if (n < 0) multiParameters_->MultiParameterChanged();
    else multiParameters_->MultiParameterAutomated(n);
}

void Editor::Relayout() {
    if (ZuAudioPlugin::ZuEditor* editor = adapter_.GetEditor()) editor->RequestRelayout();
}

// ---------------------------------------------------------------------------------------------
// The controller editor

void Editor::OpenControllerEditor() {
    ZuGuardedVoid("ZuAdapterEditor::OpenControllerEditor", [&] {
        // The old window goes first: its close event must not reach the new one's pointer.
        DeleteControllerEditor();
        auto* editor = new ControllerEditor(&adapter_);
        // Two pointers with different lives: the slot owns the window and keeps it for deletion
        // even after it has closed, while the open pointer is dropped on closing and tells
        // ControllersChanged whether to refresh.
        controllerEditorSlot_ = editor;
        openControllerEditor_ = editor;
        // Connected before Show, so that a close is heard from the moment the window is visible.
        editor->notifyEvent.Connect(this, &Editor::OnControllerEditorClosed);
        editor->Show();
    });
}

void Editor::OnControllerEditorClosed(ZuOnNotifyParams* params) {
    // Only the window that closed is forgotten.
    if (!params || static_cast<ZuObject*>(openControllerEditor_) == params->sender) openControllerEditor_ = nullptr;
}

void Editor::DeleteControllerEditor() {
    if (ZuObject* old = controllerEditorSlot_) {
        // Both pointers are cleared before the delete, so that anything called back from the
        // destructor finds no window and cannot delete it a second time.
        controllerEditorSlot_ = nullptr;
        openControllerEditor_ = nullptr;
        delete old;
    }
}
