#include "editions/limiter/editor/BriscaLimiterPanels.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/content/ZuContent.h"
#include "dynamics/editor/BriscaEditorWindows.h"
#include "graphs/gui/ZuStaticAxis.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"

namespace {

using Effect = BriscaAudioEffectPlugin;

constexpr uint32_t kTextContent = 0x18;

const char* const kSettingsHelp = "<name>Settings button</name> shows additional dynamics detector settings.";
const char* const kMetersHelp =
    "<name>Meters</name> display information about the output signal and and performed gain reduction. Gain "
    "reduction meters are present on the top. The output meters show the output RMS as the <value>blue</value> "
    "bottom part, the peak in <value>black</value>, and levels above about -1dB in <value>red</value>.";

void InvalidateControl(void* control) { static_cast<ZuControl*>(control)->Invalidate(); }

void Unbind(Effect& effect, BriscaLimiterMeters& meters) {
    ZuScopedLock hold(effect.GetLock());
    if (effect.GetMetersControl() == &meters) effect.SetMetersControl(nullptr, nullptr);
    for (int32_t c = 0; c < Effect::kMeterChannels; ++c)
        if (effect.GetOutputBar(c) == meters.outputMeters[c]) effect.SetMeterBars(c, nullptr, nullptr);
}

} // namespace

BriscaLimiterMeters::BriscaLimiterMeters(ZuControl* parent, BriscaAudioEffectPlugin& effect)
    : ZuContainer(parent, ZuString("meters")), effect_(effect) {}

// The bars are still children here: the audio thread and the refresh lose them first.
BriscaLimiterMeters::~BriscaLimiterMeters() { Unbind(effect_, *this); }

void BriscaLimiterMeters::OnAdvancedSettings(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("BriscaAudioEffectPlugin::OpenAdvancedSettings", [&] { BriscaOpenAdvancedSettings(effect_, this); });
}

void BriscaCreateEditorContents(BriscaAudioEffectPlugin& effect, void* parts) {
    if (!parts) return;
    ZuControl* const* record = static_cast<ZuControl* const*>(parts);
    ZuControl* outer = record[1] ? record[1] : record[0];
    if (!outer) return;
    outer->minimalClientWidth = 200;

    auto* meters = new BriscaLimiterMeters(outer, effect);
    meters->SetControlType(ZuControlType::NoBackground);
    meters->SetHelp(ZuTranslate(ZuString(kMetersHelp)));
    outer->SetClientControl(meters);

    if (auto* advanced = static_cast<ZuControl*>(effect.Record(Effect::AdvancedGroup).control)) {
        auto* settings = new ZuCaptionButton();
        settings->name = ZuString("Settings");
        settings->content = ZuContent::FromString(ZuTranslate(ZuString("Settings")), kTextContent);
        settings->helpText = ZuTranslate(ZuString(kSettingsHelp));
        settings->itemEvent.Connect(meters, &BriscaLimiterMeters::OnAdvancedSettings);
        advanced->AddCaptionButton(settings);
    }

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
    // The last channel first at the bottom: channel 0 ends up highest; the output bars, then
    // the gain-reduction bars above them.
    for (int32_t c = Effect::kMeterChannels - 1; c >= 0; --c) {
        auto* m = new BriscaPanelMeter(meters, ZuString("output"), effect);
        m->SetVisible(c < channels);
        m->ranges.Append(&effect.OutputRangeA(c));
        m->ranges.Append(&effect.OutputRangeB(c));
        (new ZuLayoutBottom(meters))->Add(m);
        meters->outputMeters[c] = m;
        filler->minimalClientWidth = m->GetLabelWidth();
    }
    for (int32_t c = Effect::kMeterChannels - 1; c >= 0; --c) {
        auto* m = new BriscaPanelMeter(meters, ZuString("gainreduction"), effect);
        m->SetVisible(c < channels);
        ZuBarMeterRanges::RangeColor& range = effect.GainReductionRange(c);
        m->ranges.Append(&range);
        range.endSource.Write(1.0);
        effect.OutputRangeA(c).startSource.Write(0.0);
        (new ZuLayoutBottom(meters))->Add(m);
        meters->gainReductionMeters[c] = m;
    }

    {
        ZuScopedLock hold(effect.GetLock());
        for (int32_t c = 0; c < Effect::kMeterChannels; ++c)
            effect.SetMeterBars(c, meters->outputMeters[c], meters->gainReductionMeters[c]);
        effect.SetMetersControl(meters, &InvalidateControl);
    }
    effect.ProcessUpdate();
    effect.PrepareProcessing();
}

void BriscaInstallEditorPanels() { BriscaAudioEffectPlugin::SetEditorContentsMaker(&BriscaCreateEditorContents); }
