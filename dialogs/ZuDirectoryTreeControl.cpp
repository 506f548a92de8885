#include "dialogs/ZuDirectoryTreeControl.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "dialogs/ZuDropDownMenu.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/menus/ZuMenu.h"
#include "gui/trees/ZuPathIcon.h"
#include "gui/xml/ZuXmlLoader.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kRowText = 24;
constexpr int32_t kRootFont = 2;
constexpr int32_t kIconRowHeight = 18;

using Item = ZuDirectoryTreeDynamic;

// A mount point as /proc/self/mounts writes it: blanks, tabs, newlines and '\' as octal.
std::string UnescapeMountPath(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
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
        if (path.size() > p.size() && path.compare(0, p.size(), p) == 0) return true;
    }
    return false;
}

} // namespace

void ZuGetLogicalDrives(ZuStringList& drives) {
    drives.Append(ZuString("/"));
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    ZuStringList found;
    while (std::getline(mounts, line)) {
        const size_t first = line.find(' ');
        if (first == std::string::npos) continue;
        const size_t second = line.find(' ', first + 1);
        const std::string point =
            UnescapeMountPath(line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
        if (!IsRemovableMount(point)) continue;
        const ZuString path = ZuPath::Normalize(ZuSystem::FromPlatform(point));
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
    rootItem->flags |= ZuTreeItemFlag::Open;
    SetRoot(rootItem);
    ResetRootContent();
    if (loadIcons) itemHeight = std::max(itemHeight, kIconRowHeight);
}

ZuDirectoryTreeControl::~ZuDirectoryTreeControl() {
    DeleteDriveIcons();
    drivePaths.RemoveAll();
    if (ownsDrivesMenu) delete drivesMenu;
    drivesMenu = nullptr;
}

void ZuDirectoryTreeControl::DeleteDriveIcons() {
    for (ZuBitmap* icon : driveIcons) delete icon;
    driveIcons.RemoveAll();
}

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

void ZuDirectoryTreeControl::SetRootPath(const ZuString& path) {
    {
        ZuScopedAccess access(WindowLock(), W);
        auto* rootItem = new Item(path, listFiles_, loadIcons_);
        rootItem->flags |= ZuTreeItemFlag::Open;
        DeleteRoot();
        root_ = rootItem;
        ResetRootContent();
    }
    Update();
}

ZuString ZuDirectoryTreeControl::GetRootPath() {
    ZuScopedAccess access(WindowLock(), R);
    return root_ ? root_->GetPath() : ZuString();
}

ZuString ZuDirectoryTreeControl::GetItemPath(Item* item) {
    ZuScopedAccess access(WindowLock(), R);
    return item ? item->GetPath() : GetRootPath();
}

ZuString ZuDirectoryTreeControl::GetSelectedPath() {
    ZuScopedAccess access(WindowLock(), R);
    return GetItemPath(selectedItem);
}

ZuString ZuDirectoryTreeControl::GetRelativeItemPath(Item* item) {
    ZuScopedAccess access(WindowLock(), R);
    return item ? item->GetRelativePath() : ZuString();
}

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
        item = FindItemByPath(path, true);
        if (!item) return;
        SetAncestorsOpen(item, true);
        EnsureVisible(item);
    }
    SetSelectedItem(item, post);
}

void ZuDirectoryTreeControl::SelectFullPath(const ZuString& path, bool post) {
    const ZuString rootPath = GetRootPath();
    ZuString relative = rootPath.IsEmpty() ? path : ZuPath::MakeRelative(path, rootPath);
    SelectPath(relative, post);
}

void ZuDirectoryTreeControl::Reread(Item* item) {
    ZuScopedAccess access(WindowLock(), W);
    if (!item) return;
    ForgetBelow(item);
    item->ClearChildren();
    item->listState = static_cast<uint8_t>(item->listState & ~(Item::Read | Item::Probed | Item::NoSubfolders));
}

void ZuDirectoryTreeControl::RemoveItem(Item* item, bool post) {
    if (!item) return;
    bool postSelection = false;
    {
        ZuScopedAccess access(WindowLock(), W);
        if (item == root_) {
            topItem = nullptr;
            postSelection = selectedItem != nullptr && post;
            selectedItem = nullptr;
            if (GetTreeFlag(ZuTreeFlag::OwnsRoot)) delete root_;
            root_ = nullptr;
        } else {
            if (selectedItem == item || Within(selectedItem, item)) {
                Item* above = GetPreviousItem(item);
                postSelection = post;
                selectedItem = above;
            }
            if (topItem == item || Within(topItem, item)) topItem = nullptr;
            Item* parentItem = item->parent;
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
    if (postSelection) PostNotify(SelectionEvent);
    Update();
}

void ZuDirectoryTreeControl::ShowDrivesMenu(ZuOnClickParams*) {
    drivePaths.RemoveAll();
    ZuGetLogicalDrives(drivePaths);
    auto* menu = new ZuMenu(nullptr, ZuString());
    if (ownsDrivesMenu) delete drivesMenu;
    drivesMenu = menu;
    DeleteDriveIcons();
    for (int32_t i = 0; i < drivePaths.Count(); ++i) {
        auto* icon = new ZuBitmap();
        try {
            driveIcons.Append(icon);
        } catch (...) {
            delete icon;
            throw;
        }
        ZuLoadPathIcon(drivePaths[i], *icon, 16);
        ZuContent content = ZuContent::FromString(drivePaths[i], kRowText);
        if (!icon->IsEmpty()) content.MakePrivate().SetBitmap(icon);
        auto* entry = new ZuMenuItem(content, i);
        entry->ChosenEvent.Connect(this, &ZuDirectoryTreeControl::OnDriveChosen);
        menu->AddItem(entry);
    }
    const ZuPoint at = ToScreen(ZuPoint{0, sizey});
    ZuOpenDropDownMenu(*menu, this, at.x, at.y);
}

void ZuDirectoryTreeControl::OnDriveChosen(ZuOnNotifyParams*) {
    if (!drivesMenu) return;
    const int32_t index = ZuDropDownMenuChoice(*drivesMenu);
    if (index < 0 || index >= drivePaths.Count()) return;
    SetRootPath(drivePaths[index]);
}

void ZuDirectoryTreeControl::SetRootToSystemFolder(ZuOnClickParams* params) {
    auto* button = params ? dynamic_cast<ZuFolderKindButton*>(params->sender) : nullptr;
    if (button) SetRootToSystemFolder(button->folderKind);
}

void ZuDirectoryTreeControl::SetRootToSystemFolder(int32_t kind) {
    // A kind the system does not know throws before the root changes.
    const ZuString path = kind < 0 ? ZuString() : ZuFileSystem::GetSystemPath(kind);
    SetRootPath(path);
}

void ZuDirectoryTreeControl::RegisterXmlCreator() {
    static std::once_flag once;
    std::call_once(once, [] {
        ZuControl::ZuXmlLoader::AddCreator(
            new ZuControl::ZuXmlLoader::Control<ZuDirectoryTreeControl>("directorytree"));
    });
}
