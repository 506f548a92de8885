#pragma once

#include "gui/lists/ZuListBoxT.h"
#include "gui/menus/ZuMenuItem.h"

class ZuXMLItem;

#include <cstdint>

// The event a menu sends to its forward target when it closes: code is the result (1 chosen,
// 2 cancelled), otherWindow the menu.
namespace ZuMenuEvent {
enum : int32_t { Closed = 21 };
} // namespace ZuMenuEvent

// A popup menu over an item type derived from ZuMenuItem (ZuMenuT.inl, instantiated once per
// item type). Menus of one chain link through parentMenu and openSubmenu; a menu shown under a
// menu bar reports its closing to the bar (forwardTarget).
template <typename T>
class ZuMenuT : public ZuListBoxT<T> {
public:
    using List = ZuListBoxT<T>;
    using List::current;
    using List::columnCount;
    using List::itemHeight;
    using List::itemPadding;
    using List::scrollBar;
    using List::SelectionEvent;
    using List::GetItem;
    using List::GetItemCount;
    using List::IsValidIndexLocked;
    using List::GetListFlag;
    using List::SetListFlag;

    enum Result : int32_t { None = 0, Chosen = 1, Cancelled = 2 };
    // The standard icon of the submenu arrow.
    enum : int32_t { kArrowIcon = 1 };

    ZuMenuT(ZuControl* parent, const ZuString& name);
    ~ZuMenuT() override;

    void GetContentSize(int32_t& width, int32_t& height) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    void PaintItemContent(ZuDrawer* drawer, const ZuContent& content, const ZuRect& rect, uint8_t drawState,
                          int32_t index) override;
    void OnItemClick(const ZuSystemEvent& event, int32_t index) override;
    // Window state only; the rows' check and selection bits are cleared.
    void LoadState(ZuXMLItem* state) override;
    // The current row's help text, else the menu's own.
    void GetHelp(ZuXMLItem* help) override;

    // Convenience: appends a text-and-icon row.
    T* AddMenuItem(const ZuString& text, int32_t icon, int32_t value);

    // Shows the menu at a screen point for owner; the forward target hears its closing. For an
    // owner in a window the menu shows in its own window, with the focus.
    void PopupAt(int32_t x, int32_t y, ZuControl* owner, ZuControl* forward);
    // PopupAt a point of anchor's own coordinates (under its bottom-left corner by default),
    // placed on the screen through the window system.
    void PopupAtControl(ZuControl* anchor, ZuControl* owner, ZuControl* forward);
    void PopupAtControl(ZuControl* anchor, ZuPoint point, ZuControl* owner, ZuControl* forward);
    // The menu's own top-level window with its lock, a popup that closes when it loses the
    // activation; sized to the rows. Does nothing once there is one or without a window system.
    void OpenWindow(ZuControl* owner);
    // Pops the menu up at a screen point in its own window and runs the modal loop until it
    // closes; answers ModalAnswer().
    int32_t ShowModalAt(int32_t x, int32_t y, ZuControl* owner);
    // Makes submenu (null: none) the open submenu, beside row index.
    void SetOpenSubmenu(ZuMenuT* submenu, int32_t index);
    // The row's submenu when the row is enabled, else none.
    void OpenSubmenuAt(int32_t index);
    void OnSelectionChange(ZuOnNotifyParams* params);
    // Hides this menu and every open submenu below it, clearing the links between them.
    void HideWithSubmenus();
    void UpdateHasSubmenus();
    void SetColumnCount(int32_t n);

    // Chooses the current row or opens its submenu.
    void ChooseCurrent();
    // Closes the whole chain with result 2.
    void Cancel();
    // Closes the submenus below and ends this menu with a result.
    void Close(int32_t closeResult);
    // Cancels the chain when the focus went outside it.
    void CheckFocus(ZuControl* newFocus);
    ZuMenuT* GetRootMenu() noexcept;
    // A row's submenu as a menu of this kind; none for any other.
    static ZuMenuT* SubmenuOf(const T* item);
    // What a modal show answers once the menu closed: 1 chosen, 2 not (an item of value -1
    // reads as nothing chosen).
    int32_t ModalAnswer() const noexcept { return chosenValue == -1 ? Cancelled : Chosen; }
    bool IsShown() const noexcept { return shown; }
    // The menu that has the keyboard focus among those of a chain.
    bool IsActiveMenu() const noexcept { return active; }

    // Fields, in order.
    T* chosenItem = nullptr;
    int32_t chosenValue = -1;
    bool hasSubmenus = false;
    ZuMenuT* openSubmenu = nullptr;
    ZuMenuT* parentMenu = nullptr;
    ZuControl* forwardTarget = nullptr;
    int32_t arrowSpacing = 12;
    ZuControl* ownerControl = nullptr;
    int32_t result = None;
    int32_t popupX = 0, popupY = 0;
    bool shown = false;
    bool active = false;

    // The window's top-left corner on the screen, shifted into the monitor's work area.
    void PlaceOnScreen(int32_t x, int32_t y);

private:
    // The fields of a root menu shown at a screen point.
    void Prepare(int32_t x, int32_t y, ZuControl* owner, ZuControl* forward);
    void Activate();
    // Activate, and the menu's window takes the focus when it has one.
    void FocusInChain();
};
