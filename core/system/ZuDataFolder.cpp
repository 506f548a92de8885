#include "core/system/ZuFileSystem.h"

#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "platform/ZuPlatformFileSystem.h"

#include <cerrno>
#include <string>

const char* const ZuFileSystem::kCopiedMarkerName = ".previous-folder-copied";

namespace {

// A name of one level: anything else would make the older layout's folder climb out of
// (or be) the application-data folder, which the move would then copy and delete.
bool IsPlainName(const ZuString& name) {
    return !name.IsEmpty() && name.Find('/') < 0 && !(name == ".") && !(name == "..");
}

// The old folder as the marker records it (device, inode, birth time), so a folder made
// again later under the same name is copied again.
std::string Identity(const ZuString& path) {
    ZuPlatform::PathIdentity id;
    if (!ZuPlatform::GetPathIdentity(ZuSystem::ToPlatformPath(path).c_str(), id)) return std::string();
    return std::to_string(id.device) + " " + std::to_string(id.inode) + " " + std::to_string(id.bornSeconds) + "." +
           std::to_string(id.bornNanoseconds) + "\n";
}

void MoveOldFolder(const ZuString& previous, const ZuString& makerFolder, const ZuString& result) {
    ZuGuardedVoid("ZuModule::GetDataPath create nextdir", [&] { ZuFileSystem::CreatePath(makerFolder); });
    ZuGuardedVoid("ZuModule::GetDataPath copy previous data", [&] {
        try {
            ZuFileSystem::Rename(previous, result);
            return;
        } catch (const ZuException&) {
            // Already there, or on another file system: copy instead.
        }
        const std::string marker = ZuSystem::ToPlatformPath(ZuPath::Join(result, ZuString(ZuFileSystem::kCopiedMarkerName)));
        const std::string identity = Identity(previous);
        std::string recorded;
        bool copied = !identity.empty() && ZuPlatform::ReadWholeFile(marker.c_str(), recorded) && recorded == identity;
        if (!copied) {
            // The old content replaces files of the same name, once. Should the old folder
            // then refuse to go, the marker keeps later calls from copying it over files
            // changed since.
            ZuFileSystem::CopyTree(previous, result);
            if (!identity.empty()) ZuPlatform::WriteFileReplacing(marker.c_str(), identity);
        }
        ZuFileSystem::DeleteTree(previous);
        ZuPlatform::RemoveFile(marker.c_str());
    });
}

} // namespace

ZuString ZuFileSystem::PrepareDataFolder(const ZuString& applicationData, const ZuString& maker,
                                         const ZuString& module) {
    ZuString makerFolder = ZuPath::Join(applicationData, maker);
    ZuString result = ZuPath::Normalize(ZuPath::Join(makerFolder, module));
    if (IsPlainName(module)) {
        ZuString previous = ZuPath::Normalize(ZuPath::Join(applicationData, module));
        if (Exists(previous)) MoveOldFolder(previous, makerFolder, result);
    }
    ZuGuardedVoid("ZuModule::GetDataPath", [&] { CreatePath(result); });
    return result;
}
