// Opening a popup menu of 1,000 text rows against one of 100: the rows are made, the menu
// laid out in a 300 x 1000 headless window (row measuring, columns, scroll range) and painted
// once into a bitmap.
#include "bench/gui/support/FlatBench.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/menus/ZuMenu.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void OpenMenu(benchmark::State& state) {
    // Rows of 2 pixels: the menu's own padding makes them taller.
    zubench::HeadlessGui<> gui;
    {
        ZuControl window(nullptr, ZuString("window"));
        window.controlType = ZuControlType::Window;
        window.sizex = 300;
        window.sizey = 1000;
        ZuBitmap target(300, 1000);
        ZuDrawerToZuBitmap drawer(&target);
        const int64_t rows = state.range(0);
        for (auto _ : state) {
            auto* menu = new ZuMenu(&window, ZuString("Menu"));
            menu->posx = menu->posy = 0;
            menu->sizex = 300;
            menu->sizey = 1000;
            menu->SetFlag(ZuControlFlag::AutoSize, false);
            for (int64_t i = 0; i < rows; ++i)
                menu->AddMenuItem(ZuString::FromUTF8(("Preset " + std::to_string(i)).c_str()), -1, static_cast<int32_t>(i));
            int32_t w = 0, h = 0;
            menu->GetContentSize(w, h);
            benchmark::DoNotOptimize(w + h);
            menu->UpdatePlacement();
            menu->PaintContent(&drawer);
            benchmark::ClobberMemory();
            delete menu;
        }
        state.counters["rows"] = static_cast<double>(rows);
    }
}

} // namespace

BENCHMARK(OpenMenu)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
