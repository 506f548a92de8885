// A small framework library for the loading tests: it links the framework statically and
// shows what its own copy of the process-wide state holds.

#include "core/ZuModuleLock.h"
#include "core/system/ZuMemory.h"
#include "module/ZuModuleEntry.h"
#include "module/ZuWindows.h"

#define ZU_TEST_EXPORT extern "C" __attribute__((visibility("default")))

ZU_TEST_EXPORT void* ZuTestLock() { return ZuGlobalLock::Get(); }
ZU_TEST_EXPORT void* ZuTestOwnLock() { return &ZuGlobalLock::OwnLock(); }
ZU_TEST_EXPORT void* ZuTestAllocator() { return reinterpret_cast<void*>(ZuMemory::Services().allocate); }
ZU_TEST_EXPORT void* ZuTestWindows() { return ZuWindowsGlobal::Get(); }
ZU_TEST_EXPORT ZuModule* ZuTestModule() { return ZuGetModule(); }
