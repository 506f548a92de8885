#pragma once
// The graph editor: the control that shows graphs over one normalised coordinate system (0 to
// 1 on each axis), with the value ranges, the visible window and its two zoomers, the axis
// labels and grid, the zoom gestures, the info box, repaints from any thread, the grid graphs
// snap to, and the graphs' part of the window state.

#include "graphs/ZuAxisRenderer.h"
#include "graphs/ZuGraph.h"
#include "gui/control/ZuControl.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZuControlInvalidator;
class ZuZoomer;

class ZuGraphEditor : public ZuControl, public ZuGraphEditorLink {
public:
    enum EditorFlags : uint32_t {
        ZoomX = 0x01,
        ZoomY = 0x02,
        LabelsX = 0x04,
        LabelsLeft = 0x08,
        AxisLines = 0x10,
        CursorValueText = 0x20,
        DraggingRectangle = 0x40,
        Scrolling = 0x80,
        LabelsRight = 0x100,
        DefaultFlags = ZoomX | ZoomY | LabelsX | LabelsLeft | AxisLines,
    };

    using ValueText = ZuString (*)(ZuGraphEditor& editor, double value);
    using CursorTextFunction = ZuString (*)(ZuGraphEditor& editor, double x, double y);

    struct Margins {
        int32_t left, top, right, bottom;
    };

    // A grid list: the normalised positions of the lines the last paint drew.
    struct GridList {
        std::vector<double> values;
        bool completed = false;
    };

    ZuGraphEditor(ZuControl* parent, const ZuString& name);
    ~ZuGraphEditor() override;

    // The "grapheditor" element of the XML loader (this library sits above it).
    static void RegisterXmlCreator();

    // Text functions.
    static ZuString PercentText(ZuGraphEditor& editor, double value);
    static ZuString SignedDecibelText(ZuGraphEditor& editor, double value);
    static ZuString SquaredDecibelText(ZuGraphEditor& editor, double value);
    static ZuString FrequencyText(ZuGraphEditor& editor, double value);
    static ZuString CursorText(ZuGraphEditor& editor, double x, double y);

    // Appends the graph (not owned); takeRange with the first graph takes its value range.
    void AddGraph(ZuGraph* graph, bool takeRange);
    // Null restores PercentText.
    void SetXValueText(ValueText function);
    void SetYValueText(ValueText function);
    void SetRightValueText(ValueText function);
    void SetCursorText(CursorTextFunction function);
    ValueText GetXValueText() const noexcept { return xText_; }
    ValueText GetYValueText() const noexcept { return yText_; }
    CursorTextFunction GetCursorText() const noexcept { return cursorText_; }

    // ZuGraphEditorLink.
    void SetGraph(ZuGraph* graph) override;
    void InvalidateAsync() override;
    void InvalidateGraphAsync(ZuGraph* graph) override;
    void RelayoutEditor() override { Relayout(); }

    // The zoomers changed (also after every zoom gesture): the view follows, the editor is laid
    // out again and every graph prepared.
    void OnZoomChanged();
    // Normalised positions of control pixels.
    double PixelToX(double px) const noexcept;
    double PixelToY(double py) const noexcept;
    void ZoomInAt(int32_t px, int32_t py);
    void ZoomOutAt(int32_t px, int32_t py);
    double SnapToGridX(double value);
    double SnapToGridY(double value);
    void ShowInfo(ZuDrawer& drawer, const ZuString& text, ZuColor color);
    Margins GetMargins() const noexcept;
    // The side margins widen to the widest caption of the left and right renderers in the
    // editor's font; measured at each placement.
    void MeasureAxisCaptions();
    // False for an area under two pixels either way or a view span below 1e-50: such an
    // editor paints nothing and offers no input to its graphs.
    bool IsUsable() const noexcept;
    // A pixel position made safe to turn into an integer: within a few pixels of the area.
    int32_t ClampPixelX(double px) const noexcept;
    int32_t ClampPixelY(double py) const noexcept;

    // ZuControl.
    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPreferredSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override;
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    void Update() override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override { return true; }
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    bool TestEditorFlags(uint32_t bits) const noexcept { return (editorFlags & bits) == bits; }
    void SetEditorFlags(uint32_t bits, bool on) noexcept { editorFlags = on ? editorFlags | bits : editorFlags & ~bits; }

    // Fields, in order.
    std::vector<ZuGraph*> graphs; // not owned
    int32_t left = 0, top = 0, right = -1, bottom = -1; // the graph area, inclusive, own coordinates
    ZuRect frameRect;
    ZuRect overlayRect;
    int32_t xLabelSpacing = 60, yLabelSpacing = 30;
    int32_t xSubdivisions = 4, ySubdivisions = 4;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    double rightMin = 0, rightMax = 1;
    double xBegin = 0, xEnd = 1, yBegin = 0, yEnd = 1;
    ZuZoomer* zoomerX = nullptr;
    ZuZoomer* zoomerY = nullptr;
    ZuAxisRenderer* bottomRenderer = nullptr; // not owned
    ZuAxisRenderer* leftRenderer = nullptr;
    ZuAxisRenderer* rightRenderer = nullptr;
    GridList xGrid, yGrid;
    double anchorX1 = 0, anchorY1 = 0, anchorX2 = 0, anchorY2 = 0;
    std::unique_ptr<ZuControlInvalidator> invalidator;
    ZuString infoText;
    ZuColor infoColor;
    uint32_t editorFlags = DefaultFlags;
    // The pointer as the last mouse event over the editor left it (own coordinates).
    int32_t mouseX = 0, mouseY = 0;
    bool mouseInside = false;
    int32_t leftCaptionWidth = 0, rightCaptionWidth = 0, bottomCaptionHeight = 0;

private:
    void OnZoomerChange(ZuOnNotifyParams* params);
    void PrepareGraphs();
    void PaintBottomAxis(ZuDrawer& drawer, ZuColor text, ZuColor strong, ZuColor weak);
    void PaintLeftAxis(ZuDrawer& drawer, ZuColor text, ZuColor strong, ZuColor weak);
    void PaintRightAxis(ZuDrawer& drawer, ZuColor text);
    static double Snap(GridList& grid, double value);

    ValueText xText_ = &PercentText;
    ValueText yText_ = &PercentText;
    ValueText rightText_ = &PercentText;
    CursorTextFunction cursorText_ = &CursorText;
};

// Paints one overlay graph over the editor, so the graph repaints without the grid and labels
// below it. Takes no input: its events go to the editor.
class ZuGraph::ZuOverlayPainter : public ZuControl {
public:
    ZuOverlayPainter(ZuGraphEditor* editor, ZuGraph* graph);
    ~ZuOverlayPainter() override;

    void PaintContent(ZuDrawer* drawer) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    // Any thread: repaints the overlay alone soon.
    void InvalidateAsync();

    ZuGraph* graph;
    ZuGraphEditor* editor;
    std::unique_ptr<ZuControlInvalidator> invalidator;
};

// A graph with a cached value-to-pixel transform for the editor it was last prepared for.
class ZuGraphWithRangesBase : public ZuGraph {
public:
    void Prepare(ZuGraphEditor& editor) override;

    // Pixels of values (doubles; ClampPixel before turning them into integers).
    double ToPixelX(double x) const noexcept { return xOrigin + (x + xOffset) * xPixelsPerUnit; }
    double ToPixelY(double y) const noexcept { return yOrigin + (y + yOffset) * yPixelsPerUnit; }
    double FromPixelX(double px) const noexcept { return (px - xOrigin) * xUnitsPerPixel - xOffset; }
    double FromPixelY(double py) const noexcept { return (py - yOrigin) * yUnitsPerPixel - yOffset; }

    double xOffset = 0, xPixelsPerUnit = 0, xUnitsPerPixel = 0, xOrigin = 0;
    double yOffset = 0, yPixelsPerUnit = 0, yUnitsPerPixel = 0, yOrigin = 0;
    double scaleX = 1.0, scaleY = 1.0;
    double xFrom = 0, xTo = 1, yFrom = 0, yTo = 1;

protected:
    // Prepare's own range.
    virtual void ResetRange() {}
};

template <int XFrom, int XTo, int YFrom, int YTo>
class ZuGraphWithRangesT : public ZuGraphWithRangesBase {
public:
    ZuGraphWithRangesT() { ResetRange(); }

protected:
    void ResetRange() override {
        xFrom = XFrom;
        xTo = XTo;
        yFrom = YFrom;
        yTo = YTo;
    }
};

using ZuGraphWithRanges = ZuGraphWithRangesT<0, 1, 0, 1>;
