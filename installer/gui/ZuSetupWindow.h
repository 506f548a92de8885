#pragma once

#include "core/ZuEventParams.h"
#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/windows/ZuWindow.h"
#include "installer/ZuPathMacros.h"
#include "installer/ZuSetupOperations.h"

#include <functional>

class ZuButton;
class ZuInfoSetupPage;
class ZuLargeResourceLibrary;
class ZuLayoutSwitch;
class ZuSetupWindow;
class ZuStream;
class ZuXMLItem;

// The title line of a page: "<left><l1><cred>title</left><p>" as markup; empty for "".
// The wizard's texts that adapt their shape take lines this many times wider than the
// screen's own shape: shaped like a tall screen, a page of them outgrew a 1024 x 768 one.
inline constexpr float kZuSetupTextAspect = 4.0f;

class ZuStaticHeader : public ZuStaticMultiLine {
public:
    ZuStaticHeader(ZuControl* page, const ZuString& name, const ZuString& title);
    void SetText(const ZuString& text);
    // The markup shown, "" for none.
    const ZuString& Markup() const noexcept { return markup_; }

private:
    ZuString markup_;
};

// The banner of the uninstaller and update-manager windows.
namespace ZuGradientHeader {
void Create(ZuControl* window, const ZuContent& content);
}

// A page of the wizard. The seven hooks say what the page allows; the base class turns them
// into the buttons' states and into the walk from page to page.
class ZuSetupPage : public ZuPanel {
public:
    enum Direction : int32_t { Forward = 0, Back = 1 };

    ZuSetupPage(ZuSetupWindow* window, const ZuString& name);

    // True walks past the page.
    virtual bool IsSkipped(int32_t direction);
    virtual bool CanGoNext();
    virtual bool CanGoBack();
    virtual bool CanExit();
    // False keeps the page.
    virtual bool OnNext();
    virtual bool OnPrevious();
    virtual void OnClose();
    // The page is in view with its buttons set; work that touches the page from another
    // thread starts here, after the GUI thread is done changing it.
    virtual void OnShown() {}

    bool IsFirstPage() const;
    bool IsLastPage() const;
    void UpdateButtons();
    // Shows the page or, when it is skipped, the next one in that direction; a failure shows
    // the error page and the message.
    void Show(int32_t direction);
    void OnNextButton();
    void OnPreviousButton();
    void OnExitButton();
    void OnChoiceClicked(ZuOnNotifyParams*);

    ZuString ExpandPathMacros(const ZuString& path) const;
    ZuSetupWindow* Window() const noexcept { return window_; }
    // Takes the page out of view; the window stays (a control's Hide hides its window).
    void HidePage() { SetVisible(false); }

    ZuSetupPage* nextPage = nullptr;
    ZuSetupPage* previousPage = nullptr;
    int32_t finalPage = 0;

private:
    void OnShowFailed(const ZuString& message);

    ZuSetupWindow* window_;
};

// The wizard window over the setup definition (the library's index, borrowed).
class ZuSetupWindow : public ZuWindow {
public:
    // Starts a program (ZuFileSystem::Execute's arguments); tests record instead.
    using ExecuteHook = std::function<int32_t(const ZuString& file, const ZuStringList* arguments,
                                              const ZuString& workingFolder, bool wait)>;
    static void SetExecuteHook(ExecuteHook hook);
    static int32_t Execute(const ZuString& file, const ZuStringList* arguments, const ZuString& workingFolder,
                           bool wait);
    // The program image that becomes setup.exe (owned by the caller); the running program's
    // without its payload unless set (the setup application sets its own, tests a small one).
    using ProgramImageHook = std::function<ZuStream*()>;
    static void SetProgramImageHook(ProgramImageHook hook);
    static ZuStream* OpenProgramImage();

    explicit ZuSetupWindow(ZuLargeResourceLibrary& definition);
    ~ZuSetupWindow() override;

    void OnPreviousClicked(ZuOnClickParams*);
    void OnNextClicked(ZuOnClickParams*);
    void OnExitClicked(ZuOnClickParams*);

    void CreatePathMacros() { macros.Create(x64 != 0); }
    void AddPathMacro(const ZuString& name, const ZuString& value) { macros.Add(name, value); }
    ZuString ExpandPathMacros(const ZuString& path) const { return macros.Expand(path); }

    ZuLargeResourceLibrary& Library() const noexcept { return library_; }
    ZuLayoutSwitch* PageSwitch() const noexcept { return switch_; }
    // The older products offered for removal: names and their uninstallers.
    ZuStringList olderNames, olderPrograms;

    ZuBitmap leftBitmap;
    ZuBitmap topBitmap;
    ZuList<ZuSetupPage*, 2> pages;
    ZuButton* exitButton = nullptr;
    ZuButton* nextButton = nullptr;
    ZuButton* previousButton = nullptr;
    ZuInfoSetupPage* errorPage = nullptr;
    ZuInfoSetupPage* abortPage = nullptr;
    ZuSetupPage* currentPage = nullptr;
    ZuString name;
    ZuXMLItem* definition = nullptr;
    ZuPathMacros macros;
    ZuString configurationId;
    ZuString setupProgramPath;
    // How often a file that cannot be put in place is tried again (and the tests' fault hook).
    ZuSetupReplaceSettings replaceSettings;
    int32_t componentChoice = 1;
    int32_t adminRights = 1;
    int32_t x64 = 0;
    ZuControl* banner = nullptr;

private:
    void RemoveOlderProducts();
    void ReadImage(const char* element, ZuBitmap& into);
    void AddPage(ZuSetupPage* page);

    ZuLargeResourceLibrary& library_;
    ZuLayoutSwitch* switch_ = nullptr;
};
