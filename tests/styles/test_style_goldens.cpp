// Every control type the toolkit has so far, painted by the built-in textured style through the
// headless window system in the normal, hovered, pressed, focused and disabled states, compared
// byte for byte with the pictures in data/goldens. scripts/update-style-goldens writes them
// anew (ZU_UPDATE_GOLDENS=1).
#include "core/ZuEventProcessor.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "gui/widgets/tabs/ZuTabSet.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "styles/ZuTexturedCaption.h"
#include "tests/styles/support/TexturedFixture.h"
#include "values/choice/ZuValueList.h"
#include "values/number/ZuValueNumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace ZuStyleTest;

namespace {

// Each sample pairs a name and a size with a function that makes the control. Render puts the
// control into a fresh window, applies one state, lets the headless window system paint, and cuts
// the sample's area out of the frame buffer. Sheet joins the five results from left to right, and
// the test either saves that sheet or compares it with the stored one. The order of these names
// must match the numbers in SetState, because a failure derives the state's name from the column
// in which a pixel differs.
constexpr const char* kStates[] = {"normal", "hovered", "pressed", "focused", "disabled"};

// Puts the control into the state with the given index in kStates; 0 leaves it as it was made. The
// values are written directly, without simulated input, so this has to happen before the window is
// painted.
void SetState(ZuControl* c, int32_t state) {
    switch (state) {
    case 1: c->SetFlag(ZuControlFlag::Hovered, true); break;
    case 2:
        c->SetFlag(ZuControlFlag::LeftPressed, true);
        c->SetFlag(ZuControlFlag::ShowsPressed, true);
        // A button shows pressed while the mouse holds it.
        if (dynamic_cast<ZuButton*>(c)) c->SetFlag(ZuButtonFlag::MousePressed, true);
        break;
    // Focus is a pointer held by the root and not a flag of the control, so the control must
    // already belong to a window.
    case 3: c->root->focusedControl = c; break;
    case 4: c->SetFlag(ZuControlFlag::Enabled, false); break;
    default: break;
    }
}

// 0 … 100.
ZuValueDouble* Number(double v) { return new ZuValueDouble(ZuValueBinding<double>::Own(v), 0.0, 100.0); }

// One row of the golden table. The name is also the file name of the picture, and the size is that
// of a single state, so a stored sheet is five times as wide.
struct Sample {
    const char* name;
    int32_t width, height;
    // Makes the control in the window; null: the window itself is the sample.
    std::function<ZuControl*(ZuWindow*)> make;
};

class StyleGoldens : public ::testing::Test {
protected:
    // The pack has to be loaded before ZuWindows receives the style, because constructing the GUI
    // object is what has the definition read. Install returns the object that was current before,
    // which the destructor puts back.
    StyleGoldens() {
        UseTestFonts();
        style->LoadBytes(ReadFile(ZU_DEFAULT_STYLE_PACK));
        windows = std::make_unique<ZuWindows>(nullptr, style, nullptr);
        previous = ZuWindows::Install(windows.get());
    }
    ~StyleGoldens() override {
        // Pending events are processed while this GUI object is still installed and alive. The
        // windows member is destroyed after the destructor's body, when the previous object is
        // already current again.
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
    }

    // One state of the sample as the window's frame buffer shows it.
    ZuBitmap Render(const Sample& s, int32_t state) {
        const bool isWindow = !s.make;
        // A control gets a margin of 10 pixels on every side: a button of 80 × 24 sits in a window
        // of 100 × 44. A window sample is painted at exactly its own size.
        const int32_t ww = isWindow ? s.width : s.width + 20, wh = isWindow ? s.height : s.height + 20;
        // A new window for every state keeps flags and focus from carrying over into the next
        // picture.
        auto w = std::make_unique<ZuWindow>(nullptr, ZuString("golden"), ZuString("Golden"), true);
        // Marks the minimal sizes as already computed, so the window skips that pass and the sizes
        // set by hand remain.
        w->SetFlag(ZuControlFlag::MinimalSizesKnown, true);
        w->SetFlag(ZuControlFlag::ResizableX, isWindow);
        w->SetFlag(ZuControlFlag::ResizableY, isWindow);
        if (!isWindow) w->SetCaptionType(ZuCaptionType::None);
        // Rectangles include their last row and column, hence the - 1, whereas sizex and sizey are
        // plain counts.
        w->SetWindowRect(ZuRect(0, 0, ww - 1, wh - 1));
        w->sizex = ww;
        w->sizey = wh;
        ZuControl* c = w.get();
        if (!isWindow) {
            c = s.make(w.get());
            // Taken out of automatic sizing and layout, the control keeps the place and size given
            // here when PerformLayout runs.
            c->SetFlag(ZuControlFlag::AutoSize, false);
            c->SetFlag(ZuControlFlag::InLayout, false);
            // Positions count from the client area, so its origin is subtracted to land at 10 in
            // window coordinates. Were clientRect.x1 3, posx would be 7.
            c->posx = 10 - w->clientRect.x1;
            c->posy = 10 - w->clientRect.y1;
            c->sizex = s.width;
            c->sizey = s.height;
        }
        // Set before Show, so that the painted frame already has the state.
        SetState(c, state);
        w->Show();
        w->PerformLayout();
        // The cast is unchecked: the fixture relies on ZuWindows having been created with the
        // headless window system.
        auto& ws = static_cast<ZuWindowSystemHeadless&>(*windows->GetWindowSystem());
        ws.PumpMessages(w.get());
        const ZuBitmap* frame = ws.GetFrameBuffer(w.get());
        ZuBitmap out(s.width, s.height);
        // The window origin of the control maps sample coordinates to the frame, for a window
        // sample as well as for a child. The pixels are copied because the window goes away when
        // this function returns.
        if (frame)
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x)
                    out.PixelAt(x, y) = frame->PixelAt(x + c->windowOriginX, y + c->windowOriginY);
        return out;
    }

    // The five states side by side.
    ZuBitmap Sheet(const Sample& s) {
        // The column of a state starts at state × width: for an 80 pixel button, hovered begins at
        // x = 80 and disabled at x = 320.
        ZuBitmap sheet(5 * s.width, s.height);
        for (int32_t state = 0; state < 5; ++state) {
            ZuBitmap one = Render(s, state);
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) sheet.PixelAt(state * s.width + x, y) = one.PixelAt(x, y);
        }
        return sheet;
    }

    // Handed to ZuWindows in the constructor; the fixture does not delete it.
    PaintingStyle* style = new PaintingStyle();
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
};

TEST_F(StyleGoldens, EveryControlTypeInEveryState) {
    const Sample samples[] = {
        {"window", 160, 70, nullptr},
        {"panel", 80, 40, [](ZuWindow* w) -> ZuControl* { return new ZuPanel(w, ZuString("p")); }},
        {"panel-caption", 80, 50,
         [](ZuWindow* w) -> ZuControl* {
             auto* p = new ZuPanel(w, ZuString("p"));
             p->SetCaption(ZuString("Panel"), ZuCaptionType::Normal);
             return p;
         }},
        {"control", 80, 40,
         [](ZuWindow* w) -> ZuControl* {
             auto* c = new ZuControl(w, ZuString("c"));
             c->SetControlType(ZuControlType::Control);
             return c;
         }},
        {"static", 80, 20,
         [](ZuWindow* w) -> ZuControl* {
             return new ZuStatic(w, ZuString("s"), ZuContent::FromString(ZuString("Static"), 0), false);
         }},
        {"progressbar", 100, 16,
         [](ZuWindow* w) -> ZuControl* {
             auto* b = new ZuProgressBar(w, ZuString("b"), 0.0, 100.0);
             b->position = 40.0;
             return b;
         }},
        {"button", 80, 24,
         [](ZuWindow* w) -> ZuControl* {
             return new ZuButton(w, ZuString("b"), ZuContent::FromString(ZuString("Button"), 0));
         }},
        {"checkbox", 90, 20,
         [](ZuWindow* w) -> ZuControl* {
             auto* c = new ZuCheckBox(w, ZuString("c"), ZuContent::FromString(ZuString("Check"), 0));
             c->ownState = 1;
             return c;
         }},
        {"checkbox-grayed", 90, 20,
         [](ZuWindow* w) -> ZuControl* {
             auto* c = new ZuCheckBox(w, ZuString("c"), ZuContent::FromString(ZuString("Third"), 0));
             c->ownState = 2;
             return c;
         }},
        {"radiobutton", 90, 20,
         [](ZuWindow* w) -> ZuControl* {
             // A box in a group is radio-style; the group outlives every box it held.
             static ZuCheckBoxGroup group;
             auto* c = new ZuCheckBox(w, ZuString("c"), ZuContent::FromString(ZuString("Radio"), 0));
             group.Add(c);
             c->ownState = 1;
             return c;
         }},
        {"hscrollbar", 120, 16,
         [](ZuWindow* w) -> ZuControl* {
             return new ZuScrollBar(w, ZuString("h"), ZuScrollBar::Horizontal, 0, 99, 30, 25, 1);
         }},
        {"vscrollbar", 16, 90,
         [](ZuWindow* w) -> ZuControl* {
             return new ZuScrollBar(w, ZuString("v"), ZuScrollBar::Vertical, 0, 99, 30, 25, 1);
         }},
        {"edit", 120, 22, [](ZuWindow* w) -> ZuControl* { return new ZuEdit(w, ZuString("e"), ZuString("Edit")); }},
        {"captionbutton", 20, 18,
         [](ZuWindow* w) -> ZuControl* {
             auto* b = new ZuButton(w, ZuString("b"), ZuContent::FromStdIcon(16, 0));
             // Changes the type the style paints, while the object remains a ZuButton, so SetState
             // still sets its mouse flag for the pressed picture.
             b->SetControlType(ZuControlType::CaptionButton);
             return b;
         }},
        {"tracker", 120, 18,
         [](ZuWindow* w) -> ZuControl* {
             return new ZuTracker(w, ZuString("t"), Number(60.0), true, nullptr, false);
         }},
        {"tracker-interval", 120, 18,
         [](ZuWindow* w) -> ZuControl* {
             // Two values on the 0 to 100 range, 20 and 70, give the tracker an interval; the
             // sample above has a single value.
             return new ZuTracker(w, ZuString("t"), Number(20.0), true, Number(70.0), true);
         }},
        {"rotator", 40, 40,
         [](ZuWindow* w) -> ZuControl* { return new ZuRotator(w, ZuString("r"), Number(25.0), true); }},
        {"knob", 104, 40,
         [](ZuWindow* w) -> ZuControl* {
             auto* k = new ZuKnob(w, ZuString("k"), Number(75.0), true);
             k->SetLabel(ZuContent::FromString(ZuString("Gain"), 0));
             return k;
         }},
        {"switcher", 100, 20,
         [](ZuWindow* w) -> ZuControl* {
             static const char* const kModes[] = {"Off", "Soft", "Hard"};
             auto* s = new ZuSwitcher(w, ZuString("s"),
                                      new ZuValueTextList(ZuValueBinding<int32_t>::Own(1), kModes, 3), true);
             // The window skips the minimal-size pass; the arrow buttons need theirs.
             s->ComputeMinimalSizeTree();
             return s;
         }},
        {"tabset", 210, 26,
         [](ZuWindow* w) -> ZuControl* {
             auto* t = new ZuTabSet(w, ZuString("t"), true);
             for (const char* text : {"One", "Two", "Three"})
                 t->AddTab(ZuContent::FromString(ZuString(text), 0), nullptr, 0);
             // Selected after the tabs were added, so that index 1 refers to an existing tab.
             t->SetSelected(ZuValueBinding<int32_t>::Own(1), false);
             return t;
         }},
        {"splitter", 120, 60,
         [](ZuWindow* w) -> ZuControl* {
             auto* s = new ZuSplitter(w, ZuString("s"), true);
             s->SetGrid(2, 1);
             for (int32_t i = 0; i < 2; ++i) {
                 auto* child = new ZuPanel(s, ZuString::FromInt(i));
                 // Equal ratios give both cells the same share of the splitter.
                 child->layoutRatioX = child->layoutRatioY = 100;
                 s->SetCell(i, 0, child);
             }
             return s;
         }},
    };
    // The variable's presence is what counts, not its value: setting it to 0 also writes the
    // pictures.
    const bool update = std::getenv("ZU_UPDATE_GOLDENS") != nullptr;
    const std::string folder = std::string(ZU_TEST_DATA_DIR) + "/goldens/";
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        ZuBitmap sheet = Sheet(s);
        const std::string path = folder + s.name + ".png";
        // In this mode nothing is compared, so the test passes whatever was painted.
        if (update) {
            sheet.SavePNGFile(ZuString::FromUTF8(path.c_str()));
            continue;
        }
        ZuBitmap golden;
        golden.LoadPNGFile(ZuString::FromUTF8(path.c_str()));
        // A different size ends the whole test, leaving later samples unchecked. Going on would
        // read pixels outside the smaller picture.
        ASSERT_EQ(golden.GetWidth(), sheet.GetWidth());
        ASSERT_EQ(golden.GetHeight(), sheet.GetHeight());
        int32_t differing = 0, firstX = -1, firstY = -1;
        // Scans row by row. The counter grows for unequal pixels, and its old value 0 marks the
        // first of them, whose position is kept.
        for (int32_t y = 0; y < sheet.GetHeight(); ++y)
            for (int32_t x = 0; x < sheet.GetWidth(); ++x)
                if (!(golden.PixelAt(x, y) == sheet.PixelAt(x, y)) && differing++ == 0) firstX = x, firstY = y;
        if (differing) {
            const std::string actual = std::string(ZU_STYLE_TEST_OUTPUT_DIR) + "/" + s.name + ".actual.png";
            sheet.SavePNGFile(ZuString::FromUTF8(actual.c_str()));
            // Non-fatal, so the remaining samples are still compared. The column gives the state:
            // with a width of 80, firstX 170 gives 170 / 80 = 2, pressed. It is the state with the
            // topmost difference; others may differ too.
            ADD_FAILURE() << differing << " pixels differ, first at " << firstX << "," << firstY << " ("
                          << kStates[firstX / s.width] << "); see " << actual;
        }
    }
}

} // namespace
