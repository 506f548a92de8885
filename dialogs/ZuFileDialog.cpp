#include "dialogs/ZuFileDialog.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuDropDownMenu.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileSelector.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t kRowText = 24;
constexpr int32_t kIconCancel = 28;
constexpr int32_t kIconOk = 29;
constexpr uint8_t kHelpButton = 8;
constexpr int32_t kMinVisibleRows = 16;

ZuString T(const char* text) { return ZuTranslate(ZuString(text)); }

ZuContent Caption(const ZuString& text) { return ZuContent::FromString(text, kRowText); }

// The nearest folder of the path that is there: a remembered or typed folder that has gone
// since still finds its way to what is left of it, while a folder that is there on a volume
// without a medium still answers "not ready".
ZuString NearestExisting(ZuString path) {
    while (!path.IsEmpty() && !ZuFileSystem::Exists(path)) {
        const ZuString up = ZuPath::ExtractDirectory(path);
        if (up == path) break;
        path = up;
    }
    return path;
}

} // namespace

ZuFileDialog::ZuFileDialog(const ZuString& name, bool save, const ZuString& title, const ZuFileTypeList* types,
                           const ZuString& rootPath, uint8_t selectorFlags)
    : ZuWindow(nullptr, name, title, true), fileTypes(types), saveMode(save) {
    ZuScopedAccess access(WindowLock(), W);
    const ZuRect area = ZuControl::GetWorkArea(nullptr);
    SetSize(std::max(1, (area.x2 - area.x1 + 1 + 1) / 3), std::max(1, (area.y2 - area.y1 + 1 + 1) / 3));
    // The dialog writes its children's state itself, and a cancelled run writes none.
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    SetFlag(ZuControlFlag::Dialog, true);
    SetFlag(ZuControlFlag::AutoSaveState, true);
    SetCaptionFlags(static_cast<uint8_t>(captionFlags & ~kHelpButton));
    SetHelp(T("<p><name>File selection window</name> serves to select a file to save data to or load from. You can "
              "see a file selector in the middle of the window. File selector contains a directory tree you use to "
              "move across the file system. In many cases the range is limited to a subtree to maintain better "
              "organisation. Next to the tree you can see list of files present in selected directory. There is a "
              "splitter between both of them you can use to change size of both of the lists.</p>"));

    pathField = new ZuEdit(this, ZuString("path"), ZuString());
    ZuControl* pathLabel = AddLabeledControl(T("Path"), pathField);
    pathField->layoutBorderY = 4;
    pathField->enterEvent.Connect(this, &ZuFileDialog::OnPathEnter);
    pathField->SetHelp(T("<name>Path</name> contains current path. Write a different one and press enter to get into it."));
    if (selectorFlags & ZuFileSelector::NoSplitter) {
        pathField->SetVisible(false);
        pathLabel->SetVisible(false);
    }

    selector = new ZuFileSelector(this, ZuString("fileselector"), rootPath, types, selectorFlags);
    selector->SetMinVisibleRows(kMinVisibleRows);
    SetClientControl(selector);
    selector->directoryEvent.Connect(this, &ZuFileDialog::OnDirectory);
    selector->fileClickEvent.Connect(this, &ZuFileDialog::OnFileClick);
    selector->fileChoiceEvent.Connect(this, &ZuFileDialog::OnFileChoice);

    if (saveMode) {
        fileNameLabel = new ZuStatic(this, ZuString("filenamelabel"), Caption(T("Filename")), false);
        fileNameLabel->layoutRatioX = 0;
        fileNameField = new ZuEdit(this, ZuString("filename"), ZuString());
        fileNameField->layoutBorderX = fileNameField->layoutBorderY = 4;
        fileNameField->SetHelp(T("<name>Filename</name> contains current filename to save data to. It is modified "
                                 "automatically when you select an existing file or you can modify it manually."));
    }

    if (fileTypes && fileTypes->Count() > 0) {
        filterButton = new ZuButton(this, ZuString("filter"), Caption(T("Filter")), this, &ZuFileDialog::OnFilterButton);
        filterButton->SetEnabled(fileTypes->Count() >= 2);
        filterButton->SetHelp(T("<name>Filter button</name> changes current filter, which modifies files shown in the "
                                "file list. It may also define resulting file extension."));
    }

    custom = new ZuContainer(this, ZuString("custom"));

    okButton = new ZuButton(this, ZuString("ok"), ZuContent::FromStdIcon(kIconOk, 0), this, &ZuFileDialog::OnOk);
    okButton->SetDefault();
    cancelButton = new ZuButton(this, ZuString("cancel"), ZuContent::FromStdIcon(kIconCancel, 0));
    cancelButton->SetModalValue(ZuModalCancel);

    auto* buttons = new ZuLayoutBottom(this);
    buttons->Add(okButton);
    buttons->Add(cancelButton);
    auto* customRow = new ZuLayoutBottom(this);
    customRow->Add(custom);
    if (filterButton) {
        auto* filterRow = new ZuLayoutBottom(this);
        filterRow->Add(filterButton);
    }
    if (fileNameField) {
        auto* nameRow = new ZuLayoutBottom(this);
        nameRow->Add(fileNameLabel);
        nameRow->Add(fileNameField);
    }

    if (filterButton) ApplyFilter();
    else selector->Refresh(ZuString());

    if (fileNameField) fileNameField->SetFocus();
    else selector->tree->SetFocus();
}

ZuFileDialog::~ZuFileDialog() {
    if (ownsFilterMenu) delete filterMenu;
    filterMenu = nullptr;
}

ZuString ZuFileDialog::SingleExtension() const {
    if (!currentFilter || currentFilter->Count() != 1) return ZuString();
    const ZuFileType* type = currentFilter->Get(0);
    return type->extensions.Count() == 1 ? type->extensions[0] : ZuString();
}

ZuString ZuFileDialog::WithoutSingleExtension(const ZuString& name) const {
    const ZuString extension = SingleExtension();
    if (extension.IsEmpty() || !ZuPath::GetExtension(name).EqualsNoCase(extension)) return name;
    return name.Left(name.FindLast('.'));
}

ZuString ZuFileDialog::GetFileName() {
    ZuScopedAccess access(WindowLock(), R);
    if (!saveMode) return selector->GetSelectedFileName();
    ZuString name = fileNameField->GetText();
    const ZuString extension = SingleExtension();
    // The field holds names without the extension, so it is always added.
    if (!extension.IsEmpty()) {
        name.AppendChar('.');
        name += extension;
    }
    return name;
}

ZuString ZuFileDialog::GetSelectedPath() { return ZuPath::Join(selector->GetDirectory(), GetFileName()); }

ZuString ZuFileDialog::GetRelativeDirectory() { return selector->GetRelativeDirectory(); }

ZuString ZuFileDialog::GetRootPath() { return selector->GetRootPath(); }

void ZuFileDialog::SetPath(const ZuString& relativePath, bool keep) {
    const ZuString full = ZuPath::Join(GetRootPath(), relativePath);
    if (!ZuFileSystem::IsVolumeReady(NearestExisting(full))) {
        ZuMessageDialogWindow::ShowError(T("Sorry, this directory is not accessible."), this);
        return;
    }
    ZuScopedAccess access(WindowLock(), W);
    selector->SetPath(relativePath, ZuString());
    pathField->SetText(GetRelativeDirectory());
    pathField->SetFlag(ZuControlFlag::EnableSaveState, !keep);
    keptPath = keep ? relativePath : ZuString();
}

void ZuFileDialog::SetFileName(const ZuString& fileName, bool keep) {
    ZuScopedAccess access(WindowLock(), W);
    selector->SelectFile(fileName);
    selector->SetFlag(ZuControlFlag::EnableSaveState, !keep);
    if (!saveMode) return;
    const ZuString shown = WithoutSingleExtension(fileName);
    fileNameField->SetText(shown);
    fileNameField->SetSelection(0, shown.Length());
}

void ZuFileDialog::ApplyFilter() {
    if (!fileTypes || fileTypes->Count() == 0) return;
    ZuScopedAccess access(WindowLock(), W);
    filterIndex = std::clamp(filterIndex, int32_t{0}, fileTypes->Count() - 1);
    const ZuFileType* source = fileTypes->Get(filterIndex);
    auto next = std::make_unique<ZuFileTypeList>();
    ZuFileType* copy = next->Add(source->description, ZuString());
    copy->extensions = source->extensions;
    if (filterButton) {
        filterButton->SetVisible(true);
        filterButton->SetContent(Caption(GetFilterText(filterIndex)));
    }
    // The selector holds the new copy before it lists (a listing may throw), and the old one
    // goes only after that.
    const std::unique_ptr<ZuFileTypeList> previous = std::move(currentFilter);
    currentFilter = std::move(next);
    selector->SetFileTypes(currentFilter.get());
}

ZuString ZuFileDialog::GetFilterText(int32_t index) const {
    if (!fileTypes || index < 0 || index >= fileTypes->Count()) return ZuString();
    const ZuFileType* type = fileTypes->Get(index);
    if (type->extensions.IsEmpty()) return ZuFormat(ZuString("{0}"), type->description);
    return ZuFormat(ZuString("{0} ({1})"), type->description, type->extensions.Join(ZuString(";")));
}

void ZuFileDialog::OnFilterButton(ZuOnClickParams*) {
    if (!fileTypes || fileTypes->Count() < 2) return;
    auto* menu = new ZuMenu(nullptr, ZuString("FilterMenu"));
    if (ownsFilterMenu) delete filterMenu;
    filterMenu = menu;
    for (int32_t i = 0; i < fileTypes->Count(); ++i) {
        auto* entry = new ZuMenuItem(Caption(GetFilterText(i)), i);
        entry->ChosenEvent.Connect(this, &ZuFileDialog::OnFilterChosen);
        menu->AddItem(entry);
    }
    const ZuPoint at = filterButton ? filterButton->ToScreen(ZuPoint{0, filterButton->sizey}) : ToScreen(ZuPoint{0, 0});
    ZuOpenDropDownMenu(*menu, this, at.x, at.y);
}

void ZuFileDialog::OnFilterChosen(ZuOnNotifyParams*) {
    if (!filterMenu || !fileTypes) return;
    const int32_t index = ZuDropDownMenuChoice(*filterMenu);
    if (index < 0 || index >= fileTypes->Count()) return;
    filterIndex = index;
    ApplyFilter();
}

void ZuFileDialog::OnPathEnter(ZuOnNotifyParams*) { SetPath(pathField->GetText(), false); }

void ZuFileDialog::OnDirectory(ZuOnNotifyParams*) { pathField->SetText(GetRelativeDirectory()); }

void ZuFileDialog::OnFileClick(ZuOnNotifyParams*) {
    if (!saveMode || !selector->list->GetCurrentItem()) return;
    const ZuString name = WithoutSingleExtension(selector->GetSelectedFileName());
    fileNameField->SetText(name);
    fileNameField->SetSelection(0, name.Length());
}

void ZuFileDialog::OnFileChoice(ZuOnNotifyParams* params) {
    OnFileClick(params);
    Accept(ZuModalOk);
}

void ZuFileDialog::OnOk(ZuOnClickParams*) {
    const ZuString path = GetSelectedPath();
    bool noFile = ZuFileSystem::IsDirectory(path) || (!saveMode && !ZuFileSystem::Exists(path));
    if (saveMode && !noFile) {
        // Only blanks, or nothing after the last '/': the type's extension alone would name
        // a hidden file without a name.
        ZuString typed = fileNameField->GetText();
        typed = typed.Mid(typed.FindLast('/') + 1);
        noFile = typed.Trimmed().IsEmpty();
    }
    if (noFile) {
        ZuMessageDialogWindow::ShowInformation(Caption(T("You have to select a file.")), this);
        return;
    }
    Accept(ZuModalOk);
}

void ZuFileDialog::Accept(int32_t result) {
    if (result == ZuModalOk && saveMode && confirmOverwrite) {
        const ZuString path = GetSelectedPath();
        if (ZuFileSystem::Exists(path)) {
            ZuStringFormatter question(T("Are you sure you want to rewrite file \"{0}\"?"));
            question.AddString(path);
            if (!ZuMessageDialogWindow::AskQuestion(ZuContent::FromFormatter(question, kRowText), this, false)) return;
        }
    }
    CloseWithResult(result);
}

bool ZuFileDialog::SaveState(ZuXMLItem* state) {
    ZuScopedAccess access(WindowLock(), R);
    ZuControl::SaveState(state);
    ZuXMLItem* selectorState = state->GetOrAddSubItem(ZuString("Selector"));
    selector->SaveState(selectorState);
    ZuXMLItem* customState = state->GetOrAddSubItem(ZuString("Custom"));
    custom->SaveState(customState);
    if (fileTypes && fileTypes->Count() >= 2) state->SetAttributeInt(ZuString("filterindex"), filterIndex);
    state->SetAttribute(ZuString("Path"), GetRelativeDirectory());
    state->SetAttribute(ZuString("FileName"), GetFileName());
    return true;
}

void ZuFileDialog::LoadState(ZuXMLItem* state) {
    ZuScopedAccess access(WindowLock(), W);
    ZuControl::LoadState(state);
    if (selector->GetFlag(ZuControlFlag::EnableSaveState))
        if (ZuXMLItem* selectorState = state->FindSubItem(ZuString("Selector"))) {
            selector->LoadState(selectorState);
            // The remembered tree selection must not take the place of a folder the caller kept.
            if (!pathField->GetFlag(ZuControlFlag::EnableSaveState)) {
                selector->SetPath(keptPath, ZuString());
                pathField->SetText(GetRelativeDirectory());
            }
        }
    if (ZuXMLItem* customState = state->FindSubItem(ZuString("Custom"))) custom->LoadState(customState);
    const ZuString filterKey("filterindex");
    if (fileTypes && fileTypes->Count() >= 2 && state->HasAttribute(filterKey)) {
        // A state file is input like any other: an index of no type keeps the current one.
        const int64_t index = state->GetAttributeOrEmpty(filterKey).ToInteger();
        if (index >= 0 && index < fileTypes->Count()) {
            filterIndex = static_cast<int32_t>(index);
            ApplyFilter();
        }
    }
    if (saveMode) selector->SelectFile(GetFileName());
    const ZuString pathKey("Path"), nameKey("FileName");
    if (pathField->GetFlag(ZuControlFlag::EnableSaveState) && state->HasAttribute(pathKey))
        SetPath(state->GetAttributeOrEmpty(pathKey), false);
    if (selector->GetFlag(ZuControlFlag::EnableSaveState) && state->HasAttribute(nameKey))
        SetFileName(state->GetAttributeOrEmpty(nameKey), true);
}
