#pragma once

// Style definition packs made in memory for the tests: an XML index built from a root
// attribute text and child elements, a "resources" table added for the entries, and TGA
// images and font files as payloads.

#include "styles/ZuBaseStyle.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZuStyleTest {

using Bytes = std::vector<uint8_t>;

// An uncompressed 32-bit top-left TGA of width × height, every pixel B, G, R, A.
Bytes Tga(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a);
Bytes ZlibCompress(const Bytes& data);
Bytes ReadFile(const std::string& path);

struct Entry {
    std::string id;
    Bytes payload;
    bool compress = true;
    std::string extra; // further attributes of the index element
};

class PackBuilder {
public:
    // The attributes of "zustyle" beyond the defaults the builder sets ("iconcolor").
    std::string rootAttributes;
    // Children of the root besides "resources"; the defaults are written by Minimal().
    std::string children;
    std::vector<Entry> entries;
    bool compressIndex = true;

    // Every required piece: size elements, colours, fonts from the given face, 14 cursors.
    static PackBuilder Minimal(const std::string& fontFace = "DejaVu Sans");
    void AddCursors();
    std::string IndexText() const;
    Bytes Build() const;
};

// A concrete base style: caption heights by caption type 0/10/14/18, borders 2 × 2 (3 × 3
// with flag 1); paints nothing.
class TestStyle : public ZuBaseStyle {
public:
    static constexpr int32_t kCaption[4] = {0, 10, 14, 18};
    int32_t GetCaptionHeight(int32_t, int32_t captionType, bool) override { return kCaption[captionType & 3]; }
    void GetBorders(int32_t, int32_t flag, int32_t& x, int32_t& y) override { x = y = flag ? 3 : 2; }
    void PaintControl(ZuControl*, ZuDrawer*) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}

    void LoadBytes(const Bytes& bytes);
    Bytes SaveBytes();
};

// Points the font table at the two font folders of the machine the tests name faces from.
void UseTestFonts();

} // namespace ZuStyleTest
