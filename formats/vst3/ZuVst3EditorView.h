#pragma once
// The view a VST 3 host gets from createView: it puts the plug-in's editor window into the
// host's X11 window, reports and takes sizes, forwards keys and lets the host's run loop drive
// the editor. It holds the host's frame (and the frame's run loop) with a reference until
// setFrame(null) or removed, so a host that drops either early leaves nothing dangling.

#include "formats/vst3/ZuAudioPluginVST3Adapter.h"

#include <atomic>

class ZuAudioPluginVST3Adapter::ZuEditor final : public Vst3::IPlugView {
public:
    // The host's timer, which runs the editor's timers and repaints between descriptor events.
    static constexpr Vst3::TimerInterval kTimerPeriod = 20;
    static constexpr int32_t kMaxDescriptors = 4;

    explicit ZuEditor(ZuAudioPluginVST3Adapter* adapter) : adapter_(adapter) {}
    ZuEditor(const ZuEditor&) = delete;
    ZuEditor& operator=(const ZuEditor&) = delete;

    // -- FUnknown
    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
    Vst3::uint32 addRef() override;
    Vst3::uint32 release() override;

    // -- IPlugView
    Vst3::tresult isPlatformTypeSupported(Vst3::FIDString type) override;
    Vst3::tresult attached(void* parent, Vst3::FIDString type) override;
    Vst3::tresult removed() override;
    Vst3::tresult onWheel(float distance) override;
    Vst3::tresult onKeyDown(Vst3::char16 key, Vst3::int16 keyCode, Vst3::int16 modifiers) override;
    Vst3::tresult onKeyUp(Vst3::char16 key, Vst3::int16 keyCode, Vst3::int16 modifiers) override;
    Vst3::tresult getSize(Vst3::ViewRect* size) override;
    Vst3::tresult onSize(Vst3::ViewRect* newSize) override;
    Vst3::tresult onFocus(Vst3::TBool state) override;
    Vst3::tresult setFrame(Vst3::IPlugFrame* frame) override;
    Vst3::tresult canResize() override;
    Vst3::tresult checkSizeConstraint(Vst3::ViewRect* rect) override;

    // The frame the view holds, or null.
    Vst3::IPlugFrame* GetFrame() const noexcept { return frame_; }
    bool IsAttached() const noexcept { return attached_; }
    // Descriptors and timer registered with the host's run loop.
    int32_t RegisteredDescriptors() const noexcept { return descriptorCount_; }
    bool TimerRegistered() const noexcept { return timerRegistered_; }
    // The adapter goes first: the editor leaves the host's window and the view answers nothing more.
    void ForgetAdapter();

private:
    // The run loop's handlers share the view's count, so a host holding one keeps the view.
    class Descriptor final : public Vst3::IEventHandler {
    public:
        Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
        Vst3::uint32 addRef() override { return view->addRef(); }
        Vst3::uint32 release() override { return view->release(); }
        void onFDIsSet(Vst3::FileDescriptor fd) override;
        ZuEditor* view = nullptr;
        int fd = -1;
    };
    class Ticker final : public Vst3::ITimerHandler {
    public:
        Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
        Vst3::uint32 addRef() override { return view->addRef(); }
        Vst3::uint32 release() override { return view->release(); }
        void onTimer() override;
        ZuEditor* view = nullptr;
    };

    ~ZuEditor();
    ZuAudioPlugin* Plugin() const noexcept;
    void Detach();
    void RegisterWithRunLoop();
    void UnregisterFromRunLoop();
    void DropFrame();
    void Pump();

    ZuAudioPluginVST3Adapter* adapter_;
    std::atomic<Vst3::uint32> refs_{1};
    Vst3::IPlugFrame* frame_ = nullptr; // with a reference
    Vst3::IRunLoop* runLoop_ = nullptr; // with a reference, while registered
    Descriptor descriptors_[kMaxDescriptors];
    int32_t descriptorCount_ = 0;
    Ticker ticker_;
    bool timerRegistered_ = false;
    bool attached_ = false;
};
