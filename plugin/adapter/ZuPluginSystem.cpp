/*
 * Builds a host in stages, returning a different code for each stage that fails; the unique_ptr
 * keeps ownership until the end, so every early return also destroys the half-made host.
 */
#include "plugin/adapter/ZuPluginSystem.h"

#include <memory>

int32_t ZuPluginSystem::CreateAudioEffectPluginHost(ZuPluginCallFunction entry, const ZuString& name,
                                                    ZuAudioEffectPluginHost** out) {
    if (out) *out = nullptr;
    if (!entry) return NoEntry;
    std::unique_ptr<ZuAudioEffectPluginHost> host(new ZuAudioEffectPluginHost());
    host->SetEntry(entry);
    if (host->Connect() != 0) return NoEffect;
    // From here the effect exists: a host dropped on failure must delete it.
    host->SetOwner(this);
    if (!host->ReadDescription()) return NoDescription;
    host->AfterConnect();
    host->Send(3);
    host->SetName(name);
    // With a null out nothing takes the host over: it is destroyed on return, though the result is
    // still Success.
    if (out) *out = host.release();
    return Success;
}
