#include "gui/windows/ZuWindowSystemHeadless.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "graphics/images/ZuCursor.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>
#include <climits>

namespace {
constexpr uint32_t kCursorTag = 0x44433357;
std::atomic<int32_t> liveCursors{0};
std::atomic<int32_t> cursorsMade{0};

// The system form of a cursor: here only its existence is observable.
class HeadlessCursor : public ZuObject {
public:
    HeadlessCursor() noexcept {
        liveCursors.fetch_add(1);
        cursorsMade.fetch_add(1);
    }
    ~HeadlessCursor() override { liveCursors.fetch_sub(1); }
};

bool Inside(const ZuRect& r, ZuPoint p) noexcept { return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2; }

int64_t DistanceSquared(const ZuRect& r, ZuPoint p) noexcept {
    int64_t dx = p.x < r.x1 ? r.x1 - p.x : (p.x > r.x2 ? p.x - r.x2 : 0);
    int64_t dy = p.y < r.y1 ? r.y1 - p.y : (p.y > r.y2 ? p.y - r.y2 : 0);
    return dx * dx + dy * dy;
}

} // namespace

ZuWindowSystemHeadless::ZuWindowSystemHeadless() {
    monitors_.push_back(Monitor{ZuRect(0, 0, 1919, 1079), ZuRect(0, 0, 1919, 1039)});
}

ZuWindowSystemHeadless::~ZuWindowSystemHeadless() = default;

ZuWindowSystemHeadless::Descriptor* ZuWindowSystemHeadless::Find(ZuControl* window) noexcept {
    return static_cast<Descriptor*>(FindRecord(window));
}

ZuWindowSystemDescription ZuWindowSystemHeadless::GetDescription() {
    return ZuWindowSystemDescription{0, ZuString("Headless window-system"), ZuString("Virtual windows for tests")};
}

ZuRect ZuWindowSystemHeadless::GetWorkArea(const ZuPoint* point) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    if (monitors_.empty()) return ZuRect();
    if (!point) return monitors_.front().workArea;
    const Monitor* best = &monitors_.front();
    for (const Monitor& m : monitors_)
        if (DistanceSquared(m.area, *point) < DistanceSquared(best->area, *point)) best = &m;
    return best->workArea;
}

void ZuWindowSystemHeadless::SetMonitors(std::vector<Monitor> monitors) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    monitors_ = std::move(monitors);
}

// --- Native windows ------------------------------------------------------------------------

void ZuWindowSystemHeadless::CreateNativeWindow(ZuControl* window, const ZuString& title, bool, ZuPoint position,
                                                int32_t width, int32_t height) {
    if (!window || Find(window)) return;
    auto* d = new Descriptor();
    d->window = window;
    d->title = title;
    d->rect = ZuRect(position.x, position.y, position.x + width - 1, position.y + height - 1);
    window->attachments.Set(ZuWindowDescriptor::kTag, ZuOwnedObject::Owned, d);
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        d->handle = nextHandle_++;
        records_.push_back(d);
    }
    window->SetFlag(ZuControlFlag::NativeWindow, true);
}

void ZuWindowSystemHeadless::DestroyNativeWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return;
    {
        MessageLoopCounter counted(*this, false);
        ForgetControl(window);
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        records_.erase(std::remove(records_.begin(), records_.end(), d), records_.end());
        if (focus_ == window) focus_ = nullptr;
    }
    window->attachments.Clear(ZuWindowDescriptor::kTag);
}

void ZuWindowSystemHeadless::ForgetControl(ZuControl* control) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    timers_.erase(control);
    std::erase_if(queue_, [&](const ZuWindowMessage& m) { return m.target == control || m.window == control; });
    if (capture_ == control) capture_ = nullptr;
}

void ZuWindowSystemHeadless::SetParentWindow(ZuControl* window, ZuControl* owner, bool attach) {
    Descriptor* d = Find(window);
    if (!d || !attach) return;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    d->parentWindow = owner && owner->GetFlag(ZuControlFlag::NativeWindow) ? owner : nullptr;
}

void ZuWindowSystemHeadless::EmbedInWindow(ZuControl* window, ZuNativeHandle host, intptr_t) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    d->host = host;
}

ZuNativeHandle ZuWindowSystemHeadless::GetNativeHandle(ZuControl* window) {
    Descriptor* d = Find(window);
    return d ? d->handle : 0;
}

bool ZuWindowSystemHeadless::IsWindowVisible(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return d->visible;
}

void ZuWindowSystemHeadless::SetTitle(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return;
    ZuString caption = window->GetCaption();
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    d->title = caption;
}

void ZuWindowSystemHeadless::SetPosition(ZuControl* window, ZuPoint point) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        d->rect = ZuRect(point.x, point.y, point.x + d->rect.x2 - d->rect.x1, point.y + d->rect.y2 - d->rect.y1);
    }
    window->posx = point.x;
    window->posy = point.y;
}

void ZuWindowSystemHeadless::SetSize(ZuControl* window, int32_t width, int32_t height) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    window->OnSize(width, height);
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    d->rect.x2 = d->rect.x1 + width - 1;
    d->rect.y2 = d->rect.y1 + height - 1;
}

void ZuWindowSystemHeadless::SetRect(ZuControl* window, const ZuRect& rect) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    window->posx = rect.x1;
    window->posy = rect.y1;
    window->OnSize(rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1);
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    d->rect = rect;
}

void ZuWindowSystemHeadless::SetWindowShape(ZuControl* window, const ZuAlphaMask&) {
    Descriptor* d = Find(window);
    if (!d) return;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    d->shaped = true;
}

ZuRect ZuWindowSystemHeadless::GetWindowRect(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return ZuRect();
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return d->rect;
}

void ZuWindowSystemHeadless::MoveNative(ZuControl* window, const ZuRect& rect) {
    Descriptor* d = Find(window);
    if (!d) return;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        d->rect = rect;
    }
    // As the system does, the move tells the window its new size at once.
    ZuWindowMessage size;
    size.code = ZuMessageCode::Size;
    size.window = window;
    size.a = rect.x2 - rect.x1 + 1;
    size.b = rect.y2 - rect.y1 + 1;
    SendMessage(size);
}

void ZuWindowSystemHeadless::Deiconify(ZuControl* window) { ShowNative(window, true); }

bool ZuWindowSystemHeadless::MinimizeWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    bool was = d->visible;
    d->iconic = true;
    return was;
}

bool ZuWindowSystemHeadless::IsMaximized(ZuControl* window) {
    Descriptor* d = Find(window);
    return d && d->maximized;
}

bool ZuWindowSystemHeadless::IsIconic(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return d->iconic;
}

void ZuWindowSystemHeadless::ShowNative(ZuControl* window, bool show) {
    Descriptor* d = Find(window);
    if (!d) return;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    d->visible = show;
    if (show) {
        d->iconic = false;
        AddInvalid(d, ZuRect(0, 0, d->rect.x2 - d->rect.x1, d->rect.y2 - d->rect.y1), false);
    }
}

bool ZuWindowSystemHeadless::ShowFromAnyThread(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    if (OnGuiThread()) {
        ShowNative(window, true);
    } else {
        ZuWindowMessage show;
        show.code = ZuMessageCode::Show;
        show.window = window;
        PostMessage(show);
    }
    return true;
}

bool ZuWindowSystemHeadless::HideWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    bool was;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        was = d->visible;
        d->visible = false;
    }
    if (windows_) windows_->StartQuietPeriod();
    return was;
}

bool ZuWindowSystemHeadless::FocusWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    SetMouseCapture(window, false);
    ZuControl* previous;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        previous = focus_;
        focus_ = window;
    }
    if (previous == window) return true;
    if (previous) {
        ZuWindowMessage kill;
        kill.code = ZuMessageCode::KillFocus;
        kill.window = previous;
        kill.target = window;
        SendMessage(kill);
    }
    ZuWindowMessage gain;
    gain.code = ZuMessageCode::Focus;
    gain.window = window;
    SendMessage(gain);
    return true;
}

ZuControl* ZuWindowSystemHeadless::GetForegroundControl() {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return focus_;
}

// --- Queue and loops -------------------------------------------------------------------------

void ZuWindowSystemHeadless::Queue(ZuWindowMessage message) {
    if (message.code == ZuMessageCode::Paint) {
        if (Descriptor* d = Find(message.window)) d->paintQueued = true;
    }
    queue_.push_back(std::move(message));
}

void ZuWindowSystemHeadless::PostMessage(const ZuWindowMessage& message) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    Queue(message);
}

int32_t ZuWindowSystemHeadless::QueuedCount() {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return static_cast<int32_t>(queue_.size());
}

intptr_t ZuWindowSystemHeadless::SendMessage(const ZuWindowMessage& message) { return WindowProcedure(message); }

void ZuWindowSystemHeadless::Dispatch(const ZuWindowMessage& message) {
    // A thread message (a wake with no window) has no procedure to go to.
    if (message.window) WindowProcedure(message);
}

void ZuWindowSystemHeadless::AddScriptStep(std::function<void()> step) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    script_.push_back(std::move(step));
}

bool ZuWindowSystemHeadless::AwaitWork(bool modal) {
    if (RunScriptStep()) return true;
    throw ZuException(ZuString(),
                      ZuString(modal ? "Modal loop: no scripted step left." : "Main loop: no scripted step left."), 0);
}

bool ZuWindowSystemHeadless::RunScriptStep() {
    std::function<void()> step;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        if (script_.empty()) return false;
        step = std::move(script_.front());
        script_.pop_front();
    }
    step();
    return true;
}

bool ZuWindowSystemHeadless::Wake() {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    ZuWindowMessage wake;
    wake.code = ZuMessageCode::Wake;
    wake.window = records_.empty() ? nullptr : records_.front()->window;
    Queue(wake);
    return true;
}

intptr_t ZuWindowSystemHeadless::DefaultHandling(const ZuWindowMessage&) { return 0; }

// --- Painting ------------------------------------------------------------------------------

bool ZuWindowSystemHeadless::InvalidateWindowRect(ZuControl* control, const ZuRect& rect, bool direct) {
    if (!control) return false;
    ZuControl* root = control->root ? control->root : control;
    Descriptor* d = Find(root);
    if (!d) return false;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    if (direct) {
        AddInvalid(d, ZuRect(rect.x1, rect.y1, rect.x2 - 1, rect.y2 - 1), true);
    } else {
        ZuWindowMessage invalidate;
        invalidate.code = ZuMessageCode::Invalidate;
        invalidate.window = root;
        invalidate.target = control;
        Queue(invalidate);
    }
    return true;
}

void ZuWindowSystemHeadless::Uncover(ZuControl* window, const ZuRect& rect) {
    Descriptor* d = Find(window);
    if (!d) return;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    AddInvalid(d, rect, false);
}

void ZuWindowSystemHeadless::PaintWindow(ZuControl* window, const ZuRect& update) {
    int32_t width, height;
    if (!PaintScreenBuffer(window, update, "ZuWindowSystemHeadless::PaintWindow", width, height)) return;
    Descriptor* d = Find(window);
    // Present: copy the update rectangle from the screen buffer, nothing else.
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    ZuBitmap& frame = d->frameBuffer;
    if (frame.GetWidth() != width || frame.GetHeight() != height) frame.SetSize(width, height, false);
    int32_t x1 = std::max(update.x1, 0), y1 = std::max(update.y1, 0);
    int32_t x2 = std::min(update.x2, width), y2 = std::min(update.y2, height);
    if (!frame.IsEmpty() && !d->screenBuffer.IsEmpty() && x1 < x2)
        for (int32_t y = y1; y < y2; ++y)
            std::copy_n(&d->screenBuffer.PixelAt(x1, y), x2 - x1, &frame.PixelAt(x1, y));
    d->presented.push_back(update);
}

const ZuBitmap* ZuWindowSystemHeadless::GetFrameBuffer(ZuControl* window) {
    Descriptor* d = Find(window);
    return d ? &d->frameBuffer : nullptr;
}

std::vector<ZuRect> ZuWindowSystemHeadless::PresentedRects(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return {};
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return d->presented;
}

// --- Mouse, cursor, keyboard, timers --------------------------------------------------------

bool ZuWindowSystemHeadless::SetMouseCapture(ZuControl* window, bool on) {
    if (!Find(window)) return false;
    MessageLoopCounter counted(*this, false);
    ZuControl* lost = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        if (on) {
            if (capture_ != window) lost = capture_;
            capture_ = window;
        } else {
            lost = capture_;
            capture_ = nullptr;
        }
    }
    // The window that loses the capture hears of it at once.
    if (lost) {
        ZuWindowMessage changed;
        changed.code = ZuMessageCode::CaptureChanged;
        changed.window = lost;
        SendMessage(changed);
    }
    return true;
}

ZuControl* ZuWindowSystemHeadless::GetCapture() {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return capture_;
}

void ZuWindowSystemHeadless::SetCursor(ZuCursor* cursor) {
    MessageLoopCounter counted(*this, false);
    if (!cursor) {
        currentCursor_ = nullptr;
        return;
    }
    ZuObject* native = cursor->Attachments().Find(kCursorTag);
    if (!native) {
        native = new HeadlessCursor();
        cursor->Attachments().Set(kCursorTag, ZuOwnedObject::Owned, native);
    }
    currentCursor_ = native;
}

int32_t ZuWindowSystemHeadless::LiveCursors() noexcept { return liveCursors.load(); }
int32_t ZuWindowSystemHeadless::CursorsMade() noexcept { return cursorsMade.load(); }

ZuPoint ZuWindowSystemHeadless::GetScreenCursorPos() {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return pointer_;
}

ZuPoint ZuWindowSystemHeadless::GetClientCursorPos(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return ZuPoint{};
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    return ZuPoint{pointer_.x - d->rect.x1, pointer_.y - d->rect.y1};
}

bool ZuWindowSystemHeadless::SetCursorPos(ZuControl* window, ZuPoint point) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    MovePointer(ZuPoint{d->rect.x1 + point.x, d->rect.y1 + point.y});
    return true;
}

void ZuWindowSystemHeadless::MovePointer(ZuPoint screen) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    pointer_ = screen;
    for (Descriptor* d : records_) {
        if (d->trackLeave && !Inside(d->rect, screen)) {
            // One-shot: tracking has to be asked for again.
            d->trackLeave = false;
            ZuWindowMessage leave;
            leave.code = ZuMessageCode::MouseLeave;
            leave.window = d->window;
            Queue(leave);
        }
    }
}

bool ZuWindowSystemHeadless::SetControlTimer(ZuControl* control, int32_t milliseconds) {
    if (!control) return false;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    if (milliseconds <= 0) {
        // A killed timer never fires, not even a tick already queued.
        timers_.erase(control);
        DropQueued(ZuMessageCode::Timer, control);
        return true;
    }
    timers_[control] = Timer{milliseconds, GetTime() + static_cast<uint32_t>(milliseconds)};
    return true;
}

void ZuWindowSystemHeadless::AdvanceTime(uint32_t milliseconds) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    uint32_t now = clock_.fetch_add(milliseconds) + milliseconds;
    for (auto& entry : timers_) {
        ZuControl* const control = entry.first;
        auto& timer = entry.second;
        if (static_cast<int32_t>(now - timer.due) < 0) continue;
        timer.due = now + static_cast<uint32_t>(timer.period);
        QueueTick(control);
    }
}

// --- Injection -------------------------------------------------------------------------------

void ZuWindowSystemHeadless::InjectMouse(ZuControl* window, ZuMessageCode code, int32_t x, int32_t y,
                                         uint8_t modifiers) {
    Descriptor* d = Find(window);
    if (!d) return;
    MovePointer(ZuPoint{d->rect.x1 + x, d->rect.y1 + y});
    ZuWindowMessage m;
    m.code = code;
    m.window = window;
    m.x = x;
    m.y = y;
    m.modifiers = modifiers;
    PostMessage(m);
}

void ZuWindowSystemHeadless::InjectWheel(ZuControl* window, int32_t delta) {
    ZuWindowMessage m;
    m.code = ZuMessageCode::Wheel;
    m.window = window;
    m.a = delta;
    PostMessage(m);
}

void ZuWindowSystemHeadless::InjectKey(ZuControl* window, ZuMessageCode code, int32_t value) {
    ZuWindowMessage m;
    m.code = code;
    m.window = window;
    m.a = value;
    PostMessage(m);
}

void ZuWindowSystemHeadless::InjectFocus(ZuControl* window, bool gained, ZuControl* other) {
    ZuWindowMessage m;
    m.code = gained ? ZuMessageCode::Focus : ZuMessageCode::KillFocus;
    m.window = window;
    m.target = other;
    PostMessage(m);
}

void ZuWindowSystemHeadless::InjectClose(ZuControl* window) {
    ZuWindowMessage m;
    m.code = ZuMessageCode::Close;
    m.window = window;
    PostMessage(m);
}

void ZuWindowSystemHeadless::InjectDrop(ZuControl* window, std::vector<ZuString> files) {
    ZuWindowMessage m;
    m.code = ZuMessageCode::DropFiles;
    m.window = window;
    m.files = std::move(files);
    PostMessage(m);
}

void ZuWindowSystemHeadless::InjectCaptureLoss(ZuControl* window) {
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        if (capture_ == window) capture_ = nullptr;
    }
    ZuWindowMessage m;
    m.code = ZuMessageCode::CaptureChanged;
    m.window = window;
    PostMessage(m);
}

void ZuWindowSystemHeadless::InjectSystemMaximize(ZuControl* window) {
    ZuWindowMessage m;
    m.code = ZuMessageCode::Size;
    m.window = window;
    m.flag = true;
    PostMessage(m);
}

ZuRect ZuWindowSystemHeadless::Sizing(ZuControl* window, const ZuRect& proposed) {
    ZuWindowMessage m;
    m.code = ZuMessageCode::Sizing;
    m.window = window;
    m.rect = proposed;
    SendMessage(m);
    return m.rect;
}
