#include "gui/windows/ZuWindow.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>

namespace {
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
}

ZuWindow::ZuWindow(ZuControl* owner, const ZuString& name, const ZuString& caption, bool taskBar)
    : ZuControl(nullptr, name) {
    InitializeWindow(owner, caption, taskBar, ZuPoint{0, 0}, 1, 1);
}

void ZuWindow::InitializeWindow(ZuControl* owner, const ZuString& caption, bool taskBar, ZuPoint position,
                                int32_t width, int32_t height) {
    if (!lock) lock = new ZuERWLock();
    if (owner && owner->root->style) SetStyle(owner->root->style);
    root = this;
    SetFlag(ZuControlFlag::Movable, true);
    SetFlag(ZuControlFlag::ResizableX, true);
    SetFlag(ZuControlFlag::ResizableY, true);
    if (controlType == ZuControlType::Empty || controlType == ZuControlType::NoBackground ||
        controlType == ZuControlType::Control)
        controlType = ZuControlType::Window;
    if (captionType == ZuCaptionType::None) captionType = ZuCaptionType::Large;
    posx = position.x;
    posy = position.y;
    ZuStyle* s = GetStyle();
    sizex = std::max(1, s ? s->ScaleX(width) : width);
    sizey = std::max(1, s ? s->ScaleY(height) : height);
    {
        ZuScopedAccess access(WindowLock(), W);
        SetFlag(ZuControlFlag::TabStop, false);
        SetFlag(ZuControlFlag::Modal, false);
        OpenNativeWindow(caption, taskBar, position, sizex, sizey, owner);
    }
    if (ZuWindows* windows = ZuWindows::Get()) windows->AddWindow(this);
    RegisterWindowHandler();
}

void ZuWindow::OpenNativeWindow(const ZuString& caption, bool taskBar, ZuPoint position, int32_t width,
                                int32_t height, ZuControl* ownerWindow) {
    ZuScopedAccess access(WindowLock(), W);
    captionText = caption;
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) ws->CreateNativeWindow(this, caption, taskBar, position, width, height);
    // Set before the owner is taken, so that the window system hears of its parent window.
    SetFlag(ZuControlFlag::NativeWindow, true);
    owner = nullptr;
    SetOwner(ownerWindow);
}
