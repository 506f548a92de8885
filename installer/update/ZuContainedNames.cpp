/*
 * Decides whether names from a document stay below the folder they are joined to. IsContained
 * judges one name, and the entry walk applies it to each "file" and "dir" at every depth, stopping
 * at the first that fails.
 */
#include "installer/update/ZuContainedNames.h"

#include "io/xml/ZuXMLItem.h"

namespace {

bool IsSeparator(char16_t c) { return c == '/' || c == '\\'; }

bool EntriesContained(const ZuXMLItem& parent, const ZuString& groupPath) {
    for (int32_t i = 0; i < parent.GetChildCount(); ++i) {
        const ZuXMLItem& child = *parent.GetChild(i);
        const bool isFile = child.Name().EqualsNoCase("file"), isDir = child.Name().EqualsNoCase("dir");
        if (!isFile && !isDir) continue;
        const ZuString name = child.GetAttributeOrEmpty("name");
        if (name.IsEmpty()) {
            if (!isFile) return false;
            // The last level of the group's source path stands in.
            int32_t cut = -1;
            // For "src\docs\a.txt" cut ends at 8 and "a.txt" is checked. Without a separator the
            // whole path is, and a path ending in one gives an empty name, which fails.
            for (int32_t k = 0; k < groupPath.Length(); ++k)
                if (IsSeparator(groupPath.At(k))) cut = k;
            if (!ZuContainedNames::IsContained(groupPath.Mid(cut + 1))) return false;
        } else if (!ZuContainedNames::IsContained(name)) {
            return false;
        }
        if (isDir && !EntriesContained(child, groupPath)) return false;
    }
    return true;
}

} // namespace

bool ZuContainedNames::IsContained(const ZuString& name, bool allowEmpty) {
    if (name.IsEmpty()) return allowEmpty;
    if (IsSeparator(name.At(0))) return false;
    if (name.Length() >= 2 && name.At(1) == ':') return false;
    int32_t start = 0;
    // Runs one step past the end so that the last level is checked too: "a/.." fails, while
    // "a/..b" passes.
    for (int32_t i = 0; i <= name.Length(); ++i) {
        if (i < name.Length() && !IsSeparator(name.At(i))) continue;
        const int32_t length = i - start;
        if (length == 2 && name.At(start) == '.' && name.At(start + 1) == '.') return false;
        start = i + 1;
    }
    // A zero would end the name early once it is used as a C string.
    for (int32_t i = 0; i < name.Length(); ++i)
        if (name.At(i) == 0) return false;
    return true;
}

bool ZuContainedNames::EntriesContained(const ZuXMLItem& group, const ZuString& groupPath) {
    // The "::" reaches the recursive helper above; without it this function would call itself.
    return ::EntriesContained(group, groupPath);
}

bool ZuContainedNames::GroupIsContained(const ZuXMLItem& group) {
    return EntriesContained(group, group.GetAttributeOrEmpty("path"));
}
