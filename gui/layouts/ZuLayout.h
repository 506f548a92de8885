#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "graphics/ZuRect.h"

#include <cstdint>

class ZuControl;
class ZuXMLItem;

// Places some of a control's children in its client rectangle. A layout built with an owner
// joins the owner's layouts, which the owner deletes; one built without is driven by its
// holder. The layout never owns the controls it holds.
class ZuLayout : public ZuObject {
public:
    // How much room a held control asks for along each axis, layout borders included.
    class SizeComputer {
    public:
        virtual ~SizeComputer() = default;
        virtual int32_t GetWidth(ZuControl* control) = 0;
        virtual int32_t GetHeight(ZuControl* control) = 0;
    };
    // The size a control has now (plastic controls: their stored plastic extent).
    class CurrentSizeComputer : public SizeComputer {
    public:
        int32_t GetWidth(ZuControl* control) override;
        int32_t GetHeight(ZuControl* control) override;
    };
    // The least a control can live with; a control that does not stretch keeps its size.
    class MinimalSizeComputer : public SizeComputer {
    public:
        int32_t GetWidth(ZuControl* control) override;
        int32_t GetHeight(ZuControl* control) override;
    };

    // One step of measuring an owner's layouts in order: what the strips taken so far
    // consume, what is still needed inside them, and the spacing the last strip left on each
    // side (not needed when nothing follows inside).
    struct Accumulators {
        int32_t consumedWidth = 0;
        int32_t consumedHeight = 0;
        int32_t innerWidth = 0;
        int32_t innerHeight = 0;
        int32_t trailingLeft = 0;
        int32_t trailingTop = 0;
        int32_t trailingRight = 0;
        int32_t trailingBottom = 0;
    };

    explicit ZuLayout(ZuControl* owner);
    ~ZuLayout() override;
    ZuLayout(const ZuLayout&) = delete;
    ZuLayout& operator=(const ZuLayout&) = delete;

    virtual void LoadFromXml(ZuXMLItem* element);
    virtual void LoadItemFromXml(ZuControl* control, ZuXMLItem* element);
    virtual void Insert(ZuControl* control);
    // Throws "Index out of range." and changes nothing for a control the layout does not hold.
    virtual void Remove(ZuControl* control);
    virtual void Add(ZuControl* control);
    virtual void Detach(ZuControl* control);
    // Places the held controls in part of the rectangle (owner coordinates); the rest.
    virtual ZuRect Arrange(ZuControl* owner, const ZuRect& rect);
    virtual void ComputeSize(ZuControl* owner, Accumulators& sizes, SizeComputer& computer);
    virtual void ComputeMinimalSize(ZuControl* owner, Accumulators& sizes);
    virtual void ComputeCurrentSize(ZuControl* owner, Accumulators& sizes);
    // Bit 1: the layout can grow horizontally, bit 2 vertically.
    virtual uint32_t GetPlasticity();

    // The default border sizes ("deflayoutborderx", "deflayoutbordery").
    void SetDefaultBorder(int32_t x, int32_t y) noexcept {
        defaultBorderX = x;
        defaultBorderY = y;
    }

    // 0 without controls; else the style's layout spacing plus the layout space.
    int32_t GetSpacing() const;
    // The extra space a side or client layout keeps after a control.
    static int32_t ItemSpace(const ZuControl* control) noexcept;

    ZuList<ZuControl*, 2> items;
    int32_t layoutSpace = 0;
    int32_t defaultBorderX = -1;
    int32_t defaultBorderY = -1;
};
