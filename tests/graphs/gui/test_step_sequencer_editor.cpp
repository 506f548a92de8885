// The step-sequencer window: its count clamp, Cancel's restore of every value, OK keeping the
// edit, and its preset hooks.

#include "MeterGui.h"
#include "PresetButtonsTest.h"

#include "core/ZuEventProcessor.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "graphs/gui/ZuStepSequencerEditor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "io/xml/ZuXMLItem.h"
#include "values/number/ZuValueNumber.h"
#include "core/ZuRandomSeed.h"
#include "gui/widgets/ZuPresetButtons.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class StepEditor : public ZuMeterTest::MeterGui {
protected:
    // Each step gets a value of its own, so a step restored to the wrong place is noticed. The
    // copy in original is what Cancel has to bring back.
    StepEditor() {
        for (int i = 0; i < 32; ++i) steps[i] = 0.01f * static_cast<float>(i);
        std::memcpy(original, steps, sizeof steps);
    }
    // Clicks the middle of a button through the window system, in coordinates of its root window.
    // The clock first moves just past kQuietPeriod, so the click falls outside that period.
    void Press(ZuButton* b) {
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        const int32_t x = b->windowOriginX + b->sizex / 2, y = b->windowOriginY + b->sizey / 2;
        ws.InjectMouse(b->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(b->root, ZuMessageCode::LeftUp, x, y);
    }
    int32_t count = 8;
    float steps[32];
    float original[32];
};

struct Follower : ZuEventTarget {
    void OnChange(ZuOnNotifyParams*) { ++changes; }
    int changes = 0;
};

TEST_F(StepEditor, CancelRestoresTheCountAndAllValuesOkKeepsTheEdit) {
    for (int ok = 0; ok < 2; ++ok) {
        // Both passes start from the same state, so the edits of one cannot leak into the other.
        count = 8;
        std::memcpy(steps, original, sizeof steps);
        // The editor works on the fixture's own count and steps through these pointers, so edits
        // reach them before OK is pressed.
        ZuStepSequencerEditor editor(ZuString("Steps"), ZuString("Step sequencer"), &count, steps);
        Follower follower;
        editor.changeEvent.Connect(&follower, &Follower::OnChange);
        // The script steps are queued before ShowModal, because that call returns only after the
        // window is closed. They capture locals by reference, which is fine as these outlive the
        // call.
        ws.AddScriptStep([&] {
            auto* value = static_cast<ZuValueInt*>(editor.countTracker->GetValue());
            value->SetValue(12);
            // SetValue alters the number in the tracker and PostChange announces it, which carries
            // the 12 into count.
            editor.countTracker->PostChange();
            // Steps 8 to 11 lie beyond the initial count of 8. Cancel must therefore restore the
            // whole array and not only the steps that were in use.
            for (int i = 8; i < 12; ++i) steps[i] = 0.9f;
            steps[0] = -0.5f;
        });
        ws.AddScriptStep([&] { Press(ok ? editor.buttons.okButton : editor.buttons.cancelButton); });
        const int32_t result = editor.ShowModal(nullptr);
        EXPECT_EQ(result, ok ? 1 : 2);
        // A lower bound, since the test does not fix how many notifications one edit produces.
        EXPECT_GE(follower.changes, 1);
        if (ok) {
            EXPECT_EQ(count, 12);
            EXPECT_EQ(steps[0], -0.5f);
            EXPECT_EQ(steps[11], 0.9f);
        } else {
            EXPECT_EQ(count, 8);
            // Compares all 32 floats byte for byte.
            EXPECT_EQ(std::memcmp(steps, original, sizeof steps), 0);
        }
    }
}

TEST_F(StepEditor, CountsOutsideTheRangeAreClampedInTheTarget) {
    for (auto [given, expected] : {std::pair{-1, 2}, std::pair{40, 32}, std::pair{2, 2}}) {
        count = given;
        ZuStepSequencerEditor editor(ZuString("Steps"), ZuString("Step sequencer"), &count, steps);
        // The constructor itself writes the clamped number back to the caller's variable.
        EXPECT_EQ(count, expected);
        count = 5;
        // Restore returns to the clamped count, not to the one passed in: given 40, the count goes
        // to 32, then 5, then 32 again.
        editor.Restore();
        EXPECT_EQ(count, expected);
    }
}

TEST_F(StepEditor, PresetsStoreEveryStepAndLoadClampsTheCount) {
    ZuStepSequencerEditor editor(ZuString("Steps"), ZuString("Step sequencer"), &count, steps);
    ZuXMLItem preset(ZuString("preset"), nullptr);
    // Replacing: no name is asked.
    ASSERT_TRUE(editor.SavePreset(&preset, 0, nullptr, true));
    EXPECT_EQ(preset.GetAttributeOrEmpty(ZuString("Count")).ToInteger(), 8);
    // Item31 is saved although only 8 steps are in use. The exact comparison requires the text to
    // carry enough digits to give back the same float.
    EXPECT_EQ(static_cast<float>(preset.GetAttributeOrEmpty(ZuString("Item31")).ToDouble()), steps[31]);
    Follower follower;
    editor.changeEvent.Connect(&follower, &Follower::OnChange);
    // The allowed range is 2 to 32. The third text is too large for a 32-bit integer and must
    // still end at 32.
    for (auto [text, expected] : {std::pair{"99", 32}, std::pair{"-5", 2}, std::pair{"99999999999", 32},
                                  std::pair{"12", 12}}) {
        preset.SetAttribute(ZuString("Count"), ZuString(text));
        preset.SetAttribute(ZuString("Item3"), ZuString("0.75"));
        ASSERT_TRUE(editor.LoadPreset(&preset, nullptr));
        EXPECT_EQ(count, expected) << text;
        EXPECT_EQ(steps[3], 0.75f);
    }
    // Delivers the waiting notifications before they are counted; each of the four loads must have
    // caused at least one.
    ZuEventProcessor::Global().Process();
    EXPECT_GE(follower.changes, 4);
}

TEST_F(StepEditor, ThePresetPartSavesLoadsAndNamesThePresetsRow) {
    ZuStepSequencerEditor editor(ZuString("Steps"), ZuString("Step sequencer"), &count, steps);
    // The calls go through the base class, the way code that knows only ZuPresetBase would make
    // them.
    ZuPresetBase& part = editor;
    ZuXMLItem preset(ZuString("preset"), nullptr);
    ASSERT_TRUE(part.SavePreset(&preset, 0, nullptr, true));
    EXPECT_EQ(preset.GetAttributeOrEmpty(ZuString("Count")).ToInteger(), 8);
    preset.SetAttribute(ZuString("Count"), ZuString("5"));
    ASSERT_TRUE(part.LoadPreset(&preset, nullptr));
    EXPECT_EQ(count, 5);
    // A steps preset has no picture: its row is its name, as the manager shows unnamed ones.
    for (auto [name, shown] : {std::pair{"Ramp", "Ramp"}, std::pair{"", "Unnamed preset"}}) {
        preset.SetAttribute(ZuString("name"), ZuString(name));
        // A new row for every name, so the text checked cannot be left over from the pass before.
        ZuContent row;
        ASSERT_TRUE(part.CreatePresetPreview(&preset, row, &editor)) << name;
        ASSERT_NE(row.Data(), nullptr);
        EXPECT_EQ(ZuTest::Utf8(row.Data()->text), shown);
    }
}

// Fills in a minimal preset: a name, a count and the first step only. The text in first doubles as
// the name, and the tests look at no other step after loading it.
void StepPreset(ZuXMLItem& p, const char* count, const char* first) {
    p.SetAttribute(ZuString("name"), ZuString(first));
    p.SetAttribute(ZuString("Count"), ZuString(count));
    p.SetAttribute(ZuString("Item0"), ZuString(first));
}

// Records what the Presets button asked the preset window for.
// Stands in for the preset window the manager's window side would make.
struct Opened {
    // Returns nullptr, so no window comes into being; the arguments are kept in static fields
    // because a static function has no object to store them in.
    static ZuObject* Create(ZuPresetManagerWindowSide& m, ZuControl* owner) {
        manager = &m;
        control = owner;
        return nullptr;
    }
    // Both fields start as null, so the comparisons in the test fail if Create was never called.
    static inline ZuPresetManagerBase* manager = nullptr;
    static inline ZuControl* control = nullptr;
};

TEST_F(StepEditor, CaptionButtonsStepThroughTheStepSequencePresets) {
    using namespace ZuGraphTest;
    PresetFolder folder;
    ZuStepSequencerEditor editor(ZuString("Steps"), ZuString("Step sequencer"), &count, steps);
    EXPECT_TRUE(editor.captionFlags & 8) << "help button";
    EXPECT_EQ(CaptionButtonNames(editor),
              (std::vector<std::string>{"Random", "presetbutton", "presetprevious", "presetnext"}));
    EXPECT_EQ(ZuTest::Utf8(editor.presets.GetPresetsFileName()), "StepSequencepresets.xml");
    ZuXMLItem a(ZuString("preset"), nullptr), b(ZuString("preset"), nullptr), c(ZuString("preset"), nullptr);
    StepPreset(a, "4", "0.25");
    StepPreset(b, "99", "0.5");
    StepPreset(c, "6", "-0.75");
    folder.Write(editor.presets, {&a, &b, &c});
    Follower follower;
    editor.changeEvent.Connect(&follower, &Follower::OnChange);
    // The number shown in the tracker, checked next to count because a load has to update both.
    auto* shown = static_cast<ZuValueInt*>(editor.countTracker->GetValue());

    // Next from the first preset, then back past the start to the last.
    PressCaptionButton(CaptionButton(editor, "presetnext"));
    EXPECT_EQ(editor.presets.GetCurrentPresetIndex(), 1);
    EXPECT_EQ(count, 32) << "the file's 99 steps are clamped";
    EXPECT_EQ(steps[0], 0.5f);
    EXPECT_EQ(shown->GetValue(), 32);
    PressCaptionButton(CaptionButton(editor, "presetprevious"));
    PressCaptionButton(CaptionButton(editor, "presetprevious"));
    // From index 1 the first press leads to 0 and the second wraps round to 2, the last of three.
    EXPECT_EQ(editor.presets.GetCurrentPresetIndex(), 2);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(steps[0], -0.75f);
    ZuEventProcessor::Global().Process();
    EXPECT_GE(follower.changes, 3);

    // The Presets button opens the preset window, or with Ctrl held loads a random preset.
    ZuPresetWindowServices& services = ZuGetPresetWindowServices();
    // The services are global, so a copy is kept and put back right after the press, before any
    // check; other tests then find them as they were.
    const ZuPresetWindowServices saved = services;
    services.create = &Opened::Create;
    services.show = nullptr;
    PressCaptionButton(CaptionButton(editor, "presetbutton"));
    services = saved;
    EXPECT_EQ(Opened::manager, &editor.presets);
    EXPECT_EQ(Opened::control, &editor);
    EXPECT_EQ(count, 6) << "opening the window loads nothing";
    ZuRandomSeed::Set(2);
    // The input state stays set until it is cleared, so it is reset straight after the press.
    ws.SetInputState(0x10);
    PressCaptionButton(CaptionButton(editor, "presetbutton"));
    ws.SetInputState(0);
    // Seed 2: 2 × 214013 + 2531011 = 2959037, >> 16 = 45, 45 mod 3 = 0.
    EXPECT_EQ(editor.presets.GetCurrentPresetIndex(), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(steps[0], 0.25f);

    // Without a preset file the buttons change nothing.
    std::remove(ZuTest::Utf8(editor.presets.GetPresetsFilePath()).c_str());
    // None of the presets leaves a count of 9 (they give 4, 32 and 6), so any load would be
    // noticed.
    count = 9;
    PressCaptionButton(CaptionButton(editor, "presetnext"));
    PressCaptionButton(CaptionButton(editor, "Random"));
    EXPECT_EQ(count, 9);
    EXPECT_EQ(editor.presets.GetCurrentPresetIndex(), 0);
}

} // namespace
