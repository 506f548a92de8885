// The setup program: the installer's roles chosen from the command line, from the payload
// appended to the file and from what lies beside it.
#include "ZuSetupToolkitInterface.h"
#include "installer/ZuSetupApplication.h"
#include "installer/gui/ZuSetupWindow.h"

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

private:
    const ZuSetupToolkitInterface& ui_;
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
