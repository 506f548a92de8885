#pragma once

#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/lists/ZuListBoxT.h"

#include <cstdint>

class ZuFileTypeList;
class ZuLayout;

// One row: a file of the listed folder. Its name is its identity; the row shows its display text.
class ZuFileListBoxItem : public ZuListBoxItemBaseWithFeatures {
public:
    ZuFileListBoxItem() = default;
    ZuFileListBoxItem(const ZuFileListBoxItem&) = delete;
    ZuFileListBoxItem& operator=(const ZuFileListBoxItem&) = delete;
    virtual ~ZuFileListBoxItem() = default;

    ZuContent GetContent(ZuControl* list, uint8_t state) const;
    ZuString GetId() const { return name; }

    ZuString name;
    ZuString displayText;
    ZuBitmap icon;
};

extern template class ZuListBoxT<ZuFileListBoxItem>;

// The files of one folder that pass a list of file types, sorted by what the rows show, with
// optional "Rename" and "Delete" buttons that act on the current row after asking.
class ZuFileListBox : public ZuListBoxT<ZuFileListBoxItem> {
public:
    ZuFileListBox(ZuControl* parent, const ZuString& name, bool showIcons = true);
    ~ZuFileListBox() override;

    // Lists the folder anew; fileTypes is not owned and may be null (every file). The current
    // row number stays (clamped); no event is posted. The listing error goes to the caller.
    void SetDirectory(const ZuString& directory, const ZuFileTypeList* fileTypes);
    ZuString GetPath() const { return directory_; }
    ZuFileListBoxItem* GetCurrentItem();
    ZuString GetSelectedFileName();
    ZuString GetSelectedPath();
    ZuString GetDisplayText(const ZuString& fileName) const;
    ZuString GetCurrentDisplayText();
    // The first row whose name matches without ASCII case; -1 when none does.
    int32_t FindFile(const ZuString& fileName);
    // In a single-selection list SetSelected; in a multiple one the row alone becomes selected.
    void SelectOnly(int32_t index, bool post);
    void ClearItems(bool keep);
    // Adds "rename" and "delete" to layout, or to a new bottom layout of the list when null.
    void AddFileButtons(ZuLayout* layout, bool flat);

    void OnRenameFile(ZuOnClickParams* params = nullptr);
    void OnDeleteFile(ZuOnClickParams* params = nullptr);

    // A typed file name must name one entry of the folder shown: not empty, ".", ".." and
    // without '/' or U+0000.
    static bool IsPlainName(const ZuString& name);
    // Adds the "filelistbox" element to the XML loader (once).
    static void RegisterXmlCreator();

    bool ShowsIcons() const noexcept { return showIcons_; }

private:
    void SortItems();

    ZuString directory_;
    const ZuFileTypeList* fileTypes_ = nullptr;
    bool showIcons_;
};
