#pragma once
// The window in which a user organises one manager's presets: the folders tree, the presets of
// the selected folder, and the buttons under both. It works on its own copy of the preset file
// and writes the whole file back after every change.

#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>

class ZuButton;
class ZuListBox;
class ZuListBoxItem;
class ZuPresetFolderItem;
class ZuPresetManagerWindowSide;
class ZuPresetTreeControl;
struct ZuOnClickParams;
struct ZuOnNotifyParams;

class ZuPresetWindow : public ZuWindow {
public:
    ZuPresetWindow(ZuPresetManagerWindowSide& manager, ZuControl* parent);
    ~ZuPresetWindow() override;

    // Lends the headless managers this window, the relayout, the input state and the menu.
    static void Install();
    // The menu of the preset file's root presets, then "Edit" and "Close", over control: a
    // chosen preset is applied. True asks for the preset window ("Edit", or no file to list).
    static bool ShowPresetMenu(ZuPresetManagerWindowSide& manager, ZuControl* control, const ZuString& editHelp,
                               const ZuString& closeHelp);

    void Update() override;
    void UpdatePlacement() override;
    void LoadState(ZuXMLItem* state) override;

    // Selects the preset's folder and row without posting.
    void SelectPreset(ZuXMLItem* preset);
    // The manager's current index: the preset's place among all presets, or -1.
    void SetCurrentPreset(ZuXMLItem* preset);
    // Packs the document and writes it over the file. A file that did not parse is moved aside
    // first (path + ".broken", numbered when taken) and the user is told where it went.
    void SavePresets();
    // The preset of the list's current row, or null.
    ZuXMLItem* GetCurrentPreset();

    void OnLoadPreset(ZuOnClickParams* params);
    void OnAddPreset(ZuOnClickParams* params);
    void OnReplacePreset(ZuOnClickParams* params);
    void OnDeletePreset(ZuOnClickParams* params);
    void OnNewFolder(ZuOnClickParams* params);
    void OnRenameFolder(ZuOnClickParams* params);
    void OnDeleteFolder(ZuOnClickParams* params);
    // The selected folder's element written as a ".zupresets" file of its own.
    void ExportPresetDirectory(ZuOnClickParams* params = nullptr);
    // The selected folder's content replaced by the children of a ".zupresets" file's root.
    void ImportPresetDirectory(ZuOnClickParams* params = nullptr);
    void OnTreeSelection(ZuOnNotifyParams* params);
    void OnEnterKey(ZuOnNotifyParams* params);

    ZuXMLItem document;
    ZuString path;
    ZuPresetFolderItem* treeRoot = nullptr;
    ZuPresetTreeControl* foldersTree = nullptr;
    ZuButton* renameFolderButton = nullptr;
    ZuButton* deleteFolderButton = nullptr;
    ZuButton* exportButton = nullptr;
    ZuButton* importButton = nullptr;
    ZuButton* loadButton = nullptr;
    ZuButton* replaceButton = nullptr;
    ZuButton* deletePresetButton = nullptr;
    ZuPresetManagerWindowSide* manager = nullptr;
    ZuXMLItem* pendingPreset = nullptr;
    ZuListBox* presetsList = nullptr;
    ZuDialogButtons closeRow;
    // The file was there and did not parse: it is moved aside before the first write.
    bool unreadableFile = false;

private:
    // The folder tree built again from the whole document, every folder open, the root
    // selected without posting.
    void RebuildTree();
    // The file, packed and rewritten when it held unpacked presets, then the exchange when due.
    void LoadDocument(ZuControl* parent);
};
