#include "module/config/ZuConfiguration.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "platform/ZuPlatformFileLock.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

const char kRootName[] = "Configuration";
// How long a change waits for another writer's lock.
std::atomic<int32_t> gLockWaitMs{ZuConfigurationLockWaitMs};

void LoadFile(const ZuString& path, ZuXMLItem& item) {
    try {
        item.LoadFromFile(path);
    } catch (const ZuException&) {
        // What a broken file left behind is dropped: it reads as empty.
        ZuMemoryStream nothing;
        item.LoadFromStream(nothing);
        item.SetName(kRootName);
    }
    if (item.Name().IsEmpty()) item.SetName(kRootName);
}

// A file whose name cannot be had yet (no folder, no module) reads as empty.
void LoadNamed(ZuString (*fileName)(), ZuXMLItem& item) {
    ZuString path;
    try {
        path = fileName();
    } catch (const ZuException&) {
        item.SetName(kRootName);
        return;
    }
    LoadFile(path, item);
}

void SaveFile(const ZuString& path, ZuXMLItem& item) {
    item.SetName(kRootName);
    item.SaveToFile(path, false, "utf-8");
}

// The lock of one configuration file, held for a read-modify-write.
class FileLock {
public:
    explicit FileLock(const ZuString& path)
        : handle_(ZuPlatform::FileLockAcquire(ZuSystem::ToPlatformPath(path.Concat(".lock")).c_str(), gLockWaitMs)) {}
    ~FileLock() { ZuPlatform::FileLockRelease(handle_); }
    bool Held() const noexcept { return handle_ >= 0; }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int handle_;
};

// Sets the attributes of change on item and puts copies of its children in place of item's
// children of the same names.
void Apply(const ZuXMLItem& change, ZuXMLItem& item) {
    const ZuAttributeList& attributes = change.GetAttributes();
    for (int32_t i = 0; i < attributes.Count(); ++i) item.SetAttribute(attributes[i]->name, attributes[i]->value);
    for (int32_t i = 0; i < change.GetChildCount(); ++i) {
        const ZuXMLItem& child = *change.GetChild(i);
        ZuXMLItem* target = item.FindSubItem(child.Name());
        if (!target) target = item.AppendChild(new ZuXMLItem(child.Name()));
        target->CopyFrom(child);
    }
}

// Changes that a write could not make (the lock was not had, or saving failed), per file:
// the next write of that file makes them first, so a value once set is not lost.
struct PendingChanges {
    std::mutex mutex;
    std::vector<std::pair<ZuString, std::unique_ptr<ZuXMLItem>>> files;

    std::unique_ptr<ZuXMLItem> Take(const ZuString& path) {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it->first == path) {
                std::unique_ptr<ZuXMLItem> taken = std::move(it->second);
                files.erase(it);
                return taken;
            }
        return nullptr;
    }
    // Puts the changes back under any made meanwhile by other threads, which are newer.
    void Keep(const ZuString& path, std::unique_ptr<ZuXMLItem> changes) {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto& file : files)
            if (file.first == path) {
                Apply(*file.second, *changes);
                file.second = std::move(changes);
                return;
            }
        files.emplace_back(path, std::move(changes));
    }
};

PendingChanges& Pending() {
    static PendingChanges pending;
    return pending;
}

// Load, change, save under the file's lock. The change is written into an item of its own,
// then applied to the file's content with any changes an earlier write could not make.
template <typename Change>
void Modify(const ZuString& path, Change change) {
    auto changes = std::make_unique<ZuXMLItem>(kRootName);
    change(*changes);
    if (std::unique_ptr<ZuXMLItem> earlier = Pending().Take(path)) {
        Apply(*changes, *earlier);
        changes = std::move(earlier);
    }
    try {
        // A first run may find no application-data folder yet.
        ZuFileSystem::CreatePath(ZuPath::ExtractDirectory(path));
        FileLock lock(path);
        // Without the lock another writer may be between its read and its write: writing now
        // would undo its change or have ours undone, so the file stays as it is.
        if (!lock.Held())
            ZuRaise(ZuException::OpenError, "Configuration file \"{0}\" is locked by another writer.", path);
        ZuXMLItem item;
        LoadFile(path, item);
        Apply(*changes, item);
        SaveFile(path, item);
    } catch (...) {
        Pending().Keep(path, std::move(changes));
        throw;
    }
}

bool FlagOf(const ZuXMLItem& item, const char* name, const char* defaultValue) {
    return static_cast<uint8_t>(item.GetAttribute(name, defaultValue).ToInteger(10)) != 0;
}

ZuString PluginFile() { return ZuPluginConfiguration::GetFileName(); }
ZuString GlobalFile() { return ZuGlobalConfiguration::GetFileName(); }

// A 0/1 attribute of the plug-in file's root.
bool PluginFlag(const char* name, const char* defaultValue) {
    ZuXMLItem item;
    ZuPluginConfiguration::Load(item);
    return FlagOf(item, name, defaultValue);
}

void SetPluginFlag(const char* name, bool on) {
    Modify(PluginFile(), [&](ZuXMLItem& item) { item.SetAttributeInt(name, on ? 1 : 0); });
}

ZuString DefaultSizeKey(const ZuString& productName) { return ZuString::ConcatText("DefaultSize", productName); }

} // namespace

void ZuSetConfigurationLockWait(int32_t ms) noexcept { gLockWaitMs = ms; }

ZuString ZuSizeToText(const ZuVector2DT<int>& size) { return ZuFormat("{0.6},{1.6}", size.x, size.y); }

// ---------------------------------------------------------------------------------------------
// ZuPluginConfiguration

ZuString ZuPluginConfiguration::GetFileName() {
    return ZuPath::Join(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUserData), "ZuPluginConfiguration.xml");
}

void ZuPluginConfiguration::Load(ZuXMLItem& item) { LoadNamed(&ZuPluginConfiguration::GetFileName, item); }

void ZuPluginConfiguration::Save(ZuXMLItem& item) { SaveFile(GetFileName(), item); }

bool ZuPluginConfiguration::IsSurroundEnabled() { return PluginFlag("Surround", "0"); }

void ZuPluginConfiguration::SetSurroundEnabled(bool enabled) { SetPluginFlag("Surround", enabled); }

bool ZuPluginConfiguration::IsConfirmationEnabled() { return PluginFlag("ConfirmationEnabled", "1"); }

void ZuPluginConfiguration::SetConfirmationEnabled(bool enabled) { SetPluginFlag("ConfirmationEnabled", enabled); }

bool ZuPluginConfiguration::IsOnlinePresetExchangeEnabled(bool writeDefault) {
    ZuXMLItem item;
    Load(item);
    if (item.HasAttribute("OnlinePresetExchange")) return FlagOf(item, "OnlinePresetExchange", "0");
    if (writeDefault) {
        ZuGuardedVoid("ZuPluginConfiguration::IsOnlinePresetExchangeEnabled", [&] {
            // Only where another writer has not set it meanwhile.
            Modify(PluginFile(), [&](ZuXMLItem& current) {
                if (!current.HasAttribute("OnlinePresetExchange")) current.SetAttributeInt("OnlinePresetExchange", 0);
            });
        });
    }
    return false;
}

void ZuPluginConfiguration::SetOnlinePresetExchangeEnabled(bool enabled) { SetPluginFlag("OnlinePresetExchange", enabled); }

void ZuPluginConfiguration::LoadTabletMode(bool& flag) {
    ZuGuardedVoid("ZuAudioPlugin::LoadTabletMode", [&] {
        ZuXMLItem item;
        Load(item);
        if (item.HasAttribute("TabletMode")) flag = item.GetAttributeOrEmpty("TabletMode").ToInteger(10) != 0;
    });
}

void ZuPluginConfiguration::SaveTabletMode(bool flag) {
    Modify(PluginFile(), [&](ZuXMLItem& item) { item.SetAttributeInt("TabletMode", flag ? 1 : 0); });
}

// ---------------------------------------------------------------------------------------------
// ZuGlobalConfiguration

ZuString ZuGlobalConfiguration::GetFileName() {
    ZuModule* module = ZuGetModule();
    if (!module) ZuRaise(ZuException::Failure, "The module has not been created.");
    return ZuPath::Join(ZuModule::GetDataPathOf(*module), "GlobalConfiguration.xml");
}

void ZuGlobalConfiguration::Load(ZuXMLItem& item) { LoadNamed(&ZuGlobalConfiguration::GetFileName, item); }

void ZuGlobalConfiguration::Save(ZuXMLItem& item) { SaveFile(GetFileName(), item); }

ZuVector2DT<int> ZuGlobalConfiguration::GetDefaultSize(const ZuString& productName) {
    ZuXMLItem item;
    Load(item);
    const ZuString key = DefaultSizeKey(productName);
    if (!item.HasAttribute(key)) return {};
    return ZuVector2DT<int>::FromText(item.GetAttributeOrEmpty(key));
}

void ZuGlobalConfiguration::SetDefaultSize(const ZuString& productName, const ZuVector2DT<int>& size) {
    Modify(GlobalFile(), [&](ZuXMLItem& item) { item.SetAttribute(DefaultSizeKey(productName), ZuSizeToText(size)); });
}

bool ZuGlobalConfiguration::GetEditorMode(ZuString& identifier) {
    ZuXMLItem item;
    Load(item);
    if (!item.HasAttribute("EditorMode")) return false;
    identifier = item.GetAttributeOrEmpty("EditorMode");
    return true;
}

void ZuGlobalConfiguration::SetEditorMode(const ZuString& identifier) {
    Modify(GlobalFile(), [&](ZuXMLItem& item) { item.SetAttribute("EditorMode", identifier); });
}

void ZuGlobalConfiguration::StoreDefaultSettings(const ZuXMLItem& settings) {
    Modify(GlobalFile(), [&](ZuXMLItem& item) { item.GetOrAddSubItem("DefaultSettings")->WriteEmbeddedDocument(settings, true); });
}

bool ZuGlobalConfiguration::LoadDefaultSettings(ZuXMLItem& settings) {
    try {
        ZuXMLItem item;
        Load(item);
        ZuXMLItem* stored = item.FindSubItem("DefaultSettings");
        if (!stored) return false;
        stored->ReadEmbeddedDocument(settings, true);
        return true;
    } catch (const ZuException&) {
        return false;
    }
}
