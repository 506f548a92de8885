// The mini edition's identity: what both format entries of BriscaMini.so create. It shares the
// full product's preset file, and leaves out the multi-parameters, active presets,
// upsampling, the side chain, the second processor's panel and the meters panel.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "module/ZuModule.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <new>

namespace {

constexpr int32_t FourCC(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

} // namespace

int32_t GetPluginUniqueID() { return FourCC('Z', 'A', 'e', '@'); }

const char* ZuProductModuleName() noexcept { return "Quillstone BriscaMini"; }

const ZuEditionFeatures& ZuProductFeatures() noexcept {
    static const ZuEditionFeatures mini = [] {
        ZuEditionFeatures f;
        f.multiParameters = false;
        f.activePresets = false;
        f.upsampling = false;
        f.sideChain = false;
        f.secondProcessorPanel = false;
        f.metersPanel = false;
        return f;
    }();
    return mini;
}

// No multi-parameters: only the MIDI chapter joins the documentation.
const char* const* ZuProductDocumentationFiles() noexcept {
    static const char* const files[] = {"C:/GENDOC_MIDI.txt", nullptr};
    return files;
}

ZuAudioPlugin* CreatePluginInstance() {
    ZuQuillstoneAudioEffectPlugin* plugin = new (std::nothrow) ZuQuillstoneAudioEffectPlugin();
    if (!plugin) return nullptr;
    // The full product's preset file, already for the host's preset list read at creation.
    plugin->GetPresetManager().prefix = "Brisca";
    plugin->Initialize("BriscaMini", "Quillstone", &BriscaAudioEffectPluginInterface, 430, 0);
    plugin->GetPresetManager().target = plugin;
    return plugin;
}
