// Arbitrary bytes as the index of a small library whose data is a fixed block: every "files"
// and "copy" enabled, destinations resolved against "{t}" (a folder inside a temporary root),
// then installed. The process works in a second, empty folder of that root: whatever the
// definition names, nothing appears beside the root's two folders, nor in the working one.
#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSetupOperations.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Md5(const std::string& data) {
    ZuMD5Stream md5;
    if (!data.empty()) md5.Write(data.data(), static_cast<int32_t>(data.size()));
    md5.Finish();
    ZuMemoryStream out;
    md5.WriteDigest(out);
    return std::string(reinterpret_cast<const char*>(out.GetSharedBuffer().Data()), 16);
}

void Enable(ZuXMLItem& element) {
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        ZuXMLItem& child = *element.GetChild(i);
        if (child.Name().EqualsNoCase(ZuString("files")) || child.Name().EqualsNoCase(ZuString("copy"))) {
            child.SetAttribute("enabled", "1");
            Enable(child);
        }
    }
}

// The temporary root: made once, holding the one folder "in" the installation may write and
// "work", the process's working folder, which stays empty; the root goes with the process
// (kept in a plain array, which outlives every exit handler).
char gRoot[] = "/tmp/fuzz_install_plan.XXXXXX";

const char* Root() {
    static const bool made = [] {
        if (!mkdtemp(gRoot)) std::abort();
        const std::string work = std::string(gRoot) + "/work";
        if (mkdir(work.c_str(), 0700) != 0 || chdir(work.c_str()) != 0) std::abort();
        std::atexit([] {
            // Out of the root before it goes.
            if (chdir("/") != 0) return;
            try {
                ZuFileSystem::DeleteTree(ZuString::FromUTF8(gRoot));
            } catch (const ZuException&) {
            }
        });
        return true;
    }();
    (void)made;
    return gRoot;
}

// The names in a folder other than "." and "..".
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) std::abort();
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

} // namespace

// Into the working folder before the first input: a name that resolves against it is caught.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size > (32 << 10)) return 0;
    const std::string index(reinterpret_cast<const char*>(bytes), size);
    const std::string data(4096, 'x');
    std::string library = data + index + Md5(index);
    for (int i = 0; i < 8; ++i) library.push_back(static_cast<char>(static_cast<uint64_t>(index.size()) >> (8 * i)));
    library.append(4, '\0');
    ZuMemoryStream stream;
    stream.AttachBuffer(reinterpret_cast<const uint8_t*>(library.data()), static_cast<int32_t>(library.size()));
    ZuLargeResourceLibrary definition;
    try {
        definition.Load(stream);
    } catch (const ZuException&) {
        return 0;
    }
    const ZuString target = ZuString::FromUTF8((std::string(Root()) + "/in").c_str());
    try {
        Enable(definition);
        ZuSetupOperations::ResolveDestinations(definition, [&](const ZuString& text) {
            ZuString out = text;
            out.Replace(ZuString("{t}"), target);
            // A macro whose folder is relative: it would resolve against the working folder.
            out.Replace(ZuString("{r}"), ZuString("r"));
            return out;
        });
        ZuSetupOperations operations;
        operations.settings.attempts = 1;
        operations.Plan(definition, &definition, nullptr, false);
    } catch (const ZuException&) {
    }
    // Only "in" and "work" may exist in the root, and nothing in the working folder.
    for (const std::string& name : Names(Root()))
        if (name != "in" && name != "work") std::abort();
    if (!Names(std::string(Root()) + "/work").empty()) std::abort();
    try {
        if (ZuFileSystem::Exists(target)) ZuFileSystem::DeleteTree(target);
    } catch (const ZuException&) {
    }
    return 0;
}
