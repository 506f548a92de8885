#include "installer/gui/ZuSetupPages.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSetupDefinition.h"
#include "installer/ZuUninstallRegistration.h"
#include "io/xml/ZuXMLItem.h"

#include <memory>
#include <string>

namespace {

ZuContent Markup(const ZuString& text) {
    ZuContent made;
    ZuContentData& data = made.MakePrivate();
    if (ZuGetContentMarkupService()) ZuContentSetSTML(data, text);
    else data.SetText(text);
    return made;
}

bool Flag(ZuXMLItem& item, const char* name, bool fallback) {
    return ZuSetupDefinition::Flag(item, name, fallback);
}

} // namespace

// ---- information pages

ZuInfoSetupPage::ZuInfoSetupPage(ZuSetupWindow* window, const ZuString& name, ZuXMLItem* programElement, bool update)
    : ZuSetupPage(window, name), program(programElement) {
    header = new ZuStaticHeader(this, ZuString("title"), ZuString());
    (new ZuLayoutTop(this))->Add(header);
    text = new ZuStaticMultiLine(this, ZuString("info"), ZuString(), 0);
    text->minimalClientWidth = text->minimalClientHeight = 400;
    text->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    SetClientControl(text);

    for (int32_t i = program->GetChildCount() - 1; i >= 0; --i) {
        ZuXMLItem* child = program->GetChild(i);
        if (!child->Name().EqualsNoCase(ZuString("execute")) || child->Text().IsEmpty()) continue;
        auto* box = new ZuCheckBox(this, ZuString(), Markup(child->Text()));
        box->BindCheckValue(ZuValueBinding<int8_t>::Own(1));
        boxes.Append(box);
        attached.Append(child);
    }
    if (update) {
        ZuXMLItem* execute = window->definition->GetOrAddSubItem("executeupdate");
        auto* box = new ZuCheckBox(this, ZuString(),
                                   Markup(ZuTranslate(ZuString("<b>Search for updates</b><p>The sofware supports automatic "
                                                               "update management. It is highly recommended to update "
                                                               "it now."))));
        box->BindCheckValue(ZuValueBinding<int8_t>::Own(0));
        execute->SetAttributeInt("enabled", 0);
        boxes.Append(box);
        attached.Append(execute);
    }
    for (int32_t i = 0; i < boxes.Count(); ++i) {
        ZuCheckBox* box = boxes[i];
        (new ZuLayoutBottom(this))->Add(box);
        box->changeEvent.Connect(this, &ZuInfoSetupPage::OnExecuteClicked);
        box->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
        box->layoutRatioY = 0;
    }
    if (!boxes.IsEmpty()) new ZuLayoutOccupyBorder(this, 0, 0, 0, 64);
}

void ZuInfoSetupPage::OnExecuteClicked(ZuOnNotifyParams* params) {
    for (int32_t i = 0; i < boxes.Count(); ++i)
        if (static_cast<ZuObject*>(boxes[i]) == params->sender)
            attached[i]->SetAttributeInt("enabled", boxes[i]->GetState() != 0 ? 1 : 0);
}

void ZuInfoSetupPage::RunExecute(ZuXMLItem* execute) {
    try {
        const ZuString destination = ExpandPathMacros(execute->GetRequiredAttribute("destination"));
        const bool wait = Flag(*execute, "wait", false);
        if (!Flag(*execute, "enabled", true)) return;
        const bool address = destination.FindString(ZuString("://")) >= 0;
        if (!address && !ZuFileSystem::Exists(destination)) return;
        // A web address has no working folder: no chdir could enter a part of it.
        ZuString folder;
        if (!address) {
            int32_t cut = destination.FindLast('\\');
            if (cut < 0) cut = destination.FindLast('/');
            if (cut >= 0) folder = destination.Left(cut);
        }
        ZuSetupWindow::Execute(destination, nullptr, folder, wait);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

ZuXMLItem* ZuInfoSetupPage::Advance() {
    while (cursor < program->GetChildCount()) {
        ZuXMLItem* child = program->GetChild(cursor++);
        if (child->Name().EqualsNoCase(ZuString("info"))) return child;
        if (child->Name().EqualsNoCase(ZuString("execute"))) RunExecute(child);
    }
    return nullptr;
}

void ZuInfoSetupPage::GetInfoTexts(ZuXMLItem* info, ZuString& title, ZuString& body) const {
    const ZuString type = info->GetAttributeOrEmpty("type");
    const char* fixedTitle = nullptr;
    const char* fixedText = nullptr;
    ZuString successText;
    if (type.EqualsNoCase(ZuString("success"))) {
        fixedTitle = "Installation successfuly finished.";
        fixedText = "<p>Thank you for choosing {0}. For more information about Quillstone products see <cred>";
    } else if (type.EqualsNoCase(ZuString("error"))) {
        fixedTitle = "Installation has not been completed.";
        fixedText = "An error occured during installation. It is usually caused by corrupt installation files or "
                    "insufficient rights.";
    } else if (type.EqualsNoCase(ZuString("abort"))) {
        fixedTitle = "Installation has been aborted.";
        fixedText = "You have aborted the installation. Launch the installation wizard again to install the software.";
    }
    if (!fixedTitle) {
        // "introduction" and any other type: the element's own title and text.
        title = info->GetAttribute("title", ZuString());
        body = info->Text();
        return;
    }
    const ZuString& product = Window()->name;
    title = ZuFormat(ZuString(fixedTitle), product, product);
    body = ZuFormat(ZuString(fixedText), product, product);
    if (type.EqualsNoCase(ZuString("success"))) {
        body += ZuUninstallRegistration::kMakerAddress;
        body += "</cred>.";
    }
}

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
    text->SetContent(Markup(body));
    return false;
}

void ZuInfoSetupPage::OnClose() {
    while (Advance()) {
    }
}

// ---- the installing page's end

void ZuProcessingSetupPage::Finished(bool succeeded) {
    Hide();
    ZuSetupPage* target = succeeded ? nextPage : static_cast<ZuSetupPage*>(Window()->errorPage);
    if (target) target->Show(Forward);
    else Window()->CloseWithResult(1);
}

// ---- licence agreement

ZuString ZuLicenceSetupPage::LicenceText(const std::string& bytes) {
    ZuString text;
    text.Reserve(static_cast<int32_t>(bytes.size()));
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
    agree->changeEvent.Connect(static_cast<ZuSetupPage*>(this), &ZuSetupPage::OnChoiceClicked);
    (new ZuLayoutBottom(this))->Add(agree);
}

bool ZuLicenceSetupPage::CanGoNext() { return agree->GetState() != 0; }
