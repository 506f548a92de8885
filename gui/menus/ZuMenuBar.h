#pragma once

#include "core/ZuEvent.h"
#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"
#include "gui/lists/ZuListBox.h"
#include "gui/menus/ZuMenu.h"

#include <cstdint>

class ZuDrawer;

// MenuEvent carries ZuOnMenuParams: value1 the menu (null for an entry without one), value2 the
// chosen menu item, or the clicked entry when the menu is null.
// A row of titled entries, each opening its popup menu right below itself or, without a
// menu, reporting a click.
template <typename M>
class ZuMenuBarT : public ZuControl {
public:
    using MenuEventType = ZuEvent<ZuOnMenuParams, ZuHandlerNoAdditionals>;
    using NotifyEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;
    // Style metrics: an entry's left and right border and the overlap of neighbours.
    enum : int32_t { kLeftSize = 15, kRightSize = 16, kOverlapSize = 17 };
    // The tag under which an entry's corrector lives in its menu's attachments.
    static constexpr uint32_t kCorrectorTag = 0x4D624943u; // "MbIC"

    class Item;
    // Lives in the menu's attachment table; when the menu goes, the entry forgets it.
    class ItemCorrector : public ZuObject {
    public:
        explicit ItemCorrector(Item* owner) noexcept : entry(owner) {}
        ~ItemCorrector() override {
            if (entry) entry->menu = nullptr;
        }
        Item* entry;
    };

    class Item : public ZuObject {
    public:
        enum : uint8_t { OwnsMenu = 0x01, Enabled = 0x02 };
        Item(const ZuContent& title, M* entryMenu, bool ownsMenu, bool enabled);
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        ~Item() override;

        bool IsEnabled() const noexcept { return (flags & Enabled) != 0; }

        ZuContent content;
        M* menu;
        uint8_t flags;
        int32_t width = 0;
        int32_t height = 0;
        ZuListItemAttachment attachment;
        NotifyEvent ClickEvent;

    private:
        ItemCorrector* corrector_ = nullptr;
    };

    ZuMenuBarT(ZuControl* parent, const ZuString& name);
    ~ZuMenuBarT() override;

    void GetContentSize(int32_t& width, int32_t& height) override;
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    virtual void PaintItemContent(ZuDrawer* drawer, int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  uint8_t drawState);

    // Appends an entry under the write lock; the bar owns it.
    Item* AddEntry(const ZuContent& title, M* entryMenu, bool ownsMenu, bool enabled);
    int32_t EntryCount() const noexcept { return entries.Count(); }
    int32_t EntryAt(int32_t x, int32_t y);
    ZuRect GetEntryRect(int32_t index);
    ZuRect GetEntryContentRect(const ZuRect& rect);
    void MeasureEntries(int32_t height);
    void SetHotEntry(int32_t index);
    void OpenEntryMenu(int32_t index);
    ZuRect GetClientRect();

    // Fields, in order.
    ZuList<Item*, 2> entries;
    int32_t hotEntry = -1;
    bool tracking = false;
    MenuEventType MenuEvent;

private:
    int32_t Metric(int32_t index) const;
    bool ValidEntry(int32_t index) const noexcept { return index >= 0 && index < entries.Count(); }
    void PostMenu(ZuObject* menu, ZuObject* item);
};

extern template class ZuMenuBarT<ZuMenu>;

// The control of the "menubar" element: entries and their menus from "item" elements.
class ZuMenuBar : public ZuMenuBarT<ZuMenu> {
public:
    using ZuMenuBarT<ZuMenu>::ZuMenuBarT;
    void LoadFromXml(ZuXMLItem* element) override;
};
