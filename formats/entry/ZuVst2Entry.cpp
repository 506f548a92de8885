// The VST 2.4 entry of a plug-in file: one adapter over a new plug-in object per call.

#include "core/ZuException.h"
#include "formats/entry/ZuEditorEntry.h"
#include "formats/vst2/ZuVst2Adapter.h"
#include "module/ZuModuleEntry.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <memory>

using namespace Vst2;

// The edition's four-character VST 2 id; a product whose id differs defines its own.
__attribute__((weak)) int32_t GetPluginUniqueID() { return FourCC('Z', 'A', 'e', '$'); }

namespace {

ZuAudioPluginVSTAdapter* CreateVSTPlugin(audioMasterCallback host) {
    // Module creation has guards of its own.
    ZuEnsureModule();
    ZuPluginFileInstallEditor();
    ZuAudioPluginVSTAdapter* adapter =
        ZuGuarded<ZuAudioPluginVSTAdapter*>("VST Plugin main", nullptr, [&]() -> ZuAudioPluginVSTAdapter* {
            std::unique_ptr<ZuAudioPlugin> plugin(CreatePluginInstance());
            if (!plugin) return nullptr;
            auto* made = new ZuAudioPluginVSTAdapter(host, plugin.get(), GetPluginUniqueID());
            plugin.release();
            return made;
        });
    if (!adapter) {
        const ZuString text("Error creating Vst plugin object.");
        ZuReportSystemException(&text);
    }
    return adapter;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    return ZuGuarded<AEffect*>("VSTPluginMain", nullptr, [&]() -> AEffect* {
        if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        ZuAudioPluginVSTAdapter* adapter = CreateVSTPlugin(host);
        return adapter ? adapter->getAeffect() : nullptr;
    });
}

// Older hosts look the same entry up as "main"; the name is given to the assembler only, so
// the compiler never takes it for the program's main.
extern "C" __attribute__((visibility("default"))) AEffect* ZuVst2MainEntry(audioMasterCallback host) __asm__("main");
extern "C" AEffect* ZuVst2MainEntry(audioMasterCallback host) { return VSTPluginMain(host); }
