// The setup program: the installer's roles chosen from the command line, from the payload
// appended to the file and from what lies beside it.
#include "ZuSetupToolkitInterface.h"
#include "installer/ZuSetupApplication.h"
#include "core/ZuException.h"
#include "installer/gui/ZuSetupWindow.h"
#include "installer/uninstall/gui/ZuUninstallWindow.h"
#include "installer/update/ZuInstallEngines.h"
#include "installer/update/gui/ZuDownloaderWindow.h"
#include "installer/update/gui/ZuUpdateInstallerWindow.h"
#include "installer/update/ZuSignature.h"

#include <cstdlib>

namespace {
// A positive whole number from the environment, else the build's default.
int32_t Setting(const char* name, int32_t byDefault) {
    const char* text = std::getenv(name);
    if (!text || !*text) return byDefault;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return (end && *end == 0 && value >= 0 && value <= 0x7FFFFFFF) ? static_cast<int32_t>(value) : byDefault;
}
// The wizard is the setup window on the X server; without one the role is refused.
class ToolkitModes : public ZuSetupModes {
public:
    explicit ToolkitModes(const ZuSetupToolkitInterface& ui) : ui_(ui) {}
    ZuString RunWizard(ZuSetupApplication& application, const ZuString& productName) override {
        if (!ui_.HasWindows()) return ZuSetupModes::RunWizard(application, productName);
        ZuSetupWindow window(application.GetLibrary());
        window.ShowModal();
        return window.setupProgramPath;
    }
    void RunUpdateManager(ZuSetupApplication& application) override {
        if (!ui_.HasWindows()) return ZuSetupModes::RunUpdateManager(application);
        ZuRunUpdateManager(updateSettings_, ZuInstallationPackageEngine());
    }
    void RunUpdatePackage(ZuSetupApplication& application, ZuXMLItem& information, ZuStream& source) override {
        if (!ui_.HasWindows()) return ZuSetupModes::RunUpdatePackage(application, information, source);
        // The update program as a whole is what is signed: "<program>.minisig" beside it.
        ZuString signature;
        try {
            signature = ZuSignature::ReadSignatureFile(application.GetProgramPath().Concat(ZuString(".minisig")));
        } catch (const ZuException&) {
        }
        ZuStdFileStream program(application.GetProgramPath(), ZuStdFileStream::ModeRead);
        ZuRunUpdatePackage(updateSettings_, ZuInstallationPackageEngine(), information, source, signature, &program);
    }
    void RunUninstaller(ZuSetupApplication& application) override {
        if (!ui_.HasWindows()) return ZuSetupModes::RunUninstaller(application);
        ZuRunUninstaller(ZuInstallationUninstallSteps(), ZuMakerNoteSender(), [&] {
            try {
                RunUpdateManager(application);
            } catch (const ZuException& e) {
                application.GetInterface().ShowError(e.Message());
            }
        });
    }
    // On the X server under a progress window; without one, the console's lines.
    void RunDownloader(ZuSetupApplication& application, ZuStream& source) override {
        if (ui_.HasWindows()) {
            ZuDownloaderWindow view;
            ZuRunDownloader(source, application.GetProgramPath(), view);
            return;
        }
        ZuDownloaderConsoleView view(application.GetInterface());
        ZuRunDownloader(source, application.GetProgramPath(), view);
    }

private:
    const ZuSetupToolkitInterface& ui_;
    ZuUpdateSettings updateSettings_;
};
} // namespace

int main(int argc, char** argv) {
    ZuSetupCopySettings settings;
    settings.attempts = Setting("ZU_SETUP_COPY_ATTEMPTS", ZU_SETUP_COPY_ATTEMPTS);
    settings.waitMilliseconds = Setting("ZU_SETUP_COPY_WAIT_MS", ZU_SETUP_COPY_WAIT_MS);
    // The toolkit's boxes on the X server; without one, standard error and standard input.
    ZuSetupToolkitInterface ui;
    ToolkitModes modes(ui);
    return ZuSetupMain(argc, argv, ui, modes, settings);
}
