// The VST 3 entries of a plug-in file: the process-wide class factory with its one class, the
// class's create function and the module hooks.

#include "core/ZuException.h"
#include "formats/entry/ZuEditorEntry.h"
#include "formats/vst3/ZuAudioPluginVST3Adapter.h"
#include "formats/vst3/ZuVst3Support.h"
#include "module/ZuModuleEntry.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <mutex>
#include <string>

// The maker's addresses are settings of the build (cmake -DZU_MAKER_URL=... -DZU_MAKER_EMAIL=...).
#ifndef ZU_MAKER_URL
#define ZU_MAKER_URL "https://quillstone.example"
#endif
#ifndef ZU_MAKER_EMAIL
#define ZU_MAKER_EMAIL "support@quillstone.example"
#endif

#define ZU_VST3_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Identity {
    std::string name;
    std::string vendor;
    std::string email;
    Vst3::Uid cid{};
};

Vst3::FUnknown* CreateVST3PluginInstance(Vst3::FUnknown*) {
    ZuEnsureModule();
    ZuPluginFileInstallEditor();
    return ZuGuarded<Vst3::FUnknown*>("VST3 Plugin main", nullptr, [] () -> Vst3::FUnknown* {
        ZuAudioPlugin* plugin = CreatePluginInstance();
        if (!plugin) return nullptr;
        try {
            return (new ZuAudioPluginVST3Adapter(plugin))->Unknown();
        } catch (...) {
            delete plugin;
            throw;
        }
    });
}

// The names hosts list come from the product itself: one plug-in object is made and dropped.
bool ReadIdentity(Identity& out) {
    ZuEnsureModule();
    return ZuGuarded("GetPluginFactory", false, [&] {
        ZuAudioPlugin* probe = CreatePluginInstance();
        if (!probe) return false;
        const ZuString name = probe->GetName();
        const ZuString maker = probe->GetMakerName();
        ZuSharedBuffer n = name.ToUTF8(false), m = maker.ToUTF8(false);
        out.name.assign(reinterpret_cast<const char*>(n.Data()), static_cast<size_t>(n.Size()));
        out.vendor.assign(reinterpret_cast<const char*>(m.Data()), static_cast<size_t>(m.Size()));
        // "Quil", "lsto", then the edition's VST 2 id twice; each group in reading order.
        const uint32_t id = static_cast<uint32_t>(GetPluginUniqueID());
        out.cid = Vst3::Uid::Make(0x5175696C, 0x6C73746F, id, id);
        delete probe;
        return true;
    });
}

std::mutex& EntryLock() {
    static std::mutex lock;
    return lock;
}
Identity g_identity;
bool g_registered = false;

} // namespace

ZU_VST3_EXPORT Vst3::IPluginFactory* GetPluginFactory() {
    {
        std::lock_guard<std::mutex> hold(EntryLock());
        if (!g_registered) {
            if (!ReadIdentity(g_identity)) return nullptr;
            g_identity.email = std::string("mailto:") + ZU_MAKER_EMAIL;
            Vst3::SetFactoryInfo({g_identity.vendor.c_str(), ZU_MAKER_URL, g_identity.email.c_str(),
                                  Vst3::PFactoryInfo::kUnicode});
            Vst3::RegisterClass({g_identity.cid, Vst3::kVstAudioEffectClass, g_identity.name.c_str(), "Fx|Dynamics",
                                 "", "7.03c", "VST 3.5.1", 0, &CreateVST3PluginInstance});
            g_registered = true;
        }
    }
    return Vst3::Factory::Get();
}

ZU_VST3_EXPORT bool ModuleEntry(void*) { return true; }
ZU_VST3_EXPORT bool ModuleExit() {
    // A host that keeps the file loaded (or whose unloading does not unmap it) still gets the
    // connection back.
    ZuPluginFileReleaseConnection();
    return true;
}
