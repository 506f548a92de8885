// The string list with a tree as a modal window: OK and Cancel, and a double click on a value.

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/trees/ZuStringListBoxWithTreeWindow.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

using namespace ZuGuiTest;

namespace {

class StringListWindow : public HeadlessGui {
protected:
    std::unique_ptr<ZuStringListBoxWithTreeWindow> Make(bool folders) {
        auto window = std::make_unique<ZuStringListBoxWithTreeWindow>(ZuString("ParameterSelector"),
                                                                      ZuString("Select parameter"), ZuString("Global"));
        const ZuString path = folders ? ZuString("Band - Low") : ZuString();
        window->AddString(path, ZuString(" - "), ZuString("Gain"), 7);
        window->AddString(path, ZuString(" - "), ZuString("Ratio"), 9);
        window->posx = 100;
        window->posy = 50;
        window->sizex = 500;
        window->sizey = 400;
        return window;
    }
    static void Click(TestWindowSystem& ws, ZuControl* window, ZuControl* target, int32_t y, bool twice) {
        const int32_t x = target->windowOriginX + target->sizex / 2;
        ws.AdvanceTime(101);
        ws.InjectMouse(window, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(window, ZuMessageCode::LeftUp, x, y);
        if (twice) ws.InjectMouse(window, ZuMessageCode::LeftDoubleClick, x, y);
    }
};

} // namespace

TEST_F(StringListWindow, IsATopLevelWindowWithOkAndCancel) {
    auto window = Make(false);
    EXPECT_EQ(window->root, window.get());
    EXPECT_TRUE(window->GetFlag(ZuControlFlag::NativeWindow));
    EXPECT_EQ(ZuTest::Utf8(window->captionText), "Select parameter");
    EXPECT_EQ(ZuTest::Utf8(window->GetName()), "ParameterSelector");
    ASSERT_NE(window->buttons.okButton, nullptr);
    ASSERT_NE(window->buttons.cancelButton, nullptr);
    EXPECT_EQ(window->buttons.okButton->root, window.get());
    EXPECT_EQ(ZuTest::Utf8(window->tree->GetRoot()->content.GetText()), "Global");
}

// OK and Cancel close with their values; the chosen value stays readable after the window hides.
TEST_F(StringListWindow, ButtonsCloseWithTheirValues) {
    for (int32_t which = 0; which < 2; ++which) {
        auto window = Make(false);
        window->Update();
        window->SelectValue(9);
        ZuButton* button = which == 0 ? window->buttons.okButton : window->buttons.cancelButton;
        ws.AddScriptStep([&] {
            Click(ws, window.get(), button, button->windowOriginY + button->sizey / 2, false);
        });
        EXPECT_EQ(window->ShowModal(), which == 0 ? ZuModalOk : ZuModalCancel);
        EXPECT_EQ(window->GetSelectedValue(), 9);
    }
}

// A double click on a row chooses it, in the single list and in the folder's list; a double
// click below the rows chooses nothing, and Cancel closes then.
TEST_F(StringListWindow, DoubleClickOnARowChoosesIt) {
    for (const bool folders : {false, true}) {
        SCOPED_TRACE(folders ? "folders" : "single list");
        auto window = Make(folders);
        ZuStringListBoxWithTreeWindow* w = window.get();
        ws.AddScriptStep([&] {
            // The owner shows the value it has now; with folders that opens its folder.
            w->SelectValue(7);
            ZuEventProcessor::Global().Process();
            ZuStringListBox* box = w->ShowingList();
            ASSERT_EQ(box->GetItemCount(), 2);
            const int32_t bottom = box->windowOriginY + box->sizey - 4;
            Click(ws, w, box, bottom, true);
            ZuEventProcessor::Global().Process();
        });
        ws.AddScriptStep([&] {
            EXPECT_TRUE(w->GetFlag(ZuControlFlag::Visible)) << "nothing chosen yet";
            ZuStringListBox* box = w->ShowingList();
            const int32_t second = box->windowOriginY + box->clientRect.y1 + box->itemHeight + box->itemHeight / 2;
            Click(ws, w, box, second, true);
        });
        EXPECT_EQ(window->ShowModal(), 1);
        EXPECT_EQ(window->GetSelectedValue(), 9);
    }
}
