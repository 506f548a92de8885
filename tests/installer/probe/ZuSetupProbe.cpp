// The setup program's entry with recording roles: each role prints one line to standard
// output ("role wizard name=…", "role downloader position=… size=…", …), so that a test can
// see which role a command line and the files beside the program chose. The user's answers
// come from standard input, as in the real program without a display.
// ZU_PROBE_INSTALLED: the setup.exe path the wizard reports; ZU_PROBE_INSTALLATION: the
// folder the registry lookup finds (none when unset).
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuPath.h"
#include "installer/ZuSetupApplication.h"
#include "installer/ZuSfx.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string Utf8(const ZuString& s) {
    ZuSharedBuffer b = s.ToUTF8(true);
    return b.Data() ? reinterpret_cast<const char*>(b.Data()) : "";
}

void Line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

class RecordingModes : public ZuSetupModes {
public:
    ZuString RunWizard(ZuSetupApplication& app, const ZuString& productName) override {
        Line("role wizard name=" + Utf8(productName) + " cwd=" + Utf8(ZuPath::GetCurrentDirectory()) +
             " source=" + (app.GetLibrarySource() == app.GetPayload() ? "payload" : "setup.dat"));
        const char* installed = std::getenv("ZU_PROBE_INSTALLED");
        return ZuString::FromUTF8(installed ? installed : "");
    }
    void RunUninstaller(ZuSetupApplication&) override { Line("role uninstaller"); }
    void RunUpdateManager(ZuSetupApplication&) override {
        Line("role updatemanager cwd=" + Utf8(ZuPath::GetCurrentDirectory()));
    }
    void RunUpdatePackage(ZuSetupApplication&, ZuXMLItem& information, ZuStream&) override {
        Line("role updatepackage name=" + Utf8(information.GetAttributeOrEmpty("name")) +
             " cwd=" + Utf8(ZuPath::GetCurrentDirectory()));
    }
    void RunDownloader(ZuSetupApplication&, ZuStream& source) override {
        Line("role downloader position=" + std::to_string(source.GetPosition()) +
             " size=" + std::to_string(source.GetSize()));
    }
    ZuString FindInstallation(const ZuString& registryName) override {
        Line("lookup " + Utf8(registryName));
        const char* folder = std::getenv("ZU_PROBE_INSTALLATION");
        // Without a folder given, the registry's answer.
        if (!folder) return ZuSetupModes::FindInstallation(registryName);
        return ZuString::FromUTF8(folder);
    }
};
} // namespace

int main(int argc, char** argv) {
    ZuSetupCopySettings settings;
    settings.attempts = 2;
    settings.waitMilliseconds = 0;
    ZuSetupConsoleInterface ui;
    RecordingModes modes;
    return ZuSetupMain(argc, argv, ui, modes, settings);
}
