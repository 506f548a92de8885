#pragma once
// A vertical line at a bound value the user drags left and right; the log-frequency form binds
// a frequency as log10 Hz over 20 Hz ... 20 kHz.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <cstdint>

class ZuLineGraphBase : public ZuGraphWithRanges {
public:
    using ChangeEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;
    enum : uint32_t { Dragging = 0x10, Emphasised = 0x20 };

    double* value = nullptr; // not owned; without it the graph shows nothing
    ChangeEvent changeEvent;
};

class ZuLineGraphVertical : public ZuLineGraphBase {};

class ZuLineGraphVerticalLogFrequency : public ZuLineGraphVertical {
public:
    static constexpr double kLow = 1.3010299956639813;  // log10 20
    static constexpr double kHigh = 4.301029995663981;  // log10 20000

    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;
    int32_t OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) override;
    int32_t GetCursor(ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t inputState) override;

    // The bound value's position (0..1) and back.
    virtual double ToGraph(const double* v);
    virtual double FromGraph(const double* position);

    // A value is bound and the line's column (truncated) lies less than 4 pixels away.
    bool HitTest(ZuGraphEditor& editor, int32_t column);
    // The own x range's position of a pixel column.
    double PixelToGraph(ZuGraphEditor& editor, int32_t column);
};
