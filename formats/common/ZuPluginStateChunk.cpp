#include "formats/common/ZuPluginStateChunk.h"

#include "core/ZuException.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/host/ZuAudioPlugin.h"

void ZuWritePluginState(ZuAudioPlugin& plugin, ZuMemoryStream& stream) {
    ZuXMLItem root("settings");
    plugin.Store(ZuStoreContext{true, &root});
    root.SaveCompressed(stream, "utf-8");
}

bool ZuReadPluginState(ZuAudioPlugin& plugin, ZuStream& stream) {
    if (stream.GetSize() - stream.GetPosition() > ZuPluginStateLimits::MaxBytes) return false;
    ZuXMLItem root;
    bool loaded = false;
    try {
        loaded = root.LoadAutoCompressed(stream, ZuPluginStateLimits::Bounds);
    } catch (const ZuException&) {
        loaded = false;
    }
    // Unreadable bytes, and a document that is no state of ours, never reach Store: the
    // plug-in keeps what it had.
    if (!loaded || root.Name() != ZuString("settings")) return false;
    plugin.Store(ZuStoreContext{false, &root});
    return true;
}
