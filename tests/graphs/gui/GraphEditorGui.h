#pragma once

// The graph editor tests' window: the meter tests' window with an editor as its client,
// sized so that the editor's client rectangle (inside the zoomers) is 300 × 200.

#include "MeterGui.h"

#include "graphs/gui/ZuGraphEditor.h"
#include "gui/control/ZuSystemEvent.h"

#include <atomic>
#include <string>
#include <vector>

namespace ZuGraphTest {

// Counts its paints and records what it was asked.
class ProbeGraph : public ZuGraphWithRanges {
public:
    explicit ProbeGraph(std::string n, std::vector<std::string>* log = nullptr) : name(std::move(n)), log_(log) {}
    void Paint(ZuGraphEditor&, ZuDrawer&) override {
        ++paints;
        if (log_) log_->push_back(name);
    }
    int32_t OnMouse(ZuGraphEditor&, ZuSystemEvent&) override { return ++mice, takesMouse ? 1 : 0; }
    int32_t GetCursor(ZuGraphEditor&, int32_t, int32_t, uint8_t) override { return ++cursors, cursor; }
    bool Save(ZuXMLItem& item) override;
    void Load(ZuXMLItem& item) override;

    std::string name;
    int paints = 0, mice = 0, cursors = 0;
    bool takesMouse = false;
    int32_t cursor = -1;
    std::string state;

private:
    std::vector<std::string>* log_;
};

// The editor with its paints counted.
class CountingEditor : public ZuGraphEditor {
public:
    using ZuGraphEditor::ZuGraphEditor;
    void PaintContent(ZuDrawer* drawer) override {
        ++paints;
        ZuGraphEditor::PaintContent(drawer);
    }
    std::atomic<int> paints{0};
};

class GraphEditorGui : public ZuMeterTest::MeterGui {
protected:
    GraphEditorGui();
    // The tests' graphs live on their stacks: the editor forgets them before they go.
    void TearDown() override;

    // Places the editor so its client rectangle is width × height.
    void FitClient(int32_t width, int32_t height);
    // An event at the editor's own point (x, y).
    bool Send(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t code = 0, int32_t wheel = 0);
    bool Char(char c) { return Send(ZuSystemEvent::Character, 0, 0, 0, c); }
    // The frame's pixel at the editor's own point.
    uint32_t At(int32_t x, int32_t y);
    double XSpan() const { return editor->xEnd - editor->xBegin; }
    double YSpan() const { return editor->yEnd - editor->yBegin; }

    static constexpr uint8_t kAlt = 0x20, kCtrl = 0x10;
    CountingEditor* editor;
};

} // namespace ZuGraphTest
