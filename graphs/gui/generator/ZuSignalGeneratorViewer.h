#pragma once
// One period of a signal generator's waveform drawn as a filled curve around a zero line. The
// viewer and the generator editor both carry a holder: a generator of their own and the one
// they show, which may belong to another holder.

#include "dsp/generator/ZuSignalGenerator.h"
#include "graphics/ZuRect.h"
#include "gui/control/ZuControl.h"

#include <cstdint>

class ZuDrawer;

struct ZuSignalGeneratorHolder {
    ZuSignalGeneratorHolder() noexcept : shown(&own) {}
    ZuSignalGeneratorHolder(const ZuSignalGeneratorHolder&) = delete;
    ZuSignalGeneratorHolder& operator=(const ZuSignalGeneratorHolder&) = delete;

    // Shows another holder's generator, never owned.
    void Refer(ZuSignalGenerator* generator) noexcept { shown = generator ? generator : &own; }
    // What a holder built from source shows: the generator source refers to when it is not
    // source's own; else the own one, copied from source's first when its copy flag is set.
    void TakeFrom(ZuSignalGeneratorHolder& source);
    bool RefersElsewhere() const noexcept { return shown != &own; }

    ZuSignalGenerator own;
    ZuSignalGenerator* shown;
    bool copy = false;
};

class ZuSignalGeneratorViewer : public ZuControl {
public:
    ZuSignalGeneratorViewer(ZuControl* parent, const ZuString& name, ZuSignalGeneratorHolder& source);
    ~ZuSignalGeneratorViewer() override;

    // Width 1, height 92 scaled by the style's vertical factor.
    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(ZuDrawer* drawer) override;

    // The drawing over an inclusive content rectangle in the drawer's coordinates.
    void PaintWave(ZuDrawer& drawer, const ZuRect& content);
    ZuSignalGenerator& Shown() const noexcept { return *holder.shown; }

    ZuSignalGeneratorHolder holder;
};
