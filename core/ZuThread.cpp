#include "core/ZuThread.h"

#include "core/ZuException.h"
#include "core/ZuModuleLock.h"
#include "core/ZuScopedLock.h"

namespace {

// Niceness for each priority. An unprivileged process may lower its threads' priority but
// not raise it back; Lowest is below every default and is therefore always allowed.
constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -20};

} // namespace

int32_t ZuThreadProc(void* parameter) {
    ZuThread* self = static_cast<ZuThread*>(parameter);
    return ZuGuarded("ZuThreadProc", -1, [self]() -> int32_t {
        ZuPlatform::ThreadSetCurrentName(self->name_);
        if (self->IsStopping()) return 0;
        int32_t result = -1;
        try {
            result = self->Thread();
            self->result_ = result;
        } catch (const ZuException&) {
        }
        self->OnFinished();
        if (ZuEventProcessor* processor = self->processor_) {
            self->finish_.Post(processor, self);
            processor->WakeUp();
        }
        if (self->autoDelete_) delete self;
        return result;
    });
}

ZuThread::ZuThread() = default;

void ZuThread::SetName(const char* name) noexcept {
    if (!name || handle_) return;
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof name_; ++i) name_[i] = name[i];
    name_[i] = 0;
}

ZuThread::~ZuThread() {
    inDestructor_ = true;
    // A mutex that cannot be taken must not throw out of a destructor.
    const bool locked = mutex_.Lock(-1) == 0;
    try {
        if (handle_) {
            RequestStop();
            if (ZuPlatform::ThreadIsCurrent(handle_)) {
                // An auto-delete object on its own thread: the thread cannot wait for itself.
                ClearHandle(false);
            } else if (ZuIsModuleUnloading()) {
                Terminate();
            } else {
                // A thread never let run leaves at its gate without running the body.
                if (started_) ZuPlatform::ThreadWait(handle_, -1);
                ClearHandle(started_);
            }
        }
    } catch (...) {
    }
    if (locked) mutex_.Unlock();
}

int32_t ZuThread::Thread() { return 0; }

void ZuThread::OnFinished() {}

void ZuThread::ClearHandle(bool waited) {
    if (waited) exitCode_ = ZuPlatform::ThreadExitCode(handle_);
    ZuPlatform::ThreadClose(handle_);
    handle_ = nullptr;
    result_ = -2;
    ZuScopedLock hold(lock_);
    stop_ = false;
}

void ZuThread::Start() {
    ZuScopedLock hold(mutex_);
    {
        ZuScopedLock flag(lock_);
        stop_ = false;
    }
    if (!handle_) CreateSystemThread();
    started_ = true;
    ZuPlatform::ThreadResume(handle_);
}

void ZuThread::CreateSystemThread() {
    ZuScopedLock hold(mutex_);
    if (handle_) return;
    ZuPlatform::Thread* thread = ZuPlatform::ThreadCreate(&ZuThreadProc, this);
    if (!thread) ZuRaise(ZuException::Failure, "Could not create system thread.");
    handle_ = thread;
    started_ = false;
}

void ZuThread::SetPriority(Priority priority) {
    if (priority < Idle || priority > Critical) ZuRaise(ZuException::Failure, "Could not set thread priority.");
    ZuScopedLock hold(mutex_);
    CreateSystemThread();
    priority_ = priority;
    if (ZuPlatform::ThreadSetNice(handle_, kNice[priority]) == ZuPlatform::PriorityResult::Failed)
        ZuRaise(ZuException::Failure, "Could not set thread priority.");
}

bool ZuThread::SetNiceness(int32_t nice) {
    ZuScopedLock hold(mutex_);
    CreateSystemThread();
    return ZuPlatform::ThreadSetNice(handle_, nice) == ZuPlatform::PriorityResult::Applied;
}

void ZuThread::RequestStop() {
    {
        ZuScopedLock hold(lock_);
        stop_ = true;
    }
    wakeUp_.Unlock();
}

bool ZuThread::IsStopping() {
    ZuScopedLock hold(lock_);
    return stop_;
}

void ZuThread::Sleep(int32_t milliseconds) {
    if (wakeUp_.Lock(milliseconds) == 0 && consumeWakeUps_ == 0) wakeUp_.Unlock();
}

bool ZuThread::Wait(int32_t milliseconds) {
    if (!handle_) return true;
    if (ZuIsModuleUnloading()) {
        Terminate();
        return true;
    }
    // A thread held at its gate cannot end; even an endless wait returns at once.
    if (!ZuPlatform::ThreadWait(handle_, started_ ? milliseconds : 0)) return false;
    ClearHandle(true);
    return true;
}

void ZuThread::Terminate() {
    bool deleteAfter = false;
    {
        ZuScopedLock hold(mutex_);
        if (!handle_) return;
        RequestStop();
        if (ZuPlatform::ThreadIsCurrent(handle_)) {
            ClearHandle(false);
            return;
        }
        if (started_ && autoDelete_ && !inDestructor_) {
            // The thread owns the object now: it leaves its loop and deletes it.
            return;
        }
        const bool ended = !started_ || ZuPlatform::ThreadWait(handle_, kTerminateWait);
        // One that did not end in time carries on detached.
        ClearHandle(started_ && ended);
        deleteAfter = autoDelete_ && !inDestructor_;
    }
    if (deleteAfter) delete this;
}
