#pragma once
// The equaliser's response curve and auto-listen graphs. The response graph paints from a
// snapshot of the equaliser's sections taken under its lock at the start of each paint, so the
// curve is computed without the lock; the auto-listen graph auditions a band-pass at the
// pointer while the button is held.

#include "dsp/equalizer/ZuEqualizer.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <complex>
#include <cstdint>

// The snapshot of the equaliser's design the response curve is drawn from.
class EqShapeGraph : public ZuGraphWithRangesBase {
public:
    using Filter = ZuAudioFilters::Filter<double>;

    // No equaliser; every section cleared, both cascades at ten sections.
    EqShapeGraph();

    // Takes the snapshot (under the equaliser's lock when it has one).
    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;
    int32_t OnMouse(ZuGraphEditor&, ZuSystemEvent&) override { return 0; }
    void GetRange(double& xFrom, double& xTo, double& yFrom, double& yTo) override;

    // Copies the equaliser's rate, sections and active pass stages.
    void TakeSnapshot();
    // The magnitude of the snapshot in dB at log10 frequency x (0 dB without sections and
    // pass stages). A zero divisor raises "Complex division by zero.".
    double Response(double x) const;
    // The displayed gain bound: *range, or 24 without one.
    double Range() const noexcept;

    ZuEqualizerBase* equalizer = nullptr;
    const double* range = nullptr; // not owned
    double sampleRate = 0;
    Filter sections[ZuEqualizerBase::kMaxSections];
    int32_t sectionCount = 0;
    bool highPassActive = false;
    bool lowPassActive = false;
    ZuFilterCascade<10> highPass;
    ZuFilterCascade<10> lowPass;
    bool passActive = false;

protected:
    void ResetRange() override;
};

// a / d, dividing by the larger part of d first; a zero d raises "Complex division by zero.".
std::complex<double> ZuComplexDivide(std::complex<double> a, std::complex<double> d);

// A graph drawn as a function of its x value: the curve and the fill toward the baseline.
template <typename G>
class ZuFunctionGraphT : public G {
public:
    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;

    double baseline = 0; // dB
    bool drawCurve = true;
    bool fill = true;
    int32_t fillAlpha = 100;
    bool thick = false;
};

extern template class ZuFunctionGraphT<EqShapeGraph>;

// Holds the button to listen to a band-pass at the pointer: right for higher frequencies, up
// for a wider band.
class ZuEqualizerBase::ZuAutoListenGraph : public ZuGraph {
public:
    explicit ZuAutoListenGraph(ZuEqualizerBase* equalizer = nullptr) : equalizer(equalizer) {}

    // While listening, the editor's hint text: the frequency and its pitch.
    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;
    int32_t OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) override;
    // Listening at the editor's own pixel (x, y).
    void SetListenPoint(ZuGraphEditor& editor, int32_t x, int32_t y);

    ZuEqualizerBase* equalizer;
};
