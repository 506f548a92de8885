// Minimal sizes and sizes: what a control detects from its layouts, the bottom-up pass of a
// window, plastic client controls and the search for a plastic size of the screen's shape.

#include "support/GuiTestDoubles.h"

#include "ZuExceptionTestSupport.h"
#include "ZuTestSupport.h"
#include "gui/layouts/ZuLayoutSide.h"

#include <sstream>

using namespace ZuGuiTest;

namespace {

// Checks how minimal sizes arise from layouts and when a control's actual size follows them. Child
// builds fixed-size leaves whose extents plus the border give the expected numbers, while two
// plastic doubles answer size questions by simple arithmetic. The last test runs the plastic size
// search for six combinations and compares the text with a Python model, so the loops on both
// sides must visit the cases in the same order.
class ControlSizing : public GuiFixture {
protected:
    ZuControl* Child(ZuControl* parent, const char* name, int32_t w, int32_t h) {
        auto* c = new ZuControl(parent, ZuString(name));
        c->sizex = w;
        c->sizey = h;
        // Zero ratios and no automatic sizing keep the leaf at the given extents, so a 50 × 20
        // child in a border of 2 yields exactly 54 × 24.
        c->layoutRatioX = c->layoutRatioY = 0;
        c->SetFlag(ZuControlFlag::AutoSize, false);
        return c;
    }
};

// Trades width for height at a fixed area (client extents), with a content width of its own.
class AreaControl : public ZuControl {
public:
    AreaControl(ZuControl* parent, int32_t area, int32_t contentWidth)
        : ZuControl(parent, ZuString("area")), area_(area), contentWidth_(contentWidth) {}
    // Reports a width but no height, because the height follows from the area once a width is
    // chosen.
    void GetContentSize(int32_t& w, int32_t& h) override {
        w = contentWidth_;
        h = 0;
    }
    // The axis can be ignored because dividing the area by either extent gives the other. The
    // division rounds down, so 120000 at width 1916 gives 62, and the lower bound of 1 prevents a
    // division by zero.
    int32_t ComputePlasticSize(int32_t, int32_t extent) override { return area_ / std::max(extent, 1); }

private:
    int32_t area_, contentWidth_;
};

// Answers fixed client extents: a height for any width, a width for any height.
class FixedPlastic : public ZuControl {
public:
    FixedPlastic(ZuControl* parent, int32_t heightForWidth, int32_t widthForHeight)
        : ZuControl(parent, ZuString("plastic")), h_(heightForWidth), w_(widthForHeight) {
        SetFlag(ZuControlFlag::Plastic, true);
    }
    // Axis 0 asks for the height that goes with a width; the other axis asks for the width that
    // goes with a height. The extent passed in has no influence.
    int32_t ComputePlasticSize(int32_t axis, int32_t) override { return axis == 0 ? h_ : w_; }

private:
    int32_t h_, w_;
};

} // namespace

TEST_F(ControlSizing, DetectingKeepsALargerSizeAndStoresTheSmallerMinimalSize) {
    ZuControl c(nullptr, ZuString("c"));
    c.controlType = 22;
    auto* left = new ZuLayoutLeft(&c);
    left->Add(Child(&c, "a", 50, 20));
    c.sizex = 200;
    c.sizey = 100;
    c.DetectMinimalSize();
    EXPECT_EQ(c.sizex, 200);
    EXPECT_EQ(c.sizey, 100);
    EXPECT_EQ(c.minimalWidth, 50 + 2 * FlatStyle::kBorder);
    EXPECT_EQ(c.minimalHeight, 20 + 2 * FlatStyle::kBorder);
    // Only the width drops below the minimum of 54, so the second detection has to raise it again.
    c.sizex = 10;
    c.DetectMinimalSize();
    EXPECT_EQ(c.sizex, 54) << "a smaller control grows to its minimal size";
}

TEST_F(ControlSizing, TheTreePassSizesWindowsAndControlsByTheirFlags) {
    struct Case {
        const char* what;
        bool root;
        int32_t flag;  // set on the control, -1 for none
        bool shrinks;
    };
    for (const Case& k : {Case{"window that grows in neither direction", true, -1, true},
                          Case{"window keeping its size", true, ZuControlFlag::KeepWindowSize, false},
                          Case{"control with the exact-minimal-size flag", false, ZuControlFlag::ExactMinimalSize, true},
                          Case{"control without it", false, -1, false}}) {
        ZuControl window(nullptr, ZuString("window"));
        window.controlType = 22;
        ZuControl* c = &window;
        if (!k.root) {
            c = Child(&window, "c", 0, 0);
            // Child switched automatic sizing off, which suits the leaf but not the control under
            // test.
            c->SetFlag(ZuControlFlag::AutoSize, true);
            c->controlType = 22;
        }
        auto* left = new ZuLayoutLeft(c);
        left->Add(Child(c, "a", 50, 20));
        if (k.flag >= 0) c->SetFlag(k.flag, true);
        // Both extents start well above the 54 × 24 minimum, so a case that shrinks can be told
        // from one that keeps its size.
        c->sizex = 300;
        c->sizey = 200;
        // The pass starts at the window even when the control under test is its child, so those
        // cases also cover the descent through the tree.
        window.ComputeMinimalSizeTree();
        EXPECT_EQ(c->minimalWidth, 54) << k.what;
        EXPECT_EQ(c->minimalHeight, 24) << k.what;
        EXPECT_EQ(c->sizex, k.shrinks ? 54 : 300) << k.what;
        EXPECT_EQ(c->sizey, k.shrinks ? 24 : 200) << k.what;
    }
}

TEST_F(ControlSizing, APlasticClientControlTakesTheCandidateThatGrowsLess) {
    struct Case {
        const char* what;
        int32_t widthForHeight;
        int32_t width, height;
    };
    // Minimal size 10 × 10; the flat style adds 2 × 2 on each conversion. Height first gives
    // (w + 4, 10), width first (10, 40).
    for (const Case& k : {Case{"equal growth: width first", 36, 10, 40}, Case{"height first grows less", 26, 30, 10}}) {
        ZuControl owner(nullptr, ZuString("owner"));
        owner.controlType = 22;
        // With 36 both ways the candidates are 40 × 10 and 10 × 40, each growing by 30, and the
        // tie goes to width first. With 26 the height-first candidate is 30 × 10 and grows by 20,
        // so it wins.
        auto* plastic = new FixedPlastic(&owner, 36, k.widthForHeight);
        plastic->minimalWidth = plastic->minimalHeight = 10;
        owner.SetClientControl(plastic);
        owner.DetectMinimalSize();
        EXPECT_EQ(owner.minimalWidth, k.width + 2 * FlatStyle::kBorder) << k.what;
        // The owner adds its own border to the chosen candidate, so the two cases end at 14 × 44
        // and 34 × 14.
        EXPECT_EQ(owner.minimalHeight, k.height + 2 * FlatStyle::kBorder) << k.what;
    }
    ZuControl plain(nullptr, ZuString("plain"));
    EXPECT_EQ(ZuTest::MessageOf([&] { plain.ComputePlasticSize(0, 10); }),
              "Service \"compute plastic control size\" is not implemented.");
}

// The four halving steps toward the screen's shape, against a model written from their rules.
TEST_F(ControlSizing, AdaptPlasticSizeMatchesAModelOfItsFourSteps) {
    const int32_t area = 120000, contentWidth = 40;
    std::ostringstream ours;
    for (float aspect : {0.5f, 1.0f, 2.0f}) {
        // The starting size acts as a lower bound: the model prints the larger of it and the
        // search result for each axis.
        for (int32_t start : {0, 300}) {
            ZuControl window(nullptr, ZuString("w"));
            AreaControl c(nullptr, area, contentWidth);
            c.aspectFactor = aspect;
            int32_t w = start, h = start;
            // For aspect 1 the model starts from 40 × 3000 and 1935 × 62. The first step tries
            // width 2722, which gives height 44 and, converted back, width 2727; that pair
            // replaces the first because its shape is further from the screen's. The extents
            // passed in are overwritten with the result.
            c.AdaptPlasticSize(w, h);
            EXPECT_FALSE(c.GetFlag(ZuControlFlag::Plastic)) << "the plastic flag is cleared at the end";
            // The spacing and line ending match what Python's print writes, since the comparison
            // is on the whole text.
            ours << w << " " << h << "\n";
        }
    }
    // The recording window system's work area is 1920 × 1080; the flat style's border is 2.
    const std::string model = R"(
import numpy as np
area, content, W, H, border = 120000, 40, 1920, 1080, 2
def plastic(extent):
    return area // max(extent, 1)
def half_up(x):
    f = np.floor(x)
    return int(f) + (1 if x - f >= 0.5 else 0)
for aspect in (0.5, 1.0, 2.0):
    for start in (0, 300):
        w = h = start
        aw = content; ah = plastic(aw)
        r = np.float64(W) / np.float64(H) * np.float64(aspect)
        bh = plastic(W - 2 * border); bw = plastic(bh)
        for _ in range(4):
            m = half_up(r * (ah + bh)) // 2
            mh = plastic(m); mw = plastic(mh)
            if mw == aw or mw == bw:
                m = (aw + bw) // 2
                mh = plastic(m); mw = plastic(mh)
            qa = ah * r / max(aw, 1); qb = bh * r / max(bw, 1)
            if qa < 1: qa = 1 / qa
            if qb < 1: qb = 1 / qb
            if qb < qa: aw, ah = mw, mh
            else: bw, bh = mw, mh
        print(max(w, bw), max(h, bh))
)";
    EXPECT_EQ(ours.str(), ZuTest::RunPython(model));
}
