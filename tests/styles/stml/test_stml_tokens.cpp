// The tokenizer's elements, attributes (quoted and bare) and the five entities as the markup
// callbacks receive them, checked against Python's html.parser on the same texts.
#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "styles/stml/ZuSTML.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Only ASCII letters change, by the fixed distance of 32 between the cases. Python's parser
// reports tag and attribute names in lower case, so ours are folded to match; values keep their
// case.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// A line feed inside a value would break the one-line-per-event form, so it's written as a
// backslash and an n, just as esc does in the script: t&#10;u gives the line "data t\nu".
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Writes what the callbacks receive, one line each, in html.parser's terms.
class Tokens : public ZuSTML {
public:
    bool HandleTag(const ZuString& name, ZuAttributeList& attributes, bool closing) override {
        if (closing) {
            out += "end " + Lower(ZuTest::Utf8(name)) + "\n";
            return false;
        }
        // Sorted by name as in the script, so the order in which the attribute list holds its
        // entries doesn't affect the comparison.
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const ZuAttribute* a : attributes) pairs.emplace_back(Lower(ZuTest::Utf8(a->name)), ZuTest::Utf8(a->value));
        std::sort(pairs.begin(), pairs.end());
        out += "start " + Lower(ZuTest::Utf8(name));
        for (const auto& p : pairs) out += " " + p.first + "=" + Escaped(p.second);
        out += "\n";
        return false;
    }
    bool HandleText(const ZuString& text) override {
        out += "data " + Escaped(ZuTest::Utf8(text)) + "\n";
        return false;
    }
    std::string out;
};

const char* const kPython = R"(
import sys
from html.parser import HTMLParser
def esc(s): return s.replace("\n", "\\n")
class P(HTMLParser):
    def handle_starttag(self, tag, attrs):
        print("start " + tag + "".join(" %s=%s" % (k, esc(v)) for k, v in sorted(attrs)))
    def handle_endtag(self, tag):
        print("end " + tag)
    def handle_data(self, data):
        print("data " + esc(data))
for line in sys.stdin.read().split("\x01"):
    p = P(convert_charrefs=True)
    p.feed(line)
    p.close()
    print("--")
)";

} // namespace

TEST(StmlTokens, AttributesAndEntitiesAsPythonsHtmlParserReadsThem) {
    const std::vector<std::string> texts = {
        "<p singleline=1 fill=\"FF0000\">a&amp;b</p>",
        "<img id=\"A&lt;B\" number=7 /><img icon=bullet1 align=\"Center\" />",
        "<td width=30% valign=\"center\" PADDING=3>x&lt;y&gt;z</td>",
        "<li size=1>q&apos;r&quot;s</li>",
        "<tr height=\"100%\" cellspaces=4>t&#10;u</tr>",
        "<tagset name=\"reference\"><cred><i></tagset><reference>ref</reference>",
        "<rectangle color=\"FF000080\" bordercolor=&quot;x width=5%>",
        "<hline size=\"3\" color=\"red\" alpha=\"100\">after the line",
        "<indicator value=\"0.25\" min=-1 max=2>&amp;&lt;&gt;&apos;&quot;",
        "<B>Bold</B><cBlue>blue</cblue>",
    };
    std::string input, ours;
    for (const std::string& t : texts) {
        // The separator goes between texts only; one at the end would make the script parse an
        // extra empty document and print another "--".
        if (!input.empty()) input += '\x01';
        input += t;
        // A new object for each text matches the new parser the script makes for each, so no state
        // passes from one text to the next.
        Tokens tokens;
        tokens.SetText(ZuString::FromUTF8(t.c_str()));
        ours += tokens.out + "--\n";
    }
    const std::string theirs = ZuTest::RunPython(kPython, input);
    EXPECT_EQ(ours, theirs);
}
