// The plug-in's editor inside a host's window: what the format editors ask of it.

#include "core/ZuScopedAccess.h"
#include "editor/ZuPluginEditor.h"
#include "editor/ZuVSTKeys.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// The editor, made (and given its first size) when there is none yet.
ZuAudioPlugin::ZuEditor* EditorOnDemand(ZuAudioPlugin& plugin) {
    if (!plugin.GetEditor() && plugin.CreateEditor()) plugin.PrepareEditorSize();
    return plugin.GetEditor();
}

} // namespace

bool ZuPluginEditorSupport::GetHostEditorSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) {
    width = height = 0;
    ZuAudioPlugin::ZuEditor* editor = EditorOnDemand(plugin);
    if (!editor) return false;
    ZuScopedAccess access(editor->lock, W);
    if (editor->sizex < 4) editor->PerformLayout();
    width = editor->sizex > 4 ? editor->sizex : 0;
    height = editor->sizey > 4 ? editor->sizey : 0;
    return true;
}

bool ZuPluginEditorSupport::AttachEditorToHost(ZuAudioPlugin& plugin, uintptr_t parent) {
    ZuAudioPlugin::ZuEditor* editor = EditorOnDemand(plugin);
    if (!editor) return false;
    editor->AttachToHostWindow(parent);
    plugin.OpenEditor();
    editor->Show();
    return true;
}

bool ZuPluginEditorSupport::DetachEditorFromHost(ZuAudioPlugin& plugin) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    plugin.CloseEditor();
    ZuScopedAccess access(editor->lock, W);
    editor->Hide();
    editor->AttachToHostWindow(0);
    return true;
}

bool ZuPluginEditorSupport::SetEditorSizeFromHost(ZuAudioPlugin& plugin, int32_t width, int32_t height) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    editor->ResizeFromHost(width, height);
    editor->Invalidate();
    return true;
}

bool ZuPluginEditorSupport::GetEditorMinimumSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) {
    width = height = 0;
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    width = editor->minimalWidth;
    height = editor->minimalHeight;
    return true;
}

bool ZuPluginEditorSupport::ProcessHostKey(ZuAudioPlugin& plugin, bool down, int32_t virtualKey, int32_t character) {
    return ProcessVSTKeyDown(down, virtualKey, character, plugin.GetEditor());
}

int32_t ZuPluginEditorSupport::GetEditorEventDescriptors(int* descriptors, int32_t capacity) {
    ZuWindowSystem* system = ZuGetWindowSystem();
    return system ? system->GetEventDescriptors(descriptors, capacity) : 0;
}

void ZuPluginEditorSupport::PumpEditor(ZuAudioPlugin& plugin) {
    ZuWindowSystem* system = ZuGetWindowSystem();
    if (system) system->PumpMessages(plugin.GetEditor());
}
