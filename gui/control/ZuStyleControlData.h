#pragma once

#include <cstdint>

// What a style asks of the value controls beyond the common control fields (check boxes and
// scroll bars it asks as themselves). A control implements the interface next to ZuControl; the
// style finds it by cross-casting the control it paints, so a control without it paints as if
// at rest.

// Trackers, rotators and knobs.
class ZuStyleValueControl {
public:
    virtual ~ZuStyleValueControl() = default;
    // How many value objects the control has (0, 1 or 2) and their normalised values.
    virtual int32_t GetNormalizedValues(double& first, double& second) = 0;
    // The tracker's own flag asking for a value button.
    virtual bool HasValueButton() { return false; }
};
