// The 800 x 600 window of 200 flat-style controls of bench_control_tree, one of its 60 x 20
// leaves a knob: one drag move of the knob (the value steps, the text is updated, the pointer
// goes back and the knob repaints) against the window's full repaint.
#include "bench/gui/support/FlatBench.h"
#include "gui/widgets/value/ZuRotator.h"
#include "values/number/ZuValueNumber.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Hits inside the control; content (the knob's) painted over the fill.
class FlatStyle : public zubench::FlatStyle {
public:
    bool HitTest(ZuControl* c, int32_t x, int32_t y) override {
        return x >= 0 && y >= 0 && x < c->sizex && y < c->sizey;
    }
    void PaintControl(ZuControl* c, ZuDrawer* d) override {
        zubench::FlatStyle::PaintControl(c, d);
        c->PaintContent(d);
    }
};

// The tree of bench_control_tree; the 58th leaf is the knob.
struct KnobWindow {
    KnobWindow() {
        zubench::BuildPanelTree(gui.ws, window, [this](ZuControl* group, int32_t leaf, int32_t x, int32_t y) {
            if (leaf == 57) {
                knob = new ZuKnob(group, ZuString("knob"),
                                  new ZuValueDouble(ZuValueBinding<double>::Own(500.0), 0.0, 1000.0), true);
                zubench::Place(knob, ZuControlType::Knob, x, y, 60, 20);
            } else {
                zubench::Add(group, ZuControlType::Button, x, y, 60, 20);
            }
        });
        window.PerformLayout();
        window.Activate();
        gui.ws.PumpMessages(&window);
    }

    ZuSystemEvent At(int32_t kind, int32_t dy) const {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = knob->windowOriginX + 10;
        e.y = knob->windowOriginY + 10 + dy;
        return e;
    }

    zubench::HeadlessGui<FlatStyle> gui;
    ZuWindowSystemHeadless& ws = gui.ws;
    ZuControl window{nullptr, ZuString("window")};
    ZuKnob* knob = nullptr;
};

void FullRepaint(benchmark::State& state) {
    KnobWindow w;
    for (auto _ : state) {
        w.window.Invalidate();
        w.ws.PumpMessages(&w.window);
        benchmark::ClobberMemory();
    }
}

// One pixel up, then one down: the value moves 4 fine steps each time, never to an end.
void KnobDragMove(benchmark::State& state) {
    KnobWindow w;
    ZuSystemEvent press = w.At(ZuSystemEvent::LeftPress, 0);
    w.window.DispatchEvent(press);
    int32_t dy = -1;
    for (auto _ : state) {
        ZuSystemEvent move = w.At(ZuSystemEvent::Move, dy);
        w.window.DispatchEvent(move);
        w.ws.PumpMessages(&w.window);
        dy = -dy;
        benchmark::ClobberMemory();
    }
    ZuSystemEvent release = w.At(ZuSystemEvent::LeftRelease, 0);
    w.window.DispatchEvent(release);
    // An odd number of moves leaves the value 4 steps up: the drag really edited it.
    const double value = static_cast<ZuValueDouble*>(w.knob->GetValue())->GetValue();
    if (value != 500.0 && value != 504.0) state.SkipWithError("the drag did not step the value");
}

} // namespace

BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(KnobDragMove)->Unit(benchmark::kMicrosecond);
