/*
 * Builds the wizard from the setup definition and moves the user through its pages. The
 * constructor offers to remove older products, creates the pages the definition calls for, links
 * them in order and shows the first. Button clicks then go to the current page, whose hooks decide
 * whether it may be left, and Show walks past skipped pages until one stays in view. Leaving early
 * leads to the abort page and an exception while showing a page to the error page, both outside
 * the linked chain.
 */
#include "installer/gui/ZuSetupWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSetupDefinition.h"
#include "installer/ZuSfx.h"
#include "installer/ZuUninstallRegistration.h"
#include "installer/gui/ZuSetupChoicePages.h"
#include "installer/gui/ZuSetupPages.h"
#include "io/xml/ZuXMLItem.h"

#include <memory>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// A static inside a function is built at its first use, so a hook can be set even while other
// static objects are still being initialised.
ZuSetupWindow::ExecuteHook& Hook() {
    static ZuSetupWindow::ExecuteHook hook;
    return hook;
}

ZuSetupWindow::ProgramImageHook& ImageHook() {
    static ZuSetupWindow::ProgramImageHook hook;
    return hook;
}

// Return reaches the focused button even when it is hidden or disabled.
bool Usable(const ZuControl* button) {
    return button->GetFlag(ZuControlFlag::Visible) && button->GetFlag(ZuControlFlag::Enabled);
}

} // namespace

// ---- header controls

ZuStaticHeader::ZuStaticHeader(ZuControl* page, const ZuString& name, const ZuString& title)
    : ZuStaticMultiLine(page, name, ZuString(), 0) {
    SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    aspectFactor = kZuSetupTextAspect;
    SetText(title);
}

void ZuStaticHeader::SetText(const ZuString& text) {
    // Cleared first, so that Markup() gives an empty string once the header is emptied.
    markup_ = ZuString();
    if (text.IsEmpty()) {
        SetContent(ZuContent());
        return;
    }
    ZuString markup("<left><l1><cred>");
    markup += text;
    markup += "</left><p>";
    markup_ = markup;
    SetContent(FromStml(markup));
}

void ZuGradientHeader::Create(ZuControl* window, const ZuContent& content) {
    ZuScopedAccess access(window->root ? window->root->lock : nullptr, W);
    auto* banner = new ZuPanelGradientBlack(window, ZuString("gradient"), content, false);
    banner->SetFont(6);
    auto* top = new ZuLayoutTop(window);
    top->Add(banner);
    window->SetCaptionType(0);
    new ZuLayoutOccupyBorder(window, 10, 10, 10, 10);
}

// ---- pages

ZuSetupPage::ZuSetupPage(ZuSetupWindow* window, const ZuString& name)
    : ZuPanel(window, name, false), window_(window) {
    SetVisible(false);
}

bool ZuSetupPage::IsSkipped(int32_t) { return false; }
bool ZuSetupPage::CanGoNext() { return true; }
bool ZuSetupPage::CanGoBack() { return true; }
bool ZuSetupPage::CanExit() { return true; }
bool ZuSetupPage::OnNext() { return true; }
bool ZuSetupPage::OnPrevious() { return true; }
void ZuSetupPage::OnClose() {}

bool ZuSetupPage::IsFirstPage() const {
    const auto& list = window_->pages;
    return !list.IsEmpty() && list[0] == this;
}

// Judged by the place in the list, not by nextPage. Once the window is built the error page is
// last, not the success page, whose Next button is hidden by finalPage instead.
bool ZuSetupPage::IsLastPage() const {
    const auto& list = window_->pages;
    return !list.IsEmpty() && list[list.Count() - 1] == this;
}

ZuString ZuSetupPage::ExpandPathMacros(const ZuString& path) const { return window_->ExpandPathMacros(path); }

// The hooks are asked at the moment of the call, so a page whose answer changes while it is shown
// must have this called again, as OnChoiceClicked does.
void ZuSetupPage::UpdateButtons() {
    ZuSetupWindow* w = window_;
    const bool final = finalPage != 0;
    w->nextButton->SetVisible(!final);
    w->previousButton->SetVisible(!final);
    w->nextButton->SetEnabled(!IsLastPage() && CanGoNext());
    w->previousButton->SetEnabled(!IsFirstPage() && CanGoBack());
    w->exitButton->SetVisible(CanExit());
}

// Going Forward from A when B is skipped, B runs OnNext, hides itself and calls Show on C, so a
// run of skipped pages is a chain of nested calls. Each call has its own try, so the page that
// failed handles its error. Walking off either end closes the window with result 1.
void ZuSetupPage::Show(int32_t direction) {
    try {
        if (IsSkipped(direction)) {
            ZuSetupPage* target = direction == Back ? previousPage : nextPage;
            if (!target) {
                window_->CloseWithResult(1);
                return;
            }
            OnNext();
            HidePage();
            target->Show(direction);
            return;
        }
        window_->currentPage = this;
        window_->PageSwitch()->ShowOnly(this, true);
        UpdateButtons();
        OnShown();
    } catch (const ZuException& e) {
        OnShowFailed(e.Message());
    }
}

// The error page is shown before the message box opens. If its program has no info, its Show
// closes the window with result 1, and the message still follows.
void ZuSetupPage::OnShowFailed(const ZuString& message) {
    HidePage();
    ZuSetupPage* error = static_cast<ZuSetupPage*>(window_->errorPage);
    // The error page failing in turn ends on its box alone.
    if (error && error != this) error->Show(Forward);
    ZuMessageDialogWindow::ShowError(message, this);
}

void ZuSetupPage::OnNextButton() {
    if (IsLastPage()) return;
    // CanGoNext is asked first because OnNext has effects: on an information page it runs steps
    // and loads the next text, and its false then means that there is another screen to read.
    if (!CanGoNext() || !OnNext()) return;
    if (!nextPage) {
        window_->CloseWithResult(1);
        return;
    }
    HidePage();
    nextPage->Show(Forward);
}

void ZuSetupPage::OnPreviousButton() {
    if (IsFirstPage() || !CanGoBack()) return;
    if (!OnPrevious() || !previousPage) return;
    HidePage();
    previousPage->Show(Back);
}

void ZuSetupPage::OnExitButton() {
    // A key can reach a hidden button: only the shown page, and only where it offers Exit.
    if (window_->currentPage != this || !CanExit()) return;
    // A final page closes at once with result 2. Elsewhere Exit asks first, runs OnClose and goes
    // to the abort page, which is final itself, so its own Exit closes the window.
    if (finalPage) {
        OnClose();
        window_->CloseWithResult(2);
        return;
    }
    const ZuString question = window_->definition->GetAttribute(
        "exitconfirm", ZuTranslate(ZuString("Are you sure you want to exit the installation.")));
    if (!ZuMessageDialogWindow::AskQuestion(ZuContent::FromString(question, 0), this, true)) return;
    OnClose();
    HidePage();
    static_cast<ZuSetupPage*>(window_->abortPage)->Show(Forward);
}

void ZuSetupPage::OnChoiceClicked(ZuOnNotifyParams*) { UpdateButtons(); }

// ---- the window

void ZuSetupWindow::SetExecuteHook(ExecuteHook hook) { Hook() = std::move(hook); }

int32_t ZuSetupWindow::Execute(const ZuString& file, const ZuStringList* arguments, const ZuString& workingFolder,
                               bool wait) {
    if (Hook()) return Hook()(file, arguments, workingFolder, wait);
    return ZuFileSystem::Execute(file, arguments, workingFolder, wait);
}

void ZuSetupWindow::SetProgramImageHook(ProgramImageHook hook) { ImageHook() = std::move(hook); }

ZuStream* ZuSetupWindow::OpenProgramImage() {
    if (ImageHook()) return ImageHook()();
    ZuSfx self(ZuSfx::ProgramPath());
    return self.OpenWithoutPayload();
}

ZuSetupWindow::ZuSetupWindow(ZuLargeResourceLibrary& library)
    : ZuWindow(nullptr, ZuString("ZuSetupWindow"), ZuString(), true), definition(&library), library_(library) {
    // Comes before the lock is taken and before any page exists, because it may ask a question and
    // wait for other programs to finish.
    RemoveOlderProducts();
    // x64 still has its default 0 here, so the macros are made for that value; changing it later
    // has no effect on them until CreatePathMacros runs again.
    CreatePathMacros();
    adminRights = 1;
    name = library.GetRequiredAttribute("name");
    ZuString title = name;
    title += ZuTranslate(ZuString(" installer"));

    ZuScopedAccess access(WindowLock(), W);
    SetCaption(title, 0);
    RemoveCaptionButtons();
    SetFlag(ZuControlFlag::AutoSaveState, false);

    ZuContent bannerContent;
    if (library.FindSubItem("topimage")) {
        ReadImage("topimage", topBitmap);
        bannerContent = ZuContent::FromBitmap(&topBitmap, 0);
    } else {
        bannerContent = ZuContent::FromString(title, 0);
    }
    auto* gradient = new ZuPanelGradientBlack(this, ZuString("gradient"), bannerContent, false);
    gradient->SetFont(6);
    banner = gradient;
    (new ZuLayoutTop(this))->Add(gradient);
    auto* bottom = new ZuLayoutBottom(this);

    if (library.FindSubItem("leftimage")) {
        ReadImage("leftimage", leftBitmap);
        auto* left = new ZuStatic(this, ZuString("leftimage"), ZuContent::FromBitmap(&leftBitmap, 0), true);
        left->layoutBorderX = left->layoutBorderY = 0;
        (new ZuLayoutLeft(this))->Add(left);
    }
    new ZuLayoutOccupyBorder(this, 8, 8, 8, 0);
    switch_ = new ZuLayoutSwitch(this);

    // The page order is set here, not by the order of elements in the definition. A definition
    // with only licence and files gives licence, components, processing, onsuccess; the last two
    // are added in every case.
    if (ZuXMLItem* start = library.FindSubItem("onstart")) AddPage(new ZuInfoSetupPage(this, ZuString("onstart"), start, false));
    if (ZuXMLItem* licence = library.FindSubItem("licence"))
        AddPage(new ZuLicenceSetupPage(this, ZuString("licence"), licence));
    if (library.FindSubItem("configuration")) AddPage(new ZuConfigurationSetupPage(this, ZuString("configuration")));
    if (library.FindSubItem("files")) AddPage(new ZuComponentSetupPage(this, ZuString("components")));
    if (library.FindSubItem("directory")) AddPage(new ZuDirectorySetupPage(this, ZuString("directories")));
    AddPage(new ZuProcessingSetupPage(this));
    const bool update = ZuSetupDefinition::OffersUpdateSearch(library);
    auto* success = new ZuInfoSetupPage(this, ZuString("onsuccess"), library.GetOrAddSubItem("onsuccess"), update);
    AddPage(success);
    success->finalPage = 1;
    // The links are made before the abort and error pages join the list, so neither can be reached
    // by Next or Previous. With four pages, pages[0] has no previousPage and pages[3] no nextPage.
    for (int32_t i = 0; i < pages.Count(); ++i) {
        pages[i]->previousPage = i > 0 ? pages[i - 1] : nullptr;
        pages[i]->nextPage = i + 1 < pages.Count() ? pages[i + 1] : nullptr;
        pages[i]->minimalClientWidth = 400;
        pages[i]->minimalClientHeight = 0;
        switch_->Add(pages[i]);
    }
    if (!pages.IsEmpty()) switch_->ShowOnly(pages[0], false);
    minimalClientWidth = 750;
    minimalClientHeight = 400;

    // GetOrAddSubItem adds the element when it is missing, so both pages exist in every setup.
    // Without an info such a page is skipped by Show and, having no nextPage, closes the window
    // with result 1.
    abortPage = new ZuInfoSetupPage(this, ZuString("onabort"), library.GetOrAddSubItem("onabort"), false);
    errorPage = new ZuInfoSetupPage(this, ZuString("onerror"), library.GetOrAddSubItem("onerror"), false);
    for (ZuInfoSetupPage* page : {abortPage, errorPage}) {
        page->finalPage = 1;
        pages.Append(page);
        switch_->Add(page);
    }

    auto* row = new ZuColorBox(this, ZuString("Buttons"));
    row->colorIndex = 4;
    row->layoutRatioY = 0;
    bottom->Add(row);
    auto* buttons = new ZuLayoutHorizontal(row);
    buttons->layoutSpace = 4;
    // The buttons keep their own width at the right end of the row; the filler takes the rest.
    auto* filler = new ZuContainer(row, ZuString("ButtonsFiller"));
    filler->layoutRatioY = 0;
    buttons->Add(filler);
    previousButton = new ZuButton(row, ZuString("Prev"), ZuContent::FromText("< Previous", 0), this,
                                  &ZuSetupWindow::OnPreviousClicked);
    nextButton = new ZuButton(row, ZuString("Next"), ZuContent::FromText("Next >", 0), this,
                              &ZuSetupWindow::OnNextClicked);
    exitButton = new ZuButton(row, ZuString("Exit"), ZuContent::FromText("Exit", 0), this,
                              &ZuSetupWindow::OnExitClicked);
    for (ZuButton* b : {previousButton, nextButton, exitButton}) {
        b->SetFont(4);
        b->layoutRatioX = 0;
        buttons->Add(b);
    }
    nextButton->SetFocus();

    // Closing on Escape would pass by the question and the OnClose call that the Exit button goes
    // through.
    SetFlag(ZuControlFlag::CloseOnEscape, false);
    componentChoice = 1;
    // Comes last because Show needs what is built above: UpdateButtons uses the three buttons, the
    // switch brings the page into view, and a failure goes to errorPage.
    if (!pages.IsEmpty()) pages[0]->Show(ZuSetupPage::Forward);
}

// The worker also uses this window's macros and replaceSettings, members that are destroyed right
// after this body; OnClose returns only once the worker has ended.
ZuSetupWindow::~ZuSetupWindow() {
    // The installation writes the page's controls under the window's lock, which the
    // controls' destruction holds: it ends first.
    for (ZuSetupPage* page : pages)
        if (auto* processing = dynamic_cast<ZuProcessingSetupPage*>(page)) processing->OnClose();
}

void ZuSetupWindow::AddPage(ZuSetupPage* page) { pages.Append(page); }

// The element must exist: both calls are made only after FindSubItem has found it.
void ZuSetupWindow::ReadImage(const char* element, ZuBitmap& into) {
    std::unique_ptr<ZuStream> entry(library_.OpenEntry(library_.FindSubItem(element)));
    into.LoadTGA(*entry, false);
}

// Works in two passes: it collects the products whose uninstaller is still on disk, then asks once
// for all of them and runs the uninstallers one by one. Each product has its own guard in both
// passes. Answering No leaves the products installed and setup goes on.
void ZuSetupWindow::RemoveOlderProducts() {
    for (int32_t i = 0; i < library_.GetChildCount(); ++i) {
        ZuXMLItem* item = library_.GetChild(i);
        if (!item->Name().EqualsNoCase(ZuString("uninstall"))) continue;
        const ZuString subkey = item->Text();
        ZuGuardedVoid("Older products", [&] {
            // Read only: a user without the right to write the store still sees them.
            const ZuString path = ZuPath::Normalize(ZuUninstallRegistration::ReadUninstallString(subkey));
            if (!ZuFileSystem::Exists(path)) return;
            // Both lists grow together and only after the check, so index i means the same product
            // in each.
            olderNames.Append(subkey);
            olderPrograms.Append(path);
        });
    }
    if (olderNames.IsEmpty()) return;
    ZuString question = ZuTranslate(ZuString("Setup needs to uninstall following software from your computer."));
    question += "\n\n";
    question += olderNames.Join(ZuString("\n"));
    question += "\n\n";
    question += ZuTranslate(ZuString("Do you want to proceed?"));
    if (!ZuMessageDialogWindow::AskQuestion(ZuContent::FromString(question, 0), nullptr, true)) return;
    for (int32_t i = 0; i < olderPrograms.Count(); ++i) {
        ZuGuardedVoid("Older products", [&] {
            ZuStringList arguments;
            arguments.Append(ZuString("uninstall"));
            Execute(olderPrograms[i], &arguments, ZuString(), true);
        });
    }
}

void ZuSetupWindow::OnPreviousClicked(ZuOnClickParams*) {
    if (currentPage && Usable(previousButton)) currentPage->OnPreviousButton();
}
void ZuSetupWindow::OnNextClicked(ZuOnClickParams*) {
    if (currentPage && Usable(nextButton)) currentPage->OnNextButton();
}
void ZuSetupWindow::OnExitClicked(ZuOnClickParams*) {
    // Only visibility is tested, because UpdateButtons shows or hides Exit but does not disable
    // it.
    if (currentPage && exitButton->GetFlag(ZuControlFlag::Visible)) currentPage->OnExitButton();
}
