#include "dialogs/ZuHelpWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "dialogs/ZuDialogCursor.h"
#include "dialogs/ZuDialogLayout.h"
#include "dialogs/ZuDocumentation.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/scroll/ZuScroller.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/stml/ZuSTMLContent.h"

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
// Plain text, wrapped, centred.
constexpr uint32_t kPlainText = 24;
constexpr int32_t kHelpMinimalClientHeight = 400;

const char* const kEntrySeparator = "<justify><s/></justify>";
const char* const kHeadingStart = "<center invert=1 singleline=1><l2>";
const char* const kHeadingEnd = "</l2></center>";

ZuString Heading(const char* text) {
    ZuString s(kHeadingStart);
    s.Append(ZuTranslate(ZuString(text)));
    s.AppendText(kHeadingEnd);
    return s;
}

} // namespace

const char* const ZuHelp::kTagSetHeader =
    "<tagset name=\"name\"><b><cred></tagset>"
    "<tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset>"
    "<tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset>"
    "<tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset>"
    "<tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>";

ZuViewerWindow::ZuViewerWindow(ZuControl* parent, const ZuString& windowName, const ZuContent& content,
                               const ZuString& title, bool taskBar)
    : ZuWindow(parent, windowName, title.IsEmpty() ? ZuTranslate(ZuString("Information")) : title, taskBar) {
    ZuScopedAccess access(WindowLock(), W);
    viewer = new ZuViewer(this, ZuString("viewer"), content, true);
    viewer->SetControlType(ZuControlType::NoBackground);
    SetClientControl(viewer);
    buttons.CreateOkCancel(this, false);
}

void ZuShowHelpWindow(const ZuContent& content, ZuControl* owner, const ZuString& title) {
    // The override goes for the run and comes back on every way out.
    ZuDialogCursorPause cursor;
    ZuViewerWindow window(owner, ZuString("help"), content, title, true);
    window.SetFlag(ZuControlFlag::AutoSaveState, false);
    window.minimalClientHeight = kHelpMinimalClientHeight;
    ZuAttachDialogToOwner(&window);
    window.ShowModal(owner);
}

void ZuHelp::CollectRecord(ZuControl* control, ZuXMLItem& record, ZuControl** stoppedAt) {
    ZuControl* c = control;
    // Each ancestor writes after the control below it, so the first one without the flag
    // has the last word.
    while (c && !c->IsRoot() && c->parent && c->GetFlag(ZuControlFlag::UseParentHelp)) {
        c->GetHelp(&record);
        c = c->parent;
    }
    if (c) c->GetHelp(&record);
    if (stoppedAt) *stoppedAt = c;
}

ZuString ZuHelp::BuildBody(ZuXMLItem& record, const ZuString& childrenHelp, bool& hasContent) {
    const ZuString info("info"), control("control"), item("controlitem");
    ZuString body;
    hasContent = false;
    const bool hasInfo = record.HasAttribute(info);
    if (hasInfo || !childrenHelp.IsEmpty()) {
        hasContent = true;
        if (hasInfo) {
            body.AppendText(kEntrySeparator);
            body.Append(record.GetAttributeOrEmpty(info));
        }
        body.Append(childrenHelp);
        if (!childrenHelp.IsEmpty()) {
            body.AppendText("<p/><p><i><cgreen>");
            body.Append(ZuTranslate(
                ZuString("Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
                         "captured by another application, try using Ctrl+F1, Shift+F1 or another combination.")));
            body.AppendText("</cgreen></i></p>");
        }
    }
    bool hasItems = false;
    for (const ZuXMLItem* child : record.GetChildren())
        if (child && child->GetName() == ZuString("controlitem")) hasItems = true;
    const bool hasControl = record.HasAttribute(control);
    if (hasControl || hasItems) {
        if (!body.IsEmpty()) {
            ZuString prefixed = Heading("Control meaning");
            prefixed.Append(body);
            body = prefixed;
        }
        if (hasContent) body.AppendText("<p/>");
        else hasContent = true;
        body.Append(Heading("General control usage"));
        body.AppendText("<tr><td><justify></justify>");
        if (hasControl) body.Append(record.GetAttributeOrEmpty(control));
        for (const ZuXMLItem* child : record.GetChildren()) {
            if (!child || !(child->GetName() == item)) continue;
            body.AppendText("<li>");
            body.Append(child->GetText());
            body.AppendText("</li>");
        }
        body.AppendText("</td></tr>");
    }
    return body;
}

ZuString ZuHelp::BuildDocument(ZuControl* control, ZuControl** stoppedAt) {
    if (stoppedAt) *stoppedAt = nullptr;
    if (!control) return ZuString();
    ZuXMLItem record;
    ZuControl* at = nullptr;
    CollectRecord(control, record, &at);
    if (stoppedAt) *stoppedAt = at;
    ZuWindows* windows = ZuWindows::Get();
    const ZuString children = windows ? windows->GetChildrenHelpText(at) : ZuString();
    bool hasContent = false;
    const ZuString body = BuildBody(record, children, hasContent);
    if (!hasContent) return ZuString();
    ZuString document(kTagSetHeader);
    document.Append(body);
    return document;
}

void ZuHelp::Show(int32_t mode, ZuControl* control) {
    if (!control) return;
    ZuControl* at = nullptr;
    const ZuString document = BuildDocument(control, &at);
    ZuControl* owner = at ? at->root : control->root;
    ZuContent content;
    if (!document.IsEmpty()) {
        ZuRegisterSTMLContent();
        ZuContentSetSTML(content.MakePrivate(), document);
    } else if (mode == 1) {
        content = ZuContent::FromString(ZuTranslate(ZuString("Sorry, no help is defined for this control.")), kPlainText);
    } else {
        return;
    }
    ZuShowHelpWindow(content, owner, ZuString());
}

void ZuHelp::Install(ZuWindows* windows) {
    if (!windows) return;
    ZuRegisterSTMLContent();
    windows->SetHelpHook([](int32_t mode, ZuControl* control) { Show(mode, control); });
    windows->SetDocumentationHook([](ZuControl* window, bool screenshot) {
        if (screenshot) ZuDocumentation::SaveWindowScreenshot(window);
        else ZuDocumentation::OnHelpButton(window);
    });
}
