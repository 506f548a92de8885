#include "installer/ZuSetupSystemPaths.h"

#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"

#include <cstdlib>
#include <unistd.h>

bool ZuSetupSystemPaths::IsMachineWide(int32_t kind) {
    using namespace ZuFileSystem;
    switch (kind) {
    case PathData:
    case PathProgramFiles:
    case PathComponents:
    case PathStartMenu:
    case PathStartMenuPrograms:
    case PathSystem:
    case PathFonts: return true;
    default: return false;
    }
}

ZuString ZuSetupSystemPaths::Get(int32_t kind) {
    ZuString path = ZuFileSystem::GetSystemPath(kind);
    const char* root = std::getenv("ZU_SETUP_SYSTEM_ROOT");
    if (!root || root[0] != '/' || !IsMachineWide(kind)) return path;
    return ZuPath::Normalize(ZuString::FromUTF8(root).Concat(path));
}

bool ZuSetupSystemPaths::CanWriteMachineFolders() {
    // The nearest folder that exists decides: what is missing below it would be made there.
    ZuString at = Get(ZuFileSystem::PathSystem);
    while (!ZuFileSystem::IsDirectory(at) && at.Length() > 1) at = ZuPath::ExtractDirectory(at);
    return access(ZuSystem::ToPlatformPath(at).c_str(), W_OK) == 0;
}
