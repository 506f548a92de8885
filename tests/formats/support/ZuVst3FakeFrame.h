#pragma once
// A VST 3 host's editor frame that is also its run loop, as Linux hosts make it: freed at its
// last release (ASan sees any later use); it records registrations and resize requests.

#include "formats/vst3/ZuAudioPluginVST3Adapter.h"
#include "formats/vst3/ZuVst3ABI.h"

#include <string>
#include <utility>
#include <vector>

namespace ZuTest {

class FakeFrame final : public Vst3::IPlugFrame, public Vst3::IRunLoop {
public:
    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override {
        *obj = nullptr;
        if (Vst3::FUnknown::iid.Is(iid) || Vst3::IPlugFrame::iid.Is(iid))
            *obj = static_cast<Vst3::IPlugFrame*>(this);
        else if (Vst3::IRunLoop::iid.Is(iid) && withRunLoop)
            *obj = static_cast<Vst3::IRunLoop*>(this);
        else
            return Vst3::kNoInterface;
        addRef();
        return Vst3::kResultOk;
    }
    Vst3::uint32 addRef() override { return ++refs; }
    Vst3::uint32 release() override {
        const Vst3::uint32 left = --refs;
        if (left == 0) delete this;
        return left;
    }
    Vst3::tresult resizeView(Vst3::IPlugView* view, Vst3::ViewRect* r) override {
        resizes.push_back(std::to_string(r->right - r->left) + "x" + std::to_string(r->bottom - r->top));
        // As hosts do: the view gets its new size, and the plug-in may ask again from there.
        view->onSize(r);
        if (askAgain) innerAnswer = askAgain->ResizeEditor(r->right + 10, r->bottom + 10) ? 1 : 0;
        return Vst3::kResultOk;
    }
    Vst3::tresult registerEventHandler(Vst3::IEventHandler* h, Vst3::FileDescriptor fd) override {
        handlers.push_back({h, fd});
        return Vst3::kResultOk;
    }
    Vst3::tresult unregisterEventHandler(Vst3::IEventHandler* h) override {
        std::erase_if(handlers, [&](const auto& e) { return e.first == h; });
        return Vst3::kResultOk;
    }
    Vst3::tresult registerTimer(Vst3::ITimerHandler* h, Vst3::TimerInterval ms) override {
        timers.push_back({h, ms});
        return Vst3::kResultOk;
    }
    Vst3::tresult unregisterTimer(Vst3::ITimerHandler* h) override {
        std::erase_if(timers, [&](const auto& e) { return e.first == h; });
        return Vst3::kResultOk;
    }
    // One turn of the host's loop: every descriptor reported readable, every timer due.
    void Turn() {
        for (auto& [h, fd] : std::vector(handlers)) h->onFDIsSet(fd);
        for (auto& [h, ms] : std::vector(timers)) h->onTimer();
    }

    Vst3::uint32 refs = 1;
    bool withRunLoop = true;
    std::vector<std::pair<Vst3::IEventHandler*, Vst3::FileDescriptor>> handlers;
    std::vector<std::pair<Vst3::ITimerHandler*, Vst3::TimerInterval>> timers;
    std::vector<std::string> resizes;
    ZuAudioPluginVST3Adapter* askAgain = nullptr;
    int innerAnswer = -1;
};

} // namespace ZuTest
