#pragma once

#include "gui/layouts/ZuLayout.h"

// Keeps fixed margins at the four edges of the rest of the rectangle; holds no controls.
class ZuLayoutOccupyBorder : public ZuLayout {
public:
    ZuLayoutOccupyBorder(ZuControl* owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
        : ZuLayout(owner), x1(left), y1(top), x2(right), y2(bottom) {}

    // "x1", "y1", "x2"; the bottom margin follows "y1".
    void LoadFromXml(ZuXMLItem* element) override;
    // Always raises: the layout takes no control.
    void Add(ZuControl* control) override;
    ZuRect Arrange(ZuControl* owner, const ZuRect& rect) override;
    void ComputeSize(ZuControl* owner, Accumulators& sizes, SizeComputer& computer) override;

    int32_t x1, y1, x2, y2;
};
