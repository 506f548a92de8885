// MD5 of one 256 MiB file: the MD5 stream fed from a file stream against md5sum.
#include "io/ZuMD5Stream.h"
#include "io/ZuStdFileStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Compares hashing in this process with the md5sum program on one generated file. File writes that
// file on its first call and afterwards returns the same path, so both benchmarks read equal
// bytes. Each measured pass opens the file anew, and the time is taken on the wall clock because
// md5sum works in a child process.
const std::string& File() {
    static const std::string path = [] {
        // The process id keeps two runs at the same time apart.
        std::string p = "/tmp/zu_bench_md5_" + std::to_string(::getpid()) + ".bin";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::mt19937_64 rng(3);
        // 131072 words of 8 bytes are 1 MiB, and the loop writes 256 of them.
        std::vector<uint64_t> block(1 << 17);
        for (int i = 0; i < 256; ++i) {
            for (auto& x : block) x = rng();
            std::fwrite(block.data(), 8, block.size(), f);
        }
        std::fclose(f);
        std::atexit([] { std::remove(File().c_str()); });
        return p;
    }();
    return path;
}

void MD5Stream(benchmark::State& state) {
    const std::string& path = File();
    std::vector<uint8_t> block(1 << 16);
    for (auto _ : state) {
        ZuStdFileStream file(ZuString::FromUTF8(path.c_str()), ZuStdFileStream::ModeRead);
        ZuMD5Stream md5;
        int32_t n;
        while ((n = file.Read(block.data(), static_cast<int32_t>(block.size()))) > 0) md5.Write(block.data(), n);
        md5.Finish();
        // The digest is consumed so that the hashing cannot be optimised away.
        benchmark::DoNotOptimize(md5.GetDigestHex());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (256 << 20));
}

void Md5sum(benchmark::State& state) {
    const std::string command = "md5sum '" + File() + "' > /dev/null";
    for (auto _ : state) {
        int status = std::system(command.c_str());
        benchmark::DoNotOptimize(status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (256 << 20));
}

} // namespace

BENCHMARK(MD5Stream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
