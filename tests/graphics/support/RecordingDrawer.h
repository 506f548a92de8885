/*
 * Turns drawing calls into text lines, in order of arrival, which a test compares with what it
 * expects. Drawing methods pass their name and chosen numbers to Log, which appends one line to
 * the public list. Clip and state are really stored, so code that saves, changes and restores them
 * reads back its own values. Asking for the size, the state or the clip leaves no line, while
 * colour and pixel queries are written down and answered with fixed colours.
 */
#pragma once

// A parent drawer that draws nothing and writes down every call it receives, one line a
// call, so that tests can see what a sub-drawer or a default operation hands on.
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"

#include <sstream>
#include <string>
#include <vector>

class RecordingDrawer : public ZuDrawer {
public:
    // Clip corners are inclusive, so a 10 x 5 drawer starts with the clip 0,0,9,4.
    RecordingDrawer(int32_t width, int32_t height) : clip_(0, 0, width - 1, height - 1), w_(width), h_(height) {}

    // Grows until the test clears it; nothing here empties it.
    std::vector<std::string> calls;
    ZuRect clip_;
    // The caller's own list, kept only to compare addresses: it shows whether a list was handed on
    // itself or as a copy. It may dangle once the call is over, so the values are to be read from
    // lastPointValues.
    const ZuPointList* lastPoints = nullptr;
    ZuPointList lastPointValues;
    uint8_t state = 0;

    int32_t GetWidth() override { return w_; }
    int32_t GetHeight() override { return h_; }
    // Neither reading nor setting the state is logged; tests look at the field instead.
    uint8_t& GetState(uint8_t& out) override { return out = state; }
    void SetState(uint8_t s) override { state = s; }
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override {
        Log("GetStateColor", index);
        // The channels are in the order blue, green, red, alpha, so this colour has the alpha 200.
        return out = ZuColor(10, 20, 30, 200);
    }
    ZuRect* GetClipRect(ZuRect* out) override {
        *out = clip_;
        return out;
    }
    // Stored as given, without clamping to the drawer's size; the pointer must not be null.
    void SetClipRect(const ZuRect* r) override {
        clip_ = *r;
        Log("SetClipRect", r->x1, r->y1, r->x2, r->y2);
    }
    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t sx, int32_t sy, ZuColor c,
                ZuColorOp op) override {
        // Of the colour only the alpha is written, and the bitmap not at all, so a line cannot
        // tell two sources apart.
        Log("BitBlt", x1, y1, x2, y2, sx, sy, c.A, int(op));
    }
    void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t sx1, int32_t sy1, int32_t sx2,
                    int32_t sy2, ZuColor c, ZuColorOp op) override {
        Log("StretchBlt", x1, y1, x2, y2, sx1, sy1, sx2, sy2, c.A, int(op));
    }
    void DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuAlphaMask&, int32_t sx, int32_t sy,
                       ZuColor, ZuColorOp op) override {
        Log("DrawAlphaMask", x1, y1, x2, y2, sx, sy, int(op));
    }
    void AlignedTextOut(ZuFont*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString&, int32_t flags,
                        ZuColor, ZuColorOp op) override {
        // Font, text and colour do not appear in the line, only the box, the flags and the
        // operation.
        Log("AlignedTextOut", x1, y1, x2, y2, flags, int(op));
    }
    void MoveTo(const ZuVector2DT<int>* p) override { Log("MoveTo", p->x, p->y); }
    void LineTo(const ZuVector2DT<int>* p, ZuColor, ZuColorOp op) override { Log("LineTo", p->x, p->y, int(op)); }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) override {
        Log("Rectangle", x1, y1, x2, y2, c.A, int(op));
    }
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) override {
        Log("FillRectangle", x1, y1, x2, y2, c.A, int(op));
    }
    void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c1, ZuColor c2,
                               int32_t direction, ZuColorOp op) override {
        // The red channels stand for the two colours, so gradient colours that are to be told
        // apart must differ in red.
        Log("FillRectangleGradient", x1, y1, x2, y2, c1.R, c2.R, direction, int(op));
    }
    void RoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor,
                        ZuColorOp op) override {
        Log("RoundRectangle", x1, y1, x2, y2, radius, int(op));
    }
    void Circle(int32_t x, int32_t y, int32_t radius, ZuColor, ZuColorOp op) override {
        Log("Circle", x, y, radius, int(op));
    }
    void PolyLine(const ZuPointList* points, ZuColor, ZuColorOp op) override {
        lastPoints = points;
        // Copied during the call, because the caller's list need not live longer than that.
        lastPointValues = *points;
        Log("PolyLine", points->Count(), int(op));
    }
    ZuColor& GetPixel(ZuColor& out, const ZuVector2DT<int>* p) override {
        Log("GetPixel", p->x, p->y);
        return out = ZuColor(1, 2, 3, 4);
    }
    void SetPixel(const ZuVector2DT<int>* p, ZuColor c) override { Log("SetPixel", p->x, p->y, int(c.A)); }

    template <typename... Args>
    void Log(const char* name, Args... args) {
        // Builds the name, a blank, then the numbers parted by commas: Log("MoveTo", 3, 4) gives
        // "MoveTo 3,4". The unary plus in the fold turns a uint8_t into an int; without it an
        // alpha of 65 would be written as the letter A.
        std::ostringstream line;
        line << name;
        const char* sep = " ";
        ((line << sep << +args, sep = ","), ...);
        calls.push_back(line.str());
    }

private:
    int32_t w_, h_;
};
