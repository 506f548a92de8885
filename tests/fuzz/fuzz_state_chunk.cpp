// State chunks as a host hands them to the dynamics plug-in (VST 2 setChunk, VST 3 setState
// read the same shared container): compressed or plain documents, cut, damaged or hostile.
// Reading must end within the container's bounds; bytes it refuses must leave the stored
// state exactly as it was; one block after it must come out finite. The seeds are states that
// zuhost saved from the plug-in file (tests/fuzz/seeds/fuzz_state_chunk.sh).
#include "module/ZuModuleEntry.h"
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "FuzzNoiseBlock.h"
#include "formats/common/ZuPluginStateChunk.h"
#include "io/ZuMemoryStream.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/support/ZuOwnTemporaryFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using ZuTest::OwnTemporaryFolder;

namespace {

ZuQuillstoneAudioEffectPlugin* Plugin() {
    static ZuQuillstoneAudioEffectPlugin* plugin = [] {
        setenv("XDG_CONFIG_HOME", OwnTemporaryFolder("zu-fuzz-state-chunk-config").c_str(), 1);
        ZuEnsureModule();
        auto* p = static_cast<ZuQuillstoneAudioEffectPlugin*>(CreatePluginInstance());
        if (!p || !p->IsCreated()) __builtin_trap();
        p->SetSampleRate(44100);
        p->SetChannelCounts(2, 2);
        p->InitProcessing();
        return p;
    }();
    return plugin;
}

std::string Saved(ZuQuillstoneAudioEffectPlugin& plugin) {
    ZuMemoryStream stream;
    ZuWritePluginState(plugin, stream);
    stream.Seek(0, ZuStream::FromStart);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    ZuQuillstoneAudioEffectPlugin& plugin = *Plugin();
    const std::string before = Saved(plugin);
    ZuMemoryStream stream;
    stream.AttachBuffer(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
    if (!ZuReadPluginState(plugin, stream) && Saved(plugin) != before) __builtin_trap();
    const int32_t latency = plugin.GetHostLatency();
    if (latency < 0 || latency > 44100) __builtin_trap();

    ZuFuzz::ProcessNoiseBlocks<256>(plugin, 1);
    return 0;
}
