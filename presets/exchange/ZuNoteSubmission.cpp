/*
 * Sends a note or a preset document as one form post and turns the answer into a plain return or
 * an exception. Both kinds end in Post: a note goes there directly, while a preset passes from
 * Submit through SubmitDocument and SubmitStream, which turn it into bytes and then into hex text.
 * Callers hand over the check code, and Post derives the hash from it.
 */
#include "presets/exchange/ZuNoteSubmission.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuDateTime.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"
#include "io/net/ZuHTTPStream.h"

namespace {
constexpr int32_t kRedirects = 5;
// Refusals are short texts; a body past this is no answer of the service.
constexpr int64_t kMaxReplyBytes = 1 << 20;

void AddField(ZuAttributeList& fields, const char* name, const ZuString& value) {
    fields.Append(new ZuAttribute(ZuString(name), value));
}
} // namespace

// The order of the parts is part of the result, so the receiving side has to feed them the same
// way. An empty part adds nothing.
ZuString ZuNoteSubmission::MakeHash(const ZuString& checkCode, const ZuString& subject, const ZuString& email) {
    ZuMD5Stream md5;
    for (const ZuString* part : {&checkCode, &subject, &email}) {
        const ZuSharedBuffer bytes = part->ToASCII(false);
        if (bytes.Size() > 0) md5.Write(bytes.Data(), static_cast<int32_t>(bytes.Size()));
    }
    // MD5 appends its padding and the message length at the end, so the digest exists only after
    // this call.
    md5.Finish();
    ZuMemoryStream digest;
    md5.WriteDigest(digest);
    return digest.ToHexText(true);
}

void ZuNoteSubmission::Post(const ZuString& url, const ZuString& subject, const ZuString& checkCode,
                            const ZuString& text, const ZuString& email, const ZuString& attachmentName,
                            const ZuString& attachmentData, bool dataIsHex) {
    ZuAttributeList fields;
    AddField(fields, "email", email);
    AddField(fields, "text", text);
    AddField(fields, "subject", subject);
    AddField(fields, "hash", MakeHash(checkCode, subject, email));
    // The name alone decides whether there is an attachment: data passed with an empty name is not
    // sent.
    if (!attachmentName.IsEmpty()) {
        AddField(fields, "attachementname", attachmentName);
        AddField(fields, dataIsHex ? "attachementhex" : "attachement", attachmentData);
    }
    ZuString host, path;
    uint16_t port = 80;
    ZuHTTPStream::SplitURL(url, host, path, port);
    ZuHTTPStream http;
    http.SetMaxBodySize(kMaxReplyBytes);
    http.PreparePost(host, path, &fields, port);
    const bool accepted = http.SendRequest(kRedirects);
    // The text is read after a refusal as well, since it becomes the message of the exception
    // below.
    const ZuString reply = http.ReadAllText(false);
    // An empty body is acceptance only from a service that said so: a missing page or a
    // failing server answers with an empty body too.
    if (accepted && reply.IsEmpty()) return;
    // Text counts as a refusal even with an accepting status. Only an empty body without
    // acceptance reaches the status message after this.
    if (!reply.IsEmpty()) throw ZuException(ZuString(), reply, ZuException::Failure);
    ZuRaise(ZuException::Failure, "The submission service did not accept the post (HTTP status {0}).",
            http.GetStatus());
}

void ZuNoteSubmission::SubmitNote(const ZuString& url, const ZuString& subject, const ZuString& checkCode,
                                  const ZuString& email, const ZuString& text) {
    if (text.IsEmpty()) ZuRaise(ZuException::Failure, "You did not specify any note.");
    Post(url, subject, checkCode, text, email, ZuString(), ZuString(), false);
}

// An empty field leaves the attribute or text that the element already has as it is.
void ZuSubmissionAuthor::Store(ZuXMLItem& author) const {
    if (!name.IsEmpty()) author.SetAttribute("Name", name);
    if (!email.IsEmpty()) author.SetAttribute("Email", email);
    if (!website.IsEmpty()) author.SetAttribute("WWW", website);
    if (!notes.IsEmpty()) author.SetText(notes);
}

// With name "Ann", notes "Hi" and the rest empty, the result is "TESTING PRESET\nName: Ann\nNotes:
// Hi\n".
ZuString ZuSubmissionAuthor::SubmissionText() const {
    ZuString text("TESTING PRESET\n");
    const struct {
        const char* label;
        const ZuString* value;
    } lines[] = {{"Name: ", &name}, {"E-mail: ", &email}, {"WWW: ", &website}, {"Notes: ", &notes}};
    for (const auto& line : lines) {
        if (line.value->IsEmpty()) continue;
        text.AppendText(line.label);
        text.Append(*line.value);
        text.AppendChar('\n');
    }
    return text;
}

// The preset element is built with the document as its parent, so document_ has to stay declared
// before preset_.
ZuPresetSubmission::ZuPresetSubmission() : document_("TESTINGPRESET"), preset_(new ZuXMLItem("preset", &document_)) {}

void ZuPresetSubmission::Submit(const ZuString& url, const ZuString& productName, const ZuString& subject,
                                const ZuString& checkCode, const ZuSubmissionAuthor& author) {
    // Name and author go into the document before it is serialized, so the attachment carries them
    // too.
    preset_->SetAttribute("name", ZuString::ConcatText("TEST ", author.name));
    author.Store(*document_.GetOrAddSubItem("AUTHOR"));
    // The name is put together in a copy: product "Demo" starts it as "Demopresets", and the time
    // and extension follow.
    ZuString attachment = ZuString(productName).Concat(ZuString("presets"));
    attachment.Append(ZuDateTime::Now().ToText());
    attachment.AppendText(".xml");
    SubmitDocument(document_, url, subject, checkCode, attachment, author);
}

void ZuPresetSubmission::SubmitDocument(const ZuXMLItem& document, const ZuString& url, const ZuString& subject,
                                        const ZuString& checkCode, const ZuString& attachmentName,
                                        const ZuSubmissionAuthor& author) {
    ZuMemoryStream memory;
    document.SaveToStream(memory, false, "utf-8");
    SubmitStream(memory, url, subject, checkCode, attachmentName, author);
}

// The final true tells Post that the data is hexadecimal, which selects the "attachementhex"
// field.
void ZuPresetSubmission::SubmitStream(ZuStream& stream, const ZuString& url, const ZuString& subject,
                                      const ZuString& checkCode, const ZuString& attachmentName,
                                      const ZuSubmissionAuthor& author) {
    ZuNoteSubmission::Post(url, subject, checkCode, author.SubmissionText(), author.email, attachmentName,
                           stream.ToHexText(true), true);
}
