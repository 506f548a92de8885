// The note window and the preset submission window: their trees, defaults and the run the
// caller makes of them.
#include "dialogs/ZuNoteWindow.h"

#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuStringTestSupport.h"

#include <string>

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

// Checks the note window and the submission window in two stages: first the controls as
// constructed, then a modal run played by queued steps. ShowModal blocks while its loop runs the
// steps in the order they were queued, so they are set up before the call and the last one ends
// the window. Its result is the modal value of the button that ended the run, 1 for OK. The
// windows are locals of the test, so their fields can still be read after the run.
constexpr int32_t kReturn = 13;

class NoteWindows : public DialogGui {};

TEST_F(NoteWindows, TheNoteWindow) {
    // Lives outside the loop because the window shares its data; the check below compares the data
    // pointers.
    ZuContent info = ZuContent::FromText("Tell us what you think.", 8);
    struct Case {
        const char* title;
        const char* shown;
        bool withInfo;
    } cases[] = {{"", "Enter your note", false}, {"Feedback", "Feedback", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ZuNoteWindow w(owner.get(), ZuString("note"), ZuString(c.title), c.withInfo ? &info : nullptr);
        w.SetFlag(ZuControlFlag::AutoSaveState, false);
        EXPECT_EQ(Utf8(w.GetName()), "note");
        EXPECT_EQ(Utf8(w.GetCaption()), c.shown);
        // Without an info content the window has no such control at all, rather than an empty one.
        // This is why w.info is tested for null before its position is read.
        EXPECT_EQ(Find(&w, "info") != nullptr, c.withInfo);
        if (c.withInfo) {
            // Shared, not copied.
            EXPECT_EQ(w.info->GetContent().Data(), info.Data());
            EXPECT_FLOAT_EQ(w.info->aspectFactor, 2.0f);
        }
        EXPECT_EQ(Utf8(w.email->GetName()), "email");
        EXPECT_NE(Find(&w, "emailLabel"), nullptr);
        EXPECT_EQ(w.clientControl, w.text);
        EXPECT_FALSE(w.text->GetFlag(ZuControlFlag::EnableSaveState));
        ASSERT_NE(w.buttons.okButton, nullptr);
        ASSERT_NE(w.buttons.cancelButton, nullptr);
        EXPECT_TRUE(w.buttons.okButton->IsFlagSet(ZuButtonFlag::Default));
        // These values come back from ShowModal: 1 is what the run below expects after the click
        // on OK, and 2 belongs to Cancel.
        EXPECT_EQ(w.buttons.okButton->GetModalValue(), 1);
        EXPECT_EQ(w.buttons.cancelButton->GetModalValue(), 2);
        // Laid out: the info on top, the e-mail row, the note, the buttons at the bottom.
        Step([&] {
            EXPECT_TRUE(w.text->GetText().IsEmpty()) << "the note is not empty when it opens";
            const int32_t emailTop = w.email->windowOriginY;
            if (w.info) {
                EXPECT_LT(w.info->windowOriginY, emailTop);
            }
            // Apart from the info, the caption panel and the e-mail row itself, nothing visible
            // with a height may start above the e-mail field. Hidden or zero-height children are
            // passed over, as their position says nothing about the layout.
            for (int32_t i = 0; i < w.ChildCount(); ++i) {
                ZuControl* child = w.Child(i);
                if (child != w.info && Utf8(child->GetName()) != "CaptionPanel" && child->GetFlag(ZuControlFlag::Visible) && child->sizey > 0 &&
                    child != w.email && Utf8(child->GetName()) != "emailLabel") {
                    EXPECT_GE(child->windowOriginY, emailTop) << Utf8(child->GetName());
                }
            }
            EXPECT_GT(w.text->windowOriginY, emailTop);
            EXPECT_GE(w.buttons.okButton->windowOriginY, w.text->windowOriginY + w.text->sizey);
            // The focus starts in the first field, the e-mail address.
            EXPECT_TRUE(w.email->HasFocus());
            // Typed text goes to the field that has the focus. Key 9 then moves the focus on to
            // the note, which the next step confirms before it types there.
            Type(&w, u"me@example.org");
            Key(&w, 9);
        });
        Step([&] {
            EXPECT_TRUE(w.text->HasFocus());
            Type(&w, u"Nice");
        });
        Step([&] { Click(w.buttons.okButton); });
        // Runs the three steps queued above: address, note, click on OK. The two texts are read
        // afterwards to show that each went to its own field.
        EXPECT_EQ(w.ShowModal(owner.get()), 1);
        EXPECT_EQ(Utf8(w.text->GetText()), "Nice");
        EXPECT_EQ(Utf8(w.email->GetText()), "me@example.org");
    }
}

TEST_F(NoteWindows, TheSubmissionWindow) {
    struct Case {
        const char* title;
        const char* shown;
    } cases[] = {{"", "Submit preset"}, {"Send it", "Send it"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ZuNoteWindowWithAttachement w(ZuString("SendPreset"), ZuString(c.title));
        w.SetFlag(ZuControlFlag::AutoSaveState, false);
        EXPECT_EQ(Utf8(w.GetCaption()), c.shown);
        EXPECT_EQ(w.owner, nullptr);
        EXPECT_EQ(w.clientControl, nullptr);
        // Find returns a plain control and static_cast does not check the type, so this relies on
        // the control named info being a ZuStatic. A null result passes through the cast and is
        // caught by the next line.
        auto* info = static_cast<ZuStatic*>(Find(&w, "info"));
        ASSERT_NE(info, nullptr);
        const ZuContentData* d = info->GetContent().Data();
        EXPECT_EQ(d->imageKind, ZuContentData::StdBitmap);
        EXPECT_EQ(d->image.number, 2);
        EXPECT_EQ(d->textOptions, 11u);
        // With a start position of 0, rfind can match only at the very beginning, so this tests a
        // prefix and leaves the rest of the text free.
        EXPECT_EQ(Utf8(info->GetContent().GetText()).rfind("If you click Ok, current settings", 0), 0u);
        // id is the name of the edit and also the stem of its label's name: "www" leads to
        // "wwwLabel". Only the e-mail row has an empty hint; the other three are marked as not
        // required.
        struct Row {
            ZuEdit* edit;
            const char* id;
            const char* label;
            const char* hint;
        } rows[] = {{w.name, "name", "Name", "Not required"},
                    {w.email, "email", "E-mail", ""},
                    {w.website, "www", "Website", "Not required"},
                    {w.note, "note", "Notes", "Not required"}};
        for (const Row& r : rows) {
            SCOPED_TRACE(r.id);
            ASSERT_NE(r.edit, nullptr);
            EXPECT_EQ(Utf8(r.edit->GetName()), r.id);
            EXPECT_FALSE(r.edit->GetEditFlag(ZuEdit::MultiLine));
            EXPECT_EQ(Utf8(r.edit->hintText), r.hint);
            // The joined string is a temporary that lives until the end of the full expression, so
            // its c_str() stays valid during the Find call.
            auto* label = static_cast<ZuStatic*>(Find(&w, (std::string(r.id) + "Label").c_str()));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(Utf8(label->GetContent().GetText()), r.label);
            EXPECT_EQ(label->GetContent().Data()->textOptions, 24u);
        }
        auto* ok = static_cast<ZuButton*>(Find(&w, "okbutton"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->IsFlagSet(ZuButtonFlag::Default));
        ASSERT_NE(Find(&w, "cancelbutton"), nullptr);
        Step([&] {
            // The rows in order below the info, the buttons below them.
            int32_t top = info->windowOriginY + info->sizey;
            for (const Row& r : rows) {
                EXPECT_GE(r.edit->windowOriginY, top) << r.id;
                // Moves the limit to the lower edge of this row, so the next field must start at
                // or below it and rows cannot overlap. After the loop it is the lower edge of the
                // notes row, which the OK button is measured against.
                top = r.edit->windowOriginY + r.edit->sizey;
            }
            EXPECT_GE(ok->windowOriginY, top);
            // The focus is in one field; the other empty ones would paint their hint.
            Key(&w, kReturn);
        });
        // The step pressed Return, so the 1 shows that the key reached the default OK button even
        // though an edit has the focus.
        EXPECT_EQ(w.ShowModal(nullptr), 1);
    }
}

TEST_F(NoteWindows, CancelAndTheCloseBoxEndWithoutOk) {
    for (bool closeBox : {false, true}) {
        ZuNoteWindow w(owner.get(), ZuString("note"), ZuString(), nullptr);
        w.SetFlag(ZuControlFlag::AutoSaveState, false);
        Step([&] {
            if (closeBox) Close(&w);
            else Click(w.buttons.cancelButton);
        });
        // Only a result other than OK is required, for Cancel and the close box alike. The exact
        // value each one gives is not fixed here.
        EXPECT_NE(w.ShowModal(owner.get()), 1) << closeBox;
    }
}

} // namespace
