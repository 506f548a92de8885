#pragma once

#include "installer/ZuSetupInterface.h"

#include <memory>

class ZuProgressWindow;
class ZuWindows;
class ZuWindowSystem;

// The boxes and windows of the GUI toolkit on the X server: the message boxes, the progress
// window, the text dialog showing a digest. Until the window system is up over the module, or
// when the display cannot be opened, the console's lines instead.
class ZuSetupToolkitInterface : public ZuSetupConsoleInterface {
public:
    ZuSetupToolkitInterface();
    ~ZuSetupToolkitInterface() override;

    void Start(ZuWindowsModule& module) override;
    void DestroyWindowSystem() override;

    void ShowError(const ZuString& message) override;
    bool AskQuestion(const ZuString& message) override;
    void ShowWarning(const ZuString& message) override;
    void BeginProgress(const ZuString& text, double maximum) override;
    void SetProgress(double value) override;
    void EndProgress() override;
    void ShowDigest(const ZuString& prompt, const ZuString& digest) override;
    // The toolkit's windows are up (the X server answered).
    bool HasWindows() const noexcept { return windows_ != nullptr; }

private:
    std::unique_ptr<ZuWindows> windows_;
    ZuWindows* previous_ = nullptr;
    std::unique_ptr<ZuProgressWindow> progress_;
};
