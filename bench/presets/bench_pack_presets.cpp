// Packing a preset file of 1,000 plug-in presets (60 settings and a 20-point envelope each)
// against zlib's compress2 at level 9 over the same compact texts, hex-encoded the same way.
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/ZuPresetManager.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPresets = 1000;

// Each value follows from i and k alone, so every call builds the same document, and the packer
// and zlib work on equal content.
std::unique_ptr<ZuXMLItem> MakeDocument() {
    auto root = std::make_unique<ZuXMLItem>("Briscapresets");
    ZuXMLItem* folder = root.get();
    for (int i = 0; i < kPresets; ++i) {
        // Starts a folder at 0, 100, 200 and so on, ten in all. As i = 0 already opens one, no
        // preset lands directly under the root.
        if (i % 100 == 0) {
            folder = new ZuXMLItem("Directory", root.get());
            folder->SetAttribute("Name", ZuString::Printf("Bank %d", i / 100));
        }
        auto* p = new ZuXMLItem("preset", folder);
        p->SetAttribute("name", ZuString::Printf("Preset %d", i));
        // Values run from 0 to 999 * 0.0137. For preset 1 and k = 2 it is (61 + 14) % 1000 = 75,
        // giving 1.0275.
        for (int k = 0; k < 60; ++k) p->SetAttributeDouble(ZuString::Printf("Param%d", k), (i * 61 + k * 7) % 1000 * 0.0137);
        auto* graph = new ZuXMLItem("graph", p);
        for (int k = 0; k < 20; ++k) {
            auto* point = new ZuXMLItem("Point", graph);
            point->SetAttributeDouble("x", k / 19.0);
            // Remainders of 0 to 96 divided by 96 keep y within 0 to 1. For i = 0 and k = 10, 100
            // % 97 = 3 gives 0.03125.
            point->SetAttributeDouble("y", (k * k + i) % 97 / 96.0);
        }
    }
    return root;
}

// The compact "utf-8" documents the packer compresses, one per preset.
const std::vector<std::string>& CompactTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        auto root = MakeDocument();
        ZuList<ZuXMLItem*> presets;
        // The list holds pointers to items of root's tree, so root has to stay alive until the
        // loop below is done.
        ZuPresetManagerBase::CollectPresets(root.get(), presets);
        for (int32_t i = 0; i < presets.Count(); ++i) {
            ZuMemoryStream memory;
            presets[i]->SaveToStream(memory, true, "utf-8");
            memory.Seek(0, ZuStream::FromStart);
            // Copies the bytes, as the memory stream ends with this turn of the loop.
            out.emplace_back(reinterpret_cast<const char*>(memory.GetData()), static_cast<size_t>(memory.GetSize()));
        }
        return out;
    }();
    return texts;
}

void PackPresets(benchmark::State& state) {
    int64_t bytes = 0;
    // Also builds the texts before timing starts.
    for (const std::string& t : CompactTexts()) bytes += static_cast<int64_t>(t.size());
    for (auto _ : state) {
        // Each round needs a document with unpacked presets, since packing one already packed
        // would not be the same work. Building it stays outside the timing.
        state.PauseTiming();
        auto root = MakeDocument();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ZuPresetManagerBase::PackPresets(*root));
        state.PauseTiming();
        // Freed while the clock is stopped, so taking the tree apart doesn't count as packing.
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void Zlib9(benchmark::State& state) {
    const std::vector<std::string>& texts = CompactTexts();
    int64_t bytes = 0;
    for (const std::string& t : texts) bytes += static_cast<int64_t>(t.size());
    static const char digits[] = "0123456789ABCDEF";
    // Kept outside the loop so that both buffers reuse their memory from text to text.
    std::vector<Bytef> packed;
    std::string hex;
    for (auto _ : state) {
        for (const std::string& t : texts) {
            uLongf size = compressBound(t.size());
            packed.resize(size);
            compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(t.data()), t.size(), 9);
            // Two digits per byte, high half first: a byte of 0x4F at index i becomes '4' at 2 * i
            // and 'F' at 2 * i + 1.
            hex.resize(2 * size);
            for (uLongf i = 0; i < size; ++i) {
                hex[2 * i] = digits[packed[i] >> 4];
                hex[2 * i + 1] = digits[packed[i] & 15];
            }
            benchmark::DoNotOptimize(hex.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace

BENCHMARK(PackPresets)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib9)->Unit(benchmark::kMillisecond);
