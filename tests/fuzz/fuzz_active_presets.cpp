// Mutated active-preset files read by a plug-in at its creation: the input is the file. Every
// entry is then applied; an entry that is not hexadecimal or not settings XML must apply nothing
// and leave the plug-in able to store its state again.
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        const std::string dir = "/tmp/zu-fuzz-active-presets-" + std::to_string(getpid());
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        std::string command = "mkdir -p '" + dir + "'";
        if (std::system(command.c_str()) != 0) __builtin_trap();
        ZuEnsureModule();
        return dir + "/Fuzzpresets.active";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string& path = FilePath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    auto* plugin = new ZuAudioEffectPluginStateAdapter();
    plugin->Initialize("Fuzz", "Maker", &ZuTestEffectEntry, 0, 0);
    if (!plugin->IsCreated()) __builtin_trap();
    const int32_t count = plugin->GetActivePresets().Count();
    for (int32_t i = 0; i < count && i < 8; ++i) {
        plugin->LoadActivePreset(i);
        if (plugin->IsActivePresetEdit()) __builtin_trap();
    }
    ZuXMLItem again("settings");
    ZuStoreContext store{true, &again};
    plugin->Store(store);
    delete plugin;
    return 0;
}
