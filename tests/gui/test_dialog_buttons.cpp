/*
 * Builds rows of dialog buttons and rows of labelled controls on headless windows, then checks
 * their names, flags, layout order and the values they close a dialog with. Two ways of making OK
 * and Cancel are covered: ZuDialogButtons, which keeps pointers to the row and its buttons, and
 * the window's own AddOkCancelButtons, whose row is found through the window's list of layouts.
 * The modal part injects mouse clicks from a script step while ShowModal is running, so the whole
 * path from click to returned value is exercised.
 */
#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

using namespace ZuGuiTest;

namespace {

class DialogButtons : public HeadlessGui {};

TEST_F(DialogButtons, OkCancelAndCloseRows) {
    auto window = MakeWindow("dialog");
    ZuDialogButtons both;
    // The second argument asks for the Cancel button. With false, as further down, the row holds
    // one item and cancelButton stays null.
    both.CreateOkCancel(window.get(), true);
    ASSERT_NE(both.layout, nullptr);
    EXPECT_EQ(both.layout->side, ZuLayoutSide::Bottom);
    ASSERT_EQ(both.layout->items.Count(), 2);
    EXPECT_EQ(both.layout->items[0], both.okButton);
    EXPECT_EQ(both.layout->items[1], both.cancelButton);
    EXPECT_EQ(ZuTest::Utf8(both.okButton->GetName()), "okbutton");
    EXPECT_EQ(ZuTest::Utf8(both.cancelButton->GetName()), "cancelbutton");
    EXPECT_EQ(both.okButton->minimalClientHeight, 20);
    EXPECT_TRUE(both.okButton->GetFlag(ZuButtonFlag::Default));
    EXPECT_FALSE(both.cancelButton->GetFlag(ZuButtonFlag::Default));
    EXPECT_EQ(both.okButton->GetModalValue(), ZuModalOk);
    EXPECT_EQ(both.cancelButton->GetModalValue(), ZuModalCancel);
    // A default button registers itself with the window in addition to the window's own entry.
    // Making the row without a default button leaves the count at 1, as the last part of the next
    // test shows.
    EXPECT_EQ(window->windowHandlers.Count(), 2) << "the window and its default button";

    ZuDialogButtons okOnly;
    okOnly.CreateOkCancel(window.get(), false);
    EXPECT_EQ(okOnly.layout->items.Count(), 1);
    EXPECT_EQ(okOnly.cancelButton, nullptr);

    ZuDialogButtons close;
    close.CreateClose(window.get());
    ASSERT_NE(close.closeButton, nullptr);
    EXPECT_EQ(ZuTest::Utf8(close.closeButton->GetName()), "closebutton");
    EXPECT_EQ(ZuTest::Utf8(close.closeButton->GetContent().GetText()), "Close");
    EXPECT_TRUE(close.closeButton->GetFlag(ZuButtonFlag::Default));
    // The only button of this row is the default one, yet it ends the dialog with the cancel
    // value, not the OK value.
    EXPECT_EQ(close.closeButton->GetModalValue(), ZuModalCancel);
}

TEST_F(DialogButtons, AddOkCancelButtonsGoFirstAndCloseTheModalWindow) {
    auto owner = MakeWindow("owner");
    owner->Show();
    auto dialog = MakeWindow("dialog", 200, 120, owner.get());
    // The grid is created before the buttons, so it would come first if layouts were simply
    // appended. Finding it at index 1 afterwards proves that the button row was inserted in front.
    auto* grid = new ZuLayoutGrid(dialog.get(), 2, 0);
    dialog->AddOkCancelButtons(false);
    ASSERT_EQ(dialog->layouts.Count(), 2);
    EXPECT_EQ(dialog->layouts[1], grid) << "the button row is arranged first";
    auto* row = dynamic_cast<ZuLayoutSide*>(dialog->layouts[0]);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->items.Count(), 2);
    auto* ok = static_cast<ZuButton*>(row->items[0]);
    auto* cancel = static_cast<ZuButton*>(row->items[1]);
    EXPECT_EQ(ZuTest::Utf8(ok->GetName()), "buttonok");
    EXPECT_EQ(ZuTest::Utf8(cancel->GetName()), "buttoncancel");
    EXPECT_EQ(ok->GetContent().Data()->image.number, 29);
    EXPECT_EQ(cancel->GetContent().Data()->image.number, 28);
    EXPECT_TRUE(ok->GetFlag(ZuButtonFlag::Default));
    // Here both buttons carry the Default flag, unlike the row made by CreateOkCancel, where only
    // OK does.
    EXPECT_TRUE(cancel->GetFlag(ZuButtonFlag::Default));

    // Each button closes a fresh dialog with its modal value.
    for (int32_t which = 0; which < 2; ++which) {
        // Each pass needs its own dialog, because the click closes the one it is made on.
        auto dialogOwned = MakeWindow("shown", 200, 120, owner.get());
        ZuWindow* shown = dialogOwned.get();
        shown->AddOkCancelButtons(false);
        ZuControl* button = static_cast<ZuLayoutSide*>(shown->layouts[0])->items[which];
        // The step runs inside ShowModal. The button's position is read there and not earlier,
        // since it has its final place only once the dialog has been laid out. Capturing by
        // reference is fine because shown and button outlive the ShowModal call.
        ws.AddScriptStep([&] {
            const int32_t x = button->windowOriginX + button->sizex / 2;
            const int32_t y = button->windowOriginY + button->sizey / 2;
            ws.AdvanceTime(101); // past the quiet period that follows the last dialog's hide
            // Press and release both land on the centre of the button, which makes a complete
            // click.
            ws.InjectMouse(shown, ZuMessageCode::LeftDown, x, y);
            ws.InjectMouse(shown, ZuMessageCode::LeftUp, x, y);
        });
        EXPECT_EQ(shown->ShowModal(), which == 0 ? ZuModalOk : ZuModalCancel);
    }

    auto plain = MakeWindow("plain");
    plain->AddOkCancelButtons(true);
    auto* plainRow = static_cast<ZuLayoutSide*>(plain->layouts[0]);
    EXPECT_FALSE(plainRow->items[0]->GetFlag(ZuButtonFlag::Default)) << "noDefault";
    EXPECT_EQ(plain->windowHandlers.Count(), 1);
}

TEST_F(DialogButtons, LabeledControlsFillATwoColumnGrid) {
    auto window = MakeWindow("form");
    auto* gain = new ZuControl(window.get(), ZuString("gain"));
    // Returns the label it creates, named after the control with "Label" added: "gain" gives
    // "gainLabel".
    auto* label = window->AddLabeledControl(ZuString("Gain"), gain);
    ASSERT_EQ(window->layouts.Count(), 1) << "the first call makes the grid";
    auto* grid = dynamic_cast<ZuLayoutGrid*>(window->layouts[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount, 2);
    auto* text = dynamic_cast<ZuStatic*>(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ZuTest::Utf8(label->GetName()), "gainLabel");
    EXPECT_EQ(ZuTest::Utf8(text->GetContent().GetText()), "Gain");
    // The label has ratio 0 in both directions while the control keeps 100 across, so spare width
    // goes to the control and not to its caption.
    EXPECT_EQ(label->layoutRatioX, 0);
    EXPECT_EQ(label->layoutRatioY, 0);
    EXPECT_EQ(gain->layoutRatioX, 100);
    // The link goes from the control to its label.
    EXPECT_EQ(gain->linkedControl, label);

    auto* ratio = new ZuControl(window.get(), ZuString("ratio"));
    window->AddLabeledControl(ZuString("Ratio"), ratio);
    EXPECT_EQ(window->layouts.Count(), 1) << "the second call adds to the same grid";
    // Each call fills one row of two cells, the label in column 0 and the control in column 1.
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->GetRow(0).cells[0], label);
    EXPECT_EQ(grid->GetRow(0).cells[1], gain);
    EXPECT_EQ(grid->GetRow(1).cells[1], ratio);
}

} // namespace
