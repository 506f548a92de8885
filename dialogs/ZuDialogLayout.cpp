#include "dialogs/ZuDialogLayout.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuControl.h"

#include <algorithm>

namespace {
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
}

void ZuLayOutDialogWidth(ZuControl* window) {
    ZuScopedAccess access(window->lock, W);
    // The width is the dialog's own, not the one its contents would shrink it to.
    window->SetFlag(ZuControlFlag::KeepWindowSize, true);
    window->ApplyDefaultSizes();
    window->ComputeMinimalSizeTree();
    const ZuRect area = ZuControl::GetWorkArea(window);
    window->SetSize(window->sizex, std::max(window->sizey, (area.y2 - area.y1 + 1) / 2));
    window->PerformLayout();
}

int32_t ZuWrappedHeight(ZuControl* content) {
    return std::max(content->ComputePlasticExtent(0, content->sizex), content->minimalHeight);
}

void ZuFitDialogHeight(ZuControl* window, ZuControl* flexible, int32_t need) {
    ZuScopedAccess access(window->lock, W);
    window->SetSize(window->sizex, std::max(1, window->sizey - flexible->sizey + need));
}

void ZuAttachDialogToOwner(ZuControl* window) {
    ZuScopedAccess access(window->lock, W);
    window->SetFlag(ZuControlFlag::AttachToOwner, true);
    ZuControl* owner = window->owner;
    if (!owner) return;
    // Taken again, so that the window system hears of it with the flag set.
    window->SetOwner(nullptr);
    window->SetOwner(owner);
}
