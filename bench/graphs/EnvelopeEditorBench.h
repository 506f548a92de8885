// The envelope benchmarks' set-up: one envelope graph under its own lock in a graph editor
// filling a 430 x 300 headless window, and the loop painting the graph on its own.
#pragma once

#include "bench/gui/support/FlatBench.h"
#include "core/ZuLock.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <benchmark/benchmark.h>

namespace zubench {

template <class Style> struct EnvelopeEditor {
    // fillPoints(envelope) adds and validates the graph's points.
    template <class FillPoints> EnvelopeEditor(HeadlessGui<Style>& g, FillPoints fillPoints) : gui(g) {
        OpenWindow(gui.ws, window, 430, 300);
        editor = new ZuGraphEditor(&window, ZuString("editor"));
        window.SetClientControl(editor);
        fillPoints(*graph.GetEnvelope());
        graph.lock = &lock;
        editor->AddGraph(&graph, true);
        window.ComputeMinimalSizeTree();
        window.PerformLayout();
        gui.ws.PumpMessages(&window);
    }
    ~EnvelopeEditor() { editor->graphs.clear(); }
    EnvelopeEditor(const EnvelopeEditor&) = delete;
    EnvelopeEditor& operator=(const EnvelopeEditor&) = delete;

    HeadlessGui<Style>& gui;
    ZuControl window{nullptr, ZuString("window")};
    ZuGraphEditor* editor = nullptr;
    ZuLock lock;
    ZuEnvelopeGraph graph;
};

// The graph's own paint into a black frame of the editor's size, once per iteration.
template <class Style> void PaintGraphLoop(benchmark::State& state, EnvelopeEditor<Style>& e) {
    ZuBitmap frame(e.editor->sizex, e.editor->sizey);
    frame.Fill(ZuColor(0, 0, 0, 255));
    ZuDrawerToZuBitmap drawer(&frame);
    for (auto _ : state) {
        e.graph.Paint(*e.editor, drawer);
        benchmark::ClobberMemory();
    }
}

} // namespace zubench
