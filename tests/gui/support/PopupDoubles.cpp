/*
 * Keeps lists of the menus and text dialogs currently open, so tests can inspect them after Show
 * and before Forget.
 */
#include "PopupDoubles.h"

#include "ZuStringTestSupport.h"

#include <algorithm>

namespace ZuGuiTest {

void MenuRecorder::Show(ZuPopupChoice* menu) {
    open.push_back(menu);
    ++shown;
}

void MenuRecorder::Forget(ZuPopupChoice* menu) {
    // Removes every entry for this menu; the forgotten count rises even if none was listed.
    open.erase(std::remove(open.begin(), open.end(), menu), open.end());
    ++forgotten;
}

std::vector<std::string> MenuRecorder::Texts(const ZuPopupChoice* menu) {
    std::vector<std::string> out;
    // A null menu gives an empty list.
    if (!menu) return out;
    for (const auto& item : menu->Items()) out.push_back(ZuTest::Utf8(item.content.GetText()));
    return out;
}

void TextEntryRecorder::Show(ZuTextEntry* dialog) {
    open.push_back(dialog);
    shown.push_back(ZuTest::Utf8(dialog->Title().GetText()) + "|" + ZuTest::Utf8(dialog->InitialText()));
}

void TextEntryRecorder::Forget(ZuTextEntry* dialog) {
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

} // namespace ZuGuiTest
