#pragma once
// The meter set's operations: each new meter is stored in its slot of the adapter's meter group
// and takes the group's shown channel count, sample rate and bar visibility; the scales beside
// them are not stored.

#include "editor/ZuAdapterEditor.h"

class ZuControl;
class ZuPeakMeterItem;
class ZuPeakMeterAxisdB;
class ZuPeakMeterAxisdBLogarithmic;

struct ZuAdapterEditor::MeterSet {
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
