#pragma once

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuThread.h"
#include "gui/lists/ZuListBox.h"
#include "gui/windows/ZuWindow.h"
#include "installer/update/ZuUpdateSession.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class ZuButton;
class ZuContainer;
class ZuLayoutSwitch;
class ZuProgressBar;
class ZuStatic;
class ZuStaticMultiLine;
class ZuStream;

// The update manager: the updates newer than the installation and the packages not yet
// installed, or one package handed over by an update program; "Process" downloads and
// installs them on a worker thread. Boxes the worker shows run on the GUI thread while it waits.
class ZuUpdateInstallerWindow : public ZuWindow, public ZuUpdateView {
public:
    // One row per element of a list the window keeps.
    class ListBoxType : public ZuListBox {
    public:
        ListBoxType(ZuControl* parent, const ZuString& name, const std::vector<ZuXMLItem*>* elements);
        void RebuildItems();
        // The rows' markup, as shown.
        std::vector<ZuString> rowMarkup;

    private:
        const std::vector<ZuXMLItem*>* elements_;
    };

    class ZuProcessingThread : public ZuThread {
    public:
        ZuUpdateInstallerWindow* owner = nullptr;

    protected:
        int32_t Thread() override;
    };

    // Package mode with packageElement and packageStream (both the caller's), else the update
    // manager. Reads setup.state; throws its message when it cannot.
    ZuUpdateInstallerWindow(const ZuUpdateSettings& settings, ZuPackageEngine& engine, ZuXMLItem* packageElement = nullptr,
                            ZuStream* packageStream = nullptr, const ZuString& packageSignature = ZuString(),
                            ZuStream* signedBytes = nullptr);
    ~ZuUpdateInstallerWindow() override;

    // Update-manager mode: false when nothing is offered (the box has been shown and the window
    // closed) or the state names no server. The request's failures pass out.
    bool FetchIndex();
    void SummaryText();
    void OnProcess(ZuOnClickParams*);
    void OnClose(ZuOnClickParams*);
    void OnFinished(ZuOnThreadNotifyParams*);
    void OnPackageItem(ZuOnItemParams<ZuListBoxItem*>*);
    void ProcessSelected();

    // What the worker shows.
    void SetProcessingText(const ZuString& stml) override;
    void SetFileInfo(const ZuString& text) override;
    void SetFileProgress(double position, double range) override;
    void SetTotalProgress(double position, double range) override;
    void AddTotalProgress(double delta) override;
    void ShowInformation(const ZuString& text, bool markup) override;
    void Start(const ZuString& program, const ZuString& folder, bool wait) override;

    // Started programs go here when set (tests record them).
    using StartHook = std::function<void(const ZuString& program, const ZuString& folder, bool wait)>;
    static void SetStartHook(StartHook hook);

    ZuUpdateSession& Session() noexcept { return session_; }
    bool IsPackageMode() const noexcept { return packageElement_ != nullptr; }

    ZuButton* processButton = nullptr;
    ZuButton* exitButton = nullptr;
    ZuLayoutSwitch* switchLayout = nullptr;
    ZuContainer* settingsPanel = nullptr;
    ZuContainer* processingPanel = nullptr;
    ZuStaticMultiLine* summaryText = nullptr;
    ZuStaticMultiLine* processingText = nullptr;
    ZuStatic* fileInfo = nullptr;
    ZuProgressBar* totalProgress = nullptr;
    ZuProgressBar* fileProgress = nullptr;
    ListBoxType* updatesList = nullptr;
    ListBoxType* packagesList = nullptr;
    int32_t entriesToProcess = 0;
    // The summary's markup, as shown.
    ZuString summaryMarkup;
    ZuString errorText;

private:
    // Runs call on the GUI thread and waits for it; on the GUI thread itself at once.
    void OnGuiThread(const std::function<void()>& call);
    void OnGuiCall(ZuOnNotifyParams*);
    void SetBar(ZuProgressBar* bar, double position, double range);
    std::vector<ZuXMLItem*> CheckedPackages();

    ZuUpdateSession session_;
    ZuXMLItem* packageElement_;
    ZuStream* packageStream_;
    ZuString packageSignature_;
    ZuStream* signedBytes_;
    std::vector<ZuXMLItem*> updates_, packages_;

    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> guiCallEvent_;
    std::mutex callMutex_;
    std::condition_variable callDone_;
    std::function<void()> call_;
    bool callFinished_ = false;
    // Set when the window goes: a worker waiting for a box waits no longer.
    bool closing_ = false;
    std::thread::id guiThread_;
    // Last: stopped and waited for before the controls and the session go.
    ZuProcessingThread thread_;
};

// Builds the window, fetches the index and runs the window modally when it offers something.
void ZuRunUpdateManager(const ZuUpdateSettings& settings, ZuPackageEngine& engine);
// The window over one package, run modally.
void ZuRunUpdatePackage(const ZuUpdateSettings& settings, ZuPackageEngine& engine, ZuXMLItem& element,
                        ZuStream& package, const ZuString& signature, ZuStream* signedBytes);
