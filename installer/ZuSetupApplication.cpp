#include "installer/ZuSetupApplication.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuClipboard.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "installer/ZuSetupDefinition.h"
#include "installer/ZuSfx.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"

#include "platform/ZuPlatformFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
const char kSetupProgram[] = "setup.exe";

void ChangeDirectory(const ZuString& directory) {
    ZuSharedBuffer utf8 = directory.ToUTF8(true);
    if (chdir(reinterpret_cast<const char*>(utf8.Data())) != 0)
        ZuRaise(ZuException::Failure, "Could not change the current directory to \"{0}\".", directory);
}

// Puts the payload pointer back when Run leaves, however it leaves.
class PayloadScope {
public:
    PayloadScope(ZuSfx*& slot, ZuSfx* value) : slot_(slot) { slot_ = value; }
    ~PayloadScope() { slot_ = nullptr; }
    PayloadScope(const PayloadScope&) = delete;
    PayloadScope& operator=(const PayloadScope&) = delete;

private:
    ZuSfx*& slot_;
};
} // namespace

ZuSetupApplication::ZuSetupApplication(ZuSetupUserInterface& ui, ZuSetupModes& modes) : ui_(ui), modes_(modes) {}

ZuSetupApplication::~ZuSetupApplication() = default;

void ZuSetupApplication::ReplaceFile(ZuStream& from, const ZuString& target, uint32_t mode) {
    static std::atomic<uint32_t> counter{0};
    ZuString temporary(target);
    temporary.Append(ZuString::Printf(".%ld.%u.tmp", static_cast<long>(getpid()), counter.fetch_add(1)));
    const ZuSharedBuffer fromBytes = temporary.ToUTF8(true), toBytes = target.ToUTF8(true);
    const char* fromName = reinterpret_cast<const char*>(fromBytes.Data());
    const char* toName = reinterpret_cast<const char*>(toBytes.Data());
    // What a copy killed half way left behind goes first.
    ZuPlatform::RemoveStaleTemporaries(toName);
    try {
        ZuStdFileStream out(temporary, ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
        from.CopyToStream(out);
        out.Flush();
        out.Close();
    } catch (...) {
        std::remove(fromName);
        throw;
    }
    chmod(fromName, static_cast<mode_t>(mode));
    if (std::rename(fromName, toName) != 0) {
        ZuString reason = ZuSystemErrorText();
        std::remove(fromName);
        ZuString message = ZuFormat(
            ZuTranslate("File \"{0}\" could not be created. Make sure there is no write-protected file already existing."),
            target);
        if (!reason.IsEmpty()) {
            message.AppendChar(' ');
            message.Append(reason);
        }
        throw ZuException(ZuString(), message, ZuException::OpenError);
    }
}

ZuString ZuSetupApplication::DigestOfFile(ZuStdFileStream& file, ZuSetupUserInterface* ui, int32_t blockSize) {
    ZuMD5Stream md5;
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    for (;;) {
        int32_t got = file.Read(block.data(), blockSize);
        if (got <= 0) break;
        md5.Write(block.data(), got);
        if (ui) ui->SetProgress(static_cast<double>(file.GetPosition()));
    }
    md5.Finish();
    return md5.GetDigestHex();
}

int32_t ZuSetupApplication::RunDigest() {
    try {
        ui_.WriteConsoleLine("Generate MD5");
        const ZuString name = arguments_.Count() >= 2 ? arguments_[1] : ZuString("setup.dat");
        ui_.WriteConsoleLine(name);
        ZuStdFileStream file(name, ZuStdFileStream::ModeRead);
        ui_.WriteConsoleLine("Processing...");
        ui_.BeginProgress(ZuTranslate("Generating MD5..."), static_cast<double>(file.GetSize()));
        ZuString digest;
        try {
            digest = DigestOfFile(file, nullptr, 4096);
        } catch (const ZuException&) {
            ui_.EndProgress();
            throw;
        }
        ui_.EndProgress();
        ui_.WriteConsoleLine(ZuString("Resulting hash: ").Concat(digest));
        {
            // Written beside and renamed over: an older digest file is never left half written.
            ZuString line = digest;
            line.AppendLineFeed();
            ZuSharedBuffer bytes = line.ToUTF8(false);
            ZuMemoryStream source;
            source.AttachBuffer(bytes.Data(), bytes.Size());
            ReplaceFile(source, name.Concat(ZuString(".md5")), 0644);
        }
        ZuGuardedVoid("ZuSetupApplication::RunDigest", [&] { ZuClipboard::SetText(digest); });
        ui_.ShowDigest(ZuTranslate("Resulting MD5 hash is"), digest);
    } catch (const ZuException& e) {
        ui_.ShowError(e.Message());
    }
    return 0;
}

bool ZuSetupApplication::VerifySetupData() {
    try {
        ZuStdFileStream file("setup.dat.md5", ZuStdFileStream::ModeRead);
        ZuString expected;
        file.ReadRequiredLine(expected);
        file.Open("setup.dat", ZuStdFileStream::ModeRead);
        ui_.BeginProgress(ZuTranslate("Checking installer integrity..."), static_cast<double>(file.GetSize()));
        ZuString digest;
        try {
            digest = DigestOfFile(file, &ui_, 1048576);
        } catch (const ZuException&) {
            ui_.EndProgress();
            throw;
        }
        ui_.EndProgress();
        if (!digest.EqualsNoCase(expected)) {
            ZuString question =
                ZuTranslate("We are very sorry, but the installer is corrupt. It is strongly recommended to download it again.");
            question.AppendLineFeed();
            question.AppendLineFeed();
            question = question.Concat(ZuTranslate("Do you want to try to install the software anyway?"));
            if (!ui_.AskQuestion(question)) return false;
        }
    } catch (const ZuException&) {
        // No digest beside it (or none readable): installation goes on unverified.
    } catch (...) {
        ZuReportUnexpected("No md5 is available.");
    }
    return true;
}

void ZuSetupApplication::RunSetup() {
    // The wizard's title: a definition without a product name cannot be shown.
    const ZuString productName = ZuSetupDefinition::ProductName(library_);
    const ZuString installed = modes_.RunWizard(*this, productName);
    if (!ZuSetupDefinition::OffersUpdateSearch(library_)) return;
    ZuXMLItem* execute = library_.GetOrAddSubItem("executeupdate");
    if (!ZuSetupDefinition::Flag(*execute, "enabled", true) || installed.IsEmpty()) return;
    ChangeDirectory(ZuPath::ExtractDirectory(installed));
    modes_.RunUpdateManager(*this);
}

void ZuSetupApplication::RunUpdateInformation() {
    ZuXMLItem* information = library_.FindSubItem("updateinformation");
    const ZuString name = information->GetRequiredAttribute("name");
    const ZuString registryName = information->GetAttribute("installationname", name);
    ZuString folder;
    try {
        folder = modes_.FindInstallation(registryName);
    } catch (const ZuException&) {
        ui_.ShowError(ZuTranslate(
            "No installation has been found on this computer. You either didn't install the software or a buggy "
            "antivirus/registry cleaner removed important components. Please reinstall the software."));
        return;
    }
    ChangeDirectory(folder);
    modes_.RunUpdatePackage(*this, *information, *librarySource_);
    try {
        std::unique_ptr<ZuStream> image(payload_->OpenWithoutPayload());
        ReplaceFile(*image, ZuPath::Join(folder, kSetupProgram));
    } catch (const ZuException& e) {
        ui_.ShowError(e.Message());
    }
}

void ZuSetupApplication::RunSelfCopy() {
    const ZuString target = ZuPath::Join(ZuPath::ExtractDirectory(programPath_), kSetupProgram);
    const int32_t attempts = copySettings_.attempts < 1 ? 1 : copySettings_.attempts;
    ZuString failure;
    for (int32_t attempt = 1; attempt <= attempts; ++attempt) {
        try {
            // The running image itself, whatever has been renamed over its name meanwhile.
            ZuStdFileStream self("/proc/self/exe", ZuStdFileStream::ModeRead);
            ReplaceFile(self, target);
            return;
        } catch (const ZuException& e) {
            failure = e.Message();
        }
        if (attempt < attempts && copySettings_.waitMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(copySettings_.waitMilliseconds));
    }
    ui_.ShowError(failure);
}

int32_t ZuSetupApplication::Run() {
    if (arguments_.Count() >= 1 && arguments_[0].EqualsNoCase("md5")) return RunDigest();
    try {
        const ZuString directory = ZuPath::ExtractDirectory(programPath_);
        ChangeDirectory(directory);
        ZuSfx sfx(programPath_);
        PayloadScope scope(payload_, &sfx);

        if (!sfx.IsOpen() && ZuFileSystem::Exists(ZuPath::Join(directory, "setup.state"))) {
            const ZuString first = arguments_.Count() ? arguments_[0] : ZuString();
            if (first.EqualsNoCase("update")) {
                modes_.RunUpdateManager(*this);
            } else if (first.EqualsNoCase("updatesetup") ||
                       ZuPath::GetFileTitle(programPath_).EqualsNoCase("updatesetup")) {
                RunSelfCopy();
            } else {
                modes_.RunUninstaller(*this);
            }
            return 0;
        }

        librarySource_ = &sfx;
        if (!sfx.IsOpen()) {
            if (!VerifySetupData()) return -1;
            payloadFile_ = std::make_unique<ZuStdFileStream>("setup.dat", ZuStdFileStream::ModeRead);
            librarySource_ = payloadFile_.get();
        }
        // Only a payload that does not load as a library is a downloader definition; a
        // failure of the wizard or of an update is shown as what it is.
        bool loaded = false;
        try {
            library_.Load(*librarySource_);
            loaded = true;
        } catch (const ZuException&) {
        }
        if (!loaded) {
            // Nor a document the downloader could read (a damaged library, say): the installer
            // is corrupt, which the failure below says, not the XML reader's own words.
            {
                librarySource_->Seek(0, ZuStream::FromStart);
                ZuXMLItem definition;
                definition.LoadAutoCompressed(*librarySource_);
            }
            librarySource_->Seek(0, ZuStream::FromStart);
            modes_.RunDownloader(*this, *librarySource_);
            return 0;
        }
        try {
            if (library_.FindSubItem("updateinformation")) RunUpdateInformation();
            else RunSetup();
        } catch (const ZuException& e) {
            ui_.ShowError(e.Message());
        }
        return 0;
    } catch (const ZuException&) {
        ui_.ShowError(ZuTranslate("The installer is corrupt, please download it again."));
        return 0;
    }
}

int ZuSetupMain(int argc, char** argv, ZuSetupUserInterface& ui, ZuSetupModes& modes,
                const ZuSetupCopySettings& settings) {
    try {
        ZuSetupApplication application(ui, modes);
        application.GetCopySettings() = settings;
        application.SetProgramPath(ZuSfx::ProgramPath());
        struct Started {
            ZuSetupUserInterface& ui;
            ~Started() { ui.DestroyWindowSystem(); }
        };
        try {
            for (int i = 1; i < argc; ++i) application.GetArguments().Append(ZuString::FromUTF8(argv[i]));
            if (argc <= 1) application.GetArguments().Append(application.GetProgramPath());
            application.Initialize();
            ui.Start(application);
            Started started{ui};
            try {
                return application.Run();
            } catch (const ZuException& e) {
                ui.ShowWarning(e.Message());
                return -1;
            }
        } catch (const ZuException& e) {
            ui.ShowWarning(e.Message());
            return -1;
        }
    } catch (const ZuException& e) {
        ui.ShowWarning(e.Message());
        return -1;
    } catch (...) {
        ZuGuardedVoid("ZuSetupMain", [&] { ui.ShowWarning("Fatal exception occured. Please contact the developer."); });
        return -1;
    }
}
