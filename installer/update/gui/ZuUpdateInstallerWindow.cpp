#include "installer/update/gui/ZuUpdateInstallerWindow.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "installer/gui/ZuSetupWindow.h"
#include "installer/update/ZuFileTexts.h"
#include "io/xml/ZuXMLItem.h"

#include <utility>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t R = ZuSynchronizationObject::kShared;

ZuUpdateInstallerWindow::StartHook& Hook() {
    static ZuUpdateInstallerWindow::StartHook hook;
    return hook;
}

bool Flag(const ZuXMLItem& item, const char* name) { return item.GetAttribute(name, "0").ToInteger(10) != 0; }

int64_t SizeOf(const ZuXMLItem& entry) { return entry.GetRequiredAttribute("size").ToInteger(10); }

} // namespace

// ---- lists

ZuUpdateInstallerWindow::ListBoxType::ListBoxType(ZuControl* parent, const ZuString& name,
                                                  const std::vector<ZuXMLItem*>* elements)
    : ZuListBox(parent, name), elements_(elements) {
    itemHeight = 0;
    minimalClientHeight = 150;
}

void ZuUpdateInstallerWindow::ListBoxType::RebuildItems() {
    {
        ZuScopedAccess access(WindowLock(), W);
        EnsureItemList();
        RemoveAllItems();
        rowMarkup.clear();
        for (ZuXMLItem* element : *elements_) {
            const ZuString name = element->GetRequiredAttribute("name");
            const int64_t size = SizeOf(*element);
            ZuDateTime time = ZuDateTime::Parse(element->GetRequiredAttribute("time"));
            const ZuString row = ZuFormat(
                ZuString("<tr><td valign=center width=140><center>{0}<center><i>{1}</i></td><td><justify><b>{2}</b>"
                         "</justify>{3}</td></tr>"),
                ZuFileSizeText(size), ZuFileTimeText(time), name, element->GetText());
            rowMarkup.push_back(row);
            AddItem(new ZuListBoxItem(FromStml(row), ZuListItemFlag::Default));
        }
    }
    Update();
}

// ---- the thread

int32_t ZuUpdateInstallerWindow::ZuProcessingThread::Thread() {
    if (owner) owner->ProcessSelected();
    return 0;
}

// ---- the window

void ZuUpdateInstallerWindow::SetStartHook(StartHook hook) { Hook() = std::move(hook); }

ZuUpdateInstallerWindow::ZuUpdateInstallerWindow(const ZuUpdateSettings& settings, ZuPackageEngine& engine,
                                                 ZuXMLItem* packageElement, ZuStream* packageStream,
                                                 const ZuString& packageSignature, ZuStream* signedBytes)
    : ZuWindow(nullptr, ZuString("updateinstaller"), ZuTranslate("Update installer"), true),
      session_(settings, engine), packageElement_(packageElement), packageStream_(packageStream),
      packageSignature_(packageSignature), signedBytes_(signedBytes), guiThread_(std::this_thread::get_id()) {
    session_.LoadState();
    guiCallEvent_.Connect(this, &ZuUpdateInstallerWindow::OnGuiCall);

    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::AutoSaveState, false);
    ZuGradientHeader::Create(this, ZuContent::FromString(
                                       session_.State().GetRequiredAttribute("name").Concat(ZuTranslate(" update manager")), 0));
    auto* bottom = new ZuLayoutBottom(this);
    auto* row = new ZuPanel(this, ZuString("Buttons"), false);
    row->layoutRatioY = 0;
    bottom->Add(row);
    auto* buttons = new ZuLayoutHorizontal(row);
    buttons->layoutSpace = 4;
    processButton = new ZuButton(row, ZuString("Process"),
                                 ZuContent::FromString(ZuTranslate(IsPackageMode() ? "Install" : "Download and install"), 0),
                                 this, &ZuUpdateInstallerWindow::OnProcess);
    exitButton = new ZuButton(row, ZuString("Exit"), ZuContent::FromString(ZuTranslate("Exit"), 0), this,
                              &ZuUpdateInstallerWindow::OnClose);
    for (ZuButton* b : {processButton, exitButton}) {
        b->SetFont(4);
        buttons->Add(b);
    }
    processButton->SetDefault();

    switchLayout = new ZuLayoutSwitch(this);
    settingsPanel = new ZuContainer(this, ZuString("settings"));
    settingsPanel->minimalClientHeight = 200;
    processingPanel = new ZuContainer(this, ZuString("processing"));
    switchLayout->Add(settingsPanel);
    switchLayout->Add(processingPanel);

    if (IsPackageMode()) {
        ZuString markup(Flag(*packageElement_, "package")
                            ? "<justify>You are going to install a package with following information:<p><p>"
                            : "<justify>You are going to install an update with following information:<p><p>");
        markup.Append(ZuFormat(ZuString("<b>{0}</b><p><p>{1}"), packageElement_->GetAttribute("name", ""),
                               packageElement_->GetText()));
        auto* info = new ZuStaticMultiLine(settingsPanel, ZuString("info"), markup, 0);
        info->minimalClientWidth = 600;
        info->layoutRatioX = info->layoutRatioY = 100;
        info->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
        settingsPanel->SetClientControl(info);
    } else {
        auto* column = new ZuLayoutVertical(settingsPanel);
        auto* updatesLabel = new ZuStatic(settingsPanel, ZuString(), ZuContent::FromText("Available updates", 0), true);
        updatesLabel->layoutRatioY = 0;
        updatesList = new ListBoxType(settingsPanel, ZuString("UpdatesListBox"), &updates_);
        auto* spacer = new ZuSpacer(settingsPanel, ZuString(), 8, 8);
        auto* packagesLabel = new ZuStatic(settingsPanel, ZuString(), ZuContent::FromText("Available packages", 0), true);
        packagesLabel->layoutRatioY = 0;
        packagesList = new ListBoxType(settingsPanel, ZuString("PackagesListBox"), &packages_);
        packagesList->SetListFlag(ZuListBoxFlag::ItemChecks, true);
        packagesList->CheckEvent.Connect(this, &ZuUpdateInstallerWindow::OnPackageItem);
        summaryText = new ZuStaticMultiLine(settingsPanel, ZuString("info"), ZuString(), 0);
        summaryText->layoutRatioY = 0;
        for (ZuControl* c : std::initializer_list<ZuControl*>{updatesLabel, updatesList, spacer, packagesLabel,
                                                              packagesList, summaryText})
            column->Add(c);
    }
    minimalClientWidth = 400;

    processingText = new ZuStaticMultiLine(processingPanel, ZuString("info"), ZuTranslate("Processing files..."), 0);
    processingText->SetFont(1);
    processingText->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    (new ZuLayoutTop(processingPanel))->Add(processingText);
    new ZuLayoutGrid(processingPanel, 2, 0);
    totalProgress = new ZuProgressBar(processingPanel, ZuString("totalprogress"), 0, 100);
    processingPanel->AddLabeledControl(ZuTranslate("Total progress"), totalProgress);
    fileInfo = new ZuStatic(processingPanel, ZuString("fileinfo"), ZuContent::FromString(ZuTranslate("Processing files..."), 0),
                            false);
    processingPanel->AddLabeledControl(ZuString(), fileInfo);
    fileProgress = new ZuProgressBar(processingPanel, ZuString("opprogress"), 0, 100);
    processingPanel->AddLabeledControl(ZuTranslate("File progress"), fileProgress);

    switchLayout->ShowOnly(settingsPanel, false);
    if (!IsPackageMode()) SummaryText();
}

ZuUpdateInstallerWindow::~ZuUpdateInstallerWindow() {
    {
        std::lock_guard<std::mutex> lock(callMutex_);
        closing_ = true;
        callDone_.notify_all();
    }
    thread_.RequestStop();
    thread_.Wait(-1);
    guiCallEvent_.Disconnect(this);
}

bool ZuUpdateInstallerWindow::FetchIndex() {
    ZuString message;
    if (!session_.FetchIndex(message)) {
        const bool noServer = session_.Server().host.IsEmpty();
        if (noServer) ZuMessageDialogWindow::ShowError(message, this);
        else ZuMessageDialogWindow::ShowInformation(ZuContent::FromString(message, 0), this);
        CloseWithResult(1);
        return false;
    }
    updates_ = session_.Updates();
    packages_ = session_.Packages();
    updatesList->RebuildItems();
    packagesList->RebuildItems();
    SummaryText();
    return true;
}

std::vector<ZuXMLItem*> ZuUpdateInstallerWindow::CheckedPackages() {
    std::vector<ZuXMLItem*> checked;
    ZuScopedAccess access(WindowLock(), R);
    for (size_t i = 0; i < packages_.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        if (packagesList->IsValidIndexLocked(index) && (packagesList->GetItem(index)->GetFlags() & 3) != 0)
            checked.push_back(packages_[i]);
    }
    return checked;
}

void ZuUpdateInstallerWindow::SummaryText() {
    if (!summaryText) return;
    int64_t updatesSize = 0, checkedSize = 0;
    for (ZuXMLItem* u : updates_) updatesSize += SizeOf(*u);
    const std::vector<ZuXMLItem*> checked = CheckedPackages();
    for (ZuXMLItem* p : checked) checkedSize += SizeOf(*p);
    entriesToProcess = static_cast<int32_t>(updates_.size() + checked.size());
    processButton->SetEnabled(entriesToProcess > 0);
    const ZuString markup = ZuFormat(
        ZuString("<tr><td><p>Number of updates: {0}<p>Size: {1}</td><td><p>Number of packages: {2} of {3}<p>Size: {4}"
                 "</td><td valign=center><p><b>To download: <cred>{5}</cred></b>"),
        static_cast<int32_t>(updates_.size()), ZuFileSizeText(updatesSize), static_cast<int32_t>(checked.size()),
        static_cast<int32_t>(packages_.size()), ZuFileSizeText(checkedSize), ZuFileSizeText(updatesSize + checkedSize));
    summaryMarkup = markup;
    summaryText->SetContent(FromStml(markup));
}

void ZuUpdateInstallerWindow::OnPackageItem(ZuOnItemParams<ZuListBoxItem*>*) {
    ZuGuardedVoid("ZuUpdateInstallerWindow::SummaryText", [&] { SummaryText(); });
}

void ZuUpdateInstallerWindow::OnProcess(ZuOnClickParams*) {
    switchLayout->ShowOnly(processingPanel, true);
    processButton->SetEnabled(false);
    if (IsPackageMode()) exitButton->SetEnabled(false);
    thread_.SetProcessor(&ZuEventProcessor::Global());
    thread_.FinishEvent().Connect(this, &ZuUpdateInstallerWindow::OnFinished);
    thread_.owner = this;
    thread_.Start();
}

void ZuUpdateInstallerWindow::ProcessSelected() {
    if (IsPackageMode()) {
        try {
            session_.InstallPackage(*packageElement_, *packageStream_, packageSignature_, *this, false, signedBytes_);
        } catch (const ZuException& e) {
            errorText = e.Message();
        }
        return;
    }
    std::vector<ZuXMLItem*> entries = updates_;
    for (ZuXMLItem* p : CheckedPackages()) entries.push_back(p);
    errorText = session_.ProcessEntries(entries, [this] { return thread_.IsStopping(); }, *this);
}

void ZuUpdateInstallerWindow::OnClose(ZuOnClickParams*) {
    ZuGuardedVoid("ZuUpdateInstallerWindow::OnClose", [&] {
        if (thread_.HasSystemThread()) {
            if (!ZuMessageDialogWindow::AskQuestion(
                    ZuContent::FromString(ZuTranslate("Are you sure you want to terminate the installation?"), 0), this, true))
                return;
            thread_.RequestStop();
            ZuMessageDialogWindow::ShowInformation(
                ZuContent::FromString(ZuTranslate("Program will terminate as soon as current update is installed."), 0), this);
            return;
        }
        if (ZuMessageDialogWindow::AskQuestion(
                ZuContent::FromString(ZuTranslate("Are you sure you want to close the application?"), 0), this, true))
            CloseWithResult(1);
    });
}

void ZuUpdateInstallerWindow::OnFinished(ZuOnThreadNotifyParams*) {
    ZuGuardedVoid("ZuUpdateInstallerWindow::OnFinished", [&] {
        if (!errorText.IsEmpty()) ZuMessageDialogWindow::ShowError(errorText, this);
        else
            ZuMessageDialogWindow::ShowInformation(
                ZuContent::FromString(ZuTranslate("Updates has been successfuly installed."), 0), this);
        CloseWithResult(1);
    });
}

// ---- what the worker shows

void ZuUpdateInstallerWindow::SetProcessingText(const ZuString& stml) {
    processingText->SetContent(FromStml(stml));
}

void ZuUpdateInstallerWindow::SetFileInfo(const ZuString& text) { fileInfo->SetContent(ZuContent::FromString(text, 0)); }

void ZuUpdateInstallerWindow::SetBar(ZuProgressBar* bar, double position, double range) {
    bar->SetRangeAndPosition(0, range, position);
    bar->Invalidate();
}

void ZuUpdateInstallerWindow::SetFileProgress(double position, double range) { SetBar(fileProgress, position, range); }
void ZuUpdateInstallerWindow::SetTotalProgress(double position, double range) { SetBar(totalProgress, position, range); }
void ZuUpdateInstallerWindow::AddTotalProgress(double delta) { totalProgress->SetPosition(totalProgress->position + delta); }

void ZuUpdateInstallerWindow::ShowInformation(const ZuString& text, bool markup) {
    OnGuiThread([&] {
        ZuMessageDialogWindow::ShowInformation(markup ? FromStml(text) : ZuContent::FromString(text, 0),
                                               totalProgress);
    });
}

void ZuUpdateInstallerWindow::Start(const ZuString& program, const ZuString& folder, bool wait) {
    if (Hook()) return Hook()(program, folder, wait);
    ZuUpdateView::Start(program, folder, wait);
}

void ZuUpdateInstallerWindow::OnGuiThread(const std::function<void()>& call) {
    if (std::this_thread::get_id() == guiThread_) {
        call();
        return;
    }
    std::unique_lock<std::mutex> lock(callMutex_);
    if (closing_) return;
    call_ = call;
    callFinished_ = false;
    guiCallEvent_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(static_cast<ZuControl*>(this)));
    ZuEventProcessor::Global().WakeUp();
    callDone_.wait(lock, [this] { return callFinished_ || closing_; });
}

void ZuUpdateInstallerWindow::OnGuiCall(ZuOnNotifyParams*) {
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> lock(callMutex_);
        call = call_;
    }
    ZuGuardedVoid("ZuUpdateInstallerWindow::OnGuiCall", [&] {
        if (call) call();
    });
    std::lock_guard<std::mutex> lock(callMutex_);
    callFinished_ = true;
    callDone_.notify_all();
}

void ZuRunUpdateManager(const ZuUpdateSettings& settings, ZuPackageEngine& engine) {
    ZuUpdateInstallerWindow window(settings, engine);
    window.Show();
    if (window.FetchIndex()) window.ShowModal();
}

void ZuRunUpdatePackage(const ZuUpdateSettings& settings, ZuPackageEngine& engine, ZuXMLItem& element, ZuStream& package,
                        const ZuString& signature, ZuStream* signedBytes) {
    ZuUpdateInstallerWindow window(settings, engine, &element, &package, signature, signedBytes);
    window.ShowModal();
}
