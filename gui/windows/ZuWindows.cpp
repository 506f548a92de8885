/*
 * Builds, installs and tears down the process-wide GUI object and keeps its window-system services
 * consistent. Construction takes the window system, then the style, then starts the invalidator
 * and force threads; destruction undoes this with the threads stopped first, because the force
 * thread uses the window system. A wake-up travels from a worker's post through the hook to an
 * atomic flag, which the force thread polls and turns into a Wake of the window system. The
 * clipboard backend and warning box belong to the window system, so they are handed back before it
 * is deleted.
 */
#include "gui/windows/ZuWindows.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/system/ZuClipboard.h"
#include "core/system/ZuSystem.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "io/xml/ZuXMLItem.h"
#include "gui/windows/ZuControlInvalidator.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "module/ZuModule.h"
#include "module/ZuWindows.h"

namespace {
// A stop waits this long for a thread; one that does not end is left behind, reported.
constexpr int32_t kJoinWait = 5000;

// Asks the thread to stop, then waits at most kJoinWait; a timeout is reported under place and the
// caller carries on. A thread that was never started has no system thread and is not waited for.
void StopThread(ZuThread& thread, const char* place) {
    ZuGuardedVoid(place, [&] {
        thread.RequestStop();
        if (thread.HasSystemThread() && !thread.Wait(kJoinWait)) ZuReportUnexpected(place);
    });
}

void DestroyWindows(ZuWindows* windows) { delete windows; }

// A worker's post to the global processor: the loop, maybe asleep on the window system with
// nothing else to stir it, is asked to process events.
void WakeForPostedEvents() {
    // The constructor sets the hook before CreateZuWindows installs the object, so Get may still
    // return null here.
    if (ZuWindows* windows = ZuWindows::Get()) windows->RequestEventProcessing();
}
} // namespace

ZuWindows::ZuWindows(ZuWindowsModule* module, ZuStyle* style, ZuWindowSystem* windowSystem) : module_(module) {
    SetWindowSystem(windowSystem);
    // Without a style of its own the GUI object takes the registered one; the style reads its
    // definition before any window asks it, and goes with the object if that fails.
    try {
        if (!style) {
            if (ZuStyleFactory factory = ZuGetStyleFactory()) style = factory();
        }
        // The style is handed this half-built object: the window system is already in place, but
        // defaultStyle_ is still null.
        if (style) style->ReadDefinition(this);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the style and window
        // system taken over are freed here, with the clipboard and warning box given back first.
        delete style;
        ReleaseClipboard();
        delete windowSystem_;
        windowSystem_ = nullptr;
        throw;
    }
    defaultStyle_ = style;
    ZuControlInvalidatorThread& invalidator = ZuControlInvalidatorThread::Instance();
    invalidator.SetPriority(ZuThread::Idle);
    invalidator.Start();
    // The thread reads owner without a lock, so it is set before Start.
    forceThread_.owner = this;
    forceThread_.SetName("zuforce");
    forceThread_.SetPriority(ZuThread::Low);
    forceThread_.Start();
    quietUntil_.store(0);
    ZuEventProcessor::SetWakeHook(&WakeForPostedEvents);
}

ZuWindows::~ZuWindows() {
    // Goes first, so that later posts by workers no longer reach for an object being taken apart.
    ZuEventProcessor::SetWakeHook(nullptr);
    StopThread(ZuControlInvalidatorThread::Instance(), "Destroying invalidator thread");
    StopThread(forceThread_, "Destroying force execute thread");
    ZuWindows* self = this;
    // Another object may have been put in place through Install; that one stays.
    if (ZuWindowsGlobal::Get() == self) ZuWindowsGlobal::Set(nullptr);
    delete defaultStyle_;
    defaultStyle_ = nullptr;
    ReleaseClipboard();
    delete windowSystem_;
    windowSystem_ = nullptr;
}

// The thread runs an override and uses members of this derived class, so it is asked to end before
// they are destroyed.
ZuWindows::ZuForceExecuteEventsThread::~ZuForceExecuteEventsThread() {
    RequestStop();
    Wait(kJoinWait);
}

int32_t ZuWindows::ZuForceExecuteEventsThread::Thread() {
    while (!IsStopping()) {
        // Taken before the wake: a flag raised meanwhile brings another one.
        if (forceFlag.exchange(false, std::memory_order_acq_rel) && owner) {
            // The lock keeps SetWindowSystem from deleting the window system during the Wake.
            std::lock_guard<std::mutex> hold(owner->wakeLock_);
            if (owner->windowSystem_) owner->windowSystem_->Wake();
        }
        // This pause bounds the delay of a request to about 10 ms; requests raised during one
        // pause merge into a single wake.
        Sleep(10);
    }
    return 0;
}

ZuWindows* ZuWindows::Get() noexcept { return ZuWindowsGlobal::Get(); }

// Neither deletes the previous object nor passes a deleter for the new one; the caller gets the
// previous one back.
ZuWindows* ZuWindows::Install(ZuWindows* windows) noexcept {
    ZuWindows* previous = ZuWindowsGlobal::Get();
    ZuWindowsGlobal::Set(windows);
    return previous;
}

void ZuWindows::SetWindowSystem(ZuWindowSystem* windowSystem) {
    // The old window system's clipboard and warning box must be out of use before it is deleted
    // below.
    ReleaseClipboard();
    {
        std::lock_guard<std::mutex> hold(wakeLock_);
        delete windowSystem_;
        windowSystem_ = windowSystem ? windowSystem : new ZuWindowSystemHeadless();
        windowSystem_->Initialize(this);
    }
    // A window system with a desktop clipboard serves it for as long as it is this object's.
    if (ZuClipboardBackend* clipboard = windowSystem_->GetClipboardBackend()) {
        ZuClipboardBackend* previous = ZuClipboard::SetBackend(clipboard);
        clipboardPrevious_ = previous;
        // The flag is kept apart from the saved pointer because the previous backend may have been
        // null.
        clipboardInstalled_ = true;
    }
    if (ZuWarningBox* box = windowSystem_->GetWarningBox()) {
        warningBoxPrevious_ = ZuSystem::SetWarningBox(box);
        warningBoxInstalled_ = true;
    }
}

// Covers the warning box as well as the clipboard. Each flag is cleared once its service is given
// back, so a repeated call does nothing.
void ZuWindows::ReleaseClipboard() noexcept {
    if (warningBoxInstalled_) {
        ZuSystem::SetWarningBox(warningBoxPrevious_);
        warningBoxInstalled_ = false;
        warningBoxPrevious_ = nullptr;
    }
    if (!clipboardInstalled_) return;
    ZuClipboard::SetBackend(clipboardPrevious_);
    clipboardInstalled_ = false;
    clipboardPrevious_ = nullptr;
}

void ZuWindows::SetDefaultStyle(ZuStyle* style) noexcept {
    // Without this test, setting the current style again would delete it and keep the dangling
    // pointer.
    if (style == defaultStyle_) return;
    delete defaultStyle_;
    defaultStyle_ = style;
}

void ZuWindows::AddWindow(ZuControl* window) {
    // A window already listed keeps its place and is not added twice.
    if (windows_.Find(window) < 0) windows_.Append(window);
}

void ZuWindows::RemoveWindow(ZuControl* window) {
    int32_t i = windows_.Find(window);
    if (i >= 0) windows_.RemoveAt(i);
}

void ZuWindows::RelayoutWindowsOfStyle(ZuStyle* style) {
    if (!style) style = defaultStyle_;
    // A copy: laying out may open or close windows.
    const ZuList<ZuControl*, 2> windows = windows_;
    for (int32_t i = 0; i < windows.Count(); ++i) {
        ZuControl* window = windows[i];
        // An earlier layout may have closed this window. The pointer is only compared here, not
        // followed, until it is known to be listed still.
        if (!ContainsWindow(window)) continue;
        ZuStyle* own = window->style ? window->style : defaultStyle_;
        if (own == style) window->InvalidateMinimalSize();
    }
}

bool ZuWindows::ContainsWindow(const ZuControl* window) const noexcept {
    return windows_.Find(const_cast<ZuControl*>(window)) >= 0;
}

void ZuWindows::StartQuietPeriod() noexcept {
    // The sum may wrap: a clock of 0xFFFFFFF0 gives an end of 0x54. Bit 32 keeps even an end time
    // of 0 distinct from "no period".
    uint32_t end = windowSystem_->GetTime() + kQuietPeriod;
    quietUntil_.store((uint64_t{1} << 32) | end, std::memory_order_release);
}

bool ZuWindows::IsQuietOver() noexcept {
    uint64_t until = quietUntil_.load(std::memory_order_acquire);
    if (until == 0) return true;
    // Modulo 2^32, so that a wrap of the clock does not prolong the period.
    uint32_t now = windowSystem_->GetTime();
    // With the end at 0x54 and the clock at 0xFFFFFFFA the signed difference is -90, so the period
    // still runs; at 0x54 it is 0 and the period is over.
    if (static_cast<int32_t>(now - static_cast<uint32_t>(until)) < 0) return false;
    // Clears only the value read above; a period started meanwhile by another call stays.
    quietUntil_.compare_exchange_strong(until, 0);
    return true;
}

void ZuWindows::SetCursorOverride(int32_t cursor) {
    cursorOverride_ = cursor;
    // The control in the foreground is told at once, so the change does not wait for a mouse move.
    if (ZuControl* foreground = windowSystem_->GetForegroundControl()) foreground->UpdateCursor();
}

void ZuWindows::ShowHelp(int32_t mode, ZuControl* control) {
    if (control && helpHook_) helpHook_(mode, control);
}

// Caption buttons come first, then the children in order. A nested container adds only what its
// own call collects, so one without GathersHelp contributes nothing, nor do the controls inside
// it.
ZuString ZuWindows::CollectHelpText(ZuControl* control) {
    ZuString text;
    if (!control || !control->GetFlag(ZuControlFlag::GathersHelp)) return text;
    static const char* const kSeparator = "<justify><s/></justify>";
    for (const ZuCaptionButton* button : control->captionButtons) {
        if (!button || !(button->flags & 1)) continue;
        const ZuString help = button->GetHelpText();
        if (help.IsEmpty()) continue;
        text.Append(ZuString(kSeparator));
        text.Append(help);
    }
    for (ZuControl* child : control->children) {
        if (!child || !child->GetFlag(ZuControlFlag::Visible) || !child->GetFlag(ZuControlFlag::InHelp)) continue;
        if (dynamic_cast<ZuContainer*>(child)) {
            text.Append(CollectHelpText(child));
            continue;
        }
        ZuXMLItem help;
        child->GetHelp(&help);
        const ZuString info("info");
        if (!help.HasAttribute(info)) continue;
        text.Append(ZuString(kSeparator));
        text.Append(help.GetAttributeOrEmpty(info));
    }
    return text;
}

bool ZuWindows::AskQuestion(const ZuContent& content, ZuControl* owner, bool modal, const ZuString& title) {
    const int32_t kept = cursorOverride_;
    cursorOverride_ = -1;
    // A destructor puts the override back, so it returns even when the hook throws.
    struct Restore {
        ZuWindows* self;
        int32_t kept;
        ~Restore() { self->cursorOverride_ = kept; }
    } restore{this, kept};
    return questionHook_ ? questionHook_(content, owner, modal, title) : false;
}

ZuPoint ZuWindows::GetScreenCursorPos() { return windowSystem_->GetScreenCursorPos(); }

ZuWindowSystem* ZuGetWindowSystem() noexcept {
    ZuWindows* windows = ZuWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

ZuWindows* CreateZuWindows(ZuWindowsModule* module, ZuStyle* style, ZuWindowSystem* windowSystem) {
    if (ZuWindows* existing = ZuWindowsGlobal::Get()) {
        // The caller has given up both arguments, so they are freed even though they are not used.
        delete style;
        delete windowSystem;
        return existing;
    }
    auto* windows = new ZuWindows(module, style, windowSystem);
    ZuWindowsGlobal::Set(windows, DestroyWindows);
    // Set only where the object was really created; a module that received the existing one is not
    // marked as its owner.
    if (module) module->SetOwnsWindows(true);
    return windows;
}
