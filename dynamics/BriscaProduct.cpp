// The product's plug-in object: what both format entries of the plug-in file create.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <new>

ZuAudioPlugin* CreatePluginInstance() {
    ZuQuillstoneAudioEffectPlugin* plugin = new (std::nothrow) ZuQuillstoneAudioEffectPlugin();
    if (!plugin) return nullptr;
    plugin->Initialize("Brisca", "Quillstone", &BriscaAudioEffectPluginInterface, 430, 0);
    plugin->GetPresetManager().target = plugin;
    plugin->GetPresetManager().prefix = "Brisca";
    return plugin;
}
