// A random mix over a preset file of 1,000 packed presets against reading that file alone: the
// mix decodes only the presets it takes (at most six), so it should cost little more than the
// read.

#include <benchmark/benchmark.h>

#include "core/ZuRandomSeed.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "presets/ZuPresetManager.h"
#include "tests/support/ZuOwnTemporaryFolder.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using ZuTest::OwnTemporaryFolder;

namespace {

struct Target {
    // Does no work, so no plug-in's time for taking over settings enters the measurement.
    bool LoadPreset(ZuXMLItem*, void*) { return true; }
};

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: as a signed char, a byte from 0x80 up would shift to a negative
    // index into digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A settings document of some 60 attributes and a few children, as a product's preset holds.
std::string Settings(int32_t i) {
    std::string s = "<settings Version=\"459520\"";
    // Values run from 0 to 0.96. For i = 1 and k = 2, 33 % 97 * 0.01 is written as 0.330000. The
    // values repeat after 97 presets, while the presets' names stay distinct.
    for (int32_t k = 0; k < 60; ++k) s += " parameter" + std::to_string(k) + "=\"" + std::to_string((i * 31 + k) % 97 * 0.01) + "\"";
    s += "><Controllers/><graph><Point x=\"0\" y=\"0\"/><Point x=\"1\" y=\"1\"/></graph></settings>";
    return s;
}

ZuPresetManagerT<Target>& Manager() {
    // Built on the first call and held by a pointer that is not deleted here, so the manager lives
    // until the process ends.
    static ZuPresetManagerT<Target>* m = [] {
        const std::string dir = OwnTemporaryFolder("zu-bench-random-mix");
        // Set before the manager is made and asked for its file, so that it looks in the temporary
        // folder.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        ZuEnsureModule();
        auto* manager = new ZuPresetManagerT<Target>();
        // Static because the manager keeps its address after this lambda has returned.
        static Target target;
        manager->prefix = "Bench";
        manager->target = &target;
        // Spelled out by hand, so it has to agree with the place and name the manager derives from
        // the folder and the prefix "Bench".
        const std::string path = dir + "/Benchpresets.xml";
        std::string command = "mkdir -p '" + dir + "'";
        if (std::system(command.c_str()) != 0) std::abort();
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Benchpresets>";
        for (int32_t i = 0; i < 1000; ++i) {
            const std::string text = Settings(i);
            uLongf size = compressBound(text.size());
            std::string packed(size, '\0');
            compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(text.data()),
                      text.size(), 6);
            // Cuts the buffer from the upper bound to the real length; otherwise the unused zeros
            // would be hex-encoded into the preset as well.
            packed.resize(size);
            body += "<preset name=\"p" + std::to_string(i) + "\" compressed=\"1\">" + Hex(packed) + "</preset>";
        }
        body += "</Benchpresets>";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
        return manager;
    }();
    return *m;
}

void BM_ReadPresetFile(benchmark::State& state) {
    ZuPresetManagerT<Target>& m = Manager();
    for (auto _ : state) {
        // A new document and list in each round, so the file is read in full every time instead of
        // adding to the last result.
        ZuXMLItem document;
        ZuList<ZuXMLItem*> presets;
        benchmark::DoNotOptimize(m.ReadPresets(document, presets));
    }
}
BENCHMARK(BM_ReadPresetFile)->Unit(benchmark::kMillisecond);

void BM_RandomMix(benchmark::State& state) {
    ZuPresetManagerT<Target>& m = Manager();
    // Seeded once before the loop, not in it: a run repeats the same sequence of draws, while its
    // rounds can still pick different presets.
    ZuRandomSeed::Set(1);
    for (auto _ : state) benchmark::DoNotOptimize(m.GenerateRandomSettingsFromPresets());
}
BENCHMARK(BM_RandomMix)->Unit(benchmark::kMillisecond);

} // namespace
