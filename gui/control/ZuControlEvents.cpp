// Input routing through the control tree: dispatch, the generic press and release logic,
// focus events, the mouse capture, the hover chain, cursors, drops and the modal search.

#include "gui/control/ZuControl.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringList.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <atomic>

using ZuOnClickEvent = ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals>;

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

constexpr int32_t kTab = 9;
constexpr int32_t kEscape = 27;
// The four arrow codes run without a gap from 0x25 to 0x28, and OnEvent relies on that when it
// tests key releases as one range.
constexpr int32_t kLeft = 0x25;
constexpr int32_t kUp = 0x26;
constexpr int32_t kRight = 0x27;
constexpr int32_t kDown = 0x28;
constexpr int32_t kF1 = 0x70;
constexpr uint8_t kShift = 0x40;
// The input-state bits of the three mouse buttons, which shortcuts never look at.
constexpr uint8_t kButtonBits = 7;

// One flag for the whole process. Relaxed ordering is enough because no other data is published
// through it.
std::atomic<bool> tabletMode{false};

// Both edges belong to the rectangle: with x1 = 0 and x2 = 9, x = 9 is inside and x = 10 is not.
bool Inside(const ZuRect& r, int32_t x, int32_t y) noexcept { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// Range tests like this one, and those in DispatchEvent, depend on the order of the ZuSystemEvent
// kinds, so a new mouse kind has to go between LeftPress and Leave.
bool IsMouseKind(int32_t kind) noexcept { return kind >= ZuSystemEvent::LeftPress && kind <= ZuSystemEvent::Leave; }

bool IsKeyKind(int32_t kind) noexcept {
    return kind >= ZuSystemEvent::KeyPressed && kind <= ZuSystemEvent::Character;
}

// The window system when the tree has a native window.
ZuWindowSystem* TreeWindowSystem(const ZuControl* c) noexcept {
    // A control without a root stands for its own tree.
    const ZuControl* top = c->root ? c->root : c;
    return top->GetFlag(ZuControlFlag::NativeWindow) ? ZuGetWindowSystem() : nullptr;
}

// Gives null for kinds other than releases and double clicks. AfterEvent dereferences the result
// unchecked, so it asks only for those six kinds.
ZuOnClickEvent* ClickEventFor(ZuControl* c, int32_t kind) noexcept {
    switch (kind) {
    case ZuSystemEvent::LeftRelease: return &c->leftClickEvent;
    case ZuSystemEvent::RightRelease: return &c->rightClickEvent;
    case ZuSystemEvent::MiddleRelease: return &c->middleClickEvent;
    case ZuSystemEvent::LeftDoubleClick: return &c->leftDoubleClickEvent;
    case ZuSystemEvent::RightDoubleClick: return &c->rightDoubleClickEvent;
    case ZuSystemEvent::MiddleDoubleClick: return &c->middleDoubleClickEvent;
    default: return nullptr;
    }
}

// Any kind not listed counts as the middle button, so call this for button events only.
int32_t PressedFlagFor(int32_t kind) noexcept {
    switch (kind) {
    case ZuSystemEvent::LeftPress:
    case ZuSystemEvent::LeftRelease:
    case ZuSystemEvent::LeftDoubleClick: return ZuControlFlag::LeftPressed;
    case ZuSystemEvent::RightPress:
    case ZuSystemEvent::RightRelease:
    case ZuSystemEvent::RightDoubleClick: return ZuControlFlag::RightPressed;
    default: return ZuControlFlag::MiddlePressed;
    }
}

} // namespace

// --- Dispatch -------------------------------------------------------------------------------

int32_t ZuControl::DispatchEvent(ZuSystemEvent& event) {
    ZuStyle* s = GetStyle();
    const int32_t kind = event.kind;
    int32_t handled = 0;
    // The state changes in BeforeEvent come first, so OnEvent already sees the pressed flag, focus
    // and capture of a press. AfterEvent clears them on a release, once OnEvent has run.
    auto own = [&] {
        BeforeEvent(event);
        const int32_t h = OnEvent(event) ? 1 : 0;
        AfterEvent(event, h);
        return h;
    };

    if (IsMouseKind(kind)) {
        ZuControl* child = ChildAt(event.x, event.y);
        const bool candidate = child && child->IsEnabled() && child->GetFlag(ZuControlFlag::AcceptsInput);
        // Hover is brought up to date before the style can swallow the event, so a filtered move
        // still changes the hovered control.
        if (kind <= ZuSystemEvent::Wheel) UpdateHover(event.x, event.y, child);
        if (s && s->FilterEvent(this, event)) return 1;
        // A mouse preview that returns true stops the routing but leaves handled at 0, so a root
        // still offers the event to its window handlers. A key preview that returns true ends the
        // dispatch with 1.
        if (!PreviewEvent(child, event)) {
            // While a descendant holds the capture, the event follows the captureChild links
            // wherever the pointer is, and the controls on the way do not run their own handlers.
            if (captureChild) {
                handled = captureChild->DispatchEvent(event);
            } else {
                bool passed = false;
                // AcceptsInput is read again because UpdateHover may have dispatched Enter or
                // Leave since candidate was computed, and their handlers can change the child. The
                // HasCapture test keeps events of a capturing control away from its own children.
                if (candidate && child->IsShowing() && child->GetFlag(ZuControlFlag::AcceptsInput) && !HasCapture()) {
                    handled = child->DispatchEvent(event);
                    if (handled) return handled;
                    passed = true;
                }
                // A release reaches only the control its button went down on.
                const bool release = kind >= ZuSystemEvent::LeftRelease && kind <= ZuSystemEvent::MiddleRelease;
                // If the press went down elsewhere, or a Leave has cleared the flag since, the
                // release skips own() and no click is posted.
                if (!release || GetFlag(PressedFlagFor(kind))) handled = own();
                // When a child was tried, the cursor has been set further down, and setting it
                // here would overwrite it. Event coordinates are relative to the window, while
                // SetCursorAt wants them relative to this control.
                if (!passed) SetCursorAt(event.x - windowOriginX, event.y - windowOriginY);
            }
        }
    } else if (IsKeyKind(kind)) {
        if (s && s->FilterEvent(this, event)) return 1;
        if (PreviewEvent(focusPathChild, event)) return 1;
        // Keys follow the focus path down. The control at its end has no focusPathChild and so
        // runs its own handlers.
        if (root->focusedControl && focusPathChild) handled = focusPathChild->DispatchEvent(event);
        else handled = own();
    } else {
        // Other kinds, such as focus and activation events, are not passed to children.
        if (s && s->FilterEvent(this, event)) return 1;
        handled = own();
    }
    if (handled) return handled;

    // Nothing took the event.
    const uint8_t modifiers = static_cast<uint8_t>(event.modifiers & ~kButtonBits);
    // A press offers the shortcut for the second time, now in phase 0. PreviewEvent offered it in
    // phase 1 before the focused child saw the key. A release only asks whether the shortcut
    // matches and posts nothing here.
    if (kind == ZuSystemEvent::KeyPressed) {
        handled = PostKeyEvent(&ZuEventProcessor::Global(), this, 0, event) ? 1 : 0;
    } else if (kind == ZuSystemEvent::KeyReleased) {
        handled = keyboardShortcutEvent.Matches(event.code, modifiers) ? 1 : 0;
    }
    if (!handled && IsRoot()) {
        // The loop walks its own list, so a handler that registers or removes handlers does not
        // disturb it.
        ZuList<ZuControl*, 2> handlers(windowHandlers);
        for (ZuControl* handler : handlers) {
            if (handler->OnWindowEvent(event)) {
                handled = 1;
                break;
            }
        }
    }
    if (!handled && IsRoot() && GetFlag(ZuControlFlag::HelpKey) && kind == ZuSystemEvent::KeyPressed &&
        event.code == kF1) {
        // Help goes to the control under the event's position, not to the focused one.
        ZuControl* target = DeepestChildAt(event.x, event.y);
        target->ShowHelp(0, target);
    }
    // A press nothing took is reported as handled, so that the system does not act on it.
    if (!handled && !GetFlag(ZuControlFlag::FramePart) && root->GetFlag(ZuControlFlag::MoveByCaption) &&
        kind >= ZuSystemEvent::LeftPress && kind <= ZuSystemEvent::MiddlePress)
        handled = 1;
    return handled;
}

int32_t ZuControl::DispatchEventExternal(ZuSystemEvent& event) { return DispatchEvent(event); }

// The event is changed in place for mouse kinds, so the caller's coordinates are different after
// the call. A null target counts as unhandled.
int32_t ZuControl::ForwardEvent(ZuControl* target, ZuSystemEvent& event) {
    if (!target) return 0;
    if (IsMouseKind(event.kind)) {
        // The same screen point in the target's window.
        event.x += root->posx + windowOriginX - target->windowOriginX - target->root->posx;
        event.y += root->posy + windowOriginY - target->windowOriginY - target->root->posy;
    }
    return target->DispatchEvent(event);
}

// Puts the control into the state its handlers expect. Cases that change flags, focus or capture
// take exclusive access, while Enter and FocusGained only request a repaint and share it.
void ZuControl::BeforeEvent(ZuSystemEvent& event) {
    auto repaint = [this] {
        if (GetFlag(ZuControlFlag::ShowsHighlight) && !GetFlag(ZuControlFlag::CursorFromParent)) Invalidate();
    };
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: {
        ZuScopedAccess access(WindowLock(), W);
        SetFocus();
        // A link posts its press event as the button goes down, without waiting for the release,
        // and only if the pointer is within the client clip rectangle.
        if (GetFlag(ZuControlFlag::Link) &&
            Inside(clientClipRect, event.x - windowOriginX, event.y - windowOriginY))
            linkPressEvent.PostClick(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this), event.x, event.y);
        // Without capture the release is routed by pointer position, but the pressed flag set next
        // still decides whether this control takes it.
        if (!GetFlag(ZuControlFlag::NoCaptureOnPress)) SetCapture();
        SetFlag(ZuControlFlag::LeftPressed, true);
        repaint();
        break;
    }
    case ZuSystemEvent::RightPress:
    case ZuSystemEvent::MiddlePress: {
        ZuScopedAccess access(WindowLock(), W);
        SetFocus();
        SetCapture();
        SetFlag(PressedFlagFor(event.kind), true);
        repaint();
        break;
    }
    case ZuSystemEvent::LeftDoubleClick:
    case ZuSystemEvent::RightDoubleClick:
    case ZuSystemEvent::MiddleDoubleClick: {
        ZuScopedAccess access(WindowLock(), W);
        // A double click takes the capture and the pressed flag just as a press does, so the
        // release that follows is accepted too. A left double click inside the control therefore
        // posts leftDoubleClickEvent and, on its release, leftClickEvent. Focus is left alone.
        SetCapture();
        SetFlag(PressedFlagFor(event.kind), true);
        repaint();
        break;
    }
    case ZuSystemEvent::Enter: {
        ZuScopedAccess access(WindowLock(), R);
        repaint();
        break;
    }
    case ZuSystemEvent::FocusGained: {
        ZuScopedAccess access(WindowLock(), R);
        if (!GetFlag(ZuControlFlag::CursorFromParent)) Invalidate();
        break;
    }
    case ZuSystemEvent::FocusLost: {
        ZuScopedAccess access(WindowLock(), W);
        if (!GetFlag(ZuControlFlag::CursorFromParent)) Invalidate();
        break;
    }
    case ZuSystemEvent::Activation: {
        ZuScopedAccess access(WindowLock(), W);
        SetFlag(ZuControlFlag::Active, event.active);
        // Only activation refreshes the cursor, since SetCursorAt shows a plain arrow for a window
        // that is not active.
        if (event.active) UpdateCursor();
        break;
    }
    default:
        break;
    }
}

int32_t ZuControl::AfterEvent(ZuSystemEvent& event, int32_t handled) {
    const int32_t kind = event.kind;
    // Subtracting the window origin makes the point relative to the control. With an origin of 100
    // and a clip rectangle from 0 to 49, x = 120 becomes 20 and is inside, while x = 150 becomes
    // 50 and is outside.
    const bool inside = Inside(clientClipRect, event.x - windowOriginX, event.y - windowOriginY);
    auto repaint = [this] {
        if (GetFlag(ZuControlFlag::ShowsHighlight) && !GetFlag(ZuControlFlag::CursorFromParent)) Invalidate();
    };
    auto post = [&](ZuOnClickEvent* clickEvent) {
        clickEvent->Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this), event.x, event.y);
    };
    switch (kind) {
    case ZuSystemEvent::LeftRelease:
    case ZuSystemEvent::RightRelease:
    case ZuSystemEvent::MiddleRelease: {
        ZuScopedAccess access(WindowLock(), W);
        SetFlag(PressedFlagFor(kind), false);
        ReleaseCapture();
        repaint();
        // Dragging out of the control before letting go cancels the click, but the pressed flag
        // and the capture are cleared either way.
        if (inside) post(ClickEventFor(this, kind));
        break;
    }
    case ZuSystemEvent::LeftDoubleClick:
    case ZuSystemEvent::RightDoubleClick:
    case ZuSystemEvent::MiddleDoubleClick: {
        ZuScopedAccess access(WindowLock(), W);
        if (inside) post(ClickEventFor(this, kind));
        break;
    }
    case ZuSystemEvent::Leave: {
        ZuScopedAccess access(WindowLock(), W);
        // A control that holds the capture gets no Leave from UpdateHover, so dragging out and
        // back keeps the press alive. Once a Leave does arrive, the press is forgotten and a later
        // release no longer counts.
        SetFlag(ZuControlFlag::LeftPressed, false);
        SetFlag(ZuControlFlag::RightPressed, false);
        SetFlag(ZuControlFlag::MiddlePressed, false);
        repaint();
        break;
    }
    default:
        break;
    }
    return handled;
}

// Default keyboard handling. Tab and the arrow keys report success even if the focus has nowhere
// to go, so they do not reach the shortcut fallback in DispatchEvent.
bool ZuControl::OnEvent(ZuSystemEvent& event) {
    ZuScopedAccess access(WindowLock(), R);
    const int32_t key = event.code;
    const bool escapeCloses = root->GetFlag(ZuControlFlag::CloseOnEscape);
    switch (event.kind) {
    case ZuSystemEvent::KeyPressed:
        if (key == kTab) {
            if (event.modifiers & kShift) FocusPrevious();
            else FocusNext();
            return true;
        }
        if (key == kLeft || key == kUp) {
            FocusPrevious();
            return true;
        }
        if (key == kRight || key == kDown) {
            FocusNext();
            return true;
        }
        if (key == kEscape && escapeCloses) {
            // QueryClose can refuse. Escape counts as handled even then.
            if (root->QueryClose()) root->CloseRequest();
            return true;
        }
        return false;
    case ZuSystemEvent::KeyReleased:
        // Claims the releases of the same keys whose presses are claimed above. Keep the two sets
        // equal, or a release would go on to the shortcut test without its press.
        return key == kTab || (key >= kLeft && key <= kDown) || (key == kEscape && escapeCloses);
    case ZuSystemEvent::Activation:
        if (!event.active) {
            ZuScopedAccess exclusive(WindowLock(), W);
            // A popup stays while a modal window of its own is up.
            if (IsRoot() && GetFlag(ZuControlFlag::CloseOnDeactivation) && GetFlag(ZuControlFlag::Modal) &&
                !FindModalOwned())
                CloseWithResult(2);
        }
        return false;
    default:
        return false;
    }
}

bool ZuControl::PreviewEvent(ZuControl*, ZuSystemEvent& event) {
    switch (event.kind) {
    case ZuSystemEvent::LeftRelease:
        // Only the root drives tracking. When it claims the event, routing to the children stops,
        // and the qualified call runs the base OnEvent, not an override.
        if (IsRoot() && EndTracking(event.x, event.y)) {
            ZuControl::OnEvent(event);
            return true;
        }
        return false;
    case ZuSystemEvent::Move:
        if (IsRoot() && TrackMove(event.x, event.y)) {
            ZuControl::OnEvent(event);
            return true;
        }
        return false;
    case ZuSystemEvent::KeyPressed:
        UpdateCursor();
        // Phase 1 runs before the focused child sees the key, so an outer control can claim a
        // shortcut ahead of an inner one.
        return PostKeyEvent(&ZuEventProcessor::Global(), this, 1, event);
    case ZuSystemEvent::KeyReleased:
        UpdateCursor();
        return keyboardShortcutEvent.MatchesOnKeyUp(event.code, static_cast<uint8_t>(event.modifiers & ~kButtonBits));
    default:
        return false;
    }
}

// The mouse button bits are masked out, so a held button does not spoil a shortcut: modifiers 0x41
// become 0x40, which is Shift alone.
bool ZuControl::PostKeyEvent(ZuEventProcessor* processor, ZuControl* control, int32_t phase, ZuSystemEvent& event) {
    ZuOnKeyboardShortcutParams record{processor,       static_cast<ZuObject*>(control),
                                      event.code,      static_cast<uint8_t>(event.modifiers & ~kButtonBits),
                                      event.x,         event.y,
                                      static_cast<uint8_t>(phase), 0, 0};
    return keyboardShortcutEvent.PostRecord(processor, record);
}

// --- Capture and hover ------------------------------------------------------------------------

void ZuControl::SetCapture() {
    ZuScopedAccess access(WindowLock(), W);
    captureChild = nullptr;
    for (ZuControl* c = this; c->parent; c = c->parent) {
        ZuControl* p = c->parent;
        p->captureChild = c;
        if (p->hoveredChild != c) p->SetHoveredChild(c);
    }
    if (ZuWindowSystem* ws = TreeWindowSystem(this)) ws->SetMouseCapture(root, true);
}

void ZuControl::ReleaseCapture() {
    ZuScopedAccess access(WindowLock(), W);
    // Only the links above this control are cleared. The hover chain stays as it is until the next
    // mouse event runs UpdateHover.
    for (ZuControl* p = parent; p; p = p->parent) p->captureChild = nullptr;
    if (ZuWindowSystem* ws = TreeWindowSystem(this)) ws->SetMouseCapture(root, false);
}

bool ZuControl::HasCapture() {
    ZuScopedAccess access(WindowLock(), R);
    // False for a root, which has no parent to hold the link, and for a control that merely lies
    // on the path to the capturing one.
    return parent && parent->captureChild == this && !captureChild;
}

// The old child gets its Leave before the new one is stored. The new child gets no Enter here:
// that follows when an event reaches it and its own UpdateHover finds the Hovered flag clear.
void ZuControl::SetHoveredChild(ZuControl* child) {
    ZuScopedAccess access(WindowLock(), W);
    if (child == hoveredChild) return;
    if (ZuControl* old = hoveredChild) old->OnMouseLeave();
    hoveredChild = child;
}

void ZuControl::UpdateHover(int32_t x, int32_t y, ZuControl* child) {
    {
        ZuScopedAccess access(WindowLock(), R);
        // Hover is frozen during a capture or while tracking, so siblings under the pointer do not
        // light up during a drag.
        if (captureChild || GetFlag(ZuControlFlag::Tracking) || HasCapture()) return;
    }
    // The shared access above ended with its block, so exclusive access is not requested on top of
    // it.
    ZuScopedAccess access(WindowLock(), W);
    SetHoveredChild(child ? child : ChildAt(x, y));
    ZuWindowSystem* ws = ZuGetWindowSystem();
    // With this capability bit set the control is entered without a hit test, and this method does
    // not detect that the pointer left.
    if (ws && (ws->GetCapabilities() & 1)) {
        if (!GetFlag(ZuControlFlag::Hovered)) OnMouseEnter();
    } else if (HitTest(x, y)) {
        if (!GetFlag(ZuControlFlag::Hovered)) OnMouseEnter();
    } else if (GetFlag(ZuControlFlag::Hovered)) {
        OnMouseLeave();
    }
}

namespace {
ZuSystemEvent PointerEvent(ZuControl* c, int32_t kind) {
    ZuSystemEvent event;
    event.kind = kind;
    const ZuPoint p = c->GetCursorPos();
    event.x = p.x;
    event.y = p.y;
    event.modifiers = ZuControl::GetInputState();
    return event;
}
} // namespace

void ZuControl::OnMouseEnter() {
    ZuScopedAccess access(WindowLock(), W);
    // Set before Enter is dispatched, so that an UpdateHover run from a handler does not enter the
    // control a second time.
    SetFlag(ZuControlFlag::Hovered, true);
    if (parent) parent->hoveredChild = this;
    ZuSystemEvent event = PointerEvent(this, ZuSystemEvent::Enter);
    DispatchEvent(event);
    if (IsRoot())
        if (ZuWindowSystem* ws = TreeWindowSystem(this)) ws->TrackMouseLeave(this, true);
}

void ZuControl::OnMouseLeave() {
    ZuScopedAccess access(WindowLock(), W);
    if (IsRoot())
        if (ZuWindowSystem* ws = TreeWindowSystem(this)) ws->TrackMouseLeave(this, false);
    // Everything below on the chain leaves first, the deepest control first.
    SetHoveredChild(nullptr);
    SetFlag(ZuControlFlag::Hovered, false);
    captureChild = nullptr;
    // The parent may already point to another child, and that link must survive.
    if (parent && parent->hoveredChild == this) parent->hoveredChild = nullptr;
    ZuSystemEvent event = PointerEvent(this, ZuSystemEvent::Leave);
    DispatchEvent(event);
}

// Unwinds the capture from the innermost control outward. While a child is being unwound its
// parent still links to it, so for the innermost one HasCapture holds: its Leave goes to its own
// handlers, and its UpdateHover returns at once.
void ZuControl::OnCaptureLost() {
    ZuScopedAccess access(WindowLock(), W);
    if (captureChild) captureChild->OnCaptureLost();
    SetFlag(ZuControlFlag::Hovered, false);
    captureChild = nullptr;
    for (ZuControl* c = this; c;) {
        // The next link is read before it is cleared. Controls further down this chain lose their
        // hover without a Leave of their own.
        ZuControl* next = c->hoveredChild;
        c->hoveredChild = nullptr;
        c->SetFlag(ZuControlFlag::Hovered, false);
        c = next;
    }
    ZuSystemEvent event = PointerEvent(this, ZuSystemEvent::Leave);
    DispatchEvent(event);
    // Builds the hover anew from the current pointer position. The captureChild link had to be
    // cleared first, or UpdateHover would return early.
    UpdateHover(event.x, event.y, nullptr);
}

// --- Cursor and pointer -------------------------------------------------------------------------

int32_t ZuControl::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    ZuScopedAccess access(WindowLock(), R);
    if (IsRoot()) {
        uint8_t edges = 0;
        HitTestBorder(edges, x, y);
        const bool horizontal = (edges & 3) != 0, vertical = (edges & 12) != 0;
        if (horizontal && vertical) return ZuStdCursor::Size;
        if (horizontal) return ZuStdCursor::ArrowLR;
        if (vertical) return ZuStdCursor::ArrowUD;
        return ZuStdCursor::Arrow;
    }
    // Tested before CursorFromParent, so a link keeps its own cursor even in a control that
    // otherwise borrows its parent's.
    if (GetFlag(ZuControlFlag::Link)) return ZuStdCursor::Link;
    if (GetFlag(ZuControlFlag::CursorFromParent) && parent)
        return parent->GetCursor(x + windowOriginX - parent->windowOriginX, y + windowOriginY - parent->windowOriginY,
                                 custom);
    return ZuStdCursor::Arrow;
}

void ZuControl::SetCursorAt(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    ZuWindowSystem* ws = TreeWindowSystem(this);
    ZuStyle* s = GetStyle();
    if (!ws || !s) return;
    ZuWindows* windows = ZuWindows::Get();
    const int32_t forced = windows ? windows->GetCursorOverride() : -1;
    uint8_t state = 0;
    ZuCursor* cursor = nullptr;
    // A cursor override wins over everything, and -1 means there is none. After that an inactive
    // window gets the arrow, and only then is the control itself asked.
    if (forced != -1) {
        cursor = s->GetStdCursor(forced, this, GetDrawState(state));
    } else if (!root->IsActive()) {
        cursor = s->GetStdCursor(ZuStdCursor::Arrow, this, GetDrawState(state));
    } else {
        ZuCursor* custom = nullptr;
        const int32_t index = GetCursor(x, y, custom);
        cursor = custom ? custom : s->GetStdCursor(index, this, GetDrawState(state));
    }
    ws->SetCursor(cursor);
}

void ZuControl::UpdateCursor() {
    ZuScopedAccess access(WindowLock(), R);
    const ZuPoint p = GetCursorPos();
    // With the pointer outside this control, the cursor is left to whatever lies there.
    if (!HitTest(p.x, p.y)) return;
    ZuControl* c = DeepestChildAt(p.x, p.y);
    c->SetCursorAt(p.x - c->windowOriginX, p.y - c->windowOriginY);
}

void ZuControl::RefreshForegroundCursor() {
    // Clearing the override refreshes the foreground window's cursor.
    if (ZuWindows* windows = ZuWindows::Get()) windows->SetCursorOverride(-1);
}

ZuPoint ZuControl::GetCursorPos() {
    ZuScopedAccess access(WindowLock(), R);
    ZuWindowSystem* ws = TreeWindowSystem(this);
    // Without a native window the result is a default point, which callers cannot tell from a real
    // position.
    return ws ? ws->GetClientCursorPos(root) : ZuPoint{};
}

// Takes a point relative to this control. Fails in tablet mode and when there is no native window.
bool ZuControl::SetCursorPos(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    if (GetTabletMode()) return false;
    ZuWindowSystem* ws = TreeWindowSystem(this);
    return ws && ws->SetCursorPos(root, ZuPoint{x + windowOriginX, y + windowOriginY});
}

uint8_t ZuControl::GetInputState() {
    ZuWindowSystem* ws = ZuGetWindowSystem();
    return ws ? ws->GetInputState() : 0;
}

void ZuControl::SetTabletMode(bool on) noexcept { tabletMode.store(on, std::memory_order_relaxed); }
bool ZuControl::GetTabletMode() noexcept { return tabletMode.load(std::memory_order_relaxed); }

// --- Drops ------------------------------------------------------------------------------------

bool ZuControl::DropFiles(const ZuStringList& files) {
    // A window blocked by a modal one takes no files.
    if (!IsActive()) return false;
    const ZuPoint p = GetCursorPos();
    // Climbs from the deepest control under the pointer up to and including this one. The first
    // that accepts files decides, and if it refuses them, its parents are not asked.
    for (ZuControl* c = DeepestChildAt(p.x, p.y); c; c = c == this ? nullptr : c->parent)
        if (c->GetFlag(ZuControlFlag::AcceptsFiles)) return c->OnDropFiles(files);
    return false;
}

// --- Modal windows and activation -----------------------------------------------------------

ZuControl* ZuControl::FindModalOwned() {
    ZuScopedAccess access(WindowLock(), R);
    for (ZuControl* window : ownedWindows) {
        if (window->GetFlag(ZuControlFlag::Modal) && window->IsShowing()) return window;
        if (ZuControl* found = window->FindModalOwned()) return found;
    }
    return nullptr;
}

// Follows the chain to its end: if a window owns a modal dialog that owns a modal message box, the
// message box is returned.
ZuControl* ZuControl::FindInnermostModal() {
    ZuControl* found = FindModalOwned();
    if (!found) return nullptr;
    while (ZuControl* next = found->FindModalOwned()) found = next;
    return found;
}

ZuControl* ZuControl::FindBlockingModal() {
    ZuScopedAccess access(WindowLock(), R);
    // Climbing stops at the first modal window, so a dialog is blocked only by modals below it and
    // never by itself. A non-modal tool window climbs on to its owner, and a dialog shown by that
    // owner blocks it too.
    ZuControl* c = root;
    while (!c->GetFlag(ZuControlFlag::Modal) && c->owner) c = c->owner;
    return c->FindInnermostModal();
}

bool ZuControl::IsActive() { return FindBlockingModal() == nullptr; }

void ZuControl::Activate() {
    ZuScopedAccess access(WindowLock(), R);
    ZuControl* blocking = FindBlockingModal();
    // A blocked window passes the focus to the modal that blocks it.
    ZuControl* target = blocking ? blocking->root : root;
    if (ZuWindowSystem* ws = TreeWindowSystem(target)) ws->FocusWindow(target);
}

bool ZuControl::IsMovable() {
    ZuScopedAccess access(WindowLock(), R);
    return GetFlag(ZuControlFlag::Movable) && !GetFlag(ZuControlFlag::Embedded);
}

bool ZuControl::IsInDragArea(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    ZuStyle* s = GetStyle();
    return s && s->IsInCaption(this, x, y);
}
