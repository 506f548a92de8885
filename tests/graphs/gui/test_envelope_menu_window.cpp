// The envelope graph's context window: a right click opens it without any runner set, its
// controls reach the menu's handlers, and its closing buttons are carried out after it closed.

#include "GraphEditorGui.h"

#include "ZuStringTestSupport.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuEnvelopeGraphMenuWindow.h"
#include "graphs/gui/ZuStepSequencerEditor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/tabs/ZuSelector.h"
#include "gui/windows/ZuWindowSystemHeadless.h"

#include "ZuTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "graphics/images/ZuBitmap.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ZuGraphTest;
using Point = ZuEnvelope::Point;
using ZuTest::Utf8;

namespace {

struct Senders : ZuEventTarget {
    void OnChange(ZuOnNotifyParams* p) { senders.push_back(p->sender); }
    std::vector<ZuObject*> senders;
};

// Drives the real window through the headless window system: a test queues script steps, and these
// run inside the modal loop that the right click or ExecuteMenu starts.
class EnvelopeMenuWindow : public GraphEditorGui {
protected:
    EnvelopeMenuWindow() {
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
        editor->AddGraph(&graph, false);
        // The runner is a static setting shared by all graphs. It is cleared so that one left by
        // another test cannot take the place of the window.
        ZuEnvelopeGraph::SetMenuRunner(nullptr);
    }
    ZuEnvelope& E() { return *graph.GetEnvelope(); }
    Point* Add(double x, double y, uint8_t flags = ZuEnvelope::DefaultFlags) {
        Point* p = E().AppendPoint(x, y, 0);
        p->Flags = flags;
        graph.Prepare(*editor);
        return p;
    }
    // Null both when no window is open and when the topmost one is of another type, such as the
    // step sequencer.
    ZuEnvelopeGraphMenuWindow* Top() {
        const auto& list = windows.Windows();
        return list.IsEmpty() ? nullptr : dynamic_cast<ZuEnvelopeGraphMenuWindow*>(list[list.Count() - 1]);
    }
    // Presses and releases at the control's centre. The events go to its root window, so the
    // position is the control's origin in that window plus half its size.
    void Click(ZuControl* c) {
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        const int32_t x = c->windowOriginX + c->sizex / 2, y = c->windowOriginY + c->sizey / 2;
        ws.InjectMouse(c->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(c->root, ZuMessageCode::LeftUp, x, y);
    }
    // Runs the script inside the modal run of the window the right click opens.
    void RightClickWith(double x, double y, std::function<void(ZuEnvelopeGraphMenuWindow&)> script) {
        bool opened = false;
        // An ASSERT in this lambda leaves only the lambda, not the test. opened therefore stays
        // false when no menu was found, and the check after Send reports it.
        ws.AddScriptStep([&] {
            ZuEnvelopeGraphMenuWindow* w = Top();
            ASSERT_NE(w, nullptr);
            opened = true;
            script(*w);
        });
        // Send comes back only when the modal run is over, so the locals captured by reference are
        // still alive whenever the step runs.
        ASSERT_TRUE(Send(ZuSystemEvent::RightRelease, static_cast<int32_t>(graph.ToPixelX(x)), static_cast<int32_t>(graph.ToPixelY(y))));
        EXPECT_TRUE(opened);
    }
    ZuEnvelopeGraph graph;
};

TEST_F(EnvelopeMenuWindow, ARightClickOpensTheWindowAndClearPointsKeepsTheFixedOnes) {
    Add(0, 0.1, ZuEnvelope::FixedX);
    Add(0.3, 0.4, ZuEnvelope::Locked);
    Add(0.6, 0.5);
    Add(1, 0.9, ZuEnvelope::FixedY);
    // No point is selected and the click is away from all four, so the window is about the whole
    // envelope.
    RightClickWith(0.5, 0.05, [&](ZuEnvelopeGraphMenuWindow& w) {
        EXPECT_EQ(Utf8(w.GetCaption()), "Properties of all points");
        ASSERT_NE(w.clear, nullptr);
        EXPECT_NE(w.distribute, nullptr);
        EXPECT_NE(w.insert, nullptr);
        // A control that is not offered is a null pointer, so these members tell which entries the
        // window has.
        EXPECT_EQ(w.snapX, nullptr);
        Click(w.clear);
    });
    // Clearing is carried out after the window closed, so the points are counted here and not in
    // the script. The locked point at 0.3 goes too.
    ASSERT_EQ(E().Points.Count(), 2);
    EXPECT_EQ(E().Points[0]->x, 0);
    EXPECT_EQ(E().Points[1]->x, 1);
}

TEST_F(EnvelopeMenuWindow, ControlsReachTheHandlersAndOkOnlyCloses) {
    Point* a = Add(0.2, 0.2);
    Point* b = Add(0.8, 0.8);
    a->Flags |= ZuEnvelope::Selected;
    b->Flags |= ZuEnvelope::Selected;
    Senders first, second;
    graph.changeEvent.Connect(&first, &Senders::OnChange);
    graph.secondChangeEvent.Connect(&second, &Senders::OnChange);
    // Keeps the address for comparison only. The window no longer exists when it is used, so it
    // must not be dereferenced. The name hides the fixture's own window.
    ZuObject* window = nullptr;
    RightClickWith(0.5, 0.05, [&](ZuEnvelopeGraphMenuWindow& w) {
        window = &w;
        EXPECT_EQ(Utf8(w.GetCaption()), "Properties of all points");
        // Two points have none between them to space out, so the entry is missing.
        EXPECT_EQ(w.distribute, nullptr);
        ASSERT_NE(w.locked, nullptr);
        Click(w.locked);
        Click(w.clearSmoothing);
        // Chooses the type through a bound value instead of a click on its picture; the change
        // must reach the points in the same way.
        w.curvature->BindSelection(ZuValueBinding<int32_t>::Own(ZuEnvelope::TypePulses), true);
        // Queued as a step of its own, so that OK is pressed after the script has made its
        // changes.
        ws.AddScriptStep([&] { Click(w.buttons.okButton); });
    });
    EXPECT_EQ(E().Points.Count(), 2);
    for (Point* p : {a, b}) {
        EXPECT_TRUE(p->Flags & ZuEnvelope::Locked);
        EXPECT_EQ(p->Type, ZuEnvelope::TypePulses);
        EXPECT_EQ(p->SmoothX1, 0);
    }
    // The graph tells the envelope's owners; the second event names the window that changed it.
    ZuEventProcessor::Global().Process();
    ASSERT_FALSE(second.senders.empty());
    // The cast goes through ZuGraph to name the ZuObject of that base, which is the address the
    // event carries.
    EXPECT_EQ(first.senders.front(), static_cast<ZuObject*>(static_cast<ZuGraph*>(&graph)));
    EXPECT_EQ(second.senders.front(), window);
}

TEST_F(EnvelopeMenuWindow, ItClosesOnDeactivationButStaysOpenUnderItsStepSequencer) {
    Add(0.2, 0.2);
    Add(0.8, 0.8);
    bool sequencerShown = false, openUnderSequencer = false, openAfterCancel = false;
    // The same event is sent twice: once while the step sequencer lies on top and once after it
    // has closed.
    ZuSystemEvent deactivate;
    deactivate.kind = ZuSystemEvent::Activation;
    deactivate.active = false;
    RightClickWith(0.5, 0.05, [&](ZuEnvelopeGraphMenuWindow& w) {
        EXPECT_TRUE(w.GetFlag(ZuControlFlag::CloseOnDeactivation));
        EXPECT_TRUE(w.GetFlag(ZuControlFlag::MouseWhileInactive));
        ASSERT_NE(w.stepSequencer, nullptr);
        Click(w.stepSequencer);
        // The steps are nested to follow the windows: the outer script runs in the menu, this one
        // in the step sequencer, and the innermost in the menu again.
        ws.AddScriptStep([&] {
            const auto& list = windows.Windows();
            auto* steps = list.IsEmpty() ? nullptr : dynamic_cast<ZuStepSequencerEditor*>(list[list.Count() - 1]);
            ASSERT_NE(steps, nullptr);
            sequencerShown = true;
            // The step sequencer took the activation: the menu under it must not close.
            w.DispatchEvent(deactivate);
            // A modalResult of 0 means that no result has been set, so the menu is neither hidden
            // nor already on its way to closing.
            openUnderSequencer = ws.IsWindowVisible(&w) && w.modalResult == 0;
            ASSERT_NE(steps->buttons.cancelButton, nullptr);
            Click(steps->buttons.cancelButton);
            ws.AddScriptStep([&] {
                openAfterCancel = ws.IsWindowVisible(&w);
                // Alone again, it closes as a popup does, with nothing chosen.
                w.DispatchEvent(deactivate);
            });
        });
    });
    // The flags are checked out here because a failed ASSERT ends only its own lambda; a step that
    // never ran leaves its flag false.
    EXPECT_TRUE(sequencerShown);
    EXPECT_TRUE(openUnderSequencer);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(E().Points.Count(), 2);
}

TEST_F(EnvelopeMenuWindow, InsertIsGreyedAtTheMaximumAndOkChangesNothing) {
    Add(0.2, 0.2);
    Add(0.8, 0.8);
    graph.maximumPointCount = 2;
    // Built directly with an empty list, without a right click. Two points already meet the
    // maximum of 2, so the insert button exists but is disabled.
    ZuEnvelopeGraphMenuWindow window(*editor, graph, 10, 10, {}, true);
    ASSERT_NE(window.insert, nullptr);
    EXPECT_FALSE(window.insert->IsEnabled());
    EXPECT_EQ(window.clear, nullptr);
    EXPECT_EQ(window.curvature, nullptr);
    // Queued first, since ExecuteMenu does not return until the window has closed.
    ws.AddScriptStep([&] { Click(window.buttons.okButton); });
    window.ExecuteMenu();
    EXPECT_EQ(E().Points.Count(), 2);
}

TEST_F(EnvelopeMenuWindow, EscapeClosesTheWindowAndChangesNothing) {
    Point* a = Add(0.2, 0.2);
    Add(0.8, 0.8);
    a->Flags |= ZuEnvelope::Selected;
    Senders first;
    graph.changeEvent.Connect(&first, &Senders::OnChange);
    int32_t result = -1;
    ws.AddScriptStep([&] {
        ZuEnvelopeGraphMenuWindow* w = Top();
        ASSERT_NE(w, nullptr);
        // 0x1B is the Escape key; press and release both go to the menu window itself.
        ws.InjectKey(w, ZuMessageCode::KeyDown, 0x1B);
        ws.InjectKey(w, ZuMessageCode::KeyUp, 0x1B);
    });
    {
        // The block destroys the window before Top() is asked again below.
        ZuEnvelopeGraphMenuWindow window(*editor, graph, 10, 10, {a}, true);
        result = window.ExecuteMenu();
    }
    // As Cancel: not the value of a closing button, which would be carried out.
    EXPECT_EQ(result, ZuModalCancel);
    EXPECT_EQ(Top(), nullptr);
    ASSERT_EQ(E().Points.Count(), 2);
    EXPECT_EQ(E().Points[0]->x, 0.2);
    EXPECT_EQ(E().Points[1]->x, 0.8);
    // Change events arrive only when the queue is processed, so without this call an empty list
    // would prove nothing.
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(first.senders.empty());
}

// Every control has a row of its own: the window stays narrower than a common screen (it was
// about 7,000 px wide with the controls of a group side by side) and keeps the listed order.
// The widest row left is the curvature selector's nine pictures with their names.
TEST_F(EnvelopeMenuWindow, ControlsRunTopToBottomAndTheWindowFitsAScreen) {
    Point* a = Add(0.2, 0.2);
    Add(0.8, 0.8);
    ZuEnvelopeGraphMenuWindow window(*editor, graph, 10, 10, {a}, true);
    // The window is never shown in this test, so the layout is run by hand before positions are
    // read.
    window.PerformLayout();
    EXPECT_LT(window.sizex, 1920);
    // The order expected from top to bottom. Entries that are not offered for a single point are
    // null and skipped.
    ZuControl* order[] = {window.drawingMode, window.locked,        window.insert,      window.stepSequencer,
                          window.distribute,  window.randomize,     window.clear,       window.curvature,
                          window.clearCurvature, window.lockSides,  window.proportional, window.fasterSmoothing,
                          window.clearSmoothing};
    int32_t below = -1;
    for (ZuControl* c : order) {
        if (!c) continue;
        EXPECT_GE(c->windowOriginY, below) << Utf8(c->GetName());
        // The next control may start no higher than this bottom edge, so two controls side by side
        // or overlapping would fail.
        below = c->windowOriginY + c->sizey;
        EXPECT_LE(c->windowOriginX + c->sizex, window.sizex) << Utf8(c->GetName());
    }
}

// The selector's pictures against a numpy model of the same drawing, in the editor's ink.
TEST_F(EnvelopeMenuWindow, TypeIconsMatchTheModel) {
    Point* a = Add(0.2, 0.2);
    ZuEnvelopeGraphMenuWindow window(*editor, graph, 10, 10, {a}, true);
    ASSERT_NE(window.curvature, nullptr);
    // One picture for each curve type, so a new type needs its icon as well.
    ASSERT_EQ(window.curvature->ItemCount(), ZuEnvelope::TypeCount);
    ZuColor ink;
    editor->GetStateColor(ink, 1);
    ZuTest::TempDir dir;
    const std::string path = dir.Path("icons.bin");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The file holds the ink colour first and then the pixels of each icon in selector order, all
    // as raw ZuColor values without a header. The model script has to read the same layout.
    std::fwrite(&ink, sizeof ink, 1, f);
    for (ZuBitmap* icon : window.icons) {
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->GetWidth(), ZuEnvelopeGraphMenuWindow::kIconSize);
        ASSERT_EQ(icon->GetHeight(), ZuEnvelopeGraphMenuWindow::kIconSize);
        // The count is written out as 64 * 64, so it holds only as long as kIconSize is 64.
        std::fwrite(icon->Pixels(), sizeof(ZuColor), 64 * 64, f);
    }
    // Closed before the script starts, so that buffered pixels are in the file by then.
    std::fclose(f);
    const std::string command =
        std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR + "/tests/graphs/gui/type_icons_model.py " + path;
    // The script's exit status carries the verdict: 0 means the pictures agree with the model.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
