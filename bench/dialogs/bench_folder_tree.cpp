// Opening a folder of 1,000 subfolders in the directory tree and deciding every row's expander
// (one subfolder looked for in each) against bare readdir calls doing the same: the folder's
// subfolders sorted case-blind, then in each subfolder readdir up to its first folder entry.
#include "bench/gui/support/ScratchFolder.h"
#include "gui/trees/ZuDirectoryTreeDynamic.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesEach = 20;

struct Folder : zubench::ScratchFolder {
    Folder() : ScratchFolder("zu_bench_tree") {
        for (int i = 0; i < kFolders; ++i) {
            const std::string sub = path + "/Folder " + std::to_string((i * 7919) % kFolders);
            ::mkdir(sub.c_str(), 0755);
            ::mkdir((sub + "/inner").c_str(), 0755);
            for (int f = 0; f < kFilesEach; ++f) Touch(sub + "/file" + std::to_string(f));
        }
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void BM_TreeOpenFolder(benchmark::State& state) {
    const ZuString dir = ZuString::FromUTF8(TheFolder().path.c_str());
    int64_t expanders = 0, listed = 0;
    for (auto _ : state) {
        ZuDirectoryTreeDynamic root(dir, false, false);
        expanders = listed = 0;
        const int32_t n = root.GetChildCount();
        for (int32_t i = 0; i < n; ++i) {
            ZuDirectoryTreeDynamic* child = root.GetChild(i);
            if (!child->HasNoChildren()) ++expanders;
            if (child->listState & ZuDirectoryTreeDynamic::Read) ++listed;
        }
        benchmark::DoNotOptimize(expanders);
    }
    state.counters["expanders"] = static_cast<double>(expanders);
    // Subfolders whose whole listing was read: none, the probe reads no more than it needs.
    state.counters["listed"] = static_cast<double>(listed);
}

void BM_ReaddirProbes(benchmark::State& state) {
    const std::string& dir = TheFolder().path;
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d)) {
            if (e->d_type != DT_DIR || e->d_name[0] == '.') continue;
            names.emplace_back(e->d_name);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
        int expanders = 0;
        for (const std::string& name : names) {
            DIR* sub = ::opendir((dir + "/" + name).c_str());
            while (dirent* e = ::readdir(sub)) {
                if (e->d_type != DT_DIR || std::string(e->d_name) == "." || std::string(e->d_name) == "..") continue;
                ++expanders;
                break;
            }
            ::closedir(sub);
        }
        benchmark::DoNotOptimize(expanders);
    }
}

} // namespace

BENCHMARK(BM_TreeOpenFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirProbes)->Unit(benchmark::kMillisecond);
