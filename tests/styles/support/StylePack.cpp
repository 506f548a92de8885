/*
 * Style packs are assembled here in memory: Minimal supplies the XML children and cursor images,
 * tests may then edit the builder's public fields, and Build joins a 12-byte header, the index and
 * the payloads. IndexText and Build walk the entries separately, so both must use the same order
 * and compression for the offsets to hold. TestStyle passes such bytes to and from a style through
 * a memory stream.
 */
#include "tests/styles/support/StylePack.h"

#include "core/ZuStringList.h"
#include "io/ZuMemoryStream.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ZuStyleTest {

Bytes Tga(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    Bytes t(18, 0);
    t[2] = 2;
    // Sizes are stored low byte first: a width of 300 becomes 44, 1.
    t[12] = uint8_t(width), t[13] = uint8_t(width >> 8);
    t[14] = uint8_t(height), t[15] = uint8_t(height >> 8);
    t[16] = 32;
    t[17] = 0x28;
    for (int32_t i = 0; i < width * height; ++i) t.insert(t.end(), {b, g, r, a});
    return t;
}

Bytes ZlibCompress(const Bytes& data) {
    // compressBound gives the worst-case size; compress2 then puts the real length in n, and the
    // buffer is cut to it.
    uLongf n = compressBound(uLong(data.size()));
    Bytes out(n);
    if (compress2(out.data(), &n, data.data(), uLong(data.size()), 9) != Z_OK) throw std::runtime_error("zlib");
    out.resize(n);
    return out;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PackBuilder PackBuilder::Minimal(const std::string& fontFace) {
    PackBuilder p;
    // Other fixtures edit this text by searching for "<colors " and "FF000080", so changing either
    // spelling breaks them.
    p.children = "<defaultcontrolsizes/><minimalcontrolsizes/>"
                 "<colors text=\"FF000080\" shape=\"00FF00\" highlight=\"0000FFFF\" light=\"FFFFFFFF\" "
                 "dark=\"202020FF\" red=\"FF0000FF\" green=\"00FF00FF\" blue=\"0000FFFF\"/>"
                 "<fonts>";
    for (const char* f : ZuStyleNames::kStdFonts)
        if (std::string(f) != "large4") p.children += "<" + std::string(f) + "><face name=\"" + fontFace + "\"/></" + f + ">";
    p.children += "</fonts>";
    p.AddCursors();
    return p;
}

void PackBuilder::AddCursors() {
    for (const char* c : ZuStyleNames::kStdCursors) entries.push_back({std::string("cursor") + c, Tga(2, 2, 1, 2, 3, 255), true, ""});
}

std::string PackBuilder::IndexText() const {
    std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<zustyle iconcolor=\"102030FF\" " + rootAttributes +
                    ">" + children + "<resources>";
    // Offsets count from the start of the payload area and add up stored sizes, after compression:
    // entries of 40 and 25 bytes get offsets 0 and 40.
    size_t offset = 0;
    for (const Entry& e : entries) {
        size_t size = e.compress ? ZlibCompress(e.payload).size() : e.payload.size();
        x += "<resource" + e.id + " id=\"" + e.id + "\" offset=\"" + std::to_string(offset) + "\" size=\"" +
             std::to_string(size) + "\" compressed=\"" + (e.compress ? "1" : "0") + "\" " + e.extra + "/>";
        offset += size;
    }
    return x + "</resources></zustyle>";
}

Bytes PackBuilder::Build() const {
    std::string text = IndexText();
    Bytes index(text.begin(), text.end());
    if (compressIndex) index = ZlibCompress(index);
    Bytes data;
    for (const Entry& e : entries) {
        Bytes p = e.compress ? ZlibCompress(e.payload) : e.payload;
        data.insert(data.end(), p.begin(), p.end());
    }
    // The first four bytes stay zero; then come the stored sizes of index and payloads, low byte
    // first. They're taken after compression, so an index of 300 stored bytes is written as 44, 1,
    // 0, 0.
    Bytes out(12, 0);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = uint8_t(index.size() >> (8 * i));
        out[8 + i] = uint8_t(data.size() >> (8 * i));
    }
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void TestStyle::LoadBytes(const Bytes& bytes) {
    ZuMemoryStream s;
    s.AttachBuffer(bytes.data(), int32_t(bytes.size()));
    Load(s);
}

Bytes TestStyle::SaveBytes() {
    ZuMemoryStream s;
    Save(s);
    s.Seek(0, ZuStream::FromStart);
    const uint8_t* d = s.GetData();
    // Copied out while the stream that owns the data still exists.
    return Bytes(d, d + s.GetSize());
}

void UseTestFonts() {
    ZuStringList roots;
    roots.Append("/usr/share/fonts/truetype/dejavu");
    roots.Append("/usr/share/fonts/truetype/liberation2");
    ZuFont::SetFontRoots(roots);
}

} // namespace ZuStyleTest
