/*
 * Wraps pthreads in a handle that starts at a gate and is shared, through a count of two
 * references, by its owner and the running thread. Trampoline publishes its kernel id, waits for
 * ThreadResume or ThreadClose, runs or skips the entry, then records the result; one mutex and one
 * condition variable per thread carry these state changes. Threads closed before they ended go on
 * a global list, which later ThreadCreate calls prune and ThreadJoinAbandoned drains against a
 * deadline.
 */
#include "platform/ZuPlatformThread.h"

#include "platform/ZuPlatformSync.h"

#include "platform/ZuPlatformThreadKeep.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ZuPlatform {

// Shared by the owner's handle and the running thread; the last of the two frees it.
class Thread {
public:
    ThreadEntry entry = nullptr;
    void* argument = nullptr;
    pthread_t id{};
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    pid_t tid = 0;
    // One reference belongs to the creator's handle and one to Trampoline, so either may finish
    // first.
    int references = 2;
    int32_t exitCode = 0;
    bool open = false;      // the gate
    bool cancelled = false; // closed before the gate opened
    bool ended = false;

    Thread() {
        pthread_mutex_init(&mutex, nullptr);
        pthread_condattr_t attr;
        pthread_condattr_init(&attr);
        // ThreadWait's timed wait uses a monotonic deadline, so the condition must run on the same
        // clock; the default real-time clock would misread it.
        pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
        pthread_cond_init(&cond, &attr);
        pthread_condattr_destroy(&attr);
    }
    ~Thread() {
        pthread_cond_destroy(&cond);
        pthread_mutex_destroy(&mutex);
    }

    // Called with the mutex held; unlocks it.
    void DropReference() noexcept {
        // The count is read under the mutex, but the object is deleted only after unlocking,
        // because destroying a locked mutex is undefined. The caller must not touch the object
        // afterwards.
        const bool last = --references == 0;
        pthread_mutex_unlock(&mutex);
        if (last) delete this;
    }
};

namespace {

// Threads still to be joined: given up while running, and the reapers.
struct Abandoned {
    pthread_t id;
    Abandoned* next;
};
pthread_mutex_t gAbandonedLock = PTHREAD_MUTEX_INITIALIZER;
Abandoned* gAbandoned = nullptr;
std::atomic<bool> gStopReaping{false};

// Joins the ended ones, or with a deadline every one; true when none is left.
bool JoinAbandoned(const timespec* until) noexcept {
    // Takes the whole list so that the joins, which may block, run without the global lock;
    // KeepForJoin can add entries meanwhile.
    pthread_mutex_lock(&gAbandonedLock);
    Abandoned* list = gAbandoned;
    gAbandoned = nullptr;
    pthread_mutex_unlock(&gAbandonedLock);
    Abandoned* kept = nullptr;
    while (list) {
        Abandoned* a = list;
        list = a->next;
        // A thread cannot join itself, so its own entry counts as busy and goes back on the list.
        const bool self = pthread_equal(a->id, pthread_self()) != 0;
        const int r = self ? EBUSY : until ? pthread_timedjoin_np(a->id, nullptr, until) : pthread_tryjoin_np(a->id, nullptr);
        if (r == 0) {
            delete a;
        } else {
            a->next = kept;
            kept = a;
        }
    }
    pthread_mutex_lock(&gAbandonedLock);
    const bool none = kept == nullptr;
    while (kept) {
        Abandoned* a = kept;
        kept = a->next;
        a->next = gAbandoned;
        gAbandoned = a;
    }
    pthread_mutex_unlock(&gAbandonedLock);
    return none;
}

void* Trampoline(void* parameter) {
    Thread* t = static_cast<Thread*>(parameter);
    pthread_mutex_lock(&t->mutex);
    // ThreadSetNice waits for this id, so it is announced before the gate wait and the priority
    // can be set while the thread is still held.
    t->tid = gettid();
    pthread_cond_broadcast(&t->cond);
    while (!t->open && !t->cancelled) pthread_cond_wait(&t->cond, &t->mutex);
    const bool run = !t->cancelled;
    pthread_mutex_unlock(&t->mutex);

    const int32_t code = run ? t->entry(t->argument) : 0;

    pthread_mutex_lock(&t->mutex);
    t->exitCode = code;
    t->ended = true;
    pthread_cond_broadcast(&t->cond);
    t->DropReference();
    return nullptr;
}

} // namespace

void KeepForJoin(pthread_t id) noexcept {
    auto* a = new (std::nothrow) Abandoned{id, nullptr};
    if (!a) {
        pthread_detach(id);
        return;
    }
    pthread_mutex_lock(&gAbandonedLock);
    a->next = gAbandoned;
    gAbandoned = a;
    pthread_mutex_unlock(&gAbandonedLock);
}

bool ReapingStopped() noexcept { return gStopReaping.load(std::memory_order_acquire); }

bool ThreadJoinAbandoned(int32_t timeout) noexcept {
    gStopReaping.store(true, std::memory_order_release);
    // pthread_timedjoin_np measures against the real-time clock.
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    // Carries whole seconds out of the nanoseconds, which must stay below 1000000000: 700000000 ns
    // plus 1500 ms is 2200000000, giving 2 s more and 200000000 ns.
    const int64_t end = until.tv_nsec + static_cast<int64_t>(timeout < 0 ? 0 : timeout) * 1000000LL;
    until.tv_sec += static_cast<time_t>(end / 1000000000LL);
    until.tv_nsec = static_cast<long>(end % 1000000000LL);
    const bool all = JoinAbandoned(&until);
    gStopReaping.store(false, std::memory_order_release);
    return all;
}

void ThreadSetCurrentName(const char* name) noexcept {
    if (!name) return;
    char cut[16];
    std::strncpy(cut, name, sizeof cut - 1);
    cut[sizeof cut - 1] = 0;
    pthread_setname_np(pthread_self(), cut);
}

Thread* ThreadCreate(ThreadEntry entry, void* argument) noexcept {
    // Collect those that ended meanwhile, so the list stays short.
    JoinAbandoned(nullptr);
    Thread* t = new (std::nothrow) Thread;
    if (!t) return nullptr;
    t->entry = entry;
    t->argument = argument;
    if (pthread_create(&t->id, nullptr, Trampoline, t) != 0) {
        delete t;
        return nullptr;
    }
    return t;
}

void ThreadResume(Thread* t) noexcept {
    pthread_mutex_lock(&t->mutex);
    t->open = true;
    pthread_cond_broadcast(&t->cond);
    pthread_mutex_unlock(&t->mutex);
}

bool ThreadWait(Thread* t, int32_t timeout) noexcept {
    pthread_mutex_lock(&t->mutex);
    if (timeout < 0) {
        while (!t->ended) pthread_cond_wait(&t->cond, &t->mutex);
    } else if (!t->ended && timeout > 0) {
        const timespec until = MonotonicDeadline(timeout);
        // A wake-up may be spurious or announce another change, such as the tid, so only ended or
        // the time-out leaves the loop. A zero time-out skips the wait and just reads the flag.
        while (!t->ended) {
            if (pthread_cond_timedwait(&t->cond, &t->mutex, &until) == ETIMEDOUT) break;
        }
    }
    const bool ended = t->ended;
    pthread_mutex_unlock(&t->mutex);
    return ended;
}

int32_t ThreadExitCode(Thread* t) noexcept {
    pthread_mutex_lock(&t->mutex);
    const int32_t code = t->exitCode;
    pthread_mutex_unlock(&t->mutex);
    return code;
}

bool ThreadIsCurrent(Thread* t) noexcept {
    pthread_mutex_lock(&t->mutex);
    const bool current = t->tid != 0 && t->tid == gettid();
    pthread_mutex_unlock(&t->mutex);
    return current;
}

void ThreadClose(Thread* t) noexcept {
    pthread_mutex_lock(&t->mutex);
    if (!t->open) {
        t->cancelled = true;
        pthread_cond_broadcast(&t->cond);
    }
    const bool current = t->tid != 0 && t->tid == gettid();
    if (t->ended && !current) {
        // Only the last few instructions of the thread remain.
        pthread_mutex_unlock(&t->mutex);
        // The thread sets ended and drops its reference in one locked section, so the count is
        // already 1 here and the DropReference below frees the object.
        pthread_join(t->id, nullptr);
        pthread_mutex_lock(&t->mutex);
    } else {
        // Never detached: a thread left running is joined before its code can be unloaded.
        KeepForJoin(t->id);
    }
    t->DropReference();
}

// Waits for the published tid, because id 0 would make setpriority act on the caller; Linux
// accepts a thread id here and changes just that thread.
PriorityResult ThreadSetNice(Thread* t, int nice) noexcept {
    pthread_mutex_lock(&t->mutex);
    while (t->tid == 0) pthread_cond_wait(&t->cond, &t->mutex);
    // An already ended thread also answers Applied, since nothing is left to change.
    PriorityResult result = PriorityResult::Applied;
    // While "ended" is clear under the mutex the kernel thread is still there.
    if (!t->ended && setpriority(PRIO_PROCESS, static_cast<id_t>(t->tid), nice) != 0)
        result = (errno == EPERM || errno == EACCES) ? PriorityResult::Refused : PriorityResult::Failed;
    pthread_mutex_unlock(&t->mutex);
    return result;
}

} // namespace ZuPlatform
