// The editor menus' learn menu of a multi-parameter, in a file of its own: only the
// multi-parameter controls open it, so an edition without multi-parameters links none of it.

#include "editor/ZuEditorMenus.h"

#include "gui/control/ZuControl.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuContentMeasure.h"

namespace {
constexpr int32_t kPencilIcon = 32;
} // namespace

using Menus = ZuAdapterEditor::EditorMenus;

// Holds the range check for readers of the table, so a number outside it gives null instead of a
// read past its end.
ZuMenu* Menus::GetLearnMenu(int32_t number) const noexcept {
    return number >= 0 && number < kMultiParameterCount ? learnMenus_[number] : nullptr;
}

void Menus::ShowLearnMenu(int32_t number, ZuControl* sender) {
    if (!owner_ || number < 0 || number >= kMultiParameterCount) return;
    ZuMultiParameter& multi = owner_->GetMultiParameter(number);
    // While recording, the same click ends it and no menu opens, so one control both starts and
    // stops learning.
    if (multi.IsLearning()) {
        multi.StopLearning();
        return;
    }
    auto* menu = new ZuMenu(nullptr, ZuString());
    // The slot owns its menu. It is freed only when the next one for this number is built, so
    // after a choice the menu is still there for OnLearnChoice to search.
    delete learnMenus_[number];
    learnMenus_[number] = menu;
    const char* const titles[2] = {"Learn", "Clear & Learn"};
    const char* const infos[2] = {"Records any parameters including ranges.",
                                  "Clears current parameters and then records parameters."};
    for (int32_t k = 0; k < 2; ++k) {
        // The icon cell of a standard row, then title and information line.
        ZuString markup("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                        "fillalpha=50 padding=3><img icon=");
        markup.AppendText(ZuMenuItem::StdIconName(kPencilIcon));
        markup += " align=center valign=center></td><td valign=center><p><b>";
        // The translated text goes into markup, so it is escaped first; the ampersand in the
        // second title would otherwise be read as markup.
        markup += ZuMenuItem::EscapeMarkupText(ZuTranslate(ZuString(titles[k])));
        markup += "</b><p>";
        markup += ZuMenuItem::EscapeMarkupText(ZuTranslate(ZuString(infos[k])));
        markup += "</td></tr>";
        // The row index becomes the item's value, the only thing that tells the two choices apart
        // in OnLearnChoice.
        auto* item = new ZuMenuItem(ZuEditorMenuRowContent(markup), k);
        item->ChosenEvent.Connect(this, &Menus::OnLearnChoice);
        menu->AddItem(item);
    }
    OpenMenu(menu, sender ? sender : editor_);
}

void Menus::OnLearnChoice(ZuOnNotifyParams* params) {
    auto* item = dynamic_cast<ZuMenuItem*>(params->sender);
    if (!item || !owner_) return;
    for (int32_t number = 0; number < kMultiParameterCount; ++number) {
        ZuMenu* menu = learnMenus_[number];
        if (!menu) continue;
        // An item does not carry its multi-parameter's number. The number is that of the menu
        // holding this very item, compared by pointer.
        for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
            if (menu->GetItem(i) != item) continue;
            // Value 0 starts learning with false and keeps the current targets; value 1 passes
            // true, for the row that clears them first.
            if (item->value == 0) owner_->GetMultiParameter(number).StartLearning(false);
            else if (item->value == 1) owner_->GetMultiParameter(number).StartLearning(true);
            return;
        }
    }
}
