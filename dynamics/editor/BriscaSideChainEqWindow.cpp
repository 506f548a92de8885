/*
 * Builds the side-chain equalizer window: a graph editor showing the graphs of the effect's own
 * equalizer, and a caption button that switches that equalizer. SetupEditor only lends the graphs,
 * so they are taken out of the editor again before it goes. Graph work runs under the lock
 * EqualizerLock picks, while the switch is copied in and out under the effect's lock.
 */
#include "dynamics/editor/BriscaSideChainEqWindow.h"

#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "dynamics/editor/BriscaEditorWindows.h"
#include "graphs/equalizer/ZuEqualizerEditor.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/widgets/ZuCaptionButton.h"

#include <cmath>

#include <algorithm>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kIconEnable = 31;

class EqEditor : public ZuGraphEditor {
public:
    using ZuGraphEditor::ZuGraphEditor;
    // The graphs are members of the ZuEqualizerEditor, not of this control; emptying the list here
    // means the base destructor meets none of them.
    ~EqEditor() override { graphs.clear(); }
    void GetPreferredSize(int32_t& width, int32_t& height) override { width = height = 400; }
    // The window opens at the preferred size: it measures its children's content.
    void GetContentSize(int32_t& width, int32_t& height) override {
        // 400 is a floor for each side: content of 250 by 600 gives 400 by 600.
        ZuGraphEditor::GetContentSize(width, height);
        width = std::max(width, 400);
        height = std::max(height, 400);
    }
};

struct EqAxes {
    // The ends are exponents, about 1.3 and 4.3, and must match the xMin and xMax that SetupEditor
    // sets.
    ZuAxisRendererFrequencyLog frequency{std::log10(20.0), std::log10(20000.0)};
    ZuAxisRendererVolumedBValues decibels{-24, 24, 6, true};
};

// One pair serves every window: editors keep plain pointers to the renderers, so these must
// outlive them.
EqAxes& Axes() {
    static EqAxes axes;
    return axes;
}

} // namespace

void SetupEditor(ZuEqualizerEditor& side, ZuGraphEditor& editor) {
    LoadPointImages();
    side.AddGraphs(editor);
    // The list AddGraphs left is replaced, so the order below is the one that counts: bandGraph
    // first, areasGraph last.
    editor.graphs.clear();
    for (ZuGraph* g : {static_cast<ZuGraph*>(&side.bandGraph), static_cast<ZuGraph*>(&side.autoListen),
                       static_cast<ZuGraph*>(&side.response), static_cast<ZuGraph*>(&side.areasGraph)})
        editor.graphs.push_back(g);
    for (ZuGraph* g : {static_cast<ZuGraph*>(&side.bandGraph), static_cast<ZuGraph*>(&side.response),
                       static_cast<ZuGraph*>(&side.areasGraph)})
        g->SetFlags(ZuGraph::SecondPass);
    side.UpdateShapeGraphs();
    editor.xMin = std::log10(20.0);
    editor.xMax = std::log10(20000.0);
    editor.yMin = -24;
    editor.yMax = 24;
    editor.SetXValueText(&ZuGraphEditor::FrequencyText);
    editor.SetYValueText(&ZuGraphEditor::SignedDecibelText);
    editor.bottomRenderer = &Axes().frequency;
    editor.leftRenderer = &Axes().decibels;
    editor.SetHelp(ZuTranslate(ZuString(
        "<name>Equalizer shape graph</name> defines the frequency response. You can use it to edit each eq band or "
        "you can use the separate editors underneath. Double-click on a band point to enable or disable it. Click "
        "using the right mouse button on a band point to edit additional settings.")));
    editor.OnZoomChanged();
}

BriscaAudioEffectPlugin::ZuSideChainEqSettings::ZuSideChainEqSettings(BriscaAudioEffectPlugin* fx)
    : ZuWindow(nullptr, ZuString("SideChainEqSettings"), ZuString("Side-chain equalizer settings"), false),
      effect(fx) {
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    SetFlag(ZuControlFlag::DetectMinimalSize, true); // opens at the size its editors ask for
    dialogButtons.CreateOkCancel(this, false);

    ZuEqualizerBase& eq = effect->Follower().SideChain.Equalizer;
    side_ = &ZuEqualizerEditor::Of(eq);
    editor = new EqEditor(this, ZuString("EqEditor"));
    {
        ZuScopedLock hold(EqualizerLock());
        SetupEditor(*side_, *editor);
    }
    SetClientControl(editor);

    {
        ZuScopedLock hold(effect->GetLock());
        // The button works on a copy, not on the equalizer's own switch, so the current state is
        // fetched before switchedValue points at it.
        enabled_ = effect->Follower().SideChain.EqualizerOn;
    }
    enabledButton = new ZuCaptionButton();
    enabledButton->flags |= 0x02 | 0x04; // switchable, may be switched off
    enabledButton->content = ZuContent::FromStdIcon(kIconEnable, 0);
    enabledButton->switchedValue = &enabled_;
    enabledButton->helpText = ZuTranslate(ZuString(
        "<name><img icon=enable> button</name> enables or disables the side-chain equalizer. It is disabled by "
        "default to lower CPU consumption."));
    enabledButton->itemEvent.Connect(this, &ZuSideChainEqSettings::OnEnableChange);
    AddCaptionButton(enabledButton);
    switchedOn_ = enabled_;
}

BriscaAudioEffectPlugin::ZuSideChainEqSettings::~ZuSideChainEqSettings() {
    ZuScopedAccess access(WindowLock(), W);
    enabledButton->itemEvent.Disconnect(this);
    ZuScopedLock hold(EqualizerLock());
    editor->graphs.clear();
    // If another editor has become the side's control meanwhile, its registration is left alone.
    if (side_->editorControl == editor) side_->ForgetControls();
}

// An equalizer without a lock of its own falls back to the effect's. Constructor and destructor
// both ask here, so graphs enter and leave the editor by the same rule.
ZuSynchronizer* BriscaAudioEffectPlugin::ZuSideChainEqSettings::EqualizerLock() const noexcept {
    ZuSynchronizer* lock = effect->Follower().SideChain.Equalizer.lock;
    return lock ? lock : effect->GetLock();
}

// The button has already written enabled_ through switchedValue; this passes it on to the effect
// and then to the look. The lock is released before Relayout, so layout work does not hold up a
// thread waiting for it.
void BriscaAudioEffectPlugin::ZuSideChainEqSettings::OnEnableChange(ZuOnItemParams<ZuCaptionButton*>*) {
    {
        ZuScopedLock hold(effect->GetLock());
        effect->Follower().SideChain.EqualizerOn = enabled_;
    }
    switchedOn_ = enabled_;
    Relayout();
}

// The window lives in this stack frame and is destroyed after its loop has returned and its list
// entry is gone.
int32_t BriscaOpenSideChainEqSettings(BriscaAudioEffectPlugin& effect, ZuControl* over) {
    BriscaAudioEffectPlugin::ZuSideChainEqSettings window(&effect);
    return BriscaRunEditorWindow(effect, window, over);
}
