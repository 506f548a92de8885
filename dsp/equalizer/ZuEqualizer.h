#pragma once
// The six-band parametric equaliser: its model (bands, the high-pass/low-pass stage, the
// auto-listen state, the 42 automation values and the settings store) and its processor,
// which turns the bands into at most 68 biquad sections and filters float blocks through them
// with a per-channel state.
//
// The host-side automation adapter of the 42 values lives with the plug-in framework
// (plugin/automation/ZuEqualizerAutomation.h); the value mapping it exposes is here.

#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "dsp/ZuAudioFilter.h"
#include "dsp/ZuFilterCascade.h"
#include "dsp/equalizer/ZuEqualizerGraphData.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>

class ZuEqualizerBase {
public:
    static constexpr int32_t kBands = 6;
    static constexpr int32_t kMaxSections = 68;
    static constexpr int32_t kParametersPerBand = 7;
    static constexpr int32_t kParameterCount = kBands * kParametersPerBand;
    static constexpr int32_t kMaxOrder = 9;
    static constexpr int32_t kPassTypes = 11;
    // log10(20) and log10(20000), the ends of the frequency axis.
    static const double kLogMin;
    static const double kLogMax;
    // ((20 - 1/sqrt 2) / 19.95)^4: the width that gives Q = 1/sqrt 2.
    static constexpr double kDefaultQ = 0.8746168546108434;

    // Q from the width control: 20 at 0, 0.05 at 1.
    static double QFromWidth(double q) noexcept;
    // The inverse, limited to 0..1.
    static double WidthFromQ(double Q) noexcept;

    // Filter types whose Q shows as a percentage of the position instead of the Q number, one
    // flag per band type; none of the nine is flagged. Set before any value is shown.
    static uint8_t qPercentFlags[9];
    // False for a type outside the table.
    static bool ShowsQAsPercent(int32_t type) noexcept;
    // The text of a band's Q at a position 0..1: the percentage of the position for a flagged
    // type, otherwise Q with two decimals (20.00 at 0, 0.05 at 1).
    static ZuString FormatQ(int32_t type, double position);
    // The band width's text, as the band's value and the point hints show it: FormatQ.
    static ZuString FormatWidth(int32_t type, double q) { return FormatQ(type, q); }

    // A band's Q as a value (dsp/equalizer/ZuValueQ.h).
    class ZuValueQ;

    struct BandPoint {
        double x = 0;      // log10 Hz
        double y = 0;      // dB
        bool enabled = true;
        double q = kDefaultQ;
        int32_t type = ZuAudioFilters::Peak;
        int32_t Order = 0; // the pass types use Order + 1 sections
        bool L = true, R = true;
        double depth = 0;  // harmonics: gain factor from one to the next, -1..1
        int32_t maxCount = 10;
        double semitones = 12;
        uint8_t harmonics[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        double dynamicGain = 0; // dynamic bands are never switched on here

        // q, type, Order, harmonics and L/R to their defaults; x, y and enabled stay.
        void ResetShape() noexcept;
        void Store(const ZuStorageContext& context);
    };

    // What the owner passes when its sample rate changes.
    struct Format {
        double sampleRate = 44100;
        float gainScale = 1.0f;
        int32_t value0 = 0;
        int32_t value1 = 0;
    };

    class AutomationAdapterType; // the host-side adapter, plugin/automation

    // The editor side (graphs/equalizer/): the graphs, the type and point images, the registry
    // of band controls and the band window. Made there and attached here, so this library
    // stays headless; the equaliser deletes it first when it goes.
    class EditorSide {
    public:
        virtual ~EditorSide() = default;
        // Redraws the graphs and refreshes every registered band control.
        virtual void RefreshControls() = 0;
    };
    class ZuAutoListenGraph; // graphs/equalizer/ZuEqualizerGraphs.h
    class ZuBandWindow;      // graphs/equalizer/ZuBandWindow.h

    ZuEqualizerBase();
    virtual ~ZuEqualizerBase();
    ZuEqualizerBase(const ZuEqualizerBase&) = delete;
    ZuEqualizerBase& operator=(const ZuEqualizerBase&) = delete;

    // Redesigns everything from the bands; here only the pass stage.
    virtual void Update();
    virtual void ReleaseStates(ZuEqualizerChannelState& state);
    // Redraws what shows the bands; nothing without an editor side.
    virtual void RefreshControls() {
        if (editorSide) editorSide->RefreshControls();
    }
    // Takes the side over (a previous one is deleted); null detaches.
    void AttachEditorSide(EditorSide* side);

    void SetFormat(const Format& format);
    // Without force nothing happens while six bands exist.
    void Reset(bool force);
    void Store(const ZuStorageContext& context);
    // What a load sets and a redesign builds (bands, pass stage, sections, the automation
    // values) trade places with other's: pointers and plain values, no heap call. The areas,
    // the editor's state and the bindings stay. Both hold the six bands (any loaded one does).
    void SwapLoaded(ZuEqualizerBase& other) noexcept;

    // "Low-pass (24 dB/oct)" for type 3, count 2 and a blank separator.
    static ZuString FormatTypeName(int32_t type, int32_t count, const ZuString& separator);
    // "Peak" ... "Notch", as stored; the empty text outside 0..8.
    static ZuString TypeIdentifier(int32_t type);
    // "HP 6", "HP 12", "HP 24" ... "HP 120" (highPass) or "LP ..." for 0..10.
    static ZuString PassTypeIdentifier(bool highPass, int32_t type);

    // -- The 42 automation values: parameter i is field i % 7 of band i / 7, normalised
    // 0..1. Indices outside 0..41 read 0 and give empty texts.
    double GetAutomationValue(int32_t index);
    // Stores into the band field (under the lock when one is set); Update unless quiet.
    void SetAutomationValue(int32_t index, double value, bool quiet);
    ZuString GetAutomationName(int32_t index) const;
    ZuString GetAutomationValueText(int32_t index);
    ZuString GetAutomationValueTextFrom01(int32_t index, double value) const;
    double ParseAutomationText(int32_t index, const ZuString& text) const;
    static bool IsAutomationSmoothed(int32_t index) noexcept;

    // -- Members the editors and the adapter use directly
    ZuPullPointList<BandPoint> bands;
    bool bandProcessing = true;
    ZuAudioFilters::Filter<double> sections[kMaxSections];
    int32_t sectionCount = 0;

    double sampleRate = 44100;
    float gainScale = 1.0f;
    int32_t formatValues[2] = {0, 0};
    bool formatChanged = false;

    // The pass stage: bound log10-frequency values (null = no stage), types 0..10.
    double* highPassValue = nullptr;
    double* lowPassValue = nullptr;
    int32_t HighPassType = 1;
    int32_t LowPassType = 1;
    bool highPassActive = false;
    bool lowPassActive = false;
    ZuFilterCascade<10> highPass;
    ZuFilterCascade<10> lowPass;

    bool AutoListenEnabled = false;
    int32_t selectedBand = -1;
    bool listening = false;
    double listenFrequency = 1000;
    double listenWidth = 0.5;

    // Set by the owner to the lock its processing runs under: a redesign then never runs
    // while a block goes through the section list.
    ZuSynchronizer* lock = nullptr;

    ZuAreasGraphT<ZuValueFrequencyLog> areas;

    // The normalised values last reported to the host.
    double automationCache[kParameterCount];
    // Owned; made by the plug-in side when it registers the equaliser's parameters.
    ZuObject* automationAdapter = nullptr;
    // Owned; see EditorSide.
    EditorSide* editorSide = nullptr;

protected:
    // The pass stage; the caller holds the lock.
    void UpdatePassStage();
};

class ZuEqualizerProcessor : public ZuEqualizerBase {
public:
    ZuEqualizerProcessor() = default;
    ~ZuEqualizerProcessor() override = default;

    // Pass stage, then the band sections from the bands.
    void Update() override;
    // Filters n samples; input may be output. No lock, no allocation.
    void Process(ZuEqualizerChannelState& state, const float* input, float* output, int32_t n) noexcept;
    virtual void ReleaseStates2(ZuEqualizerChannelState& state) { ReleaseStates(state); }

protected:
    void AddBandSections(const BandPoint& band, double scale);
    // False once the list is full.
    bool AppendSection(int32_t type, double gain, double frequency, double Q);

    ZuList<float> work_[2];
};
