// The message boxes through the modal driver: each kind's tree, defaults and answers, the
// wrapped message and the cursor override around them.
#include "dialogs/ZuMessageDialogWindow.h"

#include "core/ZuSharedBuffer.h"
#include "core/system/ZuClipboard.h"
#include "dialogs/ZuEditTextDialog.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"

#include <string>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

// Runs message boxes to their end on a headless driver. A test first queues steps with Step and
// then makes the blocking show call, whose modal loop runs those steps and reaches the open box
// through Box(). The order matters: steps must be queued before the call, and the last one has to
// end the box, because the loop throws when it has no step left, which one test here provokes on
// purpose. What a step learns is copied into locals of the test, since the box is gone once the
// call returns.
constexpr int32_t kReturn = 13;
constexpr int32_t kEscape = 27;

// The 24 arrives in the content's textOptions. The wrapping test below shows that the box displays
// such a message with 8 instead.
ZuContent Message(const char* text) { return ZuContent::FromString(ZuString(text), 24); }

// What the tables compare of a button, in the order text, icon, modal value, so that {"Yes", 29,
// 3} is a Yes button with standard icon 29 that ends the loop with 3.
struct ButtonLook {
    std::string text;
    int32_t icon;
    int32_t modal;
};

class MessageDialogs : public DialogGui {
protected:
    // Keeps the order of box->buttons, so entry i describes buttons[i]. The image number counts as
    // an icon only if imageKind is StdIcon; other content yields -1, which no row of the table
    // expects.
    static std::vector<ButtonLook> Looks(ZuMessageDialogWindow* box) {
        std::vector<ButtonLook> out;
        for (ZuButton* b : box->buttons) {
            const ZuContent c = b->GetContent();
            out.push_back({Utf8(c.GetText()), c.Data()->imageKind == ZuContentData::StdIcon ? c.Data()->image.number : -1,
                           b->GetModalValue()});
        }
        return out;
    }
};

TEST_F(MessageDialogs, EachKindHasItsTitlePictureButtonsAndDefault) {
    enum Kind { Information, Error, QuestionYes, QuestionNo };
    // title is what the caller passes and shown the caption expected for it: an empty title falls
    // back to the text of the kind, any other is used as it is. defaultButton is an index into
    // buttons, not a modal value.
    struct Case {
        Kind kind;
        const char* title;
        const char* shown;
        int32_t bitmap;
        std::vector<ButtonLook> buttons;
        int32_t defaultButton;
    } cases[] = {
        {Information, "", "Information", 2, {{"", 29, 1}}, 0},
        {Information, "Done", "Done", 2, {{"", 29, 1}}, 0},
        {Error, "", "Error", 4, {{"Close", 16, 1}}, 0},
        {Error, "Oops", "Oops", 4, {{"Close", 16, 1}}, 0},
        {QuestionYes, "", "Question", 3, {{"Yes", 29, 3}, {"No", 16, 4}}, 0},
        {QuestionNo, "Sure?", "Sure?", 3, {{"Yes", 29, 3}, {"No", 16, 4}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Set from inside the step, so a show call that returns without running it cannot pass. An
        // ASSERT in the lambda leaves only the lambda, not the test.
        bool seen = false;
        Step([&] {
            ZuMessageDialogWindow* box = Box();
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(Utf8(box->GetCaption()), c.shown);
            EXPECT_EQ(box->owner, owner.get());
            EXPECT_TRUE(box->GetFlag(ZuControlFlag::Modal));
            EXPECT_FALSE(box->GetFlag(ZuControlFlag::ResizableX) || box->GetFlag(ZuControlFlag::ResizableY));
            // A quarter of a work area 1920 pixels wide; the monitor test below covers a second
            // width.
            EXPECT_EQ(box->sizex, 480);
            EXPECT_EQ(Utf8(box->info->GetName()), "Info");
            EXPECT_EQ(box->clientControl, box->info);
            EXPECT_EQ(Utf8(box->image->GetName()), "Image");
            const ZuContent picture = box->image->GetContent();
            EXPECT_EQ(picture.Data()->imageKind, ZuContentData::StdBitmap);
            EXPECT_EQ(picture.Data()->image.number, c.bitmap);
            const std::vector<ButtonLook> looks = Looks(box);
            // Has to stop here on a mismatch, because the loop indexes both lists with the same i.
            ASSERT_EQ(looks.size(), c.buttons.size());
            for (size_t i = 0; i < looks.size(); ++i) {
                EXPECT_EQ(looks[i].text, c.buttons[i].text) << i;
                EXPECT_EQ(looks[i].icon, c.buttons[i].icon) << i;
                EXPECT_EQ(looks[i].modal, c.buttons[i].modal) << i;
                // Default flag and focus must sit on the same button and on no other. In the last
                // row that is index 1, so Yes must have neither.
                const bool isDefault = int32_t(i) == c.defaultButton;
                EXPECT_EQ(box->buttons[i]->IsFlagSet(ZuButtonFlag::Default), isDefault) << i;
                EXPECT_EQ(box->buttons[i]->HasFocus(), isDefault) << i;
            }
            // Every button lies inside the box, below the message.
            for (ZuButton* b : box->buttons) {
                EXPECT_GT(b->sizex, 0);
                EXPECT_GE(b->windowOriginY, box->info->windowOriginY + box->info->sizey);
                EXPECT_LE(b->windowOriginY + b->sizey, box->sizey);
            }
            // Ends the box through its default button, which also decides the answer: with
            // QuestionNo it presses No and AskQuestion returns false.
            Key(box, kReturn);
        });
        const ZuString title(c.title);
        switch (c.kind) {
        case Information: ZuMessageDialogWindow::ShowInformation(Message("Saved."), owner.get(), title); break;
        case Error: ZuMessageDialogWindow::ShowError(Message("Broken."), owner.get(), title); break;
        case QuestionYes:
            // The third argument selects the default button. As the step answers with Return, the
            // result equals that argument in both question cases.
            EXPECT_TRUE(ZuMessageDialogWindow::AskQuestion(Message("Go on?"), owner.get(), true, title));
            break;
        case QuestionNo:
            EXPECT_FALSE(ZuMessageDialogWindow::AskQuestion(Message("Go on?"), owner.get(), false, title));
            break;
        }
        EXPECT_TRUE(seen);
        // The box is gone with its show operation.
        EXPECT_EQ(Top(), owner.get());
    }
}

TEST_F(MessageDialogs, AQuestionAnswersYesOnlyForYes) {
    // Default No throughout; each script ends the question once.
    struct Case {
        const char* what;
        // The driver is passed in as a parameter, so the table's lambdas need no capture.
        std::function<void(DialogGui&, ZuMessageDialogWindow*)> act;
        bool answer;
    } cases[] = {
        {"Return presses the default No", [](DialogGui& g, ZuMessageDialogWindow* b) { g.Key(b, kReturn); }, false},
        {"Yes", [](DialogGui& g, ZuMessageDialogWindow* b) { g.Click(b->buttons[0]); }, true},
        {"No", [](DialogGui& g, ZuMessageDialogWindow* b) { g.Click(b->buttons[1]); }, false},
        {"the close box", [](DialogGui& g, ZuMessageDialogWindow* b) { g.Close(b); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool openAfterEscape = false;
        // Escape gets a step of its own. The next step can run only if the loop goes on, and it
        // checks that the question is still open and modal before it gives the real answer.
        Step([&] { Key(Box(), kEscape); });
        Step([&] {
            openAfterEscape = Box() && Box()->GetFlag(ZuControlFlag::Modal);
            c.act(*this, Box());
        });
        // Starts as the opposite of the expected answer, so a call that throws before it assigns a
        // result fails the comparison too.
        bool answer = !c.answer;
        const auto raised = ZuTest::Raised([&] { answer = ZuMessageDialogWindow::AskQuestion(Message("Delete it?"), owner.get(), false); });
        EXPECT_EQ(raised.first, "");
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(openAfterEscape) << "Escape closed the question";
    }
}

TEST_F(MessageDialogs, EscapeClosesTheOtherKinds) {
    // One step per box is enough proof: had Escape left the box open, the loop would have thrown
    // for want of a second step.
    Step([&] { Key(Box(), kEscape); });
    ZuMessageDialogWindow::ShowError(Message("Broken."), owner.get());
    Step([&] { Key(Box(), kEscape); });
    ZuMessageDialogWindow::ShowInformation(Message("Saved."), owner.get());
    EXPECT_EQ(Top(), owner.get());
}

TEST_F(MessageDialogs, BoxesAreAQuarterOfTheOwnersMonitorsWorkArea) {
    // The corners are inclusive. The work areas are 1919 - 0 + 1 = 1920 and 3199 - 1920 + 1 = 1280
    // pixels wide, and a quarter of them gives the 480 and 320 expected below.
    ws.SetMonitors({{ZuRect(0, 0, 1919, 1079), ZuRect(0, 0, 1919, 1039)},
                    {ZuRect(1920, 0, 3199, 1023), ZuRect(1920, 0, 3199, 999)}});
    struct Case {
        int32_t ownerX;
        int32_t width;
    } cases[] = {{100, 480}, {2000, 320}};
    for (const Case& c : cases) {
        // The owner is 400 pixels wide and lies wholly on one monitor: 100 to 499 on the first,
        // 2000 to 2399 on the second. This leaves no doubt which work area applies.
        owner->SetWindowRect(ZuRect(c.ownerX, 50, c.ownerX + 399, 349));
        int32_t width = 0, promptWidth = 0;
        Step([&] {
            width = Box()->sizex;
            Key(Box(), kReturn);
        });
        ZuMessageDialogWindow::ShowInformation(Message("Saved."), owner.get());
        Step([&] {
            promptWidth = Top()->sizex;
            Key(Top(), kReturn);
        });
        ZuString text;
        // The text prompt is held to the same width as the message box, so a change to the width
        // rule has to keep the two in step.
        ZuEditTextDialog::Run(ZuContent(), text, true, owner.get());
        EXPECT_EQ(width, c.width) << c.ownerX;
        EXPECT_EQ(promptWidth, c.width) << c.ownerX;
    }
}

TEST_F(MessageDialogs, ASingleLineMessageWrapsAndTheBoxGrowsWithIt) {
    const std::string sentence = "The preset could not be written because the folder is read-only. ";
    // alignment is what the caller sets and shown what the label inside the box carries. The value
    // 24 becomes 8, while 1 | 4 comes through unchanged.
    struct Case {
        int repeats;
        uint32_t alignment;
        uint32_t shown;
    } cases[] = {{1, 24, 8}, {6, 24, 8}, {6, 1 | 4, 1 | 4}};
    std::vector<int32_t> heights, infoHeights;
    int32_t lineHeight = 0;
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.repeats; ++i) text += sentence;
        const ZuContent message = ZuContent::FromString(ZuString(text.c_str()), c.alignment);
        Step([&] {
            ZuMessageDialogWindow* box = Box();
            EXPECT_EQ(box->info->GetContent().Data()->textOptions, c.shown);
            heights.push_back(box->sizey);
            infoHeights.push_back(box->info->sizey);
            if (!lineHeight) lineHeight = box->info->sizey;
            Key(box, kReturn);
        });
        ZuMessageDialogWindow::ShowInformation(message, owner.get());
        // The caller's content is left as it was.
        EXPECT_EQ(message.Data()->textOptions, c.alignment);
    }
    // Each round adds one height from inside its step; the checks below index all three.
    ASSERT_EQ(heights.size(), 3u);
    // Six sentences take several lines at 480 pixels; the box grows with them and stays
    // within the work area.
    EXPECT_GT(infoHeights[1], 3 * infoHeights[0] / 2);
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_LT(heights[1], 1040);
    // Rounds 1 and 2 differ only in alignment, which must not affect where the text wraps or how
    // tall the box gets.
    EXPECT_EQ(heights[2], heights[1]);
}

TEST_F(MessageDialogs, AForcedWaitCursorIsLiftedMeanwhileAndForcedAgainAfterwards) {
    struct Case {
        const char* what;
        bool throws;
    } cases[] = {{"closed", false}, {"the toolkit throws", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows.SetCursorOverride(ZuStdCursor::Wait);
        // Neither -1, which stands for no override, nor a value expected elsewhere, so a step that
        // did not run shows up as a failure.
        int32_t during = -2;
        if (!c.throws) {
            Step([&] {
                during = windows.GetCursorOverride();
                Key(Box(), kReturn);
            });
            ZuMessageDialogWindow::ShowError(Message("Broken."), owner.get());
            EXPECT_EQ(during, -1);
        } else {
            // No scripted step: the headless modal loop throws out of the show operation.
            EXPECT_EQ(ZuTest::MessageOf([&] { ZuMessageDialogWindow::AskQuestion(Message("?"), owner.get(), true); }),
                      "Modal loop: no scripted step left.");
        }
        // Checked for both ways out of the show call, the normal return and the exception. The
        // override must come back even when the stack unwinds.
        EXPECT_EQ(windows.GetCursorOverride(), ZuStdCursor::Wait);
        windows.SetCursorOverride(-1);
    }
}

TEST_F(MessageDialogs, TheCloseQuestionAndTheWindowsQuestionAreTheseBoxes) {
    // Routes the close question of a window and the AskQuestion of windows to these message boxes,
    // so the steps below can find them with Box(). The hook is taken off again at the end of the
    // test.
    ZuMessageDialogWindow::InstallSeams(&windows);
    owner->SetFlag(ZuControlFlag::ConfirmClose, true);
    std::string asked;
    Step([&] {
        asked = Utf8(Box()->info->GetContent().GetText());
        // The close question defaults to Yes.
        EXPECT_TRUE(Box()->buttons[0]->IsFlagSet(ZuButtonFlag::Default));
        Click(Box()->buttons[0]);
    });
    EXPECT_TRUE(owner->QueryClose());
    EXPECT_EQ(asked, "Are you sure you want to close the application?");
    // The default passed below is Yes, yet the close box must still answer false: closing is not
    // the same as pressing the default.
    Step([&] { Close(Box()); });
    EXPECT_FALSE(windows.AskQuestion(Message("Really?"), owner.get(), true, ZuString()));
    windows.SetQuestionHook(nullptr);
}

TEST_F(MessageDialogs, AnEditsClipboardErrorIsAnErrorBox) {
    ZuMessageDialogWindow::InstallSeams(&windows);
    auto* edit = new ZuEdit(owner.get(), ZuString("field"), ZuString("kept"));
    // The clipboard holds something, but no text.
    ZuClipboard::SetData(ZuClipboard::RegisterFormat(ZuString("DialogTestOther")), ZuSharedBuffer::Allocate(4));
    std::string title, message;
    Step([&] {
        title = Utf8(Box()->GetCaption());
        message = Utf8(Box()->info->GetContent().GetText());
        EXPECT_EQ(Box()->owner, owner.get());
        Key(Box(), kReturn);
    });
    // Blocks in the modal loop of the error box until the step presses Return. The field must keep
    // its old text after the failed paste.
    edit->Paste();
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(message, "No data present in clipboard.");
    EXPECT_EQ(Utf8(edit->GetText()), "kept");
    // The handler is set on the class, not on this edit, so it would otherwise stay in place after
    // the test.
    ZuEdit::SetErrorHandler(nullptr);
    windows.SetQuestionHook(nullptr);
}

} // namespace
