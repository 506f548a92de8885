#pragma once

#include "core/ZuString.h"

#include <cstdio>

class ZuSetupApplication;
class ZuStream;
class ZuWindowsModule;
class ZuXMLItem;

// What the user sees of the setup program and answers: message boxes, the progress window of
// a long check, the dialog that shows a digest. Texts arrive translated.
class ZuSetupUserInterface {
public:
    virtual ~ZuSetupUserInterface() = default;
    // The module is up (its resources loaded): a window system may be made over it. DestroyWindowSystem
    // comes before the module goes.
    virtual void Start(ZuWindowsModule&) {}
    virtual void DestroyWindowSystem() {}
    virtual void ShowError(const ZuString& message) = 0;
    // True for "Yes".
    virtual bool AskQuestion(const ZuString& message) = 0;
    // The program entry's box for an escaping failure, and the fatal-error box.
    virtual void ShowWarning(const ZuString& message) = 0;
    virtual void BeginProgress(const ZuString& text, double maximum) = 0;
    virtual void SetProgress(double value) = 0;
    virtual void EndProgress() = 0;
    virtual void ShowDigest(const ZuString& prompt, const ZuString& digest) = 0;
    // A line of the program's console (standard output).
    virtual void WriteConsoleLine(const ZuString& line);
};

// Without a display: boxes are lines on standard error, a question reads its answer from
// standard input (a line beginning with 'y' or 'Y' is "Yes"; the end of the input is "No").
class ZuSetupConsoleInterface : public ZuSetupUserInterface {
public:
    explicit ZuSetupConsoleInterface(std::FILE* answers = stdin) : answers_(answers) {}
    void ShowError(const ZuString& message) override;
    bool AskQuestion(const ZuString& message) override;
    void ShowWarning(const ZuString& message) override;
    void BeginProgress(const ZuString&, double) override {}
    void SetProgress(double) override {}
    void EndProgress() override {}
    void ShowDigest(const ZuString&, const ZuString&) override {}

private:
    std::FILE* answers_;
};

// The roles whose work other parts of the installer do: the setup wizard, the uninstaller,
// the update manager, the update package, the web downloader, and the lookup of an installed
// product. The defaults refuse with a message; the setup program installs the real ones.
class ZuSetupModes {
public:
    virtual ~ZuSetupModes() = default;
    // Shows the wizard over the application's library; the path of the setup.exe it
    // installed, empty when none.
    virtual ZuString RunWizard(ZuSetupApplication& application, const ZuString& productName);
    virtual void RunUninstaller(ZuSetupApplication& application);
    virtual void RunUpdateManager(ZuSetupApplication& application);
    virtual void RunUpdatePackage(ZuSetupApplication& application, ZuXMLItem& information, ZuStream& source);
    // The source is rewound to its start.
    virtual void RunDownloader(ZuSetupApplication& application, ZuStream& source);
    // The installation folder of the product registered under that name; throws when none.
    virtual ZuString FindInstallation(const ZuString& registryName);
};
