#pragma once

#include "gui/control/ZuStyle.h"

#include <cstdint>

class ZuBitmap;
class ZuControl;
class ZuWindows;

// The renderer a style hands out: it records dirty rectangles per control and repaints them
// through per-control back buffers. Every control whose type is not empty gets, at its first
// paint, a back buffer attached under kBackBufferTag (owned, so the control's attachment table
// deletes it), always of the control's effective size. A paint starts from a copy of the
// nearest painted ancestor's pixels, lets the control draw through a style drawer and copies
// the rectangle into the window's screen buffer. A childless "nobackground" overlay paints
// straight into the screen buffer instead and keeps no back buffer (when it throws, the
// rectangle shows the ancestor's pixels).
//
// No lock of its own: callers hold the window lock (and the invalidation lock for the dirty
// rectangles).
class ZuRenderer_ZuBitmap : public ZuRenderer {
public:
    // "ZBCP", first character in the low byte like the other attachment tags.
    static constexpr uint32_t kBackBufferTag = 0x5043425Au;

    ZuRenderer_ZuBitmap() noexcept = default;
    ~ZuRenderer_ZuBitmap() override = default;

    void SetWindows(ZuWindows* windows) override { windows_ = windows; }
    void PrepareControl(ZuControl*) override {}
    // Adds the rectangle to the control's dirty rectangle; a control without a back buffer
    // also dirties its nearest ancestor that has one (moved into its coordinates, cut to its
    // visible rectangle). False when the rectangle added nothing.
    bool Invalidate(ZuControl* control, const ZuRect& rect) override;
    // Repaints the rectangle (own coordinates, inclusive) of the control into its back buffer
    // and copies it into the window. A control of type empty paints nothing. An exception of
    // the control's painting passes on, with the back buffer's clip reset.
    void PaintControl(ZuControl* control, const ZuRect& rect) override;
    // A style drawer for measuring and style queries, without a target; null when out of memory.
    ZuDrawer* CreateDrawer(ZuControl* control) override;
    void DeleteDrawer(ZuDrawer* drawer) override;
    void UpdateBitmap(ZuBitmap* bitmap) override;
    void CreateBitmap(ZuBitmap* bitmap, int32_t width, int32_t height) override;
    void ReleaseBackBuffer(ZuControl* control) override;

    // The control's back buffer sized to it (made, filled with opaque black, at the first call).
    ZuBitmap* EnsureBackBuffer(ZuControl* control);
    static ZuBitmap* GetBackBuffer(const ZuControl* control) noexcept;
    // Grows the control's dirty rectangle and sets its repaint mark; false (nothing changed)
    // when the rectangle lies inside the dirty rectangle already.
    static bool AddDirtyRect(ZuControl* control, const ZuRect& rect) noexcept;

    ZuWindows* GetWindows() const noexcept { return windows_; }

    // Copied into every drawer the renderer builds.
    bool systemDrawing = false;
    // A parentless control that is not a window is cleared to opaque black before it paints.
    bool clearRoots = true;

private:
    ZuStyle* StyleOf(ZuControl* control) const;
    // Where the repainted rectangle goes: the drawer into the window's screen buffer.
    ZuDrawer* WindowDrawer(ZuControl* control) const;
    // The overlay road of PaintControl; false when the control takes the common one.
    bool PaintIntoWindow(ZuControl* control, const ZuRect& rect);

    ZuWindows* windows_ = nullptr;
};
