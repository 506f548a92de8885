// Arbitrary bytes as an update package's index merged into an installation's state: a merge
// that is accepted leaves every entry's target below its group's folder.
#include "core/ZuException.h"
#include "core/system/ZuPath.h"
#include "installer/update/ZuUpdateSession.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// All targets are compared against paths built from this prefix; the groups end up in
// /fuzz/root/g0, /fuzz/root/g1 and /fuzz/root/g2.
const ZuString kRoot("/fuzz/root");

// Walks the tree downwards: a directory's own target becomes the folder its children are checked
// against, while groupPath is handed on unchanged. Children that are neither "dir" nor "file" are
// passed over together with whatever they hold.
void CheckBelow(const ZuXMLItem& parent, const ZuString& folder, const ZuString& groupPath) {
    // The slash keeps a sibling with the same beginning out: /fuzz/root/g10 starts with
    // /fuzz/root/g1, but not with /fuzz/root/g1/.
    const ZuString inside = folder.Concat(ZuString("/"));
    for (int32_t i = 0; i < parent.GetChildCount(); ++i) {
        const ZuXMLItem& child = *parent.GetChild(i);
        const bool dir = child.Name().EqualsNoCase("dir");
        if (!dir && !child.Name().EqualsNoCase("file")) continue;
        ZuString name = child.GetAttributeOrEmpty("name");
        // A nameless entry takes the last part of the group's path, at whatever depth it lies.
        if (name.IsEmpty()) name = ZuPath::GetFileName(groupPath);
        // Both separators count where the packages are made.
        name.Replace(ZuString("\\"), ZuString("/"));
        const ZuString target = ZuPath::Join(folder, name);
        // Being as long as the prefix is not enough: the target has to name something inside the
        // folder, not the folder itself.
        if (target.Length() <= inside.Length() || !(target.Left(inside.Length()) == inside)) __builtin_trap();
        if (dir) CheckBelow(child, target, groupPath);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZuMemoryStream bytes;
    bytes.AttachBuffer(data, static_cast<int32_t>(size));
    ZuXMLItem package;
    try {
        package.LoadFromStream(bytes);
    } catch (const ZuException&) {
        return 0;
    }
    ZuXMLItem state("install");
    for (int g = 0; g < 3; ++g) {
        auto* group = new ZuXMLItem("files");
        group->SetAttribute("enabled", "1");
        group->SetAttribute("currentpath", kRoot.Concat(ZuString::Printf("/g%d", g)));
        state.AppendChild(group);
    }
    std::vector<ZuXMLItem*> unpaired;
    try {
        ZuUpdateSession::MergeGroups(state, package, unpaired);
    } catch (const ZuException&) {
        // A refused merge ends the run here, so the state it leaves is not examined.
        return 0;
    }
    for (int32_t i = 0; i < state.GetChildCount(); ++i) {
        const ZuXMLItem& group = *state.GetChild(i);
        CheckBelow(group, group.GetAttributeOrEmpty("currentpath"), group.GetAttributeOrEmpty("path"));
    }
    return 0;
}
