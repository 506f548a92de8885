// Trees. Reading a folder of 10,000 entries into directory items should cost at most 2× a
// plain opendir/readdir of the same folder with std::sort of the names; an Update of an open
// tree of 100,000 items at most 12× one of 10,000 items (one walk over the shown items).

#include "gui/trees/ZuDirectoryTreeDynamic.h"
#include "gui/trees/ZuTreeControl.h"

#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 10,000 subfolders, made once for the run.
const std::string& Folder() {
    static const std::string path = [] {
        fs::path dir = fs::temp_directory_path() / ("zu_bench_tree_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 0; i < 10000; ++i) fs::create_directory(dir / ("folder" + std::to_string(i * 7919 % 10000)));
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("zu_bench_tree_" + std::to_string(::getpid()))); });
        return dir.string();
    }();
    return path;
}

void BM_DirectoryItemsRead(benchmark::State& state) {
    const ZuString path = ZuString::FromUTF8(Folder().c_str());
    for (auto _ : state) {
        ZuDirectoryTreeDynamic root(path, false, false);
        benchmark::DoNotOptimize(root.GetChildCount());
    }
}
BENCHMARK(BM_DirectoryItemsRead)->Unit(benchmark::kMillisecond);

// The reference: the same names through readdir, kept as folders, sorted.
void BM_ReaddirAndSort(benchmark::State& state) {
    const std::string path = Folder();
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(path.c_str());
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
            if (e->d_type == DT_DIR) names.emplace_back(e->d_name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ReaddirAndSort)->Unit(benchmark::kMillisecond);

// An open tree of n items: 100 folders of n / 100 leaves each below a hidden root.
void BM_TreeUpdate(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    ZuControl parent(nullptr, ZuString("parent"));
    auto* tree = new ZuTreeControl(&parent, ZuString("tree"));
    tree->CreateEmptyRoot();
    tree->SetTreeFlag(ZuTreeFlag::ShowRoot, false);
    tree->itemHeight = 18;
    ZuTreeControlItem* root = tree->GetRoot();
    for (int32_t f = 0; f < 100; ++f) {
        ZuTreeControlItem* folder = root->AddChild(new ZuTreeControlItem());
        for (int32_t i = 0; i < n / 100 - 1; ++i) folder->AddChild(new ZuTreeControlItem());
    }
    tree->sizex = 304;
    tree->sizey = 404;
    tree->clientRect = tree->clientClipRect = ZuRect(2, 2, 301, 401);
    for (auto _ : state) tree->Update();
    state.counters["rows"] = tree->totalRows;
}
BENCHMARK(BM_TreeUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

