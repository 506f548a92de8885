#pragma once
// A bar of LED-like segments along its long side: a faint background, then coloured ranges
// whose ends meters write on the audio thread and the bar reads when it paints.

#include "core/ZuList.h"
#include "graphs/ZuBarMeterRanges.h"
#include "gui/control/ZuControl.h"

#include <cstdint>

class ZuButton;
class ZuDrawer;

class ZuBarMeter : public ZuControl, public ZuBarMeterRanges, public ZuBarMeterRanges::Painter {
public:
    ZuBarMeter(ZuControl* parent, const ZuString& name, bool withButton = false, bool buttonAtRight = true,
               int32_t font = 0, int32_t buttonWidth = 32, int32_t buttonHeight = 16);
    ~ZuBarMeter() override;

    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override;
    void PaintContent(ZuDrawer* drawer) override;

    // The value label's width, or 0 for a meter without a label.
    int32_t GetLabelWidth() const noexcept;
    // A new content for the value label (GUI thread); nothing without a label.
    void SetLabelText(const ZuString& text);

    // The bar's painter of every range. Non-finite ends or an empty scale paint nothing.
    void PaintSegmentSpan(ZuDrawer* drawer, double from, double to, ZuColor color) override;

    double minimum = 0.0, maximum = 1.0;
    int32_t segmentSize = 2;
    ZuButton* button = nullptr;
    // Painted in order; not owned.
    ZuList<RangeBase*, 2> ranges;

private:
    void OnButtonClick(ZuOnClickParams* p);
};
