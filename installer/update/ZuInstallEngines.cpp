#include "installer/update/ZuInstallEngines.h"

#include "core/ZuException.h"
#include "installer/ZuSetupOperations.h"
#include "installer/ZuShellLink.h"
#include "io/xml/ZuXMLItem.h"

namespace {

// The engine's texts and bars on the update manager's window.
class UpdateProgress : public ZuSetupProgress {
public:
    explicit UpdateProgress(ZuUpdateView& view) : view_(view) {}
    void SetFileText(const ZuString& text) override { view_.SetFileInfo(text); }
    void SetFileProgress(int64_t position, int64_t range) override {
        view_.SetFileProgress(static_cast<double>(position), static_cast<double>(range));
    }
    void SetTotalProgress(int64_t position, int64_t range) override {
        view_.SetTotalProgress(static_cast<double>(position), static_cast<double>(range));
    }

private:
    ZuUpdateView& view_;
};

// The engine's total bar on the uninstaller's.
class UninstallProgress : public ZuSetupProgress {
public:
    explicit UninstallProgress(ZuUninstall::Steps& shown) : shown_(shown) {}
    void SetTotalProgress(int64_t position, int64_t range) override {
        shown_.SetProgress(static_cast<double>(position), static_cast<double>(range));
    }

private:
    ZuUninstall::Steps& shown_;
};

class PackageEngine : public ZuPackageEngine {
public:
    void Install(ZuXMLItem& state, ZuLargeResourceLibrary& library, ZuUpdateView& view) override {
        ZuSetupOperations operations;
        UpdateProgress progress(view);
        operations.Plan(state, &library, &progress, false);
    }
};

class UninstallSteps : public ZuUninstall::Steps {
public:
    int32_t RemoveFiles(ZuXMLItem& state, ZuUninstall::Steps& shown) override {
        ZuSetupOperations operations;
        UninstallProgress progress(shown);
        operations.Plan(state, nullptr, &progress, true);
        for (int32_t i = 0; i < operations.refused.Count(); ++i) shown.refused.Append(operations.refused[i]);
        return operations.errorCount;
    }
    void RemoveShortcuts(ZuXMLItem& state, bool forAllUsers, bool programsFolder) override {
        ZuShortcuts::Context context;
        context.adminRights = forAllUsers;
        context.mainDirectory = state.GetRequiredAttribute("mainpath");
        ZuShortcuts::RemoveAll(context,
                               programsFolder ? ZuShortcuts::ProgramsFolder(forAllUsers)
                                              : ZuShortcuts::StartMenuFolder(forAllUsers),
                               state);
    }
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
