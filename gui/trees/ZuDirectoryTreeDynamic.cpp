/*
 * Builds a directory tree on demand. Children() lists a folder at the first request and marks it
 * read; GetChildCount and GetChild go through it, while HasNoChildren makes do with a cheaper
 * probe for one subfolder. Closing an item or loading a tree state drops the listing, so the next
 * access reads the disk again. Each item owns the items in its children list; parent and sibling
 * pointers are plain links set by Link. Only the root stores a path, and the others join theirs
 * from the names above them.
 */
#include "gui/trees/ZuDirectoryTreeDynamic.h"

#include "core/ZuException.h"
#include "core/ZuStringList.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/trees/ZuPathIcon.h"
#include "gui/trees/ZuTreeControlT.inl"
#include "io/xml/ZuXMLItem.h"

template class ZuTreeControlT<ZuDirectoryTreeDynamic>;

namespace {

// Single line, on top of the default text flags.
constexpr uint32_t kRowTextFlags = 0x18;

// The sorted names of one folder's subfolders or files.
void ListNames(const ZuString& path, bool folders, ZuStringList& out) {
    ZuFileSystem::DirectoryIterator list(path, folders, !folders);
    ZuFileSystem::Entry entry;
    while (list.Next(entry))
        if (entry.directory == folders) out.Append(entry.name);
    out.Sort();
}

} // namespace

// The root reads no icon or settings even with icons on; the option is kept for the children it
// creates.
ZuDirectoryTreeDynamic::ZuDirectoryTreeDynamic(const ZuString& path, bool listFiles, bool icons)
    : name(path), basePath(path),
      options(static_cast<uint8_t>((listFiles ? ListFiles : 0) | (icons ? Icons : 0))) {}

ZuDirectoryTreeDynamic::ZuDirectoryTreeDynamic(const ZuString& folderPath, const ZuString& entryName,
                                               uint8_t entryKind, uint8_t entryOptions)
    : name(entryName), kind(entryKind), options(entryOptions) {
    if (options & Icons) ReadFolderFiles(folderPath);
}

void ZuDirectoryTreeDynamic::ReadFolderFiles(const ZuString& folderPath) {
    const ZuString full = ZuPath::Join(folderPath, name);
    ZuLoadPathIcon(full, icon, 16);
    ZuGuardedVoid("Load directory settings", [&] {
        if (!ZuFileSystem::IsVolumeReady(full)) return;
        const ZuString settings = ZuPath::Join(full, ZuString(".dirsettings"));
        if (!ZuFileSystem::Exists(settings)) return;
        ZuXMLItem xml;
        xml.LoadFromFile(settings);
        const ZuString key("font");
        // Without the attribute font stays -1, and GetContent then leaves the content's font index
        // alone.
        if (xml.HasAttribute(key))
            font = static_cast<int32_t>(static_cast<uint64_t>(xml.GetAttribute(key, ZuString()).ToInteger(10)));
    });
}

ZuDirectoryTreeDynamic::~ZuDirectoryTreeDynamic() { ClearChildren(); }

// Recurses up to the root: with base path "/srv", folder "a" and file "b" give "/srv/a/b".
ZuString ZuDirectoryTreeDynamic::GetPath() const {
    if (!parent) return basePath;
    // Joining "" and "/" gives "/", so the drives' root lists "/" and not itself again.
    return ZuPath::Join(parent->GetPath(), name);
}

ZuString ZuDirectoryTreeDynamic::GetRelativePath() const {
    if (!parent) return ZuString();
    ZuString path = name;
    // Stops at the item without a parent, so the root's name stays out: under root "/srv", item
    // "b" in folder "a" gives "a/b".
    for (const ZuDirectoryTreeDynamic* at = parent; at->parent; at = at->parent) path = ZuPath::Join(at->name, path);
    return path;
}

int32_t ZuDirectoryTreeDynamic::FindByName(const ZuList<ZuDirectoryTreeDynamic*, 2>& list, const ZuString& name) {
    // Remembers the first match that ignores case while the search for an exact one goes on. In a
    // list of "Src", "src", looking for "src" gives 1 and "SRC" gives 0.
    int32_t folded = -1;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (list[i]->name == name) return i;
        if (folded < 0 && ZuString::CompareNoCase(list[i]->name, name) == 0) folded = i;
    }
    return folded;
}

ZuList<ZuDirectoryTreeDynamic*, 2>& ZuDirectoryTreeDynamic::Children() {
    if (!(listState & Read)) {
        // Marked before the read, so that after an exception the next call returns what was linked
        // and does not list the folder again.
        listState |= Read;
        ReadChildren();
    }
    return children;
}

bool ZuDirectoryTreeDynamic::HasNoChildren() {
    if (listState & Read) return children.Count() == 0;
    if (kind == File) return true;
    if (!(listState & Probed)) {
        // Also set ahead of the attempt: a failed probe is not repeated until DropListing clears
        // the bit.
        listState |= Probed;
        try {
            ZuFileSystem::DirectoryIterator list(GetPath(), true, false);
            ZuFileSystem::Entry entry;
            bool found = false;
            while (!found && list.Next(entry)) found = entry.directory;
            if (!found) listState |= NoSubfolders;
        } catch (const ZuException&) {
        }
    }
    return (listState & NoSubfolders) != 0;
}

// Deleting a child runs its destructor, which clears that child's own list, so the whole subtree
// goes.
void ZuDirectoryTreeDynamic::ClearChildren() {
    for (ZuDirectoryTreeDynamic* child : children) delete child;
    children.RemoveAll();
}

void ZuDirectoryTreeDynamic::Link(ZuDirectoryTreeDynamic* child) {
    child->parent = this;
    child->level = level + 1;
    // Taken before the Append below, while the last element is still the sibling in front of the
    // new child.
    child->previousSibling = children.Count() > 0 ? children[children.Count() - 1] : nullptr;
    if (child->previousSibling) child->previousSibling->nextSibling = child;
    children.Append(child);
}

void ZuDirectoryTreeDynamic::ReadChildren() {
    if (kind == File) return;
    const ZuString path = GetPath();
    // A failure reaches the caller; what could be read stays and the folder counts as read.
    for (int pass = 0; pass < 2; ++pass) {
        // Folders come before files and each group is sorted on its own: folders "b", "c" and file
        // "a" are listed as b, c, a.
        const bool folders = pass == 0;
        if (!folders && !(options & ListFiles)) break;
        ZuStringList names;
        ListNames(path, folders, names);
        for (const ZuString& entry : names) {
            auto* child = new ZuDirectoryTreeDynamic(path, entry, folders ? Folder : File, options);
            try {
                Link(child);
            } catch (...) {
                delete child;
                throw;
            }
        }
    }
}

void ZuDirectoryTreeDynamic::DropListing(Tree& tree) {
    // Must come before ClearChildren, because the tree may still point at items that are deleted
    // there.
    tree.ForgetBelow(this);
    ClearChildren();
    // With all three bits cleared, the next Children() lists again and the next HasNoChildren()
    // probes again.
    listState = static_cast<uint8_t>(listState & ~(Read | Probed | NoSubfolders));
}

void ZuDirectoryTreeDynamic::OnClosed(Tree& tree) { DropListing(tree); }

void ZuDirectoryTreeDynamic::OnOpening(Tree& tree) {
    // Closed by clearing flags alone (SetAncestorsOpen): the old listing goes now.
    if (listState & Read) DropListing(tree);
}

void ZuDirectoryTreeDynamic::OnStateLoading(Tree& tree) { DropListing(tree); }

ZuDirectoryTreeDynamic* ZuDirectoryTreeDynamic::GetPreviousForRemoval(const Tree& tree) {
    // Goes down from the previous sibling to the last child of the last child. The count is tested
    // as well because a probe can promise children that the listing then does not find, and index
    // -1 would follow. Counting reads folders that were not listed yet.
    if (ZuDirectoryTreeDynamic* at = previousSibling) {
        while (!at->HasNoChildren() && at->GetChildCount() > 0) at = at->GetChild(at->GetChildCount() - 1);
        return at;
    }
    if (parent && parent == tree.GetRoot() && !tree.GetTreeFlag(ZuTreeFlag::ShowRoot)) return nullptr;
    return parent;
}

// A tree that does not implement ZuDirectoryTreeRootContent shows its root by name, like the other
// items.
ZuContent ZuDirectoryTreeDynamic::GetContent(ZuControl* tree, uint8_t) const {
    if (!parent)
        if (const auto* shows = dynamic_cast<const ZuDirectoryTreeRootContent*>(tree)) return shows->GetRootContent();
    ZuContent content = ZuContent::FromString(name, kRowTextFlags);
    ZuContentData& data = content.MakePrivate();
    data.alignment = ZuAlignment::Left;
    if (!icon.IsEmpty()) data.SetBitmap(const_cast<ZuBitmap*>(&icon));
    if (font != -1) data.fontIndex = font;
    return content;
}
