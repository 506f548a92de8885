// zu_install_probe LIBRARY TARGET: installs every group of a library file's definition into
// TARGET ("{t}" in the destinations) with the install engine, as the installing page does,
// and prints "done" or the failure.
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSetupOperations.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdio>

namespace {
void Enable(ZuXMLItem& element) {
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        ZuXMLItem& child = *element.GetChild(i);
        if (child.Name().EqualsNoCase(ZuString("files")) || child.Name().EqualsNoCase(ZuString("copy"))) {
            child.SetAttribute("enabled", "1");
            Enable(child);
        }
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    try {
        ZuStdFileStream file(ZuString::FromUTF8(argv[1]), ZuStdFileStream::ModeRead);
        ZuLargeResourceLibrary library;
        library.Load(file);
        Enable(library);
        const ZuString target = ZuString::FromUTF8(argv[2]);
        ZuSetupOperations::ResolveDestinations(library, [&](const ZuString& text) {
            ZuString out = text;
            out.Replace(ZuString("{t}"), target);
            return out;
        });
        ZuSetupOperations operations;
        operations.Plan(library, &library, nullptr, false);
        std::puts("done");
        return 0;
    } catch (const ZuException& e) {
        const ZuSharedBuffer text = e.Message().ToUTF8(true);
        std::printf("failed: %s\n", reinterpret_cast<const char*>(text.Data()));
        return 1;
    }
}
