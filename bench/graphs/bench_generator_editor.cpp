// The signal-generator viewer and editor: a 400-pixel wide viewer paint (goal under 0.2 ms),
// and the shape menu's first opening, which draws its 16 icons, against a second opening,
// which reuses them (goal: at most a tenth of the first); and the floor under any opening: an
// existing menu popped up again, its window laid out and painted.
#include "bench/gui/support/FlatBench.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphs/gui/generator/ZuSignalGeneratorEditor.h"
#include "graphs/gui/generator/ZuSignalGeneratorViewer.h"
#include "gui/menus/ZuMenu.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class ColourStyle : public zubench::FlatStyle {
public:
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override {
        return out = ZuColor(200, 40, 40, 220);
    }
};

class StateDrawer : public ZuDrawerToZuBitmap {
public:
    using ZuDrawerToZuBitmap::ZuDrawerToZuBitmap;
    ZuColor& GetStateColor(ZuColor& out, int32_t) override { return out = ZuColor(200, 40, 40, 220); }
};

void PaintViewer400(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    ZuSignalGeneratorHolder source;
    ZuSignalGeneratorViewer viewer(nullptr, ZuString("Viewer"), source);
    viewer.Shown().ShapePosition = 7.5;
    viewer.Shown().Update();
    ZuBitmap frame(404, 96);
    frame.Fill(ZuColor(0, 0, 0, 255));
    StateDrawer drawer(&frame);
    for (auto _ : state) {
        viewer.PaintWave(drawer, ZuRect(2, 2, 401, 93));
        benchmark::ClobberMemory();
    }
    state.counters["width"] = 400;
}
BENCHMARK(PaintViewer400)->Unit(benchmark::kMicrosecond);

struct EditorWindow {
    explicit EditorWindow(zubench::HeadlessGui<ColourStyle>& gui) {
        zubench::OpenWindow(gui.ws, window, 800, 600);
        ZuSignalGeneratorHolder source;
        editor = new ZuSignalGeneratorEditor(&window, ZuString("Generator"), source, false);
        window.SetClientControl(editor);
        window.PerformLayout();
    }
    ZuControl window{nullptr, ZuString("window")};
    ZuSignalGeneratorEditor* editor;
};

void MenuFirstOpening(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<EditorWindow>(gui);
        state.ResumeTiming();
        e->editor->ShowSignalTypeMenu();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(MenuFirstOpening)->Unit(benchmark::kMicrosecond);

void MenuSecondOpening(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    EditorWindow e(gui);
    e.editor->ShowSignalTypeMenu();
    for (auto _ : state) e.editor->ShowSignalTypeMenu();
}
BENCHMARK(MenuSecondOpening)->Unit(benchmark::kMicrosecond);

void MenuRepop(benchmark::State& state) {
    zubench::HeadlessGui<ColourStyle> gui;
    EditorWindow e(gui);
    e.editor->ShowSignalTypeMenu();
    for (auto _ : state) {
        e.editor->menu->HideWithSubmenus();
        e.editor->menu->PopupAt(0, 0, e.editor, nullptr);
    }
}
BENCHMARK(MenuRepop)->Unit(benchmark::kMicrosecond);

} // namespace
