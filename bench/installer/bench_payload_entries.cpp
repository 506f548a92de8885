// A 64 MiB entry of a large resource library read to its end, raw and bzip2-compressed,
// against the programs that do the same work on the same bytes: `cat` and `bzip2 -dc` for
// entries without a digest, `md5sum` and `bzip2 -dc | md5sum` for entries checked against
// their "md5". The files live in a temporary folder, read once before timing (page cache).
#include "installer/ZuBZIPStream.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "core/ZuSharedBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times reading one large library entry against command line tools fed the same content. Setup
// generates the content once, compresses it with the bzip2 program and wraps it into four
// libraries: raw or compressed, each with and without a digest. ReadEntry opens a library and
// drains its entry, while RunToNull runs a tool through the shell; the benchmarks differ only in
// the file or command they pass. Both helpers abort on a short read or a failed command, so a
// broken run cannot pass for a fast one.
extern char** environ;

namespace {

constexpr size_t kSize = 64u << 20;
// A second copy of the folder name for the exit handler, which has no captures and so needs a
// global.
std::string gFolder;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

// The lowest bytes of v, least significant first: LE(7, 4) gives 07 00 00 00.
std::string LE(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

// Feeds the data in pieces of at most 1 MiB, the last one shorter, since Write takes a 32-bit
// length. Returns 16 raw bytes; the hex form used for the "md5" attribute is made in Setup.
std::string Md5(const std::string& data) {
    ZuMD5Stream md5;
    for (size_t at = 0; at < data.size(); at += 1 << 20)
        md5.Write(data.data() + at, static_cast<int32_t>(std::min<size_t>(1 << 20, data.size() - at)));
    md5.Finish();
    ZuMemoryStream out;
    md5.WriteDigest(out);
    return std::string(reinterpret_cast<const char*>(out.GetSharedBuffer().Data()), 16);
}

// A library of one entry: block, then the index (bzip2-compressed when flags say so) and the tail.
std::string Library(const std::string& block, int64_t size, const std::string& digestHex, uint32_t flags) {
    // filesize is the length of the unpacked content even when block is compressed, and it is what
    // ReadEntry's total is compared with. The md5 attribute is left out when digestHex is empty.
    std::string index = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Bench\"><file name=\"big\" "
                        "filestart=\"0\" filesize=\"" + std::to_string(size) + "\"" +
                        (digestHex.empty() ? "" : " md5=\"" + digestHex + "\"") + "/></install>\n";
    std::string stored = index;
    if (flags & 2) {
        ZuMemoryStream packed;
        ZuBZIPStream bz(&packed, true, 100);
        bz.Write(index.data(), static_cast<int32_t>(index.size()));
        // The stream is finished and closed before packed is read, so that the last compressed
        // block is in it.
        bz.Finish();
        bz.Close();
        stored.assign(reinterpret_cast<const char*>(packed.GetSharedBuffer().Data()), static_cast<size_t>(packed.GetSize()));
    }
    // The digest covers the index as plain XML, while the length counts the bytes as stored, after
    // any compression.
    return block + stored + Md5(index) + LE(stored.size(), 8) + LE(flags, 4);
}

struct Files {
    std::string folder, content, bz2, rawPlain, rawChecked, bzPlain, bzChecked;
};

const Files& Setup() {
    // A static filled by a lambda: the files are built on the first call only, and later
    // benchmarks get the same paths.
    static const Files files = [] {
        Files f;
        char pattern[] = "/tmp/zu_bench_payload_XXXXXX";
        f.folder = mkdtemp(pattern);
        // Text-like bytes: words with a random one now and then (bzip2 works as on real files).
        std::mt19937 rng(5);
        const char* words[] = {"gain ", "threshold ", "ratio ", "attack ", "release ", "knee ", "<file name=\"", "\"/>\n"};
        std::string content;
        content.reserve(kSize);
        while (content.size() < kSize) {
            content += words[rng() % 8];
            // About one word in eight is followed by a number.
            if ((rng() & 7) == 0) content += std::to_string(rng());
        }
        // The last word may run past the end; the cut gives exactly kSize bytes, which ReadEntry
        // insists on.
        content.resize(kSize);
        f.content = f.folder + "/content";
        WriteAll(f.content, content);
        // -k keeps the uncompressed file, which cat and md5sum still need.
        std::system(("bzip2 -k -9 " + f.content).c_str());
        f.bz2 = f.content + ".bz2";
        // The tool's own output becomes the library's block, so both sides decompress identical
        // bytes.
        const std::string block = ReadAll(f.bz2);
        const ZuSharedBuffer hex = ZuMD5Stream::HexDigestOf(content.data(), static_cast<int32_t>(content.size())).ToUTF8(false);
        const std::string digest(reinterpret_cast<const char*>(hex.Data()), static_cast<size_t>(hex.Size()));
        f.rawPlain = f.folder + "/raw.lrl";
        f.rawChecked = f.folder + "/raw-md5.lrl";
        f.bzPlain = f.folder + "/bz.lrl";
        f.bzChecked = f.folder + "/bz-md5.lrl";
        WriteAll(f.rawPlain, Library(content, kSize, "", 0));
        WriteAll(f.rawChecked, Library(content, kSize, digest, 0));
        // 7 & 2 is not zero, so Library compresses the index here as well.
        WriteAll(f.bzPlain, Library(block, kSize, "", 7));
        WriteAll(f.bzChecked, Library(block, kSize, digest, 7));
        // The contents are dropped; reading them is only meant to bring the files into the page
        // cache.
        for (const std::string& p : {f.content, f.bz2, f.rawPlain, f.rawChecked, f.bzPlain, f.bzChecked}) ReadAll(p);
        gFolder = f.folder;
        // Registered before files is fully constructed, so the handler runs after files is
        // destroyed and must not touch it. gFolder was constructed earlier and is still alive
        // then.
        std::atexit([] { std::filesystem::remove_all(gFolder); });
        return f;
    }();
    return files;
}

// Opening the file and loading the index are part of the measured time, just as the tools pay for
// their own start on each pass.
void ReadEntry(const std::string& path) {
    ZuStdFileStream file(ZuString::FromUTF8(path.c_str()), ZuStdFileStream::ModeRead);
    ZuLargeResourceLibrary library;
    library.Load(file);
    // Declared after file and library, so the entry stream is destroyed before both.
    std::unique_ptr<ZuStream> entry(library.OpenEntry(library.GetChild(0)));
    // Static, so the 64 KiB buffer is allocated once and not in each pass.
    static std::vector<char> block(1 << 16);
    int64_t total = 0;
    // Both 0 and a negative result end the loop; the total below tells a full read from a short
    // one.
    for (int32_t n; (n = entry->Read(block.data(), static_cast<int32_t>(block.size()))) > 0;) total += n;
    if (total != static_cast<int64_t>(kSize)) std::abort();
    benchmark::DoNotOptimize(block.data());
}

// Runs a command line with its output thrown away.
void RunToNull(const std::string& command) {
    const std::string line = command + " >/dev/null";
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(line.c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal and a non-zero exit status both count as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void RawOurs(benchmark::State& state) {
    const Files& f = Setup();
    for (auto _ : state) ReadEntry(f.rawPlain);
}
void RawCat(benchmark::State& state) {
    const Files& f = Setup();
    // exec lets the tool replace the shell, which saves a second process.
    for (auto _ : state) RunToNull("exec cat " + f.content);
}
void RawOursChecked(benchmark::State& state) {
    const Files& f = Setup();
    for (auto _ : state) ReadEntry(f.rawChecked);
}
void RawMd5sum(benchmark::State& state) {
    const Files& f = Setup();
    for (auto _ : state) RunToNull("exec md5sum " + f.content);
}
void Bzip2Ours(benchmark::State& state) {
    const Files& f = Setup();
    for (auto _ : state) ReadEntry(f.bzPlain);
}
void Bzip2Dc(benchmark::State& state) {
    const Files& f = Setup();
    for (auto _ : state) RunToNull("exec bzip2 -dc " + f.bz2);
}
void Bzip2OursChecked(benchmark::State& state) {
    const Files& f = Setup();
    for (auto _ : state) ReadEntry(f.bzChecked);
}
void Bzip2DcMd5sum(benchmark::State& state) {
    const Files& f = Setup();
    // No exec, as the shell has to run both ends of the pipe. The status RunToNull sees is that of
    // md5sum, the last command.
    for (auto _ : state) RunToNull("bzip2 -dc " + f.bz2 + " | md5sum");
}

} // namespace

// Wall time throughout, since the tools run in child processes.
BENCHMARK(RawOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(RawCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(RawOursChecked)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(RawMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Only two passes for the bzip2 rows.
BENCHMARK(Bzip2Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Bzip2Dc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Bzip2OursChecked)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Bzip2DcMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
