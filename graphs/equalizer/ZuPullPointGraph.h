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
#include <type_traits>
#include <utility>

class ZuBitmap;

// The graph part that holds the point list, owned or not, and takes the graph's range from it.
template <typename L>
class ZuPullPointGraphBase : public ZuGraphWithRangesBase {
public:
    using ListPoint = std::remove_reference_t<decltype(std::declval<L&>()[0])>;

    // Over a list the graph does not hold: it only forgets it.
    explicit ZuPullPointGraphBase(L* list) : list_(list), ownsList_(false) { ResetRange(); }
    // Over a list of its own with those ranges and no points.
    ZuPullPointGraphBase(double xMin, double xMax, double yMin, double yMax)
        : list_(new L(xMin, xMax, yMin, yMax)), ownsList_(true) {
        ResetRange();
    }
    ~ZuPullPointGraphBase() override {
        // The points go with a list the graph holds; a list it was shown only is forgotten.
        if (ownsList_) delete list_;
        list_ = nullptr;
    }

    void GetRange(double& x0, double& x1, double& y0, double& y1) override {
        x0 = list_->xMin;
        x1 = list_->xMax;
        y0 = list_->yMin;
        y1 = list_->yMax;
    }

    L* List() const noexcept { return list_; }
    bool OwnsList() const noexcept { return ownsList_; }
    // -1 when the point is not in the list.
    int32_t IndexOf(const ListPoint* p) const noexcept {
        for (int32_t i = 0; i < list_->Count(); ++i)
            if (&(*list_)[i] == p) return i;
        return -1;
    }

protected:
    void ResetRange() override {
        if (!list_) return;
        xFrom = list_->xMin;
        xTo = list_->xMax;
        yFrom = list_->yMin;
        yTo = list_->yMax;
    }

    L* list_;
    bool ownsList_;
};

template <typename L>
class ZuPullPointGraph : public ZuPullPointGraphBase<L> {
public:
    using Base = ZuPullPointGraphBase<L>;
    using Point = ZuEqualizerBase::BandPoint;
    using Base::FromPixelX;
    using Base::FromPixelY;
    using Base::GetColor;
    using Base::Prepare;
    using Base::ToPixelX;
    using Base::ToPixelY;
    using ItemEvent = ZuEvent<ZuOnItemParams<int32_t>, ZuHandlerNoAdditionals>;
    using HintText = ZuString (*)(void* context, const Point& point);

    enum Ownership : int32_t { NotOwned = 0, Owned = 2 };

    // Over a list the graph does not hold (the equaliser's bands): it only forgets it.
    explicit ZuPullPointGraph(L* list);
    // Over a list of its own with those ranges and no points.
    ZuPullPointGraph(double xMin, double xMax, double yMin, double yMax);
    ~ZuPullPointGraph() override;

    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;
    int32_t OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) override;
    int32_t GetCursor(ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t inputState) override;
    void GetHelpText(ZuXMLItem* help) override;
    // The points as "point" children; loading goes into the existing points (missing ones
    // are kept), since the band window and the host adapter hold them by reference.
    bool Save(ZuXMLItem& item) override;
    void Load(ZuXMLItem& item) override;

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

private:
    ZuSynchronizer* Lock() const noexcept { return lock ? *lock : nullptr; }
    void Post(ItemEvent& event, int32_t index);
    void SetSelected(int32_t index) {
        if (selected) *selected = index;
    }
    int32_t Selected() const noexcept { return selected ? *selected : -1; }
    double PixelX(double x) const noexcept { return ToPixelX(x); }
    double PixelY(double y) const noexcept { return ToPixelY(y); }

    using Base::list_;
    using Base::ownsList_;
};

using ZuBandPointGraph = ZuPullPointGraph<ZuPullPointList<ZuEqualizerBase::BandPoint>>;
extern template class ZuPullPointGraph<ZuPullPointList<ZuEqualizerBase::BandPoint>>;
