#pragma once

#include "core/ZuStringList.h"
#include "gui/menus/ZuComboEditMenuItem.h"
#include "gui/menus/ZuMenuT.h"
#include "gui/widgets/edit/ZuEdit.h"

#include <cstdint>

class ZuButton;

// An edit with a button at its right edge that drops down a menu of proposed texts; choosing
// one puts its text into the edit (a change the edit posts when the text differs), and any
// other text may still be typed. Up and Down open the menu too.
class ZuComboEdit : public ZuEdit {
public:
    using MenuItem = ZuComboEditMenuItem;

    // The drop-down: a menu of its own window that reports its closing to the combo edit and
    // cancels itself when the activation leaves it.
    class DropDown : public ZuMenuT<ZuComboEditMenuItem> {
    public:
        using ZuMenuT<ZuComboEditMenuItem>::ZuMenuT;
        bool OnEvent(ZuSystemEvent& event) override;
    };

    ZuComboEdit(ZuControl* parent, const ZuString& name, const ZuString& text = ZuString());
    ~ZuComboEdit() override;

    // The edit's attributes, then "items" with one "item" (required "text") per proposal; a
    // missing "text" raises and leaves the proposals as they were.
    void LoadFromXml(ZuXMLItem* element) override;
    void GetHelp(ZuXMLItem* help) override;
    bool OnEvent(ZuSystemEvent& event) override;
    // The text stops short of the button.
    ZuRect GetTextRect(const ZuRect& client) override;

    // Replaces the proposals, in list order.
    void SetItems(const ZuStringList& texts);
    ZuStringList GetItems() const;
    // Opens the drop-down at the pointer without waiting.
    void ShowMenu();
    // The menu closed: a choice replaces the text.
    void OnItemChosen();

    // Fields, in order.
    DropDown menu;
    ZuButton* menuButton = nullptr;

private:
    void OnMenuButton(ZuOnClickParams* params);
};
