/*
 * Complete textured style definitions are generated as XML strings and packed, and what a style
 * paints from them is recorded as text lines. TexturedElements gives the default elements by name,
 * a test may change that map, and TexturedBuilder adds the elements and two images to the minimal
 * pack. PaintingStyle::Use loads the result and reads its definition, after which the style can
 * paint through a LoggingDrawer. Colours tie both ends together: the hex digits written into the
 * XML are the ones Hex prints in the log.
 */
#include "tests/styles/support/TexturedFixture.h"

#include "ZuStringTestSupport.h"
#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "io/ZuMemoryStream.h"

#include <cstdio>

namespace ZuStyleTest {

// Prints R, G, B, A, the digit order of the colour attributes in the XML, so a logged colour can
// be compared with the definition text directly.
std::string Hex(ZuColor c) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X%02X%02X%02X", c.R, c.G, c.B, c.A);
    return b;
}

std::string Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," + std::to_string(y2);
}

// The attributes go on the outer element and extra follows the normal state inside it.
// FlatSet("on", "818181FF", "", "") gives an "on" element whose only child is a normal state of
// that colour with the gradient off. Nothing is escaped, so callers pass text that is already
// valid XML.
std::string FlatSet(const char* name, const char* colour, const std::string& attributes, const std::string& extra) {
    return std::string("<") + name + " " + attributes + "><normal color=\"" + colour + "\" Gradient=\"0\"/>" + extra +
           "</" + name + ">";
}

namespace {

std::string Captions(const char* base) {
    std::string s;
    const char* names[3] = {"smallcaption", "normalcaption", "largecaption"};
    const char* heights[3] = {"10", "14", "20"};
    for (int i = 0; i < 3; ++i) {
        // The base must be four hex digits: with "1111" the three captions get 111101FF, 111102FF
        // and 111103FF, which tells the sizes apart in a log.
        std::string colour = std::string(base) + "0" + std::to_string(i + 1) + "FF";
        s += FlatSet(names[i], colour.c_str(),
                     std::string("captionheight=\"") + heights[i] + "\" height=\"" + heights[i] +
                         "\" topborder=\"1\" contentleftborder=\"2\" "
                     "contentrightborder=\"3\" contenttopborder=\"2\" contentbottomborder=\"2\" "
                     "captiontextcolor=\"FFFFFF80\"");
    }
    return s;
}

// The image comes first, then the three captions, then whatever extra elements the control needs,
// all under the one named element.
std::string WindowLike(const char* name, const char* colour, const char* captionBase, const std::string& extra = "") {
    return std::string("<") + name + ">" + FlatSet("image", colour, "borderx=\"3\" bordery=\"2\"") + Captions(captionBase) +
           extra + "</" + name + ">";
}

} // namespace

// Each flat fill has a colour of its own, so a single logged fill names the element and part it
// came from; a new part needs an unused colour. The map is returned by value, and a test can
// replace or erase entries without affecting others.
std::map<std::string, std::string> TexturedElements() {
    std::map<std::string, std::string> e;
    e["window"] = WindowLike("window", "101010FF", "1111");
    e["panel"] = WindowLike("panel", "202020FF", "2121");
    e["control"] = WindowLike("control", "303030FF", "3131");
    e["edit"] = WindowLike("edit", "404040FF", "4141");
    e["menu"] = WindowLike("menu", "505050FF", "5151",
                           FlatSet("selector", "5A5A5AFF") + FlatSet("selecteditem", "5B5B5BFF"));
    e["button"] = "<button contentmovex=\"1\" contentmovey=\"2\">" + FlatSet("image", "606060FF") + "</button>";
    // The clicked state is passed as extra, so it sits beside the normal state inside the image
    // element rather than beside the image.
    e["captionbutton"] = "<captionbutton>" + FlatSet("image", "707070FF", "", "<clicked color=\"717171FF\" Gradient=\"0\"/>") +
                         "</captionbutton>";
    e["checkbox"] = "<checkbox>" + FlatSet("image", "808080FF") + FlatSet("on", "818181FF") + FlatSet("off", "828282FF") +
                    FlatSet("grayed", "838383FF") + "</checkbox>";
    e["radiobutton"] = "<radiobutton>" + FlatSet("image", "848484FF") + FlatSet("on", "858585FF") +
                       FlatSet("off", "868686FF") + FlatSet("grayed", "878787FF") + "</radiobutton>";
    e["tracker"] = "<tracker bordersize=\"4\">" + FlatSet("image", "909090FF") + FlatSet("selector", "919191FF") +
                   "</tracker>";
    e["progressbar"] = "<progressbar>" + FlatSet("image", "A0A0A0FF") + FlatSet("selector", "A1A1A1FF") + "</progressbar>";
    // The rotator and the knob refer to pictures by id; "face" and "dot" are the entries
    // TexturedBuilder adds, and the ids have to agree with it.
    e["rotator"] = "<rotator baseangle=\"0.785398\" selectorratio=\"0.5\">"
                   "<image><normal><image id=\"face\"/></normal></image>"
                   "<selector><normal><image id=\"dot\"/></normal></selector></rotator>";
    e["knob"] = "<knob><image><normal><image id=\"face\"/></normal></image>"
                "<selector><normal><image id=\"dot\"/></normal></selector>"
                "<valuebutton><normal><image id=\"face\"/></normal></valuebutton></knob>";
    e["hscrollbar"] = "<hscrollbar arrowsize=\"12\">" + FlatSet("image", "B0B0B0FF") + FlatSet("locator", "B1B1B1FF") +
                      "</hscrollbar>";
    e["vscrollbar"] = "<vscrollbar arrowsize=\"12\">" + FlatSet("image", "C0C0C0FF") + FlatSet("locator", "C1C1C1FF") +
                      "</vscrollbar>";
    e["tabset"] = "<tabset>" + FlatSet("image", "D0D0D0FF") + FlatSet("item", "D1D1D1FF") +
                  FlatSet("selecteditem", "D2D2D2FF") + "</tabset>";
    e["menubar"] = "<menubar>" + FlatSet("image", "E0E0E0FF") + FlatSet("item", "E1E1E1FF") +
                   FlatSet("selecteditem", "E2E2E2FF") + "</menubar>";
    e["controlcheckbox"] = "<controlcheckbox iconon=\"dot\" iconoff=\"face\" icongrayed=\"dot\" alpha=\"200\"/>";
    e["listcontrol"] = "<listcontrol>" + FlatSet("selector", "F1F1F1FF") + FlatSet("selecteditem", "F2F2F2FF") +
                       "</listcontrol>";
    e["treecontrol"] = "<treecontrol linecolor=\"000000FF\" fillcolor=\"FFFFFFFF\" parentcrossoffset=\"2\"/>";
    e["splitter"] = "<splitter>" + FlatSet("vimage", "0C0C0CFF") + FlatSet("himage", "0D0D0DFF") + "</splitter>";
    return e;
}

Bytes TexturedPack(const std::map<std::string, std::string>& elements, const std::string& colorAttributes) {
    return TexturedBuilder(elements, colorAttributes).Build();
}

// Only the map's values are written, in the sorted order of the keys. The key serves to find an
// element for replacement; the tag in the string decides what the style reads.
PackBuilder TexturedBuilder(const std::map<std::string, std::string>& elements, const std::string& colorAttributes) {
    PackBuilder p = PackBuilder::Minimal();
    // The added attributes go in front of the existing ones, and 8 is the length of the text
    // replaced. Their names must not repeat those in Minimal, because XML forbids an attribute
    // twice in one element.
    p.children.replace(p.children.find("<colors "), 8, "<colors " + colorAttributes + " ");
    for (const auto& e : elements) p.children += e.second;
    // The two images differ in size, so "3x5" or "40x40" in a log line shows which was drawn.
    // They're appended after the cursors; the index offsets are worked out later, when the pack is
    // built.
    p.entries.push_back(Entry{"dot", Tga(3, 5, 9, 9, 9, 255), true, ""});
    p.entries.push_back(Entry{"face", Tga(40, 40, 1, 2, 3, 255), true, ""});
    return p;
}

// Stops after Load; unlike PaintingStyle::Use it doesn't call ReadDefinition, which leaves that
// step to the test.
void ReadingStyle::LoadBytes(const Bytes& bytes) {
    ZuMemoryStream s;
    s.AttachBuffer(bytes.data(), int32_t(bytes.size()));
    Load(s);
}

// An empty result means that f returned normally or that the exception's own message was empty.
// Exceptions of other types pass through to the caller.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const ZuException& e) {
        return ZuTest::Utf8(e.Message());
    }
    return "";
}

void PaintingStyle::LoadBytes(const Bytes& bytes) {
    ZuMemoryStream s;
    s.AttachBuffer(bytes.data(), int32_t(bytes.size()));
    Load(s);
}

void PaintingStyle::Use(const std::map<std::string, std::string>& elements, const std::string& colorAttributes) {
    Use(TexturedPack(elements, colorAttributes));
}

// The order matters: the font folders are set before the pack, which names font faces, is loaded,
// and the definition is read from what Load took in.
void PaintingStyle::Use(const Bytes& pack) {
    UseTestFonts();
    LoadBytes(pack);
    ReadDefinition(nullptr);
}

// The target starts as opaque black, so painted pixels can be told from untouched ones, and it has
// its size before the drawer is pointed at it.
LoggingDrawer::LoggingDrawer(ZuControl* control, ZuStyle* style, int32_t width, int32_t height)
    : ZuDrawerUsingStyle(control, style) {
    bitmap.SetSize(width, height, false);
    bitmap.Fill(ZuColor(0, 0, 0, 255));
    SetTarget(&bitmap);
}

// Reads the clip in force at the moment of the call. The leading space lets the result be appended
// straight to a log line.
std::string LoggingDrawer::Clip() {
    ZuRect r;
    GetClipRect(&r);
    return " clip " + Rect(r.x1, r.y1, r.x2, r.y2);
}

// The line is written before the base class draws, so it's present even if the clip hides the
// whole rectangle. The colour operation is passed on but not logged.
void LoggingDrawer::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp op) {
    log.push_back("fill " + Hex(color) + " " + Rect(x1, y1, x2, y2) + Clip());
    ZuDrawerUsingStyle::FillRectangle(x1, y1, x2, y2, color, op);
}

// Both colours are logged, but the direction isn't, so gradients that differ only in direction
// give equal lines.
void LoggingDrawer::FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c1, ZuColor c2,
                                          int32_t direction, ZuColorOp op) {
    log.push_back("gradient " + Hex(c1) + " " + Hex(c2) + " " + Rect(x1, y1, x2, y2) + Clip());
    ZuDrawerUsingStyle::FillRectangleGradient(x1, y1, x2, y2, c1, c2, direction, op);
}

// Points appear in list order and without a clip; the list must not be null, since it's read for
// the log.
void LoggingDrawer::FillPolygon(const ZuPointList* points, ZuColor color, ZuColorOp op) {
    std::string s = "polygon " + Hex(color);
    for (const auto& p : *points) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    log.push_back(s);
    ZuDrawerUsingStyle::FillPolygon(points, color, op);
}

// The log has the box, the colour and the flags but not the string itself, so a test on the
// wording needs other means.
void LoggingDrawer::AlignedTextOut(ZuFont* font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text,
                                   int32_t flags, ZuColor color, ZuColorOp op) {
    log.push_back("text " + Hex(color) + " " + Rect(x1, y1, x2, y2) + " flags " + std::to_string(flags));
    ZuDrawerUsingStyle::AlignedTextOut(font, x1, y1, x2, y2, text, flags, color, op);
}

// The target rectangle is dereferenced for the log and must not be null; the source rectangle is
// only handed on. Of the colour, just the alpha is recorded.
void LoggingDrawer::DrawBitmapFitted(const ZuRect* r, ZuBitmap& source, const ZuRect* s, int32_t flags, ZuColor color,
                                     ZuColorOp op) {
    log.push_back("fitted " + std::to_string(source.GetWidth()) + "x" + std::to_string(source.GetHeight()) + " " +
                  Rect(r->x1, r->y1, r->x2, r->y2) + " alpha " + std::to_string(color.A));
    ZuDrawerUsingStyle::DrawBitmapFitted(r, source, s, flags, color, op);
}

// The size logged is that of the whole source bitmap, not of the part given by sx1 to sy2.
void LoggingDrawer::StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx1,
                               int32_t sy1, int32_t sx2, int32_t sy2, ZuColor color, ZuColorOp op) {
    log.push_back("stretch " + std::to_string(source.GetWidth()) + "x" + std::to_string(source.GetHeight()) + " " +
                  Rect(x1, y1, x2, y2) + " alpha " + std::to_string(color.A));
    ZuDrawerUsingStyle::StretchBlt(x1, y1, x2, y2, source, sx1, sy1, sx2, sy2, color, op);
}

void LoggingDrawer::BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap& source, int32_t sx, int32_t sy,
                           ZuColor color, ZuColorOp op) {
    log.push_back("blit " + std::to_string(source.GetWidth()) + "x" + std::to_string(source.GetHeight()) + " " +
                  Rect(x1, y1, x2, y2) + " alpha " + std::to_string(color.A));
    ZuDrawerUsingStyle::BitBlt(x1, y1, x2, y2, source, sx, sy, color, op);
}

// Matches at the start of a line and keeps the painting order. A prefix may include the colour:
// "fill 606060FF" selects the fills of the button image, and an empty prefix returns the whole
// log.
std::vector<std::string> LoggingDrawer::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

} // namespace ZuStyleTest
