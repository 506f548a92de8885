#pragma once

#include "styles/stml/ZuSTML.h"

#include <cstdint>

class ZuBitmap;

// A size of the markup: pixels (scaled by the style), a percentage of the room, or a style
// size metric.
struct ZuSTMLSize {
    enum Kind : int32_t { Pixels = 0, Percent = 1, Metric = 2 };
    int32_t kind = Pixels;
    int32_t value = 0;
    int32_t metric = 0;

    static constexpr ZuSTMLSize FromPixels(int32_t v) noexcept { return {Pixels, v, 0}; }
    static constexpr ZuSTMLSize FromPercent(int32_t v) noexcept { return {Percent, v, 0}; }
    static constexpr ZuSTMLSize FromMetric(int32_t m) noexcept { return {Metric, 0, m}; }
    // A value other than 0 or a metric.
    constexpr bool IsGiven() const noexcept { return kind == Metric || value != 0; }
    // "" 0 pixels; a text not starting with a digit names a style size (unknown: 0); else the
    // number, a percentage when the text holds "%" anywhere.
    static ZuSTMLSize Parse(const ZuString& text) noexcept;
};

// A sized, aligned item that is not text.
class ZuSTMLObject : public ZuSTMLItem {
public:
    enum HAlign : int32_t { Left = 0, HCenter = 1, Right = 2 };
    enum VAlign : int32_t { Top = 0, VCenter = 1, Bottom = 2 };

    ZuSTMLObject() noexcept = default;
    ~ZuSTMLObject() override = default;

    int32_t Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t height) override;
    int32_t GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest) override;
    int32_t GetMinimalWidth(ZuSTMLRenderContext& ctx) override;
    int32_t GetLineHeight(ZuSTMLRenderContext& ctx) override;
    // Sizes and places the object in the rectangle, then PaintObject.
    void Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

    virtual void GetNaturalSize(int32_t& width, int32_t& height, ZuSTMLRenderContext& ctx);
    // "width", "height", "align" and "valign", then the kind's own attributes.
    void ReadAttributes(const ZuAttributeList& attributes);
    virtual bool ReadObjectAttribute(const ZuString& name, const ZuString& value);
    virtual void PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             bool inverted) = 0;

    ZuSTMLSize width;
    ZuSTMLSize heightSize;
    int32_t align = Left;
    int32_t valign = VCenter;

protected:
    ZuSTMLObject(const ZuSTMLObject&) = default;
    ZuSTMLObject& operator=(const ZuSTMLObject&) = default;
};

// A horizontal line ("hline").
class ZuSTMLLine : public ZuSTMLObject {
public:
    ZuSTMLLine() noexcept { width = ZuSTMLSize::FromPercent(100); }
    ZuSTMLItem* Clone() const override { return new ZuSTMLLine(*this); }
    void GetNaturalSize(int32_t& w, int32_t& h, ZuSTMLRenderContext& ctx) override;
    bool ReadObjectAttribute(const ZuString& name, const ZuString& value) override;
    void PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

    int32_t thickness = 1;
    // A standard colour index ("shape"); -1: the context's default colour.
    int32_t color = 1;
    uint8_t alpha = 200;
    int32_t hspace = 6;
    int32_t vspace = 6;

protected:
    ZuSTMLLine(const ZuSTMLLine&) = default;
};

// A filled rectangle ("rectangle").
class ZuSTMLRectangle : public ZuSTMLObject {
public:
    ZuSTMLRectangle() noexcept = default;
    ZuSTMLItem* Clone() const override { return new ZuSTMLRectangle(*this); }
    bool ReadObjectAttribute(const ZuString& name, const ZuString& value) override;
    void PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

    ZuColor fillColor{0, 0, 255, 255};
    // Alpha 0: no border.
    ZuColor borderColor;

protected:
    ZuSTMLRectangle(const ZuSTMLRectangle&) = default;
};

// A value bar between min and max with a mark at middle ("indicator").
class ZuSTMLIndicator : public ZuSTMLObject {
public:
    ZuSTMLIndicator() noexcept = default;
    ZuSTMLItem* Clone() const override { return new ZuSTMLIndicator(*this); }
    // Nothing for a non-finite value, min, max or middle, or for min equal to max.
    bool ReadObjectAttribute(const ZuString& name, const ZuString& value) override;
    void PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

    ZuColor color{0, 0, 255, 255};
    ZuColor borderColor{0, 0, 0, 255};
    double value = 0.0, min = 0.0, max = 1.0, middle = 0.0;

protected:
    ZuSTMLIndicator(const ZuSTMLIndicator&) = default;
};

// An image of the document's table, a standard icon or a standard bitmap ("img").
class ZuSTMLImage : public ZuSTMLObject {
public:
    enum Source : int32_t { Table = 0, StdIcon = 1, StdBitmap = 2 };

    ZuSTMLImage() noexcept = default;
    ZuSTMLImage(int32_t kind, int32_t value) noexcept : sourceKind(kind), sourceValue(value) {}
    ZuSTMLItem* Clone() const override { return new ZuSTMLImage(*this); }
    void GetNaturalSize(int32_t& w, int32_t& h, ZuSTMLRenderContext& ctx) override;
    bool ReadObjectAttribute(const ZuString& name, const ZuString& value) override;
    void PaintObject(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
    ZuBitmap* GetBitmap(ZuSTMLRenderContext& ctx) const;

    int32_t sourceKind = Table;
    int32_t sourceValue = 0;

protected:
    ZuSTMLImage(const ZuSTMLImage&) = default;
};
