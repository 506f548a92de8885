#pragma once

#include "core/ZuEvent.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"

#include <cstdint>
#include <utility>
#include <vector>

class ZuDrawer;
class ZuScrollBar;

// The flag byte of every tree item: bits 0-1 the check state (0 off, 1 on, 2 third state),
// enabled, drawn selected (only on the copy handed to the style), open and has-a-check-box.
namespace ZuTreeItemFlag {
enum : uint8_t { CheckMask = 0x03, Enabled = 0x04, Selected = 0x08, Open = 0x10, HasCheckBox = 0x20, Default = 0x34 };
} // namespace ZuTreeItemFlag

// The tree's own flag byte.
namespace ZuTreeFlag {
enum : uint8_t { ItemChecks = 0x01, ShowRoot = 0x02, OwnsRoot = 0x04 };
} // namespace ZuTreeFlag

// A windowless tree of items shown as indented rows joined by lines, with crosses in front of
// items that have children, optional check boxes, one selected item and a vertical scroll bar.
// User actions are posted to the global event processor, never sent. Compiled once per item
// type T (ZuTreeControlT.inl), which provides:
//   T* GetParent() const; T* GetNextSibling() const; T* GetPreviousSibling() const;
//   int32_t GetLevel() const; int32_t GetChildCount(); T* GetChild(int32_t);
//   int32_t GetLoadedChildCount();   (the children held, without reading any)
//   bool HasChildren();   (may answer without reading the children)
//   void OnClosed(ZuTreeControlT<T>&);   (what closing does to the children)
//   void OnOpening(ZuTreeControlT<T>&);   (before a closed item opens)
//   void OnStateLoading(ZuTreeControlT<T>&);   (the root, before a saved state is applied)
//   uint8_t GetFlags() const; void SetFlags(uint8_t);
//   ZuContent GetContent(ZuControl* tree, uint8_t flags);
//   ZuString GetText(ZuControl* tree) const;   (empty: nothing of the item is saved)
// and is deleted with its subtree through delete.
template <typename T>
class ZuTreeControlT : public ZuControl {
public:
    using Item = T;
    using ItemEvent = ZuEvent<ZuOnItemParams<T*>, ZuHandlerNoAdditionals>;
    using NotifyEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;

    ZuTreeControlT(ZuControl* parent, const ZuString& name);
    ~ZuTreeControlT() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override { bits = 3; }
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    void Update() override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override { return true; }
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    virtual void PaintItem(ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuRect& client,
                           T* item);
    virtual bool SaveItemState(T* item, ZuXMLItem* element);
    virtual void LoadItemState(T* item, ZuXMLItem* element);

    // Items.
    void SetRoot(T* item);
    // Drops the item tree (deleting an owned root with its subtree) with its selection and top
    // row, without an event; the caller holds the window lock for writing.
    void DeleteRoot();
    T* GetRoot() const noexcept { return root_; }
    T* GetSelectedItem();
    T* GetFirstItem();
    T* GetNextItem(T* item);
    T* GetPreviousItem(T* item);
    T* GetLastItem();
    T* GetTopItem();
    T* GetItemAt(int32_t index);
    int32_t GetItemIndex(T* item);
    // The item's row counted from the top item, over the visible rows and the partly shown
    // one after them; -1 when it is not among them.
    int32_t GetVisibleRow(T* item);
    T* GetItemAtY(int32_t y);
    int32_t GetItemRect(T* item, ZuRect& rect);
    void InvalidateItem(T* item);
    // The child of parent whose text is text: the exact match, else the first with ASCII case
    // ignored; null for an empty text or none.
    T* FindChild(T* parent, const ZuString& text);
    // The item a saved path in child element name of element leads to.
    T* FindItemByPath(ZuXMLItem* element, const ZuString& name);

    // Selection, opening, checking, scrolling.
    void SetSelectedItem(T* item, bool post);
    void ToggleOpen(T* item);
    void ToggleCheck(T* item);
    void SetAncestorsOpen(T* item, bool open);
    void OpenAncestors(T* item, bool open) { SetAncestorsOpen(item, open); }
    // Nothing for the current height. Once the window is laid out, a new height drops the top
    // and the selected item (nothing is posted) and updates; before, it is only stored.
    void SetItemHeight(int32_t height);
    void SetTopItem(T* item);
    void EnsureVisible(T* item);
    void PageUp();
    void PageDown();
    void OnScrollBarChange(ZuOnNotifyParams* params);
    void UpdateScrollInfo();

    // Geometry, control coordinates.
    int32_t RowHeight();
    int32_t ColumnOf(const T* item) const noexcept;
    int32_t ContentX(const T* item) const noexcept;
    ZuRect CheckBoxRect(const T* item, int32_t rowY);
    T* HitTestCheckBox(int32_t x, int32_t y);
    T* HitTestCross(int32_t x, int32_t y);

    bool GetTreeFlag(uint8_t flag) const noexcept { return (treeFlags & flag) != 0; }
    void SetTreeFlag(uint8_t flag, bool on) noexcept {
        treeFlags = static_cast<uint8_t>(on ? (treeFlags | flag) : (treeFlags & ~flag));
    }
    // Clears topItem and selectedItem when they lie in item's subtree below item: its
    // children are about to go.
    void ForgetBelow(T* item) noexcept;

    // Fields, in order.
    T* root_ = nullptr;
    T* selectedItem = nullptr;
    T* topItem = nullptr;
    int32_t visibleRows = 1;
    int32_t totalRows = 1;
    int32_t topIndex = 0;
    int32_t rowsFromTop = 0;
    ZuScrollBar* scrollBar = nullptr;
    int32_t showLines = 1;
    int32_t itemHeight = 0;
    int32_t leftMargin = 2;
    int32_t indent = 14;
    int32_t lineOffset = 5;
    int32_t lineGap = 4;
    int32_t crossSize = 9;
    int32_t checkBoxSize = 0;
    int32_t checkBoxGap = 4;
    int32_t minVisibleRows = 2;
    // The style's default height, which grows to hold a line of the style's text; a height
    // given by the element or SetItemHeight is kept as given.
    bool styleItemHeight = true;
    NotifyEvent SelectionEvent;
    ItemEvent CheckEvent;
    ItemEvent OpenEvent;
    NotifyEvent ScrollEvent;
    uint8_t treeFlags = ZuTreeFlag::ShowRoot | ZuTreeFlag::OwnsRoot;

protected:
    bool IsHiddenRoot(const T* item) const noexcept { return item && item == root_ && !GetTreeFlag(ZuTreeFlag::ShowRoot); }
    bool IsOpen(const T* item) const noexcept { return (item->GetFlags() & ZuTreeItemFlag::Open) != 0; }
    bool Within(const T* item, const T* ancestor) const noexcept;
    int32_t CountRows();
    T* NextInOrder(T* item);
    bool FillVisibleRows();
    void SaveItemPath(T* item, ZuXMLItem* element, const ZuString& name);
    void ClearStates(T* item);
    void PostNotify(NotifyEvent& event);
    void PostItem(ItemEvent& event, T* item);
    bool HandleKey(ZuSystemEvent& event);
    void StepSelection(T* to);

private:
    // CountRows' open items and the next child index of each, kept between walks.
    std::vector<std::pair<T*, int32_t>> walkStack_;
};
