// SetText of a 20 kB help text (tag sets, fonts, colours, bullets, tables, entities) against
// expat's XML_Parse of the same bytes with handlers that count; the text is well-formed XML in
// one root element so that both accept it.
#include "styles/stml/ZuSTML.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

namespace {

std::string HelpText() {
    // Tag sets hold balanced elements here, as XML wants them.
    std::string s = "<help><tagset name=\"reference\"><cred><i></i></cred></tagset>"
                    "<tagset name=\"control\"><b></b></tagset>"
                    "<center invert=\"1\" singleline=\"1\"><l2>Dynamics help</l2></center>";
    int n = 0;
    // The length is tested before each block, so the text passes 20,000 bytes by less than one
    // block, plus the closing root tag.
    while (s.size() < 20000) {
        ++n;
        s += "<justify><s/></justify><control>Attack " + std::to_string(n) +
             "</control> sets how fast the follower reacts when the level rises above the threshold; "
             "see <reference>Release</reference> &amp; <reference>Ratio</reference> for the way back. "
             "Values &lt;1 ms are &quot;fast&quot;.<li>First point of the list</li><li size=\"1\">Second point</li>"
             "<tr padding=\"0\" cellspaces=\"0\"><td width=\"30%\" valign=\"center\"><img icon=\"bullet1\"/></td>"
             "<td><cblue>A cell</cblue> with text</td></tr>";
    }
    return s + "</help>";
}

const std::string& Text() {
    // Built on the first call and kept for the whole run, so the parsers get identical bytes and
    // the reference stays valid.
    static const std::string text = HelpText();
    return text;
}

void BM_StmlSetText(benchmark::State& state) {
    // The conversion from UTF-8 happens once, outside the timed loop.
    const ZuString text = ZuString::FromUTF8(Text().data(), static_cast<int32_t>(Text().size()));
    for (auto _ : state) {
        // A new document for each iteration keeps results from piling up; its construction and
        // destruction are part of the time.
        ZuSTML doc;
        doc.SetText(text);
        benchmark::DoNotOptimize(doc.GetChildCount());
    }
    // The rate counts UTF-8 bytes in all three benchmarks, so their throughputs compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_StmlSetText);

// The tokenizer alone: the same parse with callbacks that build nothing.
class TokensOnly : public ZuSTML {
public:
    bool HandleTag(const ZuString&, ZuAttributeList&, bool) override { return false; }
    bool HandleText(const ZuString&) override { return false; }
};

void BM_StmlTokenizer(benchmark::State& state) {
    const ZuString text = ZuString::FromUTF8(Text().data(), static_cast<int32_t>(Text().size()));
    for (auto _ : state) {
        TokensOnly doc;
        doc.SetText(text);
        benchmark::DoNotOptimize(doc.GetChildCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_StmlTokenizer);

struct Counts {
    // The start and end handlers both add to elements, so one element counts as two, even an empty
    // one such as <s/>. The texts field counts callbacks, not runs of text: expat may deliver one
    // run in several pieces, for example around &amp;.
    int64_t elements = 0, texts = 0;
};

void BM_ExpatParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        Counts counts;
        // A parser that has taken its final buffer cannot parse again without a reset, so each
        // iteration creates one.
        XML_Parser p = XML_ParserCreate("UTF-8");
        XML_SetUserData(p, &counts);
        // Lambdas without captures convert to the plain function pointers expat takes; the
        // counters reach them through the user data.
        XML_SetElementHandler(
            p, [](void* u, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(u)->elements; },
            [](void* u, const XML_Char*) { ++static_cast<Counts*>(u)->elements; });
        XML_SetCharacterDataHandler(p, [](void* u, const XML_Char*, int) { ++static_cast<Counts*>(u)->texts; });
        // The last argument marks the buffer as final, so an unclosed element is an error too.
        // This branch frees the parser itself because the break skips the normal release.
        if (XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK) {
            state.SkipWithError("expat refused the text");
            XML_ParserFree(p);
            break;
        }
        XML_ParserFree(p);
        benchmark::DoNotOptimize(counts.elements + counts.texts);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ExpatParse);

} // namespace
