// The plug-in editor's preset caption buttons over the adapter's preset file: previous and next
// apply the presets' settings, Presets opens the adapter's preset window, and a preset added
// there asks its name and holds the plug-in's settings.
#include "EditorLifecycleSupport.h"
#include "dialogs/ZuEditTextDialog.h"
#include "gui/lists/ZuListBox.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "presets/gui/ZuPresetWindow.h"

#include <cstdio>
#include <string>

using namespace ZuEditorTest;
using ZuTest::Utf8;

namespace {

// The preset file lies at the path the adapter's manager names, so the fixture has to delete it.
// The destructor does that even when a failed ASSERT leaves the test body early, and an empty
// presetFile means the path was never asked for.
class EditorPresets : public EditorGui {
protected:
    ~EditorPresets() override {
        if (!presetFile.empty()) std::remove(presetFile.c_str());
    }
    // Reads the effect's parameter record directly, so it shows what a preset put into the
    // plug-in. The adapter must have been made with ZuTestEffectEntry, since the cast result is
    // not checked.
    static double Gain(EditorAdapter& a) {
        return dynamic_cast<ZuTestEffect*>(a.GetEffect())->Record(ZuTestEffect::Gain).f.current;
    }
    std::string presetFile;
};

TEST_F(EditorPresets, TheCaptionButtonsStepOpenAndStoreThePluginsPresets) {
    EditorAdapter a;
    Make(a, "Presetting", &ZuTestEffectEntry);
    presetFile = Utf8(a.GetPresetManager().GetPresetsFilePath());
    ZuTest::WriteFile(presetFile, "<?xml version=\"1.0\" encoding=\"utf-8\"?><Presettingpresets>"
                                  "<preset name=\"low\" parametergain=\"0.5\"/><preset name=\"high\" parametergain=\"1.5\"/>"
                                  "</Presettingpresets>");
    ASSERT_TRUE(a.CreateEditor());
    ZuAudioPlugin::ZuEditor* editor = a.GetEditor();
    ZuCaptionButton* presets = CaptionButton(editor, "presetbutton");
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(a.GetPresetManager().presetsButton, static_cast<ZuObject*>(presets));
    EXPECT_EQ(ControlsOf(a).presetButtons[0], presets);
    EXPECT_EQ(ControlsOf(a).presetButtons[2], CaptionButton(editor, "presetnext"));

    // The first step lands on index 1 (1.5), so stepping starts from index 0. The second wraps
    // from 1 to 0 (0.5), and previous wraps back from 0 to 1.
    Press(CaptionButton(editor, "presetnext"));
    EXPECT_DOUBLE_EQ(Gain(a), 1.5);
    Press(CaptionButton(editor, "presetnext"));
    EXPECT_DOUBLE_EQ(Gain(a), 0.5);
    Press(CaptionButton(editor, "presetprevious"));
    EXPECT_DOUBLE_EQ(Gain(a), 1.5);
    EXPECT_EQ(a.GetPresetManager().GetCurrentPresetIndex(), 1);

    Press(presets);
    auto* window = dynamic_cast<ZuPresetWindow*>(a.GetPresetManager().presetWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->presetsList->GetItemCount(), 2);
    // Add: the name asked with the next number, the settings as they are now.
    dynamic_cast<ZuTestEffect*>(a.GetEffect())->Record(ZuTestEffect::Gain).f.current = 1.25;
    std::string initial;
    // Queued before OnAddPreset because the name prompt is answered while that call runs. The
    // prompt is the newest window, hence the last in the list.
    ws.AddScriptStep([&] {
        auto* prompt = dynamic_cast<ZuEditTextDialog*>(windows.Windows()[windows.Windows().Count() - 1]);
        ASSERT_NE(prompt, nullptr);
        initial = Utf8(prompt->editor->GetText());
        prompt->editor->SetText(ZuString("mine"));
        prompt->CloseWithResult(1);
    });
    window->OnAddPreset(nullptr);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(initial, "Preset 3");
    EXPECT_EQ(a.GetPresetManager().GetCurrentPresetIndex(), 2);
    // The added preset is current at index 2 of three, so next wraps to index 0 (0.5) and previous
    // returns to 2. The value 1.25 is in neither preset of the file, so it can come only from the
    // added one.
    Press(CaptionButton(editor, "presetnext"));
    EXPECT_DOUBLE_EQ(Gain(a), 0.5);
    Press(CaptionButton(editor, "presetprevious"));
    EXPECT_DOUBLE_EQ(Gain(a), 1.25) << "the added preset holds the settings it was made from";
    // Loading the file afresh checks that the new preset reached the disk and was appended after
    // the two others.
    ZuXMLItem saved;
    saved.LoadFromFile(ZuString::FromUTF8(presetFile.c_str()));
    ASSERT_EQ(saved.GetChildCount(), 3);
    EXPECT_EQ(Utf8(saved.GetChild(2)->GetAttributeOrEmpty("name")), "mine");
}

} // namespace
