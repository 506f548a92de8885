// The install engine writing 200 MiB of raw entries (four of 50 MiB, no digest) from a library
// file into a folder, against `cp` of the same four files followed by `sync` of the copies (the
// engine puts every file on the disk before renaming it into place). Sources are read once
// before timing (page cache).
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSetupOperations.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

// Times the install engine against shell commands on the same generated bytes. Prepare builds the
// input once, whichever benchmark runs first: four loose files for cp, and one library file
// holding the same four blocks back to back, followed by an XML index and a short tail. The engine
// side loads that library before its loop and times only Plan; the other side times a whole
// command line. The folder's name in gFolder is shared by both and by the cleanup at exit.
constexpr size_t kEntry = 50u << 20;
constexpr int kEntries = 4;
std::string gFolder;

// Returns the 16 raw digest bytes, not hex text, since the library's tail stores them that way.
// Finish has to come before WriteDigest.
std::string Md5(const std::string& data) {
    ZuMD5Stream md5;
    md5.Write(data.data(), static_cast<int32_t>(data.size()));
    md5.Finish();
    ZuMemoryStream out;
    md5.WriteDigest(out);
    return std::string(reinterpret_cast<const char*>(out.GetSharedBuffer().Data()), 16);
}

void Prepare() {
    // A folder name already set means the files exist, so the second benchmark reuses them.
    if (!gFolder.empty()) return;
    char pattern[] = "/tmp/bench_install.XXXXXX";
    gFolder = mkdtemp(pattern);
    std::mt19937 random(3);
    std::string entry(kEntry, '\0');
    for (char& c : entry) c = static_cast<char>(random());
    std::string index = "<install name=\"B\"><files enabled=\"1\" currentpath=\"" + gFolder + "/ours\">";
    std::ofstream library(gFolder + "/lib", std::ios::binary);
    for (int i = 0; i < kEntries; ++i) {
        // The first byte differs per entry, so no two of the four blocks are equal.
        entry[0] = static_cast<char>(i);
        library.write(entry.data(), std::streamsize(entry.size()));
        std::ofstream(gFolder + "/f" + std::to_string(i), std::ios::binary).write(entry.data(), std::streamsize(entry.size()));
        // Offsets count from the start of the library: with 52428800 bytes an entry, f2 starts at
        // 104857600.
        index += "<file name=\"f" + std::to_string(i) + "\" op=\"create\" filestart=\"" + std::to_string(i * kEntry) +
                 "\" filesize=\"" + std::to_string(kEntry) + "\"/>";
    }
    index += "</files></install>";
    library << index << Md5(index);
    // The index length as eight bytes, lowest first: a length of 600 (0x258) gives 0x58, 0x02 and
    // six zeros.
    for (int i = 0; i < 8; ++i) library.put(static_cast<char>(static_cast<uint64_t>(index.size()) >> (8 * i)));
    for (int i = 0; i < 4; ++i) library.put('\0');
    // Closed here so that buffered bytes reach the file before cat reads it.
    library.close();
    std::system(("cat " + gFolder + "/lib " + gFolder + "/f* > /dev/null; mkdir -p " + gFolder + "/cp").c_str());
}

void BM_EngineWritesEntries(benchmark::State& state) {
    Prepare();
    ZuStdFileStream file(ZuString::FromUTF8((gFolder + "/lib").c_str()), ZuStdFileStream::ModeRead);
    ZuLargeResourceLibrary library;
    library.Load(file);
    ZuSetupOperations operations;
    for (auto _ : state) operations.Plan(library, &library, nullptr, false);
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntry));
}
BENCHMARK(BM_EngineWritesEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CpAndSync(benchmark::State& state) {
    Prepare();
    const std::string command = "cp " + gFolder + "/f0 " + gFolder + "/f1 " + gFolder + "/f2 " + gFolder + "/f3 " +
                                gFolder + "/cp/ && sync " + gFolder + "/cp/f0 " + gFolder + "/cp/f1 " + gFolder +
                                "/cp/f2 " + gFolder + "/cp/f3";
    for (auto _ : state) std::system(command.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntry));
}
// Wall time, because the work happens in child processes whose CPU time the benchmark's own clock
// does not count.
BENCHMARK(BM_CpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The folder goes when the program ends.
struct Cleanup {
    // gCleanup is defined after gFolder and so destroyed before it: the name is still valid here.
    // It is empty when no benchmark ran.
    ~Cleanup() {
        if (!gFolder.empty()) std::system(("rm -rf " + gFolder).c_str());
    }
} gCleanup;

} // namespace
