#include "module/ZuModuleEntry.h"

#include "core/ZuException.h"
#include "core/ZuModuleLock.h"
#include "core/ZuScopedLock.h"
#include "core/system/ZuSystem.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuProcessObjects.h"
#include "platform/ZuPlatformThread.h"
#include "vecprim/SseKernels.h"
#include "vecprim/VecDispatch.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
extern void* __dso_handle __attribute__((visibility("hidden")));
int __cxa_atexit(void (*function)(void*), void* argument, void* dso);
}

namespace {

// Process-wide state of this file.
std::atomic<ZuModule*> gModule{nullptr};
// The first module made in the process.
std::atomic<ZuModule*> gMainModule{nullptr};
ZuInstanceHandle gInstance = nullptr;
const uint8_t* gPack = nullptr;
uint32_t gPackLength = 0;
ZuMemory::ServiceTable gServices = {};

ZuLock& CreationLock() {
    // Built on first use; destroyed at unload before everything built at load.
    static ZuLock lock;
    return lock;
}

struct ObjectSearch {
    uintptr_t address;
    bool found;
    std::string name;
};

// The loaded object whose segments hold the address; the main program has no name.
int FindObject(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<ObjectSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (search->address >= start && search->address < start + segment.p_memsz) {
            search->found = true;
            search->name = info->dlpi_name ? info->dlpi_name : "";
            return 1;
        }
    }
    return 0;
}

std::string ProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

void Detach(void*) {
    ZuSetModuleUnloading(true);
    ZuDestroyModuleInstance();
    // Threads still running this file's code (given up after a time-out, or reaping a started
    // program) end before it is unmapped; a hung one costs the host 5 s at most.
    ZuPlatform::ThreadJoinAbandoned(5000);
}

// What the file does when it is loaded: the process-wide objects, the processor features and
// the dispatch level, its own handle; its unloading runs before the clean-ups of all of these.
__attribute__((constructor)) void Attach() {
    try {
        ZuBuildProcessObjects();
        ZuInitProcessorFeatures();
        VecInitDispatch();
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&Attach), &info) && info.dli_fbase) gInstance = info.dli_fbase;
        // Tied to this file: run when it is unloaded (or at exit), before the clean-ups of
        // everything registered before it.
        __cxa_atexit(Detach, nullptr, &__dso_handle);
    } catch (...) {
        static const char fatal[] = "Fatal exception occured. Please contact the developer.";
        try {
            ZuSystem::ShowWarning(ZuString(fatal));
        } catch (...) {
            std::fputs(fatal, stderr);
            std::fputc('\n', stderr);
        }
    }
}

} // namespace

ZuModule* ZuGetModule() noexcept { return gModule.load(std::memory_order_acquire); }

ZuInstanceHandle ZuGetInstanceHandle() noexcept { return gInstance; }

ZuInstanceHandle ZuGetMainProgramHandle() noexcept {
    static void* const handle = dlopen(nullptr, RTLD_LAZY);
    return handle;
}

ZuString ZuGetModuleFileName(ZuInstanceHandle instance) {
    std::string path;
    if (instance && instance != ZuGetMainProgramHandle()) {
        ObjectSearch search{reinterpret_cast<uintptr_t>(instance), false, {}};
        dl_iterate_phdr(FindObject, &search);
        if (search.found && !search.name.empty()) {
            char* resolved = realpath(search.name.c_str(), nullptr);
            path = resolved ? resolved : search.name;
            std::free(resolved);
        }
    }
    if (path.empty()) path = ProgramPath();
    return ZuSystem::FromPlatform(path);
}

ZuModule* ZuGetMainModule() noexcept { return gMainModule.load(std::memory_order_acquire); }

void ZuSetInstanceHandle(ZuInstanceHandle instance) noexcept { gInstance = instance; }

void ZuCreateModuleInstance() {
    ZuGuardedVoid("ZuCreateModuleInstance", [] {
        auto* module = new Module;
        gModule.store(module, std::memory_order_release);
        module->SetInstance(gInstance ? gInstance : ZuGetMainProgramHandle());
        ZuModule* none = nullptr;
        gMainModule.compare_exchange_strong(none, module, std::memory_order_acq_rel);
    });
}

void ZuDestroyModuleInstance() noexcept {
    ZuGuardedVoid("ZuCreateModuleInstance", [] {
        ZuModule* module = gModule.exchange(nullptr, std::memory_order_acq_rel);
        // A main module that a later one replaced has no other owner: it goes as well, and
        // the pointer never names a deleted module.
        ZuModule* main = gMainModule.exchange(nullptr, std::memory_order_acq_rel);
        if (main && main != module) delete main;
        delete module;
    });
}

extern "C" __attribute__((visibility("default"))) bool InitDll() { return true; }
extern "C" __attribute__((visibility("default"))) bool ExitDll() { return true; }

void ZuEnsureModule() {
    ZuScopedLock hold(CreationLock());
    if (gModule.load(std::memory_order_acquire)) return;
    ZuCreateModuleInstance();
    if (ZuModule* module = gModule.load(std::memory_order_acquire)) {
        ZuLoadGlobalResources();
        module->Initialize();
    }
}

void ZuRegisterEmbeddedPack(const uint8_t* data, uint32_t length) noexcept {
    gPack = data;
    gPackLength = data ? length : 0;
}

const uint8_t* ZuGetEmbeddedPack(uint32_t* length) noexcept {
    if (length) *length = gPackLength;
    return gPack;
}

void ZuLoadGlobalResourcesInto(ZuResourceLibrary& library) {
    ZuGuardedVoid("ZuLoadGlobalResources", [&] {
        if (!gPack) return;
        if (gPackLength > 0x7FFFFFFFu) ZuStream::ThrowReadError();
        ZuMemoryStream source;
        source.AttachBuffer(gPack, int32_t(gPackLength));
        library.LoadFromMemory(source);
        source.Reset();
    });
}

void ZuLoadGlobalResources() {
    if (ZuModule* module = ZuGetModule()) ZuLoadGlobalResourcesInto(module->GetResources());
}

extern "C" __attribute__((visibility("default"))) ZuModule* ZuLibraryDLLInitialize(const ZuLibraryInitRecord* record) {
    return ZuGuarded<ZuModule*>("ZuLibraryDLLInitialize", nullptr, [&]() -> ZuModule* {
        if (!record) ZuRaiseFixed(ZuException::InvalidArgument, "Invalid argument.");
        if (record->services) {
            gServices = *record->services;
            ZuMemory::AdoptServices(&gServices);
        }
        ZuGlobalLock::Set(record->lock);
        if (!gModule.load(std::memory_order_acquire)) {
            ZuCreateModuleInstance();
            if (ZuModule* module = gModule.load(std::memory_order_acquire)) {
                module->SetFilePath(record->path);
                module->Initialize();
            }
        }
        return gModule.load(std::memory_order_acquire);
    });
}
