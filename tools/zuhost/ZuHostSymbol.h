#pragma once

// A function a loaded module exports, or with RTLD_DEFAULT one the process has (a preloaded
// library's); null when there is none.

#include <dlfcn.h>

namespace ZuHost {

template <class F>
F FindSymbol(void* module, const char* name) {
    void* p = dlsym(module, name);
    F f = nullptr;
    static_assert(sizeof f == sizeof p);
    __builtin_memcpy(&f, &p, sizeof f);
    return f;
}

}  // namespace ZuHost
