#pragma once

#include "core/ZuString.h"

#include <cstdint>

// The folders the installer writes to: the file system's system paths, where the machine-wide
// ones (data, program files, components, the all-users menus, system, fonts) move below the
// folder named by ZU_SETUP_SYSTEM_ROOT when it is set (an installation for all users made by
// someone who may not write the machine's folders, as tests do).
namespace ZuSetupSystemPaths {

ZuString Get(int32_t kind);
// True when the kind is one of the machine-wide folders.
bool IsMachineWide(int32_t kind);
// The machine-wide folders may be written here: the "system" folder is writable.
bool CanWriteMachineFolders();

} // namespace ZuSetupSystemPaths
