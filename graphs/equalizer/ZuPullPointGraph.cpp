/*
 * Lets the pointer move, switch and reshape the points of a list, and paints them. A press
 * hit-tests the point, then its width handle, then its vertical handle, and records the winner in
 * a drag flag and a pressed index; moves edit that entry until the release clears the flags, and
 * Paint uses the same state to choose its hint. Edits to the list are made under Lock(), which is
 * released before the change is posted as an event and the editor invalidated. Hit tests depend on
 * Prepare for the pixel mapping and on hitRadius, which Paint sets.
 */
#include "graphs/equalizer/ZuPullPointGraph.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "core/ZuException.h"
#include "core/ZuStringFormatter.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuSystemEvent.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Access modes for the window lock: the double-click handler asks for exclusive access, the other
// users here for shared.
constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint8_t kCtrl = 0x10, kAlt = 0x20, kShift = 0x40;

// The editor already holds the window lock shared while it hands events to its graphs.
ZuERWLock* WindowLockOf(const ZuGraphEditor& e) { return e.root ? e.root->lock : nullptr; }

// All four edges count as inside.
bool Inside(const ZuGraphEditor& e, int32_t x, int32_t y) {
    return x >= e.left && x <= e.right && y >= e.top && y <= e.bottom;
}

} // namespace

template <typename L>
ZuPullPointGraph<L>::ZuPullPointGraph(L* list) : Base(list) {}

template <typename L>
ZuPullPointGraph<L>::ZuPullPointGraph(double xMin, double xMax, double yMin, double yMax)
    : Base(xMin, xMax, yMin, yMax) {}

template <typename L>
ZuPullPointGraph<L>::~ZuPullPointGraph() {
    // The attachment is deleted only when this graph owns it. Both fields are then reset, so no
    // later step of the destruction sees a stale pointer.
    if (ownership == Owned) delete attached;
    attached = nullptr;
    ownership = NotOwned;
}

// The hit area is a square of hitRadius to each side. The first enabled point wins at once; a
// disabled one is returned only if no enabled point is hit, so with a disabled point 1 lying over
// an enabled point 3 the result is 3. Returns -1 when nothing is hit.
template <typename L>
int32_t ZuPullPointGraph<L>::PointAt(int32_t x, int32_t y) const {
    int32_t disabled = -1;
    for (int32_t i = 0; i < list_->Count(); ++i) {
        const Point& p = (*list_)[i];
        if (std::fabs(PixelX(p.x) - x) > hitRadius || std::fabs(PixelY(p.y) - y) > hitRadius) continue;
        if (p.enabled) return i;
        disabled = i;
    }
    return disabled;
}

// The zone reaches hitRadius + 50 pixels to each side, the longest handle Paint draws, whatever
// the current q. It also covers the point itself, so callers try PointAt first. left is written
// only on a hit.
template <typename L>
int32_t ZuPullPointGraph<L>::WidthHandleAt(int32_t x, int32_t y, bool* left) const {
    for (int32_t i = 0; i < list_->Count(); ++i) {
        const Point& p = (*list_)[i];
        if (!p.enabled || !HasWidthHandle(p.type)) continue;
        const double px = PixelX(p.x);
        if (std::fabs(PixelY(p.y) - y) > hitRadius || std::fabs(px - x) > hitRadius + 50) continue;
        if (left) *left = x < px;
        return i;
    }
    return -1;
}

template <typename L>
int32_t ZuPullPointGraph<L>::VerticalHandleAt(int32_t x, int32_t y) const {
    if (!verticalHandles) return -1;
    for (int32_t i = 0; i < list_->Count(); ++i) {
        const Point& p = (*list_)[i];
        if (!p.enabled || !IsHarmonicType(p.type) || std::fabs(PixelX(p.x) - x) > hitRadius) continue;
        // Screen y grows downward, so a negative dy means the pointer is above the point.
        const double dy = y - PixelY(p.y);
        if (above && -dy >= 0 && -dy <= hitRadius + 50) return i;
        if (below && dy >= 0 && dy <= hitRadius + 50) return i;
    }
    return -1;
}

template <typename L>
void ZuPullPointGraph<L>::Post(ItemEvent& event, int32_t index) {
    event.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this), index);
}

// With postHighlight set, a drag posts an event for each move. Otherwise it only records the index
// here, and the left release posts once for the whole drag.
template <typename L>
void ZuPullPointGraph<L>::SetHighlight(bool on, int32_t index) {
    if (!postHighlight) {
        highlighted = index;
        highlight = on;
        return;
    }
    if (on) Post(pointEvent, index);
}

template <typename L>
void ZuPullPointGraph<L>::Paint(ZuGraphEditor& editor, ZuDrawer& drawer) {
    if (!list_ || !editor.IsUsable()) return;
    Prepare(editor);
    ZuScopedLock hold(Lock());
    ZuDrawerClip clip(drawer, ZuRect(editor.left, editor.top, editor.right, editor.bottom), true);
    ZuColor own;
    GetColor(own, editor, drawer);
    ZuFont* font = drawer.GetStdFont(3);
    // Drawn from last to first so that lower indexes end up on top, matching the order in which
    // PointAt prefers enabled points.
    for (int32_t i = list_->Count() - 1; i >= 0; --i) {
        const Point& p = (*list_)[i];
        ZuBitmap* image = images && i < imageCount ? images[i] : nullptr;
        // An image that was not loaded has no width and is treated as absent, so the numbered disc
        // is drawn instead.
        if (image && image->GetWidth() <= 0) image = nullptr;
        // Half the image width, so a 16-pixel image gives 8; the disc gives 5. The value is
        // overwritten for each point, and the one left after the loop, from point 0, serves the
        // hit tests.
        hitRadius = image ? image->GetWidth() / 2.0 : 5.0;
        // Colours repeat when there are more points than entries: with ten colours, point 10 takes
        // colour 0 again.
        ZuColor color = colors && colorCount > 0 ? colors[i % colorCount] : own;
        // A disabled point keeps about a fifth of the opacity: an alpha of 255 becomes 50.
        color.A = p.enabled ? own.A : static_cast<uint8_t>(own.A * 51 / 256);
        const int32_t cx = editor.ClampPixelX(PixelX(p.x)), cy = editor.ClampPixelY(PixelY(p.y));
        const int32_t r = static_cast<int32_t>(hitRadius);
        if (p.enabled && HasWidthHandle(p.type)) {
            // The handle's length shows q: with r = 5 and q = 0.5 it ends 5 + 10 + 20 = 35 pixels
            // from the centre.
            const int32_t reach = r + 10 + static_cast<int32_t>(std::floor(40.0 * std::clamp(p.q, 0.0, 1.0)));
            drawer.FillRectangle(cx - reach, cy - 1, cx - r, cy + 1, color, ZuColorOp::Alphablend);
            drawer.FillRectangle(cx + r, cy - 1, cx + reach, cy + 1, color, ZuColorOp::Alphablend);
            drawer.FillRectangle(cx - reach - 1, cy - 3, cx - reach + 1, cy + 3, color, ZuColorOp::Alphablend);
            drawer.FillRectangle(cx + reach - 1, cy - 3, cx + reach + 1, cy + 3, color, ZuColorOp::Alphablend);
        }
        if (image) {
            const int32_t w = image->GetWidth(), h = image->GetHeight();
            // The right and bottom edges are inclusive, hence the - 1: a 16-pixel image centred on
            // 100 covers columns 92 to 107.
            drawer.BitBlt(cx - w / 2, cy - h / 2, cx - w / 2 + w - 1, cy - h / 2 + h - 1, *image, 0, 0, color,
                          ZuColorOp::Alphablend);
        } else {
            drawer.FillCircle(cx, cy, 5, color, ZuColorOp::Alphablend);
            if (font)
                drawer.AlignedTextOut(font, cx - 5, cy - 5, cx + 5, cy + 5, ZuString::FromInt(i + 1), 0,
                                      ZuColor(255, 255, 255, color.A), ZuColorOp::Alphablend);
        }
    }
    const int32_t dragged = pointDrag ? pressedPoint : widthDrag ? pressedWidth : verticalDrag ? pressedVertical : -1;
    // The pressed index dates from an earlier event, so it is checked against the current count
    // before use.
    if (dragged < 0 || dragged >= list_->Count()) return;
    const Point& p = (*list_)[dragged];
    if (pointDrag) {
        if (hintText) {
            editor.infoText = hintText(hintContext, p);
        } else {
            editor.infoText = editor.GetXValueText()(editor, p.x);
            editor.infoText += "\n";
            editor.infoText += editor.GetYValueText()(editor, p.y);
        }
    } else if (widthDrag) {
        editor.infoText = ZuString("Q\n").Concat(ZuEqualizerBase::FormatWidth(p.type, p.q));
    } else {
        editor.infoText = ZuFormat(ZuTranslate(ZuString("Dynamic gain\n{+0.2} dB")), p.dynamicGain);
    }
    editor.infoColor = ZuColor(0, 0, 0, 0);
}

template <typename L>
int32_t ZuPullPointGraph<L>::OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) {
    if (!list_) return 0;
    const int32_t x = event.x - editor.windowOriginX, y = event.y - editor.windowOriginY;
    const bool ctrl = (event.modifiers & kCtrl) != 0, shift = (event.modifiers & kShift) != 0,
               alt = (event.modifiers & kAlt) != 0;
    Prepare(editor);
    // Takes Lock() itself, so it is called while this handler does not hold it.
    auto resetWidth = [&](int32_t i) {
        ZuScopedLock hold(Lock());
        (*list_)[i].q = ZuEqualizerBase::kDefaultQ;
    };
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: {
        ZuScopedAccess access(WindowLockOf(editor), R);
        highlight = pointDrag = widthDrag = verticalDrag = false;
        if (!Inside(editor, x, y)) return 0;
        lastX = x, lastY = y;
        // The order matters: the handle zones include the area around the point, so testing them
        // first would make the point impossible to grab.
        if ((pressedPoint = PointAt(x, y)) >= 0) {
            SetSelected(pressedPoint);
            pointDrag = true;
        } else if ((pressedWidth = WidthHandleAt(x, y, &widthLeft)) >= 0) {
            SetSelected(pressedWidth);
            widthDrag = true;
        } else if ((pressedVertical = VerticalHandleAt(x, y)) >= 0) {
            SetSelected(pressedVertical);
            verticalDrag = true;
        } else {
            return 0;
        }
        return 1;
    }
    case ZuSystemEvent::RightPress: {
        ZuScopedAccess access(WindowLockOf(editor), R);
        if (!Inside(editor, x, y)) return 0;
        rightIndex = PointAt(x, y);
        if (rightIndex < 0) rightIndex = WidthHandleAt(x, y);
        if (rightIndex < 0) rightIndex = VerticalHandleAt(x, y);
        return rightIndex >= 0 ? 1 : 0;
    }
    // A plain click also posts, because the press selected an index even if no move followed. The
    // drag flags are cleared wherever the pointer is, so a release outside the editor ends the
    // drag too.
    case ZuSystemEvent::LeftRelease: {
        ZuScopedAccess access(WindowLockOf(editor), R);
        const int32_t index = highlight ? highlighted : Selected();
        const bool dragging = pointDrag || widthDrag || verticalDrag;
        if (index >= 0) {
            Post(pointEvent, index);
            SetSelected(-1);
        }
        if (dragging) editor.Invalidate();
        pointDrag = widthDrag = verticalDrag = false;
        return index >= 0 || dragging ? 1 : 0;
    }
    // Acts only when the release hits the same entry as the press. On a point it posts the
    // right-click event and changes nothing; on a handle it resets the value behind it and posts
    // the ordinary point event.
    case ZuSystemEvent::RightRelease: {
        ZuScopedAccess access(WindowLockOf(editor), R);
        const int32_t index = rightIndex;
        rightIndex = -1;
        if (!Inside(editor, x, y) || index < 0 || index >= list_->Count()) return 0;
        if (PointAt(x, y) == index) {
            Post(rightClickEvent, index);
            return 1;
        }
        if (WidthHandleAt(x, y) == index) {
            resetWidth(index);
        } else if (VerticalHandleAt(x, y) == index) {
            ZuScopedLock hold(Lock());
            (*list_)[index].dynamicGain = 0;
        } else {
            return 0;
        }
        Post(pointEvent, index);
        editor.Invalidate();
        return 1;
    }
    // Toggles a point, resets the value of a handle, or, on empty space, brings the nearest
    // disabled point to the pointer. Returns 0 when every point is already enabled.
    case ZuSystemEvent::LeftDoubleClick: {
        ZuScopedAccess access(WindowLockOf(editor), W);
        highlight = pointDrag = widthDrag = verticalDrag = false;
        if (!Inside(editor, x, y)) return 0;
        int32_t i;
        if ((i = PointAt(x, y)) >= 0) {
            ZuScopedLock hold(Lock());
            (*list_)[i].enabled = !(*list_)[i].enabled;
        } else if ((i = WidthHandleAt(x, y)) >= 0) {
            resetWidth(i);
        } else if ((i = VerticalHandleAt(x, y)) >= 0) {
            ZuScopedLock hold(Lock());
            (*list_)[i].dynamicGain = 0;
        } else {
            const double vx = FromPixelX(x), vy = FromPixelY(y);
            double best = 0;
            // i is still -1 from the failed hit tests and doubles as the mark for no candidate
            // yet. Distances are squared in value units, not pixels: for a double-click at (3, 0),
            // a point at (2, 0) scores 1 and beats one at (3, 6), which scores 36.
            for (int32_t k = 0; k < list_->Count(); ++k) {
                const Point& p = (*list_)[k];
                if (p.enabled) continue;
                const double d = (p.x - vx) * (p.x - vx) + (p.y - vy) * (p.y - vy);
                if (i < 0 || d < best) i = k, best = d;
            }
            if (i < 0) return 0;
            {
                ZuScopedLock hold(Lock());
                Point& p = (*list_)[i];
                p.ResetShape();
                p.enabled = true;
                p.x = vx;
                p.y = vy;
                list_->ClampPoints();
            }
            // Sets up the same state as a press, so the point just placed can be dragged on while
            // the button stays down, and the release posts for it.
            SetSelected(i);
            pressedPoint = i;
            pointDrag = true;
            lastX = x, lastY = y;
        }
        Post(pointEvent, i);
        editor.Invalidate();
        return 1;
    }
    case ZuSystemEvent::Move: {
        ZuScopedAccess access(WindowLockOf(editor), R);
        if (pointDrag && pressedPoint >= 0 && pressedPoint < list_->Count()) {
            {
                ZuScopedLock hold(Lock());
                Point& p = (*list_)[pressedPoint];
                // With Ctrl the point moves by a fraction of the range, 100 pixels making 5
                // percent, instead of jumping to the pointer. The y difference is reversed because
                // screen y grows downward.
                if (ctrl) {
                    if (!shift) p.x += (x - lastX) * 0.0005 * (list_->xMax - list_->xMin);
                    if (!alt) p.y += (lastY - y) * 0.0005 * (list_->yMax - list_->yMin);
                } else {
                    if (!shift) p.x = FromPixelX(x);
                    if (!alt) p.y = FromPixelY(y);
                }
                list_->ClampPoints();
            }
            SetHighlight(true, pressedPoint);
            editor.Invalidate();
            lastX = x, lastY = y;
            return 1;
        }
        const int32_t handle = widthDrag ? pressedWidth : verticalDrag ? pressedVertical : -1;
        if (handle >= 0 && handle < list_->Count()) {
            // A positive d lowers the value. The sign flips for the left width handle, so pulling
            // either handle away from the point widens it; 40 pixels change q by 0.2, or by 0.02
            // with Ctrl.
            const double d = widthLeft && widthDrag ? x - lastX : lastX - x;
            const double step = ctrl ? 0.0005 : 0.005;
            {
                ZuScopedLock hold(Lock());
                Point& p = (*list_)[handle];
                if (widthDrag) {
                    p.q = std::clamp(p.q - d * step, 0.0, 1.0);
                } else {
                    // The gain is moved on a 0 to 1 scale spanning -24 to +24 dB. From 0 dB, which
                    // is 0.5, a d of -20 without Ctrl gives 0.6, that is +4.8 dB.
                    const double v = std::clamp((p.dynamicGain + 24.0) / 48.0 - d * step, 0.0, 1.0);
                    p.dynamicGain = v * 48.0 - 24.0;
                }
                list_->ClampPoints();
            }
            SetHighlight(true, handle);
            editor.Invalidate();
            // The pointer stays where the drag began while the value moves.
            if ((x != lastX || y != lastY) && !editor.SetCursorPos(lastX, lastY)) lastX = x, lastY = y;
            return 1;
        }
        lastX = x, lastY = y;
        return 0;
    }
    case ZuSystemEvent::Wheel: {
        ZuScopedAccess access(WindowLockOf(editor), R);
        if (!Inside(editor, x, y)) return 0;
        const int32_t i = PointAt(x, y);
        // The pointer has to be over the point itself, not its handle, and the type must have a
        // width; otherwise the wheel event is left unhandled.
        if (i < 0 || !HasWidthHandle((*list_)[i].type)) return 0;
        {
            ZuScopedLock hold(Lock());
            Point& p = (*list_)[i];
            // Forty steps cover the whole range of q; with Ctrl each step is fifty times finer.
            p.q = std::clamp(p.q + event.GetWheelSteps() * (ctrl ? 0.0005 : 0.025), 0.0, 1.0);
            list_->ClampPoints();
        }
        SetHighlight(true, i);
        editor.Invalidate();
        return 1;
    }
    default:
        return 0;
    }
}

template <typename L>
int32_t ZuPullPointGraph<L>::GetCursor(ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t) {
    if (!list_) return -1;
    ZuScopedAccess access(WindowLockOf(editor), R);
    Prepare(editor);
    // A running drag decides the cursor before any hit test, so its shape holds even when the
    // pointer is no longer over the point.
    if (pointDrag) return ZuStdCursor::Move;
    if (widthDrag || verticalDrag) return ZuStdCursor::Hollow;
    if (PointAt(x, y) >= 0) return ZuStdCursor::Move;
    if (WidthHandleAt(x, y) >= 0) return ZuStdCursor::ArrowLR;
    if (VerticalHandleAt(x, y) >= 0) return ZuStdCursor::ArrowUD;
    return -1;
}

template <typename L>
void ZuPullPointGraph<L>::GetHelpText(ZuXMLItem* help) {
    if (!help) return;
    auto item = [&](const char* text) {
        help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(text)));
    };
    item("<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
         "<control>Ctrl</control> for more accuracy. Hold <control>Shift</control> to keep X coordinate and move "
         "just with Y. Hold <control>Alt</control> to keep Y coordinate and move just with X.");
    item("<control>Left mouse button double-click</control> enables or disables the point.");
    item("<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more "
         "accuracy.");
    if (bandHelp) item("<control>Right mouse button</control> can be used to change filter type of a band.");
}

// Returns false without a list or with an empty one, so the result tells whether there were points
// to store.
template <typename L>
bool ZuPullPointGraph<L>::Save(ZuXMLItem& item) {
    if (!list_) return false;
    ZuScopedLock hold(Lock());
    list_->StoreVariable(ZuStorageContext{true, &item}, ZuString("point"));
    return list_->Count() > 0;
}

template <typename L>
void ZuPullPointGraph<L>::Load(ZuXMLItem& item) {
    if (!list_) return;
    // An owned list is restored as a whole. A list belonging to someone else keeps its size, and
    // just its existing points are overwritten below.
    if (ownsList_) {
        ZuScopedLock hold(Lock());
        list_->StoreVariable(ZuStorageContext{false, &item}, ZuString("point"));
        return;
    }
    // Every point is read into a copy first: a child the store rejects leaves all as they were.
    std::vector<Point> loaded;
    {
        ZuScopedLock hold(Lock());
        for (int32_t i = 0; i < list_->Count(); ++i) loaded.push_back((*list_)[i]);
    }
    size_t next = 0;
    // Children with other names are skipped without using up a point. Three stored points loaded
    // into a list of eight replace the first three; stored points beyond the list's size are
    // ignored.
    for (int32_t c = 0; c < item.GetChildCount() && next < loaded.size(); ++c) {
        ZuXMLItem* child = item.GetChild(c);
        if (!child->Name().EqualsNoCase(ZuString("point"))) continue;
        loaded[next++].Store(ZuStorageContext{false, child});
    }
    ZuScopedLock hold(Lock());
    // The lock was released while the children were read, so the list's count is tested again
    // before each write.
    for (size_t i = 0; i < next && static_cast<int32_t>(i) < list_->Count(); ++i) (*list_)[static_cast<int32_t>(i)] = loaded[i];
    list_->ClampPoints();
}

// The member bodies live in this source file, so this instantiation provides the code other units
// link against for the equaliser's band points.
template class ZuPullPointGraph<ZuPullPointList<ZuEqualizerBase::BandPoint>>;
