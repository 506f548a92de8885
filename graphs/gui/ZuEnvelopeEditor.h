#pragma once
// Ready-made editors for an envelope somebody else owns: a modal window whose Cancel puts the
// envelope back, and a control that edits it in place. Both show it with percentage axes and
// raise every edit as their own change event.

#include "core/ZuEventParams.h"
#include "graphs/ZuAxisRenderer.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"
#include "presets/ZuPresetManager.h"

#include <cstdint>

class ZuGraphEditor;

// The envelope editors' presets ("zuenvelope"), kept through the graph's preset hooks.
class ZuEnvelopeGraphPresetManager : public ZuPresetManagerT<ZuEnvelopeGraph> {};

// round() of a percentage axis end: halves round up.
int32_t ZuRoundPercent(double value);

class ZuEnvelopeEditor : public ZuWindow {
public:
    // envelope must not be null; it is never deleted here.
    ZuEnvelopeEditor(const ZuString& name, const ZuString& title, ZuEnvelope* envelope);
    ~ZuEnvelopeEditor() override;

    // What Cancel does: the points, ranges, drawing mode and snapping go back.
    void Restore();

    ZuDialogButtons buttons;
    ZuEnvelope backup;
    ZuAxisRendererPercents horizontalAxis;
    ZuAxisRendererPercents verticalAxis;
    ZuEnvelopeGraph graph;
    ZuGraphEditor* editor = nullptr;
    ZuEnvelopeGraphPresetManager presets;

private:
    void OnGraphChange(ZuOnNotifyParams* params);
    void OnPresetApplied(ZuOnNotifyParams* params);
    void OnCancel(ZuOnClickParams* params);
};

class ZuEnvelopeEditorControl : public ZuControl {
public:
    // Without an envelope the control is disabled and shows an empty one of its own.
    ZuEnvelopeEditorControl(ZuControl* parent, const ZuString& name, ZuEnvelope* envelope);
    ~ZuEnvelopeEditorControl() override;

    // Shows and edits the envelope (not owned) and enables the control; null shows an empty
    // envelope of the graph's own and disables it. Nothing is notified.
    void SetEnvelope(ZuEnvelope* envelope);

    ZuAxisRendererPercents horizontalAxis;
    ZuAxisRendererPercents verticalAxis;
    ZuEnvelopeGraph graph;
    ZuGraphEditor* editor = nullptr;
    ZuEnvelopeGraphPresetManager presets;

private:
    void OnGraphChange(ZuOnNotifyParams* params);
    void OnPresetApplied(ZuOnNotifyParams* params);
};
