/*
 * Builds the uninstall note, runs the removal and words its outcome. Remove drives a Steps object
 * in a fixed order and gathers error counts, refused names and an early failure in a Result, which
 * ClosingMessage then turns into the text for the user. The window supplies the Steps and shows
 * that text.
 */
#include "installer/uninstall/ZuUninstaller.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "installer/ZuUninstallRegistration.h"
#include "io/xml/ZuXMLItem.h"

// The index is the box number, so the order must match the checked array given to NoteText. The
// tags go into the note as they stand.
const char* const ZuUninstall::kReasons[kReasonCount] = {
    "I like it, I will install it again.",
    "It is too complicated for me.",
    "It is too slow.",
    "I just don't like it.",
    "It does not work... <i>(please specify what it does)</i>",
    "I use another software... <i>(please specify)</i>",
    "Something else... <i>(please specify)</i>",
};

// With only box 2 checked and the comments "  too big ", text becomes "It is too slow.", three
// line feeds (one of the reason, two of the separator) and "too big". When it returns false, text
// is left as it was.
bool ZuUninstall::NoteText(const bool checked[kReasonCount], const ZuString& comments, ZuString& text) {
    ZuString reasons;
    for (int32_t i = 0; i < kReasonCount; ++i) {
        if (!checked[i]) continue;
        reasons.Append(ZuString(kReasons[i]));
        reasons.AppendChar('\n');
    }
    // White space is every code up to 32.
    int32_t start = 0, end = comments.Length();
    while (start < end && comments.At(start) <= 32) ++start;
    while (end > start && comments.At(end - 1) <= 32) --end;
    const ZuString trimmed = comments.Mid(start, end - start);
    if (reasons.IsEmpty() && trimmed.IsEmpty()) return false;
    text = reasons;
    text.Append(ZuString("\n\n"));
    text.Append(trimmed);
    return true;
}

ZuString ZuUninstall::NoteSubject(const ZuString& productName) {
    return ZuString("UNINSTALLATION - ").Concat(productName);
}

void ZuUninstall::Steps::RemoveEntry(const ZuXMLItem& state) { ZuUninstallRegistration::Remove(state); }

// The record is destroyed last: if an earlier step throws, setup.state is still there and the
// uninstaller can be opened again. Files that stay behind do not stop the run; they only raise the
// error count.
ZuUninstall::Result ZuUninstall::Remove(ZuXMLItem& state, const ZuString& mainPath, Steps& steps) {
    Result result;
    try {
        // Read before anything is deleted, so a record without this value ends the removal with
        // nothing touched.
        const bool forAllUsers = state.GetRequiredAttribute("adminrights").ToInteger(10) != 0;
        steps.SetStatus(ZuTranslate("Removing files..."));
        steps.refused.RemoveAll();
        result.errors += steps.RemoveFiles(state, steps);
        result.refused = steps.refused;
        try {
            steps.RemoveShortcuts(state, forAllUsers, true);
        } catch (const ZuException&) {
            try {
                // Second try, below the start menu itself. Only when both places fail is an error
                // counted, one for the pair, and the removal goes on.
                steps.RemoveShortcuts(state, forAllUsers, false);
            } catch (const ZuException&) {
                ++result.errors;
            }
        }
        steps.RemoveEntry(state);
        ZuFileSystem::DeleteFile(ZuPath::Join(mainPath, "setup.state"));
        steps.SetStatus(ZuTranslate("Done."));
    } catch (const ZuException& e) {
        // Told, not passed over: the installation is still listed, or would open again.
        result.failure = e.Message();
    }
    return result;
}

ZuString ZuUninstall::ClosingMessage(const Result& result, bool& markup) {
    markup = false;
    if (!result.failure.IsEmpty()) {
        ZuString message = ZuTranslate("The uninstallation could not be completed.");
        message.Append(ZuString("\n\n"));
        message.Append(result.failure);
        return message;
    }
    // The refused names are reached only past this test, so each of them must also have been
    // counted in errors.
    if (result.errors < 1) return ZuTranslate("Uninstallation has been completed.");
    markup = true;
    ZuString message = ZuTranslate("<b>Uninstallation has been completed.</b><p><p>Some of the files could not be "
                                   "deleted. You may delete them manually, but they are completely harmless.");
    if (result.refused.Count() > 0) {
        message.Append(ZuString("<p><p>"));
        message.Append(ZuTranslate("These were not removed, as the record places them outside the installation's folders:"));
        for (int32_t i = 0; i < result.refused.Count(); ++i) {
            // The markup has no escape: a name's brackets are shown as look-alikes.
            ZuString name = result.refused[i];
            name.Replace(ZuString("<"), ZuString(u"\u2039"));
            name.Replace(ZuString(">"), ZuString(u"\u203A"));
            message.Append(ZuString("<p>"));
            message.Append(name);
        }
    }
    return message;
}
