// The maker's frame inside the real editor lifecycle: built with the contents, rebuilt with
// them, gone with the editor.
#include "EditorLifecycleSupport.h"
#include "MappingTestSupport.h"
#include "editor/ZuMakerEditor.h"
#include "editor/ZuPluginEditor.h"
#include "gui/widgets/ZuCaptionButton.h"

#include <algorithm>

using namespace ZuEditorTest;

namespace {

class MakerEditorLifecycle : public EditorGui {};

TEST_F(MakerEditorLifecycle, TheFrameComesAndGoesWithTheEditorContents) {
    TestPlugin plugin;
    ASSERT_TRUE(plugin.CreateEditor());
    ZuControl* editor = plugin.GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(dynamic_cast<ZuQuillstoneAudioEffectPlugin::ZuCustomEditor*>(editor), nullptr);
    auto* frame = dynamic_cast<ZuMakerEditorFrame*>(plugin.GetEditorFrame());
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> names = CaptionButtonNames(editor);
    EXPECT_NE(std::find(names.begin(), names.end(), "ChannelMode"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "settings"), names.end());
    EXPECT_NE(Find(editor, "container"), nullptr);
    EXPECT_NE(Find(editor, "presets"), nullptr);

    // Knobs rebuilds the editor once the menu's handler is done: a new frame, one bar.
    frame->RunCommand(ZuMakerEditorFrame::ModeKnobs);
    ZuEventProcessor::Global().Process();
    auto* rebuilt = dynamic_cast<ZuMakerEditorFrame*>(plugin.GetEditorFrame());
    ASSERT_NE(rebuilt, nullptr);
    int32_t bars = 0;
    for (int32_t i = 0; i < editor->ChildCount(); ++i)
        if (ZuTest::Utf8(editor->Child(i)->name) == "container") ++bars;
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(plugin.GetEditorMode(), 1);

    // A program change after the editor went refreshes no selector of it (ASan).
    plugin.DestroyEditor();
    EXPECT_EQ(plugin.GetEditorFrame(), nullptr);
    plugin.ProcessProgramChange(0, 0.0, 0, 3);
    for (int i = 0; i < 5000 && plugin.GetCurrentSlot() != 3; ++i) {
        ZuEventProcessor::Global().Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(plugin.GetCurrentSlot(), 3);
}

} // namespace
