// Arbitrary ".dirsettings" and ".directoryicon" files in a folder tree: reading the folders
// with icons and settings must never crash, and every folder is still listed. The first byte
// splits the rest: the settings file's bytes, then the icon's.
#include "core/ZuException.h"
#include "core/ZuString.h"
#include "gui/trees/ZuDirectoryTreeDynamic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// The folder goes when the run ends.
struct Folder {
    std::string path;
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& Base() {
    static const Folder base{[] {
        char pattern[] = "/tmp/zu_fuzz_folders_XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        const std::string b = pattern;
        for (const char* sub : {"/parent", "/parent/child", "/parent/child/leaf", "/plain"})
            ::mkdir((b + sub).c_str(), 0755);
        return b;
    }()};
    return base.path;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t split = std::min<size_t>(data[0] * (size - 1) / 255, size - 1);
    const std::string& base = Base();
    Write(base + "/parent/child/.dirsettings", data + 1, split);
    Write(base + "/parent/.directoryicon", data + 1 + split, size - 1 - split);
    Write(base + "/plain/.dirsettings", data + 1 + split, size - 1 - split);

    ZuDirectoryTreeDynamic root(ZuString::FromUTF8(base.c_str()), false, true);
    try {
        if (root.GetChildCount() != 2) __builtin_trap();
        ZuDirectoryTreeDynamic* parent = root.GetChild(0);
        if (parent->GetChildCount() != 1) __builtin_trap();
        ZuDirectoryTreeDynamic* child = parent->GetChild(0);
        if (child->GetChildCount() != 1 || child->HasNoChildren()) __builtin_trap();
        // The icon, when one was read, is what every folder below shows.
        if (!parent->icon.IsEmpty() && child->icon.GetWidth() != parent->icon.GetWidth()) __builtin_trap();
        const ZuContent content = child->GetContent(nullptr, 0);
        if (content.GetText() != ZuString("child")) __builtin_trap();
    } catch (const ZuException&) {
        // The folders are there: listing them cannot fail.
        __builtin_trap();
    }
    return 0;
}
