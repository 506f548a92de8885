/*
 * Turns a control into a top-level window: it becomes its own root, gets a lock, flags and a
 * scaled size, then its native window, and last joins the window list. The constructor and
 * InitializeWindow both end in InitializeAsWindow, whose order matters because the style decides
 * the scaling and the root supplies the lock that OpenNativeWindowOf takes.
 */
#include "gui/windows/ZuWindow.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>

namespace {
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
}

// Starts as a 1 by 1 window at the origin.
ZuWindow::ZuWindow(ZuControl* owner, const ZuString& name, const ZuString& caption, bool taskBar)
    : ZuControl(nullptr, name) {
    InitializeWindow(owner, caption, taskBar, ZuPoint{0, 0}, 1, 1);
}

void ZuWindow::InitializeWindow(ZuControl* owner, const ZuString& caption, bool taskBar, ZuPoint position,
                                int32_t width, int32_t height) {
    InitializeAsWindow(this, owner, caption, taskBar, position, width, height);
}

void ZuWindow::InitializeAsWindow(ZuControl* c, ZuControl* owner, const ZuString& caption, bool taskBar,
                                  ZuPoint position, int32_t width, int32_t height) {
    if (!c->lock) c->lock = new ZuERWLock();
    // Must come before GetStyle below, so that the size is scaled by the owner's style.
    if (owner && owner->root->style) c->SetStyle(owner->root->style);
    c->root = c;
    c->SetFlag(ZuControlFlag::Movable, true);
    c->SetFlag(ZuControlFlag::ResizableX, true);
    c->SetFlag(ZuControlFlag::ResizableY, true);
    // Only these generic types become Window; a control with a more specific type keeps it.
    if (c->controlType == ZuControlType::Empty || c->controlType == ZuControlType::NoBackground ||
        c->controlType == ZuControlType::Control)
        c->controlType = ZuControlType::Window;
    if (c->captionType == ZuCaptionType::None) c->captionType = ZuCaptionType::Large;
    c->posx = position.x;
    c->posy = position.y;
    ZuStyle* s = c->GetStyle();
    // Never below 1: a width of 0 gives 1.
    c->sizex = std::max(1, s ? s->ScaleX(width) : width);
    c->sizey = std::max(1, s ? s->ScaleY(height) : height);
    {
        // OpenNativeWindowOf takes this lock again on the same thread, so the lock has to allow
        // nested exclusive access.
        ZuScopedAccess access(c->lock, W);
        c->SetFlag(ZuControlFlag::TabStop, false);
        c->SetFlag(ZuControlFlag::Modal, false);
        OpenNativeWindowOf(c, caption, taskBar, position, c->sizex, c->sizey, owner);
    }
    if (ZuWindows* windows = ZuWindows::Get()) windows->AddWindow(c);
    c->RegisterWindowHandler();
}

void ZuWindow::OpenNativeWindow(const ZuString& caption, bool taskBar, ZuPoint position, int32_t width,
                                int32_t height, ZuControl* ownerWindow) {
    OpenNativeWindowOf(this, caption, taskBar, position, width, height, ownerWindow);
}

void ZuWindow::OpenNativeWindowOf(ZuControl* c, const ZuString& caption, bool taskBar, ZuPoint position,
                                  int32_t width, int32_t height, ZuControl* ownerWindow) {
    ZuScopedAccess access(c->root ? c->root->lock : nullptr, W);
    c->captionText = caption;
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) ws->CreateNativeWindow(c, caption, taskBar, position, width, height);
    // Set before the owner is taken, so that the window system hears of its parent window.
    c->SetFlag(ZuControlFlag::NativeWindow, true);
    // Cleared first, so that SetOwner starts from no owner.
    c->owner = nullptr;
    c->SetOwner(ownerWindow);
}
