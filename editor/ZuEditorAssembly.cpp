// The frame every effect editor shares: caption with the product name, the preset caption
// buttons, "Bypass", the active-presets and meters panel, the parameter panel and the
// multi-parameter area under it.
#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "editor/ZuEditorMeters.h"
#include "editor/ZuMultiParameterPage.h"
#include "editor/ZuPluginEditor.h"
#include "editor/ZuPluginParameters.h"
#include "graphs/gui/ZuLoudnessMeter.h"
#include "graphs/gui/ZuMeterAxis.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutClient.h"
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
    if (ZuGetContentMarkupService()) ZuContentSetSTML(data, ZuString("<center>").Concat(text));
    else data.SetText(text);
    return content;
}

ZuContainer* DockedContainer(ZuControl* parent, const char* name, int32_t side) {
    auto* container = new ZuContainer(parent, ZuString(name));
    (new ZuLayoutSide(parent, side))->Add(container);
    return container;
}

const char* const kMetersHelp =
    "<name>Meters panel</name> contains a powerful metering system for up to 8 surround channels. The meter always "
    "shows actual channels being processed, thus in M/S mode, it shows mono and stereo channels. Each of the meters "
    "contains a box with maximum value. Click on the box to reset the value. <p><value>In</value> shows an input "
    "peak meter. <p><value>Out</value> shows an output peak meter. It is recommended to keep the output below 0dB.";
const char* const kLoudnessHelp =
    "<p><value>LU</value> meter shows loudness according to ITU-R BS.1770-1 and EBU 3341 specifications, "
    "particularly EBU-18. Units are LU, which essentially equal decibells. Use loudness meter to compare loudness "
    "between multiple audio materials.";
const char* const kRangeHelp =
    "<p><value>R-LU</value> meter shows loudness range according to ITU-R BS.1770-1 and EBU 3342 specifications, "
    "particularly EBU-18. Units are LU, which essentially equal decibells.";

} // namespace

void Adapter::CreateAdapterEditor() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::CreateEditor", [&] {
        ZuAudioPlugin::ZuEditor* editor = GetEditor();
        if (!editor) return;
        EditorControls& e = editorControls_;
        ZuControl* frame = CreateEditorFrame();

        e.userControls = DockedContainer(frame, "UserControls", ZuLayoutSide::Top);
        auto* area = new ZuContainer(frame, ZuString("PluginParametersContainer"));
        frame->SetClientControl(area);
        e.parametersContainer = area;

        auto* panel = new PluginParametersExt(area, ZuString("MainPluginParameters"), false, this);
        area->SetClientControl(panel);
        e.mainParameters = panel;
        panel->Attach();

        if (features_.multiParameters) {
            e.multiParameters = DockedContainer(area, "MultiParameters", ZuLayoutSide::Bottom);
            CreateMultiParameterPage(e.multiParameters, false);
        }

        for (int32_t i = 0; i < GetAdapterCount(); ++i)
            if (AutomationAdapter* a = GetAdapter(i)) a->ConnectEditor();
    });
}

ZuControl* Adapter::CreateEditorFrame() {
    ZuAudioPlugin::ZuEditor* editor = GetEditor();
    EditorControls& e = editorControls_;
    editor->SetCaption(GetName(), ZuCaptionType::Normal);

    ZuPresetWindow::Install();
    const int32_t first = editor->captionButtons.Count();
    CreatePresetButtons(GetPresetManager(), editor);
    for (int32_t i = 0; i < 3; ++i) e.presetButtons[i] = editor->captionButtons[first + i];

    ZuControl* frame = CreateActivePresetsPanel();
    if (!frame) frame = editor;

    auto* bypass = TextCaptionButton("Bypass", "Bypass");
    bypass->flags |= 0x02;
    bypassShown_ = IsBypassed();
    bypass->switchedValue = &bypassShown_;
    bypass->itemEvent.Connect(this, &Adapter::OnBypassClick);
    editor->AddCaptionButton(bypass);
    e.bypassButton = bypass;
    return frame;
}

void Adapter::OnBypassClick(ZuOnItemParams<ZuCaptionButton*>*) {
    // The button has toggled its copy already; the audio thread reads the flag.
    SetBypass(bypassShown_);
    if (ZuAudioPluginAdapter* host = GetHostAdapter()) host->SendBypassAutomation(IsBypassed());
}

ZuControl* Adapter::CreateActivePresetsPanel() {
    if (!features_.activePresets || activePresets_.Count() == 0) return nullptr;
    ZuAudioPlugin::ZuEditor* editor = GetEditor();
    EditorControls& e = editorControls_;

    auto* pageSwitch = new ZuLayoutSwitch(editor);
    e.activePresets = new ZuContainer(editor, ZuString("ActivePresets"));
    e.activePresetsEditor = new ZuContainer(editor, ZuString("ActivePresetsEditor"));
    pageSwitch->Add(e.activePresets);
    pageSwitch->Add(e.activePresetsEditor);
    e.pageSwitch = pageSwitch;

    bool& edit = ActivePresetEditFlag();
    auto* editCaption = TextCaptionButton("EditButton", "Edit");
    editCaption->flags |= 0x02;
    editCaption->switchedValue = &edit;
    editCaption->itemEvent.Connect(this, &Adapter::OnActivePresetsEditCaption);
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
    editButton->clickEvent.Connect(this, &Adapter::OnActivePresetsEditButton);
    left->Add(editButton);
    e.editPageButton = editButton;

    auto* selector = new ZuSelector(page, ZuString("Selector"), nullptr, false);
    selector->vertical = true;
    selector->styledSelection = true;
    selector->alwaysShade = true;
    selector->SetFont(1);
    selector->layoutRatioX = 0;
    selector->minimalClientWidth = 100;
    for (int32_t i = 0; i < activePresets_.Count(); ++i) selector->AddItem(CentredContent(activePresets_[i]->name));
    selector->BindSelection(ZuValueBinding<int32_t>::External(CurrentActivePresetIndex()), false);
    selector->changeEvent.Connect(this, &Adapter::OnActivePresetSelected);
    left->Add(selector);
    e.selector = selector;

    new ZuLayoutOccupyBorder(page, 10, 10, 10, 10);

    // The meter row; the block road sees the meters only once the panel is bound, at the end.
    auto* meters = new ZuControl(page, ZuString("Meters"));
    ZuString help = ZuTranslate(ZuString(kMetersHelp));
    help += ZuTranslate(ZuString(kLoudnessHelp));
    help += ZuTranslate(ZuString(kRangeHelp));
    meters->SetHelp(help);
    meters->SetControlType(ZuControlType::NoBackground);
    meters->layoutRatioX = 0;
    meters->SetFlag(ZuControlFlag::ExactMinimalSize, true);
    new ZuLayoutOccupyBorder(meters, 0, 0, 0, 4);
    (new ZuLayoutSide(page, ZuLayoutSide::Right))->Add(meters);
    auto* row = new ZuLayoutClient(meters, ZuLayoutClient::Horizontal);
    ZuMeterGroup building;
    building.SetWindow(GetEffectOutputChannels());
    building.SetSampleRate(GetHostSampleRate(), true);
    if (gainReduction_) {
        row->Add(MeterSet::CreateAxisdBLogarithmic(meters, false, false, -20.0, 0.0, 0));
        row->Add(MeterSet::AddGainReductionMeterLogarithmic(building, meters, ZuMeterGroup::GainReduction,
                                                            ZuString("R"), -20.0, 1));
        row->Add(new ZuSpacer(meters, ZuString("Spacer"), 8, 8));
    }
    row->Add(MeterSet::CreateAxisdB(meters, false, false));
    row->Add(MeterSet::AddPeakMeter(building, meters, ZuMeterGroup::Input, ZuString("In")));
    row->Add(new ZuStatic(meters, ZuString("spacer"), ZuContent::FromString(ZuString(), kTextContent), false));
    row->Add(MeterSet::AddPeakMeter(building, meters, ZuMeterGroup::Output, ZuString("Out")));
    row->Add(new ZuSpacer(meters, ZuString("Spacer"), 8, 8));
    row->Add(MeterSet::CreateLoudnessAxis(meters, false, false));
    row->Add(MeterSet::AddLoudnessMeter(building, meters, ZuMeterGroup::Fourth, ZuString("LU")));
    e.meters = meters;
    {
        ZuScopedLock processing(GetProcessingLock());
        for (int32_t k = 0; k < ZuMeterGroup::Count; ++k) meterGroup_.meters[k] = building.meters[k];
        meterGroup_.SetChannelCount(GetEffectOutputChannels());
        meterGroup_.SetSampleRate(GetHostSampleRate(), true);
        meterGroup_.SetOpen(true);
        meterGroup_.panel = editor->SetMeterControl(meters);
    }

    auto* imageBackground = new ZuColorBox(page, ZuString("ImageBg"));
    (new ZuLayoutSide(page, ZuLayoutSide::Left))->Add(imageBackground);
    auto* image = new ZuStatic(imageBackground, ZuString("Image"), ZuContent::FromString(ZuString(), kTextContent), false);
    image->layoutPlacement = 0;
    imageBackground->SetClientControl(image);
    e.imageBackground = imageBackground;
    e.image = image;

    e.editors = new ZuContainer(page, ZuString("Editors"));
    page->SetClientControl(e.editors);

    ApplyActivePresetsPage(false);
    return e.activePresetsEditor;
}

void Adapter::ApplyActivePresetsPage(bool relayout) {
    EditorControls& e = editorControls_;
    if (!e.pageSwitch) return;
    const bool edit = ActivePresetEditFlag();
    if (!edit) {
        // Names and groups edited on the edit page show on the compact page (the page empties
        // "Editors" and hides "ImageBg" itself).
        CreateMultiParameterPage(e.editors, true);
        e.multiParameterPageBuilt = true;
    }
    e.pageSwitch->ShowOnly(edit ? e.activePresetsEditor : e.activePresets, relayout);
    if (ZuAudioPlugin::ZuEditor* editor = GetEditor()) editor->Invalidate();
}

void Adapter::OnActivePresetsEditCaption(ZuOnItemParams<ZuCaptionButton*>*) { OnActivePresetsEdit(); }

void Adapter::OnActivePresetsEditButton(ZuOnClickParams*) { OnActivePresetsEdit(); }

void Adapter::OnActivePresetsEdit() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::OnActivePresetsEdit", [&] { ApplyActivePresetsPage(true); });
}

void Adapter::OnActivePresetSelected(ZuOnNotifyParams*) { LoadActivePreset(CurrentActivePresetIndex()); }

void Adapter::CreateMultiParameterPage(ZuControl* container, bool page) {
    // The one place the multi-parameter panels join the frame: the buttons (page false, into
    // "MultiParameters") and the compact page (page true, into "Editors"). The compact page
    // comes first when the editor opens on it, so the controls are installed by whichever asks.
    auto* controls = dynamic_cast<MultiParameterControls*>(GetMultiParameterView());
    if (!controls) controls = MultiParameterControls::Install(this, GetEditor());
    if (page) controls->BuildMultiParameterPage(container, editorControls_.imageBackground);
    else controls->CreateMultiParameterButtons(container);
}

void Adapter::ForgetEditorControls() {
    EditorControls& e = editorControls_;
    if (e.mainParameters) e.mainParameters->SetPlugin(nullptr);
    {
        ZuScopedLock processing(GetProcessingLock());
        meterGroup_ = ZuMeterGroup();
    }
    if (ZuAudioPlugin::ZuEditor* editor = GetEditor()) editor->SetMeterControl(nullptr);
    editorControls_ = EditorControls();
}
