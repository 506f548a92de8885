#pragma once

#include "gui/layouts/ZuLayout.h"

// Shows one of several controls in the same place: the first visible one gets the rectangle.
class ZuLayoutSwitch : public ZuLayout {
public:
    using ZuLayout::ZuLayout;

    ZuRect Arrange(ZuControl* owner, const ZuRect& rect) override;
    void ComputeSize(ZuControl* owner, Accumulators& sizes, SizeComputer& computer) override;
    uint32_t GetPlasticity() override;

    // Shows the control and hides the others (all of them for null), then re-lays out the
    // owner once when asked; the single show and hide calls neither lay out nor repaint.
    void ShowOnly(ZuControl* control, bool relayout);
};
