#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/ZuThread.h"
#include "gui/windows/ZuWindowSystem.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class ZuClipboardBackend;
class ZuWarningBox;
class ZuContent;
class ZuControl;
class ZuStyle;
class ZuWindowsModule;

// The process-wide GUI object: the window system and the default style (both owned), the
// list of top-level windows, the quiet period after a hide, the cursor override and the
// thread that turns the force flag into a wake-up of the GUI thread. Its life also bounds the
// run of the process-wide invalidator thread. Controls find it through Get(); with none
// installed every window-system call of a control does nothing.
class ZuWindows : public ZuObject {
public:
    // With no window system a headless one is made. The style may be null until a style of
    // the product's own is given.
    ZuWindows(ZuWindowsModule* module, ZuStyle* style, ZuWindowSystem* windowSystem);
    ~ZuWindows() override;
    ZuWindows(const ZuWindows&) = delete;
    ZuWindows& operator=(const ZuWindows&) = delete;

    static ZuWindows* Get() noexcept;
    // Installs the module's GUI object (null removes it); returns the previous one.
    static ZuWindows* Install(ZuWindows* windows) noexcept;

    ZuWindowsModule* GetModule() const noexcept { return module_; }
    ZuWindowSystem* GetWindowSystem() const noexcept { return windowSystem_; }
    // Deletes the current window system, takes the given one (or a new headless one) and
    // initializes it with this object.
    void SetWindowSystem(ZuWindowSystem* windowSystem);
    ZuStyle* GetDefaultStyle() const noexcept { return defaultStyle_; }
    // Takes the style in, deleting the one held before.
    void SetDefaultStyle(ZuStyle* style) noexcept;

    // The top-level windows with a native window, in creation order (GUI thread only).
    void AddWindow(ZuControl* window);
    void RemoveWindow(ZuControl* window);
    bool ContainsWindow(const ZuControl* window) const noexcept;
    const ZuList<ZuControl*, 2>& Windows() const noexcept { return windows_; }
    // Every window that paints with style (null: the default style) forgets its minimal size,
    // so the next pass lays it out again.
    void RelayoutWindowsOfStyle(ZuStyle* style);

    // Any thread, no lock: the GUI thread runs the queued events within about 10 ms.
    void RequestEventProcessing() noexcept { forceThread_.forceFlag.store(true, std::memory_order_release); }
    bool IsForceRequested() const noexcept { return forceThread_.forceFlag.load(std::memory_order_acquire); }

    // The quiet period: mouse events other than moves are ignored for 100 ms after a hide.
    void StartQuietPeriod() noexcept;
    bool IsQuietOver() noexcept;

    void SetCursorOverride(int32_t cursor);
    int32_t GetCursorOverride() const noexcept { return cursorOverride_; }
    ZuPoint GetScreenCursorPos();

    // The help window and the question box of the dialogs: until they come, whatever the
    // hooks answer (no help hook shows nothing; no question hook answers No).
    using HelpHook = std::function<void(int32_t mode, ZuControl* control)>;
    using QuestionHook =
        std::function<bool(const ZuContent& content, ZuControl* owner, bool modal, const ZuString& title)>;
    void SetHelpHook(HelpHook hook) { helpHook_ = std::move(hook); }
    void SetQuestionHook(QuestionHook hook) { questionHook_ = std::move(hook); }
    // What the caption's Help button does with Ctrl, Alt and Shift held: the manual of the
    // window (left click) or its screenshot (right click). No hook does nothing.
    using DocumentationHook = std::function<void(ZuControl* window, bool screenshot)>;
    void SetDocumentationHook(DocumentationHook hook) { documentationHook_ = std::move(hook); }
    void RunDocumentation(ZuControl* window, bool screenshot) {
        if (window && documentationHook_) documentationHook_(window, screenshot);
    }
    // Builds and shows the help of the control; nothing for none.
    void ShowHelp(int32_t mode, ZuControl* control);
    // The markup help text of the control's tree: every shown entry after an empty justified
    // line; empty when the control gathers no help.
    ZuString CollectHelpText(ZuControl* control);
    // The help of the control's children, as the help window asks for it: CollectHelpText.
    ZuString GetChildrenHelpText(ZuControl* control) { return CollectHelpText(control); }
    // A Yes/No question; true when Yes was chosen. The cursor override is off meanwhile.
    bool AskQuestion(const ZuContent& content, ZuControl* owner, bool modal, const ZuString& title);

    static constexpr uint32_t kQuietPeriod = 100;

private:
    class ZuForceExecuteEventsThread : public ZuThread {
    public:
        ~ZuForceExecuteEventsThread() override;
        ZuWindows* owner = nullptr;
        std::atomic<bool> forceFlag{false};

    protected:
        int32_t Thread() override;
    };

    // Gives the clipboard and the warning box back to what they had before this object's window
    // system served them.
    void ReleaseClipboard() noexcept;

    ZuWindowsModule* module_ = nullptr;
    ZuClipboardBackend* clipboardPrevious_ = nullptr;
    bool clipboardInstalled_ = false;
    ZuWarningBox* warningBoxPrevious_ = nullptr;
    bool warningBoxInstalled_ = false;
    ZuStyle* defaultStyle_ = nullptr;
    ZuWindowSystem* windowSystem_ = nullptr;
    // Held by the force thread while it wakes the window system, and by a swap of the window
    // system: the old one is never woken while it goes.
    std::mutex wakeLock_;
    ZuList<ZuControl*, 2> windows_;
    ZuString text1_;
    ZuString text2_;
    int32_t cursorOverride_ = -1;
    HelpHook helpHook_;
    QuestionHook questionHook_;
    DocumentationHook documentationHook_;
    // 0: no quiet period; else bit 32 set and the 32-bit end time below it.
    std::atomic<uint64_t> quietUntil_{0};
    ZuForceExecuteEventsThread forceThread_;
};

// The window system of the installed GUI object, or null.
ZuWindowSystem* ZuGetWindowSystem() noexcept;

// Creates the module's GUI object once; style and window system pass to it. A second call, or
// one in a module that adopted the loader's object, changes nothing and deletes the style and
// window system it was given. The module that created the object deletes it (with its threads
// stopped) when the module goes.
ZuWindows* CreateZuWindows(ZuWindowsModule* module, ZuStyle* style, ZuWindowSystem* windowSystem);
