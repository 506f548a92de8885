/*
 * Builds the wizard's text, licence and installing pages. An information page keeps a cursor into
 * its XML program; entering it, pressing Next and closing it all move that cursor through Advance,
 * which runs the execute steps it passes. The installing page first makes folders and path macros,
 * then hands over to a worker thread that writes files, registration, shortcuts and state. The
 * worker reports through the page's controls under the window's lock, and its finish event leads
 * on to the success or the error page.
 */
#include "installer/gui/ZuSetupPages.h"

#include "installer/gui/ZuSetupChoicePages.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/system/ZuPath.h"
#include "installer/ZuSetupOperations.h"
#include "installer/ZuSetupSystemPaths.h"
#include "installer/ZuShellLink.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuPageProgram.h"
#include "installer/ZuUninstallRegistration.h"
#include "io/xml/ZuXMLItem.h"

#include <memory>
#include <string>

// ---- information pages

ZuInfoSetupPage::ZuInfoSetupPage(ZuSetupWindow* window, const ZuString& name, ZuXMLItem* programElement, bool update)
    : ZuSetupPage(window, name), program(programElement) {
    header = new ZuStaticHeader(this, ZuString("title"), ZuString());
    (new ZuLayoutTop(this))->Add(header);
    text = new ZuStaticMultiLine(this, ZuString("info"), ZuString(), 0);
    text->minimalClientWidth = text->minimalClientHeight = 400;
    text->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    SetClientControl(text);

    // Runs backwards because each box is added to the bottom of the page and the first one added
    // lies lowest. Execute steps A, B, C give boxes C, B, A, which read A, B, C from the top.
    for (int32_t i = program->GetChildCount() - 1; i >= 0; --i) {
        ZuXMLItem* child = program->GetChild(i);
        if (!child->Name().EqualsNoCase(ZuString("execute")) || child->Text().IsEmpty()) continue;
        auto* box = new ZuCheckBox(this, ZuString(), FromStml(child->Text()));
        box->BindCheckValue(ZuValueBinding<int8_t>::Own(1));
        boxes.Append(box);
        attached.Append(child);
    }
    if (update) {
        // This element hangs under the definition's root, not under the page's program, so the
        // page's own walk does not pass it; the box only records the choice there.
        ZuXMLItem* execute = window->definition->GetOrAddSubItem("executeupdate");
        auto* box = new ZuCheckBox(this, ZuString(),
                                   FromStml(ZuTranslate(ZuString("<b>Search for updates</b><p>The sofware supports automatic "
                                                               "update management. It is highly recommended to update "
                                                               "it now."))));
        box->BindCheckValue(ZuValueBinding<int8_t>::Own(0));
        // Written at once so that the element agrees with the unticked box even if the user never
        // clicks it.
        execute->SetAttributeInt("enabled", 0);
        boxes.Append(box);
        attached.Append(execute);
    }
    for (int32_t i = 0; i < boxes.Count(); ++i) {
        ZuCheckBox* box = boxes[i];
        (new ZuLayoutBottom(this))->Add(box);
        box->changeEvent.Connect(this, &ZuInfoSetupPage::OnExecuteClicked);
        box->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
        box->aspectFactor = kZuSetupTextAspect;
        box->layoutRatioY = 0;
    }
    if (!boxes.IsEmpty()) new ZuLayoutOccupyBorder(this, 0, 0, 0, 64);
}

// The lists boxes and attached are filled in pairs, so index i means the same step in both; adding
// to one alone would make a box switch the wrong element.
void ZuInfoSetupPage::OnExecuteClicked(ZuOnNotifyParams* params) {
    for (int32_t i = 0; i < boxes.Count(); ++i)
        if (static_cast<ZuObject*>(boxes[i]) == params->sender)
            attached[i]->SetAttributeInt("enabled", boxes[i]->GetState() != 0 ? 1 : 0);
}

// Each call builds a new walker, so the position lives in the page's cursor. If it were not taken
// back after the walk, the next call would run the same execute steps again.
ZuXMLItem* ZuInfoSetupPage::Advance() {
    ZuPageProgram walk(program, Window()->macros);
    walk.SetCursor(cursor);
    ZuXMLItem* info = walk.Advance(
        [](const ZuString& destination, const ZuString& folder, bool wait) {
            ZuSetupWindow::Execute(destination, nullptr, folder, wait);
        },
        [this](const ZuString& message) { ZuMessageDialogWindow::ShowError(message, this); },
        [](const ZuString& path) { return ZuFileSystem::Exists(path); });
    cursor = walk.Cursor();
    return info;
}

void ZuInfoSetupPage::GetInfoTexts(ZuXMLItem* info, ZuString& title, ZuString& body) const {
    ZuPageProgram::InfoTexts(*info, Window()->name, ZuString(ZuUninstallRegistration::kMakerAddress), title, body);
}

// Entering the page in either direction restarts its program. With the steps execute, info,
// execute, entering runs the first and shows the info; Next then runs the last, finds no further
// info and leaves. A program without any info runs to its end here and the page is skipped.
bool ZuInfoSetupPage::IsSkipped(int32_t) {
    cursor = 0;
    return OnNext();
}

bool ZuInfoSetupPage::OnNext() {
    ZuXMLItem* info = Advance();
    if (!info) return true;
    ZuString title, body;
    GetInfoTexts(info, title, body);
    header->SetText(title);
    screen = body;
    text->SetContent(FromStml(body));
    return false;
}

// Closing walks the rest of the program: info screens are passed unseen, but execute steps still
// ahead are run.
void ZuInfoSetupPage::OnClose() {
    while (Advance()) {
    }
}

// ---- the installing page

namespace {

// The engine's texts and bars on the page, written from the install thread under the
// window's lock.
class PageProgress : public ZuSetupProgress {
public:
    explicit PageProgress(ZuProcessingSetupPage& page) : page_(page) {}
    void SetStatus(const ZuString& text) override { SetText(page_.info, text); }
    void SetFileText(const ZuString& text) override { SetText(page_.fileInfo, text); }
    void SetFileProgress(int64_t position, int64_t range) override { Set(page_.fileProgress, position, range); }
    void SetTotalProgress(int64_t position, int64_t range) override { Set(page_.totalProgress, position, range); }

private:
    static void SetText(ZuStatic* text, const ZuString& value) {
        ZuScopedAccess access(text->root ? text->root->lock : nullptr, ZuSynchronizationObject::kExclusive);
        text->SetContent(ZuContent::FromString(value, 0));
    }
    void Set(ZuProgressBar* bar, int64_t position, int64_t range) {
        ZuScopedAccess access(bar->root ? bar->root->lock : nullptr, ZuSynchronizationObject::kExclusive);
        bar->SetRangeAndPosition(0, static_cast<double>(range), static_cast<double>(position));
    }
    ZuProcessingSetupPage& page_;
};

} // namespace

ZuProcessingSetupPage::ZuProcessingSetupPage(ZuSetupWindow* window) : ZuSetupPage(window, ZuString("processing")) {
    auto* header =
        new ZuStaticHeader(this, ZuString("header"), ZuTranslate(ZuString("Setup is now installing the software, please wait.")));
    (new ZuLayoutTop(this))->Add(header);
    info = new ZuStatic(this, ZuString("Info"), ZuContent(), false);
    info->SetFont(1);
    AddLabeledControl(ZuTranslate(ZuString("Actually performing")), info);
    fileInfo = new ZuStatic(this, ZuString("FileInfo"), ZuContent(), false);
    AddLabeledControl(ZuString(), fileInfo);
    auto* space = new ZuContainer(this, ZuString("space"));
    space->layoutRatioX = space->layoutRatioY = 0;
    space->minimalClientHeight = 24;
    AddLabeledControl(ZuString(), space);
    totalProgress = new ZuProgressBar(this, ZuString("TotalProgess"), 0, 100);
    AddLabeledControl(ZuTranslate(ZuString("Total progress")), totalProgress);
    fileProgress = new ZuProgressBar(this, ZuString("OpProgress"), 0, 100);
    AddLabeledControl(ZuTranslate(ZuString("File progress")), fileProgress);
    // The finish event goes through the global event processor, so OnInstallFinished runs on the
    // GUI thread, where it may switch pages and open a message box.
    thread.SetProcessor(&ZuEventProcessor::Global());
    thread.FinishEvent().Connect(this, &ZuProcessingSetupPage::OnInstallFinished);
    mainPath = ZuSetupSystemPaths::Get(ZuFileSystem::PathData);
}

// Disconnecting comes first so that no finish event reaches a page being destroyed; the wait
// follows because the worker still uses the page and its controls.
ZuProcessingSetupPage::~ZuProcessingSetupPage() {
    thread.FinishEvent().Disconnect(this);
    thread.Wait(-1);
}

// Thread() writes errorMessage and failed, which belong to this class; waiting here keeps them
// alive until the body has ended, which a wait in the base destructor could not do.
ZuProcessingSetupPage::InstallThread::~InstallThread() { Wait(-1); }

// The macros must exist before the worker expands destinations with them. The first directory in
// the definition is the main one: with app and data, app is made in any case and becomes mainPath,
// data only when used. A ZuException from here is caught by Show, which turns to the error page.
bool ZuProcessingSetupPage::IsSkipped(int32_t) {
    ZuSetupWindow* w = Window();
    bool first = true;
    for (int32_t i = 0; i < w->definition->GetChildCount(); ++i) {
        ZuXMLItem* directory = w->definition->GetChild(i);
        if (!directory->Name().EqualsNoCase(ZuString("directory"))) continue;
        const ZuString path = directory->GetRequiredAttribute("path");
        const ZuString id = directory->GetRequiredAttribute("id");
        w->AddPathMacro(id, path);
        // The main folder, and the folders the chosen components install into: a folder for
        // a setup type not chosen (the machine's, for one) is not made.
        if (first || ZuDirectorySetupPage::IsUsed(*w->definition, id)) ZuFileSystem::CreatePath(path);
        if (first) mainPath = path;
        first = false;
    }
    return false;
}

// The worker reads page as soon as it runs, so it is set before Start.
void ZuProcessingSetupPage::OnShown() {
    thread.page = this;
    thread.Start();
}

// The order matters: destinations are resolved before the plan, setup.exe is in place before its
// path is registered, and the shortcut folder exists before shortcuts go in. A ZuException at any
// point skips the steps that are left.
int32_t ZuProcessingSetupPage::InstallThread::Thread() {
    ZuSetupWindow* w = page->Window();
    ZuXMLItem& root = *w->definition;
    adminRights = w->adminRights;
    try {
        const auto expand = [w](const ZuString& text) { return w->ExpandPathMacros(text); };
        ZuSetupOperations::ResolveDestinations(root, expand);
        PageProgress progress(*page);
        {
            ZuSetupOperations operations;
            operations.settings = w->replaceSettings;
            operations.Plan(root, &w->Library(), &progress, false);
        }
        // Without a chosen directory the main folder is the machine's data folder, made when missing.
        ZuFileSystem::CreatePath(page->mainPath);
        const ZuString program = ZuPath::Join(page->mainPath, ZuString("setup.exe"));
        {
            std::unique_ptr<ZuStream> image(ZuSetupWindow::OpenProgramImage());
            ZuSetupReplaceFile(*image, program, 0755, w->replaceSettings);
        }
        w->setupProgramPath = program;
        ZuUninstallRegistration::Write(root, program);
        progress.SetStatus(ZuTranslate(ZuString("Creating shortcuts...")));
        ZuShortcuts::Context context;
        context.adminRights = adminRights != 0;
        context.mainDirectory = page->mainPath;
        context.expandPathMacros = expand;
        const ZuString shortcuts = ZuShortcuts::ProgramsFolder(context.adminRights);
        ZuFileSystem::CreatePath(shortcuts);
        ZuShortcuts::CreateAll(context, shortcuts, root);
        // Both values are set before saving so that setup.state contains them. The file comes
        // last, so it is written only after the earlier steps have passed.
        root.SetAttribute("mainpath", page->mainPath);
        root.SetAttributeInt("adminrights", adminRights != 0 ? 1 : 0);
        root.SaveToFile(ZuPath::Join(page->mainPath, ZuString("setup.state")), true, ZuString("utf-8"));
    } catch (const ZuException& e) {
        // The failure is kept as a text and a flag for the GUI thread; the return value is 0
        // either way and says nothing about it.
        errorMessage = e.Message();
        failed = true;
    }
    return 0;
}

// Unlike the destructor, this also asks the worker to stop, but it still blocks until the worker
// has ended.
void ZuProcessingSetupPage::OnClose() {
    thread.FinishEvent().Disconnect(this);
    thread.RequestStop();
    thread.Wait(-1);
}

void ZuProcessingSetupPage::OnInstallFinished(ZuOnThreadNotifyParams*) {
    // Joins the worker before reading failed and errorMessage, which it writes without a lock.
    thread.Wait(-1);
    if (thread.failed) {
        ZuMessageDialogWindow::ShowError(thread.errorMessage, this);
        Finished(false);
        return;
    }
    Finished(true);
}

// Walks on directly instead of through OnNextButton, which would refuse because CanGoNext is false
// on this page.
void ZuProcessingSetupPage::Finished(bool succeeded) {
    HidePage();
    ZuSetupPage* target = succeeded ? nextPage : static_cast<ZuSetupPage*>(Window()->errorPage);
    if (target) target->Show(Forward);
    else Window()->CloseWithResult(1);
}

// ---- licence agreement

ZuString ZuLicenceSetupPage::LicenceText(const std::string& bytes) {
    // Each byte becomes the code point of the same value, so 0xE9 becomes U+00E9 as in Latin-1.
    // The bytes 41 0D 0A 42 00 give A, line feed, B, line feed: the carriage return drops out and
    // the NUL ends a line.
    ZuString text;
    text.Reserve(static_cast<int32_t>(bytes.size()));
    // Unsigned matters: where char is signed, bytes from 0x80 up would be negative and be dropped
    // by the test against 0x20.
    for (unsigned char c : bytes) {
        if (c == 0) c = '\n';
        if (c < 0x20 && c != '\t' && c != '\n') continue;
        if (c == 0x7F) continue;
        text += static_cast<char16_t>(c);
    }
    return text;
}

ZuLicenceSetupPage::ZuLicenceSetupPage(ZuSetupWindow* window, const ZuString& name, ZuXMLItem* licence)
    : ZuSetupPage(window, name) {
    std::string bytes;
    {
        std::unique_ptr<ZuStream> entry(window->Library().OpenEntry(licence));
        char buffer[4096];
        for (;;) {
            const int32_t n = entry->Read(buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
    }
    header = new ZuStaticHeader(
        this, ZuString("header"),
        ZuTranslate(ZuString("Please read the following Licence Agreement. Use the scrollbar to view the rest of the "
                             "agreement.")));
    (new ZuLayoutTop(this))->Add(header);
    edit = new ZuMultiLineEdit(this, ZuString("licenceedit"), LicenceText(bytes));
    edit->SetReadOnly(true);
    SetClientControl(edit);
    agree = new ZuCheckBox(this, ZuString("licenceagree"),
                           ZuContent::FromString(licence->GetAttribute(
                                                     "agreetext", ZuTranslate(ZuString("I agree to the licence terms."))),
                                                 0));
    agree->BindCheckValue(ZuValueBinding<int8_t>::Own(0));
    // Each change of the box asks CanGoNext again through UpdateButtons; otherwise Next would keep
    // the state it had when the page was shown.
    agree->changeEvent.Connect(static_cast<ZuSetupPage*>(this), &ZuSetupPage::OnChoiceClicked);
    (new ZuLayoutBottom(this))->Add(agree);
}

bool ZuLicenceSetupPage::CanGoNext() { return agree->GetState() != 0; }
