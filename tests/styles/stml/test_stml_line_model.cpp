// Line breaking checked against a small Python model of the breaker's rules, over the same runs
// with the fixed advances of the test fonts.

#include "ZuTestSupport.h"
#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ZuStmlTest;

namespace {

// An empty text is what marks an object, so a run with empty text cannot be expressed as a piece.
// The object sizes are ignored when there is text.
struct Piece {
    std::u16string text; // empty with an object size: an inline image
    int32_t font = 0;
    int32_t objW = 0, objH = 0;
};

// The low bits of flags choose the alignment, 0 left, 1 centre, 2 right and 3 justified, and 0x10
// asks for a single line. Names have to be unique, because the two outputs are matched by name at
// the end.
struct Case {
    const char* name;
    uint8_t flags;
    std::vector<Piece> pieces;
    std::vector<int32_t> widths;
    std::vector<int32_t> heights;
};

Piece T(const char16_t* text, int32_t font = 0) { return Piece{text, font, 0, 0}; }
Piece O(int32_t w, int32_t h) { return Piece{u"", 0, w, h}; }

class LineModel : public ::testing::Test {
protected:
    LineModel() : d(8, 8) {}

    // The paragraph of a case; object sizes become standard icons of that size.
    ZuSTMLParagraph* Build(const Case& c) {
        auto* p = new ZuSTMLParagraph();
        p->flags = c.flags;
        for (const Piece& piece : c.pieces) {
            if (piece.text.empty()) {
                // Width and height are packed into one icon number, so 30 by 5 becomes 30005.
                // Sizes stay distinct while heights are below 1000, and two objects of equal size
                // share one bitmap. The drawer gets a raw pointer; the map of the fixture keeps
                // the bitmap alive.
                const int32_t key = piece.objW * 1000 + piece.objH;
                auto& b = bitmaps[key];
                if (!b) b = std::make_unique<ZuBitmap>(piece.objW, piece.objH);
                d.icons[key] = b.get();
                p->AddObject(new ZuSTMLImage(ZuSTMLImage::StdIcon, key));
            } else {
                p->AddText(ZuString(piece.text.c_str()), piece.font, -1, false);
            }
        }
        return p;
    }

    // Writes a case as lines of plain text for the model. Characters go out as numbers, "ab" as
    // 97,98, because a line feed or control character in the text would break the line format.
    std::string ModelInput(const Case& c) {
        std::ostringstream s;
        s << "case " << c.name << ' ' << int(c.flags) << '\n';
        // Font metrics are written for indices 0 and 4, the two that the cases use. A case with
        // another font needs its index added here.
        for (int32_t f : {0, 4}) s << "font " << f << ' ' << d.fonts[f]->GetPixelHeight() << ' ' << d.fonts[f]->GetAscender() << '\n';
        std::set<int32_t> codes;
        for (const Piece& piece : c.pieces) {
            if (piece.text.empty()) {
                s << "obj " << piece.objW << ' ' << piece.objH << '\n';
                continue;
            }
            s << "text " << piece.font << ' ';
            for (size_t i = 0; i < piece.text.size(); ++i) {
                s << (i ? "," : "") << int(piece.text[i]);
                codes.insert(piece.text[i]);
            }
            s << '\n';
        }
        // The set holds each character once, so the model gets one advance per code however often
        // the code occurs in the case.
        for (int32_t code : codes) s << "adv " << code << ' ' << FixedAdvance(char16_t(code)) << '\n';
        s << "first " << (c.pieces.empty() || c.pieces[0].text.empty() ? 0 : c.pieces[0].font) << '\n';
        for (int32_t w : c.widths) s << "width " << w << '\n';
        for (int32_t h : c.heights) s << "fit " << h << '\n';
        s << "end\n";
        return s.str();
    }

    // Lays the same case out with the real classes and writes the result in the wording that the
    // model prints. The two are compared as strings, so a changed label or field order here must
    // be changed in the script too.
    std::string Ours(const Case& c) {
        ZuSTML doc;
        ZuSTMLParagraph* p = static_cast<ZuSTMLParagraph*>(doc.AddChild(Build(c)));
        ZuSTMLRenderContext ctx{&doc, &d, 0, ZuColor(0, 0, 0, 255)};
        std::ostringstream s;
        s << "case " << c.name << '\n';
        for (int32_t w : c.widths) {
            ZuSTMLRunCursor cursor(ctx, *p);
            ZuSTMLLineLayout layout(cursor);
            // The edges are inclusive, so a width of w ends at w - 1. The bottom stays one below
            // the largest int32_t, so that the height, bottom - top + 1, still fits the type.
            layout.Begin(0, 0, w - 1, 0x7FFFFFFE, p->flags);
            int32_t n = 0;
            for (; layout.HasLine(); layout.NextLine(), ++n) {
                const ZuSTMLLineLayout::Line& l = layout.Current();
                s << "line w=" << w << " start=" << l.start << " consumed=" << l.consumed << " drawn=" << l.drawn
                  << " width=" << l.width << " height=" << l.height << " baseline=" << l.baseline << " x=" << l.x
                  << " per=" << l.perItem << " left=" << l.leftover << " spaces=" << l.spaces << '\n';
            }
            EXPECT_EQ(n, layout.GetLineCount()) << c.name << ": painted lines and counted lines";
            int32_t widest = 0;
            // This measures the paragraph through its own call and not through the loop above, so
            // the total line checks a second path against the model.
            const int32_t h = p->GetHeight(ctx, w, widest);
            s << "total w=" << w << " height=" << h << " widest=" << widest << " lines=" << n << '\n';
        }
        s << "word " << p->GetMinimalWidth(ctx) << '\n';
        for (int32_t h : c.heights) s << "fit " << h << ' ' << doc.GetWidthForHeight(d, h, -1) << '\n';
        return s.str();
    }

    Drawer d;
    std::map<int32_t, std::unique_ptr<ZuBitmap>> bitmaps;
};

} // namespace

TEST_F(LineModel, BreaksLineFeedsWidestWordAndWidthForHeightAgreeWithTheModel) {
    if (!HaveDejaVu()) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + kDejaVuSans);
    const int32_t H = d.fonts[0]->GetPixelHeight();
    // The last height is half a line, less than any text can fit into, so the search for a width
    // also runs where no width is enough.
    const std::vector<int32_t> fits = {H, 2 * H, 3 * H, 5 * H, H / 2};
    // Several widths are neighbours, such as 18 and 17 or 60 and 61, where an error of one pixel
    // moves a break. The literal after \x01 is split in two because c is a hexadecimal digit and
    // would otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"two-words", 0, {T(u"abc def")}, {28, 27, 22, 18, 17, 5, 100}, fits},
        {"long-word", 0, {T(u"abcdefghij")}, {20, 6, 5, 60, 61}, fits},
        {"line-feeds", 0, {T(u"ab\ncd\n\nef\n")}, {100, 10, 6}, fits},
        {"leading-feed", 0, {T(u"\nab  cd")}, {100, 12, 16}, fits},
        {"tab-and-controls", 0, {T(u"a\tb\x01""c d\x02")}, {100, 20, 24, 31, 6}, fits},
        {"justify", 3, {T(u"aaa bbb ccc ddd eee fff")}, {30, 50, 41, 200}, fits},
        {"justify-feed", 3, {T(u"aa bb\ncc dd ee ff gg")}, {30, 100}, fits},
        {"centre", 1, {T(u"abc de fgh")}, {30, 15, 8}, fits},
        {"right", 2, {T(u"abc de fgh")}, {30, 15}, fits},
        {"fonts", 0, {T(u"abc "), T(u"DEF ghi", 4), T(u" jk")}, {40, 60, 25, 300}, fits},
        {"objects", 0, {T(u"ab"), O(20, 20), T(u" cd "), O(30, 5), T(u"e")}, {40, 100, 25, 33, 19}, fits},
        {"objects-only", 3, {O(10, 4), O(10, 6), O(10, 4)}, {25, 10, 9}, fits},
        {"wide-chars", 0, {T(u"mWm iii mm")}, {28, 12, 9}, fits},
        {"single", 0x10, {T(u"ab cd\nef")}, {10, 100}, fits},
        {"single-trailing", 0x11, {T(u"ab ")}, {10, 100}, fits},
        {"single-object", 0x12, {O(7, 30), T(u"x y", 4)}, {3, 40}, fits},
        {"empty", 0, {}, {10}, fits},
        {"empty-single", 0x10, {}, {10}, fits},
        {"spaces-only", 3, {T(u"    ")}, {9, 100}, fits},
    };
    std::string input, ours;
    for (const Case& c : cases) {
        input += ModelInput(c);
        ours += Ours(c);
    }
    const std::string script = std::string(ZU_SOURCE_DIR) + "/tests/styles/stml/support/line_model.py";
    // The model runs once for the whole batch: the joined input goes to it in one call, and its
    // output is cut into cases afterwards.
    const std::string model = ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + script, input);
    // Case by case, so a difference names its case.
    auto split = [](const std::string& all) {
        // Lines before the first "case " line are collected under an empty name. Stray output
        // ahead of the results thus adds an entry, and the size check below fails and prints what
        // the model wrote.
        std::map<std::string, std::string> out;
        std::istringstream in(all);
        std::string line, name;
        while (std::getline(in, line)) {
            if (line.rfind("case ", 0) == 0) name = line.substr(5);
            else out[name] += line + "\n";
        }
        return out;
    };
    const auto expected = split(model), got = split(ours);
    ASSERT_EQ(expected.size(), cases.size()) << model;
    // The sizes can agree while a name differs; at() then throws instead of comparing with an
    // empty string.
    for (const Case& c : cases) EXPECT_EQ(got.at(c.name), expected.at(c.name)) << c.name;
}
