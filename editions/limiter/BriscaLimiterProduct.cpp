// The limiter edition's identity: what both format entries of BriscaLimiter.so create.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "editions/limiter/BriscaLimiterEdition.h"
#include "module/ZuModule.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <new>

namespace {

// Packs four characters with the first in the top byte. The step through uint8_t keeps a negative
// char from spreading sign bits over its neighbours, and the shifts are done unsigned so that a
// large first byte can't overflow a signed int.
constexpr int32_t FourCC(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

} // namespace

// Gives 0x5A416479.
int32_t GetPluginUniqueID() { return FourCC('Z', 'A', 'd', 'y'); }

// Ties the shared effect to the limiter: the stage factory, the slot table and the four member
// functions that take over the effect's steps.
const BriscaEdition& BriscaProductEdition() noexcept {
    using Effect = BriscaAudioEffectPlugin;
    // Built on the first call, which C++ makes thread-safe, and alive until the module unloads, so
    // callers may hold on to the reference.
    static const BriscaEdition limiter{.createStage = &BriscaLimiterStage::Create,
                                       .slots = BriscaLimiterSlots(),
                                       .defineParameters = &Effect::DefineLimiterParameters,
                                       .prepareProcessing = &Effect::PrepareLimiterProcessing,
                                       .updateProcessing = &Effect::UpdateLimiterProcessing,
                                       .parameterChanged = &Effect::LimiterParameterChanged,
                                       .shapeEditor = false,
                                       .trueRms = false,
                                       .meterChannels = 2,
                                       .sideChainInput = false};
    return limiter;
}

const char* ZuProductModuleName() noexcept { return "Quillstone BriscaLimiter"; }

// Returns null when the plug-in object can't be allocated. Nothing here keeps the pointer, so the
// caller takes it over.
ZuAudioPlugin* CreatePluginInstance() {
    ZuQuillstoneAudioEffectPlugin* plugin = new (std::nothrow) ZuQuillstoneAudioEffectPlugin();
    if (!plugin) return nullptr;
    plugin->Initialize("BriscaLimiter", "Quillstone", &BriscaAudioEffectPluginInterface, 650, 0);
    plugin->GetPresetManager().target = plugin;
    // The same text as the name given to Initialize; change the two together.
    plugin->GetPresetManager().prefix = "BriscaLimiter";
    return plugin;
}
