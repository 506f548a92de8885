#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "core/content/ZuContent.h"
#include "gui/trees/ZuDirectoryTreeDynamic.h"
#include "gui/widgets/buttons/ZuButton.h"

#include <cstdint>

class ZuBitmap;
class ZuMenu;

// The root paths of the logical drives: "/" and the mount points below /media, /mnt and
// /run/media.
void ZuGetLogicalDrives(ZuStringList& drives);

// A button that makes a system folder the root of a directory tree; kind below 0 stands for
// the whole file system.
class ZuFolderKindButton : public ZuButton {
public:
    ZuFolderKindButton(ZuControl* parent, const ZuString& name, const ZuContent& content, int32_t kind)
        : ZuButton(parent, name, content), folderKind(kind) {}
    int32_t folderKind;
};

// The folders (and on request the files) below a root path, each folder read when it is first
// needed; the empty root path shows the whole file system as the drive "/".
class ZuDirectoryTreeControl : public ZuTreeControlT<ZuDirectoryTreeDynamic>, public ZuDirectoryTreeRootContent {
public:
    using Tree = ZuTreeControlT<ZuDirectoryTreeDynamic>;
    using Tree::FindItemByPath;

    ZuDirectoryTreeControl(ZuControl* parent, const ZuString& name, const ZuString& rootPath = ZuString(),
                           bool listFiles = false, bool loadIcons = true);
    ~ZuDirectoryTreeControl() override;

    ZuContent GetRootContent() const override { return rootContent_; }
    void UpdatePlacement() override;

    // A new tree for path, with the list-files and icon options the control was made with.
    void SetRootPath(const ZuString& path);
    void SetRootContent(const ZuContent& content);
    ZuString GetRootPath();
    // The root path for null.
    ZuString GetItemPath(ZuDirectoryTreeDynamic* item);
    // The root path when nothing is selected.
    ZuString GetSelectedPath();
    // The names below the root joined, empty for the root or none.
    ZuString GetRelativeItemPath(ZuDirectoryTreeDynamic* item);
    ZuString GetSelectedRelativePath() { return GetRelativeItemPath(GetSelectedItem()); }
    // Parts of a root-relative path matched without ASCII case; a missing part gives the
    // deepest match with nearest, else null. With the empty root path a leading "/" names
    // the drive "/".
    ZuDirectoryTreeDynamic* FindItemByPath(const ZuString& path, bool nearest);
    void SelectPath(const ZuString& path, bool post);
    void SelectFullPath(const ZuString& path, bool post);
    // Takes the item (its folder already gone from the disk) out of the tree; the selection
    // moves to the row above it. The root leaves the control empty.
    void RemoveItem(ZuDirectoryTreeDynamic* item, bool post);
    // Drops a folder's listing so that it is read again the next time it is looked at.
    void Reread(ZuDirectoryTreeDynamic* item);

    // Docks the folder buttons below the tree: "Create", "Rename" and "Delete" in one row. With
    // PlaceRow and the whole file system as root a second row holds the places "Root",
    // "Documents", "Home", "Desktop" and "Drives"; with DrivesWithPlaces "Drives" ends the
    // first row and its menu lists the places after the drives.
    enum class Buttons : uint8_t { PlaceRow, DrivesWithPlaces };
    void AddDirectoryButtons(Buttons form);
    // The actions of those buttons; each acts on a selected folder below the root only.
    void OnCreateFolder(ZuOnClickParams* params = nullptr);
    void OnRenameFolder(ZuOnClickParams* params = nullptr);
    void OnDeleteFolder(ZuOnClickParams* params = nullptr);

    void ShowDrivesMenu(ZuOnClickParams* params = nullptr);
    void OnDriveChosen(ZuOnNotifyParams* params = nullptr);
    // The clicked ZuFolderKindButton's folder becomes the root.
    void SetRootToSystemFolder(ZuOnClickParams* params);
    void SetRootToSystemFolder(int32_t kind);

    // Adds the "directorytree" element to the XML loader (once).
    static void RegisterXmlCreator();

    bool ListsFiles() const noexcept { return listFiles_; }
    bool LoadsIcons() const noexcept { return loadIcons_; }

    // Sent once a folder has its new name on the disk and in the tree.
    NotifyEvent RenameEvent;

    ZuContent rootContent_;
    ZuMenu* drivesMenu = nullptr;
    bool ownsDrivesMenu = true;
    ZuStringList drivePaths;
    ZuList<ZuBitmap*, 2> driveIcons;
    // The drives menu lists the places after the drives.
    bool placesInDrivesMenu = false;

private:
    void ResetRootContent();
    void DeleteDriveIcons();
    // The root's options, kept here: after the root was removed there is no item to ask.
    bool listFiles_;
    bool loadIcons_;
};
