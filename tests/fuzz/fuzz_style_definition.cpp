// Arbitrary bytes as a style definition pack: through Load and the textured style's whole
// reading (root settings, every control element, their images and layers), then the input's
// tail as the texts of a configuration item through LoadConfiguration and a reading again. Only
// the library's own errors may come out; a failed reading leaves a style that can read again
// and be destroyed.
#include "core/ZuException.h"
#include "core/ZuStringList.h"
#include "graphics/fonts/ZuFont.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/ZuTexturedStyle.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class FuzzStyle : public ZuTexturedStyle {
public:
    int32_t GetCaptionHeight(int32_t, int32_t captionType, bool) override { return 4 * (captionType & 3); }
    void GetBorders(int32_t, int32_t, int32_t& x, int32_t& y) override { x = y = 1; }
    void PaintControl(ZuControl*, ZuDrawer*) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}
};

bool fontsReady = [] {
    ZuStringList roots;
    roots.Append("/usr/share/fonts/truetype/dejavu");
    ZuFont::SetFontRoots(roots);
    return true;
}();

void Read(FuzzStyle& style, const uint8_t* data, size_t size) {
    try {
        ZuMemoryStream in;
        in.AttachBuffer(data, int32_t(size));
        style.Load(in);
        style.ReadDefinition(nullptr);
    } catch (const ZuException&) {
    }
}

// The configuration item's keys, each given one slice of the input's last 98 bytes.
void Configure(FuzzStyle& style, const uint8_t* data, size_t size) {
    if (!style.HasResources()) return;
    static const char* const kKeys[] = {"Style", "maincolor0", "maincolor1", "maincolor2",
                                        "maincolor3", "ResizeX", "ResizeY"};
    const size_t n = size < 98 ? size : 98, slice = n / 7;
    const char* tail = reinterpret_cast<const char*>(data + size - n);
    ZuXMLItem configuration("StyleConfiguration");
    for (size_t k = 0; k < 7; ++k)
        configuration.SetAttribute(kKeys[k], ZuString::FromUTF8(tail + k * slice, int32_t(slice)));
    try {
        style.ZuBaseStyle::LoadConfiguration(&configuration);
        style.ReadDefinition(nullptr);
        ZuXMLItem stored("StyleConfiguration");
        style.StoreConfiguration(&stored);
    } catch (const ZuException&) {
    }
    // The textured style's own: a style name from the input, in a folder without styles.
    style.SetStylesFolderOverride("/nonexistent/ZuTexturedStyles");
    try {
        style.LoadConfiguration(&configuration);
    } catch (const ZuException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 18)) return 0;
    FuzzStyle style;
    Read(style, data, size);
    // Again over the kept pack: the old fonts and cursors are replaced in place.
    Read(style, data, size);
    Configure(style, data, size);
    ZuColor c;
    for (int32_t i = 0; i < 8; ++i) style.GetStateColor(c, i, nullptr, uint8_t(i));
    volatile int32_t sink = style.ScaleX(1000) + style.ScaleY(-1000) + style.GetStdSize(int32_t(size % 30)) +
                            style.GetContentBorders(int32_t(size % 24)).borderx;
    (void)sink;
    if (style.HasResources()) {
        try {
            ZuMemoryStream out;
            style.Save(out);
        } catch (const ZuException&) {
        }
    }
    return 0;
}
