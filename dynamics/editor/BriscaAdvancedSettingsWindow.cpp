/*
 * Shows the effect's detector switches, its two shape modes and the custom shape graphs in one
 * window. The constructor copies switches and modes into members and binds the controls to those
 * copies; Commit writes the whole set into the effect under its lock and then reports the change.
 * The custom shapes take another path: their graphs work directly on the follower's envelopes and
 * share the effect lock. The constructor takes the window lock before the effect lock, and the
 * destructor unhooks the graphs before the members die.
 */
#include "dynamics/editor/BriscaAdvancedSettingsWindow.h"

#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "values/choice/ZuValueList.h"

#include <algorithm>

namespace {

using ARP = BriscaFollower::ZuAttackReleaseProcessor;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// The position of a name is its mode number, so the order has to follow the follower's modes.
const char* const kModeNames[8] = {"Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom",
                                   "Custom (logarithmic)"};

const char* const kAttackHelp =
    "<name>Attack shape</name> controls the shape of attack stage. The shape mainly controls the <b>ratio between "
    "pumping and distortion</b>, which simply cannot be avoided. <value>Slow</value> shapes pump more and distort "
    "less, <value>fast</value> ones the opposite. There are <value>2 custom modes</value>, whose graph converts the "
    "difference between the input level and the envelope into speed: the default 100% over the whole x axis behaves "
    "like Slow; raising the right point to 400% makes big jumps followed 400% faster; lowering the left point to 0% "
    "slows the envelope down near the level.";
const char* const kReleaseHelp =
    "<name>Release shape</name> controls the shape of release stage. The shape mainly controls the <b>ratio between "
    "pumping and distortion</b>, which simply cannot be avoided. <value>Slow</value> shapes pump more and distort "
    "less, <value>fast</value> ones the opposite. There are <value>2 custom modes</value>, whose graph converts the "
    "difference between the input level and the envelope into speed: the default 100% over the whole x axis behaves "
    "like Slow; raising the right point to 400% makes big jumps followed 400% faster; lowering the left point to 0% "
    "slows the envelope down near the level.";

bool IsCustom(int32_t mode) noexcept { return mode == ARP::Custom || mode == ARP::CustomLogarithmic; }

// A graph editor of a fixed preferred size.
class ShapeEditor : public ZuGraphEditor {
public:
    ShapeEditor(ZuControl* parent, const ZuString& name) : ZuGraphEditor(parent, name) {}
    // The graphs are members of the window, not of the editor, so the list is emptied before the
    // base destructor runs.
    ~ShapeEditor() override { graphs.clear(); }
    void GetPreferredSize(int32_t& width, int32_t& height) override { width = height = 200; }
    // The window opens at the preferred size: it measures its children's content.
    void GetContentSize(int32_t& width, int32_t& height) override {
        // The base measures first and 200 is only a floor: a content of 150 by 260 becomes 200 by
        // 260.
        ZuGraphEditor::GetContentSize(width, height);
        width = std::max(width, 200);
        height = std::max(height, 200);
    }
};

} // namespace

BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::ZuAdvancedSettingsWindow(BriscaAudioEffectPlugin* fx)
    : ZuWindow(nullptr, ZuString("AdvancedDetectorSettings"), ZuString("Advanced settings"), false), effect(fx) {
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    SetFlag(ZuControlFlag::DetectMinimalSize, true); // opens at the size its editors ask for
    {
        // The copies are filled before the boxes and switchers are created, so these start from
        // the effect's current settings. One lock covers all six reads, which makes them a
        // consistent set.
        ZuScopedLock hold(effect->GetLock());
        BriscaFollower& f = effect->Follower();
        trueRMS_ = f.TrueRMS ? 1 : 0;
        prefiltering_ = f.SideChain.Prefiltering ? 1 : 0;
        threePhase_ = f.SideChain.ThreePhase ? 1 : 0;
        notLimit_ = effect->doNotLimitAbove0dB ? 1 : 0;
        attackMode_ = effect->attackShapeMode;
        releaseMode_ = effect->releaseShapeMode;
    }

    dialogButtons.CreateOkCancel(this, false);

    auto* rms = new ZuPanel(this, ZuString("RMS"));
    rms->SetCaption(ZuString("Signal level detector"), 2);
    (new ZuLayoutSide(this, ZuLayoutSide::Top))->Add(rms);
    // One box under the other.
    auto* boxes = new ZuLayoutSide(rms, ZuLayoutSide::Left);
    struct Box {
        const char* name;
        const char* title;
        const char* info;
        int8_t* state;
        ZuCheckBox** out;
        bool shown;
    };
    // The limiter's detector has no RMS window and its curve always limits.
    const BriscaEdition& edition = effect->Edition();
    const Box list[] = {
        {"TrueRMS", "True RMS",
         "Enables true RMS calculation instead of simplified approximation with a little different response.",
         &trueRMS_, &trueRMSBox, edition.trueRms},
        {"DynamicsPsychoAcousticPrefiltering", "Psycho-acoustic prefiltering",
         "Enables simulation of human hearing system and makes the processor use an approximated loudness as input "
         "level.",
         &prefiltering_, &prefilteringBox, true},
        {"ThreePhaseFiltering", "Spectral smoothing",
         "Enables special pre processing, which can further reduce distortion, especiall with low attack values.",
         &threePhase_, &threePhaseBox, true},
        {"NotLimitAbove0db", "Do not limit above 0dB",
         "If enabled and the level gets above 0dB, then it won't be limited back to 0dB the way analog devices do "
         "that.",
         &notLimit_, &notLimitBox, edition.shapeEditor},
    };
    for (const Box& b : list) {
        // A skipped row leaves its box pointer null and its state as copied from the effect.
        // Commit relies on both: it tests the pointer and writes the untouched state back.
        if (!b.shown) continue;
        auto* box = new ZuCheckBoxWithInfo(rms, ZuString(b.name), ZuString(b.title), ZuString(b.info),
                                           ZuValueBinding<int8_t>::External(*b.state));
        box->changeEvent.Connect(this, &ZuAdvancedSettingsWindow::OnSwitchChange);
        // The info wraps into a few lines rather than making the window as wide as it.
        box->SetFlag(ZuControlFlag::Plastic, true);
        box->minimalClientWidth = 640;
        boxes->Add(box);
        *b.out = box;
    }

    auto* detector = new ZuPanel(this, ZuString("EnvelopeDetector"));
    detector->SetCaption(ZuString("Envelope detector"), 2);
    SetClientControl(detector);
    new ZuLayoutGrid(detector, 2, 0);
    // The mode passed in has to be a member of the window: the binding still refers to it after
    // this lambda has returned, and Commit takes the chosen number from there.
    auto modeRow = [&](const char* name, const char* label, int32_t& mode, const char* help) {
        auto* s = new ZuSwitcher(detector, ZuString(name),
                                 new ZuValueTextList(ZuValueBinding<int32_t>::External(mode), kModeNames, 8), true);
        detector->AddLabeledControl(ZuTranslate(ZuString(label)), s);
        s->changeEvent.Connect(this, &ZuAdvancedSettingsWindow::OnModeChange);
        s->SetHelp(ZuTranslate(ZuString(help)));
        return s;
    };
    attackModeSwitcher = modeRow("AttackMode", "Attack shape", attackMode_, kAttackHelp);
    releaseModeSwitcher = modeRow("ReleaseMode", "Release shape", releaseMode_, kReleaseHelp);

    auto* row = new ZuLayoutClient(detector, ZuLayoutClient::Horizontal);
    auto shapeRow = [&](const char* name, const char* caption, ZuEnvelopeGraph& graph, ZuEnvelope& envelope) {
        auto* editor = new ShapeEditor(detector, ZuString(name));
        editor->SetCaption(ZuTranslate(ZuString(caption)), 2);
        // The graph gets the address of the follower's own envelope, not a copy. An edit changes
        // data that processing also uses, which is why the graph is given the effect lock before
        // the editor gets the graph.
        graph.SetEnvelope(&envelope, false);
        graph.lock = effect->GetLock();
        graph.changeEvent.Connect(this, &ZuAdvancedSettingsWindow::OnShapeChange);
        editor->AddGraph(&graph, true);
        editor->OnZoomChanged();
        row->Add(editor);
        return editor;
    };
    ARP& shapes = effect->Follower().AttackRelease;
    attackShapeEditor = shapeRow("AttackShape", "Custom attack shape", attackShapeGraph, shapes.CustomAttackShape);
    releaseShapeEditor = shapeRow("ReleaseShape", "Custom release shape", releaseShapeGraph, shapes.CustomReleaseShape);

    // Comes last because it uses both editor pointers without a test.
    UpdateShapeEditors();
}

BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::~ZuAdvancedSettingsWindow() {
    // The graphs go before the editors that show them.
    ZuScopedAccess access(WindowLock(), W);
    // The graph members are destroyed right after this body, the ZuWindow base only later. Emptied
    // lists keep an editor that lives until then from reaching a graph that is already gone.
    releaseShapeEditor->graphs.clear();
    attackShapeEditor->graphs.clear();
    releaseShapeGraph.changeEvent.Disconnect(this);
    attackShapeGraph.changeEvent.Disconnect(this);
}

// Works from the window's copies, so it needs no effect lock. With attack on Custom and release on
// Slow only the attack editor is enabled.
void BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::UpdateShapeEditors() {
    attackShapeEditor->SetEnabled(IsCustom(attackMode_));
    releaseShapeEditor->SetEnabled(IsCustom(releaseMode_));
}

void BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::OnShapeModeChange(ZuOnNotifyParams*) { UpdateShapeEditors(); }

// Writes the whole set whichever control changed. The boxes are read before the lock is taken,
// which keeps the locked part down to plain assignments, and OnSettingsChange is called after the
// lock is released.
void BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::Commit() {
    // A box may keep its state apart from the binding it was given (a toggle rebinds it).
    // The limiter shows neither "True RMS" nor "Do not limit above 0dB": those keep their values.
    if (trueRMSBox) trueRMS_ = static_cast<int8_t>(trueRMSBox->GetState());
    // These two rows are shown in each edition, so their pointers need no test.
    prefiltering_ = static_cast<int8_t>(prefilteringBox->GetState());
    threePhase_ = static_cast<int8_t>(threePhaseBox->GetState());
    if (notLimitBox) notLimit_ = static_cast<int8_t>(notLimitBox->GetState());
    {
        ZuScopedLock hold(effect->GetLock());
        BriscaFollower& f = effect->Follower();
        // Only state 1 counts as on; a box in another state, for example 2, would be stored as
        // false.
        f.TrueRMS = trueRMS_ == 1;
        f.SideChain.Prefiltering = prefiltering_ == 1;
        f.SideChain.ThreePhase = threePhase_ == 1;
        effect->doNotLimitAbove0dB = notLimit_ == 1;
        // The switchers write through their bindings, so these members already hold the choice.
        effect->attackShapeMode = attackMode_;
        effect->releaseShapeMode = releaseMode_;
    }
    effect->OnSettingsChange();
}

void BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::OnSwitchChange(ZuOnNotifyParams*) { Commit(); }

void BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::OnModeChange(ZuOnNotifyParams* params) {
    Commit();
    OnShapeModeChange(params);
}

// The graph works on the envelope in place, so there is nothing to copy and the effect only needs
// to be told.
void BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow::OnShapeChange(ZuOnNotifyParams*) { effect->OnSettingsChange(); }
