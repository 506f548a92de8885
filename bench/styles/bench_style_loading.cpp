// Choosing and reading the built-in style from the styles folder (LoadConfiguration, then the
// textured ReadDefinition) against the bare work of the same file: reading it, inflating its
// index and every compressed payload with zlib and parsing the index with expat.
#include "core/ZuStringList.h"
#include "graphics/fonts/ZuFont.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/ZuTexturedStyle.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class Textured : public ZuTexturedStyle {
public:
    // These overrides give empty answers, so the class can be instantiated for loading without
    // drawing a control.
    int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
    void GetBorders(int32_t, int32_t, int32_t& x, int32_t& y) override { x = y = 0; }
    void PaintControl(ZuControl*, ZuDrawer*) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}
};

std::string ReadAll(const std::string& path) {
    // Opening at the end lets tellg give the size, after which the read starts again from 0. If
    // the file cannot be opened, tellg gives -1 and the string's constructor throws
    // std::length_error.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string out(size_t(in.tellg()), '\0');
    in.seekg(0);
    in.read(out.data(), std::streamsize(out.size()));
    return out;
}

// The user's styles folder in a folder of the benchmark's own, holding Default.zurf.
const std::string& Folder() {
    // The lambda runs once, on the first call. The benchmarks call Folder() before their loops, so
    // the environment variable, the folder and the font roots are in place before a style is
    // loaded and are not timed.
    static const std::string folder = [] {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/bench_styles_XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        const std::string root = pattern;
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        ::mkdir((root + "/ZuTexturedStyles").c_str(), 0700);
        // The temporary stream closes at the end of this statement, so the copy is complete on
        // disk before it is read.
        std::ofstream(root + "/ZuTexturedStyles/Default.zurf", std::ios::binary) << ReadAll(ZU_DEFAULT_STYLE_PACK);
        ZuStringList roots;
        roots.Append("/usr/share/fonts/truetype/dejavu");
        ZuFont::SetFontRoots(roots);
        return root + "/ZuTexturedStyles/Default.zurf";
    }();
    return folder;
}

void BM_LoadConfigurationAndReadDefinition(benchmark::State& state) {
    Folder();
    ZuXMLItem configuration("StyleConfiguration");
    for (auto _ : state) {
        // A new style for each iteration prevents one pass from reusing what an earlier one
        // loaded.
        Textured style;
        style.LoadConfiguration(&configuration);
        style.ReadDefinition(nullptr);
        benchmark::DoNotOptimize(style.GetStdIcon(0));
    }
}
BENCHMARK(BM_LoadConfigurationAndReadDefinition)->Unit(benchmark::kMillisecond);

// Inflates a whole zlib stream in chunks of up to 65,536 bytes: 150,000 bytes of output arrive as
// 65,536, 65,536 and 18,928. Truncated or damaged data ends the loop with a code other than
// Z_STREAM_END, and the function throws after releasing the zlib state.
std::string Inflate(const char* data, size_t size) {
    std::string out;
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    char buffer[1 << 16];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so the difference is the part of the buffer it
        // filled.
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("inflate");
    return out;
}

struct Entry {
    // The offset counts from the first byte after the compressed index, not from the start of the
    // file.
    size_t offset = 0, size = 0;
    bool compressed = false;
};

void XMLCALL Start(void* user, const XML_Char* name, const XML_Char** attributes) {
    // Eight matching characters accept "resource" and also the container "resources", which the
    // test on the ninth character turns away. Reading name[8] is in bounds because for "resource"
    // it is the terminator.
    if (std::strncmp(name, "resource", 8) != 0 || name[8] == 's') return;
    Entry e;
    // Expat passes names and values alternately and ends the array with a null pointer, hence the
    // step of 2.
    for (int i = 0; attributes[i]; i += 2) {
        if (!std::strcmp(attributes[i], "offset")) e.offset = std::strtoul(attributes[i + 1], nullptr, 10);
        else if (!std::strcmp(attributes[i], "size")) e.size = std::strtoul(attributes[i + 1], nullptr, 10);
        else if (!std::strcmp(attributes[i], "compressed")) e.compressed = attributes[i + 1][0] == '1';
    }
    static_cast<std::vector<Entry>*>(user)->push_back(e);
}

void BM_ZlibAndExpatReference(benchmark::State& state) {
    const std::string& path = Folder();
    for (auto _ : state) {
        const std::string data = ReadAll(path);
        uint32_t n = 0;
        // Bytes 4 to 7 give the compressed length of the index, which starts at byte 12; the
        // payloads follow it. With n = 1000, an entry at offset 50 starts at byte 1062.
        std::memcpy(&n, data.data() + 4, 4);
        const std::string index = Inflate(data.data() + 12, n);
        std::vector<Entry> entries;
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &entries);
        XML_SetStartElementHandler(parser, Start);
        if (XML_Parse(parser, index.data(), int(index.size()), 1) != XML_STATUS_OK) throw std::runtime_error("expat");
        XML_ParserFree(parser);
        size_t bytes = 0;
        // Entries stored uncompressed need no zlib work and are passed over. The sum of the
        // inflated sizes keeps the results in use.
        for (const Entry& e : entries)
            if (e.compressed) bytes += Inflate(data.data() + 12 + n + e.offset, e.size).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ZlibAndExpatReference)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The file part alone: choosing it and loading the pack.
void BM_LoadConfigurationOnly(benchmark::State& state) {
    // Subtracting this benchmark's time from that of BM_LoadConfigurationAndReadDefinition leaves
    // roughly the cost of reading the definition.
    Folder();
    ZuXMLItem configuration("StyleConfiguration");
    for (auto _ : state) {
        Textured style;
        style.LoadConfiguration(&configuration);
        benchmark::DoNotOptimize(style.HasResources());
    }
}
BENCHMARK(BM_LoadConfigurationOnly)->Unit(benchmark::kMillisecond);
} // namespace
