#pragma once

#include "core/ZuEvent.h"
#include "core/ZuEventTarget.h"
#include "core/ZuThread.h"
#include "graphics/ZuRect.h"

#include <atomic>
#include <mutex>
#include <vector>

class ZuControl;

// Lets any thread ask for a repaint of one control: the request is a dirty rectangle kept
// here; the invalidator thread posts it to the GUI thread at most every 50 ms, where the
// control is invalidated. Must be destroyed before its control (a post still queued goes
// with it).
class ZuControlInvalidator : public ZuEventTarget {
public:
    explicit ZuControlInvalidator(ZuControl* control);
    ~ZuControlInvalidator() override;
    ZuControlInvalidator(const ZuControlInvalidator&) = delete;
    ZuControlInvalidator& operator=(const ZuControlInvalidator&) = delete;

    // GUI thread, by the owner: null while the control does not exist.
    void SetControl(ZuControl* control);
    ZuControl* GetControl() const noexcept { return control_; }

    // Any thread, the audio thread included: the whole control becomes pending. Only an
    // atomic is set, so the caller never waits and never allocates.
    void InvalidateAll() noexcept;
    // GUI thread: invalidates at once.
    void InvalidateNow();
    // The invalidator thread: posts when something is pending.
    void Process();
    // GUI thread: the rectangle pending.
    ZuRect Pending();

private:
    void OnInvalidateHandler(ZuOnNotifyParams* params);

    ZuControl* control_;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> invalidateEvent_;
    // The mark InvalidateAll sets; the rectangle is taken on the threads that read it.
    std::atomic<bool> allPending_{false};
    std::mutex lock_;
};

// The one thread of the process that posts the pending invalidations; the GUI object starts
// and stops it.
class ZuControlInvalidatorThread : public ZuThread {
public:
    static ZuControlInvalidatorThread& Instance();
    static constexpr int32_t kPeriod = 50;

    void Add(ZuControlInvalidator* invalidator);
    void Remove(ZuControlInvalidator* invalidator);
    // One pass over the list (what the thread does every period).
    void ProcessAll();

protected:
    int32_t Thread() override;

private:
    ZuControlInvalidatorThread() = default;
    std::mutex listLock_;
    std::vector<ZuControlInvalidator*> list_;
};
