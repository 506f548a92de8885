// Arbitrary bytes as the exchange server's reply body: decoded, filtered and merged over a
// fixture preset file, then the offer built from the result. Only the framework's own errors
// may come out, merging never removes a local preset, and the offer holds only own presets.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/ZuPresetManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const char kLocal[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Briscapresets ExchangeIndex=\"4\"><preset name=\"Bass\" ExchangeIndex=\"0\" v=\"1\"/>"
    "<preset name=\"Mine\"><k q=\"2\"/></preset><preset name=\"Preset 3\"/>"
    "<Directory Name=\"Leads\"><preset name=\"L1\" ExchangeIndex=\"2\"/><Directory Name=\"Deep\"/></Directory>"
    "<Directory Name=\"Pads\"><preset name=\"P\" compressed=\"1\">78DA</preset></Directory></Briscapresets>";

int32_t CountPresets(const ZuXMLItem& item) {
    ZuList<ZuXMLItem*> presets;
    ZuPresetManagerBase::CollectPresets(&item, presets);
    return presets.Count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    ZuXMLItem local;
    {
        ZuMemoryStream fixture;
        fixture.AttachBuffer(reinterpret_cast<const uint8_t*>(kLocal), static_cast<int32_t>(std::strlen(kLocal)));
        local.LoadFromStream(fixture);
    }
    const int32_t localBefore = CountPresets(local);
    ZuMemoryStream body;
    body.AttachBuffer(data, static_cast<int32_t>(size));
    ZuXMLItem received("presets");
    try {
        ZuPresetManagerBase::ParseExchangeReply(body, received);
    } catch (const ZuException&) {
        received.RemoveContent();
    }
    if (received.GetAttributes().IsEmpty() && received.GetChildCount() == 0) return 0;
    ZuString next;
    bool named = true;
    int32_t added = 0;
    try {
        added = ZuPresetManagerBase::MergeExchangeReply(local, received, next, named);
    } catch (const ZuException&) {
        return 0; // a received folder or preset without its required name
    }
    if (!named) return 0;
    if (added < 0 || CountPresets(local) < localBefore + added) __builtin_trap();
    if (next.ToInteger(10) < 1) __builtin_trap();
    ZuXMLItem outgoing;
    int32_t offered = 0;
    try {
        offered = ZuPresetManagerBase::BuildExchangeOffer(local, outgoing);
    } catch (const ZuException&) {
        return 0;
    }
    // "Mine" stays ours to offer whatever came in.
    if (offered < 1) __builtin_trap();
    ZuMemoryStream packed;
    outgoing.SaveCompressed(packed, "utf-8");
    return 0;
}
