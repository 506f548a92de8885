#include "gui/widgets/edit/ZuVector2DEditor.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringScanner.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/control/ZuStyle.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

double Finite(double v) noexcept { return std::isfinite(v) ? v : 0.0; }

void Normalise(ZuVector2DEditor::Vector& v) noexcept {
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.0 && std::isfinite(length)) {
        v.x /= length;
        v.y /= length;
    } else if (!std::isfinite(length)) {
        v = ZuVector2DEditor::Vector{};
    }
}

double ReadReal(ZuXMLItem* state, const char* key, double current) {
    const ZuString name(key);
    // A missing key reads as the current component printed with six significant digits.
    const ZuString text = state->HasAttribute(name) ? state->GetAttributeOrEmpty(name) : ZuString::FromDouble(current, 6);
    return Finite(text.ToDouble());
}

} // namespace

ZuVector2DEditor::ZuVector2DEditor(ZuControl* parent, const ZuString& name)
    : ZuVector2DEditor(parent, name, Binding::Own(0.0, 0.0, false)) {}

ZuVector2DEditor::ZuVector2DEditor(ZuControl* parent, const ZuString& name, const Binding& binding)
    : ZuControl(parent, name), vector(&own) {
    Bind(binding);
    SetControlType(ZuControlType::Control);
    SetFlag(ZuControlFlag::TabStop, true);
    layoutRatioX = layoutRatioY = 0;
    layoutPlacement = 0;
    SetYUp(false);
}

void ZuVector2DEditor::Bind(const Binding& binding) {
    if (binding.pointer) {
        vector = binding.pointer;
        return;
    }
    vector = &own;
    if (binding.hasInitialValue) own = Vector{Finite(binding.value.x), Finite(binding.value.y)};
}

void ZuVector2DEditor::SetYUp(bool on) {
    ZuScopedAccess access(WindowLock(), W);
    if (GetFlag(kYUp) == on) return;
    SetFlag(kYUp, on);
    Invalidate();
}

ZuVector2DEditor::Vector ZuVector2DEditor::GetValue() const {
    ZuScopedAccess access(WindowLock(), R);
    return *vector;
}

void ZuVector2DEditor::SetValue(const Binding& binding) {
    ZuScopedAccess access(WindowLock(), W);
    if (binding.pointer) {
        if (binding.pointer == vector) return;
        vector = binding.pointer;
    } else if (binding.hasInitialValue) {
        const Vector v{Finite(binding.value.x), Finite(binding.value.y)};
        if (std::fabs(v.x - vector->x) < 1e-50 && std::fabs(v.y - vector->y) < 1e-50) return;
        *vector = v;
    } else {
        if (vector == &own) return;
        vector = &own;
    }
    Normalise(*vector);
    Invalidate();
}

void ZuVector2DEditor::SetFromPoint(int32_t x, int32_t y) {
    {
        ZuScopedAccess access(WindowLock(), W);
        const int32_t cx = (clientRect.x1 + clientRect.x2) / 2;
        const int32_t cy = (clientRect.y1 + clientRect.y2) / 2;
        const int32_t px = x - windowOriginX, py = y - windowOriginY;
        Vector v{static_cast<double>(px - cx), static_cast<double>(GetFlag(kYUp) ? cy - py : py - cy)};
        Normalise(v);
        *vector = v;
        Invalidate();
    }
    PostChange();
}

ZuVector2DEditor::Vector ZuVector2DEditor::ParseVector(const ZuString& text) {
    auto scan = [&text](const char* pattern, Vector& v) {
        ZuStringScanner scanner = ZuStringScanner::Create(ZuString(pattern), text);
        const int32_t n = scanner.CapturedCount();
        double x = 0.0, y = 0.0;
        if (n >= 1) scanner.ReadDouble(x);
        if (n >= 2) scanner.ReadDouble(y);
        v = Vector{n >= 1 ? Finite(x) : 0.0, n >= 2 ? Finite(y) : 0.0};
        return n;
    };
    Vector v;
    if (scan("{0},{1}", v) >= 2) return v;
    scan("{0};{1}", v);
    return v;
}

void ZuVector2DEditor::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    const ZuString key("value");
    if (!element->HasAttribute(key)) return;
    const Vector v = ParseVector(element->GetAttributeOrEmpty(key));
    SetValue(Binding::Own(v.x, v.y, true));
}

void ZuVector2DEditor::GetContentSize(int32_t& width, int32_t& height) {
    ZuStyle* s = GetStyle();
    width = s ? s->ScaleX(64) : 64;
    height = s ? s->ScaleY(64) : 64;
}

void ZuVector2DEditor::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    ZuColor color;
    drawer->GetStateColor(color, 1);
    ZuColor faint = color;
    faint.A = static_cast<uint8_t>(((color.A + 1) * 120) >> 8);
    const ZuRect& r = clientRect;
    const int32_t cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
    const int32_t radius = std::min(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1) / 2;
    drawer->FillCircle(cx, cy, 3, faint, ZuColorOp::Alphablend);
    drawer->Circle(cx, cy, radius, faint, ZuColorOp::Alphablend);
    const double dy = GetFlag(kYUp) ? -vector->y : vector->y;
    ZuVector2DT<int> from{cx, cy};
    ZuVector2DT<int> to{static_cast<int>(cx + radius * vector->x), static_cast<int>(cy + radius * dy)};
    drawer->MoveTo(&from);
    drawer->LineTo(&to, color, ZuColorOp::Alphablend);
}

bool ZuVector2DEditor::OnEvent(ZuSystemEvent& event) {
    if (event.kind != ZuSystemEvent::LeftPress && event.kind != ZuSystemEvent::Move) return ZuControl::OnEvent(event);
    ZuScopedAccess access(WindowLock(), W);
    Invalidate();
    if (GetFlag(ZuControlFlag::LeftPressed)) SetFromPoint(event.x, event.y);
    return true;
}

bool ZuVector2DEditor::SaveState(ZuXMLItem* state) {
    ZuControl::SaveState(state);
    ZuScopedAccess access(WindowLock(), R);
    state->SetAttributeDouble(ZuString("x"), vector->x);
    state->SetAttributeDouble(ZuString("y"), vector->y);
    return true;
}

void ZuVector2DEditor::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    double x = 0.0, y = 0.0;
    {
        ZuScopedAccess access(WindowLock(), R);
        y = ReadReal(state, "y", vector->y);
        x = ReadReal(state, "x", vector->x);
    }
    SetValue(Binding::Own(x, y, true));
}

void ZuVector2DEditor::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Vector editor")));
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Vector editor is a simple control used to specify a 2D vector.")));
    help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))
        ->SetText(ZuTranslate(ZuString("<control>Click/drag using left mouse button</control> to set the vector "
                                       "direction.")));
}
