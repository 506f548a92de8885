// Arbitrary bytes as the update server's index reply: only the readers' own errors may come
// out, and every offered entry is an "update" child of the reply.
#include "core/ZuException.h"
#include "installer/update/ZuUpdateSession.h"
#include "io/ZuMemoryStream.h"

#include <cstddef>
#include <cstdint>

namespace {
class NoEngine : public ZuPackageEngine {
public:
    void Install(ZuXMLItem&, ZuLargeResourceLibrary&, ZuUpdateView&) override { __builtin_trap(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ZuUpdateSettings settings;
    static NoEngine engine;
    ZuUpdateSession session(settings, engine);
    session.State().SetAttribute("time", "2012-03-05 09:05:07");
    auto* installed = new ZuXMLItem("package");
    installed->SetAttribute("time", "2012-01-01 10:00:00");
    session.State().AppendChild(installed);
    ZuMemoryStream reply;
    reply.AttachBuffer(data, static_cast<int32_t>(size));
    try {
        session.TakeIndex(reply);
    } catch (const ZuException&) {
        return 0;
    }
    for (ZuXMLItem* entry : session.Updates())
        if (!entry->Name().EqualsNoCase("update")) __builtin_trap();
    for (ZuXMLItem* entry : session.Packages())
        if (!entry->Name().EqualsNoCase("update")) __builtin_trap();
    return 0;
}
