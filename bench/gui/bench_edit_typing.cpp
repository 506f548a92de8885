// Typing one character into a wrapped multi-line edit of 10 kB and of 100 kB: every keystroke
// rebuilds the line table, which should cost in proportion to the text (the 100 kB case at
// most about ten times the 10 kB one). Each iteration types a character and takes it back.

#include "bench/gui/support/PlainStyle.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuSystemEvent.h"
#include "gui/widgets/edit/ZuEdit.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Just enough of a style for an edit to measure its text.
class FontStyle : public zubench::PlainStyle {
public:
    FontStyle() { zubench::LoadBenchFont(font); }
    ZuFont* GetStdFont(int32_t) override { return &font; }
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override { return out; }
    int32_t GetStdSize(int32_t) override { return 0; }
    ZuRenderer* GetRenderer() override { return nullptr; }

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
