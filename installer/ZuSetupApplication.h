#pragma once

#include "core/ZuStringList.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSetupInterface.h"
#include "io/ZuStdFileStream.h"
#include "module/ZuModule.h"

#include <cstdint>
#include <memory>

class ZuSfx;

// How often the self copy tries to replace setup.exe, and how long it waits between tries.
struct ZuSetupCopySettings {
    int32_t attempts = 10000;
    int32_t waitMilliseconds = 1000;
};

// The installer's module: one program that checks and opens its payload and chooses its role
// from the command line, from what is appended to its file and from what lies beside it.
class ZuSetupApplication : public ZuWindowsModule {
public:
    // Neither is owned; both must outlive the application.
    ZuSetupApplication(ZuSetupUserInterface& ui, ZuSetupModes& modes);
    ~ZuSetupApplication() override;

    // The program's arguments (the first is the first argument) and its file.
    ZuStringList& GetArguments() noexcept { return arguments_; }
    void SetProgramPath(const ZuString& path) { programPath_ = path; }
    const ZuString& GetProgramPath() const noexcept { return programPath_; }
    ZuSetupCopySettings& GetCopySettings() noexcept { return copySettings_; }

    // The role's work; 0, or -1 when the user refused to go on with a damaged setup.dat.
    int32_t Run();

    // What the modes reach while Run runs.
    ZuLargeResourceLibrary& GetLibrary() noexcept { return library_; }
    ZuStream* GetLibrarySource() const noexcept { return librarySource_; }
    ZuSfx* GetPayload() const noexcept { return payload_; }
    ZuSetupUserInterface& GetInterface() noexcept { return ui_; }

    // Writes the stream beside target and renames it over target with the mode: a failed or
    // killed copy leaves the old file as it was, and a running program may be replaced.
    static void ReplaceFile(ZuStream& from, const ZuString& target, uint32_t mode = 0755);
    // The digest of a file as 32 upper-case hexadecimal digits; progress goes to ui.
    static ZuString DigestOfFile(ZuStdFileStream& file, ZuSetupUserInterface* ui, int32_t blockSize);

private:
    int32_t RunDigest();
    // False when the user refused to go on with a setup.dat that fails its digest.
    bool VerifySetupData();
    void RunSetup();
    void RunUpdateInformation();
    void RunSelfCopy();

    ZuSetupUserInterface& ui_;
    ZuSetupModes& modes_;
    ZuStringList arguments_;
    ZuString programPath_;
    ZuSetupCopySettings copySettings_;
    ZuSfx* payload_ = nullptr;
    std::unique_ptr<ZuStdFileStream> payloadFile_;
    ZuStream* librarySource_ = nullptr;
    ZuLargeResourceLibrary library_;
};

// The program entry: arguments as given (none gives one, the program's own path), the role's
// work, its exit code. An escaping ZuException shows its message as a warning, any other
// exception "Fatal exception occured. Please contact the developer."; both give -1.
int ZuSetupMain(int argc, char** argv, ZuSetupUserInterface& ui, ZuSetupModes& modes,
                const ZuSetupCopySettings& settings);
