// Arbitrary bytes as a part index (INDEX.ZIP) or resume document (downloader.dat): a document
// the downloader accepts names no folder or file outside the download folder.
#include "core/ZuException.h"
#include "core/system/ZuPath.h"
#include "installer/update/ZuDownloader.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZuMemoryStream bytes;
    bytes.AttachBuffer(data, static_cast<int32_t>(size));
    ZuXMLItem index;
    try {
        index.LoadAutoCompressed(bytes);
    } catch (const ZuException&) {
        return 0;
    }
    if (!ZuDownloadIndexIsContained(index)) return 0;
    const ZuString folder("/fuzz/root/Download");
    const ZuString inside = folder.Concat(ZuString("/"));
    for (int32_t i = 0; i < index.GetChildCount(); ++i) {
        const ZuXMLItem& child = *index.GetChild(i);
        const bool file = child.Name().EqualsNoCase("File");
        if (!file && !child.Name().EqualsNoCase("Directory")) continue;
        const ZuString path = ZuPath::Join(folder, child.GetText());
        if (path == folder && !file) continue;
        if (path.Length() <= inside.Length() || !(path.Left(inside.Length()) == inside)) __builtin_trap();
    }
    return 0;
}
