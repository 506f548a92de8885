/*
 * Shows a tree of folders below a root path and lets the user change folders on disk and move the
 * root. Paths arrive as text and are walked down to an item, level by level; an empty root path
 * stands for the whole file system, whose drives are the first level. Tree changes are made under
 * the window lock. The folder actions prompt without taking it, so they check the selection again
 * before they use the item they started with.
 */
#include "dialogs/ZuDirectoryTreeControl.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "dialogs/ZuDropDownMenu.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/menus/ZuMenu.h"
#include "gui/trees/ZuPathIcon.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuCharFilters.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
// The lock is taken again by methods called while it is held, shared inside exclusive too:
// SelectPath holds W when FindItemByPath asks for R.
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kRowText = 24;
constexpr int32_t kRootFont = 2;
constexpr int32_t kIconRowHeight = 18;
constexpr int32_t kButtonType = 6;

using Item = ZuDirectoryTreeDynamic;

// The places a user keeps files in; kind below 0 is the whole file system.
struct Place {
    // Becomes the control name of the place's button.
    const char* id;
    const char* caption;
    int32_t kind;
};
// The order counts: ShowDrivesMenu appends the paths in this order and finds each caption again by
// its position.
constexpr Place kPlaces[] = {{"0", "Root", -1},
                             {"1", "Documents", ZuFileSystem::PathUserDocuments},
                             {"2", "Home", ZuFileSystem::PathUser},
                             {"3", "Desktop", ZuFileSystem::PathUserDesktop}};

// The empty path for a negative kind is what SetRootPath takes as the whole file system.
ZuString PlacePath(int32_t kind) { return kind < 0 ? ZuString() : ZuFileSystem::GetSystemPath(kind); }

ZuString Formatted(const char* format, const ZuString& argument) {
    // The template is translated with "{0}" still in it; the argument goes in afterwards and is no
    // part of the lookup.
    ZuStringFormatter f(ZuTranslate(ZuString(format)));
    f.AddString(argument);
    return f.GetText();
}

ZuContent Caption(const char* text) { return ZuContent::FromString(ZuTranslate(ZuString(text)), kRowText); }

void Prepare(ZuButton* button, ZuLayout* layout) {
    button->SetControlType(kButtonType);
    // Keeps the Tab key from stopping at the buttons.
    button->SetFlag(ZuControlFlag::TabStop, false);
    layout->Add(button);
}

// Asks for a folder name; false on Cancel. The name comes back trimmed.
bool AskName(const ZuString& prompt, ZuString& name, ZuControl* owner) {
    if (!ZuEditTextDialog::Run(ZuContent::FromString(prompt, kRowText), name, true, owner, ZuString(),
                               &ZuCharFilter::AllFilter::Instance(), false))
        return false;
    // Trimmed before the caller checks it, so the name that passes the check is the one used on
    // disk.
    name.Trim();
    return true;
}

// Both callers raise this inside a try block and show the message, so a bad name never reaches the
// file system.
void RaiseIfNotPlain(const ZuString& name) {
    if (!ZuFileListBox::IsPlainName(name)) ZuRaise(2, "Invalid name \"{0}\".", name);
}

// A mount point as /proc/self/mounts writes it: blanks, tabs, newlines and '\' as octal.
std::string UnescapeMountPath(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs three digits after the '\'; anything else is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            // The first digit stops at 3 so that the value fits a byte: "\377" is 3*64 + 7*8 + 7 =
            // 255.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                // "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                // Skips the digits; the loop's own step moves past the '\'.
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool IsRemovableMount(const std::string& path) {
    for (const char* prefix : {"/media/", "/mnt/", "/run/media/"}) {
        const std::string p = prefix;
        // The path must go on after the prefix: "/media/usb" counts, "/media/" itself and "/mnt"
        // do not.
        if (path.size() > p.size() && path.compare(0, p.size(), p) == 0) return true;
    }
    return false;
}

} // namespace

// Appends to what the list already holds: "/" first, then the removable mounts in sorted order.
// When the mount table cannot be opened, the loop ends at once and "/" is the only drive.
void ZuGetLogicalDrives(ZuStringList& drives) {
    drives.Append(ZuString("/"));
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    ZuStringList found;
    while (std::getline(mounts, line)) {
        // The mount point is the second field, between the first two blanks. The line is split
        // before unescaping, because a blank inside the name is still written as "\040" and cannot
        // end the field.
        const size_t first = line.find(' ');
        if (first == std::string::npos) continue;
        const size_t second = line.find(' ', first + 1);
        const std::string point =
            UnescapeMountPath(line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
        if (!IsRemovableMount(point)) continue;
        // Decoded with FromPlatform, so a mount name that is not UTF-8 keeps its bytes.
        const ZuString path = ZuPath::Normalize(ZuSystem::FromPlatform(point));
        // One point can be listed more than once, as when something is mounted over it. FindSorted
        // needs a sorted list, hence the sort after each append.
        if (found.FindSorted(path) < 0) {
            found.Append(path);
            found.Sort();
        }
    }
    for (const ZuString& path : found) drives.Append(path);
}

ZuDirectoryTreeControl::ZuDirectoryTreeControl(ZuControl* parent, const ZuString& name, const ZuString& rootPath,
                                               bool listFiles, bool loadIcons)
    : Tree(parent, name), listFiles_(listFiles), loadIcons_(loadIcons) {
    auto* rootItem = new Item(rootPath, listFiles, loadIcons);
    // The root starts open so that its first level shows without a click.
    rootItem->flags |= ZuTreeItemFlag::Open;
    SetRoot(rootItem);
    ResetRootContent();
    // Only ever raises the row height; larger rows stay as they are.
    if (loadIcons) itemHeight = std::max(itemHeight, kIconRowHeight);
}

ZuDirectoryTreeControl::~ZuDirectoryTreeControl() {
    DeleteDriveIcons();
    drivePaths.RemoveAll();
    // The menu is deleted here only while the control owns it.
    if (ownsDrivesMenu) delete drivesMenu;
    drivesMenu = nullptr;
}

void ZuDirectoryTreeControl::DeleteDriveIcons() {
    for (ZuBitmap* icon : driveIcons) delete icon;
    // Emptied at once, because ShowDrivesMenu fills the same list again and must not find deleted
    // icons in it.
    driveIcons.RemoveAll();
}

// Runs with every new root, so a content given through SetRootContent lasts until the next
// SetRootPath.
void ZuDirectoryTreeControl::ResetRootContent() {
    ZuContent content = ZuContent::FromString(ZuTranslate(ZuString("Root")), kRowText);
    content.MakePrivate().fontIndex = kRootFont;
    rootContent_ = content;
}

void ZuDirectoryTreeControl::SetRootContent(const ZuContent& content) {
    ZuScopedAccess access(WindowLock(), W);
    rootContent_ = content;
    Invalidate();
}

// Replaces the whole tree. Item pointers obtained before the call must not be used after it.
void ZuDirectoryTreeControl::SetRootPath(const ZuString& path) {
    {
        ZuScopedAccess access(WindowLock(), W);
        // Built before the old tree goes: if reading the new root throws, the control keeps the
        // one it had.
        auto* rootItem = new Item(path, listFiles_, loadIcons_);
        rootItem->flags |= ZuTreeItemFlag::Open;
        DeleteRoot();
        root_ = rootItem;
        ResetRootContent();
    }
    Update();
}

void ZuDirectoryTreeControl::UpdatePlacement() {
    ZuScopedAccess access(WindowLock(), W);
    // Read before the base call, which may set the flag.
    const bool first = !GetFlag(ZuControlFlag::Placed);
    Tree::UpdatePlacement();
    // A folder selected before the window was laid out (Browse's current folder, a file
    // dialog's last one) comes into view with the rows' first size.
    if (first) EnsureVisible(GetSelectedItem());
}

// An empty result has two meanings: there is no root, or the root is the whole file system.
ZuString ZuDirectoryTreeControl::GetRootPath() {
    ZuScopedAccess access(WindowLock(), R);
    return root_ ? root_->GetPath() : ZuString();
}

ZuString ZuDirectoryTreeControl::GetItemPath(Item* item) {
    ZuScopedAccess access(WindowLock(), R);
    // A null item stands for the root, so GetSelectedPath gives the root path when nothing is
    // selected.
    return item ? item->GetPath() : GetRootPath();
}

ZuString ZuDirectoryTreeControl::GetSelectedPath() {
    ZuScopedAccess access(WindowLock(), R);
    return GetItemPath(selectedItem);
}

ZuString ZuDirectoryTreeControl::GetRelativeItemPath(Item* item) {
    ZuScopedAccess access(WindowLock(), R);
    // Null gives an empty path here, which FindItemByPath resolves to the root.
    return item ? item->GetRelativePath() : ZuString();
}

// Walks down one name at a time. Below the whole file system "/home/docs" goes through the drive
// "/", then "home", then "docs"; below the root "/home" the same folder is "docs". When a name is
// missing, nearest decides between the last item reached and null. An empty path gives the root.
Item* ZuDirectoryTreeControl::FindItemByPath(const ZuString& path, bool nearest) {
    ZuScopedAccess access(WindowLock(), R);
    if (!root_) return nullptr;
    Item* at = root_;
    // Below the whole file system the leading "/" is the drive "/".
    if (root_->basePath.IsEmpty() && !path.IsEmpty() && path[0] == u'/') {
        Item* drive = FindChild(at, ZuString("/"));
        if (!drive) return nearest ? at : nullptr;
        at = drive;
    }
    ZuStringList parts;
    path.Split(u'/', parts);
    for (const ZuString& part : parts) {
        // Skips the empty part before a leading '/' and those between doubled ones.
        if (part.IsEmpty()) continue;
        Item* child = FindChild(at, part);
        if (!child) return nearest ? at : nullptr;
        at = child;
    }
    return at;
}

void ZuDirectoryTreeControl::SelectPath(const ZuString& path, bool post) {
    Item* item = nullptr;
    {
        ZuScopedAccess access(WindowLock(), W);
        // With nearest set, null can only mean that there is no root; a path that is not found
        // selects the deepest folder that is.
        item = FindItemByPath(path, true);
        if (!item) return;
        // The ancestors are opened first, since an item in a closed branch has no row to scroll
        // to.
        SetAncestorsOpen(item, true);
        EnsureVisible(item);
    }
    SetSelectedItem(item, post);
}

void ZuDirectoryTreeControl::SelectFullPath(const ZuString& path, bool post) {
    const ZuString rootPath = GetRootPath();
    // With the root "/home", "/home/docs/new" becomes "docs/new", and the root's own path becomes
    // empty and selects the root. Without a root path the full path is kept, because its leading
    // '/' leads to the drive.
    ZuString relative = rootPath.IsEmpty() ? path : ZuPath::MakeRelative(path, rootPath);
    SelectPath(relative, post);
}

// Puts the item back to the state before its folder was listed. The item itself stays, so pointers
// to it remain good, but pointers to anything below it do not. Redrawing is left to the caller.
void ZuDirectoryTreeControl::Reread(Item* item) {
    ZuScopedAccess access(WindowLock(), W);
    if (!item) return;
    // Has to come while the children still exist; afterwards there would be nothing left to
    // compare the tree's own pointers with.
    ForgetBelow(item);
    item->ClearChildren();
    // Clears just the three listing bits; others in listState are kept.
    item->listState = static_cast<uint8_t>(item->listState & ~(Item::Read | Item::Probed | Item::NoSubfolders));
}

// Takes an item out of the tree only; the folder on disk is not touched. A selection on the item
// or below it moves to the item before it, and post says whether listeners hear of that.
void ZuDirectoryTreeControl::RemoveItem(Item* item, bool post) {
    if (!item) return;
    bool postSelection = false;
    {
        ZuScopedAccess access(WindowLock(), W);
        if (item == root_) {
            topItem = nullptr;
            postSelection = selectedItem != nullptr && post;
            selectedItem = nullptr;
            // A root the tree does not own is let go without being deleted.
            if (GetTreeFlag(ZuTreeFlag::OwnsRoot)) delete root_;
            root_ = nullptr;
        } else {
            // Tested while the item is still linked, since both Within and GetPreviousItem depend
            // on its place in the tree.
            if (selectedItem == item || Within(selectedItem, item)) {
                Item* above = GetPreviousItem(item);
                postSelection = post;
                selectedItem = above;
            }
            // The first visible row must not point into the branch about to be deleted.
            if (topItem == item || Within(topItem, item)) topItem = nullptr;
            Item* parentItem = item->parent;
            // The item hangs in two structures, the sibling chain and the parent's list. It has to
            // leave both before the delete, or a later walk would reach freed memory.
            if (item->previousSibling) item->previousSibling->nextSibling = item->nextSibling;
            if (item->nextSibling) item->nextSibling->previousSibling = item->previousSibling;
            if (parentItem) {
                auto& siblings = parentItem->children;
                for (int32_t i = 0; i < siblings.Count(); ++i)
                    if (siblings[i] == item) {
                        siblings.RemoveAt(i);
                        break;
                    }
            }
            delete item;
        }
    }
    // Sent after the lock is released, and only when the selection really changed.
    if (postSelection) PostNotify(SelectionEvent);
    Update();
}

// Builds the menu afresh each time, so newly mounted drives appear. An entry's number is its index
// in drivePaths, which OnDriveChosen uses to find the path; the list must therefore stay unchanged
// while the menu is up.
void ZuDirectoryTreeControl::ShowDrivesMenu(ZuOnClickParams*) {
    drivePaths.RemoveAll();
    ZuGetLogicalDrives(drivePaths);
    // Marks where the drives end and the places begin: with two drives, entry 2 is "Root" and
    // entry 3 is "Documents".
    const int32_t driveCount = drivePaths.Count();
    if (placesInDrivesMenu)
        for (const Place& place : kPlaces) drivePaths.Append(PlacePath(place.kind));
    auto* menu = new ZuMenu(nullptr, ZuString("Drives"));
    if (ownsDrivesMenu) delete drivesMenu;
    drivesMenu = menu;
    DeleteDriveIcons();
    for (int32_t i = 0; i < drivePaths.Count(); ++i) {
        auto* icon = new ZuBitmap();
        try {
            // The list takes the icon before anything else can throw; if the append itself throws,
            // the icon is deleted here.
            driveIcons.Append(icon);
        } catch (...) {
            delete icon;
            throw;
        }
        // The place for the whole file system has no path to load an icon for, so its bitmap stays
        // empty and the entry shows text alone.
        if (!drivePaths[i].IsEmpty()) ZuLoadPathIcon(drivePaths[i], *icon, 16);
        ZuContent content = i < driveCount ? ZuContent::FromString(drivePaths[i], kRowText)
                                           : Caption(kPlaces[i - driveCount].caption);
        if (!icon->IsEmpty()) content.MakePrivate().SetBitmap(icon);
        auto* entry = new ZuMenuItem(content, i);
        entry->ChosenEvent.Connect(this, &ZuDirectoryTreeControl::OnDriveChosen);
        menu->AddItem(entry);
    }
    // The lower left corner of the control, in screen coordinates.
    const ZuPoint at = ToScreen(ZuPoint{0, sizey});
    ZuOpenDropDownMenu(*menu, this, at.x, at.y);
}

void ZuDirectoryTreeControl::OnDriveChosen(ZuOnNotifyParams*) {
    if (!drivesMenu) return;
    const int32_t index = ZuDropDownMenuChoice(*drivesMenu);
    // Anything outside the list is ignored and leaves the root alone.
    if (index < 0 || index >= drivePaths.Count()) return;
    SetRootPath(drivePaths[index]);
}

void ZuDirectoryTreeControl::SetRootToSystemFolder(ZuOnClickParams* params) {
    // The kind comes from the button that was clicked; any other sender does nothing.
    auto* button = params ? dynamic_cast<ZuFolderKindButton*>(params->sender) : nullptr;
    if (button) SetRootToSystemFolder(button->folderKind);
}

void ZuDirectoryTreeControl::SetRootToSystemFolder(int32_t kind) {
    // A kind the system does not know throws before the root changes.
    const ZuString path = PlacePath(kind);
    SetRootPath(path);
}

// Every form gets Create, Rename and Delete. With DrivesWithPlaces a Drives button joins that row
// and its menu lists the places too; otherwise drives and places get a row of their own, and only
// when the root is the whole file system.
void ZuDirectoryTreeControl::AddDirectoryButtons(Buttons form) {
    auto* actions = new ZuLayoutBottom(this);
    Prepare(new ZuButton(this, ZuString("create"), Caption("Create"), this, &ZuDirectoryTreeControl::OnCreateFolder),
            actions);
    Prepare(new ZuButton(this, ZuString("rename"), Caption("Rename"), this, &ZuDirectoryTreeControl::OnRenameFolder),
            actions);
    Prepare(new ZuButton(this, ZuString("delete"), Caption("Delete"), this, &ZuDirectoryTreeControl::OnDeleteFolder),
            actions);
    auto addDrives = [this](ZuLayout* layout) {
        Prepare(new ZuButton(this, ZuString("Drives"), Caption("Drives"), this, &ZuDirectoryTreeControl::ShowDrivesMenu),
                layout);
    };
    if (form == Buttons::DrivesWithPlaces) {
        placesInDrivesMenu = true;
        addDrives(actions);
        return;
    }
    // Looks at the root as it is now, so a root path has to be set before the buttons are added.
    if (!GetRootPath().IsEmpty()) return;
    // The whole file system: ways to the places a user keeps files and to the drives.
    auto* places = new ZuLayoutBottom(this);
    for (const Place& place : kPlaces) {
        auto* button = new ZuFolderKindButton(this, ZuString(place.id), Caption(place.caption), place.kind);
        // The cast picks the click handler from the two overloads of SetRootToSystemFolder.
        button->clickEvent.Connect(this, static_cast<void (ZuDirectoryTreeControl::*)(ZuOnClickParams*)>(
                                             &ZuDirectoryTreeControl::SetRootToSystemFolder));
        Prepare(button, places);
    }
    addDrives(places);
}

namespace {

// The selected folder below the root, or null: the folder actions never touch the root's
// tree, nor a whole drive.
Item* ActionFolder(ZuDirectoryTreeControl* tree) {
    Item* item = tree->GetSelectedItem();
    if (!item || item == tree->GetRoot() || !item->parent) return nullptr;
    // Below the whole file system the drive "/" has a parent and passes the test above, so it is
    // refused by its path.
    if (item->GetPath() == ZuString("/")) return nullptr;
    return item;
}

} // namespace

void ZuDirectoryTreeControl::OnCreateFolder(ZuOnClickParams*) {
    Item* folder = ActionFolder(this);
    if (!folder) return;
    ZuString name;
    if (!AskName(ZuTranslate(ZuString("Enter new directory name")), name, this)) return;
    ZuScopedAccess access(WindowLock(), W);
    // The prompt ran its own loop: the folder may have gone meanwhile.
    if (GetSelectedItem() != folder) return;
    try {
        RaiseIfNotPlain(name);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
        // A bad name ends the action before the disk or the tree is touched, unlike a failed
        // creation below, which goes on to the reread.
        return;
    }
    const ZuString path = ZuPath::Join(GetItemPath(folder), name);
    try {
        ZuFileSystem::CreatePath(path);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
    // Read again whatever happened: the nearest existing folder gets the selection.
    if (GetSelectedItem() != folder) return;
    // The old children go first, so that the search in SelectFullPath can meet the new folder.
    Reread(folder);
    SelectFullPath(path, true);
    Update();
}

void ZuDirectoryTreeControl::OnRenameFolder(ZuOnClickParams*) {
    Item* folder = ActionFolder(this);
    if (!folder) return;
    // The prompt starts with the present name.
    ZuString name = folder->name;
    if (!AskName(Formatted("Rename directory \"{0}\" to", folder->name), name, this)) return;
    try {
        RaiseIfNotPlain(name);
        ZuScopedAccess access(WindowLock(), W);
        if (GetSelectedItem() != folder) return;
        const ZuString oldPath = GetItemPath(folder);
        // Only the last level changes: "/a/old" gives "/a" and then "/a/new"; for "/old" the
        // directory is "/" and the result "/new".
        ZuFileSystem::Rename(oldPath, ZuPath::Join(ZuPath::ExtractDirectory(oldPath), name));
        // Reached only when the rename on disk did not throw, so the tree never shows a name the
        // system refused.
        folder->name = name;
        InvalidateItem(folder);
        // Listeners run with the window lock still held.
        RenameEvent.Send(ZuOnNotifyParams{nullptr, this});
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

void ZuDirectoryTreeControl::OnDeleteFolder(ZuOnClickParams*) {
    Item* folder = ActionFolder(this);
    if (!folder) return;
    const ZuContent question = ZuContent::FromString(
        Formatted("Are you sure you want to delete directory \"{0}\" and all subdirectories?", folder->name), kRowText);
    if (!ZuMessageDialogWindow::AskQuestion(question, this, false)) return;
    try {
        ZuScopedAccess access(WindowLock(), W);
        if (GetSelectedItem() != folder) return;
        // The disk comes first: if this throws, the item stays in the tree and the message is
        // shown.
        ZuFileSystem::DeleteTree(folder->GetPath());
        // Without a notification of its own, because one is posted below once the lock is
        // released; otherwise listeners would hear of the deletion twice.
        RemoveItem(folder, false);
        Update();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
        return;
    }
    // Posted to the global event processor after a successful deletion; cancelling or an error
    // returns earlier.
    SelectionEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
}

void ZuDirectoryTreeControl::RegisterXmlCreator() {
    static std::once_flag once;
    // Repeated calls, from several threads too, register the "directorytree" creator a single
    // time.
    std::call_once(once, [] {
        ZuControl::ZuXmlLoader::AddCreator(
            new ZuControl::ZuXmlLoader::Control<ZuDirectoryTreeControl>("directorytree"));
    });
}
