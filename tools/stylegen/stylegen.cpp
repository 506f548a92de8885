// Draws the built-in style and writes it as a style definition pack.
//
//   zu_stylegen <font file> <out.zurf>
//
// Every picture is drawn here; the font file is carried uncompressed as the pack font that
// each standard font falls back to when its face is not installed. The output is the same
// bytes at every run.

#include "core/ZuException.h"
#include "core/system/ZuSystem.h"
#include "io/ZuMemoryStream.h"
#include "io/resources/ZuResourceLibrary.h"
#include "styles/ZuStyleNames.h"
#include "tools/ZuToolFiles.h"
#include "tools/stylegen/ZuStylePictures.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ZuStyleNames;

// One resource on its way into the pack. The payload is held uncompressed; Pack deflates it when
// compress is set. The extra text is spliced as it stands into the resource's index element, so it
// must be well-formed attributes or empty. Entries fills these with positional braces, so the
// order of the members matters.
struct Entry {
    std::string id;
    std::string payload;
    bool compress = true;
    std::string extra;
};

using ZuToolFiles::ReadAll;
using ZuToolFiles::WriteAll;

// Sizes the buffer for zlib's worst case, compresses at level 9 and cuts the result to its real
// length. Empty input still yields a short zlib stream, not an empty string.
std::string Deflate(const std::string& bytes) {
    uLongf n = compressBound(uLong(bytes.size()));
    std::string out(n, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), 9) != Z_OK)
        throw std::runtime_error("zlib");
    // compress2 has replaced n, the room available, with the bytes written. Without this cut the
    // padding zeros would count into the entry's size and push back the offsets of the entries
    // after it.
    out.resize(n);
    return out;
}

// Appends v low byte first whatever the host's byte order: 258, or 0x102, goes out as 02 01 00 00.
void PutWord(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(v >> (8 * i))));
}

// ----- the definition ----------------------------------------------------------------------

// A state-image set: the element with its attributes and its states (each "<normal .../>" …).
std::string Set(const std::string& name, const std::string& attributes, const std::string& states) {
    // The parts are joined without escaping, so callers pass text that is already valid XML. Empty
    // attributes merely leave a spare space in the tag.
    return "<" + name + " " + attributes + ">" + states + "</" + name + ">";
}

// The colour-only looks: fill, outline and the state colours of a pressable face.
std::string Face(const std::string& name, const std::string& attributes, const char* fill, const char* hl,
                 const char* pressed, const char* outline) {
    // The outline sits on the element and the fill on each state. The focused and disabled states
    // keep the fill but name fixed outlines of their own, so they carry an outline colour even
    // where the caller passes 00000000. The clickedhl state repeats the pressed colour, so
    // hovering does not change a pressed face.
    return Set(name, attributes + " rectanglecolor=\"" + outline + "\"",
               std::string("<normal color=\"") + fill + "\"/><focused color=\"" + fill +
                   "\" rectanglecolor=\"3A6FC4FF\"/><hl color=\"" + hl + "\"/><focusedhl color=\"" + hl +
                   "\" rectanglecolor=\"3A6FC4FF\"/><clicked color=\"" + pressed + "\"/><clickedhl color=\"" +
                   pressed + "\"/><disabled color=\"" + fill + "\" rectanglecolor=\"B4B9C1FF\"/>");
}

// A look with one state and one fill. An empty outline leaves the rectanglecolor attribute out
// altogether, which is different from Face, where it is written each time. The outline is
// dereferenced, so it may be empty but not null.
std::string Flat(const std::string& name, const std::string& attributes, const char* fill, const char* outline = "") {
    std::string a = attributes + " color=\"" + fill + "\"";
    if (*outline) a += std::string(" rectanglecolor=\"") + outline + "\"";
    return Set(name, a, "<normal/>");
}

// Builds the three caption sizes with one ground and one text colour; they differ in height and
// font. The disabled ground is fixed here and does not follow the fill.
std::string Captions(const char* fill, const char* text) {
    std::string out;
    // A small caption as tall as a normal one: a caption button with a word on it needs the room.
    const struct {
        const char* name;
        int height;
        // Must be a name from the fonts table in Definition, since it is written out as the
        // captionfont attribute.
        const char* font;
    } rows[] = {{"smallcaption", 20, "small"}, {"normalcaption", 20, "bold"}, {"largecaption", 26, "large1"}};
    for (const auto& r : rows)
        out += Set(r.name,
                   "captionheight=\"" + std::to_string(r.height) + "\" captionfont=\"" + r.font +
                       "\" captiontextcolor=\"" + text + "\" captiontextoffset=\"6\" centertext=\"0\" "
                       "changecolortomain0=\"96\" color=\"" + fill + "\" Gradient=\"8\"",
                   "<normal/><disabled color=\"9AA3AFFF\"/>");
    return out;
}

// The caption's ground is tinted toward the main colour, which leaves it pale: its text takes the
// dark text colour, as legible there as on the window itself.
std::string WindowLike(const std::string& name, const char* fill, const char* outline, const std::string& extra = "") {
    // The image comes first, then the captions, then the caller's extra elements, which so land
    // inside the same parent. The menu uses this to add its selector and selecteditem; the panel
    // passes an empty outline and gets none.
    return "<" + name + ">" + Flat("image", "borderx=\"2\" bordery=\"2\" changecolortomain0=\"64\"", fill, outline) +
           Captions("5C6F8AFF", "1F232AFF") + extra + "</" + name + ">";
}

// Refers to a picture by its resource id. Nothing here checks the id, so a new one also needs an
// entry of the same id in Entries.
std::string Layer(const std::string& id, const std::string& attributes = "") {
    return "<image id=\"" + id + "\" " + attributes + "/>";
}

// Returns the children of the root element as one string, without the root tag and without the
// resources. Pack adds both, and finds the place for the resources by searching for the colors
// element, so that element has to stay directly after the two size elements.
std::string Definition() {
    std::string d;
    d += "<defaultcontrolsizes x=\"80\" y=\"22\" buttonx=\"80\" buttony=\"24\" checkboxx=\"100\" checkboxy=\"20\" "
         "trackerx=\"120\" trackery=\"20\" rotatorx=\"32\" rotatory=\"32\" hscrollbarx=\"120\" hscrollbary=\"16\" "
         "vscrollbarx=\"16\" vscrollbary=\"120\" editx=\"120\" edity=\"22\" progressbarx=\"120\" progressbary=\"16\" "
         "listboxx=\"160\" listboxy=\"120\" treecontrolx=\"160\" treecontroly=\"160\" tabsetx=\"200\" tabsety=\"24\" "
         "menubarx=\"200\" menubary=\"22\" captionbuttonx=\"16\" captionbuttony=\"16\" panelx=\"200\" panely=\"120\" "
         "controlx=\"160\" controly=\"120\" menux=\"120\" menuy=\"80\" staticx=\"80\" staticy=\"18\" "
         "switcherx=\"120\" switchery=\"22\"/>";
    d += "<minimalcontrolsizes x=\"8\" y=\"8\" buttonx=\"24\" buttony=\"20\" checkboxx=\"16\" checkboxy=\"16\" "
         "trackerx=\"32\" trackery=\"16\" hscrollbarx=\"40\" hscrollbary=\"16\" vscrollbarx=\"16\" vscrollbary=\"40\" "
         "editx=\"24\" edity=\"20\" progressbarx=\"24\" progressbary=\"8\" staticx=\"1\" staticy=\"1\" "
         "captionbuttonx=\"16\" captionbuttony=\"16\"/>";
    d += "<colors text=\"1F232AFF\" shape=\"4A5563FF\" highlight=\"3A6FC4FF\" light=\"FFFFFFFF\" dark=\"6B7583FF\" "
         "red=\"C83C3CFF\" green=\"3C9A3CFF\" blue=\"3A6FC4FF\" disabledalpha=\"0.450000\" focusedalpha=\"1.000000\" "
         "highlightedalpha=\"1.000000\" clickedalpha=\"1.000000\"/>";
    d += "<contentrendering>";
    for (const char* t : kControlTypes) d += std::string("<") + t + " invert=\"-1\" textshadowalpha=\"0\"/>";
    d += "</contentrendering>";

    d += "<fonts>";
    const struct {
        const char* name;
        double height;
        bool bold, italic;
    } fonts[] = {{"normal", 13, false, false}, {"bold", 13, true, false},  {"italic", 13, false, true},
                 {"small", 11, false, false},  {"large1", 16, false, false}, {"large2", 20, false, false},
                 {"large3", 26, false, false}, {"large4", 36, true, false}};
    for (const auto& f : fonts) {
        // Starts with a space and is used twice, on the font element and on its face, so that both
        // state the same weight and slant.
        const std::string style = std::string(" bold=\"") + (f.bold ? "1" : "0") + "\" italic=\"" + (f.italic ? "1" : "0") + "\"";
        char height[32];
        // Fixed six decimals, as in the other fractional values of the definition: 13 becomes
        // 13.000000. The id written below must equal that of the font entry at the end of Entries.
        std::snprintf(height, sizeof height, "%.6f", f.height);
        d += std::string("<") + f.name + " height=\"" + height + "\" id=\"fontdejavusans\"" + style + "><face name=\"DejaVu Sans\"" +
             style + "/></" + f.name + ">";
    }
    d += "</fonts>";

    d += WindowLike("window", "D5D9DFFF", "5C6F8AFF");
    d += WindowLike("panel", "E1E4E8FF", "");
    d += WindowLike("control", "FFFFFFFF", "8A9099FF");
    d += WindowLike("edit", "FFFFFFFF", "8A9099FF");
    d += WindowLike("menu", "F4F5F7FF", "8A9099FF",
                    Flat("selector", "", "3A6FC440") + Flat("selecteditem", "", "3A6FC4FF"));

    d += "<button contentmovex=\"1\" contentmovey=\"1\">" +
         Face("image", "borderx=\"4\" bordery=\"3\" cornersize=\"3\" Gradient=\"12\" width=\"12\" height=\"12\"",
              "EEF0F3FF", "F8F9FAFF", "C9CED6FF", "7A828EFF") +
         "</button>";
    d += "<captionbutton>" +
         Face("image", "cornersize=\"2\" width=\"14\" height=\"14\"", "00000000", "FFFFFF50", "00000040",
              "00000000") +
         "</captionbutton>";
    // The control keeps the box's room on its left itself; the frame's border is the same on both sides.
    const std::string frame = "borderx=\"3\" contentoffsetx=\"1\" width=\"14\" height=\"14\" cornersize=\"0\"";
    // Returns the three marks and also the parent's closing tag; the caller writes only the
    // opening one. Adding a closing tag at the call would unbalance the XML. The off mark comes
    // from the caller because it is a plain shape, while the other two are pictures.
    auto marks = [](const std::string& name, const std::string& off, const char* kind) {
        // The kind is the prefix of the picture names: "check" gives checkon and checkgrayed,
        // "radio" gives radioon and radiograyed, the ids Entries stores them under.
        const std::string on = std::string(kind) + "on", grayed = std::string(kind) + "grayed";
        // The disabled state reuses the normal picture with its saturation changed, so no second
        // picture has to be drawn or packed.
        auto picture = [](const std::string& id) {
            return "<normal>" + Layer(id) + "</normal><disabled>" +
                   Layer(id, "changesaturation=\"-255\"") + "</disabled>";
        };
        return Set("on", "width=\"14\" height=\"14\"", picture(on)) + off +
               Set("grayed", "width=\"14\" height=\"14\"", picture(grayed)) + "</" + name + ">";
    };
    d += "<checkbox>" + Face("image", frame, "FFFFFFFF", "F2F6FCFF", "DDE3EBFF", "6B7583FF") +
         marks("checkbox", Flat("off", "width=\"14\" height=\"14\" cornersize=\"0\"", "FFFFFFFF", "6B7583FF"),
               "check");
    d += "<radiobutton>" + Face("image", frame, "FFFFFFFF", "F2F6FCFF", "DDE3EBFF", "6B7583FF") +
         marks("radiobutton", Flat("off", "width=\"14\" height=\"14\" cornersize=\"7\"", "FFFFFFFF", "6B7583FF"),
               "radio");

    // The value text is drawn in the button as high as the track; the track's border is the
    // text's margin, as an edit's, so a row of sliders is no taller than its text needs.
    d += "<tracker selectoroverlay=\"0\" bordersize=\"2\" enablevaluebutton=\"1\">" +
         Flat("image", "height=\"6\" cornersize=\"3\" bordery=\"2\"", "C9CED6FF", "8A9099FF") +
         Flat("selector", "cornersize=\"3\"", "3A6FC4FF") +
         Face("valuebutton", "width=\"56\" height=\"18\" cornersize=\"3\"", "F8F9FAFF", "FFFFFFFF", "DDE3EBFF",
              "6B7583FF") +
         "</tracker>";
    d += "<progressbar bordersize=\"1\">" + Flat("image", "height=\"12\" cornersize=\"2\"", "E1E4E8FF", "8A9099FF") +
         Flat("selector", "cornersize=\"2\" Gradient=\"10\"", "3C9A3CFF") + "</progressbar>";

    d += "<rotator baseangle=\"0.785398\" selectorratio=\"0.700000\">" +
         Set("image", "", "<normal>" + Layer("rotatorface") + "</normal><disabled>" +
                              Layer("rotatorface", "changesaturation=\"-255\" changebrightness=\"0.100000\"") +
                              "</disabled>") +
         Set("selector", "", "<normal>" + Layer("pointer") + "</normal>") + "</rotator>";
    d += "<knob baseangle=\"0.785398\" selectorratio=\"0.650000\">" +
         // The face at the left, as high as the control; the label and value right of it.
         Set("image", "borderx=\"21\" contentoffsetx=\"20\"", "<normal>" + Layer("knobface") + "</normal><hl>" +
                                    Layer("knobface", "changebrightness=\"0.060000\"") + "</hl><disabled>" +
                                    Layer("knobface", "changesaturation=\"-255\" changecontrast=\"0.600000\"") +
                                    "</disabled>") +
         // The plate under the face and the texts; its picture's size is the knob's size.
         Set("valuebutton", "", "<normal>" + Layer("knobplate", "hcorner=\"6\" vcorner=\"6\"") + "</normal><hl>" +
                                    Layer("knobplate", "hcorner=\"6\" vcorner=\"6\" changebrightness=\"0.080000\"") +
                                    "</hl>") +
         Set("selector", "", "<normal>" + Layer("pointer") + "</normal>") + "</knob>";

    // Both bars share one description and the first letter picks the axis: hscrollbar takes the
    // picture hscrolltrack with hcorner, vscrollbar takes vscrolltrack with vcorner. The locator
    // is the same for both.
    for (const char* bar : {"hscrollbar", "vscrollbar"})
        d += std::string("<") + bar + " arrowsize=\"16\">" +
             Set("image", "",
                 "<normal>" + Layer(std::string(bar[0] == 'h' ? "h" : "v") + "scrolltrack",
                                    bar[0] == 'h' ? "hcorner=\"16\"" : "vcorner=\"16\"") +
                     "</normal>") +
             Face("locator", "width=\"16\" height=\"16\" cornersize=\"4\" rectangleborderx=\"3\" rectanglebordery=\"3\"",
                  "B4B9C1FF", "9AA3AFFF", "7A828EFF", "00000000") +
             "</" + bar + ">";

    // The selected tab has the strip's full height of 24 and the others 22, so it stands 2 taller
    // than its neighbours. The strip's 24 also matches tabsety in the default sizes.
    d += "<tabset>" + Flat("image", "height=\"24\" bordery=\"2\"", "E1E4E8FF") +
         Face("item", "height=\"22\" cornersize=\"3\"", "D5D9DFFF", "E6E9EDFF", "C9CED6FF", "8A9099FF") +
         Flat("selecteditem", "height=\"24\" cornersize=\"3\"", "F4F5F7FF", "8A9099FF") + "</tabset>";
    d += "<menubar>" + Flat("image", "height=\"22\"", "E1E4E8FF") +
         Face("item", "height=\"20\"", "00000000", "3A6FC440", "3A6FC480", "00000000") +
         Flat("selecteditem", "height=\"20\"", "3A6FC4FF") + "</menubar>";

    // These ids have the form Entries gives to icons, "icon" before a name from kStdIcons, so
    // checkboxon, checkboxoff and checkboxgrayed have to be among those names.
    d += "<controlcheckbox iconon=\"iconcheckboxon\" iconoff=\"iconcheckboxoff\" icongrayed=\"iconcheckboxgrayed\" "
         "alpha=\"255\"/>";
    // The rows' texts keep the dark text colour: the selection is light enough to read them on.
    d += "<listcontrol>" + Flat("selector", "", "3A6FC430", "3A6FC4FF") + Flat("selecteditem", "", "3A6FC480") +
         "</listcontrol>";
    d += "<treecontrol linecolor=\"6B7583A0\" fillcolor=\"FFFFFFFF\" parentcrossoffset=\"3\"/>";
    d += "<splitter>" + Face("vimage", "width=\"6\"", "D5D9DFFF", "C0C6CFFF", "A0A7B1FF", "00000000") +
         Face("himage", "height=\"6\"", "D5D9DFFF", "C0C6CFFF", "A0A7B1FF", "00000000") + "</splitter>";
    return d;
}

std::string RootAttributes() {
    // Standard sizes, in their table's order.
    const int sizes[StdSizeCount] = {4, 2, 4, 2, 4, 2, 18, 16, 18, 16, 255, 96, 4, 4, 2, 4, 4, 0, 16, 16, 16, 32, 32, 6, 6, 1, 1};
    std::string a = "iconcolor=\"2E3440FF\" maincolor0=\"5C6F8AFF\" maincolor1=\"3A6FC4FF\" maincolor2=\"3C9A3CFF\" "
                    "maincolor3=\"C83C3CFF\" ResizeX=\"1.000000\" ResizeY=\"1.000000\" inverticons=\"0\" "
                    "invertbitmaps=\"0\"";
    for (int i = 0; i < StdSizeCount; ++i) a += std::string(" ") + kStdSizes[i] + "=\"" + std::to_string(sizes[i]) + "\"";
    return a;
}

// Collects the resources in a fixed order: icons, message bitmaps, cursors, control pictures,
// font. Pack lays the data out in this order, so changing it moves the offsets and alters the
// output bytes.
std::vector<Entry> Entries(const std::string& font) {
    using namespace ZuStyleArt;
    std::vector<Entry> e;
    for (const char* icon : kStdIcons) e.push_back({std::string("icon") + icon, Tga(DrawIcon(icon)), true, ""});
    for (const char* bitmap : kStdBitmaps)
        e.push_back({std::string("bitmap") + bitmap, Tga(DrawMessageBitmap(bitmap)), true, ""});
    for (const char* cursor : kStdCursors) {
        int32_t x = 0, y = 0;
        // Fills x and y through references, so the hot spot may be read only after this call.
        ZuBitmap b = DrawCursor(cursor, x, y);
        e.push_back({std::string("cursor") + cursor, Tga(b), true,
                     "hotx=\"" + std::to_string(x) + "\" hoty=\"" + std::to_string(y) + "\" minalpha=\"128\""});
    }
    // Has to cover each id that Definition passes to Layer, including those put together from
    // parts, such as checkon and hscrolltrack.
    for (const char* picture : {"rotatorface", "knobface", "knobplate", "pointer", "checkon", "checkgrayed", "radioon",
                                "radiograyed", "hscrolltrack", "vscrolltrack"})
        e.push_back({picture, Tga(DrawControlPicture(picture)), true, ""});
    e.push_back({"fontdejavusans", ReadAll(font), false, ""});
    return e;
}

// Builds a plain pack in memory, loads it into the resource library and returns what the library
// saves. The bytes that reach the file are therefore the library's own, not those assembled here.
std::string Pack(const std::string& font) {
    const std::vector<Entry> entries = Entries(font);
    std::string resources = "<resources>", data;
    for (const Entry& e : entries) {
        const std::string payload = e.compress ? Deflate(e.payload) : e.payload;
        // The offset is the length of the data before this payload is appended, counted from the
        // start of the data block and not of the file. If the first payload takes 300 bytes, it
        // gets offset 0 and the second gets 300. The size is that of the stored bytes, after
        // compression where it applies.
        resources += "<resource" + e.id + " id=\"" + e.id + "\" offset=\"" + std::to_string(data.size()) +
                     "\" size=\"" + std::to_string(payload.size()) + "\" compressed=\"" + (e.compress ? "1" : "0") +
                     "\" " + e.extra + "/>";
        data += payload;
    }
    resources += "</resources>";
    // The children in the order the system's files keep: sizes, resources, then the rest.
    std::string definition = Definition();
    // The trailing space keeps the search to the element's own tag. Were the element gone, find
    // would return npos and the insert would throw std::out_of_range, which main reports.
    const size_t afterSizes = definition.find("<colors ");
    definition.insert(afterSizes, resources);
    const std::string index =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<zustyle " + RootAttributes() + ">" + definition + "</zustyle>";

    // Read back and written as the style's own Save writes a pack: the index compressed.
    std::string plain;
    // A header of three words, 12 bytes: 0, the index length and the data length. The lengths
    // count bytes and must describe exactly the two blocks appended below, in that order.
    PutWord(plain, 0);
    PutWord(plain, uint32_t(index.size()));
    PutWord(plain, uint32_t(data.size()));
    plain += index + data;
    ZuMemoryStream in;
    // The length is passed as a signed 32-bit number, so header, index and data together must stay
    // below 2 GiB.
    in.AttachBuffer(reinterpret_cast<const uint8_t*>(plain.data()), int32_t(plain.size()));
    ZuResourceLibrary pack;
    pack.LoadFromStream(in);
    ZuMemoryStream out;
    pack.SaveToStream(out);
    out.Seek(0, ZuStream::FromStart);
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
}

} // namespace

int main(int argc, char** argv) {
    // The program's own name counts, so 3 means two arguments. Wrong usage exits with 2, a failed
    // run with 1.
    if (argc != 3) {
        std::fputs("usage: zu_stylegen <font file> <out.zurf>\n", stderr);
        return 2;
    }
    try {
        // Pack runs to its end before WriteAll is entered, so an error while drawing or packing
        // leaves an existing output file as it was.
        WriteAll(argv[2], Pack(argv[1]));
        return 0;
    } catch (const ZuException& e) {
        // The library's message goes through ToPlatform to become a narrow string for printf. Both
        // handlers then fall through to the return of 1 below.
        std::fprintf(stderr, "zu_stylegen: %s\n", ZuSystem::ToPlatform(e.Message()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zu_stylegen: %s\n", e.what());
    }
    return 1;
}
