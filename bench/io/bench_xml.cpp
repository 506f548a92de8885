// Loading and saving of a 1 MB document against references doing the same work:
// - parsing alone: our tokenizer with a handler that keeps nothing against expat with empty
//   handlers;
// - building a tree: our load against libxml2's tree (blank texts dropped, as ours drops them)
//   and against expat feeding a plain tree of std::string nodes.
// XmlLoad/1 returns the freed tree's memory to the system before each load, as a fresh process
// meets it; XmlLoad/0 reuses the allocator's free blocks. XmlRatios runs every contender in
// interleaved rounds on the thread's CPU clock and reports the median ratios (ours / reference
// time), which the load of a shared machine moves far less than separate runs; /0 keeps the
// memory of the trees before, /1 trims the heap between contenders.
#include "io/ZuMemoryStream.h"
#include "io/ZuStreamTextReader.h"
#include "io/xml/ZuMLParser.h"
#include "io/xml/ZuXMLItem.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A preset database: folders of presets, each with parameter elements and a note.
const std::string& Document() {
    static const std::string text = [] {
        ZuXMLItem root("Presets");
        root.SetAttributeInt("Version", 328448);
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> value(0.0, 1.0);
        const char* names[] = {"Gain", "Threshold", "Ratio", "Attack", "Release", "Knee", "Range", "DryWet"};
        for (int f = 0; f < 75; ++f) {
            ZuXMLItem* folder = root.AppendChild(new ZuXMLItem("Folder"));
            folder->SetAttribute("name", ZuString::Printf("Folder %d", f));
            for (int p = 0; p < 25; ++p) {
                ZuXMLItem* preset = folder->AppendChild(new ZuXMLItem("Preset"));
                preset->SetAttribute("name", ZuString::Printf("Preset %d & more", p));
                preset->SetAttributeInt("compressed", 0);
                for (const char* n : names) {
                    ZuXMLItem* param = preset->AppendChild(new ZuXMLItem("Param"));
                    param->SetAttribute("id", n);
                    param->SetAttributeDouble("value", value(rng));
                }
                preset->GetOrAddSubItem("Note")->SetText("Made for drums and bass, with a soft knee and a <fast> attack.");
            }
        }
        ZuMemoryStream stream;
        root.SaveToStream(stream, false, "utf-8");
        std::string out(static_cast<size_t>(stream.GetSize()), '\0');
        stream.Seek(0, 0);
        stream.Read(out.data(), static_cast<int32_t>(out.size()));
        return out;
    }();
    return text;
}

// ---------------------------------------------------------------------------------------------
// The contenders, each one call that leaves what it built to be freed outside the timing.

ZuXMLItem* OurLoad(const std::string& text) {
    ZuMemoryStream stream;
    stream.AttachBuffer(text.data(), static_cast<int32_t>(text.size()));
    auto* root = new ZuXMLItem;
    root->LoadFromStream(stream);
    return root;
}

// Our tokenizer with a handler that keeps nothing: the counterpart of expat's empty handlers.
class CountingHandler : public ZuMLParser {
public:
    bool OnElement(const ZuString&, ZuAttributeList& attributes, bool closing) override {
        if (!closing) ++elements;
        this->attributes += attributes.Count();
        return false;
    }
    bool OnText(const ZuString& text) override {
        characters += text.Length();
        return false;
    }
    int64_t elements = 0, attributes = 0, characters = 0;
};

int64_t OurParse(const std::string& text) {
    ZuMemoryStream stream;
    stream.AttachBuffer(text.data(), static_cast<int32_t>(text.size()));
    ZuStreamTextReader reader(&stream, "utf-8", 1024);
    CountingHandler handler;
    ZuMLParser::Input input(&reader);
    handler.Parse(input);
    return handler.elements + handler.attributes + handler.characters;
}

struct Counts {
    int64_t elements = 0;
    int64_t characters = 0;
};

int64_t ExpatParse(const std::string& text) {
    Counts counts;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(
        parser, [](void* data, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(data)->elements; },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser,
                                [](void* data, const XML_Char*, int n) { static_cast<Counts*>(data)->characters += n; });
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok ? counts.elements : -1;
}

// The plainest tree over expat: names, attribute pairs and texts as std::string.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;
};

struct TreeBuilder {
    std::unique_ptr<Node> root;
    Node* current = nullptr;
};

Node* ExpatTree(const std::string& text) {
    TreeBuilder builder;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& b = *static_cast<TreeBuilder*>(data);
            auto node = std::make_unique<Node>();
            node->name = name;
            for (const XML_Char** a = attributes; *a; a += 2) node->attributes.emplace_back(a[0], a[1]);
            node->parent = b.current;
            Node* raw = node.get();
            if (b.current) b.current->children.push_back(std::move(node));
            else b.root = std::move(node);
            b.current = raw;
        },
        [](void* data, const XML_Char*) {
            auto& b = *static_cast<TreeBuilder*>(data);
            b.current = b.current->parent;
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int n) {
        auto& b = *static_cast<TreeBuilder*>(data);
        // Blank runs between elements are dropped, as our tree drops them.
        bool blank = true;
        for (int i = 0; i < n && blank; ++i) blank = static_cast<unsigned char>(s[i]) <= 32;
        if (!blank && b.current) b.current->text.append(s, static_cast<size_t>(n));
    });
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok ? builder.root.release() : nullptr;
}

xmlDocPtr Libxml2Tree(const std::string& text) {
    return xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                         XML_PARSE_NOBLANKS | XML_PARSE_NONET);
}

// ---------------------------------------------------------------------------------------------
// One contender a row

void XmlLoad(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        ZuXMLItem* root = OurLoad(text);
        benchmark::DoNotOptimize(root->GetChildCount());
        // Freeing the tree is no part of loading it.
        state.PauseTiming();
        delete root;
        if (state.range(0)) malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void XmlParseOnly(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) benchmark::DoNotOptimize(OurParse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ExpatEmpty(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        if (ExpatParse(text) < 0) state.SkipWithError("expat rejected the document");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ExpatStringTree(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        Node* root = ExpatTree(text);
        if (!root) state.SkipWithError("expat rejected the document");
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Libxml2ReadMemory(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        xmlDocPtr doc = Libxml2Tree(text);
        if (!doc) state.SkipWithError("libxml2 rejected the document");
        state.PauseTiming();
        xmlFreeDoc(doc);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// ---------------------------------------------------------------------------------------------
// Interleaved rounds

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void XmlRatios(benchmark::State& state) {
    const std::string& text = Document();
    enum { Load, Parse, Expat, ExpatTreeRow, Libxml2, Count };
    const char* names[Count] = {"load", "parse", "expat", "expat_tree", "libxml2"};
    std::vector<double> seconds[Count], faults[Count];
    std::vector<double> loadByExpat, parseByExpat, loadByExpatTree, loadByLibxml2;
    // Kept memory stays kept: no free returns the heap's top to the system.
    if (!state.range(0)) mallopt(M_TRIM_THRESHOLD, 1 << 30);
    for (auto _ : state) {
        double t[Count];
        for (int k = 0; k < Count; ++k) {
            const double faultsBefore = MinorFaults();
            double start = ThreadSeconds();
            switch (k) {
            case Load: {
                ZuXMLItem* root = OurLoad(text);
                t[k] = ThreadSeconds() - start;
                delete root;
                break;
            }
            case Parse:
                benchmark::DoNotOptimize(OurParse(text));
                t[k] = ThreadSeconds() - start;
                break;
            case Expat:
                benchmark::DoNotOptimize(ExpatParse(text));
                t[k] = ThreadSeconds() - start;
                break;
            case ExpatTreeRow: {
                Node* root = ExpatTree(text);
                t[k] = ThreadSeconds() - start;
                delete root;
                break;
            }
            case Libxml2: {
                xmlDocPtr doc = Libxml2Tree(text);
                t[k] = ThreadSeconds() - start;
                xmlFreeDoc(doc);
                break;
            }
            }
            // Each contender meets the heap either with the memory of the tree before it kept
            // (/0) or as a fresh process would (/1), never with that tree's free lists still to
            // be merged, which would fall into its timing: a large request merges them.
            if (state.range(0)) {
                malloc_trim(0);
            } else {
                void* volatile block = std::malloc(4096);
                std::free(block);
            }
            seconds[k].push_back(t[k]);
            faults[k].push_back(MinorFaults() - faultsBefore);
        }
        loadByExpat.push_back(t[Load] / t[Expat]);
        parseByExpat.push_back(t[Parse] / t[Expat]);
        loadByExpatTree.push_back(t[Load] / t[ExpatTreeRow]);
        loadByLibxml2.push_back(t[Load] / t[Libxml2]);
    }
    if (!state.range(0)) mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    for (int k = 0; k < Count; ++k) {
        const double m = Median(seconds[k]);
        state.counters[std::string(names[k]) + "_ms"] = 1e3 * m;
        state.counters[std::string(names[k]) + "_ns_per_byte"] = 1e9 * m / static_cast<double>(text.size());
        state.counters[std::string(names[k]) + "_faults"] = Median(faults[k]);
    }
    state.counters["load/expat"] = Median(loadByExpat);
    state.counters["parse/expat"] = Median(parseByExpat);
    state.counters["load/expat_tree"] = Median(loadByExpatTree);
    state.counters["load/libxml2"] = Median(loadByLibxml2);
    state.counters["document_bytes"] = static_cast<double>(text.size());
}

void XmlSave(benchmark::State& state) {
    const std::string& text = Document();
    ZuMemoryStream source;
    source.AttachBuffer(text.data(), static_cast<int32_t>(text.size()));
    ZuXMLItem root;
    root.LoadFromStream(source);
    const bool compact = state.range(0) != 0;
    ZuMemoryStream target;
    target.Reserve(static_cast<int32_t>(2 * text.size()));
    for (auto _ : state) {
        target.Seek(0, 0);
        root.SaveToStream(target, compact, "utf-8");
        benchmark::DoNotOptimize(target.GetPosition());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
}

} // namespace

BENCHMARK(XmlLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpatEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpatStringTree)->Unit(benchmark::kMillisecond);
BENCHMARK(Libxml2ReadMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlRatios)->Arg(0)->Arg(1)->Iterations(41)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
