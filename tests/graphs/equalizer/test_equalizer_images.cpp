// The equaliser's pictures from the resource pack: the type images and the band point, each
// pixel as Pillow decodes the drawn TGA file.

#include "ZuTestSupport.h"
#include "graphs/equalizer/ZuEqualizerEditor.h"
#include "module/ZuModuleEntry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// "w h" then one "r g b a" line per pixel, as Pillow reads the file.
std::string PillowPixels(const std::string& id) {
    return ZuTest::RunPython(R"(
import sys
from PIL import Image
im = Image.open(sys.stdin.readline().strip()).convert('RGBA')
print(im.width, im.height)
for p in im.getdata(): print(*p)
)",
                             std::string(ZU_EQUALIZER_IMAGES_DIR) + "/" + id + ".tga\n");
}

std::string OurPixels(const ZuBitmap& b) {
    std::ostringstream out;
    out << b.GetWidth() << " " << b.GetHeight() << "\n";
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x) {
            const ZuColor& c = b.PixelAt(x, y);
            out << int(c.R) << " " << int(c.G) << " " << int(c.B) << " " << int(c.A) << "\n";
        }
    return out.str();
}

TEST(EqualizerImages, TypeAndPointImagesComeFromThePack) {
    if (!ZuGetModule()) ZuEnsureModule();
    ASSERT_NE(ZuGetModule(), nullptr);
    ASSERT_TRUE(ZuGetModule()->GetResources().HasResource(ZuString("Eqpeak")));
    ZuEqualizerProcessor eq;
    ZuEqualizerEditor& side = ZuEqualizerEditor::Of(eq);
    const char* ids[9] = {"Eqpeak",    "Eqlowshelf", "Eqhighshelf", "Eqlowpass", "Eqhighpass",
                          "Eqlowpass", "Eqhighpass", "Eqbandpass",  "Eqnotch"};
    for (int32_t t = 0; t < 9; ++t) {
        ASSERT_EQ(side.typeImages[t].GetWidth(), 32) << t;
        EXPECT_EQ(OurPixels(side.typeImages[t]), PillowPixels(ids[t])) << ids[t];
    }
    LoadPointImages();
    for (int32_t i = 0; i < ZuEqualizerBase::kBands; ++i) ASSERT_EQ(ZuEqualizerPointImage(i)->GetWidth(), 13);
    EXPECT_EQ(OurPixels(*ZuEqualizerPointImage(0)), PillowPixels("eqeqpoint"));
    EXPECT_EQ(side.bandGraph.images[5], ZuEqualizerPointImage(5));
}

} // namespace
