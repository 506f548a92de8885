// The controls' menus without a handler of their own: a real ZuMenu at the pointer, run modally
// in its own window (headless, driven by script steps).

#include "core/ZuEventProcessor.h"
#include "core/system/ZuClipboard.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuPopup.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuPopupChoice.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

constexpr int32_t kEnter = 0x0D, kEscape = 0x1B;

std::string Utf8(const ZuString& s) {
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s[i]);
    return out;
}

class MenuSeams : public HeadlessGui {
protected:
    // The shown menu window of that name, or null.
    ZuMenu* Shown(const char* name) {
        for (ZuControl* w : windows.Windows()) {
            auto* menu = dynamic_cast<ZuMenu*>(w);
            if (menu && Utf8(menu->name) == name && ws.IsWindowVisible(menu)) return menu;
        }
        return nullptr;
    }
    // What a script step saw of the menu: its rows' enabled bits and where its window is.
    struct Seen {
        std::string enabled;
        ZuRect rect;
        bool found = false;
    };
    // One step: picks row (none for -1) and presses key in the menu called name.
    void Answer(const char* name, int32_t row, int32_t key, Seen& seen) {
        ws.AddScriptStep([this, name, row, key, &seen] {
            ZuMenu* menu = Shown(name);
            seen.found = menu != nullptr;
            if (!menu) return;
            for (int32_t i = 0; i < menu->GetItemCount(); ++i) seen.enabled += menu->GetItem(i)->IsEnabled() ? '1' : '0';
            seen.rect = ws.GetWindowRect(menu);
            if (row >= 0) menu->current = row;
            ws.InjectKey(menu, ZuMessageCode::KeyDown, key);
        });
    }
};

TEST_F(MenuSeams, AnEditsMenuOpensAtThePointerAndItsCopyCopies) {
    auto window = MakeWindow("w");
    auto* edit = new ZuEdit(window.get(), ZuString("e"), ZuString("copy me"));
    edit->SetEditFlag(ZuEdit::ClipboardKeys, true);
    ZuEdit::SetMenuHandler(nullptr);
    ws.MovePointer(ZuPoint{400, 300});

    struct Case {
        int32_t row, key;
        const char* clipboard;
    } cases[] = {
        {0, kEnter, "me"},      // Copy
        {-1, kEscape, "before"}, // nothing chosen
        {1, kEnter, "before"},  // Paste, the text grows, the clipboard stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ZuClipboard::SetText(ZuString("before"));
        edit->SetText(ZuString("copy me"));
        edit->SetSelection(5, 7);
        Seen seen;
        Answer("EditMenu", c.row, c.key, seen);
        edit->ShowContextMenu();
        ASSERT_TRUE(seen.found);
        // Copy, Paste, Cut, Clear: all allowed with a selection in an editable edit.
        EXPECT_EQ(seen.enabled, "1111");
        EXPECT_EQ(seen.rect.x1, 400);
        EXPECT_EQ(seen.rect.y1, 300);
        EXPECT_EQ(Utf8(ZuClipboard::GetText()), c.clipboard);
        EXPECT_EQ(Shown("EditMenu"), nullptr);
    }
    EXPECT_EQ(Utf8(edit->GetText()), "copy before");

    // A disabled row is not chosen: Cut without a selection changes nothing.
    edit->ClearSelection();
    Seen seen;
    Answer("EditMenu", 2, kEnter, seen);
    ws.AddScriptStep([&] {
        if (ZuMenu* m = Shown("EditMenu")) ws.InjectKey(m, ZuMessageCode::KeyDown, kEscape);
    });
    edit->ShowContextMenu();
    EXPECT_EQ(seen.enabled, "0101");
    EXPECT_EQ(Utf8(edit->GetText()), "copy before");
}

TEST_F(MenuSeams, ARightClickThroughTheWindowRunsTheMenuAndItsChoice) {
    auto window = MakeWindow("w");
    auto* edit = new ZuEdit(window.get(), ZuString("e"), ZuString("some text"));
    window->SetClientControl(edit);
    ZuEdit::SetMenuHandler(nullptr);
    window->PerformLayout();
    window->Show();
    Pump(window.get());
    edit->SetSelection(0, 4);
    Seen seen;
    // Clear (row 3).
    Answer("EditMenu", 3, kEnter, seen);
    ws.InjectMouse(window.get(), ZuMessageCode::RightDown, 50, 20);
    ws.InjectMouse(window.get(), ZuMessageCode::RightUp, 50, 20);
    Pump(window.get());
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(Utf8(edit->GetText()), "");
}

TEST_F(MenuSeams, APopupChoiceWithoutBackendIsAMenuAndAWithdrawnOneHearsNothing) {
    auto window = MakeWindow("w");
    ZuPopupChoice::SetBackend(nullptr);
    const std::vector<ZuPopupChoice::Item> items = {{ZuContent::FromString(ZuString("a"), 0), 10},
                                                    {ZuContent::FromString(ZuString("b"), 0), 20},
                                                    {ZuContent::FromString(ZuString("c"), 0), 30}};
    std::vector<int32_t> heard;
    auto make = [&] {
        return std::make_unique<ZuPopupChoice>(ZuString("Choice"), window.get(), items,
                                               [&](int32_t v) { heard.push_back(v); });
    };
    struct Case {
        int32_t row, key, answer;
    } cases[] = {{1, kEnter, 20}, {-1, kEscape, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        heard.clear();
        Seen seen;
        Answer("Choice", c.row, c.key, seen);
        // The menu runs once the control holds its choice, after the current message.
        std::unique_ptr<ZuPopupChoice> choice = make();
        EXPECT_TRUE(choice->IsOpen());
        EXPECT_FALSE(seen.found);
        ZuEventProcessor::Global().Process();
        EXPECT_TRUE(seen.found);
        EXPECT_EQ(seen.enabled, "111");
        EXPECT_FALSE(choice->IsOpen());
        EXPECT_EQ(heard, std::vector<int32_t>{c.answer});
    }

    // Withdrawn before its start, or while its menu runs: no menu, or the run ends; no answer.
    heard.clear();
    make().reset();
    ZuEventProcessor::Global().Process();
    std::unique_ptr<ZuPopupChoice> withdrawn = make();
    bool wasShown = false;
    ws.AddScriptStep([&] {
        wasShown = Shown("Choice") != nullptr;
        withdrawn.reset();
    });
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(Shown("Choice"), nullptr);
    EXPECT_TRUE(heard.empty());
}

} // namespace
