#pragma once

#include "core/ZuEvent.h"
#include "core/ZuString.h"
#include "gui/widgets/ZuContentControls.h"

#include <cstdint>

class ZuDirectoryTreeControl;
class ZuFileListBox;
class ZuFileTypeList;
class ZuSplitter;

// A folder tree and the files of its selected folder side by side in a splitter, with
// optional button rows for folders (under the tree) and files (under the list).
class ZuFileSelector : public ZuPanel {
public:
    using NotifyEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;
    // Construction flags.
    enum : uint8_t {
        Captions = 0x01,
        FolderButtons = 0x02,
        FileButtons = 0x04,
        TreeIcons = 0x10,
        FileIcons = 0x20,
        NoIconsForOneExtension = 0x40,
        NoSplitter = 0x80,
        Standard = 0x76
    };

    ZuFileSelector(ZuControl* parent, const ZuString& name, const ZuString& rootPath = ZuString(),
                   const ZuFileTypeList* fileTypes = nullptr, uint8_t flags = Standard);
    ~ZuFileSelector() override;

    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override { return true; }
    void LoadState(ZuXMLItem* state) override;

    ZuString GetDirectory();
    ZuString GetRelativeDirectory();
    ZuString GetRootPath();
    ZuString GetSelectedFileName();
    void SelectFile(const ZuString& fileName);
    // Lists the selected folder again and selects fileName when it is given and listed.
    void Refresh(const ZuString& fileName);
    // The nearest existing folder of a root-relative path, then its files.
    void SetPath(const ZuString& relativePath, const ZuString& fileName);
    // Not owned; null lists every file. The selected file stays selected when it still passes.
    void SetFileTypes(const ZuFileTypeList* fileTypes);
    void SetMinVisibleRows(int32_t rows);

    // Adds the "fileselector" element to the XML loader (once).
    static void RegisterXmlCreator();

    const ZuFileTypeList* fileTypes = nullptr;
    ZuDirectoryTreeControl* tree = nullptr;
    ZuFileListBox* list = nullptr;
    ZuSplitter* splitter = nullptr;
    NotifyEvent directoryEvent;
    NotifyEvent fileClickEvent;
    NotifyEvent fileChoiceEvent;

private:
    void OnTreeSelection(ZuOnNotifyParams* params);
    void OnListSelection(ZuOnNotifyParams* params);
    void OnListClick(ZuOnClickParams* params);
    void OnListDoubleClick(ZuOnClickParams* params);
    void OnFolderRenamed(ZuOnNotifyParams* params);
};
