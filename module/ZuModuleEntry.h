#pragma once

#include "core/ZuLock.h"
#include "core/system/ZuMemory.h"
#include "module/ZuModule.h"

#include <cstdint>

// What a loader hands to a framework library it loads; read once, not kept.
struct ZuLibraryInitRecord {
    const ZuMemory::ServiceTable* services;
    ZuSynchronizer* lock;
    ZuString path;
};

// The module of this file; null until created and after destruction.
ZuModule* ZuGetModule() noexcept;
// The handle of this file, stored when the file was loaded.
ZuInstanceHandle ZuGetInstanceHandle() noexcept;
// Replaces the stored handle; a null one makes new modules take the main program's.
void ZuSetInstanceHandle(ZuInstanceHandle instance) noexcept;
// The first module made in the process; a later module replaces ZuGetModule only.
ZuModule* ZuGetMainModule() noexcept;
// The main program's handle (dlopen of null).
ZuInstanceHandle ZuGetMainProgramHandle() noexcept;
// The full path of the file a handle stands for.
ZuString ZuGetModuleFileName(ZuInstanceHandle instance);

// Creates the module once (under the module-creation lock), loads the global resources and
// initialises it. Every entry from a host calls it first.
void ZuEnsureModule();
// Creates the product's module as this file's module (the main module too when there is none
// yet). Failures leave no module.
void ZuCreateModuleInstance();
// Deletes the module, and a main module it replaced, when there is one. Never throws.
void ZuDestroyModuleInstance() noexcept;

// The pack linked into this file (registered by the generated pack source).
void ZuRegisterEmbeddedPack(const uint8_t* data, uint32_t length) noexcept;
const uint8_t* ZuGetEmbeddedPack(uint32_t* length) noexcept;
// Loads the registered pack into the module's resource library.
void ZuLoadGlobalResources();
// The same into a given library (a module's own, while it initialises).
void ZuLoadGlobalResourcesInto(ZuResourceLibrary& library);

// Exported by every framework library: adopts the loader's services and lock, creates the
// module on the first call and returns it (null on failure).
extern "C" ZuModule* ZuLibraryDLLInitialize(const ZuLibraryInitRecord* record);

// Entries a host may look up in the plug-in file; both only report success.
extern "C" bool InitDll();
extern "C" bool ExitDll();
