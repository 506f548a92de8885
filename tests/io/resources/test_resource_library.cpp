/*
 * Checks ZuResourceLibrary against packs that a Python script builds, and lets a second script
 * read the packs the library writes, so that a mistake shared by its reader and writer would still
 * show. A pack is a 12-byte header (a zero word, the index length, the data length), then an XML
 * index, plain or zlib-compressed, then the data block that the entries point into by offset and
 * size. Contents are compared as pairs of id and hexadecimal bytes, which all the helpers produce.
 * Packs are loaded both as a view of memory and as a copy from a stream, and both ways must give
 * the same entries and the same errors.
 */
#include "io/resources/ZuResourceLibrary.h"

#include "../IoTestSupport.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

using namespace ZuIoTest;

namespace {

// Packs made by an independent script. The index lists an external element, entries whose
// names only begin with "resource", a duplicate identifier, a compressed entry and an element
// the reader must skip. The first output line is the pack in hexadecimal, then one line
// "id hex" per entry the reader must produce, in index order.
const char* kPackScript = R"PY(
import sys, zlib
mode = sys.stdin.read().strip()
logo = bytes(range(200))
eq = b"EQ" * 300
second = b"second logo"
packed = zlib.compress(b"inflate me " * 50)
entries = [("resource", "logo", logo, 0), ("resourceEq", "Eqpeak", eq, 0),
           ("resourceMultiBand", "LOGO", second, 0), ("Resource", "packed", packed, 1)]
data = b""
items = ['<xresource id="zustyle" filename="zustyle.zurf"/>']
expected = []
for name, rid, blob, comp in entries:
    extra = ' compressed="1"' if comp else ''
    items.append('<%s id="%s" offset="%d" size="%d"%s/>' % (name, rid, len(data), len(blob), extra))
    expected.append((rid, blob))
    data += blob
items.append('<other id="skipped" offset="0" size="1"/>')
index = ('<?xml version="1.0" encoding="utf-8"?>\n<solution><resources>' + ''.join(items) +
         '</resources></solution>').encode('utf-8')
if mode == "zlib":
    index = zlib.compress(index, 9)
pack = (0).to_bytes(4, 'little') + len(index).to_bytes(4, 'little') + len(data).to_bytes(4, 'little') + index + data
print(pack.hex())
for rid, blob in expected:
    print(rid, blob.hex())
)PY";

// Reads a pack written by the library: zlib index, parsed independently, then every entry.
const char* kReadScript = R"PY(
import sys, zlib, xml.etree.ElementTree as ET
pack = sys.stdin.buffer.read()
reserved, il, dl = (int.from_bytes(pack[i:i + 4], 'little') for i in (0, 4, 8))
assert reserved == 0 and len(pack) == 12 + il + dl, (reserved, il, dl, len(pack))
root = ET.fromstring(zlib.decompress(pack[12:12 + il]))
data = pack[12 + il:]
assert root.tag == "solution"
for e in root.find("resources"):
    if e.tag.lower().startswith("resource"):
        o, s = int(e.get("offset")), int(e.get("size"))
        print(e.get("id"), data[o:o + s].hex())
)PY";

// The entries hold the bytes as stored, so the compressed one appears here in its compressed form.
struct ScriptPack {
    Bytes pack;
    std::vector<std::pair<std::string, std::string>> entries; // id, hex
};

// Two digits make one byte, so "0a" becomes 10. A single digit left at the end is ignored.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// High half first and in lower case, to match what Python's hex() prints: 10 becomes "0a".
std::string Hex(const uint8_t* p, int32_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (int32_t i = 0; i < n; ++i) s += {d[p[i] >> 4], d[p[i] & 15]};
    return s;
}

// Splits on white space, not on line ends. It works only while no id contains a space and no entry
// is empty, as an empty one would take the next id for its bytes.
std::vector<std::pair<std::string, std::string>> Lines(std::istream& in) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string id, hex;
    while (in >> id >> hex) out.emplace_back(id, hex);
    return out;
}

ScriptPack MakeScriptPack(const std::string& mode) {
    std::istringstream out(Text(RunPython(kPackScript, BytesOf(mode))));
    ScriptPack p;
    std::string hex;
    // The first word is the pack itself and has to be taken off before Lines reads the rest of the
    // same stream as pairs.
    out >> hex;
    p.pack = FromHex(hex);
    p.entries = Lines(out);
    return p;
}

std::vector<std::pair<std::string, std::string>> Listing(ZuResourceLibrary& library) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int32_t i = 0; i < library.GetResourceCount(); ++i) {
        auto* r = library.GetResource(i);
        out.emplace_back(Utf8(r->GetId()), Hex(r->GetBytes(), r->GetSize()));
    }
    return out;
}

// The pack from memory (viewed) or copied from a stream that hands out 5 bytes per read.
enum class Loader { Memory, Stream };

// In Memory mode the library views the caller's bytes through `keep`, so both `pack` and `keep`
// must stay alive while entries are read. In Stream mode the source is gone on return, so entries
// that still read correctly have been copied.
void Load(ZuResourceLibrary& library, const Bytes& pack, Loader loader, ZuMemoryStream& keep) {
    if (loader == Loader::Memory) {
        keep.AttachBuffer(pack.data(), int32_t(pack.size()));
        library.LoadFromMemory(keep);
    } else {
        // Reads of 5 bytes split even the 12-byte header into 5, 5 and 2, so the loader has to go
        // on reading until it has the full amount.
        ScriptedStream source(pack, 5);
        library.LoadFromStream(source);
    }
}

// The lengths default to -1, meaning the true sizes. Any other value goes into the header as
// given, which lets a test announce more than the pack holds.
Bytes MakePack(const std::string& index, const Bytes& data, int64_t indexLength = -1, int64_t dataLength = -1) {
    Bytes out;
    auto word = [&](uint32_t v) {
        // Lowest byte first, whatever the machine: 0xFFFFFFF0 is stored as F0 FF FF FF.
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    word(0);
    word(uint32_t(indexLength < 0 ? index.size() : uint64_t(indexLength)));
    word(uint32_t(dataLength < 0 ? data.size() : uint64_t(dataLength)));
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::string Index(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><solution><resources>" + items + "</resources></solution>";
}

class ResourceLoaders : public ::testing::TestWithParam<std::pair<const char*, Loader>> {};

} // namespace

TEST_P(ResourceLoaders, ScriptPacksLoadWithTheirEntriesInIndexOrder) {
    // The parameter's first half picks the script's index form and the second half the loader, so
    // every test here runs for all four combinations.
    const ScriptPack script = MakeScriptPack(GetParam().first);
    ZuResourceLibrary library;
    ZuMemoryStream keep;
    Load(library, script.pack, GetParam().second, keep);
    EXPECT_EQ(Listing(library), script.entries);

    // Lookup ignores case and gives the first of two equal identifiers, rewound each time.
    auto* logo = library.Find("LoGo");
    EXPECT_EQ(Utf8(logo->GetId()), "logo");
    uint8_t some[10];
    // Moves the position away from 0. Without this read, the check after the next Find would hold
    // even if nothing were rewound.
    ASSERT_EQ(logo->GetMemoryStream().Read(some, 10), 10);
    EXPECT_EQ(library.Find("logo"), logo);
    EXPECT_EQ(logo->GetRawStream().GetPosition(), 0);
    EXPECT_EQ(Content(logo->GetMemoryStream()), Bytes(logo->GetBytes(), logo->GetBytes() + logo->GetSize()));
    EXPECT_TRUE(library.HasResource("EQPEAK"));
    EXPECT_FALSE(library.HasResource("zustyle"));
    EXPECT_FALSE(library.HasResource("skipped"));

    // A compressed entry is read through its inflating stream only.
    auto* packed = library.Find("packed");
    EXPECT_TRUE(packed->IsCompressed());
    // Raised gives the message together with the code, so both are compared at once.
    EXPECT_EQ(Raised([&] { packed->GetMemoryStream(); }),
              std::make_pair(std::string("Attempt to attach compressed resource using memory-stream."), 0));
    // The second round shows that GetZLibStream starts again from the first byte. The text is 50
    // times 11, or 550 bytes, so a 64-byte buffer needs at least nine reads and the inflating
    // state has to last between them.
    for (int round = 0; round < 2; ++round) {
        ZuStream& inflate = packed->GetZLibStream();
        std::string text;
        char buffer[64];
        for (int32_t n; (n = inflate.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        std::string expected;
        for (int i = 0; i < 50; ++i) expected += "inflate me ";
        EXPECT_EQ(text, expected);
    }

    EXPECT_EQ(Raised([&] { library.Find("missing"); }),
              std::make_pair(std::string("Cannot find requested resource (missing)."), 0));
}

INSTANTIATE_TEST_SUITE_P(PlainAndZlibIndex, ResourceLoaders,
                         ::testing::Values(std::make_pair("plain", Loader::Memory),
                                           std::make_pair("plain", Loader::Stream),
                                           std::make_pair("zlib", Loader::Memory),
                                           std::make_pair("zlib", Loader::Stream)),
                         [](const auto& info) {
                             // Gives names such as plainMemory and zlibStream. GoogleTest needs
                             // them unique and made of letters, digits or underscores.
                             return std::string(info.param.first) +
                                    (info.param.second == Loader::Memory ? "Memory" : "Stream");
                         });

TEST(ResourceLibrary, WrittenPackReadsBackHereAndInTheScript) {
    const ScriptPack script = MakeScriptPack("plain");
    ZuResourceLibrary library;
    ZuMemoryStream keep;
    Load(library, script.pack, Loader::Memory, keep);

    ZuMemoryStream saved;
    library.SaveToStream(saved);
    const Bytes written = Content(saved);
    // The script also asserts that the first word is zero and that 12 plus both lengths equals the
    // size of the pack, so a wrong header fails here even if the entries could be read.
    std::istringstream lines(Text(RunPython(kReadScript, written)));
    EXPECT_EQ(Lines(lines), script.entries);

    ZuResourceLibrary again;
    // Goes back to the first byte, where the header begins.
    saved.Seek(0, ZuStream::FromStart);
    again.LoadFromStream(saved);
    EXPECT_EQ(Listing(again), script.entries);

    // Loading again replaces the whole pack.
    Load(again, MakePack(Index("<resource id=\"only\" offset=\"1\" size=\"2\"/>"), {7, 8, 9}), Loader::Stream,
         keep);
    // Offset 1 and size 2 in {7, 8, 9} select the bytes 8 and 9, written "0809". None of the four
    // entries loaded before may remain.
    EXPECT_EQ(Listing(again), (std::vector<std::pair<std::string, std::string>>{{"only", "0809"}}));
}

TEST(ResourceLibrary, PackFileLoads) {
    const ScriptPack script = MakeScriptPack("zlib");
    TempDir dir;
    WriteFile(dir.Path("pack.zurf"), script.pack);
    ZuResourceLibrary library;
    library.LoadFromFile(ZuString::FromUTF8(dir.Path("pack.zurf").c_str()));
    EXPECT_EQ(Listing(library), script.entries);

    // A file that ends inside the data block is refused.
    WriteFile(dir.Path("short.zurf"), Bytes(script.pack.begin(), script.pack.end() - 1));
    EXPECT_EQ(Raised([&] { library.LoadFromFile(ZuString::FromUTF8(dir.Path("short.zurf").c_str())); }),
              std::make_pair(std::string("Could not read required data from stream."), 256));
    // A load that fails while the pack is being read leaves no entries behind.
    EXPECT_EQ(library.GetResourceCount(), 0);
}

TEST(ResourceLibrary, IndexWithoutResourcesGivesAnEmptyLibrary) {
    ZuResourceLibrary library;
    ZuMemoryStream keep;
    // The root has an attribute but no child. The index therefore exists although it lists
    // nothing, which is why the count is 0 while IsIndexEmpty is false; only Clear makes the index
    // itself empty.
    const std::string index = "<?xml version=\"1.0\" encoding=\"utf-8\"?><solution a=\"1\"/>";
    Load(library, MakePack(index, {1, 2}), Loader::Memory, keep);
    EXPECT_EQ(library.GetResourceCount(), 0);
    EXPECT_FALSE(library.IsIndexEmpty());
    EXPECT_EQ(Raised([&] { library.Find("logo"); }).first, "Cannot find requested resource (logo).");
    library.Clear();
    EXPECT_TRUE(library.IsIndexEmpty());
    EXPECT_EQ(library.GetData(), nullptr);
}

// Packs whose header or entries do not fit the bytes they come with are refused by both
// loaders, and nothing outside the data block becomes visible.
TEST(ResourceLibrary, MalformedPacksAreRefused) {
    const std::string read = "Could not read required data from stream.";
    const std::string good = Index("<resource id=\"a\" offset=\"0\" size=\"2\"/>");
    const Bytes data = {1, 2, 3, 4};
    // `entriesLeft` is what the library still lists after the error. Entries are added one by one,
    // so a good entry ahead of the bad one stays: "a" fits and is kept, then "b" at offset 3 with
    // size 2 would end at 5 in a block of 4.
    struct Case {
        const char* what;
        Bytes pack;
        std::string message;
        int32_t code;
        int32_t entriesLeft;
    };
    const Bytes whole = MakePack(good, data);
    // Some values aim at the arithmetic. 4294967296 is 2 to the 32nd and would become offset 0 if
    // cut to 32 bits, and the two largest 64-bit values overflow when added. The overlong index
    // asks for one byte more than follows the header, as four data bytes come after it. A missing
    // attribute is another kind of error, with code 0 in place of 256.
    std::vector<Case> cases = {
        {"empty", {}, read, 256, 0},
        {"eleven header bytes", Bytes(whole.begin(), whole.begin() + 11), read, 256, 0},
        {"index longer than the pack", MakePack(good, data, int64_t(good.size() + 5), 0), read, 256, 0},
        {"index length near 4 GiB", MakePack(good, data, 0xFFFFFFF0, 4), read, 256, 0},
        {"data longer than the pack", MakePack(good, data, -1, 5), read, 256, 0},
        {"data length near 4 GiB", MakePack(good, data, -1, 0xFFFFFFF0), read, 256, 0},
        {"entry past the end",
         MakePack(Index("<resource id=\"a\" offset=\"0\" size=\"1\"/><resource id=\"b\" offset=\"3\" size=\"2\"/>"),
                  data),
         "Resource (b) lies outside the data block.", 256, 1},
        {"offset beyond 32 bits", MakePack(Index("<resource id=\"c\" offset=\"4294967296\" size=\"1\"/>"), data),
         "Resource (c) lies outside the data block.", 256, 0},
        {"offset and size that overflow",
         MakePack(Index("<resource id=\"d\" offset=\"9223372036854775807\" size=\"9223372036854775807\"/>"), data),
         "Resource (d) lies outside the data block.", 256, 0},
        {"negative size", MakePack(Index("<resource id=\"e\" offset=\"1\" size=\"-1\"/>"), data),
         "Resource (e) lies outside the data block.", 256, 0},
        {"missing size",
         MakePack(Index("<resource id=\"a\" offset=\"0\" size=\"1\"/><resource id=\"f\" offset=\"0\"/>"), data),
         "Could not find required attribute (size).", 0, 1},
    };
    for (const Case& c : cases) {
        // Both loaders must give the same message, code and remaining count, although one checks
        // lengths against bytes in memory and the other finds out by reading.
        for (Loader loader : {Loader::Memory, Loader::Stream}) {
            SCOPED_TRACE(std::string(c.what) + (loader == Loader::Memory ? " (memory)" : " (stream)"));
            // A new library for each run, so that the count afterwards comes from this load alone.
            ZuResourceLibrary library;
            ZuMemoryStream keep;
            EXPECT_EQ(Raised([&] { Load(library, c.pack, loader, keep); }), std::make_pair(c.message, c.code));
            EXPECT_EQ(library.GetResourceCount(), c.entriesLeft);
        }
    }
}
