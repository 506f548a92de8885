#include "installer/ZuSetupInterface.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuPath.h"
#include "installer/ZuUninstallRegistration.h"

#include <string>

namespace {
void PutLine(std::FILE* to, const ZuString& text) {
    ZuSharedBuffer utf8 = text.ToUTF8(false);
    if (utf8.Size()) std::fwrite(utf8.Data(), 1, static_cast<size_t>(utf8.Size()), to);
    std::fputc('\n', to);
    std::fflush(to);
}

[[noreturn]] void Unavailable(const char* role) { ZuRaise(ZuException::Failure, "The {0} is not available.", role); }
} // namespace

void ZuSetupUserInterface::WriteConsoleLine(const ZuString& line) { PutLine(stdout, line); }

void ZuSetupConsoleInterface::ShowError(const ZuString& message) { PutLine(stderr, message); }

void ZuSetupConsoleInterface::ShowWarning(const ZuString& message) { PutLine(stderr, message); }

bool ZuSetupConsoleInterface::AskQuestion(const ZuString& message) {
    PutLine(stderr, message.Concat(ZuString(" [y/N]")));
    if (!answers_) return false;
    std::string line;
    int c;
    while ((c = std::fgetc(answers_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    return !line.empty() && (line[0] == 'y' || line[0] == 'Y');
}

ZuString ZuSetupModes::RunWizard(ZuSetupApplication&, const ZuString&) { Unavailable("setup wizard"); }
void ZuSetupModes::RunUninstaller(ZuSetupApplication&) { Unavailable("uninstaller"); }
void ZuSetupModes::RunUpdateManager(ZuSetupApplication&) { Unavailable("update manager"); }
void ZuSetupModes::RunUpdatePackage(ZuSetupApplication&, ZuXMLItem&, ZuStream&) { Unavailable("update installer"); }
void ZuSetupModes::RunDownloader(ZuSetupApplication&, ZuStream&) { Unavailable("web downloader"); }
ZuString ZuSetupModes::FindInstallation(const ZuString& registryName) {
    return ZuPath::ExtractDirectory(ZuUninstallRegistration::FindSetupProgram(registryName));
}
