#pragma once
// The scales beside the meters of a meter row: an empty strip where the meter has its title, a
// strip where it has its value button, and the scale between, so that it spans the bars' height.

#include "graphs/ZuAxisRenderer.h"
#include "gui/widgets/ZuContentControls.h"

#include <cstdint>

class ZuStaticAxis;

class ZuPeakMeterAxisBase : public ZuContainer {
public:
    ZuPeakMeterAxisBase(ZuControl* parent, bool compact);

    ZuStatic* top = nullptr;
    ZuStatic* bottom = nullptr;
    ZuStaticAxis* axis = nullptr;

protected:
    // The scale "dB" over renderer becomes the client control.
    void AddAxis(ZuAxisRenderer* renderer, bool farSide, bool ticks);
};

// Decibels on the square-root amplitude scale, for the level meters.
class ZuPeakMeterAxisdB : public ZuPeakMeterAxisBase {
public:
    ZuPeakMeterAxisdB(ZuControl* parent, bool farSide, bool ticks);
    ~ZuPeakMeterAxisdB() override;

    ZuAxisRendererVolumedB renderer{0};
};

// Decibels or loudness units spaced linearly, for the gain-reduction and loudness meters.
class ZuPeakMeterAxisdBLogarithmic : public ZuPeakMeterAxisBase {
public:
    ZuPeakMeterAxisdBLogarithmic(ZuControl* parent, bool farSide, bool ticks, double minimum, double maximum,
                                 int32_t step, bool withUnit);
    ~ZuPeakMeterAxisdBLogarithmic() override;

    ZuAxisRendererVolumedBValues renderer;
};
