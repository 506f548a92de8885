/*
 * Hosts an envelope graph in two forms: a window with OK and Cancel, and a control to embed in
 * other windows. Both connect the graph, percent axes, a graph editor and preset buttons in their
 * constructors, and pass graph changes on as their own change. The window also keeps a copy of the
 * envelope from before editing, which Cancel writes back. Graph and axes are members while the
 * graph editor is a child control holding pointers to them, so both destructors have to detach
 * them.
 */
#include "graphs/gui/ZuEnvelopeEditor.h"

#include "core/ZuScopedAccess.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "presets/gui/ZuPresetWindow.h"

#include <cmath>

// Rounds halves up: 12.5 gives 13, -12.5 gives -12. The limits keep the cast within int range, and
// NaN takes the lower one because the first test is negated.
int32_t ZuRoundPercent(double value) {
    if (!(value > -1e9)) return -1000000000;
    if (value > 1e9) return 1000000000;
    const double f = std::floor(value);
    return static_cast<int32_t>(f) + (value - f >= 0.5 ? 1 : 0);
}

namespace {

void CopyEnvelope(ZuEnvelope& to, const ZuEnvelope& from) { to.CopyFrom(from); }

// Both constructors call this last, once the graph has its envelope and the carrier its editor.
// They give their managers the same name.
void SetUpPresets(ZuEnvelopeGraphPresetManager& presets, ZuEnvelopeGraph& graph, ZuControl* carrier) {
    presets.SetName(ZuString("zuenvelope"));
    presets.SetOwner(&graph);
    // Loads change the graph's ranges: the editor is laid out again.
    presets.refreshControl = carrier;
    ZuPresetWindow::Install();
    CreatePresetButtons(presets, carrier);
}

} // namespace

// The envelope must not be null: the axes read its ranges before the body runs. A range of 0 to 1
// becomes an axis from 0 to 100, and the axes are not updated here when the ranges change later.
ZuEnvelopeEditor::ZuEnvelopeEditor(const ZuString& name, const ZuString& title, ZuEnvelope* envelope)
    : ZuWindow(nullptr, name, title, true),
      horizontalAxis(ZuRoundPercent(100 * envelope->MinX), ZuRoundPercent(100 * envelope->MaxX), 20),
      verticalAxis(ZuRoundPercent(100 * envelope->MinY), ZuRoundPercent(100 * envelope->MaxY), 20) {
    // Held until the constructor returns, so the window is set up as a whole under its lock.
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    SetCaption(title, ZuCaptionType::Normal);
    SetCaptionFlags(8);
    // Copied before the graph gets the envelope, so the backup holds the state from before any
    // edit.
    CopyEnvelope(backup, *envelope);
    graph.SetEnvelope(envelope, false);
    graph.changeEvent.Connect(this, &ZuEnvelopeEditor::OnGraphChange);
    editor = new ZuGraphEditor(this, ZuString("graph"));
    editor->AddGraph(&graph, true);
    editor->minimalClientWidth = 300;
    editor->minimalClientHeight = 200;
    editor->bottomRenderer = &horizontalAxis;
    editor->leftRenderer = &verticalAxis;
    SetClientControl(editor);
    buttons.CreateOkCancel(this, true);
    buttons.okButton->SetDefault();
    // Only Cancel needs a handler here, as the graph works on the caller's envelope and OK has
    // nothing to copy.
    buttons.cancelButton->clickEvent.Connect(this, &ZuEnvelopeEditor::OnCancel);
    SetUpPresets(presets, graph, this);
    presets.changeEvent.Connect(this, &ZuEnvelopeEditor::OnPresetApplied);
}

// Members are destroyed before the base window and its child controls, so without this the editor
// could still reach a dead graph or axis.
ZuEnvelopeEditor::~ZuEnvelopeEditor() {
    // The graph and the axes live in this object, the editor control in the tree.
    if (editor) {
        editor->graphs.clear();
        editor->bottomRenderer = editor->leftRenderer = nullptr;
    }
}

// Writes the backup into the envelope the graph holds at that moment. The graph's lock is optional
// and covers only the copy; the repaint is requested after it is released.
void ZuEnvelopeEditor::Restore() {
    if (ZuEnvelope* e = graph.GetEnvelope()) {
        ZuSynchronizer* l = graph.GetLock();
        if (l) l->Lock(-1);
        CopyEnvelope(*e, backup);
        if (l) l->Unlock();
    }
    if (editor) editor->Invalidate();
}

void ZuEnvelopeEditor::OnGraphChange(ZuOnNotifyParams*) { PostChange(); }
// The graph's load hook raises the change; the editor shows the new points.
void ZuEnvelopeEditor::OnPresetApplied(ZuOnNotifyParams*) {
    if (editor) editor->Invalidate();
}
void ZuEnvelopeEditor::OnCancel(ZuOnClickParams*) { Restore(); }

// A null envelope is allowed: the axes get 0 to 100 but are not attached. This is settled once, as
// SetEnvelope neither attaches nor rescales them.
ZuEnvelopeEditorControl::ZuEnvelopeEditorControl(ZuControl* parent, const ZuString& name, ZuEnvelope* envelope)
    : ZuControl(parent, name),
      horizontalAxis(envelope ? ZuRoundPercent(100 * envelope->MinX) : 0,
                     envelope ? ZuRoundPercent(100 * envelope->MaxX) : 100, 20),
      verticalAxis(envelope ? ZuRoundPercent(100 * envelope->MinY) : 0,
                   envelope ? ZuRoundPercent(100 * envelope->MaxY) : 100, 20) {
    editor = new ZuGraphEditor(this, ZuString("Graph"));
    editor->SetControlType(1);
    editor->minimalClientWidth = 300;
    editor->minimalClientHeight = 200;
    if (envelope) {
        editor->bottomRenderer = &horizontalAxis;
        editor->leftRenderer = &verticalAxis;
    }
    SetClientControl(editor);
    // Comes after the editor is created, which it repaints, and before the change handler is
    // connected.
    SetEnvelope(envelope);
    graph.changeEvent.Connect(this, &ZuEnvelopeEditorControl::OnGraphChange);
    editor->AddGraph(&graph, true);
    SetUpPresets(presets, graph, this);
    presets.changeEvent.Connect(this, &ZuEnvelopeEditorControl::OnPresetApplied);
}

ZuEnvelopeEditorControl::~ZuEnvelopeEditorControl() {
    // An ancestor's DeleteChildren takes the deepest controls first: the graph editor may be
    // gone already.
    bool present = false;
    // Compares addresses only and never follows the editor pointer, which may already dangle. The
    // graph and axes are detached only if the editor is still among the children.
    for (int32_t i = 0; i < ChildCount() && !present; ++i) present = Child(i) == editor;
    if (editor && present) {
        editor->graphs.clear();
        editor->bottomRenderer = editor->leftRenderer = nullptr;
    }
}

// Null gives the graph an empty envelope to work on and disables the control; a later envelope
// enables it again.
void ZuEnvelopeEditorControl::SetEnvelope(ZuEnvelope* envelope) {
    if (envelope) graph.SetEnvelope(envelope, false);
    else graph.CreateEmptyEnvelope();
    SetEnabled(envelope != nullptr);
    if (editor) editor->Invalidate();
}

void ZuEnvelopeEditorControl::OnGraphChange(ZuOnNotifyParams*) { PostChange(); }
// Only repaints; the change itself is passed on by OnGraphChange.
void ZuEnvelopeEditorControl::OnPresetApplied(ZuOnNotifyParams*) {
    if (editor) editor->Invalidate();
}
