/*
 * Shows a window whose value controls are bound straight to the fields of the generator it is
 * given, so an edit is already in the generator when a change event goes out. The constructor
 * stacks three panels and puts the two envelope editors side by side beneath them. Trackers and
 * envelope editors report to OnChildChange and the two caption switches to OnSwitch; both end in
 * PostChange, the owner's cue to recompute. Loading a sample differs in that it updates the
 * generator itself before posting.
 */
#include "graphs/gui/generator/ZuSignalGeneratorEditorAdvanced.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "dsp/generator/ZuSignalGenerator.h"
#include "dsp/samples/ZuAudioSample.h"
#include "graphs/gui/ZuEnvelopeEditor.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuTracker.h"
#include "values/unit/ZuValueUnits.h"

namespace {

constexpr int32_t kEnableIcon = 31;
constexpr uint32_t kTextContent = 0x18;
constexpr uint8_t kFileSelectorFlags = 118;

// The value is tied to the caller's field rather than to a copy, so the field has to outlive the
// control that edits it. All fields edited this way share 0 as their default.
template <typename V>
V* Ranged(double& field, double minimum, double maximum) {
    auto* value = new V(ZuValueBinding<double>::External(field), minimum, maximum);
    value->SetDefaultValue(0);
    return value;
}

// Caption and help are translated but the name is not, so a control keeps the same name in every
// language. The panel joins its parent's children and is deleted with them; the layout only places
// it.
ZuPanel* MakePanel(ZuControl* parent, ZuLayout* layout, const char* name, const char* caption, const char* help) {
    auto* panel = new ZuPanel(parent, ZuString(name), true);
    panel->SetCaption(ZuTranslate(ZuString(caption)), ZuCaptionType::Normal);
    panel->SetHelp(ZuTranslate(ZuString(help)));
    layout->Add(panel);
    return panel;
}

} // namespace

// The generator is edited in place and no earlier state is kept here, so an owner that wants to
// undo the edits must save the generator before opening the window. The generator must also
// outlive the window.
ZuSignalGeneratorEditorAdvanced::ZuSignalGeneratorEditorAdvanced(ZuSignalGenerator* g)
    : ZuWindow(nullptr, ZuString("AdvancedShapeEditor"), ZuTranslate(ZuString("Advanced settings")), true),
      generator(g) {
    // Held until the constructor returns, so a thread that waits for the window lock meets the
    // finished tree and not a half-built one.
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    minimalClientWidth = 300;
    buttons.CreateOkCancel(this, false);
    buttons.okButton->SetDefault();

    auto* container = new ZuContainer(this, ZuString("Container"));
    (new ZuLayoutTop(this))->Add(container);
    auto* stack = new ZuLayoutTop(container);
    // Creates the tracker, routes its changes to OnChildChange and gives it a labelled row in the
    // panel's layout. The panel therefore needs its grid before the first call.
    auto addRow = [this](ZuControl* panel, const ZuString& label, const ZuString& name, ZuValue* value) {
        auto* tracker = new ZuTracker(panel, name, value, true, nullptr, false);
        tracker->changeEvent.Connect(this, &ZuSignalGeneratorEditorAdvanced::OnChildChange);
        panel->AddLabeledControl(label, tracker);
        return tracker;
    };

    customSample = MakePanel(container, stack, "CustomSample", "Custom sample",
                             "<name>Custom sample panel</name> contains paramters of the custom sample you can load "
                             "and mix with the other sources.");
    // The depth has no use before a sample is present. The flag reaches only the panel's children;
    // the load button is held in the separate list of caption buttons, so it does not fall under
    // it.
    customSample->SetFlag(ZuControlFlag::ChildrenEnabled, generator->HasCustomSample);
    new ZuLayoutGrid(customSample, 2, 0);
    addRow(customSample, ZuTranslate(ZuString("Depth")), ZuString("Depth"),
           Ranged<ZuValuePercents>(generator->CustomDepth, 0, 1));
    loadButton = new ZuCaptionButton();
    loadButton->content = ZuContent::FromString(ZuTranslate(ZuString("Load sample")), kTextContent);
    loadButton->itemEvent.Connect(this, &ZuSignalGeneratorEditorAdvanced::OnLoadSample);
    customSample->AddCaptionButton(loadButton);

    ZuPanel* shape = MakePanel(container, stack, "Shape", "Shape",
                               "<name>Shape panel</name> contains paramters modifying shape of the signal.");
    new ZuLayoutGrid(shape, 2, 0);
    // This must stay a reference: the trackers, envelopes and switches below keep pointing at
    // these fields after the constructor has returned.
    ZuSignalGenerator::Operations& ops = generator->Ops;
    addRow(shape, ZuTranslate(ZuString("Phase")), ZuString("Phase"), Ranged<ZuValueDegreesFrom01>(ops.Phase, -1, 1));
    addRow(shape, ZuTranslate(ZuString("Skew")), ZuString("Skew"), Ranged<ZuValuePercents>(ops.Skew, -1, 1));
    addRow(shape, ZuTranslate(ZuString("Full skew")), ZuString("FullSkew"),
           Ranged<ZuValuePercents>(ops.FullSkew, -1, 1));
    addRow(shape, ZuTranslate(ZuString("Halve")), ZuString("Halve"), Ranged<ZuValuePercents>(ops.Halve, -1, 1));

    ZuPanel* harmonics = MakePanel(container, stack, "Harmonics", "Harmonics",
                                   "<name>Harmonics panel</name> lets you add separate harmonics of the original "
                                   "signal.");
    new ZuLayoutGrid(harmonics, 3, 0);
    // The arrays are indexed by the harmonic number itself, so the row labelled 2 edits
    // Harmonic[2] and HarmonicPhase[2]. Entries 0 and 1 get no row here.
    for (int32_t n = 2; n <= 8; ++n) {
        const ZuString number = ZuString::FromInt(n);
        addRow(harmonics, number, number, Ranged<ZuValuePercents>(ops.Harmonic[n], -1, 1));
        // Gives the two trackers of a row different names, for example "2" for the level and
        // "2phase" for the phase.
        ZuString phaseName = number;
        phaseName += "phase";
        // Built without addRow because the phase has no label of its own and shares the row of its
        // level. That is why its change event has to be connected by hand. Its range is 0 to 1,
        // while the level runs from -1 to 1.
        auto* phase = new ZuTracker(harmonics, phaseName, Ranged<ZuValueDegreesFrom01>(ops.HarmonicPhase[n], 0, 1),
                                    true, nullptr, false);
        phase->changeEvent.Connect(this, &ZuSignalGeneratorEditorAdvanced::OnChildChange);
        // The third cell of the row the labelled level just began.
        harmonics->layouts[harmonics->layouts.Count() - 1]->Add(phase);
    }

    auto* row = new ZuLayoutHorizontal(this);
    // Captures by reference, which is sound only because it is called inside this constructor. The
    // created switch is handed back through the last parameter, so the caller passes the member
    // that is to keep it.
    auto makeTransform = [&](const char* name, ZuEnvelope* envelope, const char* caption, const char* help,
                             bool* flag, ZuCaptionButton*& button) {
        auto* control = new ZuEnvelopeEditorControl(this, ZuString(name), envelope);
        control->SetCaption(ZuTranslate(ZuString(caption)), ZuCaptionType::Small);
        control->SetHelp(ZuTranslate(ZuString(help)));
        control->changeEvent.Connect(this, &ZuSignalGeneratorEditorAdvanced::OnChildChange);
        button = new ZuCaptionButton();
        button->content = ZuContent::FromStdIcon(kEnableIcon, 0);
        button->flags |= 0x02;
        // The button gets the address of the generator's own flag, so there is no second copy of
        // the state to keep in step. OnSwitch can then simply read the generator again.
        button->switchedValue = flag;
        button->itemEvent.Connect(this, &ZuSignalGeneratorEditorAdvanced::OnSwitch);
        control->AddCaptionButton(button);
        row->Add(control);
        return control;
    };
    transform = makeTransform("Transform", &ops.Transform, "Shape transformation",
                              "<name>Shape transformation graph</name> lets you perform arbitrary modification on the "
                              "graph shape. Y axis represents position in the source signal attached to position in "
                              "the target signal.",
                              &ops.TransformEnable, transformSwitch);
    amplitudeTransform = makeTransform("AmplitudeTransform", &ops.AmplitudeTransform, "Amplitude transformation",
                                       "<name>Amplitude transformation graph</name> lets you perform arbitrary "
                                       "modification on the graph amplitude. X axis represents original values, Y "
                                       "axis defines resulting values.",
                                       &ops.AmplitudeTransformEnable, amplitudeSwitch);
    // The generator may arrive with either transformation on or off, so the starting state goes
    // through the same path as a later click.
    UpdateTransformStates();
}

ZuSignalGeneratorEditorAdvanced::~ZuSignalGeneratorEditorAdvanced() = default;

// Only the contents of each editor are disabled; the editor control itself stays enabled. Call it
// after any change to the two flags, since nothing else here carries them over to the controls.
void ZuSignalGeneratorEditorAdvanced::UpdateTransformStates() {
    transform->SetFlag(ZuControlFlag::ChildrenEnabled, generator->Ops.TransformEnable);
    transform->Relayout();
    amplitudeTransform->SetFlag(ZuControlFlag::ChildrenEnabled, generator->Ops.AmplitudeTransformEnable);
    amplitudeTransform->Relayout();
}

void ZuSignalGeneratorEditorAdvanced::LoadSample() {
    ZuFileTypeList types;
    types.Add(ZuTranslate(ZuString("Audio files")), ZuString("wav;mp3;flac"));
    try {
        ZuFileDialog dialog(ZuString("AudioFileAnalysis"), false, ZuTranslate(ZuString("Load custom sample")), &types,
                            ZuString(), kFileSelectorFlags);
        // Any result other than 1 leaves the generator as it was and posts no event.
        if (dialog.ShowModal(this) != 1) return;
        ZuAudioSample sample;
        // The file is read into a local sample first, so a ZuException raised while loading leaves
        // the generator's current sample in place.
        sample.LoadFile(dialog.GetSelectedPath());
        generator->SetCustomSample(sample);
        // The generator is brought up to date before PostChange, so a listener does not meet the
        // new sample with old results.
        generator->Update();
        // Needed for the first sample, as the constructor left the panel's children disabled when
        // there was none.
        customSample->SetFlag(ZuControlFlag::ChildrenEnabled, true);
        Relayout();
        PostChange();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

void ZuSignalGeneratorEditorAdvanced::OnLoadSample(ZuOnItemParams<ZuCaptionButton*>*) { LoadSample(); }

// Serves both switches and does not look at which one was clicked; refreshing both editors costs
// little and gives the same result.
void ZuSignalGeneratorEditorAdvanced::OnSwitch(ZuOnItemParams<ZuCaptionButton*>*) {
    PostChange();
    UpdateTransformStates();
}

// Shared by the trackers and both envelope editors. The sender does not matter, because its value
// already sits in the generator.
void ZuSignalGeneratorEditorAdvanced::OnChildChange(ZuOnNotifyParams*) { PostChange(); }
