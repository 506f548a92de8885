#include "gui/widgets/value/ZuPopupChoice.h"

#include "gui/menus/ZuMenuPopup.h"

#include <utility>

namespace {
ZuPopupChoice::Backend* backendInUse = nullptr;
}

void ZuPopupChoice::SetBackend(Backend* backend) noexcept { backendInUse = backend; }
ZuPopupChoice::Backend* ZuPopupChoice::GetBackend() noexcept { return backendInUse; }

ZuPopupChoice::Backend* ZuPopupChoice::CurrentBackend() noexcept {
    return backendInUse ? backendInUse : &ZuMenuChoiceBackend::Get();
}

ZuPopupChoice::ZuPopupChoice(const ZuString& name, ZuControl* owner, std::vector<Item> items, OnClose onClose)
    : name_(name), owner_(owner), items_(std::move(items)), onClose_(std::move(onClose)), backend_(CurrentBackend()) {
    if (backend_) backend_->Show(this);
}

ZuPopupChoice::~ZuPopupChoice() {
    // A backend removed since has nothing to forget.
    if (backend_ && backend_ == CurrentBackend()) backend_->Forget(this);
}

void ZuPopupChoice::Close(int32_t value) {
    if (!open_) return;
    open_ = false;
    // A backend removed since has nothing to forget.
    if (backend_ && backend_ == CurrentBackend()) backend_->Forget(this);
    backend_ = nullptr;
    // The handler may delete this object: nothing is touched after it.
    OnClose handler = std::move(onClose_);
    if (handler) handler(value);
}
