/*
 * Shows a colour as a swatch on a button and, in the select button, lets the user change it in a
 * modal editor. Reads and writes go through a ZuColorHolder, whose pointer leads to its own colour
 * or a bound variable, so XML, saved state and editor changes all reach that variable. While the
 * editor runs, its changes are copied into the button as they arrive; the result of the run then
 * decides between the edited and the earlier colour.
 */
#include "gui/widgets/color/ZuColorButton.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/widgets/color/ZuColorEditor.h"
#include "gui/windows/ZuWindow.h"
#include "io/xml/ZuXMLItem.h"

#include <memory>

namespace {
constexpr auto R = ZuSynchronizationObject::kShared;
constexpr auto W = ZuSynchronizationObject::kExclusive;
} // namespace

bool ZuColorHolder::Apply(const ZuValueBinding<ZuColor>& request) noexcept {
    // A copy, because the value branch below overwrites the very colour the pointer leads to.
    const ZuColor before = *inUse;
    if (request.pointer) {
        inUse = request.pointer;
        assigned = true;
    } else if (request.hasInitial) {
        *inUse = request.value;
        assigned = true;
    } else {
        inUse = &own;
    }
    // Colours are compared, not pointers: binding to a variable that holds the same colour reports
    // no change, and BindColor then does not repaint.
    return !(before == *inUse);
}

ZuColorButton::ZuColorButton(ZuControl* parent, const ZuString& name, const ZuValueBinding<ZuColor>& binding)
    : ZuButton(parent, name, ZuContent::FromString(ZuString(), 0)) {
    // Unset, the colour is opaque black rather than whatever the storage held.
    color.Apply(binding);
}

ZuColor ZuColorButton::GetColor() const {
    ZuScopedAccess access(WindowLock(), R);
    return color.Get();
}

void ZuColorButton::BindColor(const ZuValueBinding<ZuColor>& request) {
    ZuScopedAccess access(WindowLock(), W);
    if (color.Apply(request)) Invalidate();
}

void ZuColorButton::LoadFromXml(ZuXMLItem* element) {
    ZuButton::LoadFromXml(element);
    if (element && element->HasAttribute(ZuString("color")))
        BindColor(ZuValueBinding<ZuColor>::Own(ZuColor::FromText(element->GetAttributeOrEmpty(ZuString("color")))));
}

void ZuColorButton::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(32);
    height = StyleScaleY(16);
}

void ZuColorButton::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuRect r = GetContentRect();
    // A content area of 32 by 16 at the origin gives an outline from 4, 4 to 28, 12, and the fill
    // one pixel inside it, from 5, 5 to 27, 11.
    r = ZuRect(r.x1 + 4, r.y1 + 4, r.x2 - 4, r.y2 - 4);
    ZuColor outline;
    GetStateColor(outline, 1);
    drawer->Rectangle(r.x1, r.y1, r.x2, r.y2, outline, ZuColorOp::Alphablend);
    ZuColor fill = color.Get();
    // The swatch shows the colour itself, never its transparency.
    fill.A = outline.A;
    drawer->FillRectangle(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, fill, ZuColorOp::Alphablend);
}

bool ZuColorButton::SaveState(ZuXMLItem* state) {
    ZuButton::SaveState(state);
    ZuScopedAccess access(WindowLock(), R);
    state->SetAttribute(ZuString("color"), ZuColor::ToHexText(color.Get()));
    return true;
}

void ZuColorButton::LoadState(ZuXMLItem* state) {
    ZuButton::LoadState(state);
    if (!state) return;
    const ZuString key("color");
    // Without the attribute the present colour stays.
    if (state->HasAttribute(key))
        BindColor(ZuValueBinding<ZuColor>::Own(ZuColor::FromText(state->GetAttributeOrEmpty(key))));
}

void ZuColorSelectButton::Click(int32_t x, int32_t y) {
    ZuButton::Click(x, y);
    // A click that arrives while the modal run is still going must not open a second editor.
    if (openEditor_) return;
    const ZuColor saved = GetColor();
    ZuString editorName = GetName();
    editorName += "Editor";
    // The editor has no parent that would delete it, so the pointer here owns it until the method
    // ends.
    auto editor = std::make_unique<ZuColorEditor>(nullptr, editorName);
    editor->AddOkCancelButtons(false);
    ZuWindow::InitializeAsWindow(editor.get(), this, ZuTranslate(ZuString("Select a color")), false, ZuPoint{0, 0},
                                 1, 1);
    editor->SetControlType(ZuControlType::Window);
    editor->SetCaptionType(ZuCaptionType::Normal);
    editor->PerformLayout();
    editor->SetColor(saved, true);
    editor->changeEvent.Connect(this, &ZuColorSelectButton::OnEditorColorChanged);
    openEditor_ = editor.get();
    // The button is used again after this returns, so it has to outlive the run. A bound variable
    // sees each live change meanwhile and gets the saved colour back unless the result is
    // ZuModalOk.
    const int32_t result = editor->ShowModal(this);
    openEditor_ = nullptr;
    editor->changeEvent.Disconnect(this);
    // Changes the editor posted during the run find no handler once it is gone.
    SetColor(result == ZuModalOk ? editor->GetColor() : saved);
    PostChange();
}

// Reads the editor's present colour instead of one carried by the event, so a change delivered
// late still brings the newest colour.
void ZuColorSelectButton::OnEditorColorChanged(ZuOnNotifyParams*) {
    if (!openEditor_) return;
    SetColor(openEditor_->GetColor());
    PostChange();
}
