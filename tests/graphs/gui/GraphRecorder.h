/*
 * Lets a test check a graph's painting call by call instead of by pixels. Each drawing primitive
 * packs its arguments into a DrawCall through Call and passes it to Add, which stores it beside
 * the clip rectangle of that moment. Nothing is rendered. Tests read the calls directly or pick
 * them by name with Of.
 */
#pragma once

// A drawer that records the primitives a graph paints, with their colours, and keeps a clip
// rectangle of its own.

#include "graphics/draw/ZuDrawer.h"

#include <string>
#include <vector>

namespace ZuGraphTest {

// Fields that a primitive does not use keep their defaults, so a MoveToF has x2 = y2 = 0 and no
// colour operation.
struct DrawCall {
    std::string what;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ZuColor c1, c2;
    int32_t extra = 0; // radius, direction or text flags
    ZuColorOp op = ZuColorOp::None;
};

inline DrawCall Call(const char* what, double x1, double y1, double x2 = 0, double y2 = 0, ZuColor c1 = {},
                     ZuColor c2 = {}, int32_t extra = 0, ZuColorOp op = ZuColorOp::None) {
    DrawCall c;
    c.what = what;
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
    c.c1 = c1, c.c2 = c2;
    c.extra = extra;
    c.op = op;
    return c;
}

class RecordingGraphDrawer : public ZuDrawer {
public:
    explicit RecordingGraphDrawer(ZuRect clip) : clip_(clip) {}
    ZuRect* GetClipRect(ZuRect* out) override { return &(*out = clip_); }
    // The new clip replaces the old one without intersecting it, and r must not be null.
    void SetClipRect(const ZuRect* r) override { clip_ = *r; }
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override {
        // The index becomes the first channel, so a recorded colour shows which style colour was
        // asked for: index 5 gives (5, 100, 200, 255).
        return out = ZuColor(static_cast<uint8_t>(index), 100, 200, 255);
    }
    // Without scaling, the recorded coordinates are the graph's own numbers.
    int32_t ScaleY(int32_t v) override { return v; }
    void MoveToF(const ZuVector2DT<double>* p) override { Add(Call("MoveToF", p->x, p->y)); }
    void LineToF(const ZuVector2DT<double>* p, ZuColor c, ZuColorOp op) override {
        Add(Call("LineToF", p->x, p->y, 0, 0, c, ZuColor(), 0, op));
    }
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) override {
        Add(Call("FillRectangle", double(x1), double(y1), double(x2), double(y2), c, ZuColor(), 0, op));
    }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) override {
        Add(Call("Rectangle", double(x1), double(y1), double(x2), double(y2), c, ZuColor(), 0, op));
    }
    void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c1, ZuColor c2,
                               int32_t direction, ZuColorOp op) override {
        Add(Call("Gradient", double(x1), double(y1), double(x2), double(y2), c1, c2, direction, op));
    }
    void FillCircle(int32_t x, int32_t y, int32_t r, ZuColor c, ZuColorOp op) override {
        Add(Call("FillCircle", double(x), double(y), 0, 0, c, ZuColor(), r, op));
    }
    void Circle(int32_t x, int32_t y, int32_t r, ZuColor c, ZuColorOp op) override {
        Add(Call("Circle", double(x), double(y), 0, 0, c, ZuColor(), r, op));
    }
    void AlignedTextOut(ZuFont*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString&, int32_t flags,
                        ZuColor c, ZuColorOp op) override {
        // The font and the string are dropped, so tests can check where a text goes but not what
        // it says.
        Add(Call("Text", double(x1), double(y1), double(x2), double(y2), c, ZuColor(), flags, op));
    }

    // Keeps the order of the calls, but positions in the result no longer match those in clips.
    std::vector<DrawCall> Of(const std::string& what) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }

    std::vector<DrawCall> calls;
    // The clip in force at each call.
    std::vector<ZuRect> clips;

private:
    // Both vectors grow together, so calls[i] was made under clips[i].
    void Add(DrawCall c) {
        calls.push_back(std::move(c));
        clips.push_back(clip_);
    }
    ZuRect clip_;
};

} // namespace ZuGraphTest
