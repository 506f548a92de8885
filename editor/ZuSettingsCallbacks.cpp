#include "editor/ZuSettingsCallbacks.h"

#include "core/ZuException.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

const char* const ZuStyleConfigurationFile = "Style.cfg";

void ZuSpecialEventTarget::UpdateUpsamplingFactor() {
    ZuGuardedVoid("UpdateUpsamplingFactor", [&] {
        if (!plugin_) return;
        plugin_->UpdateUpsamplingFactor();
        if (upsamplingSwitcher_) upsamplingSwitcher_->Update();
        if (updateModeButton_) updateModeButton_(modeContext_);
    });
}

void ZuSpecialEventTarget::OnUpsamplingChange(ZuOnNotifyParams*) {
    ZuGuardedVoid("ZuSpecialEventTarget::OnUpsamplingChange", [&] {
        UpdateUpsamplingFactor();
        if (plugin_ && plugin_->IsEditorOpen() && editor_) editor_->InvalidateWhole();
    });
}

void ZuSpecialEventTarget::EditorSize(const ZuControl& editor, int32_t& width, int32_t& height) noexcept {
    const bool collapsed = editor.GetFlag(ZuControlFlag::Collapsed);
    width = collapsed && editor.collapsedWidth ? editor.collapsedWidth : editor.sizex;
    height = collapsed && editor.collapsedHeight ? editor.collapsedHeight : editor.sizey;
}

void ZuSpecialEventTarget::OnEditStyle(ZuOnNotifyParams*) {
    ZuGuardedVoid("ZuSpecialEventTarget::OnEditStyle", [&] {
        ZuWindows* windows = ZuWindows::Get();
        ZuStyle* style = windows ? windows->GetDefaultStyle() : nullptr;
        if (!style) return;
        style->ShowConfiguration(editor_);
        ZuXMLItem document;
        document.SetName("StyleConfiguration");
        style->StoreConfiguration(&document);
        // A file that cannot be written leaves the chosen style for this session only.
        ZuGuardedVoid("ZuSpecialEventTarget::OnEditStyle", [&] {
            ZuModule* module = ZuGetModule();
            if (!module) return;
            document.SaveToFile(ZuPath::Join(ZuModule::GetDataPathOf(*module), ZuStyleConfigurationFile), false,
                                ZuString("utf-8"));
        });
        if (!plugin_ || !editor_) return;
        if (ZuAudioPluginAdapter* host = plugin_->GetHostAdapter()) {
            int32_t width = 0, height = 0;
            EditorSize(*editor_, width, height);
            host->ResizeEditor(width, height);
        }
    });
}

void ZuOnSurroundChange(bool surround, ZuControl* owner) {
    ZuGuardedVoid("ZuQuillstoneAudioEffectPlugin::SettingsWindow::OnSurroundChange", [&] {
        ZuPluginConfiguration::SetSurroundEnabled(surround);
    });
    ZuGuardedVoid("ZuQuillstoneAudioEffectPlugin::SettingsWindow::OnSurroundChange", [&] {
        ZuMessageDialogWindow::ShowInformation(
            ZuContent::FromString(ZuTranslate(ZuString("Please restart your host for the settings to take effect. You "
                                                       "may also need to make your host rescan the plugins.")),
                                  0x18),
            owner);
    });
}
