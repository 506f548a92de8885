// The full state of the maker's plug-in (eight slots) stored, compressed, read back and loaded,
// against compressing and reading back the same document alone.

#include <benchmark/benchmark.h>

#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <memory>

namespace {

std::unique_ptr<ZuQuillstoneAudioEffectPlugin> Make() {
    ZuEnsureModule();
    auto p = std::make_unique<ZuQuillstoneAudioEffectPlugin>();
    p->Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
    p->SetSampleRate(48000);
    p->SetChannelCounts(2, 2);
    return p;
}

void RoundTrip(ZuXMLItem& doc) {
    ZuMemoryStream stream;
    doc.SaveCompressed(stream, "utf-8");
    // Saving leaves the stream behind the last byte written, so it has to be rewound before the
    // load.
    stream.Seek(0, 0);
    doc.LoadAutoCompressed(stream);
}

void BM_StateStoreAndLoad(benchmark::State& state) {
    auto p = Make();
    for (auto _ : state) {
        ZuXMLItem doc("settings");
        // The flag picks the direction of the same Store method: true writes the plug-in's state
        // into the document, false reads it back.
        ZuStoreContext store{true, &doc};
        p->Store(store);
        RoundTrip(doc);
        ZuStoreContext load{false, &doc};
        // Loads from the document after its trip through the compressed stream, not from the items
        // just stored.
        p->Store(load);
        benchmark::DoNotOptimize(doc.GetChildCount());
    }
}
BENCHMARK(BM_StateStoreAndLoad);

void BM_DocumentAlone(benchmark::State& state) {
    auto p = Make();
    ZuXMLItem stored("settings");
    ZuStoreContext store{true, &stored};
    p->Store(store);
    for (auto _ : state) {
        ZuXMLItem doc("settings");
        // RoundTrip loads into the document it is given, so each round works on a copy. The
        // copying is timed and belongs to this baseline.
        doc.CopyFrom(stored);
        RoundTrip(doc);
        benchmark::DoNotOptimize(doc.GetChildCount());
    }
}
BENCHMARK(BM_DocumentAlone);

} // namespace
