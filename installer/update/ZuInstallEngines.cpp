#include "installer/update/ZuInstallEngines.h"

#include "core/ZuException.h"

namespace {

[[noreturn]] void Unavailable() { ZuRaise(ZuException::Failure, "The {0} is not available.", "install engine"); }

class PackageEngine : public ZuPackageEngine {
public:
    void Install(ZuXMLItem&, ZuLargeResourceLibrary&, ZuUpdateView&) override { Unavailable(); }
};

class UninstallSteps : public ZuUninstall::Steps {
public:
    int32_t RemoveFiles(ZuXMLItem&, ZuUninstall::Steps&) override { Unavailable(); }
    void RemoveShortcuts(ZuXMLItem&, bool, bool) override { Unavailable(); }
};

} // namespace

ZuPackageEngine& ZuInstallationPackageEngine() {
    static PackageEngine engine;
    return engine;
}

ZuUninstall::Steps& ZuInstallationUninstallSteps() {
    static UninstallSteps steps;
    return steps;
}
