#include "presets/gui/ZuPresetWindow.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuExchangeProgressWindow.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/lists/ZuListBox.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "presets/ZuPresetManager.h"
#include "presets/gui/ZuPresetTree.h"

#include <algorithm>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kRowText = 0x18;
constexpr int32_t kSmallCaption = 1;
constexpr int32_t kIconAdd = 4, kIconDelete = 5, kIconLoad = 22, kIconSave = 23, kIconProcess = 38;

// A row of the presets list: the preset element it stands for (not owned).
class PresetRow : public ZuListBoxItem {
public:
    PresetRow(const ZuContent& content, ZuXMLItem* element) : ZuListBoxItem(content, 0x24), preset(element) {}
    ZuXMLItem* preset;
};

// Rows wider than the list would leave no column at all: they get one, clipped.
class PresetList : public ZuListBox {
public:
    using ZuListBox::ZuListBox;
    void Update() override {
        ZuListBox::Update();
        ZuScopedAccess access(WindowLock(), W);
        if (GetListFlag(ZuListBoxFlag::ComputeColumnCount) && columnCount == 0 && GetItemCount() > 0) {
            columnCount = 1;
            UpdateScrollInfo();
        }
    }
};

ZuContent ButtonContent(const char* caption, int32_t icon) {
    ZuContent c = ZuContent::FromString(ZuTranslate(ZuString(caption)), kRowText);
    ZuContentData& d = c.MakePrivate();
    d.SetStdIcon(icon);
    d.arrangement = ZuContentData::ImageLeft;
    return c;
}

template <typename M>
ZuButton* AddButton(ZuControl* owner, ZuLayoutSide* side, const char* name, const char* caption, int32_t icon,
                    ZuPresetWindow* window, M handler) {
    ZuButton* button = handler ? new ZuButton(owner, ZuString(name), ButtonContent(caption, icon), window, handler)
                               : new ZuButton(owner, ZuString(name), ButtonContent(caption, icon));
    button->SetFlag(ZuControlFlag::TabStop, false);
    side->Add(button);
    return button;
}

using Handler = void (ZuPresetWindow::*)(ZuOnClickParams*);

bool IsDirectory(const ZuXMLItem* element) { return element->Name().CompareNoCase(ZuString("Directory")) == 0; }

} // namespace

ZuPresetWindow::ZuPresetWindow(ZuPresetManagerWindowSide& owner, ZuControl* parent)
    : ZuWindow(parent, ZuString(owner.prefix).Concat(ZuString("presets")), ZuTranslate(ZuString("Presets")), true),
      manager(&owner) {
    document.SetName(ZuString(owner.prefix).Concat(ZuString("presets")));
    path = owner.GetPresetsFilePath();
    LoadDocument(parent);
    SetHelp(ZuTranslate(ZuString("<name>Preset management window</name> provides management for your presets.")));

    // The tree's items are built before any control, so a nameless folder opens nothing.
    treeRoot = ZuPresetFolderItem::BuildTree(&document);

    auto* splitter = new ZuSplitter(this, ZuString("splitter"));
    splitter->SetGrid(2, 1);
    SetClientControl(splitter);

    foldersTree = new ZuPresetTreeControl(splitter, ZuString("tree"));
    foldersTree->SetCaption(ZuTranslate(ZuString("Folders")), kSmallCaption);
    foldersTree->SelectionEvent.Connect(this, &ZuPresetWindow::OnTreeSelection);
    foldersTree->SetRoot(treeRoot);
    foldersTree->SetTreeFlag(ZuTreeFlag::ShowRoot, true);
    foldersTree->SetHelp(ZuTranslate(
        ZuString("<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons "
                 "in the bottom to create, rename or delete subfolders.")));
    auto* folderButtons = new ZuLayoutSide(foldersTree, 3);
    AddButton(foldersTree, folderButtons, "add", "Add", kIconAdd, this, Handler(nullptr));
    renameFolderButton = AddButton(foldersTree, folderButtons, "rename", "Rename", kIconProcess, this, Handler(nullptr));
    deleteFolderButton = AddButton(foldersTree, folderButtons, "delete", "Delete", kIconDelete, this, Handler(nullptr));
    exportButton = AddButton(foldersTree, folderButtons, "export", "Export", kIconSave, this, Handler(nullptr));
    importButton = AddButton(foldersTree, folderButtons, "import", "Import", kIconLoad, this, Handler(nullptr));

    presetsList = new PresetList(splitter, ZuString("listbox"));
    presetsList->SetCaption(ZuTranslate(ZuString("Presets")), kSmallCaption);
    presetsList->itemHeight = 0;
    presetsList->EnsureItemList();
    presetsList->minimalClientWidth = 150;
    presetsList->minimalClientHeight = 300;
    presetsList->leftDoubleClickEvent.Connect(this, &ZuPresetWindow::OnLoadPreset);
    presetsList->EnterEvent.Connect(this, &ZuPresetWindow::OnEnterKey);
    presetsList->SetFocus();
    presetsList->SetHelp(ZuTranslate(
        ZuString("<name>Presets list</name> contains all presets available in selected folder. "
                 "<control>Double-click</control> or a preset or use <control>Load</control> button to load a preset. "
                 "Use buttons in the bottom of the list to perform additional changes.")));
    auto* presetButtons = new ZuLayoutSide(presetsList, 3);
    loadButton = AddButton(presetsList, presetButtons, "load", "Load", kIconLoad, this, &ZuPresetWindow::OnLoadPreset);
    AddButton(presetsList, presetButtons, "add", "Add", kIconAdd, this, &ZuPresetWindow::OnAddPreset);
    replaceButton = AddButton(presetsList, presetButtons, "replace", "Replace", kIconProcess, this, Handler(nullptr));
    deletePresetButton = AddButton(presetsList, presetButtons, "delete", "Delete", kIconDelete, this, Handler(nullptr));

    splitter->SetCell(0, 0, foldersTree);
    splitter->SetCell(1, 0, presetsList);

    ZuList<ZuXMLItem*> presets;
    ZuPresetManagerBase::CollectPresets(&document, presets);
    const int32_t index = manager->GetPresetIndex();
    if (index >= 0 && index < presets.Count()) {
        pendingPreset = presets[index];
        SelectPreset(pendingPreset);
    }
    closeRow.CreateClose(this);
}

ZuPresetWindow::~ZuPresetWindow() = default;

void ZuPresetWindow::LoadDocument(ZuControl* parent) {
    try {
        const bool existed = ZuFileSystem::Exists(path);
        try {
            document.LoadFromFile(path);
        } catch (const ZuException&) {
            unreadableFile = existed;
            throw;
        }
        if (ZuPresetManagerBase::PackPresets(document) > 0) manager->SavePresetsFile(document);
    } catch (const ZuException&) {
        // The window opens with what the document holds.
    }
    if (manager->exchangeAddress.IsEmpty()) return;
    try {
        const uint64_t now = ZuDateTime::Now().ToSeconds();
        if (!manager->IsExchangeDue(document, now)) return;
        ZuExchangeProgressWindow progress(parent);
        if (manager->PerformOnlineExchange(ZuString(manager->exchangeAddress), &progress) > 0) document.LoadFromFile(path);
    } catch (const ZuException&) {
        // The window opens with the document as it was loaded.
    }
}

void ZuPresetWindow::OnTreeSelection(ZuOnNotifyParams*) { Update(); }

void ZuPresetWindow::Update() {
    Invalidate();
    int32_t width = 0;
    {
        ZuScopedAccess access(WindowLock(), W);
        const int32_t remembered = presetsList->current;
        presetsList->RemoveAllItems();
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder) {
            foldersTree->SetSelectedItem(foldersTree->GetRoot(), false);
            folder = foldersTree->GetSelectedItem();
        }
        ZuXMLItem* element = folder ? folder->element : nullptr;
        ZuStyle* style = GetStyle();
        ZuRenderer* renderer = style ? style->GetRenderer() : nullptr;
        ZuDrawer* drawer = renderer ? renderer->CreateDrawer(presetsList) : nullptr;
        for (int32_t i = 0; element && i < element->GetChildCount(); ++i) {
            ZuXMLItem* child = element->GetChild(i);
            if (child->Name().CompareNoCase(ZuString("preset")) != 0) continue;
            ZuContent content;
            if (!manager->PreviewPreset(child, content, this)) continue;
            if (drawer) {
                int32_t w = 0, h = 0;
                ZuContentMeasure::MeasureSize(content, *drawer, w, h);
                width = std::max(width, w);
            }
            presetsList->AddItem(new PresetRow(content, child));
        }
        if (drawer) renderer->DeleteDrawer(drawer);
        presetsList->SetColumnWidth(width + 10);
        presetsList->SetComputeColumnCount(true);
        if (presetsList->IsValidIndex(remembered)) presetsList->SetSelected(remembered, false);
        const bool below = folder && folder->parent;
        renameFolderButton->SetEnabled(below);
        deleteFolderButton->SetEnabled(below);
        const bool rows = presetsList->GetItemCount() > 0;
        loadButton->SetEnabled(rows);
        replaceButton->SetEnabled(rows);
        deletePresetButton->SetEnabled(rows);
    }
    presetsList->Update();
}

void ZuPresetWindow::UpdatePlacement() {
    ZuWindow::UpdatePlacement();
    Update();
}

void ZuPresetWindow::LoadState(ZuXMLItem* state) {
    presetsList->SetFlag(ZuControlFlag::EnableSaveState, false);
    ZuWindow::LoadState(state);
    presetsList->SetFlag(ZuControlFlag::EnableSaveState, true);
    Update();
    foldersTree->SetFlag(ZuControlFlag::EnableSaveState, false);
    ZuWindow::LoadState(state);
    foldersTree->SetFlag(ZuControlFlag::EnableSaveState, true);
    if (pendingPreset) {
        ZuXMLItem* preset = pendingPreset;
        pendingPreset = nullptr;
        SelectPreset(preset);
    }
}

void ZuPresetWindow::SelectPreset(ZuXMLItem* preset) {
    ZuXMLItem* folder = preset;
    while (folder && folder->GetParent() && !IsDirectory(folder)) folder = folder->GetParent();
    ZuPresetFolderItem* item = ZuPresetFolderItem::FindByElement(foldersTree->GetRoot(), folder);
    if (item) {
        foldersTree->SetSelectedItem(item, false);
        foldersTree->EnsureVisible(item);
    }
    Update();
    ZuScopedAccess access(WindowLock(), W);
    for (int32_t i = 0; i < presetsList->GetItemCount(); ++i)
        if (static_cast<PresetRow*>(presetsList->GetItem(i))->preset == preset) {
            presetsList->SetSelected(i, false);
            break;
        }
}

void ZuPresetWindow::SetCurrentPreset(ZuXMLItem* preset) {
    ZuList<ZuXMLItem*> presets;
    ZuPresetManagerBase::CollectPresets(&document, presets);
    int32_t index = -1;
    for (int32_t i = 0; i < presets.Count() && index < 0; ++i)
        if (presets[i] == preset) index = i;
    manager->SetPresetIndex(index);
}

ZuXMLItem* ZuPresetWindow::GetCurrentPreset() {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t row = presetsList->current;
    if (!presetsList->IsValidIndex(row)) return nullptr;
    return static_cast<PresetRow*>(presetsList->GetItem(row))->preset;
}

void ZuPresetWindow::SavePresets() {
    if (unreadableFile && ZuFileSystem::Exists(path)) {
        ZuString aside = ZuString(path).Concat(ZuString(".broken"));
        for (int32_t n = 2; ZuFileSystem::Exists(aside); ++n)
            aside = ZuFormat(ZuString("{0}.broken{1}"), path, n);
        ZuFileSystem::Rename(path, aside);
        unreadableFile = false;
        ZuMessageDialogWindow::ShowError(
            ZuFormat(ZuTranslate(ZuString("The preset file could not be read. It was kept as {0}.")), aside), this);
    }
    unreadableFile = false;
    // A preset without "name" stays unpacked; the file is still written whole.
    ZuPresetManagerBase::PackPresets(document);
    manager->SavePresetsFile(document);
}

void ZuPresetWindow::OnLoadPreset(ZuOnClickParams*) {
    try {
        ZuXMLItem* preset = GetCurrentPreset();
        if (!preset) return;
        SetCurrentPreset(preset);
        manager->LoadPresetElement(*preset, this);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

void ZuPresetWindow::OnEnterKey(ZuOnNotifyParams*) { OnLoadPreset(nullptr); }

void ZuPresetWindow::OnAddPreset(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder || !folder->element) return;
        auto* preset = new ZuXMLItem(ZuString("preset"));
        if (!manager->StorePreset(preset, presetsList->GetItemCount(), this, false)) {
            delete preset;
            return;
        }
        folder->element->AppendChild(preset);
        SavePresets();
        SetCurrentPreset(preset);
        CloseWithResult(2);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

void ZuPresetWindow::Install() {
    ZuPresetWindowServices& services = ZuGetPresetWindowServices();
    services.relayout = [](ZuControl* control) { control->Relayout(); };
    services.controlOf = [](ZuObject* sender) { return dynamic_cast<ZuControl*>(sender); };
    services.inputState = [] { return ZuControl::GetInputState(); };
    services.create = [](ZuPresetManagerWindowSide& owner, ZuControl* parent) -> ZuObject* {
        return new ZuPresetWindow(owner, parent);
    };
    services.show = [](ZuObject* window, ZuControl* parent) {
        static_cast<ZuPresetWindow*>(window)->ShowModalNoWait(parent);
    };
    // Every manager is a ZuPresetManagerT, so every one has the window side.
    ZuSetPresetWindowOpener([](ZuPresetManagerBase& manager, ZuControl* owner) {
        static_cast<ZuPresetManagerWindowSide&>(manager).OpenPresetWindow(owner);
    });
}
