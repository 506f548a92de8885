#pragma once
// The coloured ranges of a bar meter: spans on the bar's scale whose ends a meter writes (on
// the audio thread) and the bar reads when it paints. They hold no control, so the processing
// side keeps them without the GUI toolkit; the bar control (graphs/gui/ZuBarMeter.h) paints
// them through the painter interface.

#include "core/ZuRelaxed.h"
#include "graphics/ZuColor.h"

#include <cstdint>

class ZuDrawer;

class ZuBarMeterRanges {
public:
    // What a range paints with: one segment span from … to in scale units, in the colour.
    class Painter {
    public:
        virtual ~Painter() = default;
        virtual void PaintSegmentSpan(ZuDrawer* drawer, double from, double to, ZuColor color) = 0;
    };

    class Range {
    public:
        virtual ~Range() = default;
    };

    class RangeBase : public Range {
    public:
        // Where a range end is read from: its own value, or a value the meter keeps. Written on
        // the audio thread and read by the paint, so every access is a relaxed atomic.
        class Source {
        public:
            Source() = default;
            Source(const Source&) = delete;
            Source& operator=(const Source&) = delete;
            double Get() const noexcept { return ZuRelaxedLoad(*current_); }
            // Writes a different value only; marks the source changed in any case.
            void Write(double v) noexcept {
                if (Get() != v) ZuRelaxedStore(*current_, v);
                ZuRelaxedStore(changed_, true);
            }
            // Null binds the source back to its own value.
            void Bind(double* value) noexcept { current_ = value ? value : &own_; }
            bool IsChanged() const noexcept { return ZuRelaxedLoad(changed_); }
            bool TakeChanged() noexcept { return __atomic_exchange_n(&changed_, false, __ATOMIC_RELAXED); }

        private:
            double own_ = 0.0;
            double* current_ = &own_;
            bool changed_ = false;
        };

        virtual void Paint(Painter* bar, ZuDrawer* drawer) = 0;
        // Copies the sources into start and end.
        virtual void UpdateValues();

        bool enabled = true;
        double start = 0.0, end = 0.0;
        Source startSource, endSource;
    };

    class RangeColor : public RangeBase {
    public:
        void Paint(Painter* bar, ZuDrawer* drawer) override;
        int32_t colorIndex = 1;
        ZuColor ownColor;
    };

    class Range2Colors : public RangeBase {
    public:
        void Paint(Painter* bar, ZuDrawer* drawer) override;
        int32_t colorIndex[2] = {1, 5};
        ZuColor ownColor[2];
        double split = 0.5;
    };

    class Range3Colors : public RangeBase {
    public:
        void Paint(Painter* bar, ZuDrawer* drawer) override;
        int32_t colorIndex[3] = {1, 1, 5};
        ZuColor ownColor[3];
        double split1 = 1.0 / 3.0, split2 = 2.0 / 3.0;
    };

    // An own colour with alpha is used as it is; alpha 0 stands for the style colour of index.
    static ZuColor ResolveColor(ZuDrawer* drawer, int32_t index, ZuColor own);
    // The darker (or, for dark colours, lighter) partner of a segment's colour.
    static ZuColor ShadeColor(ZuColor color) noexcept;
};
