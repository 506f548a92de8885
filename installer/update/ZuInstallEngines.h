#pragma once

#include "installer/uninstall/ZuUninstaller.h"
#include "installer/update/ZuUpdateSession.h"

// The install engine's parts that the update manager and the uninstaller hand their work to.
ZuPackageEngine& ZuInstallationPackageEngine();
ZuUninstall::Steps& ZuInstallationUninstallSteps();
