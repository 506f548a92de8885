#include "installer/ZuPageProgram.h"

#include "core/ZuException.h"
#include "installer/ZuPathMacros.h"
#include "installer/ZuSetupDefinition.h"
#include "io/xml/ZuXMLItem.h"

namespace {
bool IsAddress(const ZuString& destination) { return destination.FindString(ZuString("://")) >= 0; }
} // namespace

ZuString ZuPageProgram::WorkingFolder(const ZuString& destination) {
    if (IsAddress(destination)) return ZuString();
    int32_t cut = destination.FindLast('\\');
    if (cut < 0) cut = destination.FindLast('/');
    return cut >= 0 ? destination.Left(cut) : ZuString();
}

void ZuPageProgram::RunExecute(ZuXMLItem* execute, const Starter& start, const FailureReporter& report,
                               const std::function<bool(const ZuString&)>& exists) {
    try {
        const ZuString destination = macros_.Expand(execute->GetRequiredAttribute("destination"));
        const bool wait = ZuSetupDefinition::Flag(*execute, "wait", false);
        if (!ZuSetupDefinition::Flag(*execute, "enabled", true)) return;
        if (!IsAddress(destination) && !exists(destination)) return;
        start(destination, WorkingFolder(destination), wait);
    } catch (const ZuException& e) {
        report(e.Message());
    }
}

ZuXMLItem* ZuPageProgram::Advance(const Starter& start, const FailureReporter& report,
                                  const std::function<bool(const ZuString&)>& exists) {
    while (cursor_ < program_->GetChildCount()) {
        ZuXMLItem* child = program_->GetChild(cursor_++);
        if (child->Name().EqualsNoCase(ZuString("info"))) return child;
        if (child->Name().EqualsNoCase(ZuString("execute"))) RunExecute(child, start, report, exists);
    }
    return nullptr;
}

void ZuPageProgram::InfoTexts(const ZuXMLItem& info, const ZuString& product, const ZuString& makerAddress,
                              ZuString& title, ZuString& text) {
    const ZuString type = info.GetAttributeOrEmpty("type");
    const char* fixedTitle = nullptr;
    const char* fixedText = nullptr;
    const bool success = type.EqualsNoCase(ZuString("success"));
    if (success) {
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
        // "introduction" and every other type: the element's own title and text.
        title = info.GetAttribute("title", ZuString());
        text = info.Text();
        return;
    }
    title = ZuFormat(ZuString(fixedTitle), product, product);
    text = ZuFormat(ZuString(fixedText), product, product);
    if (success) {
        text += makerAddress;
        text += "</cred>.";
    }
}
