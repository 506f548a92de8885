#include "styles/stml/ZuSTMLPool.h"

#include <cstdint>
#include <new>

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16; // up to 256 bytes
// A thread keeps at most this many free blocks of a class; more go back to the heap.
[[maybe_unused]] constexpr uint32_t kMaxFree = 8192;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so it lives as long as its thread: nodes deleted late in a thread's
// exit (or by static objects after main's thread-locals are gone) still find it.
struct Store {
    FreeBlock* head[kClasses];
    uint32_t count[kClasses];
    bool closed;
};
thread_local Store tStore;

// Gives the thread's blocks back to the heap when the thread ends; later releases bypass
// the store.
struct Drain {
    bool armed = false;
    ~Drain() {
        Store& s = tStore;
        s.closed = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* b = s.head[c]) {
                s.head[c] = b->next;
                ::operator delete(static_cast<void*>(b));
            }
            s.count[c] = 0;
        }
    }
};
thread_local Drain tDrain;

#if defined(__SANITIZE_ADDRESS__)
#define ZU_STML_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZU_STML_POOL_OFF 1
#endif
#endif

[[maybe_unused]] constexpr std::size_t ClassOf(std::size_t size) noexcept { return (size + kGranule - 1) / kGranule - 1; }

} // namespace

#ifdef ZU_STML_POOL_OFF
// The address sanitizer keeps finding use after free only with the plain heap.
void* ZuSTMLPool::Allocate(std::size_t size) { return ::operator new(size); }
void ZuSTMLPool::Release(void* block, std::size_t) noexcept { ::operator delete(block); }
#else
void* ZuSTMLPool::Allocate(std::size_t size) {
    if (size == 0 || size > kGranule * kClasses) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Store& s = tStore;
    if (FreeBlock* b = s.head[c]) {
        s.head[c] = b->next;
        --s.count[c];
        return b;
    }
    // Touching the drain registers its destructor for this thread.
    if (!s.closed) tDrain.armed = true;
    return ::operator new((c + 1) * kGranule);
}

void ZuSTMLPool::Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0 || size > kGranule * kClasses) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    Store& s = tStore;
    if (s.closed || s.count[c] >= kMaxFree) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = s.head[c];
    s.head[c] = b;
    ++s.count[c];
}
#endif
