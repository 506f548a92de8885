#pragma once
// Axis renderers: a list of labelled values in 0..1 and the layout that keeps the labels that
// fit on an axis of a given length, reporting the dropped ones (or finer subdivisions) as minor
// ticks. The label lists and the layout are headless; measuring with a drawer and painting
// belong to the GUI half (graphs/gui/ZuStaticAxis.cpp), which owners that draw link.

#include "core/content/ZuContent.h"
#include "graphics/ZuRect.h"

#include <cstdint>
#include <vector>

class ZuDrawer;

class ZuAxisRenderer {
public:
    enum Orientation : int32_t { Horizontal = 1, Vertical = 2 };

    struct Label {
        Label(double value, const ZuContent& caption);

        ZuContent caption;
        double position = 0.0;
        double value = 0.0;
        double mappedValue = 0.0;
        int32_t extent = 0;
        ZuRect rect;
        std::vector<double> subTicks;
    };

    struct MinorTick {
        double position = 0.0;
        double value = 0.0;
    };

    struct Result {
        // Into the renderer's list, ascending by value.
        std::vector<Label*> labels;
        bool minorTicks = false;
        std::vector<MinorTick> ticks;
    };

    struct Settings {
        int32_t minimumGap = 10;
        bool ticks = true;
        bool farSide = false;
        int32_t tickLength = 2;
    };

    // Caption sizes for the layout: a drawer in the GUI, fixed extents in headless owners.
    class CaptionMeasure {
    public:
        virtual ~CaptionMeasure() = default;
        virtual void Measure(const ZuContent& caption, int32_t& width, int32_t& height) const = 0;
    };

    ZuAxisRenderer() = default;
    ZuAxisRenderer(const ZuAxisRenderer&) = delete;
    ZuAxisRenderer& operator=(const ZuAxisRenderer&) = delete;
    ~ZuAxisRenderer() { ClearLabels(); }

    void ClearLabels() noexcept;
    void AddLabel(double value, const ZuContent& caption);

    // The layout over [start, end] of the full range. An empty list or start = end lays out
    // nothing.
    void LayoutLabels(const CaptionMeasure& measure, const ZuRect& rect, int32_t orientation, Result& result,
                      const Settings& settings, double start, double end);
    // The same with the captions measured by drawer (GUI half).
    void LayoutLabels(ZuDrawer& drawer, const ZuRect& rect, int32_t orientation, Result& result,
                      const Settings& settings, double start, double end);
    // Lays the labels out for 0..1 and paints ticks and captions (GUI half).
    void Paint(ZuDrawer& drawer, const ZuRect& rect, int32_t orientation, const Settings& settings);

    std::vector<Label*> labels;
    bool minorTicks = false;
};

// The renderers differ only in the labels their constructors build.
class ZuAxisRendererList : public ZuAxisRenderer {};

// Decibels on the square-root amplitude scale: "silence", then -120 dB up to top in steps of 6.
class ZuAxisRendererVolumedB : public ZuAxisRendererList {
public:
    explicit ZuAxisRendererVolumedB(int32_t topdB = 0);
};

// Decibels spaced linearly from min to max. A step of 0 or less, or min = max, builds no labels.
class ZuAxisRendererVolumedBValues : public ZuAxisRendererList {
public:
    ZuAxisRendererVolumedBValues(double minimum, double maximum, int32_t step, bool withUnit);
};

// Logarithmic frequency between two log10 values, with the subdivisions as sub-ticks.
class ZuAxisRendererFrequencyLog : public ZuAxisRendererList {
public:
    ZuAxisRendererFrequencyLog(double lowLog10, double highLog10);
};

// Percentages from..to. A step of 0 or less, or from = to, builds no labels.
class ZuAxisRendererPercents : public ZuAxisRendererList {
public:
    ZuAxisRendererPercents(int32_t from, int32_t to, int32_t step);
};
