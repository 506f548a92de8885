// The envelope editor window (Cancel restores everything) and the embeddable control (an
// empty disabled graph without an envelope), with their percentage axes.

#include "MeterGui.h"
#include "PresetButtonsTest.h"

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "graphs/gui/ZuEnvelopeEditor.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "presets/gui/ZuPresetWindow.h"

#include <string>
#include <vector>

using ZuTest::Utf8;

namespace {

// Returns the label texts in the order the axis holds them, so front() and back() are the captions
// at its two ends.
std::vector<std::string> Captions(const ZuAxisRenderer& r) {
    std::vector<std::string> out;
    for (const ZuAxisRenderer::Label* l : r.labels) out.push_back(Utf8(l->caption.GetText()));
    return out;
}

// Counts the change events it receives. Events may still be queued, so the tests process the
// global queue before they read the count.
struct Follower : ZuEventTarget {
    void OnChange(ZuOnNotifyParams*) { ++changes; }
    int changes = 0;
};

// Adds real button presses to the meter fixture: Press sends a mouse down and up through the
// headless window system, so the click takes the same way as a user's.
class EnvelopeEditors : public ZuMeterTest::MeterGui {
protected:
    void Press(ZuButton* b) {
        // Moves the simulated clock just past the quiet period, so that the press does not fall
        // within it.
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        // The messages go to the button's root window, so the button's centre is given in that
        // window's coordinates.
        const int32_t x = b->windowOriginX + b->sizex / 2, y = b->windowOriginY + b->sizey / 2;
        ws.InjectMouse(b->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(b->root, ZuMessageCode::LeftUp, x, y);
    }
};

// A half goes up, also below zero: 99.5 gives 100 and -0.5 gives 0, while -0.6 gives -1. A value
// too large for the 32-bit result is held at 1000000000 instead of overflowing.
TEST(EnvelopeEditorAxes, PercentEndsRoundHalvesUp) {
    const std::pair<double, int32_t> cases[] = {{0.4, 0}, {99.5, 100}, {-0.5, 0}, {-0.6, -1}, {12.49, 12}, {1e300, 1000000000}};
    for (auto [v, expected] : cases) EXPECT_EQ(ZuRoundPercent(v), expected) << v;
}

TEST_F(EnvelopeEditors, CancelRestoresPointsDrawingModeAndSnapOkKeepsThem) {
    for (int ok = 0; ok < 2; ++ok) {
        ZuEnvelope envelope;
        // The ends 0.004 and 0.995 are 0.4 and 99.5 percent, which round to the captions 0 and
        // 100. The last check of the loop shows that the rounding leaves the envelope's own MinX
        // alone.
        envelope.MinX = 0.004;
        envelope.MaxX = 0.995;
        envelope.AppendPoint(0.2, 0.2, 0);
        envelope.AppendPoint(0.8, 0.6, 0);
        ZuEnvelopeEditor dialog(ZuString("EnvelopeEditor"), ZuString("Envelope"), &envelope);
        const std::vector<std::string> x = Captions(dialog.horizontalAxis);
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(x.front().substr(0, 1), "0");
        EXPECT_EQ(x.back().substr(0, 3), "100");
        Follower follower;
        dialog.changeEvent.Connect(&follower, &Follower::OnChange);
        // ShowModal does not return until the dialog closes, so both steps are queued beforehand
        // and run inside it, first the edit and then the button.
        ws.AddScriptStep([&] {
            envelope.Points[0]->y = 0.9;
            envelope.AppendPoint(0.9, 0.1, 0);
            envelope.DrawingMode = true;
            envelope.SnapToGridX = envelope.SnapToGridY = true;
            // The step changed the envelope directly, so the graph has to be told before the
            // dialog's followers can hear of it.
            dialog.graph.NotifyChanged(true);
        });
        ws.AddScriptStep([&] { Press(ok ? dialog.buttons.okButton : dialog.buttons.cancelButton); });
        // The modal result is 1 for OK and 2 for Cancel.
        EXPECT_EQ(dialog.ShowModal(nullptr), ok ? 1 : 2);
        ZuEventProcessor::Global().Process();
        EXPECT_GE(follower.changes, 1);
        EXPECT_EQ(envelope.Points.Count(), ok ? 3 : 2);
        EXPECT_EQ(envelope.Points[0]->y, ok ? 0.9 : 0.2);
        EXPECT_EQ(envelope.DrawingMode, ok != 0);
        EXPECT_EQ(envelope.SnapToGridX, ok != 0);
        EXPECT_EQ(envelope.SnapToGridY, ok != 0);
        EXPECT_EQ(envelope.MinX, 0.004);
    }
}

// An ancestor's DeleteChildren deletes the graph editor before the control that holds it;
// the control's destructor must not reach into it (AddressSanitizer shows the fault).
TEST_F(EnvelopeEditors, ControlGoesWithAnAncestorsDeleteChildren) {
    ZuEnvelope envelope;
    envelope.AppendPoint(0.5, 0.5, 0);
    auto* holder = new ZuPanel(window.get(), ZuString("holder"));
    auto* control = new ZuEnvelopeEditorControl(holder, ZuString("Env"), &envelope);
    ASSERT_NE(control->editor, nullptr);
    // Deleting the holder takes the control and its editor along. The envelope belongs to the test
    // and must keep its point.
    window->DeleteChildren(0);
    EXPECT_EQ(window->ChildCount(), 0);
    EXPECT_EQ(envelope.Points.Count(), 1);
}

// Without an envelope the control's graph gets an empty one of its own, so GetEnvelope() is not
// null even while the control is disabled. Ownership follows each SetEnvelope call: the caller's
// envelope is borrowed, and null brings back an empty owned one.
TEST_F(EnvelopeEditors, ControlWithoutEnvelopeIsDisabledAndEmpty) {
    auto* control = new ZuEnvelopeEditorControl(window.get(), ZuString("Env"), nullptr);
    Follower follower;
    control->changeEvent.Connect(&follower, &Follower::OnChange);
    EXPECT_FALSE(control->IsEnabled());
    ASSERT_NE(control->graph.GetEnvelope(), nullptr);
    EXPECT_EQ(control->graph.GetEnvelope()->Points.Count(), 0);
    EXPECT_EQ(Captions(control->horizontalAxis).back().substr(0, 3), "100");
    EXPECT_EQ(control->editor->bottomRenderer, nullptr);

    ZuEnvelope envelope;
    envelope.AppendPoint(0.5, 0.5, 0);
    control->SetEnvelope(&envelope);
    EXPECT_TRUE(control->IsEnabled());
    EXPECT_EQ(control->graph.GetEnvelope(), &envelope);
    EXPECT_FALSE(control->graph.OwnsEnvelope());
    control->SetEnvelope(nullptr);
    EXPECT_FALSE(control->IsEnabled());
    EXPECT_TRUE(control->graph.OwnsEnvelope());
    EXPECT_EQ(control->graph.GetEnvelope()->Points.Count(), 0);
    EXPECT_EQ(envelope.Points.Count(), 1);
    // Processing the queue first makes the zero meaningful: changing the envelope from code raises
    // no change event, not even a late one.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(follower.changes, 0);
}

// A preset saved by a graph of its own over the points (x, y).
void EnvelopePreset(ZuXMLItem& preset, std::initializer_list<std::pair<double, double>> points) {
    ZuEnvelopeGraph source;
    for (auto [x, y] : points) source.GetEnvelope()->AppendPoint(x, y, 0);
    preset.SetAttribute(ZuString("name"), ZuString("p"));
    // A fatal assertion returns from this helper alone; the calling test runs on.
    ASSERT_TRUE(source.SavePreset(&preset));
}

TEST_F(EnvelopeEditors, PresetButtonsLoadZuenvelopePresetsAndCancelStillRestores) {
    using namespace ZuGraphTest;
    PresetFolder folder;
    ZuXMLItem rising(ZuString("preset"), nullptr), dip(ZuString("preset"), nullptr);
    EnvelopePreset(rising, {{0, 0}, {1, 1}});
    // This preset has three points and rising has two, so the point count tells which one was
    // loaded, and the middle height 0.25 confirms it.
    EnvelopePreset(dip, {{0, 1}, {0.5, 0.25}, {1, 0}});

    ZuEnvelope envelope;
    envelope.AppendPoint(0.2, 0.2, 0);
    envelope.AppendPoint(0.8, 0.6, 0);
    ZuEnvelopeEditor dialog(ZuString("EnvelopeEditor"), ZuString("Envelope"), &envelope);
    EXPECT_TRUE(dialog.captionFlags & 8) << "help button";
    EXPECT_EQ(CaptionButtonNames(dialog), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
    EXPECT_EQ(Utf8(dialog.presets.GetPresetsFileName()), "zuenvelopepresets.xml");
    folder.Write(dialog.presets, {&rising, &dip});
    Follower follower;
    dialog.changeEvent.Connect(&follower, &Follower::OnChange);
    int32_t pointsAfterNext = 0;
    double middleY = 0;
    ws.AddScriptStep([&] {
        PressCaptionButton(CaptionButton(dialog, "presetnext"));
        // The values are noted here and checked after the dialog has closed, because Cancel puts
        // the old points back before ShowModal returns. The middle point is read only if there are
        // three.
        pointsAfterNext = envelope.Points.Count();
        if (pointsAfterNext == 3) middleY = envelope.Points[1]->y;
        ZuEventProcessor::Global().Process();
    });
    ws.AddScriptStep([&] { Press(dialog.buttons.cancelButton); });
    EXPECT_EQ(dialog.ShowModal(nullptr), 2);
    // The preset went into the caller's envelope at once, and the owner heard of it.
    EXPECT_EQ(pointsAfterNext, 3);
    EXPECT_EQ(middleY, 0.25);
    EXPECT_GE(follower.changes, 1);
    // Cancel also undoes a loaded preset: the two points from before the dialog are back, the
    // second at 0.6.
    ASSERT_EQ(envelope.Points.Count(), 2);
    EXPECT_EQ(envelope.Points[1]->y, 0.6);

    // The control steps the same file through its own manager, into its envelope.
    auto* control = new ZuEnvelopeEditorControl(window.get(), ZuString("Env"), &envelope);
    EXPECT_EQ(CaptionButtonNames(*control), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
    // From a fresh control, previous lands on index 1, the last preset, with its three points.
    // Next then comes round to rising, whose second point is at height 1.
    PressCaptionButton(CaptionButton(*control, "presetprevious"));
    EXPECT_EQ(control->presets.GetCurrentPresetIndex(), 1);
    ASSERT_EQ(envelope.Points.Count(), 3);
    PressCaptionButton(CaptionButton(*control, "presetnext"));
    ASSERT_EQ(envelope.Points.Count(), 2);
    EXPECT_EQ(envelope.Points[1]->y, 1);
}

// Add in the envelope's preset window stores the points at once, asks no name and closes the
// window.
TEST_F(EnvelopeEditors, AddInThePresetWindowStoresAtOnceWithoutAName) {
    using namespace ZuGraphTest;
    PresetFolder folder;
    ZuEnvelope envelope;
    envelope.AppendPoint(0.25, 0.75, 0);
    auto* control = new ZuEnvelopeEditorControl(window.get(), ZuString("Env"), &envelope);
    const std::string file = Utf8(control->presets.GetPresetsFilePath());
    ZuPresetWindow presets(control->presets, window.get());
    presets.SetFlag(ZuControlFlag::AutoSaveState, false);
    // Unlike ShowModal, this call returns at once, so the test can call the Add handler itself
    // while the window is open.
    presets.ShowModalNoWait(window.get());
    presets.OnAddPreset(nullptr);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(presets.modalResult, 2);
    // The preset is read back from the file rather than from the manager, which proves that Add
    // has already stored it.
    ZuXMLItem saved;
    saved.LoadFromFile(ZuString::FromUTF8(file.c_str()));
    ASSERT_EQ(saved.GetChildCount(), 1);
    EXPECT_FALSE(saved.GetChild(0)->HasAttribute("name"));
    ZuXMLItem data;
    ZuPresetManagerBase::GetPresetData(*saved.GetChild(0), data);
    // The sole point has the height 0.75, so a maxy of 1 is not taken from the points.
    EXPECT_EQ(data.GetAttributeOrEmpty("maxy").ToDouble(), 1.0);
    // The preset just added is the file's first and has become the current one.
    EXPECT_EQ(control->presets.GetCurrentPresetIndex(), 0);
}

} // namespace
