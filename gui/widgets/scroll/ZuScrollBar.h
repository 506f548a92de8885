#pragma once

#include "gui/control/ZuControl.h"

#include <cstdint>

// A windowless horizontal or vertical bar over an integer range: arrows at both ends, a track
// and a thumb. The bar keeps range, page and position and decides what input does; the style
// draws it and supplies the arrow length (its event and cursor operations call HandleMouse and
// GetCursorAt, its paint calls ComputeThumb).
class ZuScrollBar : public ZuControl {
public:
    enum : int32_t { Horizontal = 1, Vertical = 2 };

    ZuScrollBar(ZuControl* parent, const ZuString& name, int32_t orientation, int32_t min, int32_t max,
                int32_t position, int32_t page, int32_t increase);
    // The XML form: vertical, 0 … 100, page 10, increase 1.
    ZuScrollBar(ZuControl* parent, const ZuString& name);

    void LoadFromXml(ZuXMLItem* element) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    void SetOrientation(int32_t orientation);
    bool IsHorizontal() const noexcept { return controlType == ZuControlType::HScrollBar; }
    void SetRange(int32_t min, int32_t max, int32_t position, int32_t page, bool notify);
    void SetPosition(int32_t position, bool notify);
    void ResetAndDisable(bool notify);
    void LineUp(bool notify);
    void LineDown(bool notify);
    void PageUp(bool notify);
    void PageDown(bool notify);
    void Home(bool notify);
    void End(bool notify);

    // For the style. a is the arrow length, h the shortest thumb; the thumb lands in
    // thumbStart … thumbEnd (pixels along the bar).
    void ComputeThumb(int32_t a, int32_t h);
    void UpdateLocator(int32_t arrowSize, int32_t minimalLocator) { ComputeThumb(arrowSize, minimalLocator); }
    // Left press, left release and moves while the left button is held on the bar.
    void HandleMouse(int32_t a, const ZuSystemEvent& event);
    // x, y in own coordinates; a ZuStdCursor index.
    int32_t GetCursorAt(int32_t a, int32_t x, int32_t y);

    int32_t GetPosition() const;
    int32_t GetPage() const;
    int32_t GetMin() const;
    int32_t GetMax() const;
    int32_t Length() const noexcept { return IsHorizontal() ? sizex : sizey; }

    // Fields, in order.
    int32_t position = 0;
    int32_t page = 0;
    int32_t min = 0;
    int32_t max = 0;
    int32_t increase = 1;
    int32_t thumbStart = 0;
    int32_t thumbEnd = 0;
    int32_t grabOffset = -1;
    bool dragging = false;

private:
    void Init(int32_t orientation, int32_t min, int32_t max, int32_t position, int32_t page, int32_t increase);
    // The highest first unit the page allows, never below min.
    int32_t LastPosition() const noexcept;
    void PageStep(int32_t p);
};
