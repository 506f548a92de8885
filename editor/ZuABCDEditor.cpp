/*
 * Blends the parameter values of four setting slots into the running plug-in according to a point
 * in a square, and draws and drives that square. The constructor fills a table by loading each
 * slot into the plug-in and reading the parameters back, then restores the earlier settings. Mouse
 * events change the point through MoveTo and then call ApplyMorph, which reads only the table,
 * never the slots. Painting and hit testing share HandleCorner, and MoveTo is its inverse, so a
 * change to one geometry needs the same change in the other.
 */
#include "editor/ZuABCDEditor.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/ZuStringFormatter.h"
#include "graphics/ZuColor.h"
#include "graphics/draw/ZuDrawer.h"

#include <algorithm>
#include <cmath>

using Editor = ZuQuillstoneAudioEffectPlugin::ABCDEditor;

namespace {

// Side of the handle and of the letter boxes in pixels. The literal 15 in HandleCorner and MoveTo
// is this size less one, so the values must change together.
constexpr int32_t kHandle = 16;
constexpr int32_t kInset = 8;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kCursorHollow = 13;
constexpr int32_t kTextCentred = 0x19; // centred both ways, one line

double Clamp01(double v) noexcept { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Loads a settings document into the plug-in's store.
void LoadSettings(ZuQuillstoneAudioEffectPlugin& plugin, ZuXMLItem& settings) {
    ZuStoreContext context;
    // StoreSettings works in both directions; false makes it read from the item into the plug-in.
    context.storing = false;
    context.item = &settings;
    plugin.StoreSettings(context);
}

} // namespace

// The travel is 15 less than the coordinate difference, which keeps the whole handle inside. With
// x1 = 0 and x2 = 299, x = 1 gives 284, and the handle covers 284 to 299.
ZuPoint Editor::HandleCorner(const ZuRect& r, double x, double y) noexcept {
    return ZuPoint{r.x1 + static_cast<int32_t>(std::trunc((r.x2 - r.x1 - 15) * x)),
                   r.y1 + static_cast<int32_t>(std::trunc((r.y2 - r.y1 - 15) * y))};
}

Editor::ABCDEditor(ZuControl* owner, ZuQuillstoneAudioEffectPlugin* plugin)
    : ZuWindow(owner, ZuString("ABCDEditor"), ZuTranslate(ZuString("ABCD morphing")), false), plugin_(plugin) {
    minimalClientWidth = 300;
    minimalClientHeight = 300;
    buttons_.CreateOkCancel(this, true);
    saved_.SetName("settings");
    // The window opens on the corner of the current slot, so slot 2 starts at (0, 1), the C
    // corner. Any other slot number keeps the centre, (0.5, 0.5).
    switch (plugin_->GetCurrentSlot()) {
    case 0: SetPosition(0, 0); break;
    case 1: SetPosition(1, 0); break;
    case 2: SetPosition(0, 1); break;
    case 3: SetPosition(1, 1); break;
    default: break;
    }
    const int32_t count = std::max(0, plugin_->GetParameterCount());
    // One row of four values per parameter: corner C (2) of parameter 3 is at 3 * 4 + 2 = 14.
    table_.Reserve(static_cast<int64_t>(count) * kCorners);
    for (int32_t i = 0; i < count * kCorners; ++i) table_.Append(0.0);
    sends_.KeepCapacity(count);
    {
        // Each slot is live for a moment while its values are read: the blocks stay silent
        // across the whole walk (the saved settings included, whose store takes the processing
        // lock), so the host never plays a corner's sound and no block waits.
        ZuAudioPlugin::SuspendedScope quiet(*plugin_);
        // The live settings must be stored before the walk, because loading a slot overwrites
        // them.
        ZuStoreContext store;
        store.storing = true;
        store.item = &saved_;
        plugin_->StoreSettings(store);
        for (int32_t k = 0; k < kCorners; ++k) {
            ZuXMLItem slot;
            slot.CopyFrom(plugin_->GetSlot(k));
            LoadSettings(*plugin_, slot);
            for (int32_t i = 0; i < count; ++i) table_[i * kCorners + k] = plugin_->GetParameter(i);
        }
        // A copy is loaded, so saved_ itself stays as stored for GetSavedSettings.
        ZuXMLItem back;
        back.CopyFrom(saved_);
        LoadSettings(*plugin_, back);
    }
}

Editor::~ABCDEditor() {
    table_.RemoveAll();
    saved_.DeleteChildren();
}

void Editor::ApplyMorph() {
    ZuGuardedVoid("ZuQuillstoneAudioEffectPlugin::ABCDEditor::ApplyMorph", [&] {
        sends_.RemoveAll(true);
        const int32_t count = GetParameterCount();
        {
            // The audio thread sees the whole blend or none of it.
            ZuScopedLock processing(plugin_->GetProcessingLock());
            // The row count dates from construction, so the plug-in's present count is checked as
            // well.
            for (int32_t i = 0; i < count && i < plugin_->GetParameterCount(); ++i) {
                const double* c = &table_[i * kCorners];
                const double v = Blend(c[0], c[1], c[2], c[3], x_, y_);
                // Written as a negated "greater than" so that a NaN difference is skipped too. A
                // move from 0.5 to 0.500005 is below the threshold and is neither set nor sent.
                if (!(std::fabs(v - plugin_->GetParameter(i)) > kChangeThreshold)) continue;
                plugin_->SetParameter(i, v, true);
                // The value is read back after setting, so the host hears what the plug-in now
                // holds.
                sends_.Append(Sent{i, plugin_->GetParameter(i)});
            }
            plugin_->SetInterpolationReseed();
            plugin_->UpdateAllParameters();
        }
        // A host may answer automation on its audio thread: it is told after the lock.
        for (const Sent& s : sends_) plugin_->SendAutomation(s.index, s.value);
        plugin_->UpdateEditor();
    });
}

bool Editor::OnHandle(int32_t mx, int32_t my) const noexcept {
    const ZuPoint h = HandleCorner(clientRect, x_, y_);
    return mx >= h.x && mx < h.x + kHandle && my >= h.y && my < h.y + kHandle;
}

// Undoes HandleCorner for the handle's centre. With x1 = 0, x2 = 299 and no grab offset, mx = 150
// gives (150 - 8) / 284 = 0.5. An axis without travel keeps its old value, which also avoids a
// division by zero.
void Editor::MoveTo(int32_t mx, int32_t my) {
    const ZuRect& r = clientRect;
    const int32_t w = r.x2 - r.x1 - 15;
    const int32_t h = r.y2 - r.y1 - 15;
    if (w > 0) x_ = Clamp01(static_cast<double>(grabX_ + mx - (r.x1 + kInset)) / w);
    if (h > 0) y_ = Clamp01(static_cast<double>(grabY_ + my - (r.y1 + kInset)) / h);
}

bool Editor::OnEvent(ZuSystemEvent& event) {
    const ZuRect& r = clientRect;
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: {
        if (event.x < r.x1 || event.x > r.x2 || event.y < r.y1 || event.y > r.y2) break;
        if (!OnHandle(event.x, event.y)) {
            // The offset of an earlier drag must go first, since MoveTo adds it and the handle
            // would miss the pointer.
            grabX_ = grabY_ = 0;
            MoveTo(event.x, event.y);
            Invalidate();
            ApplyMorph();
        }
        const ZuPoint h = HandleCorner(r, x_, y_);
        // Measured after any jump: a centre at 150 pressed at 153 gives -3, so the handle keeps
        // that distance from the pointer throughout the drag instead of snapping to it.
        grabX_ = (h.x + kInset) - event.x;
        grabY_ = (h.y + kInset) - event.y;
        dragging_ = true;
        SetCapture();
        return true;
    }
    case ZuSystemEvent::LeftRelease:
        if (!dragging_) break;
        dragging_ = false;
        if (HasCapture()) ReleaseCapture();
        return true;
    case ZuSystemEvent::Move:
        if (!dragging_) break;
        MoveTo(event.x, event.y);
        Invalidate();
        ApplyMorph();
        return true;
    default: break;
    }
    return ZuWindow::OnEvent(event);
}

int32_t Editor::GetCursor(int32_t x, int32_t y, ZuCursor*& custom) {
    // Tested first, because a clamped handle can lie away from the pointer during a drag.
    if (dragging_) return kCursorHollow;
    if (OnHandle(x, y)) return kCursorMove;
    return ZuWindow::GetCursor(x, y, custom);
}

void Editor::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    const ZuRect& r = clientRect;
    ZuColor c;
    GetStateColor(c, 7);
    ZuColor faint = c;
    // About five sixteenths of the alpha: 255 becomes 1280 / 16 = 80.
    faint.A = static_cast<uint8_t>((c.A * 5 + 5) / 16);
    const int32_t cx = (r.x1 + r.x2) / 2;
    const int32_t cy = (r.y1 + r.y2) / 2;
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        const ZuVector2DT<int> a{x1, y1};
        const ZuVector2DT<int> b{x2, y2};
        drawer->MoveTo(&a);
        drawer->LineTo(&b, faint, ZuColorOp::Alphablend);
    };
    line(r.x1, r.y1, r.x2, r.y2);
    line(r.x2, r.y1, r.x1, r.y2);
    line(cx, r.y1, cx, r.y2);
    line(r.x1, cy, r.x2, cy);
    drawer->FillCircle(cx, cy, 3, c, ZuColorOp::Alphablend);

    // The boxes lie exactly where HandleCorner puts the handle at the four extreme positions.
    struct Letter {
        const char* text;
        int32_t x, y;
    } letters[] = {{"A", r.x1, r.y1},
                   {"B", r.x2 - (kHandle - 1), r.y1},
                   {"C", r.x1, r.y2 - (kHandle - 1)},
                   {"D", r.x2 - (kHandle - 1), r.y2 - (kHandle - 1)}};
    ZuColor text;
    GetStateColor(text, 0);
    for (const Letter& l : letters) {
        drawer->FillRectangle(l.x, l.y, l.x + kHandle - 1, l.y + kHandle - 1, c, ZuColorOp::Alphablend);
        drawer->AlignedTextOut(drawer->GetStdFont(0), l.x, l.y, l.x + kHandle - 1, l.y + kHandle - 1,
                               ZuString(l.text), kTextCentred, text, ZuColorOp::Alphablend);
    }

    ZuColor handle;
    GetStateColor(handle, 1);
    ZuColor glow = handle;
    glow.A = static_cast<uint8_t>((handle.A * 60 + 60) / 256);
    const ZuPoint h = HandleCorner(r, x_, y_);
    const int32_t hx = h.x + kInset;
    const int32_t hy = h.y + kInset;
    drawer->FillCircle(hx, hy, 8, glow, ZuColorOp::Alphablend);
    drawer->Circle(hx, hy, 8, handle, ZuColorOp::Alphablend);
    drawer->FillCircle(hx, hy, 2, handle, ZuColorOp::Alphablend);
}
