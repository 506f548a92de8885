#pragma once

#include "gui/layouts/ZuLayoutClient.h"

// Frames the rest of the rectangle: a control in each corner and a row or column of controls
// along each edge; the inside goes on to the next layout. Edge controls are held by the edge
// layouts, corner controls by this layout.
class ZuLayoutCorner : public ZuLayout {
public:
    enum : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    struct Edges {
        int32_t leftWidth = 0, topHeight = 0, rightWidth = 0, bottomHeight = 0;
        int32_t edgeWidth = 0, edgeHeight = 0;
    };

    explicit ZuLayoutCorner(ZuControl* owner);
    ~ZuLayoutCorner() override;

    // "target": "corner0" … "corner3", "left", "top", "right" or "bottom".
    void LoadItemFromXml(ZuControl* control, ZuXMLItem* element) override;
    // A corner slot forgets the control that leaves.
    void Remove(ZuControl* control) override;
    // Controls join only through their "target".
    void Add(ZuControl* control) override;
    ZuRect Arrange(ZuControl* owner, const ZuRect& rect) override;
    void ComputeSize(ZuControl* owner, Accumulators& sizes, SizeComputer& computer) override;
    uint32_t GetPlasticity() override;

    // Puts the control in a corner slot, taking out the one there.
    void SetCorner(int32_t index, ZuControl* control);
    Edges MeasureEdges(ZuControl* owner);

    ZuLayoutVertical left{nullptr};
    ZuLayoutVertical right{nullptr};
    ZuLayoutHorizontal top{nullptr};
    ZuLayoutHorizontal bottom{nullptr};
    ZuControl* corners[4] = {};
};
