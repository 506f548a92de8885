// zualloc: an LD_PRELOAD library that counts heap calls and lock waits of one thread while armed.
//
// A host calls zualloc_arm() right before it hands a block to the plug-in and zualloc_disarm()
// right after; only the arming thread is counted, so other threads (a GUI or a parameter reader)
// may allocate freely. At exit it prints one line to stderr:
//   zualloc: armed N, allocations A, frees F, lock waits W (L longer than T us, longest M us)
// With ZUALLOC_TRACE=1 the first counted call of each kind also prints a backtrace; for the first
// lock wait, also the backtrace of the thread that held the mutex then (glibc keeps the owner's
// thread id in the mutex; that thread is asked for its stack with a signal). ZUALLOC_TRACE_LONG=1
// does the same for the first long wait: every wait takes the holder's stack, and the first one
// that lasts longer than the bound prints it with the waiter's.
//
// Heap calls are counted by replacing malloc, calloc, realloc, free, the aligned allocators and
// every operator new and delete; under AddressSanitizer, which owns the allocator, through its
// allocation hooks instead. A lock wait is a pthread mutex that was busy when the armed thread
// asked for it; a long one took more than ZUALLOC_LONG_WAIT_US microseconds (50 unless set).

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZUALLOC_HOOKS 1
// The sanitizer runtime's allocation hooks (not every compiler ships the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#else
#define ZUALLOC_HOOKS 0
#endif

namespace {

std::atomic<long> gArmed{0}, gAllocations{0}, gFrees{0}, gWaits{0}, gLongWaits{0}, gLongestWaitNs{0};
long gLongWaitNs = 50000;
bool gTrace = false;
bool gTraceLong = false;
std::atomic<bool> gTracedAlloc{false}, gTracedFree{false}, gTracedWait{false}, gTracedLong{false};

// Initial-exec TLS: the library is preloaded, so reading these never allocates.
__attribute__((tls_model("initial-exec"))) thread_local int tArmed = 0;
__attribute__((tls_model("initial-exec"))) thread_local int tInside = 0;

// ZUALLOC_TRACE=1 prints the first call of each kind; ZUALLOC_TRACE_ALLOCATIONS=N the first N
// allocations.
std::atomic<long> gTraceAllocations{0};

void Trace(std::atomic<bool>& once, const char* what) {
    if (!gTrace) return;
    if (&once == &gTracedAlloc && gTraceAllocations.fetch_sub(1) > 0) {
    } else if (once.exchange(true)) {
        return;
    }
    tInside = 1;
    char line[96];
    int n = snprintf(line, sizeof line, "zualloc: first %s on the armed thread:\n", what);
    if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
    void* frames[48];
    int depth = backtrace(frames, 48);
    backtrace_symbols_fd(frames, depth, 2);
    tInside = 0;
}

// The holder's stack, taken in its own signal handler while the armed thread waits for it.
constexpr int kHolderSignal = SIGURG;  // ignored by default: a stray one harms nothing
void* gHolderFrames[48];
std::atomic<int> gHolderDepth{-1};

void OnHolderSignal(int) {
    const int saved = errno;
    if (gHolderDepth.load() == -2) gHolderDepth.store(backtrace(gHolderFrames, 48));
    errno = saved;
}

// The holder's thread id and stack depth (frames in gHolderFrames); 0 when the mutex names no
// other owner, -1 when its stack could not be taken.
int TakeHolderStack(pthread_mutex_t* m, pid_t& owner) {
    owner = m->__data.__owner & 0x3fffffff;  // robust mutexes keep flags above
    if (owner <= 0 || owner == static_cast<pid_t>(syscall(SYS_gettid))) return 0;
    gHolderDepth = -2;
    if (syscall(SYS_tgkill, getpid(), owner, kHolderSignal) == 0)
        for (int i = 0; i < 2000 && gHolderDepth.load() == -2; ++i) usleep(50);
    const int depth = gHolderDepth.exchange(-1);
    return depth > 0 ? depth : -1;
}

void PrintHolder(pid_t owner, int depth) {
    char line[96];
    int n;
    if (depth == 0) n = snprintf(line, sizeof line, "zualloc: the mutex names no other owner\n");
    else
        n = snprintf(line, sizeof line, "zualloc: thread %d held it%s\n", static_cast<int>(owner),
                     depth > 0 ? ", then was at:" : " (its stack could not be taken)");
    if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
    if (depth > 0) backtrace_symbols_fd(gHolderFrames, depth, 2);
}

void TraceHolder(pthread_mutex_t* m) {
    pid_t owner = 0;
    const int depth = TakeHolderStack(m, owner);
    PrintHolder(owner, depth);
}

inline void CountAlloc() {
    if (tArmed && !tInside) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        Trace(gTracedAlloc, "allocation");
    }
}

inline void CountFree(void* p) {
    if (p && tArmed && !tInside) {
        gFrees.fetch_add(1, std::memory_order_relaxed);
        Trace(gTracedFree, "free");
    }
}

struct Report {
    Report() {
        if (const char* w = getenv("ZUALLOC_LONG_WAIT_US")) gLongWaitNs = atol(w) * 1000;
        const char* t = getenv("ZUALLOC_TRACE");
        gTrace = t && *t == '1';
        const char* l = getenv("ZUALLOC_TRACE_LONG");
        gTraceLong = l && *l == '1';
        if (const char* n = getenv("ZUALLOC_TRACE_ALLOCATIONS")) gTraceAllocations = atol(n);
        if (!gTrace && !gTraceLong) return;
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder now, not inside a signal handler
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = OnHolderSignal;
        sa.sa_flags = SA_RESTART;
        sigaction(kHolderSignal, &sa, nullptr);
    }
    ~Report() {
        char line[200];
        int n = snprintf(line, sizeof line,
                         "zualloc: armed %ld, allocations %ld, frees %ld, lock waits %ld (%ld longer than %ld us, longest %ld us)\n",
                         gArmed.load(), gAllocations.load(), gFrees.load(), gWaits.load(), gLongWaits.load(),
                         gLongWaitNs / 1000, gLongestWaitNs.load() / 1000);
        if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
    }
};
Report gReport __attribute__((init_priority(101)));

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void zualloc_arm() {
    tArmed = 1;
    gArmed.fetch_add(1, std::memory_order_relaxed);
}
__attribute__((visibility("default"))) void zualloc_disarm() { tArmed = 0; }
// Forgets what was counted so far (a host calls it after warming up).
__attribute__((visibility("default"))) void zualloc_reset() {
    gAllocations = 0;
    gFrees = 0;
    gWaits = 0;
    gLongWaits = 0;
    gLongestWaitNs = 0;
    // The trace shows the first call that counts, not one of the warm-up.
    gTracedAlloc = false;
    gTracedFree = false;
}
__attribute__((visibility("default"))) long zualloc_allocations() { return gAllocations.load(); }
__attribute__((visibility("default"))) long zualloc_waits() { return gWaits.load(); }
__attribute__((visibility("default"))) long zualloc_frees() { return gFrees.load(); }
__attribute__((visibility("default"))) long zualloc_long_waits() { return gLongWaits.load(); }
__attribute__((visibility("default"))) long zualloc_longest_wait_us() { return gLongestWaitNs.load() / 1000; }

// Lock waits: try first; a busy mutex on the armed thread is a wait.
using LockFn = int (*)(pthread_mutex_t*);
using TimedLockFn = int (*)(pthread_mutex_t*, const struct timespec*);

static long NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);  // the vDSO: no system call, no heap
    return t.tv_sec * 1000000000L + t.tv_nsec;
}

// With ZUALLOC_TRACE_LONG=1, the holder of the current wait (taken before the wait itself).
__attribute__((tls_model("initial-exec"))) thread_local pid_t tWaitOwner = 0;
__attribute__((tls_model("initial-exec"))) thread_local int tWaitDepth = 0;
__attribute__((tls_model("initial-exec"))) thread_local long tTraceNs = 0; // taking it, not waiting

// After a wait that began at start: a long one is counted, the longest kept.
static void TimeWait(long start) {
    const long took = NowNs() - start - tTraceNs;
    tTraceNs = 0;
    if (took > gLongWaitNs) {
        gLongWaits.fetch_add(1, std::memory_order_relaxed);
        if (gTraceLong && tWaitDepth != 0 && !gTracedLong.exchange(true)) {
            tInside = 1;
            char line[96];
            int n = snprintf(line, sizeof line, "zualloc: first long lock wait (%ld us) on the armed thread:\n", took / 1000);
            if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
            void* frames[48];
            backtrace_symbols_fd(frames, backtrace(frames, 48), 2);
            PrintHolder(tWaitOwner, tWaitDepth);
            tInside = 0;
        }
    }
    long longest = gLongestWaitNs.load(std::memory_order_relaxed);
    while (took > longest && !gLongestWaitNs.compare_exchange_weak(longest, took)) {
    }
}

static void CountWait(pthread_mutex_t* m) {
    if (tArmed && !tInside) {
        gWaits.fetch_add(1, std::memory_order_relaxed);
        tWaitDepth = 0;
        if (gTraceLong && !gTracedLong.load()) {
            tInside = 1;
            const long before = NowNs();
            tWaitDepth = TakeHolderStack(m, tWaitOwner);
            tTraceNs = NowNs() - before;
            tInside = 0;
        }
        if (gTrace && !gTracedWait.load()) {
            tInside = 1;
            TraceHolder(m);  // first, while the holder may still be inside
            tInside = 0;
        }
        Trace(gTracedWait, "lock wait");
    }
}

__attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* m) {
    static LockFn real = reinterpret_cast<LockFn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (tArmed && !tInside) {
        int rc = pthread_mutex_trylock(m);
        if (rc != EBUSY) return rc;
        const long start = NowNs();
        CountWait(m);
        rc = real(m);
        TimeWait(start);
        return rc;
    }
    return real(m);
}

__attribute__((visibility("default"))) int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* t) {
    static TimedLockFn real = reinterpret_cast<TimedLockFn>(dlsym(RTLD_NEXT, "pthread_mutex_timedlock"));
    if (tArmed && !tInside) {
        int rc = pthread_mutex_trylock(m);
        if (rc != EBUSY) return rc;
        const long start = NowNs();
        CountWait(m);
        rc = real(m, t);
        TimeWait(start);
        return rc;
    }
    return real(m, t);
}

}  // extern "C"

#if ZUALLOC_HOOKS

namespace {

void OnMalloc(const volatile void*, size_t) { CountAlloc(); }
void OnFree(const volatile void* p) { CountFree(const_cast<void*>(p)); }

struct InstallHooks {
    InstallHooks() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
} gInstallHooks __attribute__((init_priority(102)));

}  // namespace

#else  // replace the allocator's entries; glibc's own stay reachable under their internal names

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

__attribute__((visibility("default"))) void* malloc(size_t n) {
    CountAlloc();
    return __libc_malloc(n);
}
__attribute__((visibility("default"))) void* calloc(size_t n, size_t size) {
    CountAlloc();
    return __libc_calloc(n, size);
}
__attribute__((visibility("default"))) void* realloc(void* p, size_t n) {
    CountAlloc();
    return __libc_realloc(p, n);
}
__attribute__((visibility("default"))) void free(void* p) {
    CountFree(p);
    __libc_free(p);
}
__attribute__((visibility("default"))) void* memalign(size_t align, size_t n) {
    CountAlloc();
    return __libc_memalign(align, n);
}
__attribute__((visibility("default"))) void* aligned_alloc(size_t align, size_t n) {
    CountAlloc();
    return __libc_memalign(align, n);
}
__attribute__((visibility("default"))) int posix_memalign(void** out, size_t align, size_t n) {
    if (align < sizeof(void*) || (align & (align - 1))) return EINVAL;
    CountAlloc();
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}  // extern "C"

namespace {

void* New(size_t n) {
    CountAlloc();
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* NewNoThrow(size_t n) noexcept {
    CountAlloc();
    return __libc_malloc(n ? n : 1);
}
void* NewAligned(size_t n, std::align_val_t a) {
    CountAlloc();
    void* p = __libc_memalign(static_cast<size_t>(a), n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void Delete(void* p) noexcept {
    CountFree(p);
    __libc_free(p);
}

}  // namespace

#define ZUALLOC_EXPORT __attribute__((visibility("default")))
ZUALLOC_EXPORT void* operator new(size_t n) { return New(n); }
ZUALLOC_EXPORT void* operator new[](size_t n) { return New(n); }
ZUALLOC_EXPORT void* operator new(size_t n, const std::nothrow_t&) noexcept { return NewNoThrow(n); }
ZUALLOC_EXPORT void* operator new[](size_t n, const std::nothrow_t&) noexcept { return NewNoThrow(n); }
ZUALLOC_EXPORT void* operator new(size_t n, std::align_val_t a) { return NewAligned(n, a); }
ZUALLOC_EXPORT void* operator new[](size_t n, std::align_val_t a) { return NewAligned(n, a); }
ZUALLOC_EXPORT void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return NewAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
ZUALLOC_EXPORT void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return NewAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
ZUALLOC_EXPORT void operator delete(void* p) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete[](void* p) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete(void* p, size_t) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete[](void* p, size_t) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete(void* p, const std::nothrow_t&) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete[](void* p, const std::nothrow_t&) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete(void* p, std::align_val_t) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete[](void* p, std::align_val_t) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete(void* p, size_t, std::align_val_t) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete[](void* p, size_t, std::align_val_t) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Delete(p); }
ZUALLOC_EXPORT void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Delete(p); }

#endif
