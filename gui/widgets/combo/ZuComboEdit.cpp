/*
 * Joins an edit with a drop-down menu kept as a member. The button, Up and Down lead to ShowMenu,
 * which opens the menu's window and does not wait for a choice; the result arrives later as a
 * Closed event in OnEvent, and OnItemChosen then moves the chosen text into the edit. PopupAt is
 * handed this control, and the destructor clears the menu's forward target before it hides the
 * menu.
 */
#include "gui/widgets/combo/ZuComboEdit.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"

namespace {
constexpr auto R = ZuSynchronizationObject::kShared;
constexpr auto W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kUp = 0x26, kDown = 0x28;
constexpr int32_t kDownIcon = 3;

void AddHelpItem(ZuXMLItem* help, const char* line) {
    help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(line)));
}
} // namespace

bool ZuComboEdit::DropDown::OnEvent(ZuSystemEvent& event) {
    // A menu with a forward target leaves focus loss to it; the combo edit wants it closed.
    if (event.kind == ZuSystemEvent::Activation && !event.active) {
        if (result == None && shown && event.otherWindow != this) Cancel();
        return true;
    }
    return ZuMenuT<ZuComboEditMenuItem>::OnEvent(event);
}

ZuComboEdit::ZuComboEdit(ZuControl* parent, const ZuString& name, const ZuString& initial)
    : ZuEdit(parent, name, initial), menu(nullptr, ZuString()) {
    menuButton = new ZuButton(this, ZuString("Menu"), ZuContent::FromStdIcon(kDownIcon, 0));
    menuButton->SetFlag(ZuControlFlag::UseParentHelp, true);
    menuButton->clickEvent.Connect(this, &ZuComboEdit::OnMenuButton);
    (new ZuLayoutRight(this))->Add(menuButton);
}

ZuComboEdit::~ZuComboEdit() {
    // The menu may be open: it must not report to an edit that is going.
    menu.forwardTarget = nullptr;
    menu.HideWithSubmenus();
}

ZuRect ZuComboEdit::GetTextRect(const ZuRect& client) {
    ZuRect r = ZuEdit::GetTextRect(client);
    if (menuButton && menuButton->GetFlag(ZuControlFlag::Visible) && menuButton->sizex > 0) {
        // Both origins are window positions, so their difference is the button's left edge in this
        // control's coordinates. With the button at 180 the text's last column becomes 179; the
        // test lets the rectangle shrink but not grow.
        const int32_t buttonLeft = menuButton->windowOriginX - windowOriginX;
        if (buttonLeft > r.x1 && buttonLeft - 1 < r.x2) r.x2 = buttonLeft - 1;
    }
    return r;
}

void ZuComboEdit::SetItems(const ZuStringList& texts) {
    menu.RemoveAllItems();
    for (const ZuString& text : texts) menu.AddItem(new MenuItem(text));
}

ZuStringList ZuComboEdit::GetItems() const {
    ZuStringList texts;
    auto& m = const_cast<DropDown&>(menu);
    for (int32_t i = 0; i < m.GetItemCount(); ++i) texts.Append(m.GetItem(i)->text);
    return texts;
}

void ZuComboEdit::OnMenuButton(ZuOnClickParams*) { ShowMenu(); }

void ZuComboEdit::ShowMenu() {
    ZuPoint at{0, 0};
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) at = ws->GetScreenCursorPos();
    menu.PopupAt(at.x, at.y, this, this);
    menu.OpenWindow(this);
    // Without a native window there is nothing to place or show.
    if (!menu.GetFlag(ZuControlFlag::NativeWindow)) return;
    menu.PerformLayout();
    menu.MoveWindowOnScreen(ZuPoint{menu.popupX, menu.popupY});
    menu.Show();
    // The keys go to the menu while it is open.
    menu.ZuControl::Activate();
}

void ZuComboEdit::OnItemChosen() {
    ZuString chosen;
    {
        ZuScopedAccess access(WindowLock(), R);
        if (menu.chosenValue < 0 || !menu.chosenItem) return;
        // Copied under the lock, since the item belongs to the menu and SetItems may replace it.
        chosen = menu.chosenItem->text;
    }
    bool changed;
    {
        ZuScopedAccess access(WindowLock(), W);
        // Compared before SetText, which would make both equal. ClearSelection is called apart
        // from it because SetText returns early on an identical text and would leave the
        // selection.
        changed = !(chosen == GetText());
        SetText(chosen);
        ClearSelection();
    }
    // A choice is the user's change: listeners hear it as they hear typing.
    if (changed) PostChange();
}

bool ZuComboEdit::OnEvent(ZuSystemEvent& event) {
    if (event.kind == ZuMenuEvent::Closed && event.otherWindow == &menu) {
        OnItemChosen();
        return true;
    }
    // The code alone is not enough: 0x26 and 0x28 are also the characters & and (, which reach the
    // edit as Character events and must fall through to be typed.
    if (event.code == kUp || event.code == kDown) {
        if (event.kind == ZuSystemEvent::KeyPressed) {
            ShowMenu();
            return true;
        }
        if (event.kind == ZuSystemEvent::KeyReleased) return true;
    }
    return ZuEdit::OnEvent(event);
}

void ZuComboEdit::LoadFromXml(ZuXMLItem* element) {
    ZuEdit::LoadFromXml(element);
    if (!element) return;
    ZuStringList texts;
    bool found = false;
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* items = element->GetChild(i);
        if (!items->Name().EqualsNoCase(ZuString("items"))) continue;
        found = true;
        for (int32_t j = 0; j < items->GetChildCount(); ++j) {
            ZuXMLItem* item = items->GetChild(j);
            if (item->Name().EqualsNoCase(ZuString("item")))
                texts.Append(item->GetRequiredAttribute(ZuString("text")));
        }
        // Just the first items element is read. An empty one clears the proposals, while an
        // element without one keeps them.
        break;
    }
    if (found) SetItems(texts);
}

void ZuComboEdit::GetHelp(ZuXMLItem* help) {
    ZuEdit::GetHelp(help);
    if (!help) return;
    // Set after the base call, so these replace the texts ZuEdit::GetHelp wrote under the same two
    // names.
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Combo-edit")));
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Combo-edit control is editable like normal editor, however you can use "
                                            "button located on the right side to show a menu containing predefined "
                                            "values ")));
    AddHelpItem(help, "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
}
