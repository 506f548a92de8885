/*
 * Holds one text-entry request from showing to answer, which Confirm or Cancel gives once.
 */
#include "gui/widgets/value/ZuTextEntry.h"

#include <utility>

namespace {
ZuTextEntry::Backend* backendInUse = nullptr;
}

void ZuTextEntry::SetBackend(Backend* backend) noexcept { backendInUse = backend; }
ZuTextEntry::Backend* ZuTextEntry::GetBackend() noexcept { return backendInUse; }

// The backend set at this moment is kept for the whole life of the dialog; without one nothing is
// shown.
ZuTextEntry::ZuTextEntry(ZuControl* owner, const ZuContent& title, const ZuString& text, OnText onText)
    : owner_(owner), title_(title), text_(text), onText_(std::move(onText)), backend_(backendInUse) {
    if (backend_) backend_->Show(this);
}

ZuTextEntry::~ZuTextEntry() {
    // A backend removed since has nothing to forget.
    if (backend_ && backend_ == backendInUse) backend_->Forget(this);
}

void ZuTextEntry::Finish() {
    open_ = false;
    // A backend removed since has nothing to forget.
    if (backend_ && backend_ == backendInUse) backend_->Forget(this);
    backend_ = nullptr;
}

void ZuTextEntry::Confirm(const ZuString& text) {
    if (!open_) return;
    Finish();
    // Moved to a local because the handler may delete this object, so no member is touched after
    // the call.
    OnText handler = std::move(onText_);
    if (handler) handler(text);
}

void ZuTextEntry::Cancel() {
    if (open_) Finish();
}
