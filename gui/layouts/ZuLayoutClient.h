#pragma once

#include "gui/layouts/ZuLayoutSide.h"

// Shares the whole rectangle among its controls along one axis and leaves nothing: layouts
// after it, and the owner's client control, get the empty rectangle.
class ZuLayoutClient : public ZuLayoutSideBase {
public:
    enum : int32_t { Horizontal = 0, Vertical = 1 };
    ZuLayoutClient(ZuControl* owner, int32_t orientation) : ZuLayoutSideBase(owner), orientation(orientation) {}

    ZuRect Arrange(ZuControl* owner, const ZuRect& rect) override;
    void ComputeSize(ZuControl* owner, Accumulators& sizes, SizeComputer& computer) override;
    uint32_t GetPlasticity() override;

    int32_t orientation;
};

class ZuLayoutHorizontal : public ZuLayoutClient {
public:
    explicit ZuLayoutHorizontal(ZuControl* owner) : ZuLayoutClient(owner, Horizontal) {}
};
class ZuLayoutVertical : public ZuLayoutClient {
public:
    explicit ZuLayoutVertical(ZuControl* owner) : ZuLayoutClient(owner, Vertical) {}
};
