#pragma once
// Notes and presets for the maker's submission service: one HTTP/1.0 form post each, signed
// with a hash over the check code, the subject and the sender's address. Nothing of a post is
// logged: e-mail and notes travel in clear.

#include "core/ZuString.h"
#include "io/xml/ZuXMLItem.h"

class ZuStream;

class ZuNoteSubmission {
public:
    // Upper-case hex MD5 of the 8-bit bytes of check code, subject and e-mail, nothing between.
    static ZuString MakeHash(const ZuString& checkCode, const ZuString& subject, const ZuString& email);

    // Posts "email", "text", "subject", "hash" and, when attachmentName is not empty,
    // "attachementname" and "attachementhex" (hexadecimal data) or "attachement". Returns when
    // the service accepted: a 2xx status and an empty reply text (ZuStream::ReadAllText).
    // Otherwise raises: the reply text as received, or, without one, the status.
    static void Post(const ZuString& url, const ZuString& subject, const ZuString& checkCode, const ZuString& text,
                     const ZuString& email, const ZuString& attachmentName, const ZuString& attachmentData,
                     bool dataIsHex);

    // The note of the "Contact support" window; an empty text raises "You did not specify any note.".
    static void SubmitNote(const ZuString& url, const ZuString& subject, const ZuString& checkCode,
                           const ZuString& email, const ZuString& text);
};

// The author's fields of a preset submission.
struct ZuSubmissionAuthor {
    ZuString name, email, website, notes;

    // "Name", "Email", "WWW" for the fields that are not empty; the notes as the text.
    void Store(ZuXMLItem& author) const;
    // "TESTING PRESET\n", then "Name: ", "E-mail: ", "WWW: ", "Notes: " lines of the fields
    // that are not empty.
    ZuString SubmissionText() const;
};

// A preset submission: root "TESTINGPRESET" with the "preset" the caller filled and the
// "AUTHOR" element.
class ZuPresetSubmission {
public:
    ZuPresetSubmission();
    // The element the plug-in stores its settings into; its "name" is set by Submit.
    ZuXMLItem& Preset() noexcept { return *preset_; }
    ZuXMLItem& Document() noexcept { return document_; }

    // Names the preset "TEST " + author name, fills the first "AUTHOR" child (appended when
    // missing) and posts the indented "utf-8" document as "attachementhex" named
    // productName + "presets" + local date and time + ".xml".
    void Submit(const ZuString& url, const ZuString& productName, const ZuString& subject,
                const ZuString& checkCode, const ZuSubmissionAuthor& author);
    // The same for a document the caller holds.
    static void SubmitDocument(const ZuXMLItem& document, const ZuString& url, const ZuString& subject,
                               const ZuString& checkCode, const ZuString& attachmentName,
                               const ZuSubmissionAuthor& author);
    static void SubmitStream(ZuStream& stream, const ZuString& url, const ZuString& subject,
                             const ZuString& checkCode, const ZuString& attachmentName,
                             const ZuSubmissionAuthor& author);

private:
    ZuXMLItem document_;
    ZuXMLItem* preset_;
};
