// Showing, hiding, enabling and closing controls and windows.

#include "gui/control/ZuControl.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindowProcedure.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

namespace {
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
}

void ZuControl::DispatchOwnEvent(ZuSystemEvent& event) { DispatchEvent(event); }

void ZuControl::NotifyVisibility() {
    ZuScopedAccess access(WindowLock(), W);
    if (ZuStyle* s = GetStyle())
        if (ZuRenderer* renderer = s->GetRenderer()) renderer->ReleaseBackBuffer(this);
    ZuSystemEvent event;
    event.kind = ZuSystemEvent::Hidden;
    event.modifiers = 0;
    DispatchOwnEvent(event);
    for (ZuControl* child : children)
        if (child->GetFlag(ZuControlFlag::Visible)) child->NotifyVisibility();
}

void ZuControl::SetVisible(bool visible) {
    ZuScopedAccess access(WindowLock(), W);
    if (GetFlag(ZuControlFlag::Visible) == visible) return;
    const bool showing = IsShowing();
    SetFlag(ZuControlFlag::Visible, visible);
    if (showing && !visible) NotifyVisibility();
    if (linkedControl) linkedControl->SetVisible(visible);
    if (!root->GetFlag(ZuControlFlag::LaidOut)) return;
    if (!visible && IsOnFocusPath()) FocusNext();
    if (parent) {
        if (!parent->IsShowing()) return;
        if (GetFlag(ZuControlFlag::InLayout)) parent->Relayout();
        else parent->InvalidateRect(GetRectInParent());
    } else {
        Invalidate();
    }
}

void ZuControl::SetEnabled(bool enabled) {
    ZuScopedAccess access(WindowLock(), W);
    if (GetFlag(ZuControlFlag::Enabled) == enabled) return;
    SetFlag(ZuControlFlag::Enabled, enabled);
    Invalidate();
    if (linkedControl) linkedControl->SetEnabled(enabled);
    if (!enabled && IsOnFocusPath()) FocusNext();
}

void ZuControl::Show() {
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::Shown, true);
    SetFlag(ZuControlFlag::Visible, true);
    // The native rectangle is taken without a layout pass in between.
    const bool laidOut = root->GetFlag(ZuControlFlag::LaidOut);
    root->SetFlag(ZuControlFlag::LaidOut, false);
    SyncFromNativeWindow(true);
    root->SetFlag(ZuControlFlag::LaidOut, laidOut);
    if (laidOut) Relayout();
    else PerformLayout();
    if (!root->focusedControl && tabPrevious) tabPrevious->FocusNext();
    if (ZuWindowSystem* ws = NativeWindowSystem()) ws->ShowFromAnyThread(this);
    ZuList<ZuControl*, 2> owned(ownedWindows);
    for (ZuControl* window : owned)
        if (window->GetFlag(ZuControlFlag::Shown)) window->Show();
}

void ZuControl::Hide() {
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::Modal, false);
    // A dialog keeps the state of an accepted or plainly closed run only.
    if (IsRoot() && GetFlag(ZuControlFlag::AutoSaveState) &&
        (!GetFlag(ZuControlFlag::Dialog) || modalResult == 0 || modalResult == 1))
        SaveStateFile();
    ZuList<ZuControl*, 2> owned(ownedWindows);
    // One already hidden (or closed) stays as it is.
    for (ZuControl* window : owned)
        if (window->GetFlag(ZuControlFlag::Visible)) window->Hide();
    ZuWindowSystem* ws = root->NativeWindowSystem();
    if (root->captureChild) {
        for (ZuControl* c = root; c;) {
            ZuControl* next = c->captureChild;
            c->captureChild = nullptr;
            c = next;
        }
        if (ws) ws->SetMouseCapture(root, false);
    }
    if (ws) ws->HideWindow(root);
    SetFlag(ZuControlFlag::Visible, false);
    NotifyVisibility();
}

void ZuControl::Close() {
    ZuScopedAccess access(WindowLock(), W);
    ZuList<ZuControl*, 2> owned(ownedWindows);
    for (ZuControl* window : owned) window->Close();
    if (!GetFlag(ZuControlFlag::Visible)) return;
    Hide();
    SetFlag(ZuControlFlag::Shown, false);
    if (owner) ZuWindowActivate(owner);
    FireNotify();
}

void ZuControl::CloseRequest() {
    ZuScopedAccess access(WindowLock(), W);
    ZuList<ZuControl*, 2> owned(ownedWindows);
    for (ZuControl* window : owned) window->CloseRequest();
    // A modal window ends its run as cancelled.
    if (GetFlag(ZuControlFlag::Modal)) CloseWithResult(2);
    else Close();
}

void ZuControl::CloseIfConfirmed() {
    if (QueryClose()) CloseRequest();
}
