#include "installer/gui/ZuSetupPages.h"

#include "core/ZuException.h"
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

    for (int32_t i = program->GetChildCount() - 1; i >= 0; --i) {
        ZuXMLItem* child = program->GetChild(i);
        if (!child->Name().EqualsNoCase(ZuString("execute")) || child->Text().IsEmpty()) continue;
        auto* box = new ZuCheckBox(this, ZuString(), ZuContentFromMarkup(child->Text()));
        box->BindCheckValue(ZuValueBinding<int8_t>::Own(1));
        boxes.Append(box);
        attached.Append(child);
    }
    if (update) {
        ZuXMLItem* execute = window->definition->GetOrAddSubItem("executeupdate");
        auto* box = new ZuCheckBox(this, ZuString(),
                                   ZuContentFromMarkup(ZuTranslate(ZuString("<b>Search for updates</b><p>The sofware supports automatic "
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
    text->SetContent(ZuContentFromMarkup(body));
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
