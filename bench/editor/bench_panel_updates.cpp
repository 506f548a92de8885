// The update event of 1,000 host-automated parameters (the automation-update road: every queued
// adapter finds its control through the panel's buckets under the window lock and updates it)
// against updating the same 1,000 controls directly.
#include "bench/gui/support/FlatBench.h"
#include "editor/ZuPluginParameters.h"
#include "gui/windows/ZuWindow.h"
#include "module/ZuModuleEntry.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/automation/ZuParameterAdapters.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Sets the table size, the queue length and the number of direct updates alike, so both benchmarks
// cover the same controls.
constexpr int32_t kParameters = 1000;

class Adapter : public ZuAudioEffectPluginToAudioPluginAdapter {
public:
    // Runs before the base destructor, while the adapter is still whole.
    ~Adapter() override { StopPresetSteps(); }
};

struct Editor {
    Editor() {
        ZuEnsureModule();
        // The builder is a static hook shared by every effect of this type, so it is set just for
        // Initialize and cleared right after.
        ZuTestTableEffect::builder = [](ZuTestTableEffect& t) {
            static const char* const ids[4] = {"a", "b", "c", "d"};
            // The four strings repeat over the table: parameter 5 gets "b", since 5 % 4 = 1.
            for (int32_t i = 0; i < kParameters; ++i) ZuTestTableEffect::Float(t.Record(i), "P", ids[i % 4], "", 0, 1, 0.5);
            t.Publish(kParameters);
        };
        adapter.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
        ZuTestTableEffect::builder = nullptr;
        window = std::make_unique<ZuWindow>(nullptr, ZuString("editor"), ZuString("editor"), true);
        panel = new ZuAdapterEditor::PluginParametersExt(window.get(), ZuString("parameters"),
                                                                                  false, &adapter);
        panel->Attach();
        for (int32_t i = 0; i < kParameters; ++i) {
            // The cast names ParameterBase, and push_back then converts to its AutomationAdapter
            // base. Both vectors only borrow pointers, and index i means the same parameter in
            // each.
            adapters.push_back(static_cast<ZuParameterAdapters::ParameterBase*>(adapter.GetParameterIndexMap().Find(i)));
            controls.push_back(panel->FindControl(i));
        }
    }
    // The panel was built on the window, so it goes first; the members follow in reverse order of
    // declaration.
    ~Editor() {
        delete panel;
        window.reset();
    }
    // Declared first, so it is constructed before the adapter and the window and outlives both.
    zubench::HeadlessGui<> gui;
    Adapter adapter;
    std::unique_ptr<ZuWindow> window;
    ZuAdapterEditor::PluginParametersExt* panel = nullptr;
    std::vector<ZuAudioPlugin::AutomationAdapter*> adapters;
    std::vector<ZuControl*> controls;
};

// Built by whichever benchmark asks first, ahead of its timed loop, and never deleted, so no GUI
// teardown runs at exit.
Editor& TheEditor() {
    static Editor* editor = new Editor();
    return *editor;
}

void BM_UpdateEventOf1000QueuedParameters(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) {
        state.PauseTiming();
        // Queueing stays off the clock; only RunEditorUpdates is timed.
        for (int32_t i = 0; i < kParameters; ++i) e.adapter.NeedUpdateEditor(e.adapters[static_cast<size_t>(i)]);
        state.ResumeTiming();
        e.adapter.RunEditorUpdates();
    }
    state.counters["queued"] = kParameters;
}
BENCHMARK(BM_UpdateEventOf1000QueuedParameters)->Unit(benchmark::kMicrosecond);

void BM_Update1000ControlsDirectly(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) {
        // The empty pause and resume cost what the pair in the queued benchmark costs, which keeps
        // the two times comparable.
        state.PauseTiming();
        state.ResumeTiming();
        for (ZuControl* c : e.controls) c->Update();
    }
    state.counters["controls"] = kParameters;
}
BENCHMARK(BM_Update1000ControlsDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
