#pragma once

#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"
#include "presets/exchange/ZuNoteSubmission.h"

class ZuStream;
class ZuXMLItem;

class ZuEdit;
class ZuMultiLineEdit;
class ZuStaticMultiLine;

// A free note with an optional e-mail address for the maker. The caller shows it modally and
// reads the fields after the result Ok; the window sends, checks and keeps nothing.
class ZuNoteWindow : public ZuWindow {
public:
    // info null or empty: no explanation above the fields.
    ZuNoteWindow(ZuControl* owner, const ZuString& name, const ZuString& title, const ZuContent* info);

    // Copies of the fields.
    ZuString GetEmail() const;
    ZuString GetText() const;
    // Posts the note as typed (ZuNoteSubmission::SubmitNote): an empty note raises "You did not
    // specify any note." and sends nothing.
    void Submit(const ZuString& url, const ZuString& subject, const ZuString& checkCode);

    ZuStaticMultiLine* info = nullptr;
    ZuEdit* email = nullptr;
    ZuMultiLineEdit* text = nullptr;
    ZuDialogButtons buttons;
};

// The author's details that go with a submitted preset.
class ZuNoteWindowWithAttachement : public ZuWindow {
public:
    ZuNoteWindowWithAttachement(const ZuString& name, const ZuString& title);

    // The four fields as typed.
    ZuSubmissionAuthor GetAuthor() const;
    // "Name", "Email", "WWW" of the fields that are not empty, the notes as the text.
    void StoreAuthor(ZuXMLItem& element) const;
    // The document's indented "utf-8" form as the attachment (hexadecimal), with the author's
    // text and the E-mail field.
    void SubmitDocument(const ZuXMLItem& document, const ZuString& url, const ZuString& subject,
                        const ZuString& checkCode, const ZuString& attachmentName) const;
    void SubmitStream(ZuStream& stream, const ZuString& url, const ZuString& subject, const ZuString& checkCode,
                      const ZuString& attachmentName) const;

    ZuEdit* name = nullptr;
    ZuEdit* email = nullptr;
    ZuEdit* website = nullptr;
    ZuEdit* note = nullptr;
};
