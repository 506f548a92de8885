/*
 * Parses short markup texts and checks the items they produce, for the most part by turning the
 * document into one line of text with Tree and comparing that with an expected string. Attribute
 * values are read from the items themselves after a cast to the expected type. SetText adds to
 * what a document already holds, so tests either take a new document or remove the children before
 * the next text. The later tests cover failures and bounds: what stays after an exception, how
 * long or crowded a text may be, and how far tag sets are replayed.
 */
#include "core/ZuException.h"
#include "styles/ZuStyleNames.h"
#include "tests/styles/stml/StmlTree.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZuStmlTest;

namespace {

// Looks the number up by name, so the expected trees follow the style's icon table and need no
// change when its order does.
int32_t Icon(const char* name) {
    return ZuStyleNames::Find(ZuStyleNames::kStdIcons, ZuStyleNames::StdIconCount, ZuString(name));
}

// Parses into a document of its own, so nothing carries over between cases. An exception from the
// parser passes through to the test.
std::string Parsed(const char* text) {
    ZuSTML doc;
    doc.SetText(ZuString(text));
    return Tree(doc);
}

} // namespace

TEST(StmlMarkup, TextsBuildTheirItemTrees) {
    const std::string b1 = std::to_string(Icon("bullet1")), b2 = std::to_string(Icon("bullet2")),
                      b3 = std::to_string(Icon("bullet3"));
    // In a tree, P is a paragraph followed by its alignment letter and an s for single line; its
    // runs stand in brackets with :f and :c for the font and colour index. An image shows its kind
    // and number, 0 for one given by number or id, 1 for an icon and 2 for a bitmap. The id AB
    // gives 0x4241 because the first character fills the low byte. A line splits the paragraph
    // around it, while text after a rectangle or indicator goes on in the same paragraph, hence
    // 'abc'.
    const struct {
        const char* text;
        std::string tree;
    } cases[] = {
        {"abc", "Pj{['abc']}"},
        {"<b>x</b>y", "Pj{['x':f1]['y']}"},
        {"<i>a</b>b", "Pj{['a':f2]['b']}"}, // any closing font element pops the top
        {"</b>a", "Pj{['a']}"},             // the base entry stays
        {"<l1><cred>a</cred></l1>", "Pj{['a':f4:c5]['']}"},
        {"<justify><s/></justify>", "Pj{['']}"},
        {"<p/>", "Pj{['']}"},
        {"<p><p>a", "Pj{['']} Pj{['a']}"},
        {"<center>a</center>b", "Pc{['a']} Pc{['b']}"},
        {"<left singleline=1>a<right>b", "Pls{['a']} Pr{['b']}"},
        {"<p singleline=256>a", "Pj{['a']}"}, // only the low byte counts
        {"   lead x", "Pj{['lead x']}"},
        {"<b>a</b> b", "Pj{['a':f1][' b']}"}, // spaces after the first run stay
        {"<ci>a</ci>b", "Pj{['a':i]['b']}"},
        {"<tagset name=\"reference\"><cred><i></tagset>x<reference>y</reference>z",
         "Pj{['x']['y':f2:c5]['z']}"},
        {"<tr><td>a</td>lost<td>b</td></tr>", "TR{TD{Pj{['a']}}TD{Pj{['b']}}}"},
        {"<tr><tr><td>a</td></tr>b", "TR{TD{Pj{['a']}}} Pj{['b']}"},
        {"<tr>x<b>y<td>a", "TR{TD{Pj{['a':f1]}}}"}, // fonts still change without a container
        {"<tr><td><tr><td>in</td></tr>back</td></tr>", "TR{TD{TR{TD{Pj{['in']}}} Pj{['back']}}}"},
        {"<img icon=bullet1/>", "Pj{[<img 1:" + b1 + ">]['']}"},
        {"</img>", ""},
        {"<img number=7><img id=AB><img bitmap=unknown>",
         "Pj{[<img 0:7>][<img 0:" + std::to_string(0x4241) + ">][<img 2:0>]['']}"},
        {"a<hline>b", "Pj{['a']} HL Pj{['b']}"},
        {"a<rectangle>b<indicator>c", "Pj{['abc']} RECT IND"},
        {"<li size=1>a</li>b", "TR{TD{<img 1:" + b1 + ">}TD{Pj{['a']}}} Pj{['b']}"},
        {"<li size=7>a</li>", "TR{TD{<img 1:" + b3 + ">}TD{Pj{['a']}}}"},
        {"<li>a</tr>", "TR{TD{<img 1:" + b2 + ">}TD{Pj{['a']}}}"},
        {"<UnKnown a=1>x</unknown>", "Pj{['x']}"},
        {"<B>x</B>", "Pj{['x':f1]['']}"},
        {"a&lt;&amp;&#10;b", "Pj{['a<&\nb']}"},
    };
    for (const auto& c : cases) EXPECT_EQ(Parsed(c.text), c.tree) << c.text;
}

TEST(StmlMarkup, AttributesAndTheirSyntaxes) {
    ZuSTML doc;
    // No element is closed here: each new one ends up beside the last, except the cell, which goes
    // into its row. Colours are written red, green, blue, whereas ZuColor takes blue first, so
    // fill=0000FF is expected as 255, 0, 0. The alphas differ in base: fillalpha and borderalpha
    // are hexadecimal, the line's alpha is decimal.
    doc.SetText(ZuString("<p invert=1 fillalpha=50 fill=00FF00>a"
                         "<rectangle color=FF0000 bordercolor=FF000080 width=5% height=%5>"
                         "<indicator color=F00 value=0.25 min=-1 max=2 middle=0.5 align=right valign=bottom>"
                         "<hline size=3 color=red alpha=100 hspace=2 vspace=4 width=MaxStdIconSizeX>"
                         "<tr height=20 padding=1 cellspaces=4 border=2 borderalpha=80>"
                         "<td width=30% valign=center padding=3 autosize=1 border=1 borderalpha=40 fill=0000FF>"));
    ASSERT_EQ(doc.GetChildCount(), 5);
    auto* p = dynamic_cast<ZuSTMLParagraph*>(doc.GetChild(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->invert, 1);
    EXPECT_EQ(p->fillAlpha, 0x50) << "hexadecimal";
    EXPECT_EQ(p->fill, ZuColor(0, 255, 0, 255));

    auto* r = dynamic_cast<ZuSTMLRectangle*>(doc.GetChild(1));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fillColor, ZuColor(0, 0, 255, 255)) << "six digits: opaque red";
    EXPECT_EQ(r->borderColor, ZuColor(0, 0, 255, 0x80)) << "eight digits carry the alpha";
    EXPECT_EQ(r->width.kind, ZuSTMLSize::Percent);
    EXPECT_EQ(r->width.value, 5);
    EXPECT_EQ(r->heightSize.kind, ZuSTMLSize::Metric);
    EXPECT_EQ(r->heightSize.metric, 0) << "'%5' names an unknown metric";

    auto* ind = dynamic_cast<ZuSTMLIndicator*>(doc.GetChild(2));
    ASSERT_TRUE(ind);
    // F00 is read as the number 0x000F00 and not widened to FF0000: the red byte is 00, the green
    // byte 0F, which is 15, and the blue byte 00.
    EXPECT_EQ(ind->color, ZuColor(0, 15, 0, 255)) << "three digits are the number: green 15";
    EXPECT_DOUBLE_EQ(ind->value, 0.25);
    EXPECT_DOUBLE_EQ(ind->min, -1.0);
    EXPECT_DOUBLE_EQ(ind->max, 2.0);
    EXPECT_DOUBLE_EQ(ind->middle, 0.5);
    EXPECT_EQ(ind->align, ZuSTMLObject::Right);
    EXPECT_EQ(ind->valign, ZuSTMLObject::Bottom);

    auto* line = dynamic_cast<ZuSTMLLine*>(doc.GetChild(3));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->thickness, 3);
    // A colour name is stored as its index among the standard colours, 5 for red, and not as a
    // colour value. The rectangle and the indicator above hold real colours instead.
    EXPECT_EQ(line->color, 5);
    EXPECT_EQ(line->alpha, 100) << "decimal";
    EXPECT_EQ(line->hspace, 2);
    EXPECT_EQ(line->vspace, 4);
    EXPECT_EQ(line->width.kind, ZuSTMLSize::Metric);
    EXPECT_EQ(line->width.metric, ZuStyleNames::Find(ZuStyleNames::kStdSizes, ZuStyleNames::StdSizeCount,
                                                     ZuString("MaxStdIconSizeX")));

    auto* row = dynamic_cast<ZuSTMLTableRow*>(doc.GetChild(4));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->heightSize.kind, ZuSTMLSize::Pixels);
    EXPECT_EQ(row->heightSize.value, 20);
    EXPECT_EQ(row->padding, 1);
    EXPECT_EQ(row->cellSpaces, 4);
    EXPECT_EQ(row->border, 2);
    EXPECT_EQ(row->borderAlpha, 0x80);
    ASSERT_EQ(row->cells.Count(), 1);
    const ZuSTMLTableCell* cell = row->cells[0];
    EXPECT_EQ(cell->width.kind, ZuSTMLSize::Percent);
    EXPECT_EQ(cell->width.value, 30);
    EXPECT_EQ(cell->valign, ZuSTMLObject::VCenter);
    EXPECT_EQ(cell->padding, 3);
    EXPECT_EQ(cell->autosize, 1);
    EXPECT_EQ(cell->border, 1);
    EXPECT_EQ(cell->borderAlpha, 0x40);
    EXPECT_EQ(cell->fill, ZuColor(255, 0, 0, 255));
}

TEST(StmlMarkup, DefaultsOfElementsWithoutAttributes) {
    ZuSTML doc;
    doc.SetText(ZuString("<rectangle><indicator><hline><tr><td>"));
    auto* r = dynamic_cast<ZuSTMLRectangle*>(doc.GetChild(0));
    auto* ind = dynamic_cast<ZuSTMLIndicator*>(doc.GetChild(1));
    auto* line = dynamic_cast<ZuSTMLLine*>(doc.GetChild(2));
    auto* row = dynamic_cast<ZuSTMLTableRow*>(doc.GetChild(3));
    ASSERT_TRUE(r && ind && line && row);
    EXPECT_EQ(r->fillColor, ZuColor(0, 0, 255, 255));
    EXPECT_EQ(r->borderColor.A, 0);
    EXPECT_EQ(ind->borderColor, ZuColor(0, 0, 0, 255));
    EXPECT_EQ(line->width.kind, ZuSTMLSize::Percent);
    EXPECT_EQ(line->width.value, 100);
    EXPECT_EQ(line->alpha, 200);
    EXPECT_EQ(line->color, 1);
    EXPECT_EQ(row->heightSize.IsGiven(), false);
    const ZuSTMLTableCell* cell = row->cells[0];
    EXPECT_EQ(cell->padding, 2);
    EXPECT_EQ(cell->valign, ZuSTMLObject::Top);
    EXPECT_EQ(cell->width.kind, ZuSTMLSize::Percent);
    // A cell without a width holds 0 percent, not an unset size, whereas the row's height above
    // reports that none was given.
    EXPECT_EQ(cell->width.value, 0);
}

TEST(StmlMarkup, SizeTexts) {
    const int32_t maxIcon =
        ZuStyleNames::Find(ZuStyleNames::kStdSizes, ZuStyleNames::StdSizeCount, ZuString("MaxStdIconSizeX"));
    // The first character decides: a digit starts a number, anything else is taken as a metric
    // name, compared without regard to case, and an unknown name gives metric 0. That is why -3
    // and %5 are metrics. After the digits a percent sign, also behind a blank, makes it a
    // percentage and further characters are ignored, so 1%2 is 1 percent and 12px is 12 pixels.
    const struct {
        const char* text;
        int32_t kind, value, metric;
    } cases[] = {
        {"", ZuSTMLSize::Pixels, 0, 0},       {"12", ZuSTMLSize::Pixels, 12, 0},
        {"5%", ZuSTMLSize::Percent, 5, 0},    {"5 %", ZuSTMLSize::Percent, 5, 0},
        {"1%2", ZuSTMLSize::Percent, 1, 0},   {"%5", ZuSTMLSize::Metric, 0, 0},
        {"maxstdiconsizex", ZuSTMLSize::Metric, 0, maxIcon}, {"12px", ZuSTMLSize::Pixels, 12, 0},
        {"-3", ZuSTMLSize::Metric, 0, 0},
    };
    for (const auto& c : cases) {
        const ZuSTMLSize s = ZuSTMLSize::Parse(ZuString(c.text));
        EXPECT_EQ(s.kind, c.kind) << c.text;
        EXPECT_EQ(s.value, c.value) << c.text;
        EXPECT_EQ(s.metric, c.metric) << c.text;
    }
}

TEST(StmlMarkup, LaterAttributeOfOneNameWins) {
    EXPECT_EQ(Parsed("<p fill=FF0000 fill=0000FF singleline=1 singleline=0>a"), "Pj{['a']}");
    ZuSTML doc;
    doc.SetText(ZuString("<p fill=FF0000 fill=0000FF>a"));
    EXPECT_EQ(doc.GetChild(0)->fill, ZuColor(255, 0, 0, 255));
}

TEST(StmlMarkup, StrayClosingListItemRaisesAndKeepsWhatWasBuilt) {
    ZuSTML doc;
    try {
        doc.SetText(ZuString("a<b>b</li>lost"));
        // Reached when SetText returns normally, so a parser that ignores the stray tag fails the
        // test instead of passing unnoticed.
        FAIL() << "no exception";
    } catch (const ZuException& e) {
        EXPECT_EQ(ZuTest::Utf8(e.Message()), "Index out of range.");
    }
    EXPECT_EQ(Tree(doc), "Pj{['a']['b':f1]}");
    // The next text starts clean.
    doc.children.RemoveAll();
    // The failed text left <b> open. The tree below shows c without a font mark, so the font stack
    // starts again with each text; the children had to be removed by hand because they do not.
    doc.SetText(ZuString("c"));
    EXPECT_EQ(Tree(doc), "Pj{['c']}");
}

// The markup's bounds: a text longer than its bound is refused before the tokenizer copies
// any of it, one with more elements than its bound stops at that element; what was built
// stays, and a text within the bounds reads whole.
TEST(StmlMarkup, TextsPastTheBoundsAreRefused) {
    // Gives the exception's message, or an empty string when the text was accepted, so success is
    // checked by comparing with "". The code is checked on the way for every refusal.
    const auto raised = [](ZuSTML& doc, const ZuString& text) {
        try {
            doc.SetText(text);
        } catch (const ZuException& e) {
            EXPECT_EQ(e.Code(), ZuException::StreamError);
            return ZuTest::Utf8(e.Message());
        }
        return std::string();
    };
    ZuSTML doc;
    doc.SetText(ZuString("kept"));
    // 50 << 20 is 52,428,800 characters, which still fits the int32_t length of the string. A
    // blank at index 7 and every eighth after it makes words of seven letters, so the text is
    // refused for its length and not for one endless word.
    std::u16string paragraph(50 << 20, u'a');
    for (size_t i = 7; i < paragraph.size(); i += 8) paragraph[i] = u' ';
    EXPECT_EQ(raised(doc, ZuString(paragraph.data(), static_cast<int32_t>(paragraph.size()))),
              "Invalid markup text. The text is too long.");
    EXPECT_EQ(Tree(doc), "Pj{['kept']}");

    std::string many;
    // The loop includes its upper end and so writes MaxNodes + 1 elements, one more than allowed.
    // The refused one pushes no font, which leaves MaxNodes entries above the base one.
    for (int64_t i = 0; i <= ZuSTML::MaxNodes; ++i) many += "<b>";
    many += "x";
    ZuSTML crowded;
    EXPECT_EQ(raised(crowded, ZuString(many.c_str())), "Invalid markup text. The text has too many elements.");
    EXPECT_EQ(crowded.fontStack.Count(), ZuSTML::MaxNodes + 1) << "the base entry and one per element taken";

    // Within both bounds: a text of the longest length, and as many elements as allowed.
    std::string longest(ZuSTML::MaxTextLength - 3, 'w');
    ZuSTML whole;
    EXPECT_EQ(raised(whole, ZuString(("<b>" + longest).c_str())), "");
    ZuSTML full;
    // Dropping the first three characters removes one <b> and leaves exactly MaxNodes of them. The
    // x at the end is text and does not count as an element.
    EXPECT_EQ(raised(full, ZuString((many.substr(3)).c_str())), "");
    EXPECT_EQ(full.fontStack.Count(), ZuSTML::MaxNodes + 1);
}

TEST(StmlMarkup, TagSetsThatUseThemselvesEnd) {
    // Directly and through another set.
    EXPECT_EQ(Parsed("<tagset name=x><b><x></tagset><x>a</x>b"), "Pj{['a':f1]['b']}");
    EXPECT_EQ(Parsed("<tagset name=x><y><i></tagset><tagset name=y><x><b></tagset><x>a"), "Pj{['a':f2]}");
    // A set defined twice replays both definitions.
    EXPECT_EQ(Parsed("<tagset name=t><b></tagset><tagset name=t><cred></tagset><t>a"), "Pj{['a':f1:c5]}");
}

TEST(StmlMarkup, DoublingTagSetsStopAtTheReplayBound) {
    // Every set uses the one before twice: 2^40 tags unbounded.
    std::string text = "<tagset name=t0><b></b></tagset>";
    for (int i = 1; i <= 40; ++i)
        text += "<tagset name=t" + std::to_string(i) + "><t" + std::to_string(i - 1) + "><t" +
                std::to_string(i - 1) + "></tagset>";
    text += "<t40>end";
    ZuSTML doc;
    doc.SetText(ZuString(text.c_str()));
    // The count stops at the bound exactly, and the tags beyond it are dropped without an
    // exception. The parser then goes on with the text after the set, so "end" is still there.
    EXPECT_EQ(doc.replayedTags, ZuSTML::MaxReplayedTags);
    EXPECT_EQ(Tree(doc), "Pj{['end']}");
    // The bound counts per text.
    doc.children.RemoveAll();
    doc.SetText(ZuString("<tagset name=r><b></tagset><r>x"));
    // The second text replays a single <b>, so a count of 1 shows that the total of the previous
    // text was set back.
    EXPECT_EQ(doc.replayedTags, 1);
    EXPECT_EQ(Tree(doc), "Pj{['x':f1]}");
}

TEST(StmlMarkup, NestedTagSetsStopAtTheDepthBound) {
    std::string text = "<tagset name=t0><b></tagset>";
    // Each set contains just the one before it, so t200 needs 201 nested sets to reach the <b> in
    // t0, while t10 needs 11. This grows in depth with few tags, unlike the doubling sets, so the
    // depth has a bound of its own.
    for (int i = 1; i <= 200; ++i)
        text += "<tagset name=t" + std::to_string(i) + "><t" + std::to_string(i - 1) + "></tagset>";
    text += "<t200>x<t10>y";
    ZuSTML doc;
    doc.SetText(ZuString(text.c_str()));
    EXPECT_EQ(Tree(doc), "Pj{['x']['y':f1]}") << "too deep: nothing; ten deep: bold";
}

TEST(StmlMarkup, CopiesOwnTheirItems) {
    ZuSTML doc;
    doc.SetText(ZuString("<li>a</li><tr><td width=40%>b</td><td>c</td></tr>"));
    ZuSTML copy(doc);
    EXPECT_EQ(Tree(copy), Tree(doc));
    auto* row = dynamic_cast<ZuSTMLTableRow*>(copy.GetChild(1));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cells[0]->width.value, 40);
    // Emptying the original deletes its items. A copy that shared rows, cells or paragraphs with
    // it would now point at freed memory, so the comparison that follows needs clones at every
    // level.
    doc.children.RemoveAll();
    EXPECT_EQ(Tree(copy), "TR{TD{<img 1:" + std::to_string(Icon("bullet2")) + ">}TD{Pj{['a']}}} TR{TD{Pj{['b']}}TD{Pj{['c']}}}");
}

TEST(StmlMarkup, EmptyParagraphsAreOneLineHigh) {
    Drawer d(100, 100);
    const int32_t line = d.fonts[0]->GetPixelHeight();
    const int32_t large = d.fonts[4]->GetPixelHeight();
    // An empty paragraph is as high as one line of its own font, so the heights count paragraphs.
    // In the last case these are the empty justified one, a, the second empty one and b, which
    // makes four lines.
    const struct {
        const char* text;
        int32_t height;
    } cases[] = {
        {"<justify><s/></justify>", line},
        {"<p/>", line},
        {"<p><p>a", 2 * line},
        // "<l1>" opens a paragraph, "</l1>" another after the closed "p": each takes its font.
        {"<l1><p/></l1>", 2 * large + line},
        {"<justify><s/></justify>a<justify><s/></justify>b", 4 * line},
    };
    for (const auto& c : cases) {
        ZuSTML doc;
        doc.SetText(ZuString(c.text));
        EXPECT_EQ(doc.GetHeightForWidth(d, 100, nullptr, -1), c.height) << c.text;
    }
}
