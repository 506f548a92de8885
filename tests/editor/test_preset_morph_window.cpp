// ABCD morphing from the morph handler through the real window and message box under the
// headless window system: the blend kept or undone by the window's end, and the move to slot E.
#include "MappingTestSupport.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "editor/ZuABCDEditor.h"
#include "editor/ZuPresetMorph.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "ZuTestSupport.h"

#include <array>
#include <string>

using namespace ZuEditorTest;
using Editor = ZuQuillstoneAudioEffectPlugin::ABCDEditor;

namespace {

// Runs a morph between four preset slots through the plugin's own handler and checks what each way
// of ending it leaves behind. FillSlots stores a set of values per slot, StepMorph and StepAnswer
// queue what the user does, and OnPresetMorph then opens the windows in which those steps run. The
// steps must be queued first, in the order the windows appear, because the results are checked as
// soon as the handler returns.
constexpr const char* kIds[4] = {"gain", "mix", "drive", "tone"};

class PresetMorphWindow : public ZuModuleTestT<PanelGui> {
protected:
    void SetUp() override { ZuInstallPresetMorph(); }
    // The seam is set through a static call and would outlive this fixture, so it is emptied for
    // the tests that follow.
    void TearDown() override { ZuQuillstoneAudioEffectPlugin::SetMorphSeam({}); }
    // OnChangePreset makes the selected slot current, so the values written after it go to slot k.
    // The last switch leaves slot endOn current; 1 is B.
    void FillSlots(int32_t endOn) {
        for (int32_t k = 0; k < 4; ++k) {
            plugin.SetSelectedSlot(k);
            plugin.OnChangePreset();
            for (int32_t i = 0; i < 4; ++i) plugin.SetParameter(plugin.Index(kIds[i]), corners[k][i], false);
        }
        plugin.SetSelectedSlot(endOn);
        plugin.OnChangePreset();
    }
    double Value(int32_t i) { return plugin.GetParameter(plugin.Index(kIds[i])); }
    ZuControl* Top() { return windows.Windows()[windows.Windows().Count() - 1]; }
    void Click(ZuControl* control) {
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        const int32_t x = control->windowOriginX + control->sizex / 2, y = control->windowOriginY + control->sizey / 2;
        ws.InjectMouse(control->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(control->root, ZuMessageCode::LeftUp, x, y);
    }
    // The window's first step: the handle to corner D and the blend applied, then OK or close.
    void StepMorph(bool accept) {
        ws.AddScriptStep([this, accept] {
            auto* editor = dynamic_cast<Editor*>(Top());
            ASSERT_NE(editor, nullptr);
            editor->SetPosition(1, 1);
            editor->ApplyMorph();
            if (accept) Click(editor->GetButtons().okButton);
            else ws.InjectClose(editor);
        });
    }
    void StepAnswer(bool yes) {
        ws.AddScriptStep([this, yes] {
            auto* box = dynamic_cast<ZuMessageDialogWindow*>(Top());
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->buttons.Count(), 2);
            question = ZuTest::Utf8(box->info->GetContent().GetText());
            Click(box->buttons[yes ? 0 : 1]);
        });
    }

    ResizingHostAdapter host;
    TestPlugin plugin{&host};
    std::string question;
    // One row per slot from A to D, one column per name in kIds. Tone is equal in all rows, so it
    // must stay 0.5 wherever the handle is.
    const std::array<std::array<double, 4>, 4> corners{{{0.1, 0.2, 0.3, 0.5},
                                                       {0.9, 0.4, 0.5, 0.5},
                                                       {0.3, 0.8, 0.7, 0.5},
                                                       {0.7, 0.6, 0.1, 0.5}}};
};

TEST_F(PresetMorphWindow, AcceptedFromBThenYesMovesToE) {
    FillSlots(1);
    StepMorph(true);
    StepAnswer(true);
    plugin.OnPresetMorph();
    EXPECT_EQ(question.rfind("Preset B is currently selected", 0), 0u) << question;
    EXPECT_EQ(plugin.GetCurrentSlot(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(Value(i), corners[3][i], 1e-9) << kIds[i];
    // B still holds its own corner.
    plugin.SetSelectedSlot(1);
    plugin.OnChangePreset();
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(Value(i), corners[1][i], 1e-9) << kIds[i];
}

TEST_F(PresetMorphWindow, AcceptedFromBThenNoKeepsB) {
    FillSlots(1);
    StepMorph(true);
    StepAnswer(false);
    plugin.OnPresetMorph();
    EXPECT_EQ(plugin.GetCurrentSlot(), 1);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(Value(i), corners[3][i], 1e-9) << kIds[i];
}

TEST_F(PresetMorphWindow, ClosedWindowRestoresTheSettings) {
    FillSlots(2);
    StepMorph(false);
    // No answer is queued, since closing the window leads to no question.
    plugin.OnPresetMorph();
    EXPECT_EQ(plugin.GetCurrentSlot(), 2);
    // The stored values come back unblended, so they are compared without the 1e-9 tolerance used
    // above.
    for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(Value(i), corners[2][i]) << kIds[i];
}

} // namespace
