#pragma once

#include "core/ZuEvent.h"
#include "core/ZuList.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"

#include <cstdint>

class ZuDrawer;
class ZuScrollBar;

// The first byte of every list item: bits 0-1 the check state (0 off, 1 on, 2 third state),
// enabled, selected and has-a-check-box.
namespace ZuListItemFlag {
enum : uint8_t { CheckMask = 0x03, Enabled = 0x04, Selected = 0x08, HasCheckBox = 0x20, Default = 0x24 };
} // namespace ZuListItemFlag

// The flag byte every list row shares, menu rows included, and its reads.
class ZuListBoxItemBaseWithFeatures {
public:
    explicit ZuListBoxItemBaseWithFeatures(uint8_t itemFlags = ZuListItemFlag::Default) noexcept : flags(itemFlags) {}

    uint8_t GetFlags() const noexcept { return flags; }
    void SetFlags(uint8_t value) noexcept { flags = value; }
    // A disabled row can be neither highlighted nor chosen.
    bool IsEnabled() const noexcept { return (flags & ZuListItemFlag::Enabled) != 0; }
    int32_t GetCheckState() const noexcept { return flags & ZuListItemFlag::CheckMask; }
    bool IsSelected() const noexcept { return (flags & ZuListItemFlag::Selected) != 0; }
    bool HasCheckBox() const noexcept { return (flags & ZuListItemFlag::HasCheckBox) != 0; }

    uint8_t flags;
};

// The list's own flag byte.
namespace ZuListBoxFlag {
enum : uint8_t {
    OwnsItems = 0x01,
    MultiSelect = 0x02,
    SelectOnMove = 0x04,
    ItemChecks = 0x08,
    ItemMovable = 0x10,
    ComputeColumnCount = 0x20,
    SkipDisabled = 0x40,
    DeviceItemHeight = 0x80,
};
} // namespace ZuListBoxFlag

// A windowless list of items in one or more columns with a vertical scroll bar: a current item,
// optionally a multiple selection, check boxes and drag reordering. User actions are posted to
// the global event processor, never sent. Compiled once per item type T (ZuListBoxT.inl), which
// provides:
//   uint8_t GetFlags() const; void SetFlags(uint8_t);
//   ZuContent GetContent(ZuControl* list, uint8_t state) const;
//   ZuString GetId() const;  (empty: nothing of the item is saved)
// and is deleted through delete.
//
// A column count of 0 (computed from a width wider than the client) shows no row: every row
// rectangle is empty and HitTest answers -1.
template <typename T>
class ZuListBoxT : public ZuControl {
public:
    using Item = T;
    using ItemList = ZuList<T*, 2>;
    using CheckEventType = ZuEvent<ZuOnItemParams<T*>, ZuHandlerNoAdditionals>;
    using NotifyEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;

    ZuListBoxT(ZuControl* parent, const ZuString& name);
    ~ZuListBoxT() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Rows take whatever room they get, both ways.
    void GetPlasticity(uint32_t& bits) override { bits = 3; }
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    void Update() override;
    void GetHelp(ZuXMLItem* help) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    virtual void PaintItemContent(ZuDrawer* drawer, const ZuContent& content, const ZuRect& rect, uint8_t drawState,
                                  int32_t index);
    virtual void PaintItem(ZuDrawer* drawer, const ZuRect& rect, int32_t index);
    virtual void OnItemClick(const ZuSystemEvent& event, int32_t index);

    // Items.
    int32_t GetItemCount() const noexcept { return items ? items->Count() : 0; }
    bool IsValidIndexLocked(int32_t index) const noexcept { return items && index >= 0 && index < items->Count(); }
    T* GetItem(int32_t index) const noexcept { return (*items)[index]; }
    void EnsureItemList();
    // Shows a list its caller keeps (the caller clears OwnsItems).
    void SetItemList(ItemList* list);
    void AddItem(T* item);
    void RemoveItemAt(int32_t index);
    void RemoveItem(T* item);
    void RemoveAllItems();
    // ASCII case ignored; -1 for an empty id or none.
    int32_t FindItemById(const ZuString& id);
    // ASCII case ignored; unlike FindItemById an empty text matches an empty id.
    int32_t FindItemByText(const ZuString& text);
    int32_t GetFirstSelected();

    // Current item, selection, checks.
    void SetSelected(int32_t index, bool post);
    void SetItemSelected(int32_t index, bool selected, bool post);
    void SelectAll(bool selected, bool post);
    void ClearItemStates();
    void SetCheck(int32_t index, int32_t state, bool post);
    void SetCheckOfSelected(int32_t state, bool post);
    void ToggleCheck(int32_t index, bool post);

    // Geometry, control coordinates.
    int32_t GetDefaultItemHeight();
    int32_t GetItemHeight(int32_t index);
    int32_t HitTest(int32_t x, int32_t y);
    ZuRect GetItemRect(int32_t index);
    ZuRect GetCheckBoxRect(int32_t index);
    void RepaintItem(int32_t index);
    void SetFirstVisible(int32_t index);
    void EnsureVisible(int32_t index);
    void UpdateScrollInfo();
    void UpdateScroll() { UpdateScrollInfo(); }
    void OnScrollBarChange(ZuOnNotifyParams* params);
    void SetColumnWidth(int32_t width);
    void SetComputeColumnCount(bool on);
    // Nothing for the current height; a new one updates the list once the window is laid out.
    void SetItemHeight(int32_t height);

    bool GetListFlag(uint8_t flag) const noexcept { return (listFlags & flag) != 0; }
    void SetListFlag(uint8_t flag, bool on) noexcept {
        listFlags = static_cast<uint8_t>(on ? (listFlags | flag) : (listFlags & ~flag));
    }

    // Fields, in order.
    ItemList* items = nullptr;
    int32_t itemPadding = 4;
    int32_t itemHeight = 0;
    int32_t columnCount = 1;
    int32_t columnWidth = 10;
    int32_t minVisibleRows = 2;
    int32_t current = 0;
    int32_t anchor = 0;
    int32_t firstVisible = 0;
    int32_t visibleCount = 1;
    int32_t pageCount = 1;
    int32_t fullRows = 1;
    uint8_t mouseDown = 0;
    uint8_t moved = 0;
    ZuScrollBar* scrollBar = nullptr;
    NotifyEvent SelectionEvent;
    CheckEventType CheckEvent;
    NotifyEvent ScrollEvent;
    NotifyEvent MoveEvent;
    NotifyEvent MoveEndEvent;
    NotifyEvent EnterEvent;
    uint8_t listFlags = ZuListBoxFlag::OwnsItems;

protected:
    // One placed row of the variable-height walk.
    struct Placed {
        int32_t index, column, y, height;
    };
    // What one variable-height walk from start found: the first index not placed, the shown and
    // the whole counts, the y after the last column's last row, and whether a row ran past the
    // bottom.
    struct Walk {
        int32_t next = 0, shown = 0, whole = 0, endY = 0;
        bool overflow = false;
    };
    // Places rows from start column by column; visit(const Placed&) returns false to stop.
    template <typename Visit>
    Walk WalkRows(int32_t start, Visit&& visit);
    int32_t RowHeight();
    bool HasNoColumns() const noexcept { return columnCount < 1; }
    uint8_t ItemFlags(int32_t index);
    void PostNotify(NotifyEvent& event);
    void ResetScrollBar();
    void MoveDragged(int32_t to);
    void HandleKey(ZuSystemEvent& event, bool& handled);
};
