// Arbitrary bytes as a macro table and a page program: the first byte splits the input into
// "name=value" lines and the program's XML. Every step expands (or fails with the expansion's
// or the missing destination's message), the walk ends, and no text grows past its bound.
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "installer/ZuPageProgram.h"
#include "installer/ZuPathMacros.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string Utf8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

ZuString Text(const std::string& s) { return ZuString::FromUTF8(s.c_str(), static_cast<int32_t>(s.size())); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (64 << 10)) return 0;
    const size_t split = 1 + (size - 1) * data[0] / 256;
    const std::string table(reinterpret_cast<const char*>(data) + 1, split - 1);
    const std::string program(reinterpret_cast<const char*>(data) + split, size - split);

    ZuPathMacros macros;
    macros.Create(data[0] & 1);
    size_t at = 0;
    for (int lines = 0; at < table.size() && lines < 64; ++lines) {
        size_t end = table.find('\n', at);
        if (end == std::string::npos) end = table.size();
        const std::string line = table.substr(at, end - at);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) macros.Add(Text(line.substr(0, eq)), Text(line.substr(eq + 1)));
        at = end + 1;
    }

    ZuXMLItem root;
    ZuMemoryStream stream;
    stream.AttachBuffer(reinterpret_cast<const uint8_t*>(program.data()), static_cast<int32_t>(program.size()));
    try {
        if (!root.LoadFromStream(stream)) return 0;
    } catch (const ZuException&) {
        return 0;
    }
    ZuPageProgram walk(&root, macros);
    int32_t steps = 0;
    auto start = [&](const ZuString& destination, const ZuString& folder, bool) {
        if (destination.Length() > ZuString::kMaxReplacedLength) __builtin_trap();
        if (folder.Length() > destination.Length()) __builtin_trap();
        if (destination.FindString(ZuString("://")) >= 0 && !folder.IsEmpty()) __builtin_trap();
        ++steps;
    };
    auto report = [](const ZuString& message) {
        const std::string m = Utf8(message);
        if (m != "The replacements do not come to an end." && m != "Could not find required attribute (destination).")
            __builtin_trap();
    };
    // Everything "exists" on odd inputs, nothing on even ones.
    auto exists = [&](const ZuString&) { return (data[0] & 2) != 0; };
    int32_t screens = 0;
    while (ZuXMLItem* info = walk.Advance(start, report, exists)) {
        ZuString title, text;
        ZuPageProgram::InfoTexts(*info, ZuString("Brisca"), ZuString("https://x/"), title, text);
        if (++screens > root.GetChildCount()) __builtin_trap();
    }
    if (walk.Cursor() != root.GetChildCount() || steps > root.GetChildCount()) __builtin_trap();
    return 0;
}
