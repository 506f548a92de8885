/*
 * Lets the user edit a step count and 32 step values directly in the caller's memory. The bar
 * graph and the count tracker write to those targets themselves, so their handlers only repaint
 * and pass the change on. A backup taken at construction is what Cancel copies back. Presets read
 * and write the same targets, which must therefore outlive the window.
 */
#include "graphs/gui/ZuStepSequencerEditor.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuTracker.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/gui/ZuPresetWindow.h"
#include "values/number/ZuValueNumber.h"

#include <algorithm>
#include <cstring>

namespace {

// The upper limit is also the length of backupValues_ and of the caller's array. Raising it alone
// would send the preset loops past the end of the steps.
constexpr int32_t kMinSteps = 2, kMaxSteps = 32;

ZuString ItemName(int32_t i) {
    ZuString name("Item");
    name += ZuString::FromInt(i);
    return name;
}

} // namespace

ZuStepSequencerEditor::ZuStepSequencerEditor(const ZuString& name, const ZuString& title, int32_t* count,
                                             float* steps)
    : ZuWindow(nullptr, name, title, true) {
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    bars.minimum = -1.0;
    bars.maximum = 1.0;
    bars.resetValue = 0.0;
    *count = std::clamp(*count, kMinSteps, kMaxSteps);
    // Created after the clamp, so the tracker starts within its range. A count of 40 is already 32
    // here, and 32 is also what the backup keeps.
    auto* countValue = new ZuValueInt(ZuValueBinding<int>::External(*count), kMinSteps, kMaxSteps);
    backupCount_ = *count;
    std::memcpy(backupValues_, steps, sizeof backupValues_);
    bars.values = steps;
    bars.count = count;
    bars.changeEvent.Connect(this, &ZuStepSequencerEditor::OnBarsChange);
    // A normal caption with the help button.
    SetCaption(title, ZuCaptionType::Normal);
    SetCaptionFlags(8);

    countTracker = new ZuTracker(this, ZuString("Count"), countValue, true, nullptr, false);
    AddLabeledControl(ZuTranslate(ZuString("Number of steps")), countTracker);
    countTracker->changeEvent.Connect(this, &ZuStepSequencerEditor::OnCountChange);

    graph = new ZuGraphEditor(this, ZuString("graph"));
    graph->AddGraph(&bars, true);
    graph->minimalClientWidth = 300;
    graph->minimalClientHeight = 200;
    graph->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
    SetClientControl(graph);

    buttons.CreateOkCancel(this, true);
    buttons.okButton->SetDefault();
    buttons.cancelButton->clickEvent.Connect(this, &ZuStepSequencerEditor::OnCancel);

    // The load hook raises the change and refreshes the window itself.
    presets.SetName(ZuString("StepSequence"));
    presets.SetOwner(this);
    CreateRandomButton(presets, this);
    ZuPresetWindow::Install();
    CreatePresetButtons(presets, this);
}

ZuStepSequencerEditor::~ZuStepSequencerEditor() {
    // The bars live in this object; the editor must not reach them once they are gone.
    if (graph) graph->graphs.clear();
}

// Copies back all 32 values whatever the count, so steps beyond the count return too. It raises no
// change itself; the code that ran the window has to recompute and report.
void ZuStepSequencerEditor::Restore() {
    std::memcpy(bars.values, backupValues_, sizeof backupValues_);
    *bars.count = backupCount_;
}

void ZuStepSequencerEditor::OnBarsChange(ZuOnNotifyParams*) { PostChange(); }

// The tracker has already stored the new count through its binding; the graph reads the same
// integer and only needs repainting.
void ZuStepSequencerEditor::OnCountChange(ZuOnNotifyParams*) {
    if (graph) graph->Invalidate();
    PostChange();
}

void ZuStepSequencerEditor::OnCancel(ZuOnClickParams*) { Restore(); }

bool ZuStepSequencerEditor::SavePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace) {
    if (!preset || !ZuPresetManagerBase::AskNewPresetName(preset, rows, window ? window : this, replace)) return false;
    preset->SetAttributeInt(ZuString("Count"), *bars.count);
    // Steps beyond the count are saved as well, so raising the count after a load brings back
    // their values.
    for (int32_t i = 0; i < kMaxSteps; ++i) preset->SetAttributeFloat(ItemName(i), bars.values[i]);
    return true;
}

bool ZuStepSequencerEditor::CreatePresetPreview(ZuXMLItem* preset, ZuContent& content, ZuControl*) {
    return ZuPresetManagerWindowSide::CreatePresetNamePreview(preset, content);
}

bool ZuStepSequencerEditor::LoadPreset(ZuXMLItem* preset, void*) {
    if (!preset) return false;
    // Preset files are edited by hand: the bars can hold 32 steps at most.
    const int64_t n = preset->GetAttribute(ZuString("Count"), ZuString::FromInt(*bars.count)).ToInteger();
    *bars.count = static_cast<int32_t>(std::clamp<int64_t>(n, kMinSteps, kMaxSteps));
    // A missing or empty item leaves its bar as it was, so a partial preset changes only the steps
    // it names. The count is clamped before it is narrowed: 4294967301 gives 32, where narrowing
    // first would give 5.
    for (int32_t i = 0; i < kMaxSteps; ++i) {
        const ZuString v = preset->GetAttributeOrEmpty(ItemName(i));
        if (!v.IsEmpty()) bars.values[i] = static_cast<float>(v.ToDouble());
    }
    PostChange();
    if (countTracker) countTracker->Update();
    if (graph) graph->Invalidate();
    return true;
}
