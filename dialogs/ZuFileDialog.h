#pragma once

#include "core/ZuString.h"
#include "gui/windows/ZuWindow.h"

#include <cstdint>
#include <memory>

class ZuButton;
class ZuContainer;
class ZuEdit;
class ZuFileSelector;
class ZuFileTypeList;
class ZuMenu;
class ZuStatic;

// The file-open and file-save window: a path field, a file selector, a filter button over the
// caller's file types, an empty panel for the caller's own controls, OK and Cancel; in save
// mode a file-name field and a question before an existing file is rewritten. It remembers its
// folder, file name and filter in "<name>.winstate", after an accepted or plainly closed run
// only. Built on the caller's stack for one use: optionally moved, shown with ShowModal, read
// with GetSelectedPath after the result 1.
class ZuFileDialog : public ZuWindow {
public:
    // fileTypes: not owned, kept alive by the caller while the dialog exists; null lists every
    // file. rootPath empty: the whole file system.
    ZuFileDialog(const ZuString& name, bool saveMode, const ZuString& title, const ZuFileTypeList* fileTypes,
                 const ZuString& rootPath, uint8_t selectorFlags);
    ~ZuFileDialog() override;

    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    // Load mode: the selected file's name. Save mode: the field's text with the current type's
    // one extension appended, whether or not the text already ends with it.
    ZuString GetFileName();
    ZuString GetSelectedPath();
    ZuString GetRelativeDirectory();
    ZuString GetRootPath();
    // keep: a remembered folder is not restored when the dialog is shown.
    void SetPath(const ZuString& relativePath, bool keep);
    // keep: the remembered selection and file name are not restored.
    void SetFileName(const ZuString& fileName, bool keep);
    void ApplyFilter();
    // "Description (ext1;ext2)", or the description alone for a type without extensions.
    ZuString GetFilterText(int32_t index) const;
    bool IsSaveMode() const noexcept { return saveMode; }

    // What the buttons and the selector's events do.
    void OnOk(ZuOnClickParams* params = nullptr);
    void OnFilterButton(ZuOnClickParams* params = nullptr);

    ZuEdit* pathField = nullptr;
    ZuFileSelector* selector = nullptr;
    ZuStatic* fileNameLabel = nullptr;
    ZuEdit* fileNameField = nullptr;
    ZuButton* filterButton = nullptr;
    ZuContainer* custom = nullptr;
    ZuButton* okButton = nullptr;
    ZuButton* cancelButton = nullptr;
    ZuMenu* filterMenu = nullptr;
    bool ownsFilterMenu = true;
    const ZuFileTypeList* fileTypes = nullptr;
    int32_t filterIndex = 0;
    // A one-entry copy of the type at the filter index: the list the selector filters with.
    std::unique_ptr<ZuFileTypeList> currentFilter;

private:
    // The single extension of the current type, or empty.
    ZuString SingleExtension() const;
    ZuString WithoutSingleExtension(const ZuString& name) const;
    void OnPathEnter(ZuOnNotifyParams* params);
    void OnDirectory(ZuOnNotifyParams* params);
    void OnFileClick(ZuOnNotifyParams* params);
    void OnFileChoice(ZuOnNotifyParams* params);
    void OnFilterChosen(ZuOnNotifyParams* params);
    void Accept(int32_t result);

    // The folder SetPath was given with its keep flag.
    ZuString keptPath;
    bool saveMode = false;
    bool confirmOverwrite = true;
};
