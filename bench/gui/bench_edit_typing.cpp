// Typing one character into a wrapped multi-line edit of 10 kB and of 100 kB: every keystroke
// rebuilds the line table, which should cost in proportion to the text (the 100 kB case at
// most about ten times the 10 kB one). Each iteration types a character and takes it back.

#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuStyle.h"
#include "gui/control/ZuSystemEvent.h"
#include "gui/widgets/edit/ZuEdit.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Just enough of a style for an edit to measure its text.
class FontStyle : public ZuStyle {
public:
    FontStyle() {
        ZuFontDescriptor fd;
        fd.SetPath(ZuString::FromUTF8("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font.LoadFromFile(fd);
        font.SetPixelSize(12, 0);
    }
    ZuBitmap* GetStdIcon(int32_t) override { return nullptr; }
    ZuBitmap* GetStdBitmap(int32_t) override { return nullptr; }
    ZuFont* GetStdFont(int32_t) override { return &font; }
    ZuCursor* GetStdCursor(int32_t, ZuControl*, uint8_t) override { return nullptr; }
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override { return out; }
    int32_t GetStdSize(int32_t) override { return 0; }
    int32_t ClientToOuterExtent(ZuControl*, int32_t, int32_t extent) override { return extent; }
    int32_t OuterToClientExtent(ZuControl*, int32_t, int32_t extent) override { return extent; }
    void GetClientRects(ZuControl* c, ZuRect& clip, ZuRect& client) override {
        clip = client = ZuRect(0, 0, c->sizex - 1, c->sizey - 1);
    }
    bool HitTest(ZuControl*, int32_t, int32_t) override { return true; }
    bool IsInCaption(ZuControl*, int32_t, int32_t) override { return false; }
    void GetMinimalSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 0; }
    void GetDefaultSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 10; }
    void GetCollapsedSize(ZuControl*, int32_t& w, int32_t& h) override { w = h = 0; }
    int32_t ScaleX(int32_t v) override { return v; }
    int32_t ScaleY(int32_t v) override { return v; }
    void GetOuterSize(ZuControl*, int32_t cw, int32_t ch, int32_t& w, int32_t& h) override {
        w = cw;
        h = ch;
    }
    void UpdateCaption(ZuControl*) override {}
    bool FilterEvent(ZuControl*, ZuSystemEvent&) override { return false; }
    ZuRenderer* GetRenderer() override { return nullptr; }
    void PaintControl(ZuControl*, ZuDrawer*) override {}
    void ReleaseControl(ZuControl*) override {}
    void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}

    ZuFont font;
};

void BM_TypeIntoWrappedEdit(benchmark::State& state) {
    static FontStyle style;
    std::string s;
    while (s.size() < static_cast<size_t>(state.range(0))) s += "the quick brown fox jumps over the lazy dog ";
    s.resize(static_cast<size_t>(state.range(0)));
    ZuMultiLineEdit edit(nullptr, ZuString("edit"), ZuString::FromUTF8(s.c_str()));
    edit.SetStyle(&style);
    edit.clientRect = ZuRect(0, 0, 399, 299);
    edit.RebuildLines();
    edit.SetCursorPos(edit.text.Length() / 2);
    ZuSystemEvent backspace;
    backspace.kind = ZuSystemEvent::KeyPressed;
    backspace.code = 8;
    for (auto _ : state) {
        edit.InsertChar(u'x');
        edit.OnEvent(backspace);
    }
    benchmark::DoNotOptimize(edit.lines.Count());
    state.counters["lines"] = edit.lines.Count();
    edit.SetStyle(nullptr);
}

} // namespace

BENCHMARK(BM_TypeIntoWrappedEdit)->Arg(10 * 1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);
