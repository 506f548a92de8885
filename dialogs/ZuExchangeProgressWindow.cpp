#include "dialogs/ZuExchangeProgressWindow.h"

#include "core/content/ZuContent.h"
#include "dialogs/ZuProgressWindow.h"
#include "gui/widgets/ZuContentControls.h"

namespace {
constexpr uint32_t kSingleLine = 24;
} // namespace

ZuExchangeProgressWindow::ZuExchangeProgressWindow(ZuControl* owner) : owner_(owner) {}

ZuExchangeProgressWindow::~ZuExchangeProgressWindow() { Close(); }

void ZuExchangeProgressWindow::Open(const ZuString& text, int32_t steps) {
    Close();
    // Nothing to cancel: the conversation blocks until its bounded waits end.
    window_ = std::make_unique<ZuProgressWindow>(ZuContent::FromString(text, kSingleLine), owner_, 0.0,
                                                 static_cast<double>(steps), 0.0, false, 1, ZuString());
    window_->statisticsEnabled = false;
    window_->Show();
}

void ZuExchangeProgressWindow::Advance() {
    if (window_) window_->AddProgress(1.0);
}

void ZuExchangeProgressWindow::SetStatus(const ZuString& text) {
    if (window_) window_->infoLines[0]->SetContent(ZuContent::FromString(text, kSingleLine));
}

void ZuExchangeProgressWindow::Close() {
    if (!window_) return;
    window_->Hide();
    window_.reset();
}
