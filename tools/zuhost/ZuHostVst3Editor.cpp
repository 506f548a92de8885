/*
 * Hosts a VST 3 editor view inside an X11 window and gives it the event loop it expects on Linux.
 * State makes the view on demand, so Size and the Open that follows work on the same one, and
 * hands it the Frame. Descriptors and timers registered there fire only when Idle polls them, so
 * the caller has to call Idle steadily while the editor is open. Close detaches and releases the
 * view and prints what it left registered.
 */
#include "tools/zuhost/ZuHostVst3Editor.h"

#include "tools/zuhost/ZuHostPlugin.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ZuHost {

namespace {

using namespace Vst3;
using Clock = std::chrono::steady_clock;

// The frame and its run loop, one object as Linux hosts make it. It lives as long as the
// editor side; counts are kept for the interface's sake only.
class Frame final : public IPlugFrame, public IRunLoop {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        // The two interfaces sit at different addresses in this object, so each id needs its own
        // cast; FUnknown could be reached through either base and is answered through IPlugFrame.
        if (FUnknown::iid.Is(iid) || IPlugFrame::iid.Is(iid))
            *obj = static_cast<IPlugFrame*>(this);
        else if (IRunLoop::iid.Is(iid))
            *obj = static_cast<IRunLoop*>(this);
        else
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 addRef() override { return ++refs; }
    uint32 release() override { return --refs; }

    tresult resizeView(IPlugView* view, ViewRect* size) override {
        if (!view || !size) return kInvalidArgument;
        if (transport().verbose)
            fprintf(stderr, "zuhost: the editor asks for %d x %d\n", size->right - size->left, size->bottom - size->top);
        // The size is granted at once by calling back into the view; the X window itself is not
        // touched here.
        view->onSize(size);
        return kResultOk;
    }
    tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) override {
        if (!handler || fd < 0) return kInvalidArgument;
        if (transport().verbose) fprintf(stderr, "zuhost: the view watches descriptor %d\n", fd);
        // Registrations are not merged: one handler may watch several descriptors, and
        // unregistering it drops them all.
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult unregisterEventHandler(IEventHandler* handler) override {
        const auto before = handlers.size();
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [&](const Handler& h) { return h.handler == handler; }),
                       handlers.end());
        return handlers.size() < before ? kResultOk : kInvalidArgument;
    }
    tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override {
        if (!handler || milliseconds == 0) return kInvalidArgument;
        if (transport().verbose)
            fprintf(stderr, "zuhost: the view's timer every %llu ms\n", static_cast<unsigned long long>(milliseconds));
        timers.push_back({handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
        return kResultOk;
    }
    tresult unregisterTimer(ITimerHandler* handler) override {
        const auto before = timers.size();
        timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; }),
                     timers.end());
        return timers.size() < before ? kResultOk : kInvalidArgument;
    }

    // One wait of at most the given time, then the readable descriptors' handlers and the due
    // timers. Handlers may unregister while they run: each is looked up again before its call.
    void Run(int milliseconds) {
        auto now = Clock::now();
        auto wait = std::chrono::milliseconds(std::max(milliseconds, 0));
        // Shortens the wait to the nearest due time. Overdue timers clamp to zero, since a
        // negative timeout would make poll block without end: with 50 ms allowed and timers due in
        // 20 and -5 ms, the wait is 0.
        for (const Timer& t : timers)
            wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(std::max(t.due - now, Clock::duration::zero())));
        std::vector<pollfd> fds;
        for (const Handler& h : handlers) fds.push_back({h.fd, POLLIN, 0});
        poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
        // fds[i] matches watched[i] because no handler runs between filling fds and this copy. The
        // loop walks the copy since a handler may change the live list.
        const std::vector<Handler> watched = handlers;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (Registered(watched[i])) watched[i].handler->onFDIsSet(watched[i].fd);
        }
        now = Clock::now();
        const std::vector<Timer> due = timers;
        for (const Timer& t : due) {
            if (t.due > now) continue;
            // The next due time counts from now and is set before the call, so missed periods are
            // not made up: a 20 ms timer served 70 ms late fires once, then again 20 ms from now.
            for (Timer& live : timers)
                if (live.handler == t.handler) live.due = now + std::chrono::milliseconds(live.period);
            if (std::any_of(timers.begin(), timers.end(), [&](const Timer& l) { return l.handler == t.handler; }))
                t.handler->onTimer();
        }
    }

    struct Handler {
        IEventHandler* handler;
        FileDescriptor fd;
    };
    struct Timer {
        ITimerHandler* handler;
        TimerInterval period;
        Clock::time_point due;
    };
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    // Starts at 1 for State, which holds the Frame by value; release therefore only counts and
    // never deletes.
    uint32 refs = 1;

private:
    bool Registered(const Handler& h) const {
        return std::any_of(handlers.begin(), handlers.end(),
                           [&](const Handler& l) { return l.handler == h.handler && l.fd == h.fd; });
    }
};

}  // namespace

struct Vst3Editor::State {
    IEditController* controller = nullptr;
    IPlugView* view = nullptr;
    Frame frame;

    // A view for the next opening, set up for X11 windows; null when the controller has none.
    IPlugView* View() {
        if (view || !controller) return view;
        view = controller->createView("editor");
        // A refused view is dropped, which nulls the pointer, so setFrame below is skipped and the
        // caller gets null.
        if (view && view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
            fprintf(stderr, "zuhost: the view does not take X11 windows\n");
            Drop();
        }
        if (view) view->setFrame(&frame);
        return view;
    }
    void Drop() {
        if (!view) return;
        // The frame is withdrawn before the release, in case others still hold the view.
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
    }
};

Vst3Editor::Vst3Editor(IEditController* controller) : state_(std::make_unique<State>()) {
    state_->controller = controller;
}

Vst3Editor::~Vst3Editor() { Close(); }

bool Vst3Editor::Size(int& width, int& height) {
    IPlugView* view = state_->View();
    ViewRect size{};
    if (!view || view->getSize(&size) != kResultOk) return false;
    width = size.right - size.left;
    height = size.bottom - size.top;
    return true;
}

bool Vst3Editor::Open(unsigned long window) {
    IPlugView* view = state_->View();
    if (!view) return false;
    if (view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)), kPlatformTypeX11EmbedWindowID) !=
        kResultOk) {
        // A view that failed to attach is not tried again: the next Size or Open makes a new one.
        state_->Drop();
        return false;
    }
    return true;
}

void Vst3Editor::Idle() { state_->frame.Run(0); }

void Vst3Editor::Close() {
    State& s = *state_;
    // Makes a second Close, or the destructor after a Close, do nothing.
    if (!s.view) return;
    // Comes before Drop, while the view still has its frame and can unregister through it.
    s.view->removed();
    s.Drop();
    // What the view left behind in the host's loop.
    if (!s.frame.handlers.empty() || !s.frame.timers.empty())
        fprintf(stderr, "zuhost: the view left %zu descriptor and %zu timer registrations\n", s.frame.handlers.size(),
                s.frame.timers.size());
    if (s.frame.refs != 1) fprintf(stderr, "zuhost: the view left %u references to the frame\n", s.frame.refs - 1);
}

}  // namespace ZuHost
