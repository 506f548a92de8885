/*
 * Builds the context window from the menu's layout, runs it modally and passes the state of its
 * controls to the menu object. Controls that the layout does not offer are not created and their
 * pointers stay null, which the check box reader allows for. Edits reach the envelope while the
 * window is open, whereas insert and clear end the modal run and are carried out from its result.
 * The pictures of the segment types are drawn here, from sample curves, into bitmaps the window
 * owns.
 */
#include "graphs/gui/ZuEnvelopeGraphMenuWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "dsp/envelope/ZuEnvelopeItems.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/tabs/ZuSelector.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <cmath>

namespace {

// Standard icons of the buttons.
constexpr int32_t kIconDelete = 5, kIconPencil = 32, kIconProcess = 38;

// Entry i names segment type i, so the order must follow the type constants. A type added without
// a name here would leave a null pointer for the selector loop.
const char* const kTypeNames[ZuEnvelope::TypeCount] = {"Mode 1",   "Mode 2",   "Mode 3", "Free 1", "Double 1",
                                                       "Smooth 1", "Smooth 2", "Stairs", "Pulses"};

ZuString T(const char* text) { return ZuTranslate(ZuString(text)); }

// Each control docks in a row of its own, so a group runs from top to bottom: a top layout
// holding several would set the controls, each as wide as its info line, side by side, and
// the window would grow wider than any screen.
ZuCheckBox* Box(ZuControl* parent, const char* name, const char* title, const char* info, bool on) {
    // The starting state goes in as a plain 1 or 0 and not as a reference into the envelope, so a
    // click reaches the points only through the change handler.
    auto* box = new ZuCheckBoxWithInfo(parent, ZuString(name), T(title), T(info),
                                       ZuValueBinding<int8_t>::Own(on ? 1 : 0));
    (new ZuLayoutTop(parent))->Add(box);
    return box;
}

ZuButton* Button(ZuControl* parent, const char* name, const char* title, const char* info, int32_t icon) {
    auto* button = new ZuButtonWithInfo(parent, ZuString(name), T(title), T(info), icon);
    (new ZuLayoutTop(parent))->Add(button);
    return button;
}

// A box that was not created counts as unchecked; the snap boxes are missing when their axis has
// no grid.
bool Checked(ZuCheckBox* box) { return box && box->GetState() != 0; }

// The icons' square: lower-left corner (3, 61), upper-right (61, 3); y grows downwards.
constexpr double kLeft = 3, kBottom = 61, kSide = 58;

// The sample shape of a curved type from (0, 0) to (1, 1), as the evaluator draws it.
double SampleShape(int32_t type, double t) {
    // The samples are built on the first call and kept. Their bends are fixed here and do not
    // follow the curvature of the points being edited.
    static const ZuEnvelopeComputer::ItemExponencial exponential({0, 0}, {1, 1}, 0.9);
    static const ZuEnvelopeComputer::ItemBezier bezier({0, 0}, {1, 1}, 1.0, 0.2);
    static const ZuEnvelopeComputer::ItemDouble twin({0, 0}, {1, 1}, 0.9);
    static const ZuCubic smooth = [] {
        ZuCubic c;
        c.SetHermite({0, 0}, 2, {1, 1}, 3);
        return c;
    }();
    switch (type) {
    case ZuEnvelope::TypeQuadratic: return t * t;
    case ZuEnvelope::TypeFourthOrder: return t * t * t * t;
    case ZuEnvelope::TypeExponential: return exponential.ValueAt(t);
    case ZuEnvelope::TypeBezier: return bezier.ValueAt(t);
    case ZuEnvelope::TypeDouble: return twin.ValueAt(t);
    // Meant for the smooth types. Stairs, pulses and unknown types would land here too, but
    // DrawTypeIcon returns before asking for their shape.
    default: return static_cast<double>(smooth.ValueAt(t));
    }
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t Round(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

} // namespace

void ZuEnvelopeGraphMenuWindow::DrawTypeIcon(ZuBitmap& bitmap, int32_t type, ZuColor color) {
    // Cleared before the type is looked at, so an unknown type leaves an empty picture and not old
    // pixels.
    bitmap.Fill(ZuColor(0, 0, 0, 0));
    ZuDrawerToZuBitmap drawer(&bitmap);
    const ZuVector2DT<double> start{kLeft, kBottom};
    // Each later line starts where the last one ended, so the lists of corners below leave out
    // this first one.
    drawer.MoveToF(&start);
    auto line = [&](double x, double y) {
        const ZuVector2DT<double> p{x, y};
        drawer.LineToF(&p, color, ZuColorOp::Overlay);
    };
    auto handle = [&](double x, double y) { drawer.FillCircle(Round(x), Round(y), 2, color, ZuColorOp::Overlay); };
    if (type == ZuEnvelope::TypeStairs) {
        // The columns are 58 / 4 = 14.5 pixels wide and a step rises by 0.33 of the side: 61 -
        // 0.33 * 58 = 41.86, then 22.72. The last edge goes up to the top at 3.
        for (const auto& p : {ZuVector2DT<double>{17.5, 61}, {17.5, 41.86}, {32, 41.86}, {32, 22.72},
                              {46.5, 22.72}, {46.5, 3}, {61, 3}})
            line(p.x, p.y);
        return;
    }
    if (type == ZuEnvelope::TypePulses) {
        // Uses the same four columns, but swings over the full height, starting with a rising edge
        // at the left.
        for (const auto& p : {ZuVector2DT<double>{3, 3}, {17.5, 3}, {17.5, 61}, {32, 61}, {32, 3}, {46.5, 3},
                              {46.5, 61}, {61, 61}, {61, 3}})
            line(p.x, p.y);
        return;
    }
    // The test relies on the curved types being numbered from 0 up to TypeSmooth2.
    if (type < 0 || type > ZuEnvelope::TypeSmooth2) return;
    // One stroke per pixel column, with c / 58 as the position in the segment. For the quadratic
    // type, c = 29 gives 0.5 * 0.5 = 0.25 and so y = 61 - 14.5 = 46.5.
    for (int32_t c = 1; c <= 57; ++c) line(kLeft + c, kBottom - kSide * SampleShape(type, c / kSide));
    // The loop stops at x = 60; this stroke takes the exponential shape on into the corner.
    if (type == ZuEnvelope::TypeExponential) line(61, 3);
    // These types carry their handle on the curve at half the width, x = 32. The comparison
    // depends on the numbering of the types up to TypeExponential.
    if (type <= ZuEnvelope::TypeExponential || type == ZuEnvelope::TypeDouble)
        handle(kLeft + 29, kBottom - kSide * SampleShape(type, 29 / kSide));
    // The Bezier handle has a fixed place instead of one computed from the curve.
    if (type == ZuEnvelope::TypeBezier) handle(61, 50);
}

ZuEnvelopeGraphMenuWindow::ZuEnvelopeGraphMenuWindow(ZuGraphEditor& editor, ZuEnvelopeGraph& graph, int32_t x,
                                                     int32_t y, std::vector<ZuEnvelope::Point*> points,
                                                     bool allowInsert)
    : ZuWindowMenu(nullptr, ZuString("EnvelopeMenu")),
      menu(editor, graph, x, y, std::move(points), allowInsert), editor_(editor) {
    // Held until the constructor ends, thus over the whole time in which controls and layouts are
    // added.
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    // From here on the menu's second change event carries this window and the step sequencer opens
    // over it. The menu is a member, so these pointers cannot outlive the window.
    menu.changeSource = this;
    menu.window = this;
    SetControlType(ZuControlType::Window);
    // Escape leaves it as Cancel does: nothing is carried out.
    SetFlag(ZuControlFlag::CloseOnEscape, true);
    const ZuEnvelopeGraphMenu::Layout& offer = menu.GetLayout();
    SetCaption(offer.caption, 2);
    buttons.CreateOkCancel(this, false);
    buttons.okButton->SetDefault();

    drawingMode = Box(this, "DrawingMode", "Drawing mode",
                      "Drawing mode hides smoothing and curvatures and lets you draw the shape.", offer.drawingMode);
    // One handler serves drawing mode and both snap boxes, because the menu takes the three states
    // in one call.
    drawingMode->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnGlobal);
    locked = Box(this, "Locked", "Locked", "Locked points cannot be moved or changed.", offer.locked);
    locked->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnLock);

    const char* snapInfo = "In snap to grid mode most operations are moved to the nearest grid.";
    if (offer.hasSnapX) {
        snapX = Box(this, "SnaptogridX", "Snap to grid X", snapInfo, offer.snapX);
        snapX->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnGlobal);
    }
    if (offer.hasSnapY) {
        snapY = Box(this, "SnaptogridY", "Snap to grid Y", snapInfo, offer.snapY);
        snapY->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnGlobal);
    }

    if (offer.hasInsert) {
        insert = Button(this, "Insert", "Insert point", "Creates a point at mouse position.", kIconPencil);
        // The button has no click handler: its value becomes the result of the modal run, and the
        // menu inserts the point after the window has closed.
        insert->SetModalValue(ZuEnvelopeGraphMenu::ResultInsert);
        insert->SetEnabled(offer.insertEnabled);
    }
    stepSequencer = Button(this, "StepSequencer", "Step sequencer",
                           "Generates the envelope from step sequencer.", kIconProcess);
    stepSequencer->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnStepSequencer);

    if (offer.hasPointGroups) {
        if (offer.hasDistribute) {
            distribute =
                Button(this, "Distribute", "Distribute points", "Makes all points equally spaced.", kIconProcess);
            distribute->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnDistribute);
        }
        randomize = Button(this, "Randomize", "Randomize", "Modifies Y coordinates slightly.", kIconProcess);
        randomize->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnRandomize);
        clear = Button(this, "Clear", "Clear points", "Deletes all points.", kIconDelete);
        clear->SetModalValue(ZuEnvelopeGraphMenu::ResultClear);
        // An envelope already down to its smallest number of points keeps the button visible but
        // disabled.
        clear->SetEnabled(offer.clearEnabled);

        auto* panel = new ZuPanel(this, ZuString("Curvature"), true);
        panel->SetCaption(T("Curvature"), 2);
        (new ZuLayoutTop(this))->Add(panel);
        ZuColor ink;
        // The colour is read once, so the icons keep it for as long as the window is open.
        editor.GetStateColor(ink, 1);
        curvature = new ZuSelector(panel, ZuString("Value"), nullptr, false);
        // Items are added in the order of the types, so the selected index is the type number and
        // OnCurvature can pass it on unchanged.
        for (int32_t type = 0; type < ZuEnvelope::TypeCount; ++type) {
            iconStore_[type] = std::make_unique<ZuBitmap>(kIconSize, kIconSize);
            icons[type] = iconStore_[type].get();
            DrawTypeIcon(*icons[type], type, ink);
            ZuContent item = ZuContent::FromString(T(kTypeNames[type]), 0);
            item.MakePrivate().SetBitmap(icons[type]);
            curvature->AddItem(item);
        }
        // Set before the change handler is connected, so showing the starting type cannot change
        // the points of a mixed list.
        curvature->BindSelection(ZuValueBinding<int32_t>::Own(offer.type), false);
        curvature->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnCurvature);
        (new ZuLayoutTop(panel))->Add(curvature);
        // Three buttons are named "Clear"; their parents, the window and the two panels, tell them
        // apart.
        clearCurvature = Button(panel, "Clear", "Clear curvature",
                                "Makes the curvature default value, thus straight line.", kIconDelete);
        clearCurvature->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnClearCurvature);

        panel = new ZuPanel(this, ZuString("Smoothing"), true);
        panel->SetCaption(T("Smoothing"), 2);
        (new ZuLayoutTop(this))->Add(panel);
        lockSides = Box(panel, "LockSides", "Lock sides",
                        "If enabled smoothing factor will be equal on both sides.", offer.linkedSides);
        lockSides->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnLockSides);
        proportional = Box(panel, "Proportional", "Proportional",
                           "If enabled the smoothing area size will be defined by the smaller side.", offer.proportional);
        proportional->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnProportional);
        fasterSmoothing =
            Box(panel, "FasterSmoothness", "Faster smoothing",
                "Enables slightly faster algorithm, which can however often cause unnecessary curving.",
                offer.fasterSmoothing);
        fasterSmoothing->changeEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnFaster);
        clearSmoothing = Button(panel, "Clear", "Clear smoothing",
                                "Makes the smoothing length zero, thus disabled.", kIconDelete);
        clearSmoothing->clickEvent.Connect(this, &ZuEnvelopeGraphMenuWindow::OnClearSmoothing);
    }
    new ZuLayoutOccupyBorder(this, 0, 2, 0, 0);
}

// The selector's items only borrow the icons and never draw them again once the window goes.
ZuEnvelopeGraphMenuWindow::~ZuEnvelopeGraphMenuWindow() = default;

// result starts as ZuModalNone, which is the answer if the body ends before ShowModal has
// delivered one.
int32_t ZuEnvelopeGraphMenuWindow::ExecuteMenu() {
    int32_t result = ZuModalNone;
    ZuGuardedVoid("ZuEnvelopeGraphMenu::ExecuteMenu", [&] {
        // Laid out first, so that the window has its size when it is placed at the pointer.
        PerformLayout();
        if (ZuWindowSystem* ws = ZuGetWindowSystem()) MoveWindowOnScreen(ws->GetScreenCursorPos());
        result = ShowModal(&editor_);
        // Runs while the window still exists, since a clear posts a change event that names it as
        // the source.
        menu.Finish(result);
    });
    return result;
}

void ZuEnvelopeGraphMenuWindow::Run(ZuEnvelopeGraph& graph, ZuGraphEditor& editor, int32_t x, int32_t y,
                                    std::vector<ZuEnvelope::Point*>& points, bool allowInsert) {
    // The list is copied into the window, so the caller's vector keeps its contents. The window is
    // local: its controls' pointers and icons are good only during this call.
    ZuEnvelopeGraphMenuWindow window(editor, graph, x, y, points, allowInsert);
    window.ExecuteMenu();
}

void ZuEnvelopeGraphMenuWindow::OnGlobal(ZuOnNotifyParams*) {
    // Passes all three states whichever box was clicked. A missing snap box arrives as false,
    // which the menu ignores for an axis without a grid.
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
    // Accepted steps have replaced the points this menu was opened for, so its point handlers
    // would find nothing more to edit. After a cancelled step sequencer the menu stays open.
    if (menu.OnStepSequencer()) CloseWithResult(ZuModalOk);
}
