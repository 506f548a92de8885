#pragma once

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuLock.h"
#include "core/ZuMutex.h"
#include "core/ZuObject.h"
#include "core/ZuSemaphore.h"
#include "platform/ZuPlatformThread.h"

#include <atomic>
#include <cstdint>

class ZuEventProcessor;

int32_t ZuThreadProc(void* parameter);

// A worker thread. Subclasses put their body in Thread(); the body polls IsStopping and
// waits with Sleep, which RequestStop cuts short. When a processor is set, the finish event is
// posted to it after the body, so that its handlers run on the thread that drains it.
// The base destructor stops and waits for the body only after a subclass's own members are
// gone: a subclass whose body uses them stops and waits in its own destructor first.
class ZuThread : public ZuObject {
public:
    enum Priority : int32_t { Idle, Lowest, Low, Normal, High, Highest, Critical };

    // The longest a stop waits for a body while the module unloads.
    static constexpr int32_t kTerminateWait = 2000;

    ZuThread();
    ZuThread(const ZuThread&) = delete;
    ZuThread& operator=(const ZuThread&) = delete;
    // Stops the body, wakes it and waits for it (while unloading: a bounded wait).
    ~ZuThread() override;

    // Clears the stop flag and lets the system thread run, creating it when there is none.
    void Start();
    void CreateSystemThread();
    // Creates the (held) system thread when needed. A priority the system refuses to
    // raise to is remembered, not thrown.
    void SetPriority(Priority priority);
    // The system's niceness of the thread (creating the held thread when needed); false when
    // the system refused it, which leaves the thread as it was.
    bool SetNiceness(int32_t nice);
    Priority GetPriority() const noexcept { return priority_; }
    // Sets the stop flag and wakes the body once; does not wait.
    void RequestStop();
    bool IsStopping();
    // The body's period wait.
    void Sleep(int32_t milliseconds);
    // True once the thread has ended (and then forgets it), or when there is none; false on
    // time-out.
    bool Wait(int32_t milliseconds);
    // There is no safe way to kill a thread: this stops it and waits a bounded time.
    void Terminate();

    bool HasSystemThread() const noexcept { return handle_ != nullptr; }
    // The body's last return value; -2 = none.
    int32_t GetResult() const noexcept { return result_.load(); }
    // The exit code of the last thread Wait saw end (-1 when its body threw); -2 = none.
    int32_t GetExitCode() const noexcept { return exitCode_; }

    // Set these before Start.
    void SetAutoDelete(bool autoDelete) noexcept { autoDelete_ = autoDelete; }
    void SetProcessor(ZuEventProcessor* processor) noexcept { processor_ = processor; }
    // 0: a wake-up received by Sleep is put back, so that it stays signalled.
    void SetConsumeWakeUps(int32_t consume) noexcept { consumeWakeUps_ = consume; }
    ZuEvent<ZuOnThreadNotifyParams, ZuHandlerNoAdditionals>& FinishEvent() noexcept { return finish_; }
    // The system thread's name: "zu" and the purpose, at most 15 bytes ("zuthread" unless set).
    // Set before the system thread exists; later calls change nothing (it may be running).
    void SetName(const char* name) noexcept;
    const char* GetName() const noexcept { return name_; }

protected:
    virtual int32_t Thread();
    virtual void OnFinished();

    // Guards the stop flag.
    ZuLock lock_;

private:
    friend int32_t ZuThreadProc(void* parameter);
    void ClearHandle(bool waited);

    ZuPlatform::Thread* handle_ = nullptr;
    std::atomic<int32_t> result_{-2};
    int32_t exitCode_ = -2;
    bool autoDelete_ = false;
    bool stop_ = false;
    bool started_ = false; // the system thread was let run
    bool inDestructor_ = false;
    Priority priority_ = Normal;
    ZuSemaphore wakeUp_;
    std::atomic<int32_t> consumeWakeUps_{1};
    ZuMutex mutex_;
    ZuEventProcessor* processor_ = nullptr;
    ZuEvent<ZuOnThreadNotifyParams, ZuHandlerNoAdditionals> finish_;
    char name_[16] = "zuthread";
};
