// Opening the preset window on a 5,000-preset file (50 folders of 99, 50 at the top, packed
// already) against loading that file and collecting its presets alone, which the window does
// first; the rest is the folder tree, the first list and the first layout.
#include "bench/gui/support/FlatBench.h"
#include "core/system/ZuSystem.h"
#include "presets/ZuPresetManager.h"
#include "presets/gui/ZuPresetWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Owner {
    bool LoadPreset(ZuXMLItem*, void*) { return true; }
};

// Writes the preset file into a folder of its own on construction and removes that folder on
// destruction.
struct File {
    File() {
        // The process id keeps two runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("zu_bench_presets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Has to come before GetPresetsFilePath below, so that the manager's path leads into the
        // temporary folder and not to the user's own presets.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        manager.prefix = "Bench";
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Benchpresets>\n";
        // The presets share one short body and differ by the number in their name.
        auto preset = [&](int i) {
            text += "<preset name=\"Preset number " + std::to_string(i) + "\" compressed=\"1\">789C0300000000</preset>\n";
        };
        // n runs on through both loops: 0 to 49 at the top, 50 to 148 in folder 0, and 4999 as the
        // last.
        int n = 0;
        for (; n < 50; ++n) preset(n);
        for (int f = 0; f < 50; ++f) {
            text += "<Directory Name=\"Folder " + std::to_string(f) + "\">\n";
            for (int k = 0; k < 99; ++k) preset(n++);
            text += "</Directory>\n";
        }
        text += "</Benchpresets>\n";
        path = manager.GetPresetsFilePath();
        std::FILE* out = std::fopen(ZuSystem::ToPlatformPath(path).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    ~File() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    ZuPresetManagerT<Owner> manager;
    ZuString path;
};

File& TheFile() {
    // Written on the first call, before either timed loop, and shared by both benchmarks until the
    // program ends.
    static File file;
    return file;
}

void BM_LoadAndCollect(benchmark::State& state) {
    File& f = TheFile();
    for (auto _ : state) {
        ZuXMLItem document;
        document.LoadFromFile(f.path);
        ZuList<ZuXMLItem*> presets;
        ZuPresetManagerBase::CollectPresets(&document, presets);
        benchmark::DoNotOptimize(presets.Count());
    }
}
BENCHMARK(BM_LoadAndCollect)->Unit(benchmark::kMillisecond);

void BM_OpenPresetWindow(benchmark::State& state) {
    File& f = TheFile();
    // Stands outside the loop, so its setup isn't timed and it outlives each window.
    zubench::HeadlessGui<> gui;
    for (auto _ : state) {
        // The window is also destroyed within the round, so the time includes closing it.
        ZuPresetWindow window(f.manager, nullptr);
        // The flag and the rectangle are set before Show, so each round opens with the same
        // layout.
        window.SetFlag(ZuControlFlag::AutoSaveState, false);
        window.SetWindowRect(ZuRect(100, 50, 599, 449));
        window.Show();
        benchmark::DoNotOptimize(window.presetsList);
    }
}
BENCHMARK(BM_OpenPresetWindow)->Unit(benchmark::kMillisecond);

} // namespace
