#pragma once

#include "core/ZuThread.h"
#include "installer/gui/ZuSetupWindow.h"

class ZuCheckBox;
class ZuMultiLineEdit;

// A page program: "info" screens shown one after another and "execute" steps run as the
// walk passes them; execute steps with a caption get a box that switches them.
class ZuInfoSetupPage : public ZuSetupPage {
public:
    ZuInfoSetupPage(ZuSetupWindow* window, const ZuString& name, ZuXMLItem* program, bool update);

    bool IsSkipped(int32_t direction) override;
    bool OnNext() override;
    void OnClose() override;

    // The next "info" of the program, running the "execute" steps on the way; null at the end.
    ZuXMLItem* Advance();
    void GetInfoTexts(ZuXMLItem* info, ZuString& title, ZuString& text) const;
    void OnExecuteClicked(ZuOnNotifyParams* params);

    ZuStaticHeader* header = nullptr;
    ZuStaticMultiLine* text = nullptr;
    ZuXMLItem* program = nullptr;
    int32_t cursor = 0;
    // The current screen's markup.
    ZuString screen;
    // The boxes in their order from the bottom: the last execute first, the update box last.
    ZuList<ZuCheckBox*, 2> boxes;
    // The element each box switches.
    ZuList<ZuXMLItem*, 2> attached;
};

// The licence agreement: Next only while "licenceagree" is ticked.
class ZuLicenceSetupPage : public ZuSetupPage {
public:
    ZuLicenceSetupPage(ZuSetupWindow* window, const ZuString& name, ZuXMLItem* licence);

    bool CanGoNext() override;
    // The entry's bytes as text: a character per byte, NUL as line feed, other control
    // characters but tab and line feed dropped.
    static ZuString LicenceText(const std::string& bytes);

    ZuStaticHeader* header = nullptr;
    ZuCheckBox* agree = nullptr;
    ZuMultiLineEdit* edit = nullptr;
};

// The installing page: it makes the chosen directories, runs the installation on its thread
// and shows its progress; no button leads away from it, the end of the installation does.
class ZuProcessingSetupPage : public ZuSetupPage {
public:
    // The installation's body: files, setup.exe, the uninstall entry, shortcuts, setup.state.
    class InstallThread : public ZuThread {
    public:
        ~InstallThread() override;
        int32_t Thread() override;

        ZuProcessingSetupPage* page = nullptr;
        int32_t adminRights = 1;
        // Empty until a failure ends the installation.
        ZuString errorMessage;
        bool failed = false;
    };

    explicit ZuProcessingSetupPage(ZuSetupWindow* window);
    ~ZuProcessingSetupPage() override;

    // Adds the directories' macros and makes them; never skipped.
    bool IsSkipped(int32_t direction) override;
    // Starts the installation.
    void OnShown() override;
    bool CanGoNext() override { return false; }
    bool CanGoBack() override { return false; }
    bool CanExit() override { return false; }
    void OnClose() override;
    // The installation has ended (GUI thread): the error box and page, or the next page.
    void OnInstallFinished(ZuOnThreadNotifyParams* params);
    // On to the success page, or to the error page.
    void Finished(bool succeeded);

    ZuStatic* info = nullptr;
    ZuStatic* fileInfo = nullptr;
    ZuProgressBar* totalProgress = nullptr;
    ZuProgressBar* fileProgress = nullptr;
    ZuString mainPath;
    InstallThread thread;
};
