// State-image sets read from a definition element: inheritance of image and layer attributes,
// layer bitmaps from the pack and their adjustment, colourising towards the main colours.
#include "core/ZuException.h"
#include "styles/ZuStyleImages.h"
#include "tests/styles/support/StylePack.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace ZuStyleTest;
using ZuTest::Utf8;

namespace {

// Counts the bitmaps it is told have changed.
class CountingRenderer : public ZuRenderer {
public:
    int updates = 0;
    void SetWindows(ZuWindows*) override {}
    void PrepareControl(ZuControl*) override {}
    bool Invalidate(ZuControl*, const ZuRect&) override { return false; }
    void PaintControl(ZuControl*, const ZuRect&) override {}
    ZuDrawer* CreateDrawer(ZuControl*) override { return nullptr; }
    void DeleteDrawer(ZuDrawer*) override {}
    void UpdateBitmap(ZuBitmap*) override { ++updates; }
    void CreateBitmap(ZuBitmap*, int32_t, int32_t) override {}
    void ReleaseBackBuffer(ZuControl*) override {}
};

// A style over a pack whose root holds the element under test; main colours set directly.
class ImageStyle : public TestStyle {
public:
    CountingRenderer* counter;
    ImageStyle() {
        renderer_ = std::make_unique<CountingRenderer>();
        counter = static_cast<CountingRenderer*>(renderer_.get());
    }
    void SetMainColor(int32_t i, ZuColor c) { mainColors_[i] = c; }
};

struct Loaded {
    ImageStyle style;
    ZuStyleStateImages set;
};

// The pack holds "grey" (2 × 3, 808080FF) and "white" (1 × 1, FFFFFFFF); the element is
// the "image" child of "button".
void Load(Loaded& l, const std::string& setElement) {
    PackBuilder p = PackBuilder::Minimal();
    p.children += "<button>" + setElement + "</button>";
    p.entries.push_back(Entry{"grey", Tga(2, 3, 0x80, 0x80, 0x80, 0xFF), true, ""});
    p.entries.push_back(Entry{"white", Tga(1, 1, 0xFF, 0xFF, 0xFF, 0xFF), false, ""});
    l.style.LoadBytes(p.Build());
}

void Read(Loaded& l) {
    l.set.Read(*l.style.GetResources().GetRequiredSubItem("button")->GetRequiredSubItem("image"), l.style);
}

std::string Failure(const std::string& setElement) {
    Loaded l;
    Load(l, setElement);
    try {
        Read(l);
    } catch (const ZuException& e) {
        return Utf8(e.Message());
    }
    return "";
}

ZuColor Pixel(const ZuStyleImage& image, int layer = 0) {
    const ZuBitmap& b = image.layers[layer]->bitmap;
    return b.Pixels()[0];
}

TEST(StyleImages, CornersWidenTheSmallestSize) {
    struct Case {
        const char* attributes;
        int32_t minw, minh;
    } cases[] = {
        {"hcorner=\"10\" minw=\"15\"", 21, 1},
        {"hcorner=\"10\" minw=\"21\"", 21, 1},
        {"hcorner=\"10\" minw=\"20\" vcorner=\"3\" minh=\"40\"", 21, 40},
        // 2 × corner + 1 beyond the int32 range stays the largest size.
        {"hcorner=\"2000000000\" vcorner=\"-5\" minh=\"-20\"", INT32_MAX, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Loaded l;
        Load(l, std::string("<image><normal><image id=\"grey\" ") + c.attributes + "/></normal></image>");
        Read(l);
        ASSERT_EQ(l.set.images[0].layers.size(), 1u);
        EXPECT_EQ(l.set.images[0].layers[0]->attributes.minw, c.minw);
        EXPECT_EQ(l.set.images[0].layers[0]->attributes.minh, c.minh);
    }
}

TEST(StyleImages, SetAttributesAreDefaultsOfEveryStateButGradientAndAlphas) {
    Loaded l;
    Load(l, "<image width=\"7\" height=\"9\" op=\"Add\" color=\"102030\" Gradient=\"4\" HLalpha=\"9\" "
            "focusedalpha=\"300\" hfill=\"Pattern\" minw=\"5\" borderx=\"3\" contentoffsety=\"-2\">"
            "<normal height=\"11\" vfill=\"HPattern\"><image id=\"grey\" fill=\"VPattern\"/></normal>"
            "<hl Gradient=\"0\" op=\"\" color=\"\"/>"
            "</image>");
    Read(l);
    const ZuStyleImage& normal = l.set.images[0];
    const ZuStyleImage& hl = l.set.images[2];
    // A layer's bitmap gives the image its size; a state without layers keeps the attributes.
    EXPECT_EQ(normal.attributes.width, 2);
    EXPECT_EQ(normal.attributes.height, 3);
    EXPECT_EQ(hl.attributes.width, 7);
    EXPECT_EQ(hl.attributes.height, 9);
    EXPECT_TRUE(hl.layers.empty());
    EXPECT_EQ(normal.attributes.gradient, 16);
    EXPECT_EQ(hl.attributes.gradient, 0);
    // Empty identifiers and colours inherit.
    EXPECT_EQ(hl.attributes.op, ZuColorOp::Add);
    EXPECT_EQ(hl.attributes.color, ZuColor(0x30, 0x20, 0x10, 0xFF));
    const ZuStyleLayerAttributes& layer = normal.layers[0]->attributes;
    EXPECT_EQ(layer.hfill, ZuBitmapFill::Pattern);
    EXPECT_EQ(layer.vfill, ZuBitmapFill::HPattern);
    EXPECT_EQ(layer.fill, ZuBitmapFill::VPattern);
    EXPECT_EQ(layer.minw, 5);
    EXPECT_EQ(normal.given, 1);
    EXPECT_EQ(hl.given, 1);
    EXPECT_EQ(l.set.images[1].given, 0);
    // Alphas: keys match whatever their case, stored in 8 bits, 255 when absent.
    const uint8_t alphas[7] = {255, 300 & 255, 9, 255, 255, 255, 255};
    for (int s = 0; s < 7; ++s) EXPECT_EQ(l.set.alphas[s], alphas[s]) << s;
    EXPECT_EQ(l.set.borderx, 3);
    EXPECT_EQ(l.set.bordery, 0);
    EXPECT_EQ(l.set.contentoffsety, -2);
}

TEST(StyleImages, ControlElementAttributesAreNoDefaults) {
    Loaded l;
    PackBuilder p = PackBuilder::Minimal();
    p.children += "<button width=\"50\" Focusedalpha=\"3\"><image><normal/></image></button>";
    l.style.LoadBytes(p.Build());
    Read(l);
    EXPECT_EQ(l.set.images[0].attributes.width, 0);
    EXPECT_EQ(l.set.alphas[1], 255);
}

TEST(StyleImages, MissingIdGivesOneByOneTransparentImage) {
    Loaded l;
    Load(l, "<image width=\"40\"><normal><image id=\"nothere\"/><image id=\"grey\"/></normal></image>");
    Read(l);
    const ZuStyleImage& normal = l.set.images[0];
    ASSERT_EQ(normal.layers.size(), 2u);
    EXPECT_EQ(normal.attributes.width, 1);
    EXPECT_EQ(normal.attributes.height, 1);
    EXPECT_EQ(Pixel(normal), ZuColor(0, 0, 0, 0));
    EXPECT_EQ(normal.layers[1]->bitmap.GetHeight(), 3);
    EXPECT_EQ(l.style.counter->updates, 0);
}

TEST(StyleImages, LayerAdjustments) {
    struct Case {
        const char* attributes;
        ZuColor pixel; // of the grey 808080FF pixel, B G R A
        int updates;
    } cases[] = {
        {"changecontrast=\"1\" changebrightness=\"0\"", ZuColor(0x80, 0x80, 0x80, 0xFF), 0},
        {"changecontrast=\"\"", ZuColor(127, 127, 127, 0xFF), 1},
        {"changecontrast=\"\" changebrightness=\"0.1\"", ZuColor(152, 152, 152, 0xFF), 1},
        {"changecontrast=\"2\"", ZuColor(129, 129, 129, 0xFF), 1},
        // Far beyond the int32 range: the factor saturates and the channel clamps.
        {"changecontrast=\"1e30\"", ZuColor(255, 255, 255, 0xFF), 1},
        {"changecontrast=\"-1e30\"", ZuColor(0, 0, 0, 0xFF), 1},
        {"changecontrast=\"0\" changebrightness=\"1e30\"", ZuColor(255, 255, 255, 0xFF), 1},
        // Grey has no saturation to multiply; an offset gives it some of its hue (red).
        {"multiplysaturation=\"3\"", ZuColor(0x80, 0x80, 0x80, 0xFF), 1},
        {"changesaturation=\"1e30\"", ZuColor(0, 0, 0x80, 0xFF), 1},
        {"changesaturation=\"-1e30\"", ZuColor(0x80, 0x80, 0x80, 0xFF), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Loaded l;
        Load(l, std::string("<image><normal><image id=\"grey\" ") + c.attributes + "/></normal></image>");
        Read(l);
        EXPECT_EQ(Pixel(l.set.images[0]), c.pixel);
        EXPECT_EQ(l.style.counter->updates, c.updates);
    }
}

TEST(StyleImages, ColorizingWeighsByMainAlpha) {
    EXPECT_EQ(ZuStyleColorizeWeight(ZuColor(0, 0, 255, 255), 128).A, 128);
    EXPECT_EQ(ZuStyleColorizeWeight(ZuColor(0, 0, 255, 0), 128).A, 0);
    EXPECT_EQ(ZuStyleColorizeWeight(ZuColor(0, 0, 255, 255), 255).A, 255);

    // Weight 0 still runs: each channel becomes value × 255 >> 8, and the bitmap is changed.
    {
        Loaded l;
        l.style.SetMainColor(1, ZuColor(0, 0, 255, 0));
        Load(l, "<image><normal><image id=\"white\" changecolortomain1=\"128\"/></normal></image>");
        Read(l);
        EXPECT_EQ(Pixel(l.set.images[0]), ZuColor(254, 254, 254, 255));
        EXPECT_EQ(l.style.counter->updates, 1);
    }
    // The image's own colours: grey 808080 half way to red, hue and saturation of red taken
    // (value 128 kept) or hue only (grey has no saturation, so it stays grey but for rounding).
    struct Case {
        const char* flag;
        ZuColor color;
    } cases[] = {
        {"1", ZuColor(63, 63, 127, 0x40)},
        {"0", ZuColor(127, 127, 127, 0x40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        Loaded l;
        l.style.SetMainColor(1, ZuColor(0, 0, 255, 255));
        Load(l, std::string("<image changecolortomain1=\"128\" colorizewithsaturation=\"") + c.flag +
                    "\"><normal color=\"80808040\" rectanglecolor=\"\"/></image>");
        Read(l);
        EXPECT_EQ(l.set.images[0].attributes.color, c.color);
        // A transparent black outline stays black.
        EXPECT_EQ(l.set.images[0].attributes.rectanglecolor, ZuColor(0, 0, 0, 0));
        EXPECT_EQ(l.style.counter->updates, 0);
    }
}

TEST(StyleImages, ReadingAgainReplacesLayersOfEveryState) {
    Loaded l;
    Load(l, "<image><normal><image id=\"grey\"/></normal><focused cornersize=\"5\"><image id=\"grey\"/>"
            "<image id=\"white\"/></focused></image>");
    Read(l);
    ASSERT_EQ(l.set.images[1].layers.size(), 2u);
    Loaded again;
    Load(again, "<image><normal><image id=\"white\"/></normal></image>");
    l.set.Read(*again.style.GetResources().GetRequiredSubItem("button")->GetRequiredSubItem("image"), again.style);
    EXPECT_EQ(l.set.images[0].layers.size(), 1u);
    EXPECT_EQ(l.set.images[0].attributes.width, 1);
    EXPECT_TRUE(l.set.images[1].layers.empty());
    EXPECT_EQ(l.set.images[1].given, 0);
    EXPECT_EQ(l.set.images[1].attributes.cornersize, 5);
}

TEST(StyleImages, Failures) {
    struct Case {
        const char* element;
        const char* message;
    } cases[] = {
        {"<image><hl/></image>", "Could not find required subitem (normal)."},
        {"<image><normal><image/></normal></image>", "Could not find required attribute (id)."},
        {"<image fill=\"Tile\"><normal/></image>", "Invalid ZuBitmapFill identifier to parse (Tile)."},
        {"<image><normal op=\"Multiply\"/></image>", "Invalid ZuColorOp identifier to parse (Multiply)."},
        {"<image><normal/><disabled><image id=\"grey\" vfill=\"x\"/></disabled></image>",
         "Invalid ZuBitmapFill identifier to parse (x)."},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.element), c.message) << c.element;
}

} // namespace
