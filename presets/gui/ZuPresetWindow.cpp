/*
 * Lets the user browse, load and edit the presets of one manager, with a folder tree beside a list
 * of the selected folder's presets. The document is the shared state: tree items and list rows
 * hold plain pointers into it, so handlers drop those pointers before they remove elements. An
 * edit changes the document, refreshes the display and writes the file through SavePresets, in an
 * order that depends on what may fail. Handlers catch ZuException and show its message. The code
 * at the end connects the window to the manager and offers a short menu in its place.
 */
#include "presets/gui/ZuPresetWindow.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuExchangeProgressWindow.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/lists/ZuListBox.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuPopup.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "presets/ZuPresetManager.h"
#include "presets/exchange/ZuOnlineExchange.h"
#include "presets/gui/ZuPresetTree.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kRowText = 0x18;
constexpr int32_t kSmallCaption = 1;
constexpr int32_t kIconAdd = 4, kIconDelete = 5, kIconLoad = 22, kIconSave = 23, kIconProcess = 38;
constexpr int32_t kIconClose = 16;
// The file selector's flags of the framework's file dialogs.
constexpr uint8_t kFileSelectorFlags = 118;
// The preset menu's "Edit" row.
constexpr int32_t kMenuEdit = 100000;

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
    // The base class works out the column count first. Only an automatic count of zero with rows
    // present is raised to one, and the scroll information is then redone to match.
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

// A null handler gives a button without a click connection. The button joins the layout side but
// is taken out of the Tab order.
template <typename M>
ZuButton* AddButton(ZuControl* owner, ZuLayoutSide* side, const char* name, const char* caption, int32_t icon,
                    ZuPresetWindow* window, M handler) {
    ZuButton* button = handler ? new ZuButton(owner, ZuString(name), ButtonContent(caption, icon), window, handler)
                               : new ZuButton(owner, ZuString(name), ButtonContent(caption, icon));
    button->SetFlag(ZuControlFlag::TabStop, false);
    side->Add(button);
    return button;
}

// The place of child among element's children, or -1.
int32_t ChildIndex(const ZuXMLItem& element, const ZuXMLItem* child) {
    // Compares addresses, so two presets with equal content are still told apart.
    for (int32_t i = 0; i < element.GetChildCount(); ++i)
        if (element.GetChild(i) == child) return i;
    return -1;
}

bool IsDirectory(const ZuXMLItem* element) { return element->Name().CompareNoCase(ZuString("Directory")) == 0; }

} // namespace

// The order of the steps matters: the document is loaded, the tree items are built from it, the
// controls are created, and the current preset is selected last. SelectPreset ends in Update,
// which uses both lists and the buttons.
ZuPresetWindow::ZuPresetWindow(ZuPresetManagerWindowSide& owner, ZuControl* parent)
    : ZuWindow(parent, ZuString(owner.prefix).Concat(ZuString("presets")), ZuTranslate(ZuString("Presets")), true),
      manager(&owner) {
    document.SetName(ZuString(owner.prefix).Concat(ZuString("presets")));
    path = owner.GetPresetsFilePath();
    // The tree items keep pointers to elements, and an online exchange in here may load the
    // document again, so this has to be finished before BuildTree.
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
    AddButton(foldersTree, folderButtons, "add", "Add", kIconAdd, this, &ZuPresetWindow::OnNewFolder);
    renameFolderButton =
        AddButton(foldersTree, folderButtons, "rename", "Rename", kIconProcess, this, &ZuPresetWindow::OnRenameFolder);
    deleteFolderButton =
        AddButton(foldersTree, folderButtons, "delete", "Delete", kIconDelete, this, &ZuPresetWindow::OnDeleteFolder);
    exportButton =
        AddButton(foldersTree, folderButtons, "export", "Export", kIconSave, this, &ZuPresetWindow::ExportPresetDirectory);
    importButton =
        AddButton(foldersTree, folderButtons, "import", "Import", kIconLoad, this, &ZuPresetWindow::ImportPresetDirectory);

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
    replaceButton =
        AddButton(presetsList, presetButtons, "replace", "Replace", kIconProcess, this, &ZuPresetWindow::OnReplacePreset);
    deletePresetButton =
        AddButton(presetsList, presetButtons, "delete", "Delete", kIconDelete, this, &ZuPresetWindow::OnDeletePreset);

    splitter->SetCell(0, 0, foldersTree);
    splitter->SetCell(1, 0, presetsList);

    ZuList<ZuXMLItem*> presets;
    // The manager's index counts presets in the order CollectPresets delivers them, the same order
    // SetCurrentPreset uses to store it. The value -1 for no preset fails the range test below.
    ZuPresetManagerBase::CollectPresets(&document, presets);
    const int32_t index = manager->GetPresetIndex();
    if (index >= 0 && index < presets.Count()) {
        // Kept as well as selected, because LoadState may restore another selection later and then
        // has to return to this preset.
        pendingPreset = presets[index];
        SelectPreset(pendingPreset);
    }
    closeRow.CreateClose(this);
}

ZuPresetWindow::~ZuPresetWindow() = default;

// Loading and exchanging are two separate attempts, each with its own handler, so a file that
// fails to load does not prevent the exchange from being tried.
void ZuPresetWindow::LoadDocument(ZuControl* parent) {
    try {
        // Read before loading, so that a missing file is not taken for an unreadable one.
        // SavePresets sets a file aside only in the second case.
        const bool existed = ZuFileSystem::Exists(path);
        try {
            document.LoadFromFile(path);
        } catch (const ZuException&) {
            unreadableFile = existed;
            throw;
        }
        // The file is rewritten only if packing changed at least one preset.
        if (ZuPresetManagerBase::PackPresets(document) > 0) manager->SavePresetsFile(document);
    } catch (const ZuException&) {
        // The window opens with what the document holds.
    }
    // An empty address turns the online exchange off.
    if (manager->exchangeAddress.IsEmpty()) return;
    try {
        const uint64_t now = ZuDateTime::Now().ToSeconds();
        if (!manager->IsExchangeDue(document, now)) return;
        ZuExchangeProgressWindow progress(parent);
        // The exchange merges into the file and not into this document, so the merged presets
        // appear here only after another load.
        if (manager->PerformOnlineExchange(ZuString(manager->exchangeAddress), &progress) > 0) document.LoadFromFile(path);
    } catch (const ZuException&) {
        // The window opens with the document as it was loaded.
    }
}

void ZuPresetWindow::OnTreeSelection(ZuOnNotifyParams*) { Update(); }

// Rebuilds the rows from the selected folder's element. Earlier PresetRow pointers are invalid
// afterwards; the preset elements they referred to are not touched.
void ZuPresetWindow::Update() {
    Invalidate();
    int32_t width = 0;
    {
        ZuScopedAccess access(WindowLock(), W);
        // RemoveAllItems empties the list, so the row number is saved first. It is selected again
        // only if it is still valid: row 4 is dropped when the new folder has 3 rows.
        const int32_t remembered = presetsList->current;
        presetsList->RemoveAllItems();
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        // Without a selection the root is chosen, so the list has a folder to show.
        if (!folder) {
            foldersTree->SetSelectedItem(foldersTree->GetRoot(), false);
            folder = foldersTree->GetSelectedItem();
        }
        ZuXMLItem* element = folder ? folder->element : nullptr;
        ZuStyle* style = GetStyle();
        ZuRenderer* renderer = style ? style->GetRenderer() : nullptr;
        // Style or renderer can be missing; the rows are then added unmeasured and width stays 0.
        ZuDrawer* drawer = renderer ? renderer->CreateDrawer(presetsList) : nullptr;
        for (int32_t i = 0; element && i < element->GetChildCount(); ++i) {
            ZuXMLItem* child = element->GetChild(i);
            if (child->Name().CompareNoCase(ZuString("preset")) != 0) continue;
            ZuContent content;
            // A preset the manager cannot preview gets no row. Row numbers can therefore differ
            // from child positions, which is why each row carries its element.
            if (!manager->PreviewPreset(child, content, this)) continue;
            if (drawer) {
                int32_t w = 0, h = 0;
                ZuContentMeasure::MeasureSize(content, *drawer, w, h);
                width = std::max(width, w);
            }
            presetsList->AddItem(new PresetRow(content, child));
        }
        if (drawer) renderer->DeleteDrawer(drawer);
        // The widest row plus 10: a measured width of 140 gives columns of 150.
        presetsList->SetColumnWidth(width + 10);
        presetsList->SetComputeColumnCount(true);
        if (presetsList->IsValidIndexLocked(remembered)) presetsList->SetSelected(remembered, false);
        // The root has no parent and can be neither renamed nor deleted.
        const bool below = folder && folder->parent;
        renameFolderButton->SetEnabled(below);
        deleteFolderButton->SetEnabled(below);
        // These three depend on there being rows, not on a selected one, so the handlers still
        // check for a current preset.
        const bool rows = presetsList->GetItemCount() > 0;
        loadButton->SetEnabled(rows);
        replaceButton->SetEnabled(rows);
        deletePresetButton->SetEnabled(rows);
    }
    // Called after the lock's scope has closed; PresetList::Update takes the lock itself.
    presetsList->Update();
}

// The rows are rebuilt after the base class has placed the controls, so the column count follows
// the new size.
void ZuPresetWindow::UpdatePlacement() {
    ZuWindow::UpdatePlacement();
    Update();
}

// The state is applied in two passes because the list's rows depend on the tree's selection. The
// first pass leaves the list out and restores the tree, Update then fills the rows of that folder,
// and the second pass leaves the tree out and restores the list on those rows.
void ZuPresetWindow::LoadState(ZuXMLItem* state) {
    presetsList->SetFlag(ZuControlFlag::EnableSaveState, false);
    ZuWindow::LoadState(state);
    presetsList->SetFlag(ZuControlFlag::EnableSaveState, true);
    Update();
    foldersTree->SetFlag(ZuControlFlag::EnableSaveState, false);
    ZuWindow::LoadState(state);
    foldersTree->SetFlag(ZuControlFlag::EnableSaveState, true);
    // The manager's current preset wins over the restored selection. The pointer is cleared before
    // use, so a later LoadState keeps what it restores.
    if (pendingPreset) {
        ZuXMLItem* preset = pendingPreset;
        pendingPreset = nullptr;
        SelectPreset(preset);
    }
}

// Climbs from the preset to the nearest "Directory" element, or to the root element if there is
// none: a preset directly below the root selects the root item. The preset's row is then looked up
// by address.
void ZuPresetWindow::SelectPreset(ZuXMLItem* preset) {
    ZuXMLItem* folder = preset;
    while (folder && folder->GetParent() && !IsDirectory(folder)) folder = folder->GetParent();
    ZuPresetFolderItem* item = ZuPresetFolderItem::FindByElement(foldersTree->GetRoot(), folder);
    if (item) {
        foldersTree->SetSelectedItem(item, false);
        foldersTree->EnsureVisible(item);
    }
    // The rows have to be those of the folder just selected before the search below can find the
    // preset.
    Update();
    ZuScopedAccess access(WindowLock(), W);
    for (int32_t i = 0; i < presetsList->GetItemCount(); ++i)
        if (static_cast<PresetRow*>(presetsList->GetItem(i))->preset == preset) {
            presetsList->SetSelected(i, false);
            break;
        }
}

// Stores the preset's place among all presets of the document, folders included, or -1 if it is
// not found. Adding or removing presets shifts these numbers, so the index is worked out from the
// present document each time.
void ZuPresetWindow::SetCurrentPreset(ZuXMLItem* preset) {
    ZuList<ZuXMLItem*> presets;
    ZuPresetManagerBase::CollectPresets(&document, presets);
    int32_t index = -1;
    for (int32_t i = 0; i < presets.Count() && index < 0; ++i)
        if (presets[i] == preset) index = i;
    manager->SetPresetIndex(index);
}

// Returns null when no valid row is current. The result points into the document and is good until
// that element is removed or the document is loaded again.
ZuXMLItem* ZuPresetWindow::GetCurrentPreset() {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t row = presetsList->current;
    if (!presetsList->IsValidIndexLocked(row)) return nullptr;
    return static_cast<PresetRow*>(presetsList->GetItem(row))->preset;
}

// Writes the whole document. A file that existed but could not be read is first renamed, so that
// saving does not replace it.
void ZuPresetWindow::SavePresets() {
    if (unreadableFile && ZuFileSystem::Exists(path)) {
        ZuString aside = ZuString(path).Concat(ZuString(".broken"));
        // Looks for a free name: "p.xml" becomes "p.xml.broken", then "p.xml.broken2",
        // "p.xml.broken3" and so on.
        for (int32_t n = 2; ZuFileSystem::Exists(aside); ++n)
            aside = ZuFormat(ZuString("{0}.broken{1}"), path, n);
        // If this raises, the flag stays set and the write below is not reached, so the next save
        // tries to set the file aside again.
        ZuFileSystem::Rename(path, aside);
        unreadableFile = false;
        ZuMessageDialogWindow::ShowError(
            ZuFormat(ZuTranslate(ZuString("The preset file could not be read. It was kept as {0}.")), aside), this);
    }
    // Also covers an unreadable file that has disappeared since: there is nothing left to keep.
    unreadableFile = false;
    // A preset without "name" stays unpacked; the file is still written whole.
    ZuPresetManagerBase::PackPresets(document);
    manager->SavePresetsFile(document);
}

void ZuPresetWindow::OnLoadPreset(ZuOnClickParams*) {
    try {
        ZuXMLItem* preset = GetCurrentPreset();
        if (!preset) return;
        manager->LoadPresetElement(*preset, this);
        // Reached only when loading did not raise, so a failed load leaves the manager's index as
        // it was.
        SetCurrentPreset(preset);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// OnLoadPreset does not use its parameter, so null will do.
void ZuPresetWindow::OnEnterKey(ZuOnNotifyParams*) { OnLoadPreset(nullptr); }

void ZuPresetWindow::OnAddPreset(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder || !folder->element) return;
        // Stored aside: a store that is cancelled or throws leaves the folder as it was.
        std::unique_ptr<ZuXMLItem> preset(new ZuXMLItem(ZuString("preset")));
        // The row count is the zero-based place a new row would take: with 3 rows, 3 is passed.
        if (!manager->StorePreset(preset.get(), presetsList->GetItemCount(), this, false)) return;
        // The document takes the element over before the save. If saving raises, the preset is
        // still in the document, and the handler's Update lists it.
        ZuXMLItem* added = folder->element->AppendChild(preset.release());
        SavePresets();
        SetCurrentPreset(added);
        CloseWithResult(2);
    } catch (const ZuException& e) {
        // The list shows what the document now holds.
        Update();
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// The replacement is built in a separate element and copied over the preset at the end. An
// exception before that copy leaves the document unchanged.
void ZuPresetWindow::OnReplacePreset(ZuOnClickParams*) {
    try {
        ZuXMLItem* preset = GetCurrentPreset();
        if (!preset) return;
        if (!ZuMessageDialogWindow::AskQuestion(
                ZuContent::FromString(ZuTranslate(ZuString("Are you sure you want to replace selected preset?")), 0),
                this, true))
            return;
        // The owner stores into a fresh element with the preset's attributes but "compressed";
        // only a store that returns takes the preset's place, so one that throws loses nothing.
        ZuXMLItem fresh(preset->Name());
        for (const ZuAttribute* a : preset->GetAttributes())
            if (a->name.CompareNoCase(ZuString("compressed")) != 0) fresh.SetAttribute(a->name, a->value);
        manager->StorePreset(&fresh, presetsList->GetItemCount(), this, true);
        // Name, position and the rows' pointers stay: the element itself takes the new content.
        preset->CopyFrom(fresh);
        SavePresets();
        // The element keeps its address, so it can still be found by pointer after the copy.
        SetCurrentPreset(preset);
        CloseWithResult(2);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// Removes the row first and the element second, then refreshes the display before saving, so the
// list is right even if the write fails.
void ZuPresetWindow::OnDeletePreset(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        ZuXMLItem* preset = GetCurrentPreset();
        if (!folder || !folder->element || !preset) return;
        if (!ZuMessageDialogWindow::AskQuestion(
                ZuContent::FromString(ZuTranslate(ZuString("Are you sure you want to delete selected preset?")), 0),
                this, true))
            return;
        ZuXMLItemList& siblings = folder->element->GetChildren();
        // Looked up before anything is changed, so a preset that is not found leaves rows and
        // document alone.
        const int32_t index = ChildIndex(*folder->element, preset);
        // A row of a subfolder shown under a closed folder is not among its children.
        if (index < 0) ZuRaise(ZuException::Failure, "Index out of range.");
        {
            ZuScopedAccess access(WindowLock(), W);
            // The row goes with its element; the list keeps its current row within the rows left.
            for (int32_t i = 0; i < presetsList->GetItemCount(); ++i)
                if (static_cast<PresetRow*>(presetsList->GetItem(i))->preset == preset) {
                    presetsList->RemoveItemAt(i);
                    break;
                }
            // LoadState would otherwise follow a pointer to the removed element.
            if (pendingPreset == preset) pendingPreset = nullptr;
            siblings.RemoveAt(index);
        }
        Update();
        SavePresets();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// Adds the folder twice, as an element in the document and as an item in the tree, and links the
// two through the item's element pointer.
void ZuPresetWindow::OnNewFolder(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder || !folder->element) return;
        ZuString name = ZuTranslate(ZuString("New folder "));
        if (!ZuEditTextDialog::Run(
                ZuContent::FromString(ZuTranslate(ZuString("Enter name of the new folder")), kRowText), name, true,
                this))
            return;
        auto* element = new ZuXMLItem(ZuString("Directory"));
        element->SetAttribute(ZuString("Name"), name);
        folder->element->AppendChild(element);
        // Name and element are set before the item joins the tree, so the control does not meet a
        // half-filled item.
        auto* item = new ZuPresetFolderItem();
        item->name = name;
        item->element = element;
        {
            ZuScopedAccess access(WindowLock(), W);
            folder->AddChild(item);
        }
        // The new folder becomes the selected one, so the Update below shows its empty list.
        foldersTree->SetSelectedItem(item, false);
        foldersTree->Update();
        Update();
        SavePresets();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

void ZuPresetWindow::OnRenameFolder(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder || !folder->element || !folder->parent) return;
        // The dialog edits a copy, so cancelling leaves the folder's name alone.
        ZuString name = folder->name;
        if (!ZuEditTextDialog::Run(
                ZuContent::FromString(ZuTranslate(ZuString("Enter new name of the folder")), kRowText), name, true,
                this))
            return;
        // The name is held in two places: the element's goes into the file, the item's is what the
        // tree displays.
        folder->element->SetAttribute(ZuString("Name"), name);
        {
            ZuScopedAccess access(WindowLock(), W);
            folder->name = name;
        }
        foldersTree->Update();
        Update();
        SavePresets();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// Takes the subtree apart from the outside in: list rows, then tree items, then elements. Rows and
// items point at elements, so the elements go last.
void ZuPresetWindow::OnDeleteFolder(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder || !folder->element || !folder->parent) return;
        if (!ZuMessageDialogWindow::AskQuestion(
                ZuContent::FromString(
                    ZuTranslate(ZuString(
                        "Are you sure you want to delete selected folder including all presets and subfolders?")),
                    0),
                this, true))
            return;
        // These are copied out now because DeleteFolder deletes the item they are read from.
        ZuXMLItem* element = folder->element;
        ZuPresetFolderItem* parent = folder->parent;
        ZuXMLItem* parentElement = element->GetParent();
        if (!parentElement) ZuRaise(ZuException::Failure, "Index out of range.");
        // Both checks come before the first change, so a mismatch between tree and document raises
        // with everything still in place.
        const int32_t index = ChildIndex(*parentElement, element);
        if (index < 0) ZuRaise(ZuException::Failure, "Index out of range.");
        {
            ZuScopedAccess access(WindowLock(), W);
            // The rows point into the subtree that goes: none may outlive it.
            presetsList->RemoveAllItems();
        }
        // The pending preset may lie in the subtree. It is dropped without checking, and LoadState
        // then keeps the selection it restores.
        pendingPreset = nullptr;
        foldersTree->DeleteFolder(folder);
        // The index is still right here, since DeleteFolder changes the tree items and not the
        // document.
        parentElement->GetChildren().RemoveAt(index);
        foldersTree->SetSelectedItem(parent, false);
        foldersTree->Update();
        Update();
        SavePresets();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// Needed when a folder's content has been exchanged as a whole, because the old items point at
// elements that are gone. The selection returns to the root.
void ZuPresetWindow::RebuildTree() {
    // The new items first: a document the tree cannot show changes nothing on screen.
    ZuPresetFolderItem* rebuilt = ZuPresetFolderItem::BuildTree(&document);
    {
        ZuScopedAccess access(WindowLock(), W);
        presetsList->RemoveAllItems();
    }
    treeRoot = rebuilt;
    foldersTree->SetRoot(rebuilt);
    foldersTree->SetSelectedItem(rebuilt, false);
    foldersTree->Update();
    Update();
}

namespace {

// Shared by export and import, so the files written by one are offered by the other.
void AddPresetDirectoryType(ZuFileTypeList& types) {
    types.Add(ZuTranslate(ZuString("Preset directories")), ZuString("zupresets"));
}

} // namespace

// Saves the selected folder's own element with everything below it. There is no parent check, so
// the root can be chosen and exports the entire document.
void ZuPresetWindow::ExportPresetDirectory(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder || !folder->element) return;
        ZuFileTypeList types;
        AddPresetDirectoryType(types);
        ZuFileDialog dialog(ZuString("ExportPresets"), true, ZuTranslate(ZuString("Export preset directory")), &types,
                            ZuString(), kFileSelectorFlags);
        if (dialog.ShowModal(this) != 1) return;
        folder->element->SaveToFile(dialog.GetSelectedPath(), false, ZuString("utf-8"));
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// Loads and checks the file in a separate element before asking for confirmation. A bad file or a
// refusal therefore leaves document, rows and tree untouched.
void ZuPresetWindow::ImportPresetDirectory(ZuOnClickParams*) {
    try {
        ZuPresetFolderItem* folder = foldersTree->GetSelectedItem();
        if (!folder || !folder->element) return;
        ZuFileTypeList types;
        AddPresetDirectoryType(types);
        ZuString chosen;
        {
            ZuFileDialog dialog(ZuString("ExportPresets"), false, ZuTranslate(ZuString("Import preset directory")),
                                &types, ZuString(), kFileSelectorFlags);
            if (dialog.ShowModal(this) != 1) return;
            chosen = dialog.GetSelectedPath();
        }
        ZuXMLItem loaded;
        loaded.LoadFromFile(chosen);
        // A folder the tree cannot show would be saved and keep the window from opening again.
        ZuPresetManagerBase::CheckFolderFile(loaded);
        if (!ZuMessageDialogWindow::AskQuestion(
                ZuContent::FromString(
                    ZuTranslate(ZuString("This function will replace remove all presets in selected directory and "
                                         "replace them with presets loaded from the file. Are you sure you want to "
                                         "continue?")),
                    0),
                this, true))
            return;
        {
            ZuScopedAccess access(WindowLock(), W);
            // The rows point into the content that goes.
            presetsList->RemoveAllItems();
        }
        // The preset may be in the content about to be replaced.
        pendingPreset = nullptr;
        ZuPresetManagerBase::ReplaceFolderContent(*folder->element, loaded);
        // The display follows the document before the save, which may fail.
        RebuildTree();
        SavePresets();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

// Fills the manager's table of window services, through which the manager reaches this window, its
// menu and the text dialog. It has to run before those services are used.
void ZuPresetWindow::Install() {
    ZuPresetWindowServices& services = ZuGetPresetWindowServices();
    services.relayout = [](ZuControl* control) { control->Relayout(); };
    services.controlOf = [](ZuObject* sender) { return dynamic_cast<ZuControl*>(sender); };
    services.inputState = [] { return ZuControl::GetInputState(); };
    services.create = [](ZuPresetManagerWindowSide& owner, ZuControl* parent) -> ZuObject* {
        return new ZuPresetWindow(owner, parent);
    };
    // The cast is unchecked, so the object has to be one that create returned.
    services.show = [](ZuObject* window, ZuControl* parent) {
        static_cast<ZuPresetWindow*>(window)->ShowModalNoWait(parent);
    };
    services.menu = &ZuPresetWindow::ShowPresetMenu;
    services.askText = [](const ZuString& prompt, ZuString& text, ZuControl* owner) {
        return ZuEditTextDialog::Run(ZuContent::FromString(prompt, kRowText), text, true, owner);
    };
}

// Returns true if the caller should open the full window, false if the menu has settled the
// matter. It reads the file into a document of its own and lists only presets directly below the
// root, not those in folders.
bool ZuPresetWindow::ShowPresetMenu(ZuPresetManagerWindowSide& manager, ZuControl* control, const ZuString& editHelp,
                                    const ZuString& closeHelp) {
    ZuXMLItem document(ZuString(manager.prefix).Concat(ZuString("presets")));
    try {
        document.LoadFromFile(manager.GetPresetsFilePath());
    } catch (const ZuException&) {
        // Nothing to list: the window can still make the file.
        return true;
    }
    ZuList<ZuXMLItem*> listed;
    ZuMenu menu(nullptr, ZuString("PresetMenu"));
    if (control && control->root && control->root->style) menu.SetStyle(control->root->style);
    const ZuString presetName("preset");
    for (int32_t i = 0; i < document.GetChildCount(); ++i) {
        ZuXMLItem* child = document.GetChild(i);
        if (child->Name().CompareNoCase(presetName) != 0) continue;
        // A preset the owner cannot show keeps its place, with an empty row.
        ZuContent content;
        manager.PreviewPreset(child, content, control);
        // The item's number is its index in listed, so the third preset gets 2 and can be looked
        // up directly after the menu closes.
        menu.AddItem(new ZuMenuItem(content, listed.Count()));
        listed.Append(child);
    }
    // The number for "Edit" lies far above the preset indices, and "Close" uses -1, which the
    // negative test below catches.
    menu.AddItem(new ZuMenuItem(ZuString("Edit"), editHelp, kIconProcess, kMenuEdit));
    menu.AddItem(new ZuMenuItem(ZuString("Close"), closeHelp, kIconClose, -1));
    const int32_t chosen = ZuRunMenuAtPointer(menu, control);
    if (chosen < 0) return false;
    if (chosen == kMenuEdit) return true;
    // The element belongs to the local document, so loading has to finish before this function
    // returns.
    if (chosen < listed.Count()) manager.LoadPresetElement(*listed[chosen], control);
    return false;
}
