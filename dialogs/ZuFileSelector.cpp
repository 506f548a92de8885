#include "dialogs/ZuFileSelector.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuSystem.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileTypeList.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"

#include <mutex>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kCaptionType = 1;
constexpr int32_t kMinVisibleRows = 4;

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
    if (flags & FolderButtons) tree->AddDirectoryButtons(ZuDirectoryTreeControl::Buttons::PlaceRow);
    tree->SelectionEvent.Connect(this, &ZuFileSelector::OnTreeSelection);
    tree->RenameEvent.Connect(this, &ZuFileSelector::OnFolderRenamed);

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

void ZuFileSelector::OnFolderRenamed(ZuOnNotifyParams*) {
    // The list showed the folder under its old name: its file buttons would act on a path
    // that is gone.
    Refresh(GetSelectedFileName());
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
