// The plug-in's editor inside a host's window: what a VST 3 view asks of it besides embedding.

#include "editor/ZuPluginEditor.h"

bool ZuPluginEditorSupport::SetEditorSizeFromHost(ZuAudioPlugin& plugin, int32_t width, int32_t height) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    editor->ResizeFromHost(width, height);
    editor->Invalidate();
    return true;
}

bool ZuPluginEditorSupport::GetEditorMinimumSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) {
    ZuAudioPlugin::ZuEditor* editor = plugin.GetEditor();
    if (!editor) return false;
    width = editor->minimalWidth;
    height = editor->minimalHeight;
    return true;
}
