#pragma once

#include "core/ZuString.h"
#include "core/content/ZuContent.h"

#include <cstdint>
#include <functional>
#include <vector>

class ZuControl;

// A popup menu shown without waiting: the control hands over its items and later hears the
// chosen item's value, or -1 when the menu closed without a choice. The control owns the
// object; deleting it withdraws the menu, after which no answer arrives. What shows the menu
// is the installed backend; without one it is a ZuMenu run at the pointer.
class ZuPopupChoice {
public:
    struct Item {
        ZuContent content;
        int32_t value;
    };
    using OnClose = std::function<void(int32_t value)>;

    // Shows at once through the backend.
    ZuPopupChoice(const ZuString& name, ZuControl* owner, std::vector<Item> items, OnClose onClose);
    ~ZuPopupChoice();
    ZuPopupChoice(const ZuPopupChoice&) = delete;
    ZuPopupChoice& operator=(const ZuPopupChoice&) = delete;

    // The backend's answer; only the first one counts.
    void Close(int32_t value);

    const ZuString& Name() const noexcept { return name_; }
    ZuControl* Owner() const noexcept { return owner_; }
    const std::vector<Item>& Items() const noexcept { return items_; }
    bool IsOpen() const noexcept { return open_; }

    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void Show(ZuPopupChoice* menu) = 0;
        // The menu goes (closed or withdrawn); the backend drops its pointer.
        virtual void Forget(ZuPopupChoice* menu) = 0;
    };
    // Process-wide; null removes it, and the choices show as menus (ZuMenuChoiceBackend) again.
    // Set on the GUI thread while no menu is open.
    static void SetBackend(Backend* backend) noexcept;
    static Backend* GetBackend() noexcept;
    // The one set, else the menus.
    static Backend* CurrentBackend() noexcept;

private:
    ZuString name_;
    ZuControl* owner_;
    std::vector<Item> items_;
    OnClose onClose_;
    Backend* backend_;
    bool open_ = true;
};
