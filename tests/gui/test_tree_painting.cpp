// The repaint of a control tree on the headless window system: what reaches the frame buffer
// and which rectangles are presented.

#include "support/GuiTestDoubles.h"

#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowSystemHeadless.h"

using namespace ZuGuiTest;

namespace {

class Hooks : public ZuEventTarget {
public:
    explicit Hooks(CallLog& log) : log_(log) {}
    void OnPaint(ZuOnNotifyParams* p) { log_.Add("Hook(" + Name(static_cast<ZuControl*>(p->sender)) + ")"); }

private:
    CallLog& log_;
};

class Raising : public ZuControl {
public:
    using ZuControl::ZuControl;
    void Paint(ZuDrawer*) override { ZuRaiseFixed(ZuException::Failure, "paint failed"); }
};

// The flat style painting through the bitmap renderer's back buffers.
class BackBufferStyle : public FlatStyle {
public:
    using FlatStyle::FlatStyle;
    ZuRenderer* GetRenderer() override { return &renderer_; }

private:
    ZuRenderer_ZuBitmap renderer_;
};

class TreePainting : public ::testing::Test {
protected:
    explicit TreePainting(bool backBuffers = false)
        : style(backBuffers ? *new BackBufferStyle(log) : *new FlatStyle(log)) {
        previous = ZuWindows::Install(&windows);
        window.controlType = ZuControlType::Window;
        window.SetFlag(ZuControlFlag::KeepWindowSize, true);
        window.sizex = 200;
        window.sizey = 100;
        ws.CreateNativeWindow(&window, ZuString("w"), false, ZuPoint{0, 0}, 200, 100);
        panel = Add(&window, "panel", ZuControlType::Panel, 10, 10, 120, 60);
        button = Add(panel, "button", ZuControlType::Button, 4, 4, 60, 20);
        spacer = Add(panel, "spacer", ZuControlType::Empty, 70, 30, 20, 20);
        last = Add(&window, "last", ZuControlType::Static, 140, 10, 40, 40);
    }
    ~TreePainting() override { ZuWindows::Install(previous); }

    ZuControl* Add(ZuControl* parent, const char* name, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* c = new ZuControl(parent, ZuString(name));
        c->controlType = type;
        c->posx = x;
        c->posy = y;
        c->sizex = w;
        c->sizey = h;
        c->SetFlag(ZuControlFlag::AutoSize, false);
        return c;
    }
    // Lays the window out and paints it once.
    void FirstPaint() {
        window.PerformLayout();
        ws.PumpMessages(&window);
        ASSERT_EQ(ws.TreePaints(&window), 1);
        log.Clear();
    }
    // The control's rectangle in the window, right and bottom exclusive.
    static ZuRect InWindow(const ZuControl* c) {
        return ZuRect(c->windowOriginX, c->windowOriginY, c->windowOriginX + c->sizex, c->windowOriginY + c->sizey);
    }
    static ZuColor Colour(int32_t type) { return FlatStyle::FillColor(type, ZuDrawState::Enabled); }

    CallLog log;
    FlatStyle& style;
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    ZuControl window{nullptr, ZuString("window")};
    ZuControl* panel;
    ZuControl* button;
    ZuControl* spacer;
    ZuControl* last;
};

} // namespace

TEST_F(TreePainting, OneChildsInvalidationRepaintsOnlyItsRectangleAndPresentsIt) {
    FirstPaint();
    const ZuBitmap before = *ws.GetFrameBuffer(&window);
    EXPECT_EQ(before.PixelAt(1, 1).Value(), Colour(ZuControlType::Window).Value());
    EXPECT_EQ(before.PixelAt(button->windowOriginX, button->windowOriginY).Value(),
              Colour(ZuControlType::Button).Value());
    const size_t presented = ws.PresentedRects(&window).size();

    button->controlType = ZuControlType::CheckBox;
    button->Invalidate();
    ws.PumpMessages(&window);

    const ZuRect r = InWindow(button);
    ASSERT_EQ(ws.PresentedRects(&window).size(), presented + 1);
    EXPECT_EQ(ws.PresentedRects(&window).back(), r);
    const ZuBitmap& after = *ws.GetFrameBuffer(&window);
    int32_t changedOutside = 0, wrongInside = 0;
    for (int32_t y = 0; y < after.GetHeight(); ++y)
        for (int32_t x = 0; x < after.GetWidth(); ++x) {
            const bool inside = x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
            if (!inside) changedOutside += after.PixelAt(x, y).Value() != before.PixelAt(x, y).Value();
            else wrongInside += after.PixelAt(x, y).Value() != Colour(ZuControlType::CheckBox).Value();
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(log.With("Paint("), std::vector<std::string>{"Paint(button)"});
}

TEST_F(TreePainting, AnEmptyControlsInvalidationRepaintsItsNearestPaintedAncestorThere) {
    FirstPaint();
    spacer->Invalidate();
    ws.PumpMessages(&window);
    EXPECT_EQ(log.With("Paint("), (std::vector<std::string>{"Paint(panel)", "Paint(spacer)"}));
    EXPECT_EQ(ws.PresentedRects(&window).back(), InWindow(spacer));
    const ZuBitmap& frame = *ws.GetFrameBuffer(&window);
    EXPECT_EQ(frame.PixelAt(spacer->windowOriginX + 5, spacer->windowOriginY + 5).Value(),
              Colour(ZuControlType::Panel).Value());
}

TEST_F(TreePainting, PaintHooksRunAfterTheChildren) {
    Hooks hooks(log);
    panel->paintHooks.Connect(&hooks, &Hooks::OnPaint);
    FirstPaint();
    panel->Invalidate();
    log.Clear();
    ws.PumpMessages(&window);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"Paint(panel)", "Paint(button)", "Paint(spacer)",
                                                       "Hook(panel)"}));
}

TEST_F(TreePainting, AControlRaisingInPaintEndsThePassButTheUpdateIsPresented) {
    auto* raising = new Raising(panel, ZuString("raising"));
    raising->controlType = ZuControlType::Static;
    raising->posx = raising->posy = 40;
    raising->sizex = raising->sizey = 10;
    raising->SetFlag(ZuControlFlag::AutoSize, false);
    window.PerformLayout();
    EXPECT_NO_THROW(ws.PumpMessages(&window));
    EXPECT_EQ(ws.TreePaints(&window), 1);
    EXPECT_EQ(ws.PresentedRects(&window).size(), 1u);
    EXPECT_EQ(log.Count("Paint(raising)"), 1);
    EXPECT_EQ(log.Count("Paint(last)"), 0) << "the tree's paint ended with the raising control";

    // Nothing is left half-collected: the next repaint of another control still works.
    log.Clear();
    last->Invalidate();
    EXPECT_NO_THROW(ws.PumpMessages(&window));
    EXPECT_EQ(log.With("Paint("), std::vector<std::string>{"Paint(last)"});
}

// The same roads through the renderer's back buffers.
class TreePaintingThroughBackBuffers : public TreePainting {
protected:
    TreePaintingThroughBackBuffers() : TreePainting(true) {}
};

TEST_F(TreePaintingThroughBackBuffers, OneChildsInvalidationChangesOnlyItsRectangle) {
    FirstPaint();
    const ZuBitmap before = *ws.GetFrameBuffer(&window);
    EXPECT_EQ(before.PixelAt(button->windowOriginX + 1, button->windowOriginY + 1).Value(),
              Colour(ZuControlType::Button).Value());
    const size_t presented = ws.PresentedRects(&window).size();
    button->controlType = ZuControlType::CheckBox;
    button->Invalidate();
    ws.PumpMessages(&window);
    const ZuRect r = InWindow(button);
    ASSERT_EQ(ws.PresentedRects(&window).size(), presented + 1);
    EXPECT_EQ(ws.PresentedRects(&window).back(), r);
    const ZuBitmap& after = *ws.GetFrameBuffer(&window);
    int32_t changedOutside = 0, wrongInside = 0;
    for (int32_t y = 0; y < after.GetHeight(); ++y)
        for (int32_t x = 0; x < after.GetWidth(); ++x) {
            const bool inside = x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
            if (!inside) changedOutside += after.PixelAt(x, y).Value() != before.PixelAt(x, y).Value();
            else wrongInside += after.PixelAt(x, y).Value() != Colour(ZuControlType::CheckBox).Value();
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(wrongInside, 0);
}

TEST_F(TreePaintingThroughBackBuffers, AnEmptyControlShowsItsAncestorAndARaisingOneEndsThePass) {
    FirstPaint();
    const ZuBitmap& frame = *ws.GetFrameBuffer(&window);
    const int32_t sx = spacer->windowOriginX + 5, sy = spacer->windowOriginY + 5;
    EXPECT_EQ(frame.PixelAt(sx, sy).Value(), Colour(ZuControlType::Panel).Value());
    panel->controlType = ZuControlType::Tracker;
    spacer->Invalidate();
    ws.PumpMessages(&window);
    EXPECT_EQ(frame.PixelAt(sx, sy).Value(), Colour(ZuControlType::Tracker).Value())
        << "the panel repainted under the empty control";
    EXPECT_EQ(frame.PixelAt(panel->windowOriginX + 1, panel->windowOriginY + 1).Value(),
              Colour(ZuControlType::Panel).Value())
        << "and nowhere else";

    auto* raising = new Raising(&window, ZuString("raising"));
    raising->controlType = ZuControlType::Static;
    raising->posx = raising->posy = 150;
    raising->sizex = raising->sizey = 10;
    raising->SetFlag(ZuControlFlag::AutoSize, false);
    window.PerformLayout();
    const size_t presented = ws.PresentedRects(&window).size();
    EXPECT_NO_THROW(ws.PumpMessages(&window));
    EXPECT_EQ(ws.PresentedRects(&window).size(), presented + 1);
}
