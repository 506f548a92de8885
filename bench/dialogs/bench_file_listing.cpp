// Listing a folder of 10,000 files into the file list box against a bare readdir and sort of
// the same names (the same case-blind order).
#include "dialogs/ZuFileListBox.h"

#include "bench/gui/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kFiles = 10000;

struct Folder : zubench::ScratchFolder {
    Folder() : ScratchFolder("zu_bench_listing") {
        // 7919 shares no factor with 10,000, so each number from 0 to 9,999 comes up once, in
        // scattered order: i = 1 gives 7919 and i = 2 gives 5838. The files are thus not created
        // in sorted order.
        for (int i = 0; i < kFiles; ++i) Touch(path + "/File " + std::to_string((i * 7919) % kFiles) + ".txt");
    }
};

Folder& TheFolder() {
    // Built on the first call, which both benchmarks make ahead of their timed loop, and shared by
    // them from then on.
    static Folder folder;
    return folder;
}

void BM_FileListBox(benchmark::State& state) {
    const ZuString dir = ZuString::FromUTF8(TheFolder().path.c_str());
    ZuFileListBox list(nullptr, ZuString("files"), false);
    for (auto _ : state) {
        list.SetDirectory(dir, nullptr);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
    state.counters["rows"] = list.GetItemCount();
}

void BM_ReaddirAndSort(benchmark::State& state) {
    const std::string& dir = TheFolder().path;
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d)) {
            // Keeps regular files only, which also drops the entries . and ..
            if (e->d_type != DT_REG) continue;
            // Copied because the next readdir may overwrite the entry.
            names.emplace_back(e->d_name);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
        benchmark::DoNotOptimize(names.data());
    }
}

} // namespace

BENCHMARK(BM_FileListBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirAndSort)->Unit(benchmark::kMillisecond);
