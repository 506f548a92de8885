/*
 * Shows the installer's messages, questions, progress and digest in toolkit windows once Start has
 * brought up the X11 window system, and otherwise hands messages and questions to the inherited
 * console methods. A non-null windows_ is what chooses between the two. Start must run first for
 * windows to appear, and DestroyWindowSystem, which the destructor also runs, takes them down
 * again.
 */
#include "ZuSetupToolkitInterface.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "dialogs/ZuProgressWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "styles/ZuTexturedStyle.h"

#include <cstdlib>

ZuSetupToolkitInterface::ZuSetupToolkitInterface() = default;

ZuSetupToolkitInterface::~ZuSetupToolkitInterface() { DestroyWindowSystem(); }

void ZuSetupToolkitInterface::Start(ZuWindowsModule& module) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    try {
        // The skin is the module's resource "zustyle".
        auto system = std::make_unique<ZuWindowSystemX11>();
        auto windows = std::make_unique<ZuWindows>(&module, new ZuTexturedStyle(), system.get());
        // Given up only after the ZuWindows constructor has returned, so a throw from it still
        // frees the window system here.
        system.release();
        previous_ = ZuWindows::Install(windows.get());
        windows_ = std::move(windows);
        ZuMessageDialogWindow::InstallSeams(windows_.get());
    } catch (const ZuException& e) {
        // No display after all: the console's lines.
        windows_.reset();
        ZuSetupConsoleInterface::ShowError(e.Message());
    }
}

void ZuSetupToolkitInterface::DestroyWindowSystem() {
    // Makes a second call do nothing, as when the destructor follows an explicit teardown.
    if (!windows_) return;
    // The progress window goes first and waiting events are worked off while the toolkit still
    // exists; the previous toolkit is put back before this one is destroyed, so the installed
    // pointer does not dangle.
    progress_.reset();
    ZuEventProcessor::Global().Process();
    ZuWindows::Install(previous_);
    windows_.reset();
}

void ZuSetupToolkitInterface::ShowError(const ZuString& message) {
    if (!windows_) return ZuSetupConsoleInterface::ShowError(message);
    ZuMessageDialogWindow::ShowError(message, nullptr);
}

bool ZuSetupToolkitInterface::AskQuestion(const ZuString& message) {
    if (!windows_) return ZuSetupConsoleInterface::AskQuestion(message);
    return ZuMessageDialogWindow::AskQuestion(ZuContent::FromString(message, 0), nullptr, true);
}

// The program entry's box: a warning without a caption of its own.
void ZuSetupToolkitInterface::ShowWarning(const ZuString& message) {
    if (!windows_) return ZuSetupConsoleInterface::ShowWarning(message);
    ZuMessageDialogWindow::ShowError(message, nullptr, ZuString(" "));
}

// Without windows progress_ stays null, which turns the later SetProgress and EndProgress calls
// into no-ops.
void ZuSetupToolkitInterface::BeginProgress(const ZuString& text, double maximum) {
    if (!windows_) return;
    progress_ = std::make_unique<ZuProgressWindow>(ZuContent::FromString(text, 0), nullptr, 0.0, maximum, 0.0, false, 1,
                                                   text);
    progress_->Show();
}

void ZuSetupToolkitInterface::SetProgress(double value) {
    if (progress_) progress_->SetProgress(value);
}

void ZuSetupToolkitInterface::EndProgress() { progress_.reset(); }

void ZuSetupToolkitInterface::ShowDigest(const ZuString& prompt, const ZuString& digest) {
    if (!windows_) return;
    ZuString text = digest;
    ZuEditTextDialog::Run(ZuContent::FromString(prompt, 0), text, false, nullptr);
}
