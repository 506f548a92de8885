/*
 * Runs the maker's services behind their dialogs: a progress or entry window comes first, then the
 * service call, then a message box where the command reports its outcome. The progress and entry
 * windows are local objects, so their scope decides how long they can own a box or supply field
 * values. A ZuException from a service is caught here, while other exception types pass through to
 * the caller.
 */
#include "dialogs/ZuMakerServiceDialogs.h"

#include "core/ZuException.h"
#include "core/content/ZuContent.h"
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuExchangeProgressWindow.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "dialogs/ZuNoteWindow.h"
#include "presets/ZuPresetManager.h"
#include "presets/exchange/ZuNoteSubmission.h"
#include "presets/exchange/ZuOnlineExchange.h"

namespace {

constexpr int32_t kModalOk = 1;
constexpr int32_t kIconNote = 2;
constexpr uint32_t kWrapped = 8;

ZuContent Message(const ZuString& text) { return ZuContent::FromString(text, kWrapped); }

// The product name and the kind become one upper-case string: "Synth" with " (prog)" gives "SYNTH
// (PROG)". The kind brings its own leading space.
ZuString Subject(const ZuString& productName, const char* kind) {
    return ZuString(productName).Concat(ZuString(kind)).ToUpper();
}

} // namespace

// The progress window lives inside the try block, so it is destroyed before a box appears, on
// success as well as when the exchange raises. The catch branch returns, which is why added is
// only read after it was assigned.
void ZuRunExchangeNow(ZuPresetManagerBase& manager, const ZuString& url, ZuControl* settingsWindow) {
    int32_t added;
    try {
        ZuExchangeProgressWindow progress(settingsWindow);
        added = manager.PerformOnlineExchange(url, &progress);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), settingsWindow);
        return;
    }
    if (added == 0) {
        ZuMessageDialogWindow::ShowInformation(
            Message(ZuTranslate("There are no new presets available. Note that presets are managed by our "
                                "administrators and this is done usually once a week.")),
            settingsWindow);
    } else {
        ZuMessageDialogWindow::ShowInformation(Message(ZuFormat(ZuTranslate("{0} presets have been added."), added)),
                                               nullptr);
    }
}

// The due test comes before the progress window, so nothing flashes up when there is nothing to
// do. False covers three cases: not due, failed, and finished without new presets.
bool ZuRunDueExchange(ZuPresetManagerBase& manager, ZuControl* owner) {
    if (!manager.IsExchangeDue()) return false;
    try {
        ZuExchangeProgressWindow progress(owner);
        return manager.PerformOnlineExchange(manager.exchangeAddress, &progress) > 0;
    } catch (const ZuException&) {
        return false;
    }
}

// Two handlers split the errors by stage. The outer one takes failures while the note window is
// built or shown and reports over menuControl; the inner one takes failures of the posting and
// reports over editorWindow. The note window outlives the inner block, so it can still own the
// success box.
void ZuRunNoteCommand(ZuControl* menuControl, ZuControl* editorWindow, const ZuString& url,
                      const ZuString& productName, const ZuString& checkCode) {
    try {
        ZuContent info = Message(ZuTranslate(
            "You can use this form to contact Quillstone directly. You can present your notes, opinions, ideas, "
            "bugs or just anything you want our people to know. This way we would like to improve our software as "
            "much as possible!"));
        info.MakePrivate().SetStdIcon(kIconNote);
        ZuNoteWindow window(menuControl, ZuString("note"), ZuString(), &info);
        if (window.ShowModal(menuControl) != kModalOk) return;
        try {
            window.Submit(url, Subject(productName, " (prog)"), checkCode);
            ZuMessageDialogWindow::ShowInformation(Message(ZuTranslate("Your note has successfully been posted.")),
                                                   &window);
        } catch (const ZuException& e) {
            ZuMessageDialogWindow::ShowError(e.Message(), editorWindow);
        }
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), menuControl);
    }
}

void ZuRunPresetSubmission(ZuControl* menuControl, const std::function<void(ZuXMLItem&)>& store,
                           const ZuString& url, const ZuString& productName, const ZuString& checkCode) {
    try {
        ZuNoteWindowWithAttachement window(ZuString("SendPreset"), ZuString());
        // A result other than Ok ends here, before store is called, so cancelling never collects
        // the settings.
        if (window.ShowModal(menuControl) != kModalOk) return;
        ZuPresetSubmission submission;
        // The callback fills the submission's own preset element in place and must run before
        // Submit, which sends it. A ZuException raised by the callback ends in the same error box
        // as a failed submission.
        store(submission.Preset());
        submission.Submit(url, productName, Subject(productName, " (preset)"), checkCode, window.GetAuthor());
        ZuMessageDialogWindow::ShowInformation(Message(ZuTranslate("Your preset has successfully been submitted.")),
                                               &window);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), menuControl);
    }
}

void ZuRunMailSupport(ZuControl* menuControl, const ZuString& address, const ZuString& productName) {
    try {
        // The exception's own text is dropped in favour of a general hint about the mail client.
        ZuFileSystem::SendMail(address, productName);
    } catch (const ZuException&) {
        ZuMessageDialogWindow::ShowInformation(
            Message(ZuTranslate("Could not open your mail client. There is probably none configured in your system.")),
            menuControl);
    }
}
