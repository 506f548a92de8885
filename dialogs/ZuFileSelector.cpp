#include "dialogs/ZuFileSelector.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuCharFilters.h"
#include "io/xml/ZuXMLItem.h"

#include <mutex>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kRowText = 24;
constexpr int32_t kCaptionType = 1;
constexpr int32_t kButtonType = 6;
constexpr int32_t kMinVisibleRows = 4;

using Item = ZuDirectoryTreeDynamic;

ZuString Formatted(const char* format, const ZuString& argument) {
    ZuStringFormatter f(ZuTranslate(ZuString(format)));
    f.AddString(argument);
    return f.GetText();
}

ZuContent Caption(const char* text) { return ZuContent::FromString(ZuTranslate(ZuString(text)), kRowText); }

void Prepare(ZuButton* button, ZuLayout* layout) {
    button->SetControlType(kButtonType);
    button->SetFlag(ZuControlFlag::TabStop, false);
    layout->Add(button);
}

// Asks for a folder name; false on Cancel. The name comes back trimmed.
bool AskName(const ZuString& prompt, ZuString& name, ZuControl* owner) {
    if (!ZuEditTextDialog::Run(ZuContent::FromString(prompt, kRowText), name, true, owner, ZuString(),
                               &ZuCharFilter::AllFilter::Instance(), false))
        return false;
    name.Trim();
    return true;
}

} // namespace

ZuFileSelector::ZuFileSelector(ZuControl* parent, const ZuString& name, const ZuString& rootPath,
                               const ZuFileTypeList* types, uint8_t flags)
    : ZuPanel(parent, name, false), fileTypes(types) {
    ZuControl* owner = this;
    if (!(flags & NoSplitter)) {
        splitter = new ZuSplitter(this, ZuString("splitter"), false);
        splitter->SetGrid(2, 1);
        splitter->SetFlag(ZuControlFlag::UseParentHelp, true);
        SetClientControl(splitter);
        owner = splitter;
    }

    tree = new ZuDirectoryTreeControl(owner, ZuString("DirectoryTree"), rootPath, false, (flags & TreeIcons) != 0);
    if (flags & Captions) tree->SetCaption(ZuTranslate(ZuString("Directory tree")), kCaptionType);
    tree->SetFlag(ZuControlFlag::UseParentHelp, true);
    tree->minVisibleRows = kMinVisibleRows;
    if (flags & FolderButtons) AddFolderButtons();
    tree->SelectionEvent.Connect(this, &ZuFileSelector::OnTreeSelection);

    bool icons = (flags & FileIcons) != 0;
    if ((flags & NoIconsForOneExtension) && types && types->GetExtensionCount() == 1) icons = false;
    list = new ZuFileListBox(owner, ZuString("FileList"), icons);
    if (flags & Captions) list->SetCaption(ZuTranslate(ZuString("Available files")), kCaptionType);
    list->SetFlag(ZuControlFlag::UseParentHelp, true);
    list->minVisibleRows = kMinVisibleRows;
    list->leftDoubleClickEvent.Connect(this, &ZuFileSelector::OnListDoubleClick);
    if (flags & FileButtons) list->AddFileButtons(nullptr, false);
    list->SelectionEvent.Connect(this, &ZuFileSelector::OnListSelection);
    list->leftClickEvent.Connect(this, &ZuFileSelector::OnListClick);

    if (flags & NoSplitter) {
        tree->SetVisible(false);
        SetClientControl(list);
    } else {
        splitter->SetCell(0, 0, tree);
        splitter->SetCell(1, 0, list);
    }

    const std::string where = "ZuFileSelector::ZuFileSelector create root path " + ZuSystem::ToPlatformPath(rootPath);
    ZuGuardedVoid(where.c_str(), [&] {
        if (!rootPath.IsEmpty()) ZuFileSystem::CreatePath(rootPath);
    });
}

ZuFileSelector::~ZuFileSelector() = default;

void ZuFileSelector::AddFolderButtons() {
    auto* actions = new ZuLayoutBottom(tree);
    Prepare(new ZuButton(tree, ZuString("create"), Caption("Create"), this, &ZuFileSelector::OnCreateFolder), actions);
    Prepare(new ZuButton(tree, ZuString("rename"), Caption("Rename"), this, &ZuFileSelector::OnRenameFolder), actions);
    Prepare(new ZuButton(tree, ZuString("delete"), Caption("Delete"), this, &ZuFileSelector::OnDeleteFolder), actions);
    if (!tree->GetRootPath().IsEmpty()) return;
    // The whole file system: ways to the places a user keeps files and to the drives.
    auto* places = new ZuLayoutBottom(tree);
    struct Place {
        const char* id;
        const char* caption;
        int32_t kind;
    };
    static constexpr Place kPlaces[] = {{"0", "Root", -1},
                                        {"1", "Documents", ZuFileSystem::PathUserDocuments},
                                        {"2", "Home", ZuFileSystem::PathUser},
                                        {"3", "Desktop", ZuFileSystem::PathUserDesktop}};
    for (const Place& place : kPlaces) {
        auto* button = new ZuFolderKindButton(tree, ZuString(place.id), Caption(place.caption), place.kind);
        button->clickEvent.Connect(tree, static_cast<void (ZuDirectoryTreeControl::*)(ZuOnClickParams*)>(
                                             &ZuDirectoryTreeControl::SetRootToSystemFolder));
        Prepare(button, places);
    }
    Prepare(new ZuButton(tree, ZuString("Drives"), Caption("Drives"), tree, &ZuDirectoryTreeControl::ShowDrivesMenu),
            places);
}

void ZuFileSelector::GetHelp(ZuXMLItem* help) {
    ZuPanel::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("File selector")));
    help->SetAttribute(
        ZuString("control"),
        ZuTranslate(ZuString("File selector contains a directory tree you use to move across the file system. In many "
                             "cases the range is limited to a subtree to maintain better organisation. Next to the "
                             "tree you can see list of files present in selected directory. There is a splitter "
                             "between both of them you can use to change size of both of the lists.")));
}

ZuString ZuFileSelector::GetDirectory() { return tree->GetSelectedPath(); }

ZuString ZuFileSelector::GetRelativeDirectory() { return tree->GetSelectedRelativePath(); }

ZuString ZuFileSelector::GetRootPath() { return tree->GetRootPath(); }

ZuString ZuFileSelector::GetSelectedFileName() { return list->GetSelectedFileName(); }

void ZuFileSelector::SelectFile(const ZuString& fileName) {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t index = list->FindFile(fileName);
    if (index >= 0) list->SelectOnly(index, false);
}

void ZuFileSelector::Refresh(const ZuString& fileName) {
    ZuScopedAccess access(WindowLock(), W);
    const ZuString folder = GetDirectory();
    if (ZuFileSystem::IsVolumeReady(folder)) {
        list->SetEnabled(true);
        list->SetDirectory(folder, fileTypes);
        if (!fileName.IsEmpty()) SelectFile(fileName);
    } else {
        // A drive without a medium: nothing to show, and nothing to tell.
        list->SetEnabled(false);
        list->ClearItems(false);
        list->Update();
    }
}

void ZuFileSelector::SetPath(const ZuString& relativePath, const ZuString& fileName) {
    ZuScopedAccess access(WindowLock(), W);
    tree->SelectPath(relativePath, false);
    Refresh(fileName);
}

void ZuFileSelector::SetFileTypes(const ZuFileTypeList* types) {
    ZuScopedAccess access(WindowLock(), W);
    const ZuString selected = GetSelectedFileName();
    fileTypes = types;
    Refresh(selected);
}

void ZuFileSelector::SetMinVisibleRows(int32_t rows) {
    ZuScopedAccess access(WindowLock(), W);
    tree->minVisibleRows = rows;
    list->minVisibleRows = rows;
}

void ZuFileSelector::OnTreeSelection(ZuOnNotifyParams* params) {
    const ZuOnNotifyParams record{params ? params->processor : nullptr, this};
    try {
        Refresh(ZuString());
    } catch (...) {
        // The owner still hears of the new folder; the error goes on to the event's guard.
        directoryEvent.Raise(record);
        changeEvent.Raise(record);
        throw;
    }
    directoryEvent.Raise(record);
    changeEvent.Raise(record);
}

void ZuFileSelector::OnListSelection(ZuOnNotifyParams* params) {
    changeEvent.Raise(ZuOnNotifyParams{params ? params->processor : nullptr, this});
}

void ZuFileSelector::OnListClick(ZuOnClickParams* params) {
    fileClickEvent.Raise(ZuOnNotifyParams{params ? params->processor : nullptr, this});
}

void ZuFileSelector::OnListDoubleClick(ZuOnClickParams*) {
    if (list->GetCurrentItem()) fileChoiceEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
}

namespace {

// The selected folder below the root, or null: the folder actions never touch the root's
// tree, nor a whole drive.
Item* ActionFolder(ZuDirectoryTreeControl* tree) {
    Item* item = tree->GetSelectedItem();
    if (!item || item == tree->GetRoot() || !item->parent) return nullptr;
    if (item->GetPath() == ZuString("/")) return nullptr;
    return item;
}

void RaiseIfNotPlain(const ZuString& name) {
    if (!ZuFileListBox::IsPlainName(name)) ZuRaise(2, "Invalid name \"{0}\".", name);
}

} // namespace

void ZuFileSelector::OnCreateFolder(ZuOnClickParams*) {
    Item* folder = ActionFolder(tree);
    if (!folder) return;
    ZuString name;
    if (!AskName(ZuTranslate(ZuString("Enter new directory name")), name, tree)) return;
    ZuScopedAccess access(WindowLock(), W);
    // The prompt ran its own loop: the folder may have gone meanwhile.
    if (tree->GetSelectedItem() != folder) return;
    try {
        RaiseIfNotPlain(name);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), tree);
        return;
    }
    const ZuString path = ZuPath::Join(tree->GetItemPath(folder), name);
    try {
        ZuFileSystem::CreatePath(path);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), tree);
    }
    // Read again whatever happened: the nearest existing folder gets the selection.
    if (tree->GetSelectedItem() != folder) return;
    tree->Reread(folder);
    tree->SelectFullPath(path, true);
    tree->Update();
}

void ZuFileSelector::OnRenameFolder(ZuOnClickParams*) {
    Item* folder = ActionFolder(tree);
    if (!folder) return;
    ZuString name = folder->name;
    if (!AskName(Formatted("Rename directory \"{0}\" to", folder->name), name, tree)) return;
    try {
        RaiseIfNotPlain(name);
        ZuScopedAccess access(WindowLock(), W);
        if (tree->GetSelectedItem() != folder) return;
        const ZuString oldPath = tree->GetItemPath(folder);
        ZuFileSystem::Rename(oldPath, ZuPath::Join(ZuPath::ExtractDirectory(oldPath), name));
        folder->name = name;
        tree->InvalidateItem(folder);
        // The list showed the folder under its old name: its file buttons would act on a
        // path that is gone.
        Refresh(GetSelectedFileName());
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), tree);
    }
}

void ZuFileSelector::OnDeleteFolder(ZuOnClickParams*) {
    Item* folder = ActionFolder(tree);
    if (!folder) return;
    const ZuContent question = ZuContent::FromString(
        Formatted("Are you sure you want to delete directory \"{0}\" and all subdirectories?", folder->name), kRowText);
    if (!ZuMessageDialogWindow::AskQuestion(question, tree, false)) return;
    try {
        ZuScopedAccess access(WindowLock(), W);
        if (tree->GetSelectedItem() != folder) return;
        ZuFileSystem::DeleteTree(folder->GetPath());
        tree->RemoveItem(folder, false);
        tree->Update();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), tree);
        return;
    }
    tree->SelectionEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(tree));
}

void ZuFileSelector::LoadState(ZuXMLItem* state) {
    ZuScopedAccess access(WindowLock(), W);
    // The folder first, so that the rows come back from the folder they were saved in.
    list->SetFlag(ZuControlFlag::EnableSaveState, false);
    ZuPanel::LoadState(state);
    list->SetFlag(ZuControlFlag::EnableSaveState, true);
    Refresh(ZuString());
    tree->SetFlag(ZuControlFlag::EnableSaveState, false);
    ZuPanel::LoadState(state);
    tree->SetFlag(ZuControlFlag::EnableSaveState, true);
}

void ZuFileSelector::RegisterXmlCreator() {
    static std::once_flag once;
    std::call_once(once, [] {
        ZuControl::ZuXmlLoader::AddCreator(new ZuControl::ZuXmlLoader::Control<ZuFileSelector>("fileselector"));
    });
}
