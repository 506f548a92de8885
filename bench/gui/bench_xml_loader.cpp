// Building a window from XML: a two-column grid of rows (a fixed label, a weighted field),
// loaded into a fresh window and arranged once. The cost should grow with the rows, no faster.

#include "gui/control/ZuControl.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<ZuXMLItem> GridDocument(int64_t rows) {
    std::string text = "<window><grid columns='2' layoutspace='4'>";
    for (int64_t i = 0; i < rows; ++i)
        text += "<control sizex='60' sizey='12' layoutratiox='0' layoutratioy='0'/>"
                "<control sizex='60' sizey='12' layoutratiox='1' layoutratioy='0'/>";
    text += "</grid></window>";
    ZuMemoryStream in;
    in.Write(text.data(), static_cast<int32_t>(text.size()));
    in.Seek(0, 0);
    auto root = std::make_unique<ZuXMLItem>();
    root->LoadFromStream(in);
    return root;
}

void BM_LoadGridWindow(benchmark::State& state) {
    const auto document = GridDocument(state.range(0));
    ZuControl::ZuXmlLoader::RegisterAll();
    for (auto _ : state) {
        auto window = std::make_unique<ZuControl>(nullptr, ZuString("window"));
        window->sizex = 400;
        window->sizey = 300;
        window->LoadFromXml(document.get());
        window->ArrangeChildren();
        benchmark::DoNotOptimize(window->Child(window->ChildCount() - 1)->posy);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_LoadGridWindow)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
