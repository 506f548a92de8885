#include "editor/ZuEditorMeters.h"

#include "core/ZuScopedLock.h"
#include "editor/ZuPluginEditor.h"
#include "graphs/gui/ZuLoudnessMeter.h"
#include "graphs/gui/ZuMeterAxis.h"
#include "graphs/gui/ZuPeakMeter.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"

#include <cmath>

using Set = ZuAdapterEditor::MeterSet;

namespace {

constexpr uint32_t kTextContent = 0x18;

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

ZuControl* Set::CreateMetersPanel(ZuAudioEffectPluginToAudioPluginAdapter& adapter, ZuControl* page) {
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
    building.SetWindow(adapter.GetEffectOutputChannels());
    building.SetSampleRate(adapter.GetHostSampleRate(), true);
    if (adapter.HasEffectGainReduction()) {
        row->Add(CreateAxisdBLogarithmic(meters, false, false, -20.0, 0.0, 0));
        row->Add(AddGainReductionMeterLogarithmic(building, meters, ZuMeterGroup::GainReduction,
                                                            ZuString("R"), -20.0, 1));
        row->Add(new ZuSpacer(meters, ZuString("Spacer"), 8, 8));
    }
    row->Add(CreateAxisdB(meters, false, false));
    row->Add(AddPeakMeter(building, meters, ZuMeterGroup::Input, ZuString("In")));
    row->Add(new ZuStatic(meters, ZuString("spacer"), ZuContent::FromString(ZuString(), kTextContent), false));
    row->Add(AddPeakMeter(building, meters, ZuMeterGroup::Output, ZuString("Out")));
    row->Add(new ZuSpacer(meters, ZuString("Spacer"), 8, 8));
    row->Add(CreateLoudnessAxis(meters, false, false));
    row->Add(AddLoudnessMeter(building, meters, ZuMeterGroup::Fourth, ZuString("LU")));
    {
        ZuScopedLock processing(adapter.GetProcessingLock());
        for (int32_t k = 0; k < ZuMeterGroup::Count; ++k) adapter.GetMeterGroup().meters[k] = building.meters[k];
        adapter.GetMeterGroup().SetChannelCount(adapter.GetEffectOutputChannels());
        adapter.GetMeterGroup().SetSampleRate(adapter.GetHostSampleRate(), true);
        adapter.GetMeterGroup().SetOpen(true);
        adapter.GetMeterGroup().panel = adapter.GetEditor()->SetMeterControl(meters);
    }
    return meters;
}

ZuPeakMeterItem* Set::Store(ZuMeterGroup& group, int32_t slot, ZuPeakMeterItem* meter) {
    if (slot >= 0 && slot < ZuMeterGroup::Count) group.meters[slot] = meter;
    const double rate = group.SampleRate();
    meter->SetChannelCount(group.Shown());
    meter->SetSampleRate(&rate);
    meter->UpdateBarVisibility();
    meter->SetMeterSet(&group);
    return meter;
}

ZuPeakMeterItem* Set::AddPeakMeter(ZuMeterGroup& group, ZuControl* parent, int32_t slot, const ZuString& name) {
    return Store(group, slot, new ZuPeakMeter::PeakMeter(parent, name));
}

ZuPeakMeterItem* Set::AddGainReductionMeterLogarithmic(ZuMeterGroup& group, ZuControl* parent, int32_t slot,
                                                       const ZuString& name, double minimumDecibels,
                                                       int32_t colorIndex) {
    return Store(group, slot,
                 new ZuPeakMeter::GainReductionMeterLogarithmic(parent, name, minimumDecibels, colorIndex));
}

ZuPeakMeterItem* Set::AddLoudnessMeter(ZuMeterGroup& group, ZuControl* parent, int32_t slot, const ZuString& name) {
    return Store(group, slot, new ZuPeakMeter::LoudnessMeterITU1770(parent, name, true));
}

ZuPeakMeterAxisdB* Set::CreateAxisdB(ZuControl* parent, bool farSide, bool ticks) {
    return new ZuPeakMeter::AxisdB(parent, farSide, ticks);
}

int32_t Set::AxisStep(double minimum, double maximum, int32_t step) noexcept {
    if (step > 0) return step;
    return static_cast<int32_t>(std::floor((maximum - minimum) * 0.25 + 0.5));
}

ZuPeakMeterAxisdBLogarithmic* Set::CreateAxisdBLogarithmic(ZuControl* parent, bool farSide, bool ticks,
                                                           double minimum, double maximum, int32_t step) {
    return new ZuPeakMeter::AxisdBLogarithmic(parent, farSide, ticks, minimum, maximum,
                                              AxisStep(minimum, maximum, step), true);
}

ZuPeakMeterAxisdBLogarithmic* Set::CreateLoudnessAxis(ZuControl* parent, bool farSide, bool ticks) {
    return new ZuPeakMeter::AxisdBLogarithmic(parent, farSide, ticks, -36.0, 18.0, 6, false);
}
