// Loading (tree included) and saving of a 1 MB document, against expat parsing the same bytes
// with empty handlers. Goals: loading within 1.5x of expat's parse, saving no slower than
// loading. XmlLoad/1 returns the freed tree's memory to the system before each load, as a
// fresh process meets it; XmlLoad/0 reuses the allocator's free blocks.
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <malloc.h>
#include <random>
#include <string>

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

void XmlLoad(benchmark::State& state) {
    const std::string& text = Document();
    ZuMemoryStream stream;
    stream.AttachBuffer(text.data(), static_cast<int32_t>(text.size()));
    for (auto _ : state) {
        stream.Seek(0, 0);
        auto* root = new ZuXMLItem;
        root->LoadFromStream(stream);
        benchmark::DoNotOptimize(root->GetChildCount());
        // Freeing the tree is no part of loading it.
        state.PauseTiming();
        delete root;
        if (state.range(0)) malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

struct Counts {
    int64_t elements = 0;
    int64_t characters = 0;
};

void ExpatParse(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        Counts counts;
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(
            parser, [](void* data, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(data)->elements; },
            [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int n) {
            static_cast<Counts*>(data)->characters += n;
        });
        if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK) {
            state.SkipWithError("expat rejected the document");
        }
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts.elements);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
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
BENCHMARK(ExpatParse)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
