#pragma once

#include "styles/stml/ZuSTMLObjects.h"

#include <cstdint>

class ZuSTMLTableRow;

// One column of a row: a container laid out inside its padding and border.
class ZuSTMLTableCell : public ZuSTMLContainer {
public:
    ZuSTMLTableCell() noexcept { width = ZuSTMLSize::FromPercent(0); }
    // The container's copy (children cloned) with every cell field.
    ZuSTMLTableCell(const ZuSTMLTableCell& other);
    ZuSTMLTableCell& operator=(const ZuSTMLTableCell&) = delete;
    ~ZuSTMLTableCell() override = default;

    ZuSTMLItem* Clone() const override { return new ZuSTMLTableCell(*this); }
    int32_t Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t height) override;
    int32_t GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest) override;
    int32_t GetMinimalWidth(ZuSTMLRenderContext& ctx) override;
    int32_t GetLineHeight(ZuSTMLRenderContext& ctx) override;
    void Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

    void ReadAttributes(const ZuAttributeList& attributes);
    int32_t Inset() const noexcept { return int32_t{padding} + border; }
    bool IsAutosize() const noexcept { return autosize != 0; }
    bool IsPercent() const noexcept { return !autosize && width.kind == ZuSTMLSize::Percent; }

    // The width the row gave the cell last, padding and border included.
    int32_t columnWidth = 0;
    ZuSTMLSize width;
    int16_t padding = 2;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int32_t valign = ZuSTMLObject::Top;
    uint8_t autosize = 0;
};

// Cells side by side; the row shares its width among autosize, fixed and percent columns.
class ZuSTMLTableRow : public ZuSTMLItem {
public:
    ZuSTMLTableRow() noexcept = default;
    ZuSTMLTableRow(const ZuSTMLTableRow&) = delete;
    ZuSTMLTableRow& operator=(const ZuSTMLTableRow&) = delete;
    ~ZuSTMLTableRow() override = default;

    ZuSTMLItem* Clone() const override;
    int32_t Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t height) override;
    int32_t GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest) override;
    int32_t GetMinimalWidth(ZuSTMLRenderContext& ctx) override;
    int32_t GetLineHeight(ZuSTMLRenderContext& ctx) override;
    void Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
    bool CanWrap() const override;

    void ReadAttributes(const ZuAttributeList& attributes);
    void CopyCells(const ZuSTMLTableRow& other);
    // Takes the cell over; returns it.
    ZuSTMLTableCell* AddCell(ZuSTMLTableCell* cell);

    // Gives the percent cells without a share an equal part of remaining (the last ones the
    // remainder); the shares stay in the cells.
    void DistributePercent(int32_t n, int32_t remaining);
    // Sets the autosize and fixed columns' widths and answers their total.
    int32_t MeasureFixedColumns(ZuSTMLRenderContext& ctx);
    void AssignColumnWidths(ZuSTMLRenderContext& ctx, int32_t available);

    ZuOwnedList<ZuSTMLTableCell> cells;
    // Pixels 0: as high as the content.
    ZuSTMLSize heightSize;
    int16_t padding = 0;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int16_t cellSpaces = 0;

private:
    bool HasFixedHeight() const noexcept { return heightSize.kind != ZuSTMLSize::Percent && heightSize.IsGiven(); }
    int32_t FixedHeight(ZuSTMLRenderContext& ctx) const;
    int64_t Spacing() const noexcept;
};
