// The built-in style's icons, message bitmaps, cursors and control pictures.
#include "tools/stylegen/ZuStylePictures.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace ZuStyleArt {

namespace {

// Takes 0xRRGGBB, while the ZuColor constructor wants blue first: 0x2E3440 is split into blue
// 0x40, green 0x34 and red 0x2E.
constexpr ZuColor C(uint32_t rgb, uint8_t a = 255) {
    return ZuColor(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), a);
}

// These colours are opaque, so a kPaper shape laid on a kInk one replaces it completely. The
// outlines made by filling twice depend on that.
const ZuColor kInk = C(0x2E3440);
const ZuColor kPaper = C(0xFFFFFF);
const ZuColor kGreen = C(0x3C9A3C);
const ZuColor kRed = C(0xC83C3C);
const ZuColor kBlue = C(0x3A6FC4);
const ZuColor kYellow = C(0xE8B830);
const ZuColor kFolder = C(0xD9A640);

using Draw = std::function<void(Canvas&)>;

void Triangle(Canvas& c, double x1, double y1, double x2, double y2, double x3, double y3, ZuColor k) {
    c.Polygon({{x1, y1}, {x2, y2}, {x3, y3}}, k);
}

// The border is what remains of the ink after a paper rectangle one pixel smaller on each side is
// laid on it, so the two calls cannot be swapped. A page also hides whatever was drawn beneath it.
void Page(Canvas& c, double x1, double y1, double x2, double y2) {
    c.Rect(x1, y1, x2, y2, kInk);
    c.Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kPaper);
}

void Folder(Canvas& c) {
    c.Polygon({{1, 4}, {6, 4}, {7.5, 5.5}, {15, 5.5}, {15, 14}, {1, 14}}, kInk);
    // The slanted edge sits 1.4 lower than the ink's, not 1, because across a 45 degree edge that
    // measures about one pixel, the same as the straight borders.
    c.Polygon({{2, 5}, {5.6, 5}, {7.1, 6.5}, {14, 6.5}, {14, 13}, {2, 13}}, kFolder);
}

void Floppy(Canvas& c) {
    c.Polygon({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}, kInk);
    c.Rect(4, 2.5, 11, 6.5, kPaper);
    c.Rect(3.5, 9, 12.5, 14.5, C(0xC8CDD6));
    c.Rect(8.5, 3, 10, 6, kInk);
}

void Magnifier(Canvas& c) {
    c.Ring(6.5, 6.5, 4.5, 1.6, kInk);
    // The ring crosses the diagonal at 6.5 + 4.5 * 0.707 = 9.68, so a handle starting at 9.8 joins
    // it without a gap.
    c.Line(9.8, 9.8, 14.5, 14.5, 2.4, kInk);
}

void Box(Canvas& c) {
    c.Rect(2, 2, 14, 14, kInk);
    c.Rect(3, 3, 13, 13, kPaper);
}

// Colour comes before width here and in Cross, the reverse of the Canvas strokes.
void Check(Canvas& c, ZuColor k, double w) { c.Polyline({{3.5, 8.5}, {6.5, 11.5}, {12.5, 4.5}}, w, k); }

void Cross(Canvas& c, double a, double b, ZuColor k, double w) {
    c.Line(a, a, b, b, w, k);
    c.Line(a, b, b, a, w, k);
}

void Arrow(Canvas& c, double dir, ZuColor k) {
    // Up arrow with a stem; dir 0 up, 1 down.
    auto y = [dir](double v) { return dir == 0 ? v : 16 - v; };
    Triangle(c, 8, y(2), 13.5, y(8), 2.5, y(8), k);
    // Mirroring swaps the ends: for the down arrow y(7.5) is 8.5 and y(14) is 2, and Rect needs
    // the smaller one first. Starting at 7.5 lets the stem overlap the head by half a pixel, so no
    // seam shows.
    c.Rect(6.3, std::min(y(7.5), y(14)), 9.7, std::max(y(7.5), y(14)), k);
}

void Question(Canvas& c, double cx, double top, double s, double w, ZuColor k) {
    // Runs clockwise from the left over the top and ends at -60 degrees, which is cx + 1.5 * s and
    // top + 5.6 * s. The next line starts at that point, so the hook is unbroken; changing the end
    // angle means moving that point too.
    c.Arc(cx, top + 3 * s, 3 * s, 160, -60, w, k);
    c.Line(cx + 1.5 * s, top + 5.6 * s, cx, top + 7.2 * s, w, k);
    c.Line(cx, top + 7.2 * s, cx, top + 8.4 * s, w, k);
    c.Disc(cx, top + 10.8 * s, w * 0.7, k);
}

const std::map<std::string, Draw>& Icons() {
    // Built on the first call and shared afterwards. Names must be unique, since a map keeps a
    // single entry for a repeated key. The drawings are laid out for the 16 by 16 canvas that
    // DrawIcon makes.
    static const std::map<std::string, Draw> icons = {
        {"left", [](Canvas& c) { Triangle(c, 4, 8, 11, 2.5, 11, 13.5, kInk); }},
        {"right", [](Canvas& c) { Triangle(c, 12, 8, 5, 2.5, 5, 13.5, kInk); }},
        {"up", [](Canvas& c) { Triangle(c, 8, 4, 13.5, 11, 2.5, 11, kInk); }},
        {"down", [](Canvas& c) { Triangle(c, 8, 12, 13.5, 5, 2.5, 5, kInk); }},
        {"add", [](Canvas& c) {
             // Round ends reach half the width past the points given, so 3 to 13 at width 2.6
             // covers 1.7 to 14.3.
             c.Line(8, 3, 8, 13, 2.6, kGreen);
             c.Line(3, 8, 13, 8, 2.6, kGreen);
         }},
        {"delete", [](Canvas& c) { Cross(c, 4, 12, kRed, 2.4); }},
        {"moveup", [](Canvas& c) { Arrow(c, 0, kInk); }},
        {"movedown", [](Canvas& c) { Arrow(c, 1, kInk); }},
        {"duplicate", [](Canvas& c) {
             Page(c, 1.5, 1.5, 10.5, 10.5);
             // Drawn second, this page hides the lower right part of the first and so appears in
             // front.
             Page(c, 5.5, 5.5, 14.5, 14.5);
         }},
        {"report", [](Canvas& c) {
             Page(c, 2.5, 1.5, 13.5, 14.5);
             for (double y : {4.5, 7.0, 9.5, 12.0}) c.Rect(4.5, y, 11.5, y + 1, kInk);
         }},
        {"list", [](Canvas& c) {
             for (double y : {3.5, 8.0, 12.5}) {
                 c.Disc(3, y, 1.4, kInk);
                 // The edges snap to samples: 7.2 and 8.8 become 29 and 35, so the bar is six
                 // samples or 1.5 pixels high, and the other two rows come out the same.
                 c.Rect(6, y - 0.8, 14.5, y + 0.8, kInk);
             }
         }},
        {"eye", [](Canvas& c) {
             // The lids are arcs of two circles centred below and above the eye, with their
             // middles at y = 5 and y = 11. Their ends lie at about 8.4 and 7.6 on both sides,
             // close enough for the strokes to merge into corners.
             c.Arc(8, 13, 8, 35, 145, 1.4, kInk);
             c.Arc(8, 3, 8, -35, -145, 1.4, kInk);
             c.Disc(8, 8, 2.6, kInk);
         }},
        {"plus", [](Canvas& c) {
             c.Line(8, 3, 8, 13, 2, kInk);
             c.Line(3, 8, 13, 8, 2, kInk);
         }},
        {"minus", [](Canvas& c) { c.Line(3, 8, 13, 8, 2, kInk); }},
        {"mul", [](Canvas& c) { Cross(c, 4.5, 11.5, kInk, 2); }},
        {"div", [](Canvas& c) {
             c.Line(3, 8, 13, 8, 2, kInk);
             c.Disc(8, 4, 1.5, kInk);
             c.Disc(8, 12, 1.5, kInk);
         }},
        {"close", [](Canvas& c) { Cross(c, 4, 12, kInk, 2); }},
        {"maximize", [](Canvas& c) {
             c.Frame(2.5, 2.5, 13.5, 13.5, 1.2, kInk);
             c.Rect(2.5, 2.5, 13.5, 5, kInk);
         }},
        {"unmaximize", [](Canvas& c) {
             c.Frame(5, 2, 14, 11, 1.2, kInk);
             // Hides the part of the rear frame that runs behind the front window, so it has to
             // come between the two frames. The rear window stays transparent inside.
             c.Rect(2, 5, 11, 14, kPaper);
             c.Frame(2, 5, 11, 14, 1.2, kInk);
             c.Rect(2, 5, 11, 7, kInk);
         }},
        {"minimize", [](Canvas& c) { c.Rect(3, 11, 13, 13.5, kInk); }},
        {"help", [](Canvas& c) { Question(c, 8, 1.5, 1.0, 2, kInk); }},
        {"collapse", [](Canvas& c) { c.Polyline({{3, 10.5}, {8, 5.5}, {13, 10.5}}, 2.2, kInk); }},
        {"load", [](Canvas& c) {
             Folder(c);
             c.Polyline({{8, 12}, {8, 7}}, 1.8, kInk);
             c.Polyline({{5.5, 9.5}, {8, 7}, {10.5, 9.5}}, 1.8, kInk);
         }},
        {"save", [](Canvas& c) { Floppy(c); }},
        {"saveas", [](Canvas& c) {
             Floppy(c);
             c.Line(9, 13, 15, 7, 2.2, kYellow);
         }},
        {"deletefile", [](Canvas& c) {
             Page(c, 2.5, 1.5, 11.5, 14.5);
             Cross(c, 8.5, 14.5, kRed, 2.0);
         }},
        {"directory", [](Canvas& c) { Folder(c); }},
        {"directoryup", [](Canvas& c) {
             Folder(c);
             Triangle(c, 8, 6.5, 11.5, 10, 4.5, 10, kInk);
             c.Rect(7, 9.5, 9, 12.5, kInk);
         }},
        {"cancel", [](Canvas& c) {
             c.Disc(8, 8, 6.5, kRed);
             Cross(c, 5.3, 10.7, kPaper, 1.8);
         }},
        {"ok", [](Canvas& c) { Check(c, kGreen, 2.6); }},
        {"default", [](Canvas& c) {
             // An end angle past 360 lets the sweep cross zero: 100 to 400 is 300 degrees and
             // leaves a gap from 40 to 100. The triangle covers the start of the arc, near (7.1,
             // 3.1).
             c.Arc(8, 8, 5, 100, 400, 1.8, kInk);
             Triangle(c, 4.2, 1.5, 9.5, 3.4, 5.3, 6.4, kInk);
         }},
        {"enable", [](Canvas& c) {
             // The gap lies between 60 and 120 degrees, centred on the top, where the upright
             // stroke passes through it.
             c.Arc(8, 8.5, 5.5, 120, 420, 1.8, kInk);
             c.Line(8, 1.5, 8, 8, 2.0, kInk);
         }},
        {"pencil", [](Canvas& c) {
             c.Polygon({{11, 2}, {14, 5}, {5, 14}, {2, 14}, {2, 11}}, kInk);
             // The yellow stops short of the lower left corner, which leaves the ink there as the
             // point.
             c.Polygon({{11, 3.4}, {12.6, 5}, {5, 12.6}, {3.4, 11}}, kYellow);
         }},
        {"selector", [](Canvas& c) {
             c.Polygon({{3, 1.5}, {13, 10}, {8.5, 10.5}, {11, 14.5}, {9, 15.5}, {6.7, 11.4}, {3, 14}}, kInk);
         }},
        {"eraser", [](Canvas& c) {
             c.Polygon({{9, 2}, {15, 8}, {8, 15}, {2, 9}}, kInk);
             c.Polygon({{9, 3.4}, {13.6, 8}, {10.5, 11.1}, {5.9, 6.5}}, C(0xE8A0B0));
         }},
        {"arrow", [](Canvas& c) {
             // The same seven points as in selector, with paper laid inside; a change of shape has
             // to be made in both if they are to match.
             c.Polygon({{3, 1.5}, {13, 10}, {8.5, 10.5}, {11, 14.5}, {9, 15.5}, {6.7, 11.4}, {3, 14}}, kInk);
             c.Polygon({{4, 4}, {10.5, 9.3}, {7, 9.6}, {9.5, 13.8}, {9.1, 14}, {6.5, 9.9}, {4, 11.7}}, kPaper);
         }},
        {"clipboardcopy", [](Canvas& c) {
             Page(c, 1.5, 1.5, 10.5, 11.5);
             Page(c, 5.5, 4.5, 14.5, 14.5);
             for (double y : {7.5, 10.0, 12.5}) c.Rect(7.5, y, 12.5, y + 1, kInk);
         }},
        {"clipboardpaste", [](Canvas& c) {
             c.Rect(2, 2.5, 14, 15, C(0x9C6B3A));
             c.Rect(4, 4.5, 12, 13.5, kPaper);
             c.Rect(5.5, 1, 10.5, 4, kInk);
             for (double y : {7.0, 9.5, 12.0}) c.Rect(5.5, y, 10.5, y + 0.9, kInk);
         }},
        {"process", [](Canvas& c) {
             for (int i = 0; i < 8; ++i) {
                 const double a = i * 3.14159265358979 / 4;
                 // Spokes start at radius 4, inside the disc of 4.8 that joins them, and with
                 // their round ends reach 6.6 + 1.2 = 7.8, just within the canvas.
                 c.Line(8 + 4 * std::cos(a), 8 + 4 * std::sin(a), 8 + 6.6 * std::cos(a), 8 + 6.6 * std::sin(a), 2.4,
                        kInk);
             }
             c.Disc(8, 8, 4.8, kInk);
             // Cut last, since a disc drawn afterwards would fill the hole again. It leaves
             // transparency, not paper.
             c.EraseDisc(8, 8, 2);
         }},
        {"play", [](Canvas& c) { Triangle(c, 4, 2.5, 13.5, 8, 4, 13.5, kInk); }},
        {"pause", [](Canvas& c) {
             c.Rect(3.5, 2.5, 6.5, 13.5, kInk);
             c.Rect(9.5, 2.5, 12.5, 13.5, kInk);
         }},
        {"zoomin", [](Canvas& c) {
             // The signs drawn over the glass stay around its centre (6.5, 6.5), within the 3.7
             // pixels left clear by the ring's stroke.
             Magnifier(c);
             c.Line(4.5, 6.5, 8.5, 6.5, 1.4, kInk);
             c.Line(6.5, 4.5, 6.5, 8.5, 1.4, kInk);
         }},
        {"zoomout", [](Canvas& c) {
             Magnifier(c);
             c.Line(4.5, 6.5, 8.5, 6.5, 1.4, kInk);
         }},
        {"zoomdefault", [](Canvas& c) {
             Magnifier(c);
             c.Line(4.5, 5.5, 8.5, 5.5, 1.1, kInk);
             c.Line(4.5, 7.7, 8.5, 7.7, 1.1, kInk);
         }},
        {"bullet1", [](Canvas& c) { c.Disc(8, 8, 3, kInk); }},
        {"bullet2", [](Canvas& c) { c.Ring(8, 8, 2.8, 1.3, kInk); }},
        {"bullet3", [](Canvas& c) { c.Rect(5.5, 5.5, 10.5, 10.5, kInk); }},
        {"checkboxoff", [](Canvas& c) { Box(c); }},
        {"checkboxon", [](Canvas& c) {
             // The box comes first because its paper would cover the mark.
             Box(c);
             Check(c, kInk, 2.0);
         }},
        {"checkboxgrayed", [](Canvas& c) {
             Box(c);
             c.Rect(5, 5, 11, 11, C(0x8A9099));
         }},
        {"www", [](Canvas& c) {
             c.Ring(8, 8, 6.2, 1.3, kBlue);
             c.Line(1.8, 8, 14.2, 8, 1.1, kBlue);
             c.Line(8, 1.8, 8, 14.2, 1.1, kBlue);
             // With its centre at x = 16 and radius 10, this arc bulges left to x = 6 and ends
             // near (8.1, 1.8) and (8.1, 14.2), where the ring meets the upright line. The next
             // arc mirrors it.
             c.Arc(16, 8, 10, 142, 218, 1.1, kBlue);
             c.Arc(0, 8, 10, 38, -38, 1.1, kBlue);
         }},
        {"mail", [](Canvas& c) {
             c.Rect(1.5, 3.5, 14.5, 12.5, kInk);
             c.Rect(2.5, 4.5, 13.5, 11.5, kPaper);
             c.Polyline({{2.5, 4.8}, {8, 9}, {13.5, 4.8}}, 1.2, kInk);
         }},
        {"phone", [](Canvas& c) {
             c.Polygon({{3, 2}, {6, 2}, {7, 5.5}, {5.3, 6.8}, {9.2, 10.7}, {10.5, 9}, {14, 10}, {14, 13}, {12, 14.5},
                        {1.5, 4}},
                       kInk);
         }},
    };
    return icons;
}

} // namespace

ZuBitmap DrawIcon(const std::string& name) {
    auto it = Icons().find(name);
    // An unknown name throws instead of giving an empty picture, so a missing drawing is noticed
    // when the pictures are made.
    if (it == Icons().end()) throw std::runtime_error("no drawing for icon " + name);
    Canvas c(16, 16);
    it->second(c);
    return c.Result();
}

ZuBitmap DrawMessageBitmap(const std::string& name) {
    Canvas c(32, 32);
    if (name == "yes") {
        c.Disc(16, 16, 14, kGreen);
        c.Polyline({{8.5, 16.5}, {13.5, 21.5}, {23.5, 10.5}}, 3.6, kPaper);
    } else if (name == "no") {
        c.Disc(16, 16, 14, kRed);
        Cross(c, 10.5, 21.5, kPaper, 3.6);
    } else if (name == "notice") {
        c.Disc(16, 16, 14, kBlue);
        c.Disc(16, 9.5, 2.2, kPaper);
        c.Rect(14, 13.5, 18, 24, kPaper);
    } else if (name == "question") {
        c.Disc(16, 16, 14, kBlue);
        // At scale 1.5 the mark spans from 6 down to its dot at 6 + 10.8 * 1.5 = 22.2, which keeps
        // it inside the disc.
        Question(c, 16, 6, 1.5, 3.2, kPaper);
    } else if (name == "exclamation") {
        c.Polygon({{16, 2}, {30.5, 29}, {1.5, 29}}, C(0x7A5A10));
        // The tip moves down by 2.8 but the base up by 1.4: along the steep sides 2.8 * 14.5 /
        // 30.6 is about 1.3, so the border looks even all round.
        c.Polygon({{16, 4.8}, {28.2, 27.6}, {3.8, 27.6}}, kYellow);
        c.Line(16, 11.5, 16, 20, 3.2, kInk);
        c.Disc(16, 24.2, 1.9, kInk);
    } else {
        throw std::runtime_error("no drawing for bitmap " + name);
    }
    return c.Result();
}

namespace {

// A shape in white with a black outline: drawn twice, the outline one pixel wider.
void Outlined(Canvas& c, const std::function<void(Canvas&, ZuColor, double)>& shape) {
    // The whole shape is drawn in black before any white, so a shape of several parts gets one
    // common outline with no black lines where its parts meet. The last argument tells the shape
    // how far to push its edges out.
    shape(c, C(0x000000), 1.0);
    shape(c, C(0xFFFFFF), 0.0);
}

// The two ends must differ, as the direction is divided by their distance. From (16, 2) to (16,
// 30) with grow 0 the first head has its tip at y = 2 and its base at y = 8, from x = 11.5 to
// 20.5.
void DoubleArrow(Canvas& c, double x1, double y1, double x2, double y2, ZuColor k, double grow) {
    const double dx = x2 - x1, dy = y2 - y1, l = std::hypot(dx, dy);
    const double ux = dx / l, uy = dy / l, nx = -uy, ny = ux;
    const double head = 6 + grow, half = 4.5 + grow;
    // The shaft stops 4 short of the tips, inside heads 6 long, so it neither pokes through a
    // point nor leaves a gap. Its width takes grow twice, once for each side.
    c.Line(x1 + ux * 4, y1 + uy * 4, x2 - ux * 4, y2 - uy * 4, 2 + 2 * grow, k);
    c.Polygon({{x1 - ux * grow, y1 - uy * grow},
               {x1 + ux * head + nx * half, y1 + uy * head + ny * half},
               {x1 + ux * head - nx * half, y1 + uy * head - ny * half}},
              k);
    c.Polygon({{x2 + ux * grow, y2 + uy * grow},
               {x2 - ux * head + nx * half, y2 - uy * head + ny * half},
               {x2 - ux * head - nx * half, y2 - uy * head - ny * half}},
              k);
}

// With g at 0 the tip is at (1, 1), the hot spot of the cursors that use it. The signature has to
// stay as Outlined expects, since the function is passed to it directly.
void Pointer(Canvas& c, ZuColor k, double g) {
    c.Polygon({{1 - g, 1 - 2 * g},
               {1 - g, 23 + 2 * g},
               {6.5 - g, 18},
               {10.5, 26 + g},
               {14 + g, 24.5},
               {10 + g, 16.8},
               {17.5 + 2 * g, 16.8 + g}},
              k);
}

} // namespace

ZuBitmap DrawCursor(const std::string& name, int32_t& hotX, int32_t& hotY) {
    Canvas c(32, 32);
    // The default suits the cursors centred on the canvas; those that point with a tip set their
    // own below. Both outputs are written even when the name turns out to be unknown.
    hotX = hotY = 15;
    if (name == "arrow") {
        Outlined(c, Pointer);
        hotX = hotY = 1;
    } else if (name == "wait") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            // The waist closes to a single point at (16, 16) in the white pass and is two pixels
            // wide in the black one.
            k.Polygon({{7 - g, 3 - g}, {25 + g, 3 - g}, {16 + g, 16}, {25 + g, 29 + g}, {7 - g, 29 + g}, {16 - g, 16}},
                      col);
        });
        c.Polygon({{11, 24}, {21, 24}, {16, 19.5}}, C(0x2E3440));
    } else if (name == "cross") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            // The end points need no g: the end discs have half the stroke's width as radius, so a
            // wider stroke also reaches one pixel further at its ends.
            k.Line(16, 3, 16, 29, 2 + 2 * g, col);
            k.Line(3, 16, 29, 16, 2 + 2 * g, col);
        });
    } else if (name == "ibeam") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            k.Line(16, 6, 16, 26, 2 + 2 * g, col);
            k.Line(11, 5, 21, 5, 2 + 2 * g, col);
            k.Line(11, 27, 21, 27, 2 + 2 * g, col);
        });
    } else if (name == "link") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            // The fingertip is the round end of this stroke, reaching up to 4 - 2.5 = 1.5, and the
            // hot spot (10, 2) lies just inside it.
            k.Line(10, 4, 10, 17, 5 + 2 * g, col);
            k.Polygon({{6 - g, 15}, {24 + g, 13 - g}, {25 + g, 26 + g}, {9, 29 + g}, {4 - g, 20}}, col);
        });
        hotX = 10;
        hotY = 2;
    } else if (name == "no") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            k.Ring(16, 16, 11, 4 + 2 * g, col);
            // The ends lie 7.5 * 1.414 = 10.6 from the centre, within the ring's stroke around
            // radius 11, so the bar merges with it.
            k.Line(8.5, 23.5, 23.5, 8.5, 4 + 2 * g, col);
        });
    } else if (name == "pen") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            // The factor 1.4 is about the square root of two: a corner between 45 degree edges
            // must move that far for the edges themselves to move by one pixel. The eraser uses it
            // too.
            k.Polygon({{24, 2 - 1.4 * g}, {30 + 1.4 * g, 8}, {9, 29 + g}, {2 - g, 30 + g}, {3 - g, 23}}, col);
        });
        hotX = 2;
        hotY = 29;
    } else if (name == "eraser") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            k.Polygon({{17, 3 - 1.4 * g}, {29 + 1.4 * g, 15}, {15, 29 + 1.4 * g}, {3 - 1.4 * g, 17}}, col);
        });
        c.Polygon({{7, 17}, {13, 11}, {21, 19}, {15, 25}}, C(0xE8A0B0));
        hotX = 6;
        hotY = 24;
    } else if (name == "selection") {
        Outlined(c, Pointer);
        // The dashes are two pixels long with gaps of two and form the top and right sides of a
        // rectangle. They go straight onto the canvas, so they get no white inside.
        for (int x = 16; x < 31; x += 4) c.Rect(x, 20, x + 2, 21, C(0x000000));
        for (int y = 20; y < 31; y += 4) c.Rect(30, y, 31, y + 2, C(0x000000));
        hotX = hotY = 1;
    } else if (name == "move") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) {
            // Both arrows belong to one shape, so their crossing stays white instead of being cut
            // by the second one's outline.
            DoubleArrow(k, 16, 2, 16, 30, col, g);
            DoubleArrow(k, 2, 16, 30, 16, col, g);
        });
    } else if (name == "size") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) { DoubleArrow(k, 5, 5, 27, 27, col, g); });
    } else if (name == "arrowud") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) { DoubleArrow(k, 16, 2, 16, 30, col, g); });
    } else if (name == "arrowlr") {
        Outlined(c, [](Canvas& k, ZuColor col, double g) { DoubleArrow(k, 2, 16, 30, 16, col, g); });
    } else if (name == "hollow") {
        // Nothing to see: the pointer is hidden over the control that asks for it.
    } else {
        throw std::runtime_error("no drawing for cursor " + name);
    }
    return c.Result();
}

ZuBitmap DrawControlPicture(const std::string& name) {
    if (name == "rotatorface") {
        Canvas c(32, 32);
        c.Disc(16, 16, 15, C(0x7A828E));
        c.Disc(16, 16, 13.5, C(0xE6E9ED));
        // The light arc runs clockwise over the upper left half and the dark one over the lower
        // right, which makes the face look raised. Together they close the circle.
        c.Arc(16, 16, 12, 225, 45, 1.2, C(0xFFFFFF, 200));
        c.Arc(16, 16, 12, 45, -135, 1.2, C(0xA0A7B1, 200));
        return c.Result();
    }
    if (name == "knobface") {
        Canvas c(40, 40);
        // A translucent shadow one pixel lower than the knob. The opaque disc laid next hides it
        // except along the bottom, where it reaches y = 40 against 38.5.
        c.Disc(20, 21, 19, C(0x000000, 60));
        c.Disc(20, 20, 18.5, C(0x4A525E));
        c.Disc(20, 20, 16.5, C(0x6B7583));
        c.Disc(19, 18.5, 14, C(0x808A98));
        c.Arc(20, 20, 16.5, 60, 150, 1.4, C(0xFFFFFF, 110));
        return c.Result();
    }
    if (name == "knobplate") {
        // A frame only: the face shows through.
        Canvas c(104, 40);
        // Starting at 0.5, each side covers half of two neighbouring pixels, so along the sides
        // alpha 110 comes out as 55 in both.
        c.Frame(0.5, 0.5, 103.5, 39.5, 1.0, C(0x8A9099, 110));
        return c.Result();
    }
    if (name == "pointer") {
        Canvas c(8, 8);
        c.Disc(4, 4, 3.2, C(0x2E3440));
        c.Disc(4, 4, 2.0, C(0xF0F2F5));
        return c.Result();
    }
    // The check box marks: the box with its tick, or with the third state's bar.
    if (name == "checkon" || name == "checkgrayed" || name == "radioon" || name == "radiograyed") {
        // The test above admits just four names, so the first letter tells the shape and "on" the
        // state; neither grayed name contains those two letters in a row.
        const bool radio = name[0] == 'r', on = name.find("on") != std::string::npos;
        Canvas c(14, 14);
        const ZuColor edge = on ? C(0x2C5597) : C(0x6B7583), face = on ? C(0x3A6FC4) : C(0x9AA3AF);
        if (radio) {
            c.Disc(7, 7, 7, edge);
            c.Disc(7, 7, 6, face);
            if (on) c.Disc(7, 7, 2.6, kPaper);
            else c.Line(4, 7, 10, 7, 2.0, kPaper);
        } else {
            c.Rect(0, 0, 14, 14, edge);
            c.Rect(1, 1, 13, 13, face);
            if (on) c.Polyline({{3.2, 7.2}, {5.9, 10}, {10.9, 4}}, 2.0, kPaper);
            else c.Line(3.5, 7, 10.5, 7, 2.0, kPaper);
        }
        return c.Result();
    }
    // Scroll bar tracks: an arrow button in each 16-pixel end, the track between them.
    if (name == "hscrolltrack" || name == "vscrolltrack") {
        const bool h = name[0] == 'h';
        Canvas c(h ? 48 : 16, h ? 16 : 48);
        // Swaps the axes for the vertical bar, so one set of numbers serves both: at(5, 8) is x =
        // 5, y = 8 when horizontal and x = 8, y = 5 when vertical.
        auto at = [h](double along, double across) { return h ? Point{along, across} : Point{across, along}; };
        auto rect = [&](double a1, double b1, double a2, double b2, ZuColor k) {
            const Point p = at(a1, b1), q = at(a2, b2);
            c.Rect(p.first, p.second, q.first, q.second, k);
        };
        rect(0, 0, 48, 16, C(0xE6E8EB));
        // The buttons take 0 to 16 and 32 to 48 along the bar, which leaves the middle 16 pixels
        // in the track's colour.
        for (double start : {0.0, 32.0}) {
            rect(start + 1, 1, start + 15, 15, C(0xB4B9C1));
            rect(start + 2, 2, start + 14, 14, C(0xF4F5F7));
        }
        const ZuColor arrow = C(0x4A5563);
        c.Polygon({at(5, 8), at(10, 4.5), at(10, 11.5)}, arrow);
        // Mirrors the first arrow about the middle at 24: 5 becomes 43 and 10 becomes 38, so both
        // tips point outwards.
        c.Polygon({at(43, 8), at(38, 4.5), at(38, 11.5)}, arrow);
        return c.Result();
    }
    throw std::runtime_error("no drawing for " + name);
}

} // namespace ZuStyleArt
