/*
 * Handles toolkit messages: the loops pop them from a shared queue and pass them to Dispatch,
 * while WindowProcedure turns each one into control calls, system events or a paint. The queue and
 * the invalid areas kept in each window's record are guarded by queueLock_, and paints are
 * serialized by paintLock_. A loop counter records whether a counted loop is running and on which
 * thread; WindowProcedure refuses messages from other threads during that time and leaves the
 * queued events to the loop. Invalid areas are merged until a Paint message takes them, and the
 * control tree is redrawn into the screen buffer only when it is dirty or the size has changed.
 */
#include "gui/windows/ZuWindowProcedure.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringList.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>
#include <climits>

namespace {
constexpr uint32_t R = ZuSynchronizationObject::kShared;

// Ignores case for the letters A to Z only, by adding 32: 'M' (77) becomes 'm' (109). Other
// characters are compared as they are.
bool ContainsMixer(const ZuString& title) {
    std::u16string text;
    for (int32_t i = 0; i < title.Length(); ++i) {
        char16_t c = title.At(i);
        text.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    }
    return text.find(u"mixer") != std::u16string::npos;
}

// The smallest rectangle around both, gaps included: (0,0,10,10) and (20,5,30,8) give (0,0,30,10).
// An empty one is left out, or its coordinates would stretch the result.
ZuRect Union(const ZuRect& a, const ZuRect& b) noexcept {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return ZuRect(std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2));
}

// The window's size as painting sees it: the collapsed size when collapsed and set.
void CurrentSize(const ZuControl* w, int32_t& width, int32_t& height) noexcept {
    bool collapsed = w->GetFlag(ZuControlFlag::Collapsed);
    // Each axis is decided on its own: with a collapsed height of 20 and a collapsed width of 0,
    // only the height changes.
    width = collapsed && w->collapsedWidth != 0 ? w->collapsedWidth : w->sizex;
    height = collapsed && w->collapsedHeight != 0 ? w->collapsedHeight : w->sizey;
}

// The message kinds that can keep producing themselves; PumpMessages limits how many it takes in a
// row.
bool Ticking(ZuMessageCode code) noexcept {
    return code == ZuMessageCode::Paint || code == ZuMessageCode::Timer || code == ZuMessageCode::Wake;
}
} // namespace

bool ZuWindowIsActive(ZuControl* window) { return window && window->IsActive(); }

void ZuWindowActivate(ZuControl* window) {
    if (window) window->Activate();
}

// --- Message-loop counter ----------------------------------------------------------------

MessageLoopCounter::MessageLoopCounter(ZuWindowSystemCommon& system, bool fromWindowProcedure)
    : system_(system), counted_(!fromWindowProcedure) {
    // A loop counts itself and records its thread; nested loops raise the counter further. The
    // window procedure only checks and leaves the counter alone.
    std::lock_guard<std::mutex> hold(system_.counterLock_);
    if (counted_) {
        ++system_.loopCounter_;
        system_.loopThread_ = std::this_thread::get_id();
        return;
    }
    // With no loop counted, any thread may pass. WindowProcedure catches this exception and
    // answers 1.
    if (system_.loopCounter_ > 0 && system_.loopThread_ != std::this_thread::get_id())
        throw ZuException(ZuString(), ZuString("MessageLoopCounter not available."), 0);
}

MessageLoopCounter::~MessageLoopCounter() {
    // Only a counting instance takes its count back. loopThread_ keeps its old value, which the
    // check ignores while the counter is 0.
    if (!counted_) return;
    std::lock_guard<std::mutex> hold(system_.counterLock_);
    --system_.loopCounter_;
}

// --- Common window system ----------------------------------------------------------------

void ZuWindowSystemCommon::Initialize(ZuWindows* windows) {
    windows_ = windows;
    guiThread_ = std::this_thread::get_id();
    // Bit 0 is mouse input and bit 1 keyboard input; both start switched on.
    inputFlags_.fetch_or(3);
}

void ZuWindowSystemCommon::SetFlags(bool mouse, bool keyboard) {
    uint8_t old = inputFlags_.load();
    // Retries until no other thread has changed the flags in between; a failed exchange reloads
    // old. The upper six bits are kept: old 7 with mouse off and keyboard on gives 4 | 2 = 6.
    while (!inputFlags_.compare_exchange_weak(
        old, static_cast<uint8_t>((old & 0xFC) | (mouse ? 1 : 0) | (keyboard ? 2 : 0)))) {
    }
}

int32_t ZuWindowSystemCommon::LoopCounter() {
    std::lock_guard<std::mutex> hold(counterLock_);
    return loopCounter_;
}

intptr_t ZuWindowSystemCommon::DispatchEvent(ZuControl* window, ZuSystemEvent& event) {
    return window->DispatchEvent(event);
}

// Has two layers of handlers. The inner one turns an exception from the message's handling into
// result 0, so that queued events still run; the outer one catches a ZuException from the thread
// check or from the queued events and answers 1.
intptr_t ZuWindowSystemCommon::WindowProcedure(const ZuWindowMessage& message) {
    if (!message.window) return DefaultHandling(message);
    try {
        MessageLoopCounter check(*this, true);
        bool runQueued = true;
        intptr_t result = 0;
        try {
            result = Handle(message, runQueued);
        } catch (const ZuException&) {
            result = 0;
        } catch (abi::__forced_unwind&) {
            // Thread cancellation unwinds through here and has to go on: the runtime ends the
            // process if a catch-all swallows it.
            throw;
        } catch (...) {
            ZuReportUnexpected("ZuWindowProc (messages)");
            result = 0;
        }
        // A counted loop runs the queued events itself, so they run here only when there is none.
        if (runQueued && LoopCounter() < 1) ZuEventProcessor::Global().Process();
        return result;
    } catch (const ZuException&) {
        // The refused paint may have left its area unpainted, so the whole window is marked again
        // and another Paint is queued.
        if (message.code == ZuMessageCode::Paint) InvalidateWhole(message.window);
        return 1;
    }
}

intptr_t ZuWindowSystemCommon::Handle(const ZuWindowMessage& m, bool& runQueued) {
    ZuControl* window = m.window;
    switch (m.code) {
    case ZuMessageCode::Create:
    case ZuMessageCode::Wake:
        return 0;
    case ZuMessageCode::Destroy:
        // Events still queued are not run on the back of a window's destruction.
        runQueued = false;
        return 1;
    case ZuMessageCode::Size:
        if (!m.flag) {
            window->OnSize(m.a, m.b);
        } else {
            // The system maximized the window: the toolkit keeps it restored over the work area.
            ZuRect area = ZuControl::GetWorkArea(window);
            ShowNative(window, true);
            MoveNative(window, area);
        }
        return 0;
    case ZuMessageCode::Focus: {
        window->Activate();
        // Activate need not succeed, for example when a modal window blocks this one, so the event
        // is sent only if the window really is active.
        if (window->IsActive()) {
            ZuSystemEvent event;
            event.kind = ZuSystemEvent::Activation;
            event.active = true;
            DispatchEvent(window, event);
        }
        return 0;
    }
    case ZuMessageCode::KillFocus: {
        ZuControl* other = m.target;
        // The pointer is passed on only if it is in the window list; otherwise the event reports
        // no other window.
        if (other && !(windows_ && windows_->ContainsWindow(other))) other = nullptr;
        // For a modal window that closes on deactivation: if the window under the cursor has
        // "mixer" in its title, this one is activated again and never hears that it lost the
        // focus.
        if (window->GetFlag(ZuControlFlag::Modal) && window->GetFlag(ZuControlFlag::CloseOnDeactivation)) {
            ZuString title = TitleOfWindowAt(GetScreenCursorPos());
            if (!title.IsEmpty() && ContainsMixer(title)) {
                window->Activate();
                return 0;
            }
        }
        ZuSystemEvent event;
        event.kind = ZuSystemEvent::Activation;
        event.active = false;
        event.otherWindow = other;
        DispatchEvent(window, event);
        return 0;
    }
    case ZuMessageCode::Paint: {
        // Not a recursive mutex, so PaintWindow must not lead to another Paint being handled on
        // the same thread. If the area has already been taken, nothing is painted.
        std::lock_guard<std::mutex> hold(paintLock_);
        ZuRect update;
        if (TakeUpdateRect(window, update)) PaintWindow(window, update);
        return 0;
    }
    case ZuMessageCode::Close:
        if (window->GetFlag(ZuControlFlag::Modal) && window->GetFlag(ZuControlFlag::ModalWithoutWait)) {
            // No loop of its own would take an end-modal message: it closes with no result.
            window->CloseWithResult(0);
        } else if (window->GetFlag(ZuControlFlag::Modal)) {
            // RunModalLoop leaves on this message without a result being set, so it returns 0
            // unless one was set before.
            ZuWindowMessage end;
            end.code = ZuMessageCode::EndModal;
            end.window = window;
            end.target = window;
            Post(end);
        } else {
            window->CloseRequest();
        }
        return 0;
    case ZuMessageCode::KeyDown:
        return Keyboard(m, ZuSystemEvent::KeyPressed, "Processing keyboard event ZuSystemEvent::KeyDown");
    case ZuMessageCode::KeyUp:
        return Keyboard(m, ZuSystemEvent::KeyReleased, "Processing keyboard event ZuSystemEvent::KeyUp");
    case ZuMessageCode::Character:
        return Keyboard(m, ZuSystemEvent::Character, "Processing keyboard event ZuSystemEvent::Character");
    case ZuMessageCode::Timer:
        if (m.target) m.target->OnTimer();
        return 0;
    case ZuMessageCode::MouseMove:
        return Mouse(m, ZuSystemEvent::Move, false, false);
    case ZuMessageCode::LeftDown:
        return Mouse(m, ZuSystemEvent::LeftPress, false, true);
    case ZuMessageCode::RightDown:
        return Mouse(m, ZuSystemEvent::RightPress, false, true);
    case ZuMessageCode::MiddleDown:
        return Mouse(m, ZuSystemEvent::MiddlePress, false, true);
    case ZuMessageCode::LeftUp:
        return Mouse(m, ZuSystemEvent::LeftRelease, false, false);
    case ZuMessageCode::RightUp:
        return Mouse(m, ZuSystemEvent::RightRelease, false, false);
    case ZuMessageCode::MiddleUp:
        return Mouse(m, ZuSystemEvent::MiddleRelease, false, false);
    case ZuMessageCode::LeftDoubleClick:
    case ZuMessageCode::RightDoubleClick:
    case ZuMessageCode::MiddleDoubleClick: {
        // The offset picks the button: 0 left, 1 right, 2 middle. The double-click and press kinds
        // of ZuSystemEvent must therefore run in the same order as the message codes.
        int32_t i = static_cast<int32_t>(m.code) - static_cast<int32_t>(ZuMessageCode::LeftDoubleClick);
        intptr_t r = Mouse(m, ZuSystemEvent::LeftDoubleClick + i, false, true);
        // A double click nobody handles counts as a second press.
        if (r == 0) r = Mouse(m, ZuSystemEvent::LeftPress + i, true, true);
        return r;
    }
    case ZuMessageCode::Wheel:
        return Mouse(m, ZuSystemEvent::Wheel, true, false);
    case ZuMessageCode::Sizing:
        // The sender reads the corrected rectangle back from its own message, hence the cast; that
        // message must not be a const object.
        Sizing(window, const_cast<ZuRect&>(m.rect));
        return 0;
    case ZuMessageCode::CaptureChanged:
        window->OnCaptureLost();
        return 0;
    case ZuMessageCode::DropFiles: {
        ZuStringList names;
        for (const ZuString& name : m.files) names.Append(name);
        if (window->DropFiles(names)) {
            // The drop was taken, so the queued events are left for a later message or loop.
            runQueued = false;
            return 0;
        }
        return DefaultHandling(m);
    }
    case ZuMessageCode::MouseLeave:
        if (MouseInput()) window->OnMouseLeave();
        return 0;
    case ZuMessageCode::Invalidate:
        if (m.target) m.target->Invalidate();
        return 0;
    case ZuMessageCode::Show:
    case ZuMessageCode::Hide:
        ShowNative(window, m.code == ZuMessageCode::Show);
        return 0;
    default:
        return DefaultHandling(m);
    }
}

intptr_t ZuWindowSystemCommon::Keyboard(const ZuWindowMessage& m, int32_t kind, const char* place) {
    // With keyboard input off, the key is swallowed: default handling does not see it either.
    if (!KeyboardInput()) return 0;
    return ZuGuarded<intptr_t>(place, 0, [&]() -> intptr_t {
        ZuSystemEvent event;
        event.kind = kind;
        // Key messages need no position of their own; cursor and modifiers are read when the key
        // is handled.
        ZuPoint p = GetClientCursorPos(m.window);
        event.x = p.x;
        event.y = p.y;
        event.modifiers = GetInputState();
        event.code = m.a;
        intptr_t r = DispatchEvent(m.window, event);
        // A nonzero result means that the key was used; only 0 goes on to default handling.
        return r ? r : DefaultHandling(m);
    });
}

intptr_t ZuWindowSystemCommon::Mouse(const ZuWindowMessage& m, int32_t kind, bool useCursorPosition, bool isPress) {
    return ZuGuarded<intptr_t>("WndProcMouse", 0, [&]() -> intptr_t {
        ZuControl* window = m.window;
        // A window a modal window blocks only shows the cursor.
        if (!MouseInput() || !window->IsActive()) {
            window->UpdateCursor();
            return 0;
        }
        ZuSystemEvent event;
        event.kind = kind;
        {
            // Held only while the state is read and the position filled in; DispatchEvent runs
            // after it is released.
            ZuScopedAccess access(window->lock, R);
            if (!window->GetFlag(ZuControlFlag::Active)) {
                // An inactive window takes a press (after activating itself), a menu every
                // mouse message; anything else only changes the cursor. A control holding an
                // open popup (a menu bar tracking) takes them as they come: its menu keeps the
                // focus.
                ZuControl* under = window->DeepestChildAt(m.x, m.y);
                if (!under || !under->GetFlag(ZuControlFlag::HoldsOpenPopup)) {
                    if (!isPress && !window->GetFlag(ZuControlFlag::MouseWhileInactive)) {
                        window->UpdateCursor();
                        return 0;
                    }
                    window->Activate();
                }
            }
            if (useCursorPosition) {
                ZuPoint p = GetClientCursorPos(window);
                event.x = p.x;
                event.y = p.y;
                event.modifiers = GetInputState();
            } else {
                event.x = m.x;
                event.y = m.y;
                event.modifiers = m.modifiers;
            }
        }
        // Until the quiet time is over, everything but moves is swallowed with 1, which also stops
        // a double click from being tried again as a press.
        if (kind != ZuSystemEvent::Move && windows_ && !windows_->IsQuietOver()) return 1;
        event.wheelDelta = m.a;
        return DispatchEvent(window, event);
    });
}

// Keeps the left and top edges and moves only the right and bottom ones. With x1 = 10, x2 = 50, a
// minimum of 99 and a maximum of 499, the width 40 becomes 100 and x2 becomes 110.
void ZuWindowSystemCommon::Sizing(ZuControl* window, ZuRect& r) {
    // Computed in 64 bits: the default maximal size leaves the window unbounded above.
    int64_t minW = window->minimalWidth, minH = window->minimalHeight;
    int32_t maxWidth = 0, maxHeight = 0;
    window->GetMaximumSize(maxWidth, maxHeight);
    const int64_t maxW = maxWidth, maxH = maxHeight;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With a minimum of 99 and a maximum of 49, both bounds are 100.
    int64_t w = std::clamp<int64_t>(int64_t{r.x2} - r.x1, minW + 1, std::max(minW + 1, maxW + 1));
    int64_t h = std::clamp<int64_t>(int64_t{r.y2} - r.y1, minH + 1, std::max(minH + 1, maxH + 1));
    r.x2 = static_cast<int32_t>(std::min<int64_t>(r.x1 + w, INT32_MAX));
    r.y2 = static_cast<int32_t>(std::min<int64_t>(r.y1 + h, INT32_MAX));
}

// --- Queue and loops ---------------------------------------------------------------------

bool ZuWindowSystemCommon::Pop(ZuWindowMessage& message) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    if (queue_.empty()) return false;
    message = std::move(queue_.front());
    queue_.pop_front();
    // Cleared before the paint is handled, so that an area invalidated during painting queues a
    // new Paint.
    if (message.code == ZuMessageCode::Paint)
        if (Record* r = FindRecord(message.window)) r->paintQueued = false;
    Popped(message);
    return true;
}

void ZuWindowSystemCommon::DropQueued(ZuMessageCode code, ZuControl* target) {
    // Takes no lock itself: the caller holds queueLock_, as RunModalLoop does.
    std::erase_if(queue_, [&](const ZuWindowMessage& m) { return m.code == code && m.target == target; });
}

void ZuWindowSystemCommon::QueueTick(ZuControl* control) {
    // At most one tick per control waits in the queue, so a slow handler does not build up a
    // backlog. The queue is used without locking here, so the caller must hold queueLock_.
    bool queued = std::any_of(queue_.begin(), queue_.end(), [&](const ZuWindowMessage& m) {
        return m.code == ZuMessageCode::Timer && m.target == control;
    });
    if (queued) return;
    ZuWindowMessage tick;
    tick.code = ZuMessageCode::Timer;
    // The message goes to the root, which has the native window; the control itself travels as the
    // target.
    tick.window = control->root ? control->root : control;
    tick.target = control;
    queue_.push_back(tick);
}

// Handles what is waiting and returns how many messages it took, without blocking in AwaitWork.
int32_t ZuWindowSystemCommon::PumpMessages(ZuControl*) {
    int32_t dispatched = 0;
    {
        MessageLoopCounter counted(*this, false);
        Gather();
        // Paints, ticks and wakes that keep coming end the pump, so the host's loop gets its turn.
        int32_t run = 0;
        ZuWindowMessage message;
        // At most 1024 messages a call. A Quit is counted but otherwise ignored.
        while (dispatched < 1024 && Pop(message)) {
            if (message.code != ZuMessageCode::Quit) Dispatch(message);
            ++dispatched;
            if (Ticking(message.code)) {
                // The eleventh ticking message in a row is still dispatched and then ends the
                // pump; any other kind starts the count again.
                if (++run > 10) break;
            } else {
                run = 0;
            }
        }
    }
    // Outside the block, so this pump no longer counts as a loop when the queued events run, once
    // for the whole batch.
    ZuEventProcessor::Global().Process();
    return dispatched;
}

int32_t ZuWindowSystemCommon::RunModalLoop(ZuControl* window) {
    ZuWindowMessage message;
    // A nonzero modalResult ends the loop, even if it was set by a handler that posted nothing.
    while (window->modalResult == 0) {
        if (!Pop(message)) {
            // No more work is to be expected, so the loop gives up with the result as it stands.
            if (!AwaitWork(true)) break;
            continue;
        }
        // A quit ends the loop and is consumed.
        if (message.code == ZuMessageCode::Quit) break;
        if (message.code == ZuMessageCode::EndModal && message.target == window) break;
        Dispatch(message);
        ZuEventProcessor::Global().Process();
    }
    // An end posted for this run goes with it, or it would end the window's next run at once.
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        DropQueued(ZuMessageCode::EndModal, window);
    }
    return window->modalResult;
}

void ZuWindowSystemCommon::EndModal(ZuControl* window, int32_t result) {
    // The first nonzero result wins; later calls change nothing and post nothing.
    if (!window || window->modalResult != 0) return;
    window->modalResult = result;
    ZuWindowMessage end;
    end.code = ZuMessageCode::EndModal;
    end.window = window;
    end.target = window;
    // Gives a loop that is waiting in AwaitWork a message to take. It also ends the loop when the
    // result is 0, which the loop's condition alone would not notice.
    Post(end);
}

void ZuWindowSystemCommon::RunMainLoop() {
    // Counted for the loop's whole run, so WindowProcedure leaves the queued events to the Process
    // call below.
    MessageLoopCounter counted(*this, false);
    ZuWindowMessage message;
    for (;;) {
        if (!Pop(message)) {
            if (!AwaitWork(false)) return;
            continue;
        }
        if (message.code == ZuMessageCode::Quit) return;
        Dispatch(message);
        ZuEventProcessor::Global().Process();
    }
}

// The message names no window, so whichever loop takes it uses it up: a modal loop running inside
// the main loop ends alone.
void ZuWindowSystemCommon::QuitMainLoop() {
    ZuWindowMessage quit;
    quit.code = ZuMessageCode::Quit;
    Post(quit);
}

// --- Maximizing ---------------------------------------------------------------------------

void ZuWindowSystemCommon::MaximizeWindow(ZuControl* window) {
    Record* r = FindRecord(window);
    // A second call must not go on, or the work area would replace the rectangle to restore.
    if (!r || r->maximized) return;
    MessageLoopCounter counted(*this, false);
    r->maximized = true;
    // Read before the move, while the window still has its normal place.
    r->restoreRect = GetWindowRect(window);
    MoveNative(window, ZuControl::GetWorkArea(window));
}

void ZuWindowSystemCommon::RestoreWindow(ZuControl* window) {
    Record* r = FindRecord(window);
    if (!r) return;
    MessageLoopCounter counted(*this, false);
    // A minimized window is only brought back; restoreRect is not applied in this case.
    if (IsIconic(window)) {
        Deiconify(window);
        r->maximized = false;
        return;
    }
    if (!r->maximized) return;
    r->maximized = false;
    if (!r->restoreRect.IsEmpty()) MoveNative(window, r->restoreRect);
}

// --- Invalid areas and the screen buffer --------------------------------------------------

ZuWindowSystemCommon::Record* ZuWindowSystemCommon::FindRecord(ZuControl* window) noexcept {
    if (!window) return nullptr;
    // The cast relies on only a Record being attached under this tag. Null means that the window
    // has no native side, and callers check for it.
    return static_cast<Record*>(window->attachments.Find(ZuWindowDescriptor::kTag));
}

// Call with queueLock_ held. Areas pile up in one rectangle and share one queued Paint; tree says
// that the controls must be redrawn, not just the buffer shown again.
void ZuWindowSystemCommon::AddInvalid(Record* r, const ZuRect& clientRect, bool tree) {
    if (clientRect.IsEmpty()) return;
    r->invalid = Union(r->invalid, clientRect);
    r->treeDirty = r->treeDirty || tree;
    if (!r->paintQueued) {
        r->paintQueued = true;
        ZuWindowMessage paint;
        paint.code = ZuMessageCode::Paint;
        paint.window = r->window;
        queue_.push_back(paint);
    }
}

void ZuWindowSystemCommon::InvalidateWhole(ZuControl* window) {
    Record* r = FindRecord(window);
    if (!r) return;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    // Corners are inclusive: a window at (100,50,299,149) gives (0,0,199,99), which is 200 by 100
    // pixels.
    AddInvalid(r, ZuRect(0, 0, r->rect.x2 - r->rect.x1, r->rect.y2 - r->rect.y1), true);
}

bool ZuWindowSystemCommon::TakeUpdateRect(ZuControl* window, ZuRect& update) {
    Record* r = FindRecord(window);
    if (!r) return false;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    if (r->invalid.IsEmpty()) return false;
    // From inclusive to exclusive edges: (0,0,199,99) becomes (0,0,200,100).
    update = ZuRect(r->invalid.x1, r->invalid.y1, r->invalid.x2 + 1, r->invalid.y2 + 1);
    // Emptied before painting starts, so that what is invalidated meanwhile is kept for the next
    // Paint.
    r->invalid = ZuRect();
    return true;
}

// Paints at once, past the queue. A Paint already queued stays there and finds no area left,
// unless more was invalidated. True means that the window has a record, not that something was
// drawn.
bool ZuWindowSystemCommon::UpdateNativeWindow(ZuControl* control) {
    if (!control) return false;
    ZuControl* root = control->root ? control->root : control;
    if (!FindRecord(root)) return false;
    // Makes this thread the loop thread, so the check in WindowProcedure passes, and keeps queued
    // events from running inside the update.
    MessageLoopCounter counted(*this, false);
    ZuWindowMessage paint;
    paint.code = ZuMessageCode::Paint;
    paint.window = root;
    WindowProcedure(paint);
    return true;
}

ZuDrawer* ZuWindowSystemCommon::GetWindowDrawer(ZuControl* window) {
    Record* r = FindRecord(window);
    if (!r) return nullptr;
    ZuRect whole(0, 0, r->screenBuffer.GetWidth() - 1, r->screenBuffer.GetHeight() - 1);
    // Drops any clipping left from earlier drawing. The edges are inclusive, hence the -1 above.
    r->SetClipRect(&whole);
    return r;
}

bool ZuWindowSystemCommon::CaptureWindowImage(ZuControl* window, ZuBitmap& bitmap) {
    Record* r = FindRecord(window);
    if (!r) return false;
    window->Invalidate();
    // Marks the tree dirty, so that the paint below redraws the controls into the buffer before it
    // is copied.
    InvalidateWhole(window);
    UpdateNativeWindow(window);
    bitmap.Free();
    bitmap.CopyFrom(r->screenBuffer);
    bitmap.SetAlpha(255);
    return true;
}

void ZuWindowSystemCommon::TrackMouseLeave(ZuControl* window, bool on) {
    Record* r = FindRecord(window);
    // Only switching on has an effect here; a call with off leaves trackLeave as it is.
    if (!r || !on) return;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    r->trackLeave = true;
}

int32_t ZuWindowSystemCommon::TreePaints(ZuControl* window) {
    Record* r = FindRecord(window);
    return r ? r->treePaints : 0;
}

// Brings the screen buffer up to date and reports the window's current size. False means there is
// nothing to present, and width and height may then be unset.
bool ZuWindowSystemCommon::PaintScreenBuffer(ZuControl* window, const ZuRect& update, const char* place,
                                             int32_t& width, int32_t& height) {
    if (update.x2 <= update.x1 && update.y2 <= update.y1) return false;
    Record* r = FindRecord(window);
    if (!r) return false;
    CurrentSize(window, width, height);
    bool tree;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        // Read and cleared in one locked step before painting: a change made while the tree paints
        // sets the flag again for the next round.
        tree = r->treeDirty;
        r->treeDirty = false;
    }
    bool grown = false;
    // A new size, larger or smaller, forces a full redraw. The drawer is pointed at the bitmap
    // again after the resize and before anything draws.
    if (r->screenBuffer.GetWidth() != width || r->screenBuffer.GetHeight() != height) {
        r->screenBuffer.SetSize(width, height, true);
        r->SetTarget(&r->screenBuffer);
        tree = grown = true;
    }
    if (tree) {
        // A control that raises ends the tree's paint; the update is presented all the same.
        ZuGuardedVoid(place, [&] {
            GetWindowDrawer(window);
            if (grown) window->InvalidateWhole();
            window->CollectPaintRegion(nullptr);
            window->PaintTree();
        });
        // Counts attempts: a paint cut short by an exception is included.
        ++r->treePaints;
    }
    // Also true when the tree was clean: the caller then presents the buffer as it was last drawn.
    return true;
}
