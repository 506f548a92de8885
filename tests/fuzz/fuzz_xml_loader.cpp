// Arbitrary bytes through the XML loader, plain and compressed: only its own errors may come
// out, and whatever it loads either saves and loads again to the same tree (texts as the loader
// collapses them) or is refused by the writer for what it cannot write. The first byte chooses the form: the
// input as it stands, or compressed by the zlib stream first (damaged at one place when a
// flip is given), so the loader also meets compressed documents.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The text as a reading gives it back: blanks but the line feed collapse, both ends trimmed.
std::u16string Collapsed(const ZuString& text) {
    std::u16string out;
    bool blank = false;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.At(i);
        if (c <= 32 && c != '\n') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += u' ';
        blank = false;
        out += c;
    }
    while (!out.empty() && out.back() <= 32) out.pop_back();
    size_t a = 0;
    while (a < out.size() && out[a] <= 32) ++a;
    return out.substr(a);
}

// Name, collapsed text, attributes in name and value order (repeated names load in either
// order), then the children.
void Dump(const ZuXMLItem& item, std::u16string& out) {
    const auto units = [](const ZuString& s) {
        std::u16string u;
        for (int32_t i = 0; i < s.Length(); ++i) u += s.At(i);
        return u;
    };
    out += u'<' + units(item.Name()) + u'|' + Collapsed(item.Text());
    std::vector<std::u16string> attributes;
    for (const ZuAttribute* a : item.GetAttributes()) attributes.push_back(units(a->name) + u'=' + units(a->value));
    std::sort(attributes.begin(), attributes.end());
    for (const std::u16string& a : attributes) out += u'|' + a;
    for (const ZuXMLItem* child : item.GetChildren()) Dump(*child, out);
    out += u'>';
}

void SaveAndReload(const ZuXMLItem& item, int form) {
    ZuMemoryStream stream;
    try {
        if (form == 2) item.SaveCompressed(stream, "utf-8");
        else item.SaveToStream(stream, form == 1, "utf-8");
    } catch (const ZuException& e) {
        // Only what cannot come back the same is refused.
        const ZuString m = e.Message();
        if (m != ZuString("XML entity name contains characters that cannot be written.") &&
            m != ZuString("XML value contains characters that cannot be written."))
            __builtin_trap();
        return;
    }
    stream.Seek(0, 0);
    ZuXMLItem back;
    try {
        if (!back.LoadAutoCompressed(stream)) __builtin_trap();
    } catch (const ZuException&) {
        __builtin_trap();
    }
    std::u16string a, b;
    Dump(item, a);
    Dump(back, b);
    if (a != b) __builtin_trap();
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
