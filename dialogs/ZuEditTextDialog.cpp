#include "dialogs/ZuEditTextDialog.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuScopedAccess.h"
#include "dialogs/ZuDialogCursor.h"
#include "dialogs/ZuDialogLayout.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "io/ZuCharFilters.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kIconCancel = 28;
constexpr int32_t kIconOk = 29;
constexpr char16_t kPasswordChar = 0x25CF;

int32_t QuarterOfWorkArea(ZuControl* owner) {
    const ZuRect area = ZuControl::GetWorkArea(owner);
    return std::max(1, (area.x2 - area.x1 + 1) / 4);
}

// Deletes prompts shown without waiting once they have closed: from a posted event, so that
// none goes while its own close is still running.
class NoWaitReaper : public ZuEventTarget {
public:
    static NoWaitReaper& Get() {
        ZuEventProcessor::Global(); // outlives the reaper
        static NoWaitReaper reaper;
        return reaper;
    }
    NoWaitReaper() { reap.Connect(this, &NoWaitReaper::Reap); }
    void Add(ZuEditTextDialog* dialog) {
        open.push_back(dialog);
    }
    void Closed(ZuEditTextDialog* dialog) {
        auto at = std::find(open.begin(), open.end(), dialog);
        if (at == open.end()) return;
        open.erase(at);
        closed.push_back(dialog);
        reap.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(nullptr));
    }
    void Forget(ZuEditTextDialog* dialog) {
        open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
        closed.erase(std::remove(closed.begin(), closed.end(), dialog), closed.end());
    }

private:
    void Reap(ZuOnNotifyParams*) {
        std::vector<ZuEditTextDialog*> going;
        going.swap(closed);
        for (ZuEditTextDialog* d : going) delete d;
    }
    std::vector<ZuEditTextDialog*> open;
    std::vector<ZuEditTextDialog*> closed;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> reap;
};

} // namespace

ZuEditTextDialog::ZuEditTextDialog(ZuControl* owner, const ZuContent& infoContent, const ZuString& text,
                                   bool withCancel, const ZuString& title, const ZuCharFilter::Interface* filter,
                                   bool password, bool multiLine)
    : ZuWindow(owner, ZuString(multiLine ? "EditDialogMultiLine" : "EditDialog"), title, true) {
    ZuScopedAccess access(WindowLock(), W);
    SetSize(QuarterOfWorkArea(owner), 1);
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    SetFlag(ZuControlFlag::DetectMinimalSize, false);
    SetFlag(ZuControlFlag::AutoSaveState, false);
    if (title.IsEmpty()) SetCaptionType(ZuCaptionType::None);
    ZuAttachDialogToOwner(this);

    if (!filter) filter = &ZuCharFilter::AllFilter::Instance();

    // First, so that the buttons sit at the very bottom.
    auto* buttonRow = new ZuLayoutBottom(this);
    const bool hasInfo = !infoContent.IsNull() && !infoContent.IsEmpty();
    if (multiLine) {
        auto* column = new ZuLayoutVertical(this);
        if (hasInfo) {
            info = new ZuStatic(this, ZuString("Info"), infoContent, true);
            info->layoutBorderX = 5;
            info->layoutBorderY = 10;
            info->layoutRatioY = 0;
            column->Add(info);
        }
        editor = new ZuMultiLineEdit(this, ZuString("Editor"), text);
        editor->minimalClientWidth = editor->minimalClientHeight = 200;
        column->Add(editor);
    } else {
        if (hasInfo) {
            info = new ZuStatic(this, ZuString("Info"), infoContent, true);
            info->layoutBorderX = 5;
            info->layoutBorderY = 10;
            SetClientControl(info);
        }
        editor = new ZuEdit(this, ZuString("Editor"), text);
        editor->SetSelection(0, text.Length());
        if (hasInfo) {
            auto* above = new ZuLayoutBottom(this);
            above->Add(editor);
        } else {
            // Nothing else wants the free space.
            SetClientControl(editor);
        }
    }
    editor->SetFilter(filter);
    editor->layoutBorderX = editor->layoutBorderY = 5;
    if (password) editor->showChar = kPasswordChar;

    okButton = new ZuButton(this, ZuString("Ok"), ZuContent::FromStdIcon(kIconOk, 0));
    okButton->SetModalValue(ZuModalOk);
    okButton->SetDefault();
    buttonRow->Add(okButton);
    if (withCancel) {
        cancelButton = new ZuButton(this, ZuString("Cancel"), ZuContent::FromStdIcon(kIconCancel, 0));
        cancelButton->SetModalValue(ZuModalCancel);
        buttonRow->Add(cancelButton);
    }
    // Typing replaces the selected text at once; Return still presses "Ok".
    editor->SetFocus();

    ZuLayOutDialogWidth(this);
    if (info) ZuFitDialogHeight(this, info, ZuWrappedHeight(info));
    else ZuFitDialogHeight(this, editor, editor->minimalHeight);
}

ZuEditTextDialog::~ZuEditTextDialog() { NoWaitReaper::Get().Forget(this); }

void ZuEditTextDialog::FireNotify() {
    ZuControl::FireNotify();
    if (modalResult == ZuModalOk) textEvent.Send(ZuOnStringParams{nullptr, this, editor->GetText()});
    if (!destroying && !GetFlag(ZuControlFlag::Visible)) NoWaitReaper::Get().Closed(this);
}

bool ZuEditTextDialog::Run(const ZuContent& info, ZuString& text, bool withCancel, ZuControl* owner,
                           const ZuString& title, const ZuCharFilter::Interface* filter, bool password) {
    ZuDialogCursorPause cursor;
    ZuEditTextDialog dialog(owner, info, text, withCancel, title, filter, password, false);
    if (dialog.ShowModal(owner) != ZuModalOk) return false;
    text = dialog.editor->GetText();
    return true;
}

ZuEditTextDialog* ZuEditTextDialog::Prepare(const ZuContent& info, const ZuString& text, bool withCancel,
                                            ZuControl* owner, const ZuString& title,
                                            const ZuCharFilter::Interface* filter, bool password) {
    ZuDialogCursorPause cursor;
    return new ZuEditTextDialog(owner, info, text, withCancel, title, filter, password, false);
}

void ZuEditTextDialog::ShowNoWait(ZuEditTextDialog* dialog, ZuControl* owner) {
    ZuDialogCursorPause cursor;
    try {
        dialog->ShowModalNoWait(owner);
    } catch (...) {
        delete dialog;
        throw;
    }
    NoWaitReaper::Get().Add(dialog);
}
