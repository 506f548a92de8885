#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "graphics/ZuColor.h"
#include "graphics/ZuRect.h"

#include <cstdint>

class ZuAlphaMask;
class ZuBitmap;
class ZuControl;
class ZuCursor;
class ZuDrawer;
class ZuFont;
class ZuStream;
class ZuWindows;
class ZuXMLItem;
struct ZuSystemEvent;

// Control flags the style reads besides the window border: the content of the control is drawn
// inverted (written by PrepareControl), and the control asks for inverted colours on the part
// it highlights (tab sets, selectors). One of the two inverts; both cancel out.
namespace ZuStyleFlag {
enum : int32_t { InvertedContent = 64 + 7, InvertColors = 64 + 31 };
} // namespace ZuStyleFlag

// What a style says of itself (filled by a concrete style).
struct ZuStyleDescription {
    ZuString name;
    ZuString author;
    ZuString info;
};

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

    // Definition and configuration; the defaults serve a style without a definition file.
    virtual ZuStyleDescription& GetDescription(ZuStyleDescription& out) { return out; }
    // Reads (writes) a style definition; a style without one raises "not implemented".
    virtual void Load(ZuStream& stream);
    virtual void Save(ZuStream& stream);
    // The styles folder override when set, else "<common application data>/ZuStyles".
    virtual ZuString& GetStylesFolder(ZuString& out);
    virtual void LoadConfiguration(ZuXMLItem* /*configuration*/) {}
    virtual void StoreConfiguration(ZuXMLItem* /*configuration*/) {}
    // Fills the style's tables for the GUI object that will use it.
    virtual void ReadDefinition(ZuWindows* windows) { windows_ = windows; }
    virtual bool ShowConfiguration(ZuControl* /*owner*/) { return false; }

    virtual ZuBitmap* GetStdIcon(int32_t index) = 0;
    virtual ZuBitmap* GetStdBitmap(int32_t index) = 0;
    virtual ZuFont* GetStdFont(int32_t index) = 0;
    // A ZuStdCursor index for the control in the drawing state.
    virtual ZuCursor* GetStdCursor(int32_t index, ZuControl* control, uint8_t drawState) = 0;
    // The colour table entry, its alpha scaled by the drawing state when a control asks.
    virtual ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl* control, uint8_t drawState) = 0;
    virtual int32_t GetStdSize(int32_t index) = 0;
    // Full alpha for a style without a content-rendering table.
    virtual uint8_t GetTextShadowAlpha(int32_t /*controlType*/) { return 255; }
    // The caption's height becomes the rectangle's top when the control has a caption.
    virtual void AdjustClientTop(ZuControl* /*control*/, ZuRect& /*rect*/) {}
    // axis 0 x, 1 y: the extent plus (minus) twice the control's border along it.
    virtual int32_t ClientToOuterExtent(ZuControl* control, int32_t axis, int32_t extent) = 0;
    virtual int32_t OuterToClientExtent(ZuControl* control, int32_t axis, int32_t extent) = 0;
    virtual void GetClientRects(ZuControl* control, ZuRect& clientClip, ZuRect& client) = 0;
    virtual bool HitTest(ZuControl* control, int32_t x, int32_t y) = 0;
    virtual bool IsInCaption(ZuControl* control, int32_t x, int32_t y) = 0;
    virtual void GetMinimalSize(ZuControl* control, int32_t& width, int32_t& height) = 0;
    // The frame's own name for it: the smallest client area of the control's type.
    void GetMinimalClientSize(ZuControl* control, int32_t& width, int32_t& height) {
        GetMinimalSize(control, width, height);
    }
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
    // Per-control drawing of the item and bar controls; a style that paints none of them
    // keeps these.
    virtual double GetTrackerValueAt(ZuControl* /*control*/, int32_t /*x*/) { return 0.0; }
    virtual ZuRect& GetValueButtonRect(ZuRect& out, ZuControl* /*control*/) { return out; }
    virtual int32_t OnScrollBarMouse(ZuControl* /*control*/, ZuSystemEvent& /*event*/) { return 0; }
    virtual int32_t HitTestScrollBar(ZuControl* /*control*/, int32_t /*x*/, int32_t /*y*/, int32_t /*unused*/) {
        return 0;
    }
    virtual void DrawControlCheckBox(ZuControl*, ZuDrawer*, uint8_t /*itemFlags*/, const ZuRect&) {}
    virtual void DrawItemBackground(ZuControl*, ZuDrawer*, const ZuRect&, uint8_t /*itemFlags*/, bool /*isCursor*/) {}
    virtual void DrawTreeExpander(ZuControl*, ZuDrawer*, const ZuRect&, int32_t /*cx*/, int32_t /*cy*/,
                                  bool /*expanded*/) {}
    virtual void DrawTreeLine(ZuControl*, ZuDrawer*, int32_t, int32_t, int32_t, int32_t) {}
    virtual void DrawTab(ZuControl*, ZuDrawer*, int32_t, int32_t, int32_t, int32_t, bool /*current*/) {}
    virtual void DrawMenuBarItem(ZuControl*, ZuDrawer*, int32_t, int32_t, int32_t, int32_t, bool /*current*/,
                                 bool /*enabled*/) {}
    virtual void DrawSplitter(ZuControl*, ZuDrawer*, int32_t, int32_t, int32_t, int32_t, int32_t /*orientation*/,
                              bool /*pressed*/) {}

    ZuWindows* GetWindows() const noexcept { return windows_; }
    const ZuString& GetStylesFolderOverride() const noexcept { return stylesFolder_; }
    void SetStylesFolderOverride(const ZuString& folder) { stylesFolder_ = folder; }

protected:
    ZuWindows* windows_ = nullptr;
    ZuString stylesFolder_;
};

// Makes the default style of a GUI object built without one (the styles library registers
// its textured style at start-up, so the toolkit never links it). Null: none.
using ZuStyleFactory = ZuStyle* (*)();
void ZuSetStyleFactory(ZuStyleFactory factory) noexcept;
ZuStyleFactory ZuGetStyleFactory() noexcept;
