// The bitmap renderer: dirty rectangles, back buffers, the style drawer, and that a tree
// painted through back buffers looks exactly like the same drawing done straight into one
// bitmap.

#include "support/GuiTestDoubles.h"

#include "core/ZuException.h"
#include "core/ZuString.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowDescriptor.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "tests/support/ZuTestSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint8_t kShadowAlpha = 140;

// The flat style with the bitmap renderer, a text shadow for every control type and a log of
// the font and metric queries.
class RenderStyle : public FlatStyle {
public:
    explicit RenderStyle(CallLog& log) : FlatStyle(log, "render"), log_(log) {}
    ZuRenderer* GetRenderer() override { return &renderer; }
    ZuFont* GetStdFont(int32_t index) override {
        log_.Add("GetStdFont(" + std::to_string(index) + ")");
        return font;
    }
    int32_t GetStdSize(int32_t index) override {
        log_.Add("GetStdSize(" + std::to_string(index) + ")");
        return index;
    }
    uint8_t GetTextShadowAlpha(int32_t) override { return kShadowAlpha; }

    ZuRenderer_ZuBitmap renderer;
    ZuFont* font = nullptr;

private:
    CallLog& log_;
};

// A control whose painting the test chooses; it remembers what its drawer told it.
class ProbeControl : public ZuControl {
public:
    ProbeControl(ZuControl* parent, const char* name, int32_t type) : ZuControl(parent, ZuString(name)) {
        controlType = type;
    }
    void Paint(ZuDrawer* drawer) override {
        seen = dynamic_cast<ZuDrawerUsingStyle*>(drawer);
        if (seen) {
            systemDrawing = seen->GetSystemDrawing();
            shadow = seen->GetTextShadowAlpha();
            seen->GetClipRect(&clipWhilePainting);
        }
        if (paint) paint(*drawer);
    }
    std::function<void(ZuDrawer&)> paint;
    ZuDrawerUsingStyle* seen = nullptr;
    bool systemDrawing = false;
    uint8_t shadow = 0;
    ZuRect clipWhilePainting;
};

// Gives every control of the tree its window origin, client rectangles (a border of 3 for
// free children) and visible rectangle from the positions and sizes the test set.
void Place(ZuControl* c) {
    if (c->parent) {
        c->windowOriginX = c->parent->windowOriginX + c->GetWindowX();
        c->windowOriginY = c->parent->windowOriginY + c->GetWindowY();
    } else {
        c->windowOriginX = c->windowOriginY = 0;
    }
    c->fullClientRect = ZuRect(0, 0, c->GetEffectiveWidth() - 1, c->GetEffectiveHeight() - 1);
    c->clientRect = ZuRect(3, 3, c->GetEffectiveWidth() - 4, c->GetEffectiveHeight() - 4);
    c->UpdateVisibleRect();
    for (int32_t i = 0; i < c->ChildCount(); ++i) Place(c->Child(i));
}

// What a repaint pass does with one area of the window: every showing control, parents
// first, repaints its visible part of the area.
void RepaintArea(ZuRenderer& renderer, ZuControl* c, const ZuRect& windowArea) {
    if (!c->IsShowing()) return;
    ZuRect r(windowArea.x1 - c->windowOriginX, windowArea.y1 - c->windowOriginY, windowArea.x2 - c->windowOriginX,
             windowArea.y2 - c->windowOriginY);
    r.Intersection(r, c->visibleRect);
    if (!r.IsEmpty()) renderer.PaintControl(c, r);
    for (int32_t i = 0; i < c->ChildCount(); ++i) RepaintArea(renderer, c->Child(i), windowArea);
}

class BitmapRenderer : public ::testing::Test {
protected:
    BitmapRenderer() {
        previous = ZuWindows::Install(&windows);
        renderer.SetWindows(&windows);
    }
    ~BitmapRenderer() override { ZuWindows::Install(previous); }

    // The window's screen buffer, sized to the window.
    ZuBitmap& Screen(ZuControl& window) {
        auto* d = static_cast<ZuWindowDescriptor*>(window.attachments.Find(ZuWindowDescriptor::kTag));
        d->screenBuffer.SetSize(window.sizex, window.sizey, true);
        return d->screenBuffer;
    }
    ZuControl& OpenWindow(ZuControl& window, int32_t width, int32_t height) {
        window.sizex = width;
        window.sizey = height;
        ws.CreateNativeWindow(&window, ZuString("renderer"), false, ZuPoint{0, 0}, width, height);
        return window;
    }

    CallLog log;
    RenderStyle& style = *new RenderStyle(log);
    ZuRenderer_ZuBitmap& renderer = style.renderer;
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
};

} // namespace

TEST_F(BitmapRenderer, DirtyRectanglesGrowAndReachTheNearestBackBuffer) {
    ZuControl window(nullptr, ZuString("w"));
    window.controlType = ZuControlType::Window;
    window.sizex = window.sizey = 200;

    struct Step {
        ZuRect add;
        bool changed;
        ZuRect dirty;
    };
    const Step steps[] = {
        {ZuRect(10, 10, 20, 20), true, ZuRect(10, 10, 20, 20)},  // on an empty dirty rectangle
        {ZuRect(), true, ZuRect(10, 10, 20, 20)},                // empty: unchanged, still marked
        {ZuRect(12, 12, 15, 15), false, ZuRect(10, 10, 20, 20)}, // inside: nothing new
        {ZuRect(0, 0, 5, 5), true, ZuRect(0, 0, 20, 20)},       // the union
        // The empty rectangle's corners (0, 0) and (-1, -1) now lie inside: nothing new.
        {ZuRect(), false, ZuRect(0, 0, 20, 20)},
    };
    for (const Step& s : steps) {
        window.invalidMark = false;
        EXPECT_EQ(renderer.Invalidate(&window, s.add), s.changed) << s.add.x1 << "," << s.add.x2;
        EXPECT_EQ(window.invalidRect, s.dirty) << s.add.x1 << "," << s.add.x2;
        EXPECT_EQ(window.invalidMark, s.changed) << s.add.x1 << "," << s.add.x2;
    }
    // An empty rectangle on an empty dirty rectangle lies inside it.
    ZuControl fresh(nullptr, ZuString("fresh"));
    fresh.controlType = ZuControlType::Panel;
    EXPECT_FALSE(renderer.Invalidate(&fresh, ZuRect()));
    EXPECT_FALSE(fresh.invalidMark);

    // A child without a back buffer at (30, 40) in its parent, which has one.
    auto* panel = new ZuControl(&window, ZuString("panel"));
    panel->controlType = ZuControlType::Panel;
    panel->SetFlag(ZuControlFlag::InLayout, true);
    panel->posx = 5;
    panel->posy = 7;
    panel->sizex = panel->sizey = 100;
    panel->visibleRect = ZuRect(0, 0, 34, 44);
    auto* child = new ZuControl(panel, ZuString("child"));
    child->controlType = ZuControlType::Empty;
    child->SetFlag(ZuControlFlag::InLayout, true);
    child->posx = 30;
    child->posy = 40;
    child->sizex = child->sizey = 10;
    EXPECT_TRUE(renderer.Invalidate(child, ZuRect(0, 0, 9, 9)));
    EXPECT_EQ(child->invalidRect, ZuRect(0, 0, 9, 9));
    EXPECT_EQ(panel->invalidRect, ZuRect(30, 40, 34, 44));
    EXPECT_TRUE(panel->invalidMark);
    EXPECT_TRUE(window.invalidRect == ZuRect(0, 0, 20, 20)) << "the walk stops at the first back buffer";

    // Through a second control without a back buffer the offsets add up.
    panel->visibleRect = ZuRect(0, 0, 99, 99);
    panel->invalidRect = ZuRect();
    auto* grandchild = new ZuControl(child, ZuString("grandchild"));
    grandchild->controlType = ZuControlType::Empty;
    grandchild->SetFlag(ZuControlFlag::InLayout, true);
    grandchild->posx = 2;
    grandchild->posy = 3;
    EXPECT_TRUE(renderer.Invalidate(grandchild, ZuRect(1, 1, 4, 4)));
    EXPECT_EQ(panel->invalidRect, ZuRect(33, 44, 36, 47));

    // No ancestor with a back buffer: recorded on the control alone, still true.
    ZuControl bare(nullptr, ZuString("bare"));
    bare.controlType = ZuControlType::Empty;
    auto* inner = new ZuControl(&bare, ZuString("inner"));
    inner->controlType = ZuControlType::Empty;
    EXPECT_TRUE(renderer.Invalidate(inner, ZuRect(0, 0, 3, 3)));
    EXPECT_TRUE(bare.invalidRect.IsEmpty());
}

TEST_F(BitmapRenderer, BackBuffersAreMadeBlackFollowTheSizeAndGo) {
    ZuControl& window = OpenWindow(*new ProbeControl(nullptr, "w", ZuControlType::Window), 60, 40);
    std::unique_ptr<ZuControl> owner(&window);
    auto* panel = new ProbeControl(&window, "panel", ZuControlType::Panel);
    panel->SetFlag(ZuControlFlag::InLayout, true);
    panel->sizex = 20;
    panel->sizey = 10;
    auto* empty = new ProbeControl(&window, "empty", ZuControlType::Empty);
    empty->sizex = empty->sizey = 10;
    Place(&window);

    // A child painted before its ancestor ever was: nothing to copy, the rectangle stays as it
    // was (black) and the ancestor gets no buffer by it.
    auto* early = new ProbeControl(panel, "early", ZuControlType::Button);
    early->SetFlag(ZuControlFlag::InLayout, true);
    early->sizex = early->sizey = 4;
    Place(&window);
    renderer.PaintControl(early, ZuRect(0, 0, 3, 3));
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(early)->PixelAt(2, 2).Value(), 0xFF000000u);
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(panel), nullptr);
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(&window), nullptr);

    renderer.PaintControl(empty, ZuRect(0, 0, 9, 9));
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(empty), nullptr) << "a control of type empty never gets one";
    EXPECT_EQ(empty->seen, nullptr);

    // The first paint of a control that draws nothing leaves its new buffer opaque black.
    renderer.PaintControl(panel, ZuRect(0, 0, 19, 9));
    ZuBitmap* b = ZuRenderer_ZuBitmap::GetBackBuffer(panel);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWidth(), 20);
    EXPECT_EQ(b->GetHeight(), 10);
    for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(b->Pixels()[i].Value(), 0xFF000000u) << i;
    EXPECT_EQ(b->GetClipRect(), ZuRect(0, 0, 19, 9));

    // It follows the size, the collapsed size while collapsed.
    panel->sizex = 25;
    panel->collapsedWidth = 25;
    panel->collapsedHeight = 4;
    panel->SetFlag(ZuControlFlag::Collapsed, true);
    Place(&window);
    renderer.PaintControl(panel, ZuRect(0, 0, 24, 3));
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(panel), b);
    EXPECT_EQ(b->GetWidth(), 25);
    EXPECT_EQ(b->GetHeight(), 4);
    // A resized buffer holds new memory: outside the repainted rectangle it is black, not
    // whatever the memory held.
    panel->paint = [](ZuDrawer& d) { d.FillRectangle(0, 0, 24, 7, ZuColor(9, 9, 9, 255), ZuColorOp::Copy); };
    panel->collapsedHeight = 8;
    Place(&window);
    renderer.PaintControl(panel, ZuRect(0, 0, 4, 4));
    EXPECT_EQ(b->PixelAt(2, 2).Value(), 0xFF090909u);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 5; x < 25; ++x) ASSERT_EQ(b->PixelAt(x, y).Value(), 0xFF000000u) << x << "," << y;

    // Released twice: the second does nothing; destroying the control frees a buffer too.
    renderer.ReleaseBackBuffer(panel);
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(panel), nullptr);
    renderer.ReleaseBackBuffer(panel);
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(panel), nullptr);
    renderer.DeleteDrawer(nullptr);
}

TEST_F(BitmapRenderer, ParentlessControlsAreClearedUnlessTheyAreWindows) {
    struct Case {
        const char* what;
        int32_t type;
        bool clearRoots;
        bool cleared;
    };
    const Case cases[] = {
        {"window", ZuControlType::Window, true, false},
        {"panel", ZuControlType::Panel, true, true},
        {"panel, clearRoots off", ZuControlType::Panel, false, false},
    };
    const ZuColor white = ZuColor::FromValue(0xFFFFFFFFu);
    for (const Case& k : cases) {
        ProbeControl root(nullptr, "root", k.type);
        root.sizex = 8;
        root.sizey = 6;
        Place(&root);
        renderer.EnsureBackBuffer(&root)->Fill(white);
        renderer.clearRoots = k.clearRoots;
        renderer.PaintControl(&root, ZuRect(2, 1, 5, 3));
        const ZuBitmap& b = *ZuRenderer_ZuBitmap::GetBackBuffer(&root);
        EXPECT_EQ(b.PixelAt(3, 2).Value(), k.cleared ? 0xFF000000u : 0xFFFFFFFFu) << k.what;
        EXPECT_EQ(b.PixelAt(1, 2).Value(), 0xFFFFFFFFu) << k.what << ": only the rectangle";
        EXPECT_EQ(b.PixelAt(6, 4).Value(), 0xFFFFFFFFu) << k.what << ": only the rectangle";
    }
}

TEST_F(BitmapRenderer, AControlThatThrowsLeavesTheClipOpenAndNoDrawer) {
    ZuControl& window = OpenWindow(*new ProbeControl(nullptr, "w", ZuControlType::Window), 30, 20);
    std::unique_ptr<ZuControl> owner(&window);
    ZuBitmap& screen = Screen(window);
    screen.Fill(ZuColor::FromValue(0xFF112233u));
    auto* panel = new ProbeControl(&window, "panel", ZuControlType::Panel);
    panel->SetFlag(ZuControlFlag::InLayout, true);
    panel->sizex = panel->sizey = 10;
    Place(&window);

    for (bool zu : {true, false}) {
        panel->paint = [zu](ZuDrawer& d) {
            d.FillRectangle(0, 0, 9, 9, ZuColor(0, 0, 255, 255), ZuColorOp::Copy);
            if (zu) throw ZuException(ZuString("Error"), ZuString("broken"), 0);
            throw std::runtime_error("broken");
        };
        const int32_t drawers = ZuDrawerUsingStyle::Live();
        if (zu)
            EXPECT_THROW(renderer.PaintControl(panel, ZuRect(2, 2, 5, 5)), ZuException);
        else
            EXPECT_THROW(renderer.PaintControl(panel, ZuRect(2, 2, 5, 5)), std::runtime_error);
        EXPECT_EQ(panel->clipWhilePainting, ZuRect(2, 2, 5, 5));
        EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(panel)->GetClipRect(), ZuRect(0, 0, 9, 9));
        EXPECT_EQ(ZuDrawerUsingStyle::Live(), drawers);
        EXPECT_EQ(screen.PixelAt(3, 3).Value(), 0xFF112233u) << "nothing reached the window";
    }
}

TEST_F(BitmapRenderer, TheStyleDrawerAsksTheWindowsStyle) {
    ProbeControl root(nullptr, "root", ZuControlType::Window);
    auto* c = new ProbeControl(&root, "c", ZuControlType::Button);
    c->font = 3;

    ZuDrawer* d = renderer.CreateDrawer(c);
    ASSERT_NE(d, nullptr);
    auto* sd = dynamic_cast<ZuDrawerUsingStyle*>(d);
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->GetStyle(), &style) << "the default style, as the window has none";
    EXPECT_EQ(sd->GetTarget(), nullptr);
    log.Clear();
    d->GetStdFont(-1);
    d->GetStdFont(5);
    EXPECT_EQ(log.With("GetStdFont"), (std::vector<std::string>{"GetStdFont(3)", "GetStdFont(5)"}));

    struct Case {
        const char* what;
        bool enabled;
        int32_t alpha;
    };
    const Case cases[] = {{"enabled", true, ZuDrawerUsingStyle::kAlphaEnabled},
                          {"disabled", false, ZuDrawerUsingStyle::kAlphaDisabled}};
    for (const Case& k : cases) {
        c->SetFlag(ZuControlFlag::Enabled, k.enabled);
        ZuDrawerUsingStyle drawer(c, &style);
        uint8_t state = 0xFF;
        EXPECT_EQ(drawer.GetState(state) & ZuDrawState::Enabled, k.enabled ? 1 : 0) << k.what;
        EXPECT_EQ(drawer.GetIconAlpha(), k.alpha) << k.what;
        ZuColor colour;
        EXPECT_EQ(drawer.GetStateColor(colour, 7).A, k.enabled ? 255 : 128) << k.what;
        drawer.SetState(ZuDrawState::Enabled);
        EXPECT_EQ(drawer.GetIconAlpha(), ZuDrawerUsingStyle::kAlphaEnabled) << k.what << ": state set later";
    }
    c->SetFlag(ZuControlFlag::Enabled, true);

    for (bool shadow : {true, false}) {
        c->SetFlag(ZuControlFlag::TextShadow, shadow);
        ZuDrawerUsingStyle drawer(c, &style);
        EXPECT_EQ(drawer.GetTextShadowAlpha(), shadow ? kShadowAlpha : 0);
    }
    // A control with a style of its own window draws with that.
    FlatStyle own(log, "own");
    root.style = &own;
    ZuDrawer* d2 = renderer.CreateDrawer(c);
    EXPECT_EQ(dynamic_cast<ZuDrawerUsingStyle*>(d2)->GetStyle(), &own);
    root.style = nullptr;
    renderer.DeleteDrawer(d2);
    renderer.DeleteDrawer(d);

    // Without any style the queries answer nothing.
    ZuDrawerUsingStyle lone(nullptr, nullptr);
    EXPECT_EQ(lone.GetStdFont(-1), nullptr);
    EXPECT_EQ(lone.GetStdSize(4), 0);
    EXPECT_EQ(lone.ScaleX(17), 17);

    // The renderer's bitmap helpers.
    ZuBitmap bitmap;
    renderer.CreateBitmap(&bitmap, 7, 5);
    EXPECT_EQ(bitmap.GetWidth(), 7);
    EXPECT_EQ(bitmap.GetHeight(), 5);
    renderer.UpdateBitmap(&bitmap);
    renderer.UpdateBitmap(nullptr);
}

TEST_F(BitmapRenderer, AnOverlayPaintsIntoTheScreenWithinItsRectangle) {
    ZuControl& window = OpenWindow(*new ProbeControl(nullptr, "w", ZuControlType::Window), 40, 30);
    std::unique_ptr<ZuControl> owner(&window);
    ZuBitmap& screen = Screen(window);
    screen.Fill(ZuColor::FromValue(0xFF112233u));
    auto* panel = new ProbeControl(&window, "panel", ZuControlType::Panel);
    panel->SetFlag(ZuControlFlag::InLayout, true);
    panel->sizex = panel->sizey = 20;
    auto* glass = new ProbeControl(panel, "glass", ZuControlType::NoBackground);
    glass->SetFlag(ZuControlFlag::Overlay, true);
    glass->posx = 2;
    glass->posy = 3;
    glass->sizex = glass->sizey = 10;
    Place(&window);
    const int32_t gx = glass->windowOriginX, gy = glass->windowOriginY;
    // Wider than itself and the rectangle: only the rectangle may change on the screen.
    glass->paint = [](ZuDrawer& d) {
        const ZuRect wide(-50, -50, 50, 50);
        d.SetClipRect(&wide);
        d.FillRectangle(-50, -50, 50, 50, ZuColor(255, 0, 0, 128), ZuColorOp::Alphablend);
    };

    // The parent never painted: the common road, through a back buffer of the overlay's own.
    renderer.PaintControl(glass, ZuRect(1, 1, 4, 4));
    EXPECT_NE(ZuRenderer_ZuBitmap::GetBackBuffer(glass), nullptr);
    const uint32_t overBlack = screen.PixelAt(gx + 1, gy + 1).Value();

    panel->paint = [](ZuDrawer& d) { d.FillRectangle(0, 0, 19, 19, ZuColor(0, 0, 255, 255), ZuColorOp::Copy); };
    renderer.PaintControl(panel, ZuRect(0, 0, 19, 19));
    const uint32_t blue = screen.PixelAt(gx + 1, gy + 1).Value();
    for (int pass = 0; pass < 2; ++pass) { // twice: the second blends on the parent again
        renderer.PaintControl(glass, ZuRect(1, 1, 4, 4));
        EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(glass), nullptr) << "the screen road keeps none";
        EXPECT_NE(screen.PixelAt(gx + 1, gy + 1).Value(), blue);
        EXPECT_NE(screen.PixelAt(gx + 1, gy + 1).Value(), overBlack);
        EXPECT_EQ(screen.PixelAt(gx + 4, gy + 4).Value(), screen.PixelAt(gx + 1, gy + 1).Value());
        EXPECT_EQ(screen.PixelAt(gx + 5, gy + 4).Value(), blue);
        EXPECT_EQ(screen.PixelAt(gx + 0, gy + 1).Value(), blue);
        EXPECT_EQ(screen.PixelAt(gx + 4, gy + 5).Value(), blue);
        EXPECT_EQ(screen.GetClipRect(), ZuRect(0, 0, 39, 29));
    }

    // A throw leaves the parent's pixels beneath, the screen's clip as it was.
    glass->paint = [](ZuDrawer& d) {
        d.FillRectangle(0, 0, 9, 9, ZuColor(0, 255, 0, 255), ZuColorOp::Copy);
        throw std::runtime_error("broken");
    };
    EXPECT_THROW(renderer.PaintControl(glass, ZuRect(0, 0, 9, 9)), std::runtime_error);
    EXPECT_EQ(screen.PixelAt(gx + 1, gy + 1).Value(), blue);
    EXPECT_EQ(screen.PixelAt(gx + 9, gy + 9).Value(), blue);
    EXPECT_EQ(screen.GetClipRect(), ZuRect(0, 0, 39, 29));
}

TEST_F(BitmapRenderer, PaintingHandsTheDrawerTheRendererFlagsAndTheRectangle) {
    ZuControl& window = OpenWindow(*new ProbeControl(nullptr, "w", ZuControlType::Window), 40, 30);
    std::unique_ptr<ZuControl> owner(&window);
    ZuBitmap& screen = Screen(window);
    screen.Fill(ZuColor::FromValue(0xFF000000u));
    auto* panel = new ProbeControl(&window, "panel", ZuControlType::Panel);
    panel->posx = 4; // free: plus the window's client origin (3, 3)
    panel->posy = 5;
    panel->sizex = panel->sizey = 12;
    struct ContentProbe : ProbeControl {
        using ProbeControl::ProbeControl;
        void PaintContent(ZuDrawer*) override { ++contents; }
        int contents = 0;
    };
    auto* leaf = new ContentProbe(panel, "leaf", ZuControlType::Button);
    leaf->SetFlag(ZuControlFlag::InLayout, true);
    leaf->sizex = leaf->sizey = 4;
    Place(&window);

    panel->paint = [](ZuDrawer& d) { d.FillRectangle(0, 0, 11, 11, ZuColor(0, 255, 0, 255), ZuColorOp::Copy); };
    renderer.systemDrawing = true;
    renderer.PaintControl(panel, ZuRect(1, 2, 6, 8));
    EXPECT_TRUE(panel->systemDrawing);
    EXPECT_EQ(panel->shadow, kShadowAlpha);
    EXPECT_EQ(panel->clipWhilePainting, ZuRect(1, 2, 6, 8));
    // Only the rectangle, shifted by the window position (7, 8), reached the screen.
    EXPECT_EQ(screen.PixelAt(7 + 1, 8 + 2).Value(), 0xFF00FF00u);
    EXPECT_EQ(screen.PixelAt(7 + 6, 8 + 8).Value(), 0xFF00FF00u);
    EXPECT_EQ(screen.PixelAt(7 + 7, 8 + 8).Value(), 0xFF000000u);
    EXPECT_EQ(screen.PixelAt(7 + 0, 8 + 2).Value(), 0xFF000000u);

    // Content is painted unless the control is collapsed.
    renderer.PaintControl(leaf, ZuRect(0, 0, 3, 3));
    EXPECT_EQ(leaf->contents, 1);
    leaf->SetFlag(ZuControlFlag::Collapsed, true);
    renderer.PaintControl(leaf, ZuRect(0, 0, 3, 3));
    EXPECT_EQ(leaf->contents, 1);
    // The leaf started from the panel's pixels beneath it.
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(leaf)->PixelAt(2, 2).Value(), 0xFF00FF00u);
}

namespace {

// A panel that paints fills, a gradient, a blit, a circle, a fractional line and text, all
// blended, from its own size and seed; the same calls can be made into any drawer.
class ScenePanel : public ZuControl {
public:
    ScenePanel(ZuControl* parent, const char* name, int32_t type, int32_t seed, ZuBitmap* icon, ZuFont* font)
        : ZuControl(parent, ZuString(name)), seed_(seed), icon_(icon), font_(font) {
        controlType = type;
    }
    void Paint(ZuDrawer* d) override { DrawBody(*d); }
    void PaintContent(ZuDrawer* d) override { DrawContent(*d); }

    void DrawBody(ZuDrawer& d) {
        const int32_t w = GetEffectiveWidth(), h = GetEffectiveHeight();
        const auto b = static_cast<uint8_t>(40 + seed_ * 37), g = static_cast<uint8_t>(200 - seed_ * 23);
        // A window is not cleared before it paints: its background is opaque, so that a
        // repaint gives the same pixels again. Everything else blends.
        if (controlType == ZuControlType::Window)
            d.FillRectangleGradient(0, 0, w - 1, h - 1, ZuColor(70, 50, 30, 255), ZuColor(20, 20, 40, 255), 2,
                                    ZuColorOp::Copy);
        else
            d.FillRectangleGradient(0, 0, w - 1, h - 1, ZuColor(b, g, 90, 170), ZuColor(g, 60, b, 230), 2,
                                    ZuColorOp::Alphablend);
        d.FillRectangle(2, 2, w / 2, h / 3, ZuColor(250, 250, 250, static_cast<uint8_t>(60 + tint)),
                        ZuColorOp::Alphablend);
        d.BitBlt(w - 20, 3, w - 5, 18, *icon_, 0, 0, ZuColor(0, 0, 0, 200), ZuColorOp::Alphablend);
        d.FillCircle(w / 2, h / 2, std::min(w, h) / 4, ZuColor(30, 30, 220, 150), ZuColorOp::Alphablend);
        // Short: an anti-aliased line walks from its clipped end, so a repaint whose edge
        // crosses it would draw it differently.
        const ZuVector2DT<double> p{w - 30.5, h - 4.25}, q{w - 4.75, h - 12.5};
        d.MoveToF(&p);
        d.LineToF(&q, ZuColor(255, 255, 255, 220), ZuColorOp::Alphablend);
    }
    void DrawContent(ZuDrawer& d) {
        if (!font_) return;
        d.AlignedTextOut(font_, 3, GetEffectiveHeight() - 18, GetEffectiveWidth() - 3, GetEffectiveHeight() - 2,
                         GetName(), 0, ZuColor(240, 240, 200, 255), ZuColorOp::Alphablend);
    }
    int32_t tint = 0;

private:
    int32_t seed_;
    ZuBitmap* icon_;
    ZuFont* font_;
};

// The same calls, in tree order, straight into one bitmap: each control through a sub-drawer
// at its window position, clipped to its visible rectangle.
void DrawStraight(ZuControl* c, ZuDrawerToZuBitmap& target) {
    if (!c->IsShowing()) return;
    if (auto* panel = dynamic_cast<ScenePanel*>(c); panel && c->controlType != ZuControlType::Empty) {
        ZuRect clip(c->visibleRect.x1 + c->windowOriginX, c->visibleRect.y1 + c->windowOriginY,
                    c->visibleRect.x2 + c->windowOriginX, c->visibleRect.y2 + c->windowOriginY);
        target.SetClipRect(&clip);
        if (!clip.IsEmpty()) {
            ZuDrawer sub(&target, c->windowOriginX, c->windowOriginY);
            panel->DrawBody(sub);
            panel->DrawContent(sub);
        }
        target.GetTarget()->ResetClipRect();
    }
    for (int32_t i = 0; i < c->ChildCount(); ++i) DrawStraight(c->Child(i), target);
}

std::filesystem::path OutputDir() {
    std::filesystem::path dir = std::filesystem::path(ZU_GUI_TEST_OUTPUT_DIR) / "renderer";
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST_F(BitmapRenderer, BackBufferedTreePaintsLikeOneStraightDrawing) {
    if (!std::filesystem::exists(kFontPath)) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + kFontPath);
    ZuFont font;
    ZuFontDescriptor fd;
    fd.SetPath(ZuString::FromUTF8(kFontPath));
    font.LoadFromFile(fd);
    font.SetPixelSize(12, 0);
    ZuBitmap icon(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            icon.PixelAt(x, y) = ZuColor(static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 128,
                                         static_cast<uint8_t>((x + y) * 8));

    auto* windowPanel = new ScenePanel(nullptr, "window", ZuControlType::Window, 0, &icon, &font);
    std::unique_ptr<ZuControl> owner(windowPanel);
    ZuControl& window = OpenWindow(*windowPanel, 240, 180);
    // Nested panels, siblings apart (a child starts from its ancestor's pixels, not its
    // siblings'): laid out and free children, one reaching out of its parent, an empty control
    // in between (its child copies from the grandparent), an overlay.
    auto add = [&](ZuControl* parent, const char* name, int32_t type, int32_t seed, int32_t x, int32_t y, int32_t w,
                   int32_t h, bool inLayout) {
        auto* p = new ScenePanel(parent, name, type, seed, &icon, &font);
        p->SetFlag(ZuControlFlag::InLayout, inLayout);
        p->posx = x;
        p->posy = y;
        p->sizex = w;
        p->sizey = h;
        return p;
    };
    ScenePanel* left = add(&window, "Left", ZuControlType::Panel, 1, 6, 6, 110, 160, true);
    ScenePanel* leftTop = add(left, "Top", ZuControlType::Panel, 2, 5, 8, 90, 60, false);
    ScenePanel* deep = add(leftTop, "Deep", ZuControlType::Button, 3, 40, 30, 70, 40, true); // sticks out
    ScenePanel* right = add(&window, "Right", ZuControlType::Panel, 4, 120, 6, 112, 160, true);
    ScenePanel* hollow = add(right, "hollow", ZuControlType::Empty, 5, 10, 70, 90, 80, true);
    ScenePanel* inHollow = add(hollow, "Knob", ZuControlType::Button, 6, 8, 10, 70, 50, true);
    ScenePanel* overlay = add(right, "Over", ZuControlType::Panel, 7, 10, 8, 90, 50, false);
    overlay->SetFlag(ZuControlFlag::Overlay, true);
    // Childless overlays without a background paint straight into the screen buffer: one
    // inside its parent, one cut by the parent's edges (neither over a sibling).
    ScenePanel* glass = add(left, "Glass", ZuControlType::NoBackground, 8, 12, 105, 80, 45, false);
    glass->SetFlag(ZuControlFlag::Overlay, true);
    ScenePanel* edge = add(right, "Edge", ZuControlType::NoBackground, 9, 95, 150, 40, 40, false);
    edge->SetFlag(ZuControlFlag::Overlay, true);
    (void)deep;
    (void)inHollow;

    ZuBitmap& screen = Screen(window);
    screen.Fill(ZuColor::FromValue(0xFF000000u));
    ZuBitmap straight;
    auto compare = [&](const char* what) {
        straight.SetSize(window.sizex, window.sizey, false);
        straight.Fill(ZuColor::FromValue(0xFF000000u)); // what a new window back buffer holds
        ZuDrawerToZuBitmap target(&straight);
        target.SetTextShadowAlpha(kShadowAlpha);
        DrawStraight(&window, target);
        ASSERT_EQ(screen.GetWidth(), straight.GetWidth()) << what;
        ASSERT_EQ(screen.GetHeight(), straight.GetHeight()) << what;
        int32_t differing = 0, firstX = -1, firstY = -1;
        for (int32_t y = 0; y < straight.GetHeight(); ++y)
            for (int32_t x = 0; x < straight.GetWidth(); ++x)
                if (screen.PixelAt(x, y).Value() != straight.PixelAt(x, y).Value() && differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(differing, 0) << what << ": first at (" << firstX << ", " << firstY << ")";
    };

    Place(&window);
    RepaintArea(renderer, &window, ZuRect(0, 0, window.sizex - 1, window.sizey - 1));
    compare("full repaint");
    screen.SavePNGFile(ZuString::FromUTF8((OutputDir() / "tree.png").string().c_str()));

    // One child changes and only its rectangle is repainted.
    leftTop->tint = 150;
    const ZuRect area(leftTop->windowOriginX, leftTop->windowOriginY, leftTop->windowOriginX + leftTop->sizex - 1,
                      leftTop->windowOriginY + leftTop->sizey - 1);
    RepaintArea(renderer, &window, area);
    compare("partial repaint");

    // An overlay repaints alone, over what its parent keeps, whole and in part.
    glass->tint = 120;
    renderer.PaintControl(glass, ZuRect(0, 0, glass->sizex - 1, glass->sizey - 1));
    compare("an overlay alone");
    edge->tint = 90;
    ZuRect edgeVisible = edge->visibleRect;
    renderer.PaintControl(edge, edgeVisible);
    compare("an overlay cut by its parent");
    // Again, in part: beneath it the parent's pixels, not the overlay's last drawing.
    renderer.PaintControl(glass, ZuRect(5, 7, 40, 33));
    compare("part of an overlay");
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(glass), nullptr);
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(edge), nullptr);

    // A resize: the window grows, panels move and change size, then all is painted again.
    window.sizex = 300;
    window.sizey = 200;
    left->sizex = 150;
    leftTop->sizey = 90;
    right->posx = 160;
    right->sizey = 180;
    hollow->posy = 60;
    Place(&window);
    ZuBitmap& resized = Screen(window);
    resized.Fill(ZuColor::FromValue(0xFF000000u));
    RepaintArea(renderer, &window, ZuRect(0, 0, window.sizex - 1, window.sizey - 1));
    compare("after a resize");
    resized.SavePNGFile(ZuString::FromUTF8((OutputDir() / "tree-resized.png").string().c_str()));
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(left)->GetWidth(), 150);
    EXPECT_EQ(ZuRenderer_ZuBitmap::GetBackBuffer(hollow), nullptr);
}
