#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "gui/lists/ZuListBox.h"
#include "gui/trees/ZuTreeControl.h"
#include "gui/widgets/ZuContentControls.h"

#include <cstdint>
#include <utility>
#include <vector>

class ZuSplitter;

// Named values grouped into folders: a tree of the folders beside a list of the selected
// folder's values, or one list of every value when there are no folders.
class ZuStringListBoxWithTree : public ZuContainer {
public:
    struct Entry {
        ZuTreeControlItem* folder;
        ZuString text;
        int32_t value;
    };

    ZuStringListBoxWithTree(ZuControl* parent, const ZuString& name, const ZuString& caption);
    ~ZuStringListBoxWithTree() override;

    // path's parts are split at separator; folders are made as needed (ASCII case ignored).
    // Nothing is refreshed until Update.
    void AddString(const ZuString& path, const ZuString& separator, const ZuString& text, int32_t value);
    // Throws "Unknown item to set." when no value is value; nothing changes then.
    void SelectValue(int32_t value);
    // The value under the showing list's current row; 0 without one.
    int32_t GetSelectedValue();
    // The list the user sees: singleList when there are no folders.
    ZuStringListBox* ShowingList();

    void UpdatePlacement() override;
    void Update() override;

    ZuSplitter* splitter = nullptr;
    ZuTreeControl* tree = nullptr;
    ZuStringListBox* list = nullptr;
    ZuStringListBox* singleList = nullptr;
    ZuList<ZuStringListBoxItem*, 2> shownItems;
    std::vector<Entry> entries;
    // The entry each row of shownItems stands for.
    std::vector<int32_t> shownEntries;
    // Folder paths, sorted with ASCII case ignored.
    std::vector<std::pair<ZuString, ZuTreeControlItem*>> folderIndex;

private:
    void OnTreeSelection(ZuOnNotifyParams*) { Update(); }
    ZuTreeControlItem* FindFolder(const ZuString& key) const;
    void AddFolder(const ZuString& key, ZuTreeControlItem* item);
    void ClearShown();
    static void SelectEntryRow(ZuStringListBox* box, const std::vector<int32_t>& rows, int32_t entry);
};
