#include "editor/ZuEditorMeters.h"

#include "graphs/gui/ZuLoudnessMeter.h"
#include "graphs/gui/ZuMeterAxis.h"
#include "graphs/gui/ZuPeakMeter.h"

#include <cmath>

using Set = ZuAdapterEditor::MeterSet;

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
