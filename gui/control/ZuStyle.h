#pragma once

#include "core/ZuObject.h"
#include "graphics/ZuColor.h"
#include "graphics/ZuRect.h"

#include <cstdint>

class ZuAlphaMask;
class ZuBitmap;
class ZuControl;
class ZuCursor;
class ZuDrawer;
class ZuFont;
class ZuWindows;
struct ZuSystemEvent;

// What a style hands out to paint its controls: per-control back buffers in the controls'
// attachment tables and drawers bound to a control and the style. Operations in slot order.
class ZuRenderer : public ZuObject {
public:
    ~ZuRenderer() override = default;

    virtual void SetWindows(ZuWindows* windows) = 0;
    virtual void PrepareControl(ZuControl* control) = 0;
    // Adds the rectangle (own coordinates) to the control's invalid rectangle; false when it
    // already lay inside it.
    virtual bool Invalidate(ZuControl* control, const ZuRect& rect) = 0;
    virtual void PaintControl(ZuControl* control, const ZuRect& rect) = 0;
    virtual ZuDrawer* CreateDrawer(ZuControl* control) = 0;
    virtual void DeleteDrawer(ZuDrawer* drawer) = 0;
    virtual void UpdateBitmap(ZuBitmap* bitmap) = 0;
    virtual void CreateBitmap(ZuBitmap* bitmap, int32_t width, int32_t height) = 0;
    // Drops the control's back buffer.
    virtual void ReleaseBackBuffer(ZuControl* control) = 0;
};

// A style decides the sizes, colours, cursors, fonts and looks of every control of the trees
// that draw with it. These are the operations the toolkit calls, in their slot order; the
// metric and colour half (icons to text shadow, scaling) belongs to the base style class.
// Geometry is in the asking control's own coordinates.
class ZuStyle : public ZuObject {
public:
    ~ZuStyle() override = default;

    virtual ZuBitmap* GetStdIcon(int32_t index) = 0;
    virtual ZuBitmap* GetStdBitmap(int32_t index) = 0;
    virtual ZuFont* GetStdFont(int32_t index) = 0;
    // A ZuStdCursor index for the control in the drawing state.
    virtual ZuCursor* GetStdCursor(int32_t index, ZuControl* control, uint8_t drawState) = 0;
    // The colour table entry, its alpha scaled by the drawing state when a control asks.
    virtual ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl* control, uint8_t drawState) = 0;
    virtual int32_t GetStdSize(int32_t index) = 0;
    virtual uint8_t GetTextShadowAlpha(int32_t controlType) = 0;
    // axis 0 x, 1 y: the extent plus (minus) twice the control's border along it.
    virtual int32_t ClientToOuterExtent(ZuControl* control, int32_t axis, int32_t extent) = 0;
    virtual int32_t OuterToClientExtent(ZuControl* control, int32_t axis, int32_t extent) = 0;
    virtual void GetClientRects(ZuControl* control, ZuRect& clientClip, ZuRect& client) = 0;
    virtual bool HitTest(ZuControl* control, int32_t x, int32_t y) = 0;
    virtual bool IsInCaption(ZuControl* control, int32_t x, int32_t y) = 0;
    virtual void GetMinimalSize(ZuControl* control, int32_t& width, int32_t& height) = 0;
    virtual void GetDefaultSize(ZuControl* control, int32_t& width, int32_t& height) = 0;
    virtual void GetCollapsedSize(ZuControl* control, int32_t& width, int32_t& height) = 0;
    virtual int32_t ScaleX(int32_t value) = 0;
    virtual int32_t ScaleY(int32_t value) = 0;
    virtual void GetOuterSize(ZuControl* control, int32_t contentWidth, int32_t contentHeight, int32_t& width,
                              int32_t& height) = 0;
    // Builds or updates the control's caption and caption buttons.
    virtual void UpdateCaption(ZuControl* control) = 0;
    virtual bool FilterEvent(ZuControl* control, ZuSystemEvent& event) = 0;
    virtual ZuRenderer* GetRenderer() = 0;
    virtual void PaintControl(ZuControl* control, ZuDrawer* drawer) = 0;
    // Drops the style's own data for the control.
    virtual void ReleaseControl(ZuControl* control) = 0;
    virtual void GetWindowShape(ZuControl* window, ZuAlphaMask& mask) = 0;
    virtual void GetContentRect(ZuControl* control, ZuRect& rect) = 0;
};
