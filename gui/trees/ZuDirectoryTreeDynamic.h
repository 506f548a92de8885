#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/trees/ZuTreeControlT.h"

#include <cstdint>

// A tree that shows a content of its own for the root item.
class ZuDirectoryTreeRootContent {
public:
    virtual ZuContent GetRootContent() const = 0;

protected:
    ~ZuDirectoryTreeRootContent() = default;
};

// A drive, folder or file of a directory tree. A folder's children are read from the file
// system on first access and dropped again when it closes, so opening it lists it afresh.
class ZuDirectoryTreeDynamic {
public:
    using Tree = ZuTreeControlT<ZuDirectoryTreeDynamic>;
    enum : uint8_t { Folder = 0, File = 1 };
    // listState bits.
    enum : uint8_t { Read = 0x01, Probed = 0x02, NoSubfolders = 0x04 };
    // options bits, inherited by the children.
    enum : uint8_t { ListFiles = 0x01, Icons = 0x02 };

    // The root: its name and base path are the path ("" stands for the drives, that is "/").
    ZuDirectoryTreeDynamic(const ZuString& path, bool listFiles, bool icons);
    // A child entry named name of the folder folderPath. With the Icons option a folder reads
    // its icon and its ".dirsettings" font.
    ZuDirectoryTreeDynamic(const ZuString& folderPath, const ZuString& entryName, uint8_t entryKind,
                           uint8_t entryOptions);
    ZuDirectoryTreeDynamic(const ZuDirectoryTreeDynamic&) = delete;
    ZuDirectoryTreeDynamic& operator=(const ZuDirectoryTreeDynamic&) = delete;
    ~ZuDirectoryTreeDynamic();

    // The root's base path, then the names down to this item.
    ZuString GetPath() const;
    // The names below the root down to this item; empty for the root itself.
    ZuString GetRelativePath() const;
    // The child named name: an exact match first (names here differ by case), else the first
    // with ASCII case ignored; -1 for none.
    static int32_t FindByName(const ZuList<ZuDirectoryTreeDynamic*, 2>& list, const ZuString& name);
    // Reads the children when they have not been read. A folder that cannot be listed throws
    // the listing's error once; what was read before it stays and counts as read.
    ZuList<ZuDirectoryTreeDynamic*, 2>& Children();
    // True when the item is a file or, as far as known (one probe, cached), the folder holds no
    // subfolder. A probe that fails counts as finding one.
    bool HasNoChildren();
    void ClearChildren();
    void ReadChildren();
    // The item that takes the selection when this one goes; null below a hidden root.
    ZuDirectoryTreeDynamic* GetPreviousForRemoval(const Tree& tree);

    // What the tree template asks.
    ZuDirectoryTreeDynamic* GetParent() const noexcept { return parent; }
    ZuDirectoryTreeDynamic* GetNextSibling() const noexcept { return nextSibling; }
    ZuDirectoryTreeDynamic* GetPreviousSibling() const noexcept { return previousSibling; }
    int32_t GetLevel() const noexcept { return level; }
    int32_t GetChildCount() { return Children().Count(); }
    int32_t GetLoadedChildCount() const noexcept { return children.Count(); }
    ZuDirectoryTreeDynamic* GetChild(int32_t index) { return Children()[index]; }
    bool HasChildren() { return !HasNoChildren(); }
    void OnClosed(Tree& tree);
    void OnOpening(Tree& tree);
    void OnStateLoading(Tree& tree);
    uint8_t GetFlags() const noexcept { return flags; }
    void SetFlags(uint8_t value) noexcept { flags = value; }
    ZuContent GetContent(ZuControl* tree, uint8_t itemFlags) const;
    ZuString GetText(ZuControl*) const { return name; }

    ZuString name;
    uint8_t kind = Folder;
    uint8_t flags = 0x24;
    ZuDirectoryTreeDynamic* parent = nullptr;
    ZuDirectoryTreeDynamic* nextSibling = nullptr;
    ZuDirectoryTreeDynamic* previousSibling = nullptr;
    int32_t level = 0;
    uint8_t listState = 0;
    ZuList<ZuDirectoryTreeDynamic*, 2> children;
    ZuString basePath;
    uint8_t options = 0;
    int32_t font = -1;
    ZuBitmap icon;

private:
    void ReadFolderFiles(const ZuString& folderPath);
    // Drops the children read so far; the tree forgets its top and selected item among them.
    void DropListing(Tree& tree);
    void Link(ZuDirectoryTreeDynamic* child);
};

extern template class ZuTreeControlT<ZuDirectoryTreeDynamic>;
