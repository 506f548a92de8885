#include "graphs/gui/ZuEnvelopeGraphMenuWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/tabs/ZuSelector.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

namespace {

// Standard icons of the buttons.
constexpr int32_t kIconDelete = 5, kIconPencil = 32, kIconProcess = 38;

const char* const kTypeNames[ZuEnvelope::TypeCount] = {"Mode 1",   "Mode 2",   "Mode 3", "Free 1", "Double 1",
                                                       "Smooth 1", "Smooth 2", "Stairs", "Pulses"};

ZuString T(const char* text) { return ZuTranslate(ZuString(text)); }

ZuCheckBox* Box(ZuControl* parent, ZuLayout* layout, const char* name, const char* title, const char* info,
                bool on) {
    auto* box = new ZuCheckBoxWithInfo(parent, ZuString(name), T(title), T(info),
                                       ZuValueBinding<int8_t>::Own(on ? 1 : 0));
    layout->Add(box);
    return box;
}

ZuButton* Button(ZuControl* parent, ZuLayout* layout, const char* name, const char* title, const char* info,
                 int32_t icon) {
    auto* button = new ZuButtonWithInfo(parent, ZuString(name), T(title), T(info), icon);
    layout->Add(button);
    return button;
}

bool Checked(ZuCheckBox* box) { return box && box->GetState() != 0; }

} // namespace

ZuEnvelopeGraphMenuWindow::ZuEnvelopeGraphMenuWindow(ZuGraphEditor& editor, ZuEnvelopeGraph& graph, int32_t x,
                                                     int32_t y, std::vector<ZuEnvelope::Point*> points,
                                                     bool allowInsert)
    : ZuWindow(nullptr, ZuString("EnvelopeMenu"), ZuString(), false),
      menu(editor, graph, x, y, std::move(points), allowInsert), editor_(editor) {
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    menu.changeSource = this;
    const ZuEnvelopeGraphMenu::Layout& offer = menu.GetLayout();
    SetCaption(offer.caption, 2);
    buttons.CreateOkCancel(this, false);
    buttons.okButton->SetDefault();

    ZuLayout* group = new ZuLayoutTop(this);
    drawingMode = Box(this, group, "DrawingMode", "Drawing mode",
                      "Drawing mode hides smoothing and curvatures and lets you draw the shape.", offer.drawingMode);
    drawingMode->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnGlobal);
    locked = Box(this, group, "Locked", "Locked", "Locked points cannot be moved or changed.", offer.locked);
    locked->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnLock);

    group = new ZuLayoutTop(this);
    const char* snapInfo = "In snap to grid mode most operations are moved to the nearest grid.";
    if (offer.hasSnapX) {
        snapX = Box(this, group, "SnaptogridX", "Snap to grid X", snapInfo, offer.snapX);
        snapX->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnGlobal);
    }
    if (offer.hasSnapY) {
        snapY = Box(this, group, "SnaptogridY", "Snap to grid Y", snapInfo, offer.snapY);
        snapY->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnGlobal);
    }

    group = new ZuLayoutTop(this);
    if (offer.hasInsert) {
        insert = Button(this, group, "Insert", "Insert point", "Creates a point at mouse position.", kIconPencil);
        insert->SetModalValue(ZuEnvelopeGraphMenu::ResultInsert);
        insert->SetEnabled(offer.insertEnabled);
    }
    stepSequencer = Button(this, group, "StepSequencer", "Step sequencer",
                           "Generates the envelope from step sequencer.", kIconProcess);
    stepSequencer->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnStepSequencer);

    if (offer.hasPointGroups) {
        group = new ZuLayoutTop(this);
        if (offer.hasDistribute) {
            distribute =
                Button(this, group, "Distribute", "Distribute points", "Makes all points equally spaced.", kIconProcess);
            distribute->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnDistribute);
        }
        randomize = Button(this, group, "Randomize", "Randomize", "Modifies Y coordinates slightly.", kIconProcess);
        randomize->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnRandomize);
        clear = Button(this, group, "Clear", "Clear points", "Deletes all points.", kIconDelete);
        clear->SetModalValue(ZuEnvelopeGraphMenu::ResultClear);
        clear->SetEnabled(offer.clearEnabled);

        auto* panel = new ZuPanel(this, ZuString("Curvature"), true);
        panel->SetCaption(T("Curvature"), 2);
        (new ZuLayoutTop(this))->Add(panel);
        ZuLayout* inner = new ZuLayoutTop(panel);
        curvature = new ZuSelector(panel, ZuString("Value"), nullptr, false);
        for (const char* name : kTypeNames) curvature->AddItem(ZuContent::FromString(T(name), 0));
        curvature->BindSelection(ZuValueBinding<int32_t>::Own(offer.type), false);
        curvature->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnCurvature);
        inner->Add(curvature);
        clearCurvature = Button(panel, inner, "Clear", "Clear curvature",
                                "Makes the curvature default value, thus straight line.", kIconDelete);
        clearCurvature->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnClearCurvature);

        panel = new ZuPanel(this, ZuString("Smoothing"), true);
        panel->SetCaption(T("Smoothing"), 2);
        (new ZuLayoutTop(this))->Add(panel);
        inner = new ZuLayoutTop(panel);
        lockSides = Box(panel, inner, "LockSides", "Lock sides",
                        "If enabled smoothing factor will be equal on both sides.", offer.linkedSides);
        lockSides->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnLockSides);
        proportional = Box(panel, inner, "Proportional", "Proportional",
                           "If enabled the smoothing area size will be defined by the smaller side.", offer.proportional);
        proportional->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnProportional);
        fasterSmoothing =
            Box(panel, inner, "FasterSmoothness", "Faster smoothing",
                "Enables slightly faster algorithm, which can however often cause unnecessary curving.",
                offer.fasterSmoothing);
        fasterSmoothing->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnFaster);
        clearSmoothing = Button(panel, inner, "Clear", "Clear smoothing",
                                "Makes the smoothing length zero, thus disabled.", kIconDelete);
        clearSmoothing->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnClearSmoothing);
    }
    new ZuLayoutOccupyBorder(this, 0, 2, 0, 0);
}

int32_t ZuEnvelopeGraphMenuWindow::ExecuteMenu() {
    int32_t result = ZuModalNone;
    ZuGuardedVoid("ZuEnvelopeGraphMenu::ExecuteMenu", [&] {
        PerformLayout();
        if (ZuWindowSystem* ws = ZuGetWindowSystem()) MoveWindowOnScreen(ws->GetScreenCursorPos());
        result = ShowModal(&editor_);
        menu.Finish(result);
    });
    return result;
}

void ZuEnvelopeGraphMenuWindow::Run(ZuEnvelopeGraph& graph, ZuGraphEditor& editor, int32_t x, int32_t y,
                                    std::vector<ZuEnvelope::Point*>& points, bool allowInsert) {
    ZuEnvelopeGraphMenuWindow window(editor, graph, x, y, points, allowInsert);
    window.ExecuteMenu();
}

void ZuEnvelopeGraphMenuWindow::OnGlobal(ZuOnNotifyParams*) {
    menu.OnGlobalChange(Checked(drawingMode), Checked(snapX), Checked(snapY));
}
void ZuEnvelopeGraphMenuWindow::OnLock(ZuOnNotifyParams*) { menu.OnLockChange(Checked(locked)); }
void ZuEnvelopeGraphMenuWindow::OnCurvature(ZuOnNotifyParams*) { menu.OnCurvatureChange(curvature->GetSelected()); }
void ZuEnvelopeGraphMenuWindow::OnClearCurvature(ZuOnClickParams*) { menu.OnClearCurvature(); }
void ZuEnvelopeGraphMenuWindow::OnLockSides(ZuOnNotifyParams*) { menu.OnLockSidesChange(Checked(lockSides)); }
void ZuEnvelopeGraphMenuWindow::OnProportional(ZuOnNotifyParams*) {
    menu.OnProportionalChange(Checked(proportional));
}
void ZuEnvelopeGraphMenuWindow::OnFaster(ZuOnNotifyParams*) { menu.OnSmoothnessCheckChange(Checked(fasterSmoothing)); }
void ZuEnvelopeGraphMenuWindow::OnClearSmoothing(ZuOnClickParams*) { menu.OnClearSmoothing(); }
void ZuEnvelopeGraphMenuWindow::OnDistribute(ZuOnClickParams*) { menu.OnDistribute(); }
void ZuEnvelopeGraphMenuWindow::OnRandomize(ZuOnClickParams*) { menu.OnRandomize(); }
void ZuEnvelopeGraphMenuWindow::OnStepSequencer(ZuOnClickParams*) {
    if (menu.OnStepSequencer()) CloseWithResult(ZuModalOk);
}
