/*
 * Wraps the C run time's heap functions and turns their null results into exceptions. An atomic
 * pointer selects the table that Services() hands out; AdoptServices may swap it at run time.
 */
#include "core/system/ZuMemory.h"

#include "core/ZuException.h"

#include <atomic>
#include <cstdlib>

namespace {

void* RunTimeAllocate(size_t size) {
    // A zero-byte request still gives a block of its own.
    return std::malloc(size == 0 ? 1 : size);
}

void RunTimeRelease(void* block) { std::free(block); }

void* RunTimeReallocate(void* block, size_t size) { return std::realloc(block, size); }

void Nothing() {}

const ZuMemory::ServiceTable kOwn{RunTimeAllocate, RunTimeRelease, RunTimeReallocate, Nothing, Nothing};
// Only the address is kept, so an adopted table must live as long as it is in use.
std::atomic<const ZuMemory::ServiceTable*> gTable{&kOwn};

} // namespace

const ZuMemory::ServiceTable& ZuMemory::OwnServices() noexcept { return kOwn; }

const ZuMemory::ServiceTable& ZuMemory::Services() noexcept { return *gTable.load(std::memory_order_acquire); }

void ZuMemory::AdoptServices(const ServiceTable* table) noexcept {
    // Pairs with the acquire load in Services(): a thread that sees the new pointer also sees the
    // table contents written before it.
    gTable.store(table ? table : &kOwn, std::memory_order_release);
}

void* ZuMemory::Allocate(size_t size) {
    void* block = RunTimeAllocate(size);
    if (!block) ZuRaise(ZuException::Failure, "Out of memory.");
    return block;
}

void ZuMemory::Release(void* block) {
    if (!block) ZuRaise(ZuException::Failure, "NULL cannot be released.");
    RunTimeRelease(block);
}

void* ZuMemory::Reallocate(void* block, size_t size) {
    const ServiceTable& table = Services();
    if (size == 0) {
        if (block) table.release(block);
        return nullptr;
    }
    if (!block) {
        void* fresh = table.allocate(size);
        if (!fresh) ZuRaise(ZuException::Failure, "Out of memory.");
        return fresh;
    }
    void* moved = RunTimeReallocate(block, size);
    // A failed realloc leaves the old block as it was, so the caller still owns it when this
    // throws.
    if (!moved) ZuRaise(ZuException::Failure, "Out of memory.");
    return moved;
}
