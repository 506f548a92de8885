#pragma once

#include "core/ZuEventParams.h"
#include "core/ZuThread.h"
#include "gui/windows/ZuWindow.h"
#include "installer/uninstall/ZuUninstaller.h"
#include "io/xml/ZuXMLItem.h"

#include <functional>

class ZuButton;
class ZuCheckBox;
class ZuMultiLineEdit;
class ZuProgressBar;
class ZuStatic;

// The installed setup program's uninstaller: the question, the reasons and comments sent to
// the maker as a note, and the removal on a worker thread; or the update manager instead.
class ZuUninstallWindow : public ZuWindow {
public:
    // The note's sending (subject, text); a ZuException is passed over.
    using NoteSender = std::function<void(const ZuString& subject, const ZuString& text)>;
    // The update manager, run once this window has closed.
    using UpdateRunner = std::function<void()>;

    class UninstallThread : public ZuThread {
    public:
        ZuUninstallWindow* window = nullptr;
        ZuUninstall::Result result;

    protected:
        int32_t Thread() override;
    };

    // Reads setup.state from the current directory; when it cannot, shows the box and the
    // window closes at once (Loaded is false).
    ZuUninstallWindow(ZuUninstall::Steps& steps, NoteSender sender, UpdateRunner updater);
    ~ZuUninstallWindow() override;

    bool Loaded() const noexcept { return loaded_; }
    void OnUninstall(ZuOnClickParams*);
    void OnUpdate(ZuOnClickParams*);
    void OnFinished(ZuOnThreadNotifyParams*);

    ZuStatic* info = nullptr;
    ZuProgressBar* progress = nullptr;
    ZuMultiLineEdit* details = nullptr;
    ZuButton* uninstallButton = nullptr;
    ZuButton* updateButton = nullptr;
    ZuButton* cancelButton = nullptr;
    ZuCheckBox* reasons[ZuUninstall::kReasonCount] = {};
    ZuString productName, mainPath;
    ZuXMLItem state;
    // Set once Update closed the window; the caller runs the update manager then.
    bool updateRequested = false;

private:
    // The status line from the worker.
    class StatusSteps;
    ZuUninstall::Steps& steps_;
    NoteSender sender_;
    UpdateRunner updater_;
    bool loaded_ = false;
    // Last: stopped and waited for before the controls go.
    UninstallThread thread_;
};

// The maker's note service of the exchange settings, with its check code and no e-mail.
ZuUninstallWindow::NoteSender ZuMakerNoteSender();

// Shows the uninstaller modally; the update manager afterwards when Update was pressed.
void ZuRunUninstaller(ZuUninstall::Steps& steps, const ZuUninstallWindow::NoteSender& sender,
                      const ZuUninstallWindow::UpdateRunner& updater);
