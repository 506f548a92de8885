/*
 * Sets a module up, lets it answer calls by name and connects it to libraries loaded at run time.
 * Initialize settles path, resources and name, and the derived class then fills the service table
 * that CallService searches. For a loaded library, DLLLoaded runs its entry function and stores
 * the module that returns, and the library's CallService forwards to that module. Load has to come
 * before either, since an unloaded library raises.
 */
#include "module/ZuModule.h"

#include "core/ZuException.h"
#include "core/ZuModuleLock.h"
#include "core/ZuScopedLock.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "io/ZuEncoding.h"
#include "module/ZuFontLibrary.h"
#include "module/ZuModuleEntry.h"
#include "module/ZuWindows.h"

#include <dlfcn.h>

namespace {

// Folds only A to Z, so the locale plays no part and other bytes must match exactly. A shorter
// string fails at its terminator: "ab" against "abc" compares 0 with 'c'.
bool EqualsASCIINoCase(const char* a, const char* b) noexcept {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
        if (!x) return true;
    }
}

const char* kMakerFolder = "Quillstone";

} // namespace

// ---------------------------------------------------------------------------------------------
// ZuModule

ZuModule::ZuModule() {
    // No COM here; the font library is the one system service a module brings up.
    fontLibraryUp_ = ZuFontLibrary::Initialize();
}

ZuModule::~ZuModule() {
    ZuGuardedVoid("ZuModule::ZuModule", [&] {
        if (fontLibraryUp_) {
            fontLibraryUp_ = false;
            ZuSystemFontList& fonts = ZuSystemFontList::Get();
            {
                // Entries and flag change under one hold of the lock, so another holder never sees
                // an emptied list still marked as filled.
                ZuScopedLock hold(fonts.Lock());
                fonts.Clear(false);
                fonts.SetFilled(false);
            }
            ZuFontLibrary::Shutdown();
        }
        ZuEncoding::FlushCaches();
    });
}

void ZuModule::DLLLoaded(ZuDynamicLibrary& holder) {
    ZuGuardedVoid("ZuModule::DLLLoaded", [&] {
        // The record lives in this stack frame: its address is good only until the entry function
        // returns.
        ZuLibraryInitRecord record{&ZuMemory::Services(), ZuGlobalLock::Get(), holder.GetPath()};
        void* entry = holder.GetProcedure("ZuLibraryDLLInitialize");
        // A library without the entry stays loaded and GetProcedure still works on it, but it gets
        // no module here.
        if (!entry) return;
        auto initialize = reinterpret_cast<ZuModule* (*)(const ZuLibraryInitRecord*)>(entry);
        holder.SetModule(initialize(&record));
    });
}

void ZuModule::Initialize() {
    ZuGuardedVoid("ZuModule::Initialize", [&] {
        filePath_ = ZuPath::Normalize(ZuGetModuleFileName(instance_));
        ZuLoadGlobalResourcesInto(resources_);
        // A name set before this call wins; otherwise the file title serves, which is why the path
        // is resolved first.
        if (name_.IsEmpty()) name_ = ZuPath::GetFileTitle(filePath_);
        // The pack beside the module is a fallback: /opt/x.so looks for /opt/x.zurf, and only
        // while the index is still empty.
        if (resources_.IsIndexEmpty()) {
            const ZuString pack = ZuPath::ChangeExtension(filePath_, "zurf");
            if (ZuFileSystem::Exists(pack)) resources_.LoadFromFile(pack);
        }
    });
}

void* ZuModule::Reserved() { return nullptr; }

void ZuModule::RegisterAllPlugins(const ZuString&) {}

int32_t ZuModule::CallService(const char* name, ZuServiceArguments* arguments) {
    // Compared before the table, so a service added under this name would never be reached.
    if (EqualsASCIINoCase(name, "ZuRegisterAllPlugins")) {
        const char* names = arguments ? reinterpret_cast<const char*>(arguments->FirstValue()) : nullptr;
        RegisterAllPlugins(ZuString::FromUTF8(names ? names : ""));
        return 0;
    }
    // The first match wins when a name was added twice. An unknown name gives -1.
    for (int32_t i = 0; i < serviceCount_; ++i)
        if (EqualsASCIINoCase(name, services_[i].name)) return services_[i].function(this, arguments);
    return -1;
}

bool ZuModule::AddService(const char* name, ZuServiceFunction function) noexcept {
    if (serviceCount_ >= MaxServices) return false;
    services_[serviceCount_++] = Service{name, function};
    return true;
}

ZuString ZuModule::GetDataPath(const ZuString& moduleName) {
    return ZuFileSystem::PrepareDataFolder(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUserData), kMakerFolder,
                                           moduleName);
}

// ---------------------------------------------------------------------------------------------
// ZuWindowsModule

namespace {

int32_t WindowsConfiguration(ZuModule*, ZuServiceArguments* arguments) {
    // The first value carries the address as an integer; a call without arguments sets the global
    // to null.
    ZuWindowsGlobal::Set(arguments ? reinterpret_cast<ZuWindows*>(arguments->FirstValue()) : nullptr);
    return 0;
}

int32_t WindowsCreateStyle(ZuModule* module, ZuServiceArguments* arguments) {
    const auto* text = arguments ? reinterpret_cast<const char16_t*>(arguments->FirstValue()) : nullptr;
    // The cast holds because ZuWindowsModule registers this function on itself and CallService
    // passes its own object. The text is zero-terminated UTF-16, and null becomes an empty string.
    return static_cast<ZuWindowsModule*>(module)->CreateStyle(text ? ZuString(text) : ZuString());
}

int32_t WindowsRegisterStyle(ZuModule* module, ZuServiceArguments* arguments) {
    static_cast<ZuWindowsModule*>(module)->RegisterStyle(arguments && arguments->FirstValue() != 0);
    return 0;
}

} // namespace

ZuWindowsModule::~ZuWindowsModule() {
    // Only a module marked as owner destroys the global object; others leave it alone.
    if (ownsWindows_ && ZuWindowsGlobal::Get()) {
        ownsWindows_ = false;
        ZuWindowsGlobal::Destroy();
    }
}

void ZuWindowsModule::Initialize() {
    ZuModule::Initialize();
    AddService("ZuWindowsConfiguration", WindowsConfiguration);
    AddService("ZuWindowsCreateStyle", WindowsCreateStyle);
    AddService("ZuWindowsRegisterStyle", WindowsRegisterStyle);
}

void ZuWindowsModule::DLLLoaded(ZuDynamicLibrary& holder) {
    // Must run first: it sets the module through which the call below is forwarded, and without
    // one that call raises.
    ZuModule::DLLLoaded(holder);
    ZuGuardedVoid("ZuWindowsModule::DLLLoaded", [&] {
        if (ZuWindows* windows = ZuWindowsGlobal::Get()) {
            ZuServiceArguments arguments(ZuServiceArguments::Plain, reinterpret_cast<intptr_t>(windows), 1, 0, 1, 0,
                                         1, 0);
            holder.CallService("ZuWindowsConfiguration", &arguments);
        }
    });
}

int32_t ZuWindowsModule::CreateStyle(const ZuString&) { return 0; }

void ZuWindowsModule::RegisterStyle(bool) {}

// ---------------------------------------------------------------------------------------------
// Module

uint8_t& ZuDefaultControlFlag() noexcept {
    static uint8_t flag = 0;
    return flag;
}

ZuStringList& ZuDocumentationFileList() {
    static ZuStringList list;
    return list;
}

// Weak, so a product replaces it by linking its own ordinary definition.
__attribute__((weak)) const char* ZuProductModuleName() noexcept { return "Quillstone Brisca"; }

__attribute__((weak)) const char* const* ZuProductDocumentationFiles() noexcept {
    // The null entry ends the list; the loop in Module::Initialize stops there.
    static const char* const files[] = {"C:/GENDOC_MULTIPARAM.txt", "C:/GENDOC_MIDI.txt", nullptr};
    return files;
}

void Module::Initialize() {
    ZuDefaultControlFlag() = 1;
    // Set ahead of the base call, which would otherwise take the file title.
    SetName(ZuProductModuleName());
    ZuWindowsModule::Initialize();
    ZuStringList& sections = ZuDocumentationFileList();
    for (const char* const* file = ZuProductDocumentationFiles(); file && *file; ++file) sections.Append(*file);
}

// ---------------------------------------------------------------------------------------------
// ZuDynamicLibrary

ZuDynamicLibrary::~ZuDynamicLibrary() { Free(); }

void ZuDynamicLibrary::Load(const ZuString& path) {
    Free();
    path_ = path;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call, and
    // RTLD_LOCAL keeps the library's symbols out of later lookups.
    handle_ = dlopen(ZuSystem::ToPlatformPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) ZuRaise(ZuException::OpenError, "Could not load dynamic link library ({0}).", path);
}

void ZuDynamicLibrary::Free() noexcept {
    // Pointers obtained from GetProcedure must not be used after this. The module pointer is
    // dropped, not deleted, and a repeated call does nothing further.
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    module_ = nullptr;
}

void ZuDynamicLibrary::CheckLoaded() const {
    if (!handle_) ZuRaise(ZuException::Failure, "Dynamic link library has not been loaded.");
}

void* ZuDynamicLibrary::GetProcedure(const ZuString& name) const {
    CheckLoaded();
    // Null when the symbol is missing, which DLLLoaded relies on.
    return dlsym(handle_, ZuSystem::ToPlatform(name).c_str());
}

int32_t ZuDynamicLibrary::CallService(const char* name, ZuServiceArguments* arguments) const {
    CheckLoaded();
    if (!module_) ZuRaise(ZuException::Failure, "The library does not support Quillstone service access.");
    return module_->CallService(name, arguments);
}
