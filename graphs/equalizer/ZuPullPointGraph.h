#pragma once
// The band-point graph: one draggable point per band with a width handle on each side. Edits
// reach the owner through the point event (posted, so its handler runs after the current
// message); a right click released on a point posts the right-click event.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuLock.h"
#include "dsp/equalizer/ZuEqualizer.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <cstdint>

class ZuBitmap;

template <typename L>
class ZuPullPointGraph : public ZuGraphWithRangesBase {
public:
    using Point = ZuEqualizerBase::BandPoint;
    using ItemEvent = ZuEvent<ZuOnItemParams<int32_t>, ZuHandlerNoAdditionals>;
    using HintText = ZuString (*)(void* context, const Point& point);

    enum Ownership : int32_t { NotOwned = 0, Owned = 2 };

    // Over a list the graph does not hold (the equaliser's bands): it only forgets it.
    explicit ZuPullPointGraph(L* list);
    // Over a list of its own with those ranges and no points.
    ZuPullPointGraph(double xMin, double xMax, double yMin, double yMax);
    ~ZuPullPointGraph() override;

    void GetRange(double& xFrom, double& xTo, double& yFrom, double& yTo) override;
    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;
    int32_t OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) override;
    int32_t GetCursor(ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t inputState) override;
    void GetHelpText(ZuXMLItem* help) override;
    // The points as "point" children; loading goes into the existing points (missing ones
    // are kept), since the band window and the host adapter hold them by reference.
    bool Save(ZuXMLItem& item) override;
    void Load(ZuXMLItem& item) override;

    L* List() const noexcept { return list_; }
    int32_t IndexOf(const Point* p) const noexcept;
    // Hit tests at the editor's own pixel; -1 for none.
    int32_t PointAt(int32_t x, int32_t y) const;
    int32_t WidthHandleAt(int32_t x, int32_t y, bool* left = nullptr) const;
    int32_t VerticalHandleAt(int32_t x, int32_t y) const;
    void SetHighlight(bool on, int32_t index);
    // Whether the type has a width handle (all but the two 6 dB/oct pass types).
    static bool HasWidthHandle(int32_t type) noexcept { return type != 5 && type != 6; }
    static bool IsHarmonicType(int32_t type) noexcept { return type >= 0 && type <= 2; }

    // Band colours and point images by index (the equaliser's statics); null: none.
    const ZuColor* colors = nullptr;
    int32_t colorCount = 0;
    ZuBitmap* const* images = nullptr;
    int32_t imageCount = 0;

    int32_t* selected = nullptr;              // the owner's selected band, not owned
    ZuSynchronizer* const* lock = nullptr;    // the owner's lock pointer, not owned
    double hitRadius = 5;
    int32_t pressedPoint = -1, pressedWidth = -1, pressedVertical = -1;
    int32_t rightIndex = -1;
    int32_t lastX = 0, lastY = 0;
    int32_t highlighted = -1;
    bool pointDrag = false, widthDrag = false, verticalDrag = false;
    bool highlight = false;
    bool postHighlight = true;
    bool widthLeft = false;
    bool verticalHandles = false, above = true, below = true;
    ItemEvent pointEvent;
    ItemEvent rightClickEvent;
    HintText hintText = nullptr;
    void* hintContext = nullptr;
    // An object the graph was given; deleted with the graph when Owned.
    ZuObject* attached = nullptr;
    int32_t ownership = NotOwned;
    // Set only for the band graph: its help names the right button.
    bool bandHelp = false;

protected:
    void ResetRange() override;

private:
    ZuSynchronizer* Lock() const noexcept { return lock ? *lock : nullptr; }
    void Post(ItemEvent& event, int32_t index);
    void SetSelected(int32_t index) {
        if (selected) *selected = index;
    }
    int32_t Selected() const noexcept { return selected ? *selected : -1; }
    double PixelX(double x) const noexcept { return ToPixelX(x); }
    double PixelY(double y) const noexcept { return ToPixelY(y); }

    L* list_;
    bool ownsList_;
};

using ZuBandPointGraph = ZuPullPointGraph<ZuPullPointList<ZuEqualizerBase::BandPoint>>;
extern template class ZuPullPointGraph<ZuPullPointList<ZuEqualizerBase::BandPoint>>;
