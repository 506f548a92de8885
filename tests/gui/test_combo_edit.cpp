// The combo edit: its keys, the drop-down's choice, XML proposals and help.

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/combo/ZuComboEdit.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/support/ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;
using ZuTest::Utf8;

namespace {

constexpr int32_t kUp = 0x26, kDown = 0x28, kEnter = 0x0D, kEscape = 0x1B;

std::vector<std::string> Texts(const ZuStringList& list) {
    std::vector<std::string> out;
    for (const ZuString& s : list) out.push_back(Utf8(s));
    return out;
}

ZuStringList List(std::initializer_list<const char*> texts) {
    ZuStringList list;
    for (const char* t : texts) list.Append(ZuString(t));
    return list;
}

class ComboEdit : public WidgetGui {
protected:
    ZuComboEdit* Make() {
        auto* combo = new ZuComboEdit(window.get(), ZuString("combo"), ZuString("typed"));
        combo->SetItems(List({"alpha", "beta", "gamma"}));
        window->SetClientControl(combo);
        Open();
        combo->SetFocus();
        Listen(combo);
        return combo;
    }
    // Keys to the open menu's window, as its window procedure hands them on.
    void MenuKey(ZuComboEdit* combo, int32_t code) {
        ZuSystemEvent press = Key(ZuSystemEvent::KeyPressed, code);
        combo->menu.DispatchEvent(press);
        ZuSystemEvent release = Key(ZuSystemEvent::KeyReleased, code);
        combo->menu.DispatchEvent(release);
    }
};

} // namespace

// Up and Down open the drop-down (and are not the edit's); Space types a space.
TEST_F(ComboEdit, UpAndDownOpenTheMenuSpaceTypes) {
    ZuComboEdit* combo = Make();
    ASSERT_NE(combo->menuButton, nullptr);
    EXPECT_EQ(Utf8(combo->menuButton->GetName()), "Menu");
    // The button sits at the right edge and the text stops short of it.
    const int32_t buttonLeft = combo->menuButton->windowOriginX - combo->windowOriginX;
    EXPECT_GT(buttonLeft, combo->sizex / 2);
    EXPECT_LT(buttonLeft + combo->menuButton->sizex, combo->sizex + 1);
    EXPECT_EQ(combo->GetTextRect(combo->clientRect).x2, std::min(combo->clientRect.x2, buttonLeft - 1));
    for (const int32_t key : {kDown, kUp}) {
        SCOPED_TRACE(key);
        combo->SetCursorPos(2);
        Press(key);
        EXPECT_TRUE(combo->menu.IsShown());
        EXPECT_TRUE(combo->menu.GetFlag(ZuControlFlag::NativeWindow));
        EXPECT_EQ(combo->menu.GetItemCount(), 3);
        EXPECT_EQ(combo->GetCursorPos(), 2) << "the key did not move the cursor";
        MenuKey(combo, kEscape);
        EXPECT_FALSE(combo->menu.IsShown());
        EXPECT_EQ(combo->menu.chosenValue, -1);
    }
    EXPECT_EQ(Utf8(combo->GetText()), "typed");
    EXPECT_EQ(Changes(combo), 0);
    combo->SetCursorPos(5);
    Press(' ');
    Type(u" ");
    EXPECT_FALSE(combo->menu.IsShown());
    EXPECT_EQ(Utf8(combo->GetText()), "typed ");
}

// A choice replaces the whole text, clears the selection and posts a change; choosing the text
// the edit already holds posts none.
TEST_F(ComboEdit, AChoiceReplacesTheTextAndPostsAChange) {
    ZuComboEdit* combo = Make();
    combo->SetSelection(1, 3);
    EXPECT_EQ(Changes(combo), 0);
    Press(kDown);
    ASSERT_TRUE(combo->menu.IsShown());
    combo->menu.current = 0;
    MenuKey(combo, kDown);
    MenuKey(combo, kEnter);
    EXPECT_FALSE(combo->menu.IsShown());
    EXPECT_EQ(combo->menu.chosenValue, 0);
    EXPECT_EQ(Utf8(combo->GetText()), "beta");
    EXPECT_FALSE(combo->HasSelection());
    EXPECT_EQ(Changes(combo), 1);

    combo->ShowMenu();
    combo->menu.current = 1;
    combo->menu.ChooseCurrent();
    EXPECT_EQ(Utf8(combo->GetText()), "beta");
    EXPECT_EQ(Changes(combo), 0) << "same text";
}

// The drop-down cancels itself when the activation goes elsewhere.
TEST_F(ComboEdit, TheMenuClosesWhenItLosesTheActivation) {
    ZuComboEdit* combo = Make();
    combo->ShowMenu();
    ASSERT_TRUE(combo->menu.IsShown());
    ZuSystemEvent lost;
    lost.kind = ZuSystemEvent::Activation;
    lost.active = false;
    lost.otherWindow = window.get();
    combo->menu.DispatchEvent(lost);
    EXPECT_FALSE(combo->menu.IsShown());
    EXPECT_EQ(Utf8(combo->GetText()), "typed");
}

// A combo edit deleted with its menu open leaves nothing behind.
TEST_F(ComboEdit, DeletedWithTheMenuOpen) {
    ZuComboEdit* combo = Make();
    combo->ShowMenu();
    window->SetClientControl(nullptr);
    delete combo;
    ZuEventProcessor::Global().Process();
    ws.PumpMessages(window.get());
}

// XML: "items" / "item text"; none gives an empty menu; an item without "text" fails with the
// attribute's name and applies none of them.
TEST_F(ComboEdit, ProposalsFromXml) {
    struct Case {
        const char* xml;
        std::vector<std::string> items;
        const char* error;
    } cases[] = {
        {"<comboedit text=\"x\"><items><item text=\"one\"/><item text=\"two\"/></items></comboedit>", {"one", "two"},
         nullptr},
        {"<comboedit/>", {}, nullptr},
        {"<comboedit><ITEMS><Item text=\"Caps\"/></ITEMS></comboedit>", {"Caps"}, nullptr},
        {"<comboedit><items><item text=\"one\"/><item value=\"2\"/></items></comboedit>", {},
         "Could not find required attribute (text)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto root = std::make_unique<ZuControl>(nullptr, ZuString("root"));
        auto doc = ParseXml(std::string("<control>") + c.xml + "</control>");
        try {
            ZuControl::ZuXmlLoader::LoadChildren(root.get(), doc.get(), false);
            EXPECT_EQ(c.error, nullptr);
        } catch (const ZuException& e) {
            ASSERT_NE(c.error, nullptr);
            EXPECT_EQ(Utf8(e.Message()), c.error);
        }
        ASSERT_EQ(root->ChildCount(), 1);
        auto* combo = dynamic_cast<ZuComboEdit*>(root->Child(0));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(Texts(combo->GetItems()), c.items);
    }
}

// Help: the edit's lines, then the menu's.
TEST_F(ComboEdit, HelpListsTheEditLinesThenTheMenuLine) {
    ZuComboEdit* combo = Make();
    ZuXMLItem help(ZuString("help"));
    combo->GetHelp(&help);
    EXPECT_EQ(Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), "Combo-edit");
    ASSERT_EQ(help.GetChildCount(), 6);
    EXPECT_EQ(Utf8(help.GetChild(5)->GetText()),
              "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
    EXPECT_EQ(Utf8(help.GetChild(0)->GetText()), "<control>Shift+arrows/home/end</control> modifies selection.");
}
