#include "gui/windows/ZuWindowProcedure.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringList.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindows.h"

#include <climits>

namespace {
constexpr uint32_t R = ZuSynchronizationObject::kShared;

bool ContainsMixer(const ZuString& title) {
    std::u16string text;
    for (int32_t i = 0; i < title.Length(); ++i) {
        char16_t c = title.At(i);
        text.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    }
    return text.find(u"mixer") != std::u16string::npos;
}
} // namespace

bool ZuWindowIsActive(ZuControl* window) { return window && window->IsActive(); }

void ZuWindowActivate(ZuControl* window) {
    if (window) window->Activate();
}

// --- Message-loop counter ----------------------------------------------------------------

MessageLoopCounter::MessageLoopCounter(ZuWindowSystemCommon& system, bool fromWindowProcedure)
    : system_(system), counted_(!fromWindowProcedure) {
    std::lock_guard<std::mutex> hold(system_.counterLock_);
    if (counted_) {
        ++system_.loopCounter_;
        system_.loopThread_ = std::this_thread::get_id();
        return;
    }
    if (system_.loopCounter_ > 0 && system_.loopThread_ != std::this_thread::get_id())
        throw ZuException(ZuString(), ZuString("MessageLoopCounter not available."), 0);
}

MessageLoopCounter::~MessageLoopCounter() {
    if (!counted_) return;
    std::lock_guard<std::mutex> hold(system_.counterLock_);
    --system_.loopCounter_;
}

// --- Common window system ----------------------------------------------------------------

void ZuWindowSystemCommon::Initialize(ZuWindows* windows) {
    windows_ = windows;
    guiThread_ = std::this_thread::get_id();
    inputFlags_.fetch_or(3);
}

void ZuWindowSystemCommon::SetFlags(bool mouse, bool keyboard) {
    uint8_t old = inputFlags_.load();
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
            throw;
        } catch (...) {
            ZuReportUnexpected("ZuWindowProc (messages)");
            result = 0;
        }
        if (runQueued && LoopCounter() < 1) ZuEventProcessor::Global().Process();
        return result;
    } catch (const ZuException&) {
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
        if (other && !(windows_ && windows_->ContainsWindow(other))) other = nullptr;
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
        std::lock_guard<std::mutex> hold(paintLock_);
        ZuRect update;
        if (TakeUpdateRect(window, update)) PaintWindow(window, update);
        return 0;
    }
    case ZuMessageCode::Close:
        if (window->GetFlag(ZuControlFlag::Modal)) {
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
        int32_t i = static_cast<int32_t>(m.code) - static_cast<int32_t>(ZuMessageCode::LeftDoubleClick);
        intptr_t r = Mouse(m, ZuSystemEvent::LeftDoubleClick + i, false, true);
        // A double click nobody handles counts as a second press.
        if (r == 0) r = Mouse(m, ZuSystemEvent::LeftPress + i, true, true);
        return r;
    }
    case ZuMessageCode::Wheel:
        return Mouse(m, ZuSystemEvent::Wheel, true, false);
    case ZuMessageCode::Sizing:
        Sizing(window, const_cast<ZuRect&>(m.rect));
        return 0;
    case ZuMessageCode::CaptureChanged:
        window->OnCaptureLost();
        return 0;
    case ZuMessageCode::DropFiles: {
        ZuStringList names;
        for (const ZuString& name : m.files) names.Append(name);
        if (window->DropFiles(names)) {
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
    if (!KeyboardInput()) return 0;
    return ZuGuarded<intptr_t>(place, 0, [&]() -> intptr_t {
        ZuSystemEvent event;
        event.kind = kind;
        ZuPoint p = GetClientCursorPos(m.window);
        event.x = p.x;
        event.y = p.y;
        event.modifiers = GetInputState();
        event.code = m.a;
        intptr_t r = DispatchEvent(m.window, event);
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
            ZuScopedAccess access(window->lock, R);
            if (!window->GetFlag(ZuControlFlag::Active)) {
                // An inactive window takes a press (after activating itself); anything
                // else only changes the cursor.
                if (!isPress) {
                    window->UpdateCursor();
                    return 0;
                }
                window->Activate();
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
        if (kind != ZuSystemEvent::Move && windows_ && !windows_->IsQuietOver()) return 1;
        event.wheelDelta = m.a;
        return DispatchEvent(window, event);
    });
}

void ZuWindowSystemCommon::Sizing(ZuControl* window, ZuRect& r) {
    // Computed in 64 bits: the default maximal size leaves the window unbounded above.
    int64_t minW = window->minimalWidth, minH = window->minimalHeight;
    int64_t maxW = window->GetFlag(ZuControlFlag::ResizableX) ? window->maximalWidth : window->minimalWidth;
    int64_t maxH = window->GetFlag(ZuControlFlag::ResizableY) ? window->maximalHeight : window->minimalHeight;
    int64_t w = std::clamp<int64_t>(int64_t{r.x2} - r.x1, minW + 1, std::max(minW + 1, maxW + 1));
    int64_t h = std::clamp<int64_t>(int64_t{r.y2} - r.y1, minH + 1, std::max(minH + 1, maxH + 1));
    r.x2 = static_cast<int32_t>(std::min<int64_t>(r.x1 + w, INT32_MAX));
    r.y2 = static_cast<int32_t>(std::min<int64_t>(r.y1 + h, INT32_MAX));
}
