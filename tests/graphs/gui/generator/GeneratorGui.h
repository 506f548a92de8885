#pragma once

// The signal-generator editor tests' window: the meter tests' window with an editor as its
// client, the modal driver's steps, clicks on buttons, the newest window and its change
// follower.

#include "../MeterGui.h"

#include "core/ZuEventProcessor.h"
#include "dsp/generator/ZuSignalGenerator.h"
#include "graphs/gui/generator/ZuSignalGeneratorEditor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindowMessage.h"

#include <cstring>
#include <functional>
#include <vector>

namespace ZuGeneratorTest {

// Counts the editor's changes and keeps the table as each change found it.
struct Follower : ZuEventTarget {
    explicit Follower(ZuSignalGenerator* g = nullptr) : generator(g) {}
    void OnChange(ZuOnNotifyParams*) {
        ++changes;
        if (generator) tables.emplace_back(generator->Table, generator->Table + ZuSignalGenerator::TableSize + 1);
    }
    int changes = 0;
    ZuSignalGenerator* generator;
    std::vector<std::vector<float>> tables;
};

class GeneratorGui : public ZuMeterTest::MeterGui {
protected:
    // An editor over a default generator of its own, as the client of the window.
    ZuSignalGeneratorEditor* MakeEditor(bool compact = false) {
        ZuSignalGeneratorHolder source;
        auto* editor = new ZuSignalGeneratorEditor(window.get(), ZuString("Generator"), source, compact);
        window->SetClientControl(editor);
        window->SetWindowRect(ZuRect(100, 50, 899, 649));
        Open();
        return editor;
    }
    // A click in the middle of the button through its window, after the quiet period.
    void Press(ZuControl* b) {
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        const int32_t x = b->windowOriginX + b->sizex / 2, y = b->windowOriginY + b->sizey / 2;
        ws.InjectMouse(b->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(b->root, ZuMessageCode::LeftUp, x, y);
        ws.PumpMessages(b->root);
        ZuEventProcessor::Global().Process();
    }
    // A button's click as its window would post it (the test style gives icon buttons no size).
    void Post(ZuButton* b) {
        b->clickEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(b), 0, 0);
        ZuEventProcessor::Global().Process();
    }
    void Step(std::function<void()> step) { ws.AddScriptStep(std::move(step)); }
    ZuControl* Top() const {
        const auto& list = windows.Windows();
        return list.IsEmpty() ? nullptr : list[list.Count() - 1];
    }
    static bool SameTable(const float* a, const float* b) {
        return std::memcmp(a, b, sizeof(float) * (ZuSignalGenerator::TableSize + 1)) == 0;
    }
};

} // namespace ZuGeneratorTest
