// The text prompt through the modal driver: what it returns and leaves, its tree for each
// option, and the prompt shown without waiting.
#include "dialogs/ZuEditTextDialog.h"

#include "dialogs/ZuMessageDialogWindow.h"
#include "dialogs/ZuTextEntryPrompt.h"

#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuRotator.h"
#include "io/ZuCharFilters.h"
#include "tests/dialogs/support/DialogGui.h"
#include "values/number/ZuValueNumber.h"

#include "ZuStringTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

constexpr int32_t kReturn = 13;

class EditTextDialog : public DialogGui {};

// Run blocks until the prompt closes, so the steps are queued first and run inside its loop. They
// look the dialog up with Prompt(), because Run makes it and hands out no pointer.
TEST_F(EditTextDialog, RunReturnsTheTypedTextOnlyForOk) {
    struct Case {
        const char* what;
        std::function<void(DialogGui&, ZuEditTextDialog*)> end;
        bool result;
        // What the caller's string holds afterwards: the typed x when the prompt was accepted, the
        // untouched abc when it was not.
        const char* text;
    } cases[] = {
        {"Return", [](DialogGui& g, ZuEditTextDialog* d) { g.Key(d, kReturn); }, true, "x"},
        {"Ok", [](DialogGui& g, ZuEditTextDialog* d) { g.Click(d->okButton); }, true, "x"},
        {"Cancel", [](DialogGui& g, ZuEditTextDialog* d) { g.Click(d->cancelButton); }, false, "abc"},
        {"the close box", [](DialogGui& g, ZuEditTextDialog* d) { g.Close(d); }, false, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool selectedAll = false;
        // The selection is read before typing, since typing replaces it.
        Step([&] {
            ZuEditTextDialog* d = Prompt();
            ASSERT_NE(d, nullptr);
            // The -1 start values keep selectedAll false when there is no selection to read.
            int32_t first = -1, last = -1;
            if (d->editor->HasSelection()) d->editor->GetSelection(first, last);
            // The end index is inclusive: the three characters of abc are 0 to 2, so first 0 and
            // last 2 mean the whole text.
            selectedAll = first == 0 && last == 2;
            Type(d, u"x");
        });
        // A lone x shows that typing replaced abc; without the initial selection the field would
        // hold both. The check has to come before end, which closes the prompt.
        Step([&] {
            EXPECT_EQ(Utf8(Prompt()->editor->GetText()), "x");
            c.end(*this, Prompt());
        });
        // The string goes both ways: it supplies the initial text and receives the result. That is
        // why it is made anew for each case.
        ZuString text("abc");
        EXPECT_EQ(ZuEditTextDialog::Run(ZuContent::FromText("New name:", 24), text, true, owner.get(),
                                        ZuString("Rename")),
                  c.result);
        EXPECT_EQ(Utf8(text), c.text);
        EXPECT_TRUE(selectedAll) << "the initial text is not selected";
        // With the owner on top again, no prompt is left over for the next case to find.
        EXPECT_EQ(Top(), owner.get());
    }
}

// The tree is checked in the first step, while the prompt is up; what it displays and what it
// returns are compared after Run has come back.
TEST_F(EditTextDialog, TheTreeFollowsTheOptions) {
    struct Case {
        const char* info;
        const char* title;
        bool withCancel;
        bool password;
        const char* typed;
        // What the field displays, as opposed to what it holds. The password row types two
        // characters and expects the same masking symbol twice.
        const char* shown;
    } cases[] = {
        {"New name:", "Rename", true, false, "ab", "ab"},
        {"", "Rename", true, false, "ab", "ab"},
        {"New name:", "", false, false, "ab", "ab"},
        {"Password:", "Log in", true, true, "pw", "\xE2\x97\x8F\xE2\x97\x8F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info) + "|" + c.title);
        Step([&] {
            ZuEditTextDialog* d = Prompt();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(Utf8(d->GetName()), "EditDialog");
            EXPECT_EQ(d->sizex, 480);
            // An empty title starts with the terminating zero, so the third row expects no caption
            // at all rather than an empty one.
            EXPECT_EQ(d->captionType, *c.title ? ZuCaptionType::Large : ZuCaptionType::None);
            EXPECT_EQ(Find(d, "Info") != nullptr, *c.info != 0);
            EXPECT_EQ(d->info != nullptr, *c.info != 0);
            EXPECT_EQ(Utf8(d->editor->GetName()), "Editor");
            EXPECT_EQ(Utf8(d->okButton->GetName()), "Ok");
            EXPECT_TRUE(d->okButton->IsFlagSet(ZuButtonFlag::Default));
            // The modal value is what ShowModal returns when that button closes the dialog: 1 for
            // Ok, 2 for Cancel. Run turns it into true or false.
            EXPECT_EQ(d->okButton->GetModalValue(), 1);
            EXPECT_EQ(d->okButton->GetContent().Data()->image.number, 29);
            EXPECT_EQ(d->cancelButton != nullptr, c.withCancel);
            // The third row asks for no Cancel button, so the pointer is null there.
            if (d->cancelButton) {
                EXPECT_EQ(Utf8(d->cancelButton->GetName()), "Cancel");
                EXPECT_EQ(d->cancelButton->GetModalValue(), 2);
                EXPECT_EQ(d->cancelButton->GetContent().Data()->image.number, 28);
            }
            // Without info the edit takes the free space; with it, it sits above the buttons.
            if (!d->info) {
                EXPECT_EQ(d->clientControl, d->editor);
            } else {
                // An origin plus a size is the first position past a control, so equality means
                // that the two touch without overlapping.
                EXPECT_GE(d->editor->windowOriginY, d->info->windowOriginY + d->info->sizey);
            }
            EXPECT_GE(d->okButton->windowOriginY, d->editor->windowOriginY + d->editor->sizey);
            EXPECT_LE(d->okButton->windowOriginY + d->okButton->sizey, d->sizey);
            EXPECT_GT(d->editor->sizex, 0);
            EXPECT_TRUE(d->editor->HasFocus());
            // Exactly two characters are copied and each byte is widened to one UTF-16 unit, so a
            // new row needs a typed text of two ASCII characters.
            Type(d, std::u16string(c.typed, c.typed + 2));
        });
        std::string shown;
        Step([&] {
            // The display text is copied out before Return closes the prompt.
            shown = Utf8(Prompt()->editor->GetDisplayText());
            Key(Prompt(), kReturn);
        });
        ZuString text;
        EXPECT_TRUE(ZuEditTextDialog::Run(ZuContent::FromText(c.info, 24), text, c.withCancel, owner.get(),
                                          ZuString(c.title), nullptr, c.password));
        // The returned text is the real one even where the display is masked: pw comes back as pw.
        EXPECT_EQ(Utf8(text), c.typed);
        EXPECT_EQ(shown, c.shown);
    }
}

// The filter refuses single characters, not the whole input: of 4, a and 2 only the a is dropped,
// which leaves 42.
TEST_F(EditTextDialog, TheFilterKeepsOutWhatItRefuses) {
    Step([&] { Type(Prompt(), u"4a2"); });
    Step([&] { Key(Prompt(), kReturn); });
    ZuString text;
    EXPECT_TRUE(ZuEditTextDialog::Run(ZuContent(), text, false, owner.get(), ZuString(),
                                      &ZuCharFilter::IntegerFilter::Instance()));
    EXPECT_EQ(Utf8(text), "42");
}

// Here the dialog is built directly, not by Run, so its layout can be checked before any loop runs
// and its editor can still be read after ShowModal.
TEST_F(EditTextDialog, TheMultiLineFormStacksTheInfoOverABigEdit) {
    for (bool withInfo : {true, false}) {
        SCOPED_TRACE(withInfo);
        ZuEditTextDialog d(owner.get(), withInfo ? ZuContent::FromText("Notes:", 24) : ZuContent(),
                           ZuString("line 1\nline 2"), true, ZuString("Notes"), nullptr, false, true);
        EXPECT_EQ(Utf8(d.GetName()), "EditDialogMultiLine");
        // The member has the type of the plain edit, so only the cast tells whether the multi-line
        // one was made. ASSERT stops the test here if it was not.
        ASSERT_NE(dynamic_cast<ZuMultiLineEdit*>(d.editor), nullptr);
        EXPECT_EQ(d.info != nullptr, withInfo);
        EXPECT_GE(d.editor->sizey, 200);
        if (d.info) {
            EXPECT_EQ(d.info->layoutRatioY, 0);
            EXPECT_LE(d.info->windowOriginY + d.info->sizey, d.editor->windowOriginY);
        }
        EXPECT_GE(d.okButton->windowOriginY, d.editor->windowOriginY + d.editor->sizey);
        Step([&] { Click(d.okButton); });
        EXPECT_EQ(d.ShowModal(owner.get()), 1);
        // The line break in the initial text must come through unchanged.
        EXPECT_EQ(Utf8(d.editor->GetText()), "line 1\nline 2");
    }
}

// Records each text together with its sender, so equal indexes in the two vectors belong to the
// same call. Deriving from ZuEventTarget lets its method be passed to RunNoWait as the handler.
class TextReceiver : public ZuEventTarget {
public:
    void OnText(ZuOnStringParams* p) {
        texts.push_back(Utf8(p->text));
        senders.push_back(p->sender);
    }
    std::vector<std::string> texts;
    std::vector<ZuObject*> senders;
};

// No loop blocks here, so no steps are needed: the test acts on the returned dialog directly and
// pumps the messages itself.
TEST_F(EditTextDialog, RunNoWaitReturnsAtOnceAndSendsTheTextOnOk) {
    struct Case {
        bool ok;
        // Cancel must not call the receiver at all, so its list stays empty instead of holding an
        // empty string or the initial 3.
        std::vector<std::string> texts;
    } cases[] = {{true, {"7.5"}}, {false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok);
        TextReceiver receiver;
        ZuEditTextDialog* d = ZuEditTextDialog::RunNoWait(ZuContent::FromText("Enter new value", 24), ZuString("3"),
                                                          &receiver, &TextReceiver::OnText, true, owner.get());
        // Back at once, shown and modal, with no loop of its own.
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->GetFlag(ZuControlFlag::Modal));
        EXPECT_TRUE(d->GetFlag(ZuControlFlag::Visible));
        EXPECT_TRUE(receiver.texts.empty());
        Type(d, u"7.5");
        if (c.ok) Click(d->okButton);
        else Click(d->cancelButton);
        ws.PumpMessages(d);
        // The text has arrived once the messages are pumped, while the dialog still exists. The
        // same comparison after Process() shows that it is not sent a second time.
        EXPECT_EQ(receiver.texts, c.texts);
        if (c.ok) {
            EXPECT_EQ(receiver.senders.at(0), static_cast<ZuObject*>(d));
        }
        // Deleted once the posted events have run.
        ZuEventProcessor::Global().Process();
        // From here on d is only an address to look up; the dialog behind it is gone and must not
        // be read.
        EXPECT_FALSE(windows.ContainsWindow(d));
        EXPECT_EQ(receiver.texts, c.texts);
    }
}

TEST_F(EditTextDialog, AValueControlsTextEntryIsAPromptShownWithoutWaiting) {
    ZuMessageDialogWindow::InstallSeams(&windows);
    struct Case {
        const char* what;
        int end; // 0 Ok, 1 Cancel, 2 the close box, 3 the entry goes first
        std::vector<std::string> texts;
    } cases[] = {{"Ok", 0, {"12"}}, {"Cancel", 1, {}}, {"the close box", 2, {}}, {"withdrawn", 3, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> texts;
        // The callback holds a reference to texts, which is declared first and therefore outlives
        // the entry. The unique_ptr lets the last case destroy the entry while its prompt is still
        // up.
        auto entry = std::make_unique<ZuTextEntry>(owner.get(), ZuContent::FromText("Enter new value", 24),
                                                   ZuString("3"),
                                                   [&texts](const ZuString& t) { texts.push_back(Utf8(t)); });
        ZuEditTextDialog* d = Prompt();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ZuTextEntryPrompts::Get().PromptOf(entry.get()), d);
        // The prompt's wording goes into the caption here, which is why there is no info control.
        EXPECT_EQ(Utf8(d->GetCaption()), "Enter new value");
        EXPECT_EQ(d->info, nullptr);
        EXPECT_NE(d->cancelButton, nullptr);
        EXPECT_EQ(d->editor->showChar, 0);
        EXPECT_EQ(Utf8(d->editor->GetText()), "3");
        Type(d, u"12");
        switch (c.end) {
        case 0: Click(d->okButton); break;
        case 1: Click(d->cancelButton); break;
        case 2: Close(d); break;
        default: break;
        }
        ws.PumpMessages(d);
        // The withdrawn case ends here: no button was pressed, and destroying the entry has to
        // take its prompt along. The 12 already typed must not reach the callback.
        if (c.end == 3) entry.reset();
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(texts, c.texts);
        EXPECT_FALSE(windows.ContainsWindow(d)) << "the prompt stays";
        // After the withdrawn case the pointer is null, so only the other three can be asked
        // whether they are still open.
        if (entry) {
            EXPECT_FALSE(entry->IsOpen());
        }
    }
    // The backend and the error handler are set through static functions and not through the
    // fixture, so they are cleared by hand to keep them out of later tests.
    ZuTextEntry::SetBackend(nullptr);
    ZuEdit::SetErrorHandler(nullptr);
    windows.SetQuestionHook(nullptr);
}

TEST_F(EditTextDialog, AKnobsValueTypedIntoThePromptIsTaken) {
    ZuMessageDialogWindow::InstallSeams(&windows);
    auto* value = new ZuValueDouble(ZuValueBinding<double>::Own(250), 0.0, 1000.0);
    auto* knob = new ZuKnob(owner.get(), ZuString("k"), value, true);
    // This returns with the prompt already up, so the test can go on to drive it without queued
    // steps.
    knob->EditValueAsText(0);
    ZuEditTextDialog* d = Prompt();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Utf8(d->GetCaption()), "Enter new value");
    // The field starts with the number as the value formats it, with four decimals, not as the
    // plain 250 it was given.
    EXPECT_EQ(Utf8(d->editor->GetText()), "250.0000");
    // The prompt is owned by the window the knob sits in, not by the knob.
    EXPECT_EQ(d->owner, owner.get());
    // The whole text is selected: typing replaces it.
    Type(d, u"640");
    Key(d, kReturn);
    ws.PumpMessages(d);
    ZuEventProcessor::Global().Process();
    // 640 lies inside the range of 0 to 1000, so it is taken unclamped, and a double holds it
    // exactly, so plain equality will do.
    EXPECT_EQ(static_cast<ZuValueDouble*>(knob->GetValue())->GetValue(), 640.0);
    EXPECT_FALSE(windows.ContainsWindow(d));
    ZuTextEntry::SetBackend(nullptr);
    ZuEdit::SetErrorHandler(nullptr);
    windows.SetQuestionHook(nullptr);
}

} // namespace
