#pragma once

#include <cstddef>

// The allocation services a framework file lends to the libraries it loads. A library that
// adopts a loader's table allocates and releases with the loader's functions.
namespace ZuMemory {

struct ServiceTable {
    void* (*allocate)(size_t size);
    void (*release)(void* block);
    void* (*reallocate)(void* block, size_t size);
    void (*reserved1)();
    void (*reserved2)();
};

// Throws "Out of memory." when nothing could be had.
void* Allocate(size_t size);
// Throws "NULL cannot be released." for a null block.
void Release(void* block);
// Size 0 releases the block and gives null; a null block is allocated.
void* Reallocate(void* block, size_t size);

// This file's own table, and the one in use (this file's until another is adopted).
const ServiceTable& OwnServices() noexcept;
const ServiceTable& Services() noexcept;
// Null returns to this file's own table.
void AdoptServices(const ServiceTable* table) noexcept;

} // namespace ZuMemory
