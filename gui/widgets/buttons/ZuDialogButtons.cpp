/*
 * Builds button rows for the bottom of a dialog and label-and-control pairs for its body. Each
 * helper creates its controls as children of the window and then adds them to a layout.
 * ZuDialogButtons keeps pointers to what it made, while the two ZuControl methods work on the
 * control itself under its exclusive lock.
 */
#include "gui/widgets/buttons/ZuDialogButtons.h"

#include "core/ZuERWLock.h"
#include "core/ZuScopedAccess.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kIconCancel = 28;
constexpr int32_t kIconOk = 29;

ZuButton* DefaultButton(ZuControl* window, ZuLayoutSide* layout, const char* name, ZuButton::StandardType type) {
    auto* button = new ZuButton(window, ZuString(name), type);
    button->minimalClientHeight = 20;
    button->SetDefault();
    layout->Add(button);
    return button;
}

} // namespace

void ZuDialogButtons::CreateOkCancel(ZuControl* window, bool withCancel) {
    layout = new ZuLayoutSide(window, ZuLayoutSide::Bottom);
    okButton = DefaultButton(window, layout, "okbutton", ZuButton::Ok);
    // Without Cancel the pointer keeps its earlier value, null in a fresh record, so it must be
    // tested before use.
    if (!withCancel) return;
    cancelButton = new ZuButton(window, ZuString("cancelbutton"), ZuButton::Cancel);
    layout->Add(cancelButton);
}

void ZuDialogButtons::CreateClose(ZuControl* window) {
    layout = new ZuLayoutSide(window, ZuLayoutSide::Bottom);
    closeButton = DefaultButton(window, layout, "closebutton", ZuButton::Close);
}

void ZuControl::AddOkCancelButtons(bool noDefault) {
    ZuScopedAccess access(WindowLock(), W);
    auto* row = new ZuLayoutSide(this, ZuLayoutSide::Bottom);
    // First of the layouts, so it is arranged before the others.
    const int32_t at = layouts.Find(static_cast<ZuLayout*>(row));
    // With layouts A, B and the new row, the index is 2 and the order becomes row, A, B. At index
    // 0 nothing has to move.
    if (at > 0) {
        layouts.RemoveAt(at);
        layouts.InsertAt(0, row);
    }
    struct ButtonRow {
        const char* name;
        int32_t icon;
        int32_t modalValue;
    };
    for (const ButtonRow& s :
         {ButtonRow{"buttonok", kIconOk, ZuModalOk}, ButtonRow{"buttoncancel", kIconCancel, ZuModalCancel}}) {
        auto* button = new ZuButton(this, ZuString(s.name), ZuContent::FromStdIcon(s.icon, 0));
        // This constructor gets only a name and an icon, not a StandardType, so the modal value
        // has to be set separately.
        button->SetModalValue(s.modalValue);
        if (!noDefault) button->SetDefault();
        row->Add(button);
    }
}

ZuControl* ZuControl::AddLabeledControl(const ZuString& text, ZuControl* control) {
    ZuScopedAccess access(WindowLock(), W);
    // A grid at the end of the list is reused, so successive calls extend the same grid; any other
    // last layout leads to a new one.
    ZuLayoutGrid* grid = layouts.IsEmpty() ? nullptr : dynamic_cast<ZuLayoutGrid*>(layouts[layouts.Count() - 1]);
    if (!grid) grid = new ZuLayoutGrid(this, 2, 0);
    // A control named "hex" gets a label named "hexLabel".
    ZuString labelName = control->GetName();
    labelName += "Label";
    auto* label = new ZuStatic(this, labelName, ZuContent::FromString(text, 24), false);
    label->layoutRatioX = label->layoutRatioY = 0;
    control->layoutRatioX = 100;
    control->linkedControl = label;
    grid->Add(label);
    grid->Add(control);
    return label;
}
