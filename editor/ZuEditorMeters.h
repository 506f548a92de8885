#pragma once
// The meters panel and the meter set's operations: each new meter is stored in its slot of the
// adapter's meter group and takes the group's shown channel count, sample rate and bar
// visibility; the scales beside them are not stored.

#include "editor/ZuAdapterEditor.h"

class ZuControl;
class ZuPeakMeterItem;
class ZuPeakMeterAxisdB;
class ZuPeakMeterAxisdBLogarithmic;

struct ZuAdapterEditor::MeterSet {
    // The active-presets page's meters panel (an axis and a meter each: gain reduction when the
    // effect reports it, input and output peaks, loudness) docked at page's right, then bound
    // to the adapter's meter group under the processing lock. Reached through the editor
    // parts' hook only (editor/ZuAdapterEditorParts.h).
    static ZuControl* CreateMetersPanel(ZuAudioEffectPluginToAudioPluginAdapter& adapter, ZuControl* page);
    static ZuPeakMeterItem* AddPeakMeter(ZuMeterGroup& group, ZuControl* parent, int32_t slot, const ZuString& name);
    static ZuPeakMeterItem* AddGainReductionMeterLogarithmic(ZuMeterGroup& group, ZuControl* parent, int32_t slot,
                                                             const ZuString& name, double minimumDecibels,
                                                             int32_t colorIndex);
    static ZuPeakMeterItem* AddLoudnessMeter(ZuMeterGroup& group, ZuControl* parent, int32_t slot,
                                             const ZuString& name);
    static ZuPeakMeterAxisdB* CreateAxisdB(ZuControl* parent, bool farSide, bool ticks);
    // A step of 0 or less becomes a quarter of the span, rounded half up.
    static ZuPeakMeterAxisdBLogarithmic* CreateAxisdBLogarithmic(ZuControl* parent, bool farSide, bool ticks,
                                                                 double minimum, double maximum, int32_t step);
    // -36 … 18 LU in steps of 6, without unit.
    static ZuPeakMeterAxisdBLogarithmic* CreateLoudnessAxis(ZuControl* parent, bool farSide, bool ticks);
    static int32_t AxisStep(double minimum, double maximum, int32_t step) noexcept;

private:
    static ZuPeakMeterItem* Store(ZuMeterGroup& group, int32_t slot, ZuPeakMeterItem* meter);
};
