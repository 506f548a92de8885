#pragma once

#include <cstdint>

class ZuBitmap;
struct ZuSystemEvent;

// What a style asks of the value, check and scroll controls beyond the common control fields.
// A control implements the interface of its kind next to ZuControl; the style finds it by
// cross-casting the control it paints, so a control without it paints as if at rest.

// Trackers, rotators and knobs.
class ZuStyleValueControl {
public:
    virtual ~ZuStyleValueControl() = default;
    // How many value objects the control has (0, 1 or 2) and their normalised values.
    virtual int32_t GetNormalizedValues(double& first, double& second) = 0;
    // The tracker's own flag asking for a value button.
    virtual bool HasValueButton() { return false; }
};

// Check boxes and radio buttons.
class ZuStyleCheckControl {
public:
    virtual ~ZuStyleCheckControl() = default;
    virtual int32_t GetCheckState() = 0;
    virtual bool IsRadioStyle() = 0;
    // The control's own picture of the check state with its alpha (which starts at 255), or
    // null; raises "Invalid checkbox state to get image to." for a state outside 0..2.
    virtual ZuBitmap* GetStateImage(int32_t state, uint8_t& alpha) = 0;
};

// Scroll bars: the locator span along the bar and the bar's own mouse handling.
class ZuStyleScrollControl {
public:
    virtual ~ZuStyleScrollControl() = default;
    virtual void UpdateLocator(int32_t arrowSize, int32_t locatorSize) = 0;
    virtual int32_t GetLocatorStart() = 0;
    virtual int32_t GetLocatorEnd() = 0;
    virtual bool IsDraggingLocator() = 0;
    virtual int32_t OnMouse(ZuSystemEvent& event, int32_t arrowSize) = 0;
};
