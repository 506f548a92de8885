/*
 * Keeps a flat vector of entries, each tied to a folder item of the tree, and shows the entries of
 * the selected folder through two list boxes that share one set of rows. AddString extends the
 * tree, the sorted path index and the entries; Update then rebuilds the rows from them, as it does
 * after a tree selection, a placement update and SelectValue. shownItems and shownEntries grow and
 * empty together, so a row number leads to an entry and from there to its value. The entries and
 * the index hold plain pointers into the tree, valid only while its items live.
 */
#include "gui/trees/ZuStringListBoxWithTree.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/tabs/ZuSplitter.h"

#include <algorithm>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t R = ZuSynchronizationObject::kShared;
// Single line, vertically centred.
constexpr uint32_t kRowTextFlags = 0x18;

// The order of folderIndex. FindFolder and AddFolder must both use it, since a binary search over
// a vector sorted in another way would miss keys.
bool LessNoCase(const std::pair<ZuString, ZuTreeControlItem*>& a, const ZuString& key) {
    return ZuString::CompareNoCase(a.first, key) < 0;
}

void SetMinimum(ZuControl* control, int32_t width, int32_t height) {
    control->minimalClientWidth = width;
    control->minimalClientHeight = height;
}

} // namespace

ZuStringListBoxWithTree::ZuStringListBoxWithTree(ZuControl* parent, const ZuString& name, const ZuString& caption)
    : ZuContainer(parent, name) {
    splitter = new ZuSplitter(this, ZuString("splitter"));
    SetClientControl(splitter);
    tree = new ZuTreeControl(splitter, ZuString("tree"));
    tree->CreateEmptyRoot();
    tree->GetRoot()->content = ZuContent::FromString(caption, kRowTextFlags);
    tree->GetRoot()->content.MakePrivate().alignment = ZuAlignment::Left;
    tree->SetTreeFlag(ZuTreeFlag::ShowRoot, true);
    SetMinimum(tree, 200, 200);
    tree->SelectionEvent.Connect(this, &ZuStringListBoxWithTree::OnTreeSelection);
    list = new ZuStringListBox(splitter, ZuString("list"));
    singleList = new ZuStringListBox(this, ZuString("listsingle"));
    for (ZuStringListBox* box : {list, singleList}) {
        // Both lists show the same row objects, so neither may own them; ClearShown deletes them.
        box->SetListFlag(ZuListBoxFlag::OwnsItems, false);
        box->SetItemList(&shownItems);
    }
    SetMinimum(list, 200, 200);
    SetMinimum(singleList, 300, 200);
    splitter->SetGrid(2, 1);
    splitter->SetCell(0, 0, tree);
    splitter->SetCell(1, 0, list);
}

ZuStringListBoxWithTree::~ZuStringListBoxWithTree() {
    // The lists go with the children, after this: they must not see the rows any more.
    for (ZuStringListBox* box : {list, singleList}) box->items = nullptr;
    ClearShown();
}

void ZuStringListBoxWithTree::ClearShown() {
    for (ZuStringListBoxItem* item : shownItems) delete item;
    shownItems.RemoveAll();
    shownEntries.clear();
}

ZuTreeControlItem* ZuStringListBoxWithTree::FindFolder(const ZuString& key) const {
    auto at = std::lower_bound(folderIndex.begin(), folderIndex.end(), key, LessNoCase);
    // lower_bound stops at the first key not less than the wanted one, which may be a different,
    // larger key, hence the second comparison.
    return at != folderIndex.end() && ZuString::CompareNoCase(at->first, key) == 0 ? at->second : nullptr;
}

void ZuStringListBoxWithTree::AddFolder(const ZuString& key, ZuTreeControlItem* item) {
    folderIndex.insert(std::lower_bound(folderIndex.begin(), folderIndex.end(), key, LessNoCase), {key, item});
}

void ZuStringListBoxWithTree::AddString(const ZuString& path, const ZuString& separator, const ZuString& text,
                                        int32_t value) {
    ZuScopedAccess access(WindowLock(), W);
    ZuTreeControlItem* folder = tree->GetRoot();
    if (!path.IsEmpty()) {
        // A path added before is found whole, without splitting it again.
        if (ZuTreeControlItem* known = FindFolder(path)) {
            folder = known;
        } else {
            // Each key is the path from its start to the cut, so "a/x" and "b/x" stay two folders.
            // With "a/b" and "/", the first pass cuts at 1 and makes key "a" with text "a"; start
            // becomes 2, the cut falls at 3, and key "a/b" gets the text "b" below it.
            int32_t start = 0;
            while (start <= path.Length()) {
                // An empty separator makes the whole path a single folder.
                int32_t cut = separator.IsEmpty() ? -1 : path.FindString(separator, start);
                if (cut < 0) cut = path.Length();
                const ZuString key = path.Left(cut);
                ZuTreeControlItem* next = FindFolder(key);
                if (!next) {
                    next = folder->AddChild(new ZuTreeControlItem());
                    next->content = ZuContent::FromString(path.Mid(start, cut - start), kRowTextFlags);
                    next->content.MakePrivate().alignment = ZuAlignment::Left;
                    AddFolder(key, next);
                }
                folder = next;
                start = cut + separator.Length();
                if (cut == path.Length()) break;
            }
        }
    }
    entries.push_back(Entry{folder, text, value});
}

void ZuStringListBoxWithTree::Update() {
    {
        ZuScopedAccess access(WindowLock(), W);
        ClearShown();
        ZuTreeControlItem* selected = tree->GetSelectedItem();
        for (size_t i = 0; i < entries.size(); ++i) {
            // Only entries directly in the selected folder get a row; those of its subfolders do
            // not. Entries added with an empty path belong to the root.
            if (entries[i].folder != selected) continue;
            auto* row = new ZuStringListBoxItem(entries[i].text, ZuListItemFlag::Default);
            row->attachment.mode = 1;
            shownItems.Append(row);
            shownEntries.push_back(static_cast<int32_t>(i));
        }
        // Rows went: the current rows are clamped by the lists' updates.
    }
    // The lists refresh after the scope above has released its lock, when the rows and
    // shownEntries agree again.
    list->Update();
    singleList->Update();
}

void ZuStringListBoxWithTree::UpdatePlacement() {
    {
        ZuScopedAccess access(WindowLock(), W);
        const bool folders = tree->GetRoot() && tree->GetRoot()->GetChildCount() > 0;
        // The choice is made before the base class places the children, so that it works with the
        // right client control.
        splitter->SetVisible(folders);
        singleList->SetVisible(!folders);
        SetClientControl(folders ? static_cast<ZuControl*>(splitter) : singleList);
    }
    Update();
    ZuContainer::UpdatePlacement();
}

ZuStringListBox* ZuStringListBoxWithTree::ShowingList() {
    // Answers from the visibility UpdatePlacement last set, so a first folder added since then
    // does not count yet.
    return singleList->GetFlag(ZuControlFlag::Visible) ? singleList : list;
}

void ZuStringListBoxWithTree::SelectEntryRow(ZuStringListBox* box, const std::vector<int32_t>& rows, int32_t entry) {
    // The row that carries the entry: equal texts in one folder stay apart.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == entry) {
            box->SetSelected(static_cast<int32_t>(i), false);
            return;
        }
}

void ZuStringListBoxWithTree::SelectValue(int32_t value) {
    int32_t entry = -1;
    {
        ZuScopedAccess access(WindowLock(), R);
        // The first entry with the value wins: for values 5, 7, 7 a search for 7 gives entry 1.
        for (size_t i = 0; i < entries.size() && entry < 0; ++i)
            if (entries[i].value == value) entry = static_cast<int32_t>(i);
    }
    if (entry < 0) ZuRaiseFixed(ZuException::Failure, "Unknown item to set.");
    // Nothing is posted for this selection, so the rows are rebuilt by the direct call of Update;
    // the entry has a row only after that.
    tree->SetSelectedItem(entries[entry].folder, false);
    Update();
    ZuScopedAccess access(WindowLock(), W);
    // Both lists get the row, so the selection holds whichever one shows. With shownEntries {1, 4,
    // 6}, entry 4 is row 1.
    SelectEntryRow(list, shownEntries, entry);
    SelectEntryRow(singleList, shownEntries, entry);
}

int32_t ZuStringListBoxWithTree::GetSelectedValue() {
    ZuScopedAccess access(WindowLock(), R);
    ZuStringListBox* box = ShowingList();
    const int32_t row = box->current;
    if (!box->IsValidIndexLocked(row) || row >= static_cast<int32_t>(shownEntries.size())) return 0;
    return entries[shownEntries[row]].value;
}
