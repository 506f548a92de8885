/*
 * Assembles the main editor of the effect: the shape graph view, the caption buttons on the
 * parameter groups and the stack of meters under the graph. BriscaInstallEditorPanels registers
 * the function that makes the contents; the standard one creates the panel and its buttons, adds
 * the effect's graphs, builds the meters and registers the editor last. The effect holds pointers
 * to these controls, and the controls point back at ranges, switches and graphs inside the effect.
 * The destructor of the shape panel therefore withdraws the controls from the effect before they
 * go.
 */
#include "dynamics/editor/BriscaEditorPanels.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/content/ZuContent.h"
#include "dynamics/editor/BriscaEditorWindows.h"
#include "dynamics/editor/BriscaShapeEditor.h"
#include "graphs/gui/ZuStaticAxis.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"

namespace {

using Effect = BriscaAudioEffectPlugin;

constexpr int32_t kSmallFont = 3;
constexpr int32_t kLabelWidth = 32;
constexpr int32_t kLabelHeight = 16;

const char* const kMetersHelp =
    "<name>Meters</name> display information about the output signal and and performed gain reduction. Gain "
    "reduction meters are present on the top. The output meters show the output RMS as the <value>blue</value> "
    "bottom part, the peak in <value>black</value>, and levels above about -1dB in <value>red</value>.";

// Lets the effect ask for a repaint through an untyped pointer. The cast back is only right for a
// pointer that was handed over as a ZuControl*, as BriscaBuildMeters does.
void InvalidateControl(void* control) { static_cast<ZuControl*>(control)->Invalidate(); }

constexpr uint32_t kTextContent = 0x18;
constexpr int32_t kIconPlay = 39;
constexpr int32_t kIconDown = 3;
constexpr int32_t kIconPencil = 32;

const char* const kSideChainPlayHelp = "<name><img icon=play> button</name> toggles playback of the filtered signal "
                                       "instead of real effect output.";
const char* const kSettingsHelp = "<name>Settings button</name> shows additional dynamics detector settings.";
const char* const kEqHelp =
    "<name>Eq button</name> shows settings of the side-chain equalizer. This equalizer doesn't affect the outcoming "
    "signal, but processes the signal entering the level detector and envelope follower. You can use it to target "
    "frequencies you want the compressor to react to.";
const char* const kExpanderHelp =
    "<name><img icon=down> button</name> switches the processor into a downward. expander. The processor then "
    "reacts to levels below the threshold instead of those above it. The mode is meant for expansion: an upward "
    "expansion could amplify the signal far above 0dB.";
const char* const kShapeHelp =
    "<name>Level shape graph</name> defines the dynamic processing envelope. X axis contains input signal level, Y "
    "axis defines output level. The display is not logarithmic, because a logarithmic display cannot contain "
    "silence, which gates need.";
const char* const kCustomShapeHelp =
    "<name><img icon=pencil> button</name> enables or disables custom level shape. When enabled, it inherits the "
    "automatic settings and you can draw any processing shape you want.";

ZuCaptionButton* NewCaptionButton(const char* name, const ZuContent& content, const char* help) {
    auto* button = new ZuCaptionButton();
    button->name = ZuString(name);
    button->content = content;
    // The help comes before the caption holds the button.
    button->helpText = ZuTranslate(ZuString(help));
    return button;
}

ZuCaptionButton* SwitchButton(const char* name, int32_t icon, bool* value, const char* help) {
    ZuCaptionButton* button = NewCaptionButton(name, ZuContent::FromStdIcon(icon, 0), help);
    button->flags |= 0x02;
    // The button holds the address of the caller's bool, not a copy, so that bool has to live as
    // long as the button.
    button->switchedValue = value;
    return button;
}

ZuCaptionButton* TextButton(const char* name, const char* text, const char* help) {
    return NewCaptionButton(name, ZuContent::FromString(ZuTranslate(ZuString(text)), kTextContent), help);
}

// The panel the parameter panel built for a group record, or null.
ZuControl* GroupPanel(Effect& effect, int32_t record) {
    return static_cast<ZuControl*>(effect.Record(record).control);
}

} // namespace

BriscaPanelMeter::BriscaPanelMeter(ZuControl* parent, const ZuString& name, BriscaAudioEffectPlugin& effect)
    : ZuBarMeter(parent, name, true, true, kSmallFont, kLabelWidth, kLabelHeight), effect_(effect) {
    notifyEvent.Connect(this, &BriscaPanelMeter::OnMeterClick);
}

// The effect drives the meter through its BriscaMeterBar side; the control's visibility has to
// follow, or the two would disagree about whether the bar is shown.
void BriscaPanelMeter::ShowBar(bool on) {
    BriscaMeterBar::ShowBar(on);
    SetVisible(on);
}

void BriscaPanelMeter::SetLabelText(const ZuString& text) {
    // Both bases have their own version and both need the text. The calls are qualified because an
    // unqualified one would come back here without end.
    BriscaMeterBar::SetLabelText(text);
    ZuBarMeter::SetLabelText(text);
}

// The reset takes no channel, so a click on one meter applies to the effect as a whole.
void BriscaPanelMeter::OnMeterClick(ZuOnNotifyParams*) { effect_.ResetMeterHolds(); }

void BriscaBuildMeters(BriscaAudioEffectPlugin& effect, ZuControl* meters, BriscaPanelMeter** outputs,
                       BriscaPanelMeter** gainReductions) {
    meters->SetControlType(ZuControlType::NoBackground);
    meters->SetHelp(ZuTranslate(ZuString(kMetersHelp)));
    // The axis row at the bottom: the axis under the bars, the filler under their labels.
    auto* row = new ZuContainer(meters, ZuString("axisrow"));
    row->SetControlType(ZuControlType::NoBackground);
    (new ZuLayoutBottom(meters))->Add(row);
    auto* axis = new ZuStaticAxis(row, ZuString("dBaxis"), &effect.AxisRenderer());
    auto* filler = new ZuContainer(row, ZuString("axisfiller"));
    filler->SetControlType(ZuControlType::NoBackground);
    filler->layoutRatioX = 0;
    (new ZuLayoutRight(row))->Add(filler);
    row->SetClientControl(axis);

    const int32_t channels = effect.GetChannelCount();
    // Meters are built for the full MeterChannels count, which both output arrays must have room
    // for, and hidden beyond the current channel count. With 2 meter channels and 1 channel, c = 1
    // is built hidden and c = 0 visible.
    const int32_t shown = effect.MeterChannels();
    // The last channel first at the bottom: channel 0 ends up highest; the output bars, then
    // the gain-reduction bars above them.
    for (int32_t c = shown - 1; c >= 0; --c) {
        auto* m = new BriscaPanelMeter(meters, ZuString("output"), effect);
        m->SetVisible(c < channels);
        // The meter is given the addresses of ranges that belong to the effect, so the effect must
        // outlive it.
        m->ranges.Append(&effect.OutputRangeA(c));
        m->ranges.Append(&effect.OutputRangeB(c));
        (new ZuLayoutBottom(meters))->Add(m);
        outputs[c] = m;
        // Makes the filler as wide as the label column, so that the axis beside it lines up with
        // the bars alone.
        filler->minimalClientWidth = m->GetLabelWidth();
    }
    for (int32_t c = shown - 1; c >= 0; --c) {
        auto* m = new BriscaPanelMeter(meters, ZuString("gainreduction"), effect);
        m->SetVisible(c < channels);
        ZuBarMeterRanges::RangeColor& range = effect.GainReductionRange(c);
        m->ranges.Append(&range);
        range.endSource.Write(1.0);
        effect.OutputRangeA(c).startSource.Write(0.0);
        (new ZuLayoutBottom(meters))->Add(m);
        gainReductions[c] = m;
    }

    // The effect learns of the bars only after both arrays are filled, and in one locked step, so
    // code holding the same lock never finds some channels bound and others not.
    ZuScopedLock hold(effect.GetLock());
    for (int32_t c = 0; c < shown; ++c) effect.SetMeterBars(c, outputs[c], gainReductions[c]);
    effect.SetMetersControl(meters, &InvalidateControl);
}

void BriscaUnbindMeters(BriscaAudioEffectPlugin& effect, ZuControl* meters, BriscaPanelMeter* const* outputs) {
    ZuScopedLock hold(effect.GetLock());
    // Only bindings that still belong to this editor are cleared. If a second editor has bound its
    // own meters since, closing the first finds other pointers here and leaves the second one
    // working. The output bar stands for the pair: when it matches, the gain reduction bar of that
    // channel is cleared with it.
    if (effect.GetMetersControl() == meters) effect.SetMetersControl(nullptr, nullptr);
    for (int32_t c = 0; c < effect.MeterChannels(); ++c)
        if (effect.GetOutputBar(c) == outputs[c]) effect.SetMeterBars(c, nullptr, nullptr);
}

BriscaShapeGraphEditor::BriscaShapeGraphEditor(ZuControl* parent, BriscaAudioEffectPlugin& effect)
    : ZuGraphEditor(parent, ZuString("shapeeditor")), effect_(effect) {}

BriscaShapeGraphEditor::~BriscaShapeGraphEditor() {
    // The meters are still here: the effect forgets them (and this editor) first.
    BriscaUnbindMeters(effect_, meters, outputMeters);
    BriscaReleaseShapeEditor(effect_, *this);
}

void BriscaShapeGraphEditor::OnAdvancedSettings(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("BriscaAudioEffectPlugin::OpenAdvancedSettings", [&] { BriscaOpenAdvancedSettings(effect_, this); });
}

void BriscaShapeGraphEditor::OnSideChainEq(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("BriscaAudioEffectPlugin::OpenSideChainEqSettings",
                  [&] {
                      // The product may supply no side-chain equalizer window; the opener is then
                      // null and a click does nothing.
                      if (BriscaWindowOpener open = BriscaProductSideChainEqWindow()) open(effect_, this);
                  });
}

// Serves the expander and custom shape buttons. They hold the address of the effect's own bool, so
// there is no value to copy and only the change has to be reported.
void BriscaShapeGraphEditor::OnSettingsButton(ZuOnItemParams<ZuCaptionButton*>*) { effect_.OnSettingsChange(); }

BriscaShapeGraphEditor* CreateShapePanel(BriscaAudioEffectPlugin& effect, ZuControl* container) {
    ZuControl* sideChain = GroupPanel(effect, Effect::SideChainGroup);
    ZuControl* detection = GroupPanel(effect, Effect::DetectionGroup);
    ZuControl* processor1 = GroupPanel(effect, Effect::Processor1Group);
    ZuControl* processor2 = GroupPanel(effect, Effect::Processor2Group);

    // Created before the buttons, because their click events connect to it.
    auto* g = new BriscaShapeGraphEditor(container, effect);
    // Each button joins only a group panel that exists, "SideChainPlay" too.
    if (sideChain)
        sideChain->AddCaptionButton(
            SwitchButton("SideChainPlay", kIconPlay, &effect.Follower().Listening, kSideChainPlayHelp));
    if (detection) {
        ZuCaptionButton* settings = TextButton("Settings", "Settings", kSettingsHelp);
        settings->itemEvent.Connect(g, &BriscaShapeGraphEditor::OnAdvancedSettings);
        detection->AddCaptionButton(settings);
    }
    if (sideChain) {
        ZuCaptionButton* eq = TextButton("Eq", "Eq", kEqHelp);
        eq->itemEvent.Connect(g, &BriscaShapeGraphEditor::OnSideChainEq);
        sideChain->AddCaptionButton(eq);
    }
    // The two arrays run in parallel: index k pairs a switch with its panel. If only the second
    // panel is missing, the first processor still gets its button.
    bool* expanders[2] = {&effect.expander1, &effect.expander2};
    ZuControl* processors[2] = {processor1, processor2};
    for (int32_t k = 0; k < 2; ++k) {
        if (!processors[k]) continue;
        ZuCaptionButton* expander = SwitchButton("Expander", kIconDown, expanders[k], kExpanderHelp);
        expander->itemEvent.Connect(g, &BriscaShapeGraphEditor::OnSettingsButton);
        processors[k]->AddCaptionButton(expander);
    }

    g->SetCaption(ZuTranslate(ZuString("Processing shape")), 2);
    g->SetHelp(ZuTranslate(ZuString(kShapeHelp)));
    container->SetClientControl(g);
    ZuCaptionButton* custom = SwitchButton("customshape", kIconPencil, &effect.customShapeOn, kCustomShapeHelp);
    custom->itemEvent.Connect(g, &BriscaShapeGraphEditor::OnSettingsButton);
    g->AddCaptionButton(custom);
    return g;
}

void BriscaCreateEditorContents(BriscaAudioEffectPlugin& effect, void* parts) {
    if (!parts) return;
    // The untyped argument is read as an array of at least two control pointers, the user
    // container first and the right container second. With the second null the first is used; with
    // both null nothing is built.
    ZuControl* const* record = static_cast<ZuControl* const*>(parts);
    // The right container holds the effect's controls beside the parameters; a panel without
    // one hands the user container for both.
    ZuControl* outer = record[1] ? record[1] : record[0];
    if (!outer) return;
    outer->minimalClientWidth = 420;

    BriscaShapeGraphEditor* g = CreateShapePanel(effect, outer);
    // The envelope graph first (its range is the view's), then the level lines; the effect
    // learns of the editor at the end, once its meters exist.
    BriscaAudioEffectPlugin::ZuLevelGraph& levels = effect.LevelGraph();
    levels.painter = &BriscaPaintLevelGraph;
    BriscaSyncShapeEditable(effect);
    g->AddGraph(&effect.LevelShapeGraph(), true);
    g->AddGraph(&levels, false);
    g->SetXValueText(&ZuGraphEditor::SquaredDecibelText);
    g->SetYValueText(&ZuGraphEditor::SquaredDecibelText);
    g->bottomRenderer = &effect.AxisRenderer();
    g->leftRenderer = &effect.AxisRenderer();
    // Called once the graphs are added, since the view takes its range from the first of them.
    g->OnZoomChanged();
    g->minimalClientWidth = 300;

    auto* meters = new ZuContainer(g, ZuString("meters"));
    (new ZuLayoutBottom(g))->Add(meters);
    // The destructor passes this pointer and outputMeters to BriscaUnbindMeters, which compares
    // them with what the effect holds, so they must name the same controls that are bound below.
    g->meters = meters;
    BriscaBuildMeters(effect, meters, g->outputMeters, g->gainReductionMeters);
    effect.SetEditorShapeControl(g);
    // These two calls run last, so anything they send to the editor or the bars finds both
    // registered.
    effect.ProcessUpdate();
    effect.PrepareProcessing();
}

// An edition with panels of its own (the limiter's, without a shape editor) defines the
// strong one in its plug-in file.
__attribute__((weak)) BriscaAudioEffectPlugin::EditorContentsMaker BriscaProductEditorContents() noexcept {
    // Null means no panels of its own. A strong definition elsewhere replaces this one at link
    // time, without any registration call.
    return nullptr;
}

void BriscaInstallEditorPanels() {
    const BriscaAudioEffectPlugin::EditorContentsMaker own = BriscaProductEditorContents();
    // The setter is static, so the choice holds for the class and not for one instance. A maker
    // supplied by the edition wins; null selects the standard contents.
    BriscaAudioEffectPlugin::SetEditorContentsMaker(own ? own : &BriscaCreateEditorContents);
}
