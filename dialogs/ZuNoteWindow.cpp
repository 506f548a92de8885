/*
 * Builds the two entry windows for messages to the maker and passes their fields to the submission
 * classes. The constructors lay out an explanation at the top, the labelled fields and the OK and
 * Cancel buttons; the caller then shows the window modally and decides by its result. The getters
 * and submit methods read the edits at the moment of the call, so the window must still exist
 * after it has closed. Errors from the submission classes are not caught here and reach the
 * caller.
 */
#include "dialogs/ZuNoteWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "dialogs/ZuDialogLayout.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kBitmapNotice = 2;
// Left and right, bottom, line breaks allowed.
constexpr uint32_t kSubmissionAlignment = 11;

ZuString TitleOr(const ZuString& title, const char* fallback) {
    return title.IsEmpty() ? ZuTranslate(ZuString(fallback)) : title;
}

// The id names the control and stays untranslated, while label and hint are translated for
// display. A null hint leaves the edit's hint text as it is.
ZuEdit* LabeledEdit(ZuControl* window, const char* id, const char* label, const char* hint) {
    auto* edit = new ZuEdit(window, ZuString(id), ZuString());
    if (hint) edit->hintText = ZuTranslate(ZuString(hint));
    window->AddLabeledControl(ZuTranslate(ZuString(label)), edit);
    return edit;
}

} // namespace

ZuNoteWindow::ZuNoteWindow(ZuControl* owner, const ZuString& windowName, const ZuString& title, const ZuContent* infoContent)
    : ZuWindow(owner, windowName, TitleOr(title, "Enter your note"), true) {
    ZuScopedAccess access(WindowLock(), W);
    ZuAttachDialogToOwner(this);
    // The pointer is tested first, so a null one is never dereferenced. When the explanation is
    // left out, the info member stays null, and code using it has to allow for that.
    if (infoContent && !infoContent->IsNull() && !infoContent->IsEmpty()) {
        info = new ZuStaticMultiLine(this, ZuString("info"));
        // Shared, not copied.
        info->SetContentQuiet(*infoContent);
        info->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
        info->aspectFactor = 2.0f;
        info->layoutRatioX = info->layoutRatioY = 100;
        (new ZuLayoutTop(this))->Add(info);
    }
    new ZuLayoutGrid(this, 2, 0);
    email = new ZuEdit(this, ZuString("email"), ZuString());
    AddLabeledControl(ZuTranslate(ZuString("E-mail")), email);
    // The member named text is the edit itself, not its string; GetText fetches the string.
    text = new ZuMultiLineEdit(this, ZuString("text"), ZuString());
    // A note is written afresh every time.
    text->SetFlag(ZuControlFlag::EnableSaveState, false);
    text->minimalClientWidth = text->minimalClientHeight = 300;
    // The note is the window's client control, while the e-mail field goes in as a labelled
    // control.
    SetClientControl(text);
    buttons.CreateOkCancel(this, true);
    buttons.okButton->SetDefault();
}

// The base window gets a null owner, so there is none to attach to here, unlike in ZuNoteWindow;
// the caller names the control it belongs to only when it shows the window.
ZuNoteWindowWithAttachement::ZuNoteWindowWithAttachement(const ZuString& windowName, const ZuString& title)
    : ZuWindow(nullptr, windowName, TitleOr(title, "Submit preset"), true) {
    ZuScopedAccess access(WindowLock(), W);
    ZuContent content = ZuContent::FromString(
        ZuTranslate(ZuString(
            "If you click Ok, current settings will be sent to Quillstone. We can then make it public in the next "
            "version or even create a template from it. You can specify info about you, which may be seen by all "
            "users of the preset. Creators of good presets may be also awarded by software for free.")),
        kSubmissionAlignment);
    // The data is made private before picture and arrangement are set, so the changes stay with
    // this content.
    ZuContentData& d = content.MakePrivate();
    d.SetStdBitmap(kBitmapNotice);
    d.arrangement = ZuContentData::ImageLeft;
    d.textOptions = kSubmissionAlignment;
    // A local is enough, since nothing refers to the explanation after construction; the four
    // edits are members because GetAuthor reads them later.
    auto* info = new ZuStaticMultiLine(this, ZuString("info"));
    info->SetContentQuiet(content);
    info->layoutRatioX = info->layoutRatioY = 100;
    info->minimalClientWidth = 300;
    info->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    (new ZuLayoutTop(this))->Add(info);

    // Only this helper object ends with the constructor. The buttons are created for the window
    // and are not reached through it again.
    ZuDialogButtons row;
    row.CreateOkCancel(this, true);
    new ZuLayoutOccupyBorder(this, 0, 8, 0, 8);
    new ZuLayoutGrid(this, 2, 0);
    name = LabeledEdit(this, "name", "Name", "Not required");
    email = LabeledEdit(this, "email", "E-mail", nullptr);
    website = LabeledEdit(this, "www", "Website", "Not required");
    note = LabeledEdit(this, "note", "Notes", "Not required");
}

ZuString ZuNoteWindow::GetEmail() const { return email->GetText(); }

ZuString ZuNoteWindow::GetText() const { return text->GetText(); }

// The strings go on unchecked and untrimmed; the check for an empty note happens in SubmitNote,
// whose exception passes through to the caller.
void ZuNoteWindow::Submit(const ZuString& url, const ZuString& subject, const ZuString& checkCode) {
    ZuNoteSubmission::SubmitNote(url, subject, checkCode, GetEmail(), GetText());
}

ZuSubmissionAuthor ZuNoteWindowWithAttachement::GetAuthor() const {
    // The values are matched to the structure's members by position. All four are strings, so a
    // changed order here or there would still compile and silently swap, say, website and notes.
    return ZuSubmissionAuthor{name->GetText(), email->GetText(), website->GetText(), note->GetText()};
}

// Goes through GetAuthor like the two submit methods, so the stored and the sent details come from
// the same reading of the fields.
void ZuNoteWindowWithAttachement::StoreAuthor(ZuXMLItem& element) const { GetAuthor().Store(element); }

// The author's details are read now, not when the document was built, so edits made in between are
// included.
void ZuNoteWindowWithAttachement::SubmitDocument(const ZuXMLItem& document, const ZuString& url,
                                                 const ZuString& subject, const ZuString& checkCode,
                                                 const ZuString& attachmentName) const {
    ZuPresetSubmission::SubmitDocument(document, url, subject, checkCode, attachmentName, GetAuthor());
}

// Same path as SubmitDocument for an attachment that already exists as a stream; only the source
// differs.
void ZuNoteWindowWithAttachement::SubmitStream(ZuStream& stream, const ZuString& url, const ZuString& subject,
                                               const ZuString& checkCode, const ZuString& attachmentName) const {
    ZuPresetSubmission::SubmitStream(stream, url, subject, checkCode, attachmentName, GetAuthor());
}
