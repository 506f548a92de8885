#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "io/resources/ZuResourceLibrary.h"
#include "module/ZuServiceArguments.h"

#include <cstdint>

class ZuModule;
class ZuDynamicLibrary;

// A loaded file's handle: the address it is mapped at, or the main program's dlopen handle.
using ZuInstanceHandle = void*;

// A named service: (module, arguments) -> result.
using ZuServiceFunction = int32_t (*)(ZuModule* module, ZuServiceArguments* arguments);

// The module object of one loaded framework file: its path, name, resources and the named
// services that other framework files may call. The field order is shared by every framework
// file (a caller runs its own CallService on another file's module).
class ZuModule : public ZuObject {
public:
    enum { MaxServices = 64 };

    ZuModule();
    ~ZuModule() override;
    ZuModule(const ZuModule&) = delete;
    ZuModule& operator=(const ZuModule&) = delete;

    // Hands this file's services and module-wide lock to the library in holder and keeps the
    // module it returns.
    virtual void DLLLoaded(ZuDynamicLibrary& holder);
    // Reads the file path, loads the resources and names the module after its file when no
    // name was set.
    virtual void Initialize();
    // Kept so that the operations after it keep their places; returns null.
    virtual void* Reserved();
    virtual void RegisterAllPlugins(const ZuString& names);

    // "ZuRegisterAllPlugins" (any case) calls RegisterAllPlugins with the first value as an
    // 8-bit text; otherwise the first service of that name (any case) runs. -1 when none.
    int32_t CallService(const char* name, ZuServiceArguments* arguments);
    // False when the table is full.
    bool AddService(const char* name, ZuServiceFunction function) noexcept;
    int32_t GetServiceCount() const noexcept { return serviceCount_; }

    const ZuString& GetFilePath() const noexcept { return filePath_; }
    void SetFilePath(const ZuString& path) { filePath_ = path; }
    const ZuString& GetName() const noexcept { return name_; }
    void SetName(const ZuString& name) { name_ = name; }
    ZuResourceLibrary& GetResources() noexcept { return resources_; }
    ZuInstanceHandle GetInstance() const noexcept { return instance_; }
    void SetInstance(ZuInstanceHandle instance) noexcept { instance_ = instance; }

    // The data folder of a module of that name, made when missing; an older folder of that
    // name directly in the user's application data is moved (or copied) into it.
    static ZuString GetDataPath(const ZuString& moduleName);
    static ZuString GetDataPathOf(const ZuModule& module) { return GetDataPath(module.GetName()); }

private:
    struct Service {
        const char* name;
        ZuServiceFunction function;
    };

    ZuString filePath_;
    ZuString name_;
    ZuResourceLibrary resources_;
    Service services_[MaxServices] = {};
    int32_t serviceCount_ = 0;
    ZuInstanceHandle instance_ = nullptr;
    bool fontLibraryUp_ = false;
};

// The module of a file with a GUI: registers the services by which a loader hands over its
// GUI object.
class ZuWindowsModule : public ZuModule {
public:
    ZuWindowsModule() = default;
    // Deletes the process's GUI object when this module created it.
    ~ZuWindowsModule() override;

    void DLLLoaded(ZuDynamicLibrary& holder) override;
    // ZuModule::Initialize, then "ZuWindowsConfiguration", "ZuWindowsCreateStyle" and
    // "ZuWindowsRegisterStyle".
    void Initialize() override;
    virtual int32_t CreateStyle(const ZuString& name);
    virtual void RegisterStyle(bool registering);

    bool OwnsWindows() const noexcept { return ownsWindows_; }
    void SetOwnsWindows(bool owns) noexcept { ownsWindows_ = owns; }

private:
    bool ownsWindows_ = false;
};

// The module name of the plug-in file: "Quillstone Brisca" unless an edition linked into the
// file defines its own.
const char* ZuProductModuleName() noexcept;
// The product's extra documentation section files, null-terminated; an edition linked into the
// file may define its own list.
const char* const* ZuProductDocumentationFiles() noexcept;

// The product's module.
class Module : public ZuWindowsModule {
public:
    // Turns the GUI's default control flag on, names the module ZuProductModuleName(), runs
    // ZuWindowsModule::Initialize, then lists the product's extra documentation sections.
    void Initialize() override;
};

// The byte every new GUI control copies; the product module sets it.
uint8_t& ZuDefaultControlFlag() noexcept;
// Further section files of the documentation generator, in order (names only; never opened here).
ZuStringList& ZuDocumentationFileList();

// The loader's view of a framework library it loaded.
class ZuDynamicLibrary {
public:
    ZuDynamicLibrary() = default;
    explicit ZuDynamicLibrary(const ZuString& path) { Load(path); }
    // Frees the library when it is loaded.
    ~ZuDynamicLibrary();
    ZuDynamicLibrary(const ZuDynamicLibrary&) = delete;
    ZuDynamicLibrary& operator=(const ZuDynamicLibrary&) = delete;

    // Raises "Could not load dynamic link library ({0})." (code 257) when it cannot be loaded.
    void Load(const ZuString& path);
    void Free() noexcept;
    // "Dynamic link library has not been loaded." while there is no handle.
    void CheckLoaded() const;
    // Null when the library has no such symbol.
    void* GetProcedure(const ZuString& name) const;
    // "The library does not support Quillstone service access." without a module.
    int32_t CallService(const char* name, ZuServiceArguments* arguments) const;

    const ZuString& GetPath() const noexcept { return path_; }
    void* GetHandle() const noexcept { return handle_; }
    ZuModule* GetModule() const noexcept { return module_; }
    void SetModule(ZuModule* module) noexcept { module_ = module; }

private:
    ZuString path_;
    void* handle_ = nullptr;
    ZuModule* module_ = nullptr;
};
