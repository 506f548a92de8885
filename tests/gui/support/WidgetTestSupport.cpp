/*
 * Gives widget tests a style with a real font, drawers that answer it, and a fixture that feeds
 * input to a headless window. The style owns the font; its renderer and the drawers made by that
 * renderer only refer to it, so the style must outlive them. The fixture installs its windows
 * object on construction, builds the window in SetUp and undoes both in reverse order. Change
 * notifications are collected while the event processor runs, so tests count them through Changes.
 */
#include "WidgetTestSupport.h"

#include "graphics/draw/ZuDrawer.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "tests/support/ZuTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace ZuGuiTest {

namespace {

class FontDrawer : public ZuDrawer {
public:
    explicit FontDrawer(ZuFont& font) : font_(font) {}
    ZuFont* GetStdFont(int32_t) override { return font_.IsOpen() ? &font_ : nullptr; }
    int32_t GetStdSize(int32_t) override { return 0; }

private:
    ZuFont& font_;
};

// A window onto the window's drawer at the control's origin with the style's answers.
class StyleSubDrawer : public ZuDrawer {
public:
    StyleSubDrawer(ZuDrawer* window, ZuControl* control, ZuFont& font)
        : ZuDrawer(window, control->windowOriginX, control->windowOriginY), control_(control), font_(font) {}
    ZuFont* GetStdFont(int32_t) override { return font_.IsOpen() ? &font_ : nullptr; }
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override { return control_->GetStateColor(out, index); }

private:
    ZuControl* control_;
    ZuFont& font_;
};

} // namespace

void FontRenderer::PaintControl(ZuControl* control, const ZuRect& rect) {
    if (control->controlType == ZuControlType::Empty) return;
    ZuWindowSystem* ws = ZuGetWindowSystem();
    // Only a root flagged as a native window is asked for a drawer; for other roots nothing is
    // painted.
    ZuDrawer* window = ws && control->root->GetFlag(ZuControlFlag::NativeWindow) ? ws->GetWindowDrawer(control->root)
                                                                                : nullptr;
    if (!window) return;
    StyleSubDrawer drawer(window, control, font_);
    // Stays in scope for both calls below, so body and content are held to the same rectangle.
    ZuDrawerClip clip(drawer, rect);
    control->Paint(&drawer);
    control->PaintContent(&drawer);
}

ZuDrawer* FontRenderer::CreateDrawer(ZuControl*) { return new FontDrawer(font_); }

// The font is declared before the renderer, which keeps a reference to it. Without the font file
// it stays closed, and HasFont tells the fixture to skip.
WidgetStyle::WidgetStyle(CallLog& log) : CursorStyle(log), fontRenderer(log, font) {
    if (!std::filesystem::exists(kFontPath)) return;
    ZuFontDescriptor fd;
    fd.SetPath(ZuString::FromUTF8(kFontPath));
    font.LoadFromFile(fd);
    font.SetPixelSize(12, 0);
}

int32_t WidgetStyle::OnScrollBarMouse(ZuControl* control, ZuSystemEvent& event) {
    auto* bar = dynamic_cast<ZuScrollBar*>(control);
    if (!bar) return 0;
    bar->HandleMouse(kArrow, event);
    return 1;
}

int32_t WidgetStyle::HitTestScrollBar(ZuControl* control, int32_t x, int32_t y, int32_t) {
    auto* bar = dynamic_cast<ZuScrollBar*>(control);
    return bar ? bar->GetCursorAt(kArrow, x, y) : 0;
}

void WidgetStyle::PaintControl(ZuControl* control, ZuDrawer* drawer) {
    FlatStyle::PaintControl(control, drawer);
    // A bar's thumb, the way a style draws it.
    if (auto* bar = dynamic_cast<ZuScrollBar*>(control)) {
        // Has to come before thumbStart and thumbEnd are read. Across the bar the thumb leaves two
        // pixels free on each side: a bar 20 high is filled from row 2 to row 17.
        bar->ComputeThumb(kArrow, 6);
        ZuColor thumb(255, 255, 255, 255);
        if (bar->IsHorizontal()) drawer->FillRectangle(bar->thumbStart, 2, bar->thumbEnd, bar->sizey - 3, thumb, ZuColorOp::Copy);
        else drawer->FillRectangle(2, bar->thumbStart, bar->sizex - 3, bar->thumbEnd, thumb, ZuColorOp::Copy);
    }
}

WidgetGui::WidgetGui() { previous = ZuWindows::Install(&windows); }

WidgetGui::~WidgetGui() {
    // The window goes while its own ZuWindows is still installed. Events still queued then run
    // while the listener exists, and only after that does the previous object return.
    window.reset();
    ZuEventProcessor::Global().Process();
    ZuWindows::Install(previous);
}

void WidgetGui::SetUp() {
    if (!style.HasFont()) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + WidgetStyle::kFontPath);
    window = std::make_unique<ZuWindow>(nullptr, ZuString("w"), ZuString("w"), true);
    // The corners are inclusive: 100 to 499 is 400 pixels, 50 to 349 is 300.
    window->SetWindowRect(ZuRect(100, 50, 499, 349));
}

void WidgetGui::Open() {
    window->PerformLayout();
    window->Show();
    window->Activate();
}

void WidgetGui::Listen(ZuControl* control) { control->changeEvent.Connect(&changes_, &ChangeListener::OnChange); }

// Clears the whole list, not just this control's entries. With senders a, b, a, Changes(a) gives 2
// and a following Changes(b) gives 0.
int WidgetGui::Changes(ZuControl* control) {
    ZuEventProcessor::Global().Process();
    const int n = static_cast<int>(std::count(changes_.senders.begin(), changes_.senders.end(), control));
    changes_.senders.clear();
    return n;
}

ZuSystemEvent WidgetGui::Mouse(int32_t kind, int32_t x, int32_t y, uint8_t modifiers) {
    ZuSystemEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.modifiers = modifiers;
    return e;
}

ZuSystemEvent WidgetGui::Key(int32_t kind, int32_t code, uint8_t modifiers) {
    ZuSystemEvent e;
    e.kind = kind;
    e.code = code;
    e.modifiers = modifiers;
    return e;
}

void WidgetGui::Press(int32_t code, uint8_t modifiers) {
    Send(Key(ZuSystemEvent::KeyPressed, code, modifiers));
    Send(Key(ZuSystemEvent::KeyReleased, code, modifiers));
}

void WidgetGui::Type(const std::u16string& text) {
    // One event per UTF-16 unit, without key presses or releases; a character outside the basic
    // plane arrives as two events.
    for (char16_t c : text) Send(Key(ZuSystemEvent::Character, c));
}

} // namespace ZuGuiTest
