#pragma once

#include "gui/layouts/ZuLayout.h"

// One column (controls top to bottom) or one row (left to right) of the visible held
// controls: measured once, then distributed. Weighted controls share the free length in
// proportion to their layout ratio; the others keep their size.
class ZuLayoutSideBase : public ZuLayout {
public:
    using ZuLayout::ZuLayout;

    struct Measure {
        int64_t ratioSum = 0;
        int32_t fixedLength = 0;
        int32_t plasticWithRatio = 0;
        int32_t plasticWithoutRatio = 0;
    };

    // Reads the item attribute "space".
    void LoadItemFromXml(ZuControl* control, ZuXMLItem* element) override;

    // The largest extent across of the visible controls (0 without one); answers the number
    // of visible controls.
    int32_t GetColumnWidth(SizeComputer& computer, int32_t& width);
    int32_t GetRowHeight(SizeComputer& computer, int32_t& height);
    int32_t MeasureColumn(int32_t width, SizeComputer& computer, Measure& measure);
    int32_t MeasureRow(int32_t height, SizeComputer& computer, Measure& measure);
    void DistributeColumn(const ZuRect& rect, int32_t fixedLength, int64_t ratioSum);
    void DistributeRow(const ZuRect& rect, int32_t fixedLength, int64_t ratioSum);
    int32_t MinimalColumnLength(int32_t base, int64_t ratioSum, SizeComputer& computer);
    int32_t MinimalRowLength(int32_t base, int64_t ratioSum, SizeComputer& computer);

    // ratio × free ÷ what is left of the weights: 0 once the weights left sum to 0.
    static int32_t Share(int32_t ratio, int32_t free, int64_t ratioSum) noexcept;
};

// Docks one column (left, right) or one row (top, bottom) to an edge of the rectangle.
class ZuLayoutSide : public ZuLayoutSideBase {
public:
    enum : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    ZuLayoutSide(ZuControl* owner, int32_t side) : ZuLayoutSideBase(owner), side(side) {}

    ZuRect Arrange(ZuControl* owner, const ZuRect& rect) override;
    void ComputeSize(ZuControl* owner, Accumulators& sizes, SizeComputer& computer) override;
    void ComputeMinimalSize(ZuControl* owner, Accumulators& sizes) override;
    uint32_t GetPlasticity() override;

    int32_t side;

private:
    // The one visible plastic control of the layout, or null.
    ZuControl* SinglePlastic() const;
};

class ZuLayoutLeft : public ZuLayoutSide {
public:
    explicit ZuLayoutLeft(ZuControl* owner) : ZuLayoutSide(owner, Left) {}
};
class ZuLayoutTop : public ZuLayoutSide {
public:
    explicit ZuLayoutTop(ZuControl* owner) : ZuLayoutSide(owner, Top) {}
};
class ZuLayoutRight : public ZuLayoutSide {
public:
    explicit ZuLayoutRight(ZuControl* owner) : ZuLayoutSide(owner, Right) {}
};
class ZuLayoutBottom : public ZuLayoutSide {
public:
    explicit ZuLayoutBottom(ZuControl* owner) : ZuLayoutSide(owner, Bottom) {}
};
