#pragma once
// The graph of one envelope: which envelope it shows (owned or not), the lock that guards
// its points, the two change events, the preset hooks and the cached value-to-pixel transform.
// Painting needs the graph editor, which lives in the GUI half (graphs/gui/): the graph hands
// it to the view the GUI half installs, so the headless users (effects, automation adapters)
// never link the toolkit.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuLock.h"
#include "core/ZuString.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "graphics/ZuColor.h"
#include "graphs/ZuGraph.h"
#include "presets/ZuPresetBase.h"

#include <cstdint>
#include <vector>

class ZuContent;
class ZuControl;
class ZuEnvelopeGraph;
class ZuXMLItem;

// The graph part that shows one envelope: the pointer, and whether the graph owns it.
class ZuEnvelopeGraphBase : public ZuGraph {
public:
    enum : uint32_t { FlagOwnsEnvelope = 0x800 };

    ZuEnvelopeGraphBase() = default;
    // Deletes an owned envelope.
    ~ZuEnvelopeGraphBase() override;

    // A new empty envelope of its own: no points, both ranges 0..1.
    void CreateOwnEnvelope();
    void CreateEmptyEnvelope() { CreateOwnEnvelope(); }
    // Shows the envelope; the graph deletes it later only when owned. Nothing is notified.
    void SetEnvelope(ZuEnvelope* envelope, bool owned);
    ZuEnvelope* GetEnvelope() const noexcept { return envelope_; }
    bool OwnsEnvelope() const noexcept { return (flags & FlagOwnsEnvelope) != 0; }

protected:
    ZuEnvelope* envelope_ = nullptr;
};

// What the envelope preset manager asks of its target besides the preset operations.
class ZuEnvelopePresetBase : public ZuPresetBase {
public:
    virtual ZuEnvelope* GetEnvelope() const = 0;
    // Possibly none.
    virtual ZuSynchronizer* GetLock() const = 0;
    // Posts the change events; called after the lock is released.
    virtual void NotifyChanged() = 0;
};

// The GUI half's painting of envelope graphs (graphs/gui/ZuEnvelopeGraphView.cpp).
class ZuEnvelopeGraphView {
public:
    virtual ~ZuEnvelopeGraphView() = default;
    virtual void Prepare(ZuEnvelopeGraph& graph, ZuGraphEditor& editor) = 0;
    virtual void Paint(ZuEnvelopeGraph& graph, ZuGraphEditor& editor, ZuDrawer& drawer) = 0;
    virtual int32_t OnMouse(ZuEnvelopeGraph&, ZuGraphEditor&, ZuSystemEvent&) { return 0; }
    virtual int32_t GetCursor(ZuEnvelopeGraph&, ZuGraphEditor&, int32_t, int32_t, uint8_t) { return -1; }
    // The context window, when no menu runner is set.
    virtual void ShowMenu(ZuEnvelopeGraph&, ZuGraphEditor&, int32_t, int32_t, std::vector<ZuEnvelope::Point*>&,
                          bool) {}
    // The preset's picture, drawn in the preset window's style.
    virtual bool CreatePresetPreview(ZuEnvelopeGraph&, ZuXMLItem*, ZuContent&, ZuControl*) { return false; }
};

class ZuEnvelopeGraph : public ZuEnvelopeGraphBase, public ZuEnvelopePresetBase {
public:
    enum : uint32_t {
        FlagDragging = 0x010,
        FlagFill = 0x020,
        FlagChangePending = 0x080,
        FlagNotifyAtOnce = 0x400,
        DefaultFlags = 0x0F63,
    };

    // What a drag does (meaningful while FlagDragging is set).
    enum ActionKind : int32_t {
        ActionSelect = 0,
        ActionPoint = 1,
        ActionPoints = 2,
        ActionCurvature = 3,
        ActionSegment = 4,
        ActionSmoothX1 = 5,
        ActionSmoothX2 = 6,
    };

    using ChangeEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;
    // The text shown for a point: (result, graph, point index).
    using PointInfoFunction = ZuString (*)(ZuString& result, ZuEnvelopeGraph& graph, int32_t index);

    // Starts with an empty envelope of its own.
    ZuEnvelopeGraph();
    ZuEnvelopeGraph(const ZuEnvelopeGraph&) = delete;
    ZuEnvelopeGraph& operator=(const ZuEnvelopeGraph&) = delete;
    ~ZuEnvelopeGraph() override;

    // The GUI half installs its painting once; until then Prepare and Paint do nothing.
    static void SetView(ZuEnvelopeGraphView* view) noexcept;
    static ZuEnvelopeGraphView* GetView() noexcept;

    ZuEnvelope* GetEnvelope() const override { return envelope_; }
    ZuSynchronizer* GetLock() const override { return lock; }

    // With notify at once, posts both change events to the global processor (data: the
    // graph); otherwise only remembers whether something changed.
    void NotifyChanged(bool changed);
    void NotifyChanged() override { NotifyChanged(true); }

    // ZuGraph.
    void GetRange(double& xFrom, double& xTo, double& yFrom, double& yTo) override;
    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;
    void GetHelpText(ZuXMLItem* help) override;
    void Prepare(ZuGraphEditor& editor) override;
    // Mouse and key editing, through the view (nothing without one).
    int32_t OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) override;
    int32_t GetCursor(ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t inputState) override;

    // Hit tests in control pixels, each under the lock (defined in the GUI half).
    int32_t HitTestPoint(int32_t x, int32_t y);
    int32_t HitTestCurvatureHandle(int32_t x, int32_t y);
    // The point index, or -1; side is 0 for the left handle, 1 for the right one.
    int32_t HitTestSmoothingHandle(int32_t x, int32_t y, int32_t& side);
    int32_t HitTestCurve(ZuGraphEditor& editor, int32_t x, int32_t y);
    // Edits at a mouse position, each under the lock.
    void InsertPointAt(ZuGraphEditor& editor, int32_t x, int32_t y, int32_t direction);
    bool DeletePointAt(ZuGraphEditor& editor, int32_t x, int32_t y);
    void DrawAt(ZuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX);
    void ErasePoints(ZuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX);
    // The selected points, or all when none is selected; the caller holds the lock.
    void GetSelectionOrAll(std::vector<ZuEnvelope::Point*>& list);
    // The context window; the list's points are looked up again under the lock before use.
    // Without a runner (null) the view's own window runs.
    using MenuRunner = void (*)(ZuEnvelopeGraph& graph, ZuGraphEditor& editor, int32_t x, int32_t y,
                                std::vector<ZuEnvelope::Point*>& points, bool allowInsert);
    static void SetMenuRunner(MenuRunner runner) noexcept;
    void ShowMenu(ZuGraphEditor& editor, int32_t x, int32_t y, std::vector<ZuEnvelope::Point*>& points,
                  bool allowInsert);
    // Both change events, whatever the notify-at-once flag.
    void PostChangeEvents();
    // The index of a point of the envelope, or -1 when it is no longer listed; the caller
    // holds the lock.
    int32_t FindPoint(const ZuEnvelope::Point* point) const;
    // The envelope into the element, or back from it, under the lock: the audio thread
    // evaluates the points a load replaces.
    bool Save(ZuXMLItem& item) override;
    void Load(ZuXMLItem& item) override;

    // Preset hooks. Save writes the range ("minx" ... "maxy") and then the envelope; load
    // replaces the points (clamped into the graph's own range, which stays) and notifies after
    // the lock.
    bool SavePreset(ZuXMLItem* preset);
    // Nothing is asked: rows, window and replace play no part.
    bool SavePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace) override;
    bool LoadPreset(ZuXMLItem* preset, void* control) override;
    // False when the preset was stored for another range; otherwise a framed 48 × 48 picture
    // (scaled by the window's style) of the curve becomes the content's owned bitmap. Drawn by
    // the GUI half's view; false without one.
    bool CreatePresetPreview(ZuXMLItem* preset, ZuContent& content, ZuControl* presetWindow) override;
    // The curve across the drawer, columns 1 ... width − 2, y max at row 0 and y min at row
    // height − 2, in the drawer's state colour 1. Nothing under 3 pixels either way or for a
    // range below 1e-50.
    static void DrawPreview(const ZuEnvelope& envelope, ZuDrawer& drawer, ZuColorOp op);

    // The curvature handle of the segment from point index to index + 1, under the lock;
    // false when there is no such segment.
    bool GetCurvatureHandle(int32_t index, double& x, double& y);
    // Whether a segment type has a curvature handle, and whether it sits on the curve.
    static bool HasCurvatureHandle(int32_t type) noexcept;
    static bool HandleOnCurve(int32_t type) noexcept;

    // Value positions of pixels (and back) by the transform of the last Prepare.
    double ToPixelX(double x) const noexcept { return xOrigin + (x + xOffset) * xPixelsPerUnit; }
    double ToPixelY(double y) const noexcept { return yOrigin + (y + yOffset) * yPixelsPerUnit; }
    double ScreenToValueX(ZuGraphEditor& editor, double px, bool snap);
    double ScreenToValueY(ZuGraphEditor& editor, double py, bool snap);

    // Guards the envelope's points; none locks nothing.
    ZuSynchronizer* lock = nullptr;

    // The transform (ZuGraphWithRanges' fields), filled by Prepare from the envelope's range;
    // usable is false while a range or the view spans less than 1e-50.
    double xOffset = 0, xPixelsPerUnit = 0, xUnitsPerPixel = 0, xOrigin = 0;
    double yOffset = 0, yPixelsPerUnit = 0, yUnitsPerPixel = 0, yOrigin = 0;
    double scaleX = 1.0, scaleY = 1.0;
    double xFrom = 0, xTo = 1, yFrom = 0, yTo = 1;
    bool usable = false;

    int32_t actionKind = ActionSelect;
    int32_t currentPoint = -1;
    // The point the drag holds: it is looked up again at every move, since validation or the
    // host may delete points between events.
    ZuEnvelope::Point* currentPointer = nullptr;
    ZuEnvelope::Point* segmentStart = nullptr;
    ZuEnvelope::Point* segmentEnd = nullptr;
    int32_t lastMouseX = 0, lastMouseY = 0;
    double selectionX1 = 0, selectionY1 = 0, selectionX2 = 0, selectionY2 = 0;
    int32_t minimumPointCount = 0;
    int32_t maximumPointCount = 0x7FFFFFFF;
    // The text shown while a point is dragged; none takes the editor's.
    PointInfoFunction pointInfo = nullptr;
    // Rebuilt from the envelope at every paint; the hit tests between paints use it.
    ZuEnvelopeComputer evaluator;
    // The y value the area fill starts from.
    double fillBase = 0.0;
    int32_t stepCount = -1;
    float stepValues[32] = {};
    // Fired when the user edits the graph; automation adapters connect to it.
    ChangeEvent changeEvent;
    // The second event: automation adapters send it after they changed points.
    ChangeEvent secondChangeEvent;

    // The paint's copy of the envelope and its samples, kept so a repaint reuses them.
    ZuEnvelope paintCopy;
    std::vector<double> samples;

private:
    // Holds the graph's lock (when there is one) for a scope.
    class Guard {
    public:
        explicit Guard(ZuSynchronizer* s) : s_(s) {
            if (s_) s_->Lock(-1);
        }
        ~Guard() {
            if (s_) s_->Unlock();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        ZuSynchronizer* s_;
    };
};
