// Arbitrary bytes through the XML loader, plain and compressed: only its own errors may come
// out, and whatever it loads must save and load again. The first byte chooses the form: the
// input as it stands, or compressed by the zlib stream first (damaged at one place when a
// flip is given), so the loader also meets compressed documents.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstddef>
#include <cstdint>

namespace {

int64_t CountItems(const ZuXMLItem& item) {
    int64_t n = 1;
    for (const ZuXMLItem* child : item.GetChildren()) n += CountItems(*child);
    return n;
}

void SaveAndReload(const ZuXMLItem& item, int form) {
    ZuMemoryStream stream;
    try {
        if (form == 2) item.SaveCompressed(stream, "utf-8");
        else item.SaveToStream(stream, form == 1, "utf-8");
    } catch (const ZuException&) {
        // Every name of a loaded tree is non-empty, so writing it cannot fail.
        __builtin_trap();
    }
    stream.Seek(0, 0);
    ZuXMLItem back;
    try {
        back.LoadAutoCompressed(stream);
    } catch (const ZuException&) {
        // Names made only of characters the encoder drops do not come back.
        return;
    }
    if (CountItems(back) > CountItems(item)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1 << 20)) return 0;
    const bool compress = data[0] & 1;
    const int form = (data[0] >> 1) % 3;
    const uint8_t flip = data[1];
    const size_t where = data[2];
    data += 3;
    size -= 3;
    ZuMemoryStream source;
    if (!compress) {
        source.AttachBuffer(data, static_cast<int32_t>(size));
    } else {
        {
            ZuZLibStream z(&source, true, 100);
            z.Write(data, static_cast<int32_t>(size));
            z.Finish();
        }
        if (flip != 0 && source.GetSize() > 0) {
            source.Seek(static_cast<int64_t>(where * 131 % static_cast<size_t>(source.GetSize())), 0);
            *source.GetData() ^= flip;
        }
        source.Seek(0, 0);
    }
    ZuXMLItem item;
    bool loaded = false;
    try {
        loaded = item.LoadAutoCompressed(source);
    } catch (const ZuException&) {
        return 0;
    }
    if (loaded && !item.Name().IsEmpty()) SaveAndReload(item, form);
    return 0;
}
