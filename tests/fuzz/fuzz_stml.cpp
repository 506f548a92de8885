// Arbitrary UTF-8 as markup: parsed, measured at widths and heights the first bytes choose, and
// painted into a small bitmap, the document and a copy of it. Only the library's own errors may
// come out, and every text must end (tag sets replaying themselves included).
#include "core/ZuException.h"
#include "styles/stml/ZuSTML.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"

#include <cstddef>
#include <cstdint>

namespace {

// Images for the standard icons and the document's table, so "img" elements find something.
struct Images {
    Images() {
        icon.Fill(ZuColor(10, 20, 30, 200));
        tall.Fill(ZuColor(200, 100, 0, 255));
    }
    ZuBitmap icon{16, 16};
    ZuBitmap tall{3, 40};
};

void Measure(ZuSTML& doc, ZuStmlTest::Drawer& d, int32_t width, int32_t height, int32_t font) {
    int32_t widest = 0;
    doc.GetHeightForWidth(d, width, &widest, font);
    doc.GetWidthForHeight(d, height, font);
    doc.MeasureMinimalWidth(d, font);
    doc.GetMinimalHeight(d, font);
    doc.PaintInRect(d, 0, 0, 63, 63, (width & 1) != 0, font, ZuColor());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1 << 16)) return 0;
    static Images images;
    const int32_t width = int32_t(data[0]) * 3 - 20;
    const int32_t height = int32_t(data[1]) - 10;
    const int32_t font = int32_t(data[2] % 9) - 1;
    const ZuString text = ZuString::FromUTF8(reinterpret_cast<const char*>(data + 3), int32_t(size - 3));

    ZuStmlTest::Drawer d(64, 64);
    d.scale = 1 + (data[0] & 1);
    for (int32_t i = 0; i < 53; ++i) d.icons[i] = (i & 1) ? &images.icon : &images.tall;
    d.sizes[7] = 18;
    ZuSTML doc;
    doc.singleLineDefault = data[1] & 1;
    doc.AddImage(0, &images.icon);
    doc.AddImage(1, ZuSTML::StdIcon, 3);
    try {
        doc.SetText(text);
    } catch (const ZuException&) {
        // A stray closing list item ends the parse; what was built stays and must measure.
    }
    Measure(doc, d, width, height, font);
    ZuSTML copy(doc);
    Measure(copy, d, height * 2, width, font);
    return 0;
}
