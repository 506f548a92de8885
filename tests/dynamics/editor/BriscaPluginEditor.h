#pragma once
// The product's plug-in as a plug-in file makes it, with its whole editor: the editor's
// lifecycle, the maker's frame and the effect's panels installed, the editor built through
// ZuAudioPlugin::CreateEditor on the headless window system with the built-in style.

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/editor/BriscaEditorPanels.h"
#include "editor/ZuPluginEditor.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/ZuWindows.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/plugin/support/ZuModuleTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

ZuAudioPlugin* CreatePluginInstance();

namespace DynPanelTest {

using Effect = BriscaAudioEffectPlugin;
using Plugin = ZuQuillstoneAudioEffectPlugin;

inline ZuControl* Find(ZuControl* root, const char* name) {
    if (!root) return nullptr;
    if (ZuTest::Utf8(root->name) == name) return root;
    for (int32_t i = 0; i < root->ChildCount(); ++i)
        if (ZuControl* c = Find(root->Child(i), name)) return c;
    return nullptr;
}

inline void FindAll(ZuControl* root, const char* name, std::vector<ZuControl*>& out) {
    if (!root) return;
    if (ZuTest::Utf8(root->name) == name) out.push_back(root);
    for (int32_t i = 0; i < root->ChildCount(); ++i) FindAll(root->Child(i), name, out);
}

inline ZuCaptionButton* CaptionButton(ZuControl* control, const char* name) {
    if (!control) return nullptr;
    for (ZuCaptionButton* b : control->captionButtons)
        if (ZuTest::Utf8(b->name) == name) return b;
    return nullptr;
}

// A press as the caption's handler makes it: the switch first, then the event.
inline void Press(ZuCaptionButton* button) {
    if (button->switchedValue) *button->switchedValue = !*button->switchedValue;
    button->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, button, button});
}

// The top of a control in its window's coordinates.
inline int32_t WindowY(ZuControl* c) {
    int32_t y = 0;
    for (; c && c->parent; c = c->parent) y += c->posy;
    return y;
}

// An edition's plug-in and its editor on the headless window system; what the editor holds is
// for the edition's own fixture to look up.
class EditorFixture : public ZuModuleTest {
protected:
    EditorFixture() {
        ZuInstallPluginEditor();
        BriscaInstallEditorPanels();
        plugin.reset(static_cast<Plugin*>(CreatePluginInstance()));
        plugin->SetSampleRate(48000);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
        fx = dynamic_cast<Effect*>(plugin->GetEffect());
    }
    ~EditorFixture() override {
        plugin.reset();
        ZuWindowsGlobal::Destroy();
    }
    // The host's road: the editor made (the window size as getRect reads it), then opened.
    void OpenWindow() {
        // The GUI object a plug-in file makes, with the module's built-in style (the maker's
        // style choice needs an installed styles folder).
        if (!ZuWindows::Get())
            CreateZuWindows(dynamic_cast<ZuWindowsModule*>(ZuGetModule()), nullptr, new ZuWindowSystemHeadless());
        ASSERT_NE(ZuWindows::Get(), nullptr);
        ASSERT_NE(fx, nullptr);
        ASSERT_TRUE(plugin->CreateEditor());
        plugin->PrepareEditorSize();
        plugin->OpenEditor();
        editor = plugin->GetEditor();
        ASSERT_NE(editor, nullptr);
    }
    ZuWindowSystemHeadless& Headless() {
        return *dynamic_cast<ZuWindowSystemHeadless*>(ZuWindows::Get()->GetWindowSystem());
    }
    // Everything queued runs, and the window paints what is invalid.
    void Settle() {
        for (int k = 0; k < 3; ++k) {
            ZuEventProcessor::Global().Process();
            Headless().PumpMessages(editor);
        }
    }
    // The next frame the editor presents (after an invalidation when asked: else its first);
    // null, the test failed, when none came within a deadline a busy machine keeps.
    const ZuBitmap* NextFrame(bool invalidate = true) {
        const size_t before = invalidate ? Headless().PresentedRects(editor).size() : 0;
        if (invalidate) editor->Invalidate();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            Settle();
            const ZuBitmap* frame = Headless().GetFrameBuffer(editor);
            if (frame && !frame->IsEmpty() && Headless().PresentedRects(editor).size() > before) return frame;
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the editor presented no frame";
        return nullptr;
    }
    // Blocks of a steady square wave on both channels through the host's road.
    void Blocks(float amplitude, int32_t count, int32_t n = 256) {
        std::vector<float> l(static_cast<size_t>(n)), r(l.size()), ol(l.size()), orr(l.size());
        float* ins[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* outs[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        for (int32_t b = 0; b < count; ++b) {
            for (int32_t i = 0; i < n; ++i) l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = amplitude * ((i & 1) ? 1.f : -1.f);
            plugin->ProcessAudio(ins, outs, n, true);
        }
        last = ol;
    }
    ZuControl* Group(int32_t record) { return static_cast<ZuControl*>(fx->Record(record).control); }

    std::unique_ptr<Plugin> plugin;
    Effect* fx = nullptr;
    ZuControl* editor = nullptr;
    std::vector<float> last;
};

// The full product's editor with its shape editor.
class PluginEditor : public EditorFixture {
protected:
    void Open() {
        OpenWindow();
        if (HasFatalFailure()) return;
        shape = dynamic_cast<BriscaShapeGraphEditor*>(Find(editor, "shapeeditor"));
        ASSERT_NE(shape, nullptr);
    }

    BriscaShapeGraphEditor* shape = nullptr;
};

} // namespace DynPanelTest
