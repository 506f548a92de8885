/*
 * Asks why the user is leaving, sends the answer as a note and removes the installation on a
 * worker thread while the window shows status and progress. OnUninstall collects the boxes and
 * starts UninstallThread, which runs ZuUninstall::Remove through StatusSteps; OnFinished then
 * reads the thread's result and closes the window. OnUpdate only records the wish and closes, and
 * ZuRunUninstaller runs the update manager after the window is gone. The worker uses the window's
 * state, paths and controls, so the window must outlive it.
 */
#include "installer/uninstall/gui/ZuUninstallWindow.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuDateTime.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/gui/ZuSetupWindow.h"
#include "presets/exchange/ZuExchangeSettings.h"
#include "presets/exchange/ZuNoteSubmission.h"

namespace {
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
}

// Passes the worker's status lines to the window's "info".
class ZuUninstallWindow::StatusSteps : public ZuUninstall::Steps {
public:
    // Remove reads the refused list of this object and not that of inner_, so the inner engine has
    // to append to the shown object it is given for the closing box to name what it refused.
    StatusSteps(ZuUninstallWindow& window, ZuUninstall::Steps& inner) : window_(window), inner_(inner) {}
    void SetStatus(const ZuString& text) override {
        window_.info->SetContent(ZuContent::FromString(text, 0));
        inner_.SetStatus(text);
    }
    void SetProgress(double position, double range) override {
        // Ends here and is not passed to inner_, unlike the status text.
        window_.progress->SetRangeAndPosition(0, range, position);
    }
    // Remove passes this object as shown, so progress reported by the inner engine comes back to
    // the window's bar.
    int32_t RemoveFiles(ZuXMLItem& s, ZuUninstall::Steps& shown) override { return inner_.RemoveFiles(s, shown); }
    void RemoveShortcuts(ZuXMLItem& s, bool all, bool programs) override { inner_.RemoveShortcuts(s, all, programs); }
    void RemoveEntry(const ZuXMLItem& s) override { inner_.RemoveEntry(s); }

private:
    ZuUninstallWindow& window_;
    ZuUninstall::Steps& inner_;
};

// Runs on the worker. The result is stored before the thread ends, and a ZuException from the
// removal arrives in result.failure instead of leaving the thread.
int32_t ZuUninstallWindow::UninstallThread::Thread() {
    StatusSteps steps(*window, window->steps_);
    result = ZuUninstall::Remove(window->state, window->mainPath, steps);
    return 0;
}

ZuUninstallWindow::ZuUninstallWindow(ZuUninstall::Steps& steps, NoteSender sender, UpdateRunner updater)
    : ZuWindow(nullptr, ZuString("uninstaller"), ZuTranslate("Uninstaller"), true), steps_(steps),
      sender_(std::move(sender)), updater_(std::move(updater)) {
    try {
        state.LoadFromFile("setup.state");
    } catch (const ZuException&) {
        ZuMessageDialogWindow::ShowError(ZuTranslate("Sorry. The software definition file has not been found."), nullptr);
        // Returns with loaded_ still false and the control pointers null, so the caller must test
        // Loaded before showing the window.
        CloseWithResult(1);
        return;
    }
    // Outside the try above, so an error here goes to whoever creates the window and not into the
    // box about the missing file.
    productName = state.GetRequiredAttribute("name");
    mainPath = state.GetRequiredAttribute("mainpath");

    // Held until the constructor ends, while the controls are added.
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::AutoSaveState, false);
    ZuGradientHeader::Create(this, ZuContent::FromString(productName.Concat(ZuTranslate(" uninstaller")), 0));
    auto* bottom = new ZuLayoutBottom(this);
    auto* row = new ZuPanel(this, ZuString("Buttons"), false);
    row->layoutRatioY = 0;
    bottom->Add(row);
    auto* buttons = new ZuLayoutHorizontal(row);
    buttons->layoutSpace = 10;
    uninstallButton = new ZuButton(row, ZuString("Uninstall"), ZuContent::FromString(ZuTranslate("Uninstall"), 0), this,
                                   &ZuUninstallWindow::OnUninstall);
    updateButton = new ZuButton(row, ZuString("Update"), ZuContent::FromString(ZuTranslate("Update"), 0), this,
                                &ZuUninstallWindow::OnUpdate);
    cancelButton = new ZuButton(row, ZuString("Cancel"), ZuContent::FromString(ZuTranslate("Cancel"), 0));
    // Cancel has no handler: its modal value ends the dialog, and updateRequested stays false.
    cancelButton->SetModalValue(ZuModalCancel);
    for (ZuButton* b : {uninstallButton, updateButton, cancelButton}) {
        b->SetFont(4);
        buttons->Add(b);
    }

    auto* column = new ZuLayoutVertical(this);
    column->layoutSpace = 10;
    auto* top = new ZuStatic(this, ZuString("top"),
                             ZuContent::FromString(ZuFormat(ZuTranslate("Are you sure you want to uninstall {0}?"), productName), 0),
                             true);
    top->SetFont(4);
    // The texts keep their height: only the comments grow, or each text would be as high as
    // the tallest weighted row.
    top->layoutRatioY = 0;
    column->Add(top);
    auto* top2 = new ZuStaticMultiLine(
        this, ZuString("top2"),
        ZuTranslate("If you are certain you want to remove the software from your computer, please help us improve it by "
                    "selecting the reasons you are doing so. We would appreciate any information that would help us make "
                    "our software better. Thank you!"),
        0);
    top2->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    top2->layoutRatioY = 0;
    column->Add(top2);
    for (int32_t i = 0; i < ZuUninstall::kReasonCount; ++i) {
        // Box i belongs to kReasons[i], the index OnUninstall hands to NoteText. The box shows the
        // translation, while the note carries the untranslated text whatever the user's language.
        reasons[i] = new ZuCheckBox(this, ZuString::Printf("option%d", static_cast<int>(i)),
                                    FromStml(ZuTranslate(ZuUninstall::kReasons[i])));
        reasons[i]->layoutRatioY = 0;
        column->Add(reasons[i]);
    }
    details = new ZuMultiLineEdit(this, ZuString("details"));
    details->SetCaption(ZuTranslate("Comments"), 1);
    column->Add(details);
    info = new ZuStatic(this, ZuString("info"), ZuContent::FromString(ZuTranslate("Preparing..."), 0), false);
    info->layoutRatioY = 0;
    column->Add(info);
    progress = new ZuProgressBar(this, ZuString("progress"), 0, 100);
    column->Add(progress);
    // Set last, so Loaded is true only when every control exists.
    loaded_ = true;
}

// The worker writes to info and progress and works on state, so it must have ended before the
// members are destroyed.
ZuUninstallWindow::~ZuUninstallWindow() {
    thread_.RequestStop();
    thread_.Wait(-1);
}

void ZuUninstallWindow::OnUninstall(ZuOnClickParams*) {
    ZuGuardedVoid("ZuUninstallWindow::OnUninstall", [&] {
        bool checked[ZuUninstall::kReasonCount];
        for (int32_t i = 0; i < ZuUninstall::kReasonCount; ++i) checked[i] = reasons[i]->GetState() != 0;
        ZuString text;
        // Nothing is sent when the user gave no reason or comment, or when the caller passed an
        // empty sender.
        if (ZuUninstall::NoteText(checked, details->GetText(), text) && sender_) {
            try {
                sender_(ZuUninstall::NoteSubject(productName), text);
            } catch (const ZuException&) {
                // No network: the removal goes on.
            }
        }
        // From here a second click cannot start another removal, and Update or Cancel cannot close
        // the window under the running worker.
        for (ZuButton* b : {uninstallButton, updateButton, cancelButton}) b->SetEnabled(false);
        // The processor, the finish handler and the window pointer are all set before Start,
        // because Thread uses window at once and may finish quickly.
        thread_.SetProcessor(&ZuEventProcessor::Global());
        thread_.FinishEvent().Connect(this, &ZuUninstallWindow::OnFinished);
        thread_.window = this;
        thread_.Start();
    });
}

void ZuUninstallWindow::OnUpdate(ZuOnClickParams*) {
    ZuGuardedVoid("ZuUninstallWindow::OnUpdate", [&] {
        updateRequested = true;
        CloseWithResult(1);
        Hide();
    });
}

void ZuUninstallWindow::OnFinished(ZuOnThreadNotifyParams*) {
    ZuGuardedVoid("ZuUninstallWindow::OnFinished", [&] {
        // Fills the bar whatever the outcome; the box that follows tells success from failure.
        progress->SetRangeAndPosition(0, 1, 1);
        bool markup = false;
        const ZuString message = ZuUninstall::ClosingMessage(thread_.result, markup);
        // A failure text is plain, so it goes to the error box without markup parsing. Otherwise
        // markup says whether the message holds tags, as it does when files were left.
        if (!thread_.result.failure.IsEmpty()) ZuMessageDialogWindow::ShowError(message, this);
        else
            ZuMessageDialogWindow::ShowInformation(markup ? FromStml(message) : ZuContent::FromString(message, 0),
                                                   this);
        CloseWithResult(1);
    });
}

// The settings and the year for the check code are read when the note is sent, not when the sender
// is made, so a ZuException from loading them is passed over by OnUninstall as well.
ZuUninstallWindow::NoteSender ZuMakerNoteSender() {
    return [](const ZuString& subject, const ZuString& text) {
        const ZuExchangeSettings settings = ZuExchangeSettings::Load();
        ZuNoteSubmission::Post(settings.SubmissionURL(), subject,
                               MakeSubmissionCheckCode(ZuDateTime::NowUTC().date.year, settings.checkCodeMultiplier), text,
                               ZuString(), ZuString(), ZuString(), false);
    };
}

void ZuRunUninstaller(ZuUninstall::Steps& steps, const ZuUninstallWindow::NoteSender& sender,
                      const ZuUninstallWindow::UpdateRunner& updater) {
    // Copied out of the window, which is destroyed at the end of the inner block, so the update
    // manager never runs beside the uninstaller.
    bool update = false;
    {
        ZuUninstallWindow window(steps, sender, updater);
        if (!window.Loaded()) return;
        window.ShowModal();
        update = window.updateRequested;
    }
    // The update manager fetches the index and shows its window only when something is offered.
    if (update && updater) updater();
}
