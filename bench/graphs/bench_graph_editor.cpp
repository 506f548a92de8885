// A full repaint of a 430 × 300 graph editor (default grid, dB labels on both axes, two
// 430-column polylines) and a repaint of its overlay graph alone, on the headless window system
// through the bitmap renderer (goals: under 1 ms, the overlay at most a fifth of it).
#include "bench/gui/support/FlatBench.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

class TextStyle : public zubench::FlatTextStyle {
public:
    ZuColor& GetStateColor(ZuColor& out, int32_t, ZuControl*, uint8_t) override {
        return out = ZuColor(200, 40, 40, 220);
    }
    // As the real styles: a "nobackground" control shows what lies beneath it.
    void PaintControl(ZuControl* c, ZuDrawer* d) override {
        if (c->controlType != ZuControlType::NoBackground) zubench::FlatStyle::PaintControl(c, d);
    }
};

// One polyline across every column of the graph area.
class CurveGraph : public ZuGraphWithRanges {
public:
    explicit CurveGraph(double phase) : phase_(phase) {}
    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override {
        points_.RemoveAll();
        points_.KeepCapacity(editor.right - editor.left + 1);
        for (int32_t x = editor.left; x <= editor.right; ++x) {
            const double v = FromPixelX(x);
            const double y = 0.5 + 0.4 * std::sin(12.0 * v + phase_);
            points_.Append(ZuVector2DT<int>{x, editor.ClampPixelY(ToPixelY(y))});
        }
        ZuColor c;
        GetColor(c, editor, drawer);
        drawer.PolyLine(&points_, c, ZuColorOp::Alphablend);
    }

private:
    double phase_;
    ZuPointList points_;
};

struct Editor {
    explicit Editor(zubench::HeadlessGui<TextStyle>& g) : gui(g) {
        zubench::OpenWindow(gui.ws, window, 430, 300);
        editor = new ZuGraphEditor(&window, ZuString("editor"));
        window.SetClientControl(editor);
        editor->bottomRenderer = &xAxis;
        editor->leftRenderer = &yAxis;
        overlay.SetFlags(ZuGraph::OverlayPainter);
        editor->AddGraph(&curve, false);
        editor->AddGraph(&overlay, false);
        window.ComputeMinimalSizeTree();
        window.PerformLayout();
        gui.ws.PumpMessages(&window);
    }
    // The graphs go before the window: the editor and the painter forget them first.
    ~Editor() {
        editor->graphs.clear();
        if (overlay.overlayPainter) overlay.overlayPainter->graph = nullptr;
    }
    zubench::HeadlessGui<TextStyle>& gui;
    ZuControl window{nullptr, ZuString("window")};
    ZuGraphEditor* editor = nullptr;
    ZuAxisRendererVolumedB xAxis, yAxis;
    CurveGraph curve{0.0}, overlay{1.0};
};

void RepaintGraphEditor(benchmark::State& state) {
    zubench::HeadlessGui<TextStyle> gui;
    if (!gui.style.HasFont()) return state.SkipWithError("DejaVu Sans is not installed");
    Editor e(gui);
    state.counters["area_width"] = e.editor->right - e.editor->left + 1;
    zubench::RepaintLoop(state, gui.ws, e.window, e.window);
}
BENCHMARK(RepaintGraphEditor)->Unit(benchmark::kMicrosecond);

void RepaintGraphOverlay(benchmark::State& state) {
    zubench::HeadlessGui<TextStyle> gui;
    if (!gui.style.HasFont()) return state.SkipWithError("DejaVu Sans is not installed");
    Editor e(gui);
    zubench::RepaintLoop(state, gui.ws, e.window, *e.overlay.overlayPainter);
}
BENCHMARK(RepaintGraphOverlay)->Unit(benchmark::kMicrosecond);

} // namespace
