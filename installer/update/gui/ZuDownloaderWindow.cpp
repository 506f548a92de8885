#include "installer/update/gui/ZuDownloaderWindow.h"

#include "dialogs/ZuMessageDialogWindow.h"
#include "dialogs/ZuProgressWindow.h"

ZuDownloaderWindow::ZuDownloaderWindow() = default;
ZuDownloaderWindow::~ZuDownloaderWindow() = default;

void ZuDownloaderWindow::Open(const ZuString& title, const ZuString& text) {
    window_ = std::make_unique<ZuProgressWindow>(ZuContent::FromString(text, 0), nullptr, 0.0, 1.0, 0.0, true, 1, title);
    // Cancel sets the flag; the download reads it after each part and saves where it is.
    window_->cancelCheckEnabled = false;
    window_->Show();
    window_->SetCancelVisible(true);
}

void ZuDownloaderWindow::SetStatistics(const ZuString& line) {
    if (window_) window_->SetStatistics(ZuContent::FromString(line, 0), 0);
}

void ZuDownloaderWindow::SetRange(double minimum, double maximum) {
    if (window_) window_->SetRange(minimum, maximum, 0);
}

void ZuDownloaderWindow::SetProgress(double value) {
    if (window_) window_->SetProgress(value, 0);
}

void ZuDownloaderWindow::SetCustomStatistics(const ZuString& text) {
    if (!window_) return;
    window_->customStatisticsText = text;
}

bool ZuDownloaderWindow::IsCancelled() { return window_ && *window_->cancelled.current; }

void ZuDownloaderWindow::Hide() {
    if (window_) window_->Hide();
}

void ZuDownloaderWindow::Close() { window_.reset(); }

void ZuDownloaderWindow::ShowError(const ZuString& message) {
    ZuMessageDialogWindow::ShowError(message, window_.get());
}

void ZuDownloaderWindow::ShowInformation(const ZuString& message) {
    ZuMessageDialogWindow::ShowInformation(ZuContent::FromString(message, 0), nullptr);
}

bool ZuDownloaderWindow::AskQuestion(const ZuString& message) {
    return ZuMessageDialogWindow::AskQuestion(ZuContent::FromString(message, 0), nullptr, true);
}
