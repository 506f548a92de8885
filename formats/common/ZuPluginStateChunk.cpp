#include "formats/common/ZuPluginStateChunk.h"

#include "core/ZuException.h"
#include "io/ZuZLibStream.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/host/ZuAudioPlugin.h"

namespace {

enum class Inflated { Whole, TooLarge, NotCompressed };

// Inflates a zlib stream from the stream's position into text, stopping as soon as the text
// passes the state's bound: a small chunk of zeros may stand for gigabytes.
Inflated Inflate(ZuStream& stream, ZuMemoryStream& text) {
    try {
        ZuZLibStream inflate(&stream, false, 100);
        uint8_t block[16384];
        int64_t total = 0;
        for (;;) {
            const int32_t n = inflate.Read(block, sizeof block);
            if (n <= 0) break;
            total += n;
            if (total > ZuPluginStateLimits::MaxBytes) return Inflated::TooLarge;
            text.Write(block, n);
        }
    } catch (const ZuException&) {
        return Inflated::NotCompressed;
    }
    text.Seek(0, ZuStream::FromStart);
    return Inflated::Whole;
}

} // namespace

void ZuWritePluginState(ZuAudioPlugin& plugin, ZuMemoryStream& stream) {
    ZuXMLItem root("settings");
    plugin.Store(ZuStoreContext{true, &root});
    root.SaveCompressed(stream, "utf-8");
}

bool ZuReadPluginState(ZuAudioPlugin& plugin, ZuStream& stream) {
    if (stream.GetSize() - stream.GetPosition() > ZuPluginStateLimits::MaxBytes) return false;
    const int64_t start = stream.GetPosition();
    ZuXMLItem root;
    bool loaded = false;
    try {
        ZuMemoryStream text;
        switch (Inflate(stream, text)) {
        case Inflated::Whole: loaded = root.LoadFromStream(text, ZuPluginStateLimits::Bounds); break;
        case Inflated::TooLarge: return false;
        case Inflated::NotCompressed:
            stream.Seek(start, ZuStream::FromStart);
            loaded = root.LoadFromStream(stream, ZuPluginStateLimits::Bounds);
            break;
        }
    } catch (const ZuException&) {
        loaded = false;
    }
    // Unreadable bytes, and a document that is no state of ours, never reach Store: the
    // plug-in keeps what it had.
    if (!loaded || root.Name() != ZuString("settings")) return false;
    plugin.Store(ZuStoreContext{false, &root});
    return true;
}
