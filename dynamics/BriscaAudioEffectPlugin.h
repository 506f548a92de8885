#pragma once
// The effect object of the dynamics plug-in: its parameter records (the full product's 37, or
// those of the plug-in file's edition, BriscaEdition.h), the processor with its eight channel
// states, the level shape, the product settings it keeps in the plug-in state and the meter
// values of the editor. The framework reaches it through BriscaAudioEffectPluginInterface.

#include "dsp/ZuMovingAverage.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dynamics/BriscaEdition.h"
#include "dynamics/BriscaFollower.h"
#include "dynamics/gui/ZuGraphData.h"
#include "plugin/ZuPlugin.h"
#include "plugin/ZuPluginProduct.h"

#include <atomic>
#include <cmath>
#include <cstdint>

class BriscaAudioEffectPlugin : public ZuAudioEffectPlugin {
public:
    enum Parameter : int32_t {
        GeneralGroup = 0,
        InputGain = 1,
        OutputGain = 2,
        TempGain = 3,
        DryWet = 4,
        ShapeMode = 5,
        Maximize = 6,
        LinkChannels = 7,
        DetectionGroup = 8,
        Attack = 9,
        Release = 10,
        ReleaseMode = 11,
        AutoSpeed = 12,
        PeakHold = 13,
        RMSLength = 14,
        Unused = 15,
        LookAhead = 16,
        SideChainGroup = 17,
        Minimal = 18,
        Maximal = 19,
        Resonance = 20,
        UseSecondary = 21,
        GateGroup = 22,
        GateThreshold = 23,
        GateSize = 24,
        GateKnee = 25,
        GateBottom = 26,
        Processor1Group = 27,
        Threshold1 = 28,
        Ratio1 = 29,
        KneeSize1 = 30,
        Range1 = 31,
        Processor2Group = 32,
        Threshold2 = 33,
        Ratio2 = 34,
        KneeSize2 = 35,
        Range2 = 36,
        ParameterCount = 37,
        TableCount = 37,
        // The limiter's own records (its edition places every name, editions/limiter/).
        Ceiling = 37,
        AdvancedGroup = 38,
        LookAheadRatio = 39,
        Character = 40,
        SaturationGroup = 41,
        Saturation = 42,
        SaturationThreshold = 43,
        SaturationMode = 44,
        NameCount = 45,
    };
    enum CharacterChoice : int32_t { Crisp = 0, Clean = 1 };
    // The records any edition keeps: the limiter's 40.
    static constexpr int32_t kRecordSlots = 40;
    // The meters the arrays hold; the edition shows MeterChannels() of them.
    static constexpr int32_t kMeterChannels = 8;

    // Draws the detector levels over the level shape. The editor side (dynamics/editor/)
    // installs the painting, so the effect never links the toolkit.
    class ZuLevelGraph : public ZuGraph {
    public:
        using PaintFunction = void (*)(ZuLevelGraph& graph, ZuGraphEditor& editor, ZuDrawer& drawer);
        void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override {
            if (painter) painter(*this, editor, drawer);
        }
        BriscaAudioEffectPlugin* owner = nullptr;
        PaintFunction painter = nullptr;
    };

    // The editor's modal windows (dynamics/editor/).
    class ZuAdvancedSettingsWindow;
    class ZuSideChainEqSettings;

    struct PeakMeter {
        double value = 0;
        double complement = 0; // 1 - c
        double coefficient = 0;
    };

    BriscaAudioEffectPlugin();
    ~BriscaAudioEffectPlugin() override;

    intptr_t Dispatch(int32_t code, ZuVariant& arguments) override;

    // -- Processing frame
    int32_t SetProcessing(int32_t channels, int32_t sampleRate) override;
    void SetMaximumBlockLength(int32_t frames) override;
    // The block the scratch is sized for until a host tells its longest.
    static constexpr int32_t kDefaultBlockLength = 1024;
    void PrepareProcessing() override;
    void UpdateProcessingParameters(int32_t rate);
    void Process(const ZuAudioTimeInfo* context, float** inputs, float** outputs, int32_t frames) override;
    void ProcessUpdate() override;
    void UpdateChannelMeters() override;
    intptr_t Reserved102() override { return 1; }
    int32_t GetLatency() override;
    void ParameterChanged(int32_t index) override;
    int32_t GetTail() override { return 0; }
    // The edition's limit (the limiter's ceiling), else none.
    double GetOutputLimit() override;
    // SetProcessing, PrepareProcessing, then the parameter history: code 100.
    int32_t StartProcessing(int32_t channels, int32_t sampleRate);

    // -- Editor
    // Code 5: the parameter panel hands its two containers {user, right}; the editor side
    // (dynamics/editor/, installed with SetEditorContentsMaker) builds the effect's panels
    // into them. Without it the effect adds nothing.
    void OpenEditor(void* parts) override;
    using EditorContentsMaker = void (*)(BriscaAudioEffectPlugin& effect, void* parts);
    static void SetEditorContentsMaker(EditorContentsMaker maker) noexcept;
    void CloseEditor(void* editor) override;
    // The editor's level-shape graph editor while it is open; null closes.
    void SetEditorShapeControl(ZuGraphEditorLink* editor);
    // The editor's meter bars: output and gain reduction of channel c (null unbinds).
    void SetMeterBars(int32_t c, BriscaMeterBar* output, BriscaMeterBar* gainReduction);
    // The control the meters' refresh repaints, and how (null control: none).
    void SetMetersControl(void* control, BriscaMetersInvalidator::Function invalidate);
    // A meter click: every hold starts again at the next refresh.
    void ResetMeterHolds() noexcept;
    // Ends the modal windows open over the editor (dynamics/editor/ sets it when it opens
    // one); CloseEditor calls it first, before the editor's window goes.
    using EditorWindowsCloser = void (*)(BriscaAudioEffectPlugin& effect);
    EditorWindowsCloser editorWindowsCloser = nullptr;

    // -- State
    // Copies what a prepare rewrites under the effect lock, then writes the document outside it.
    bool Store(ZuXMLItem* item) override;
    bool Load(ZuXMLItem* item) override;
    void StoreCustomSettings(const ZuStoreContext& context) override;
    // Writes the product keys; the level shape and the prepared processor keys come from the
    // copies Store made.
    void StoreSettings(const ZuStoreContext& context);
    void LoadSettings(const ZuStoreContext& context);
    // The load built aside (dynamics/BriscaLoadAside.cpp): the records, the product keys, the
    // shapes and the follower's keys read beside the live ones, the side-chain equaliser
    // designed, the storage a prepare needs reserved; the exchange then prepares in place.
    ZuPluginLoadedState* LoadAside(ZuXMLItem* item) override;
    void SwapLoaded(ZuPluginLoadedState& state) override;

    // -- Level shape
    // Under the effect lock: the straight 1 : 1 line over the envelope's range.
    void ResetLevelShape();
    // Tells the host the settings changed; the next block prepares processing again.
    void OnSettingsChange(ZuOnNotifyParams* params = nullptr);
    // Tells the host that parameter attributes changed (code 2).
    void NotifyParametersChanged();

    // The record converters of the product.
    static ZuString RatioValueText(ZuString& result, ZuPluginParameter& record, const ZuString& input);
    static ZuString RmsLengthValueText(ZuString& result, ZuPluginParameter& record, const ZuString& input);
    static ZuString LookAheadValueText(ZuString& result, ZuPluginParameter& record, const ZuString& input);
    static ZuString LevelShapeInfoText(ZuString& result, ZuEnvelopeGraph& graph, int32_t index);
    // The horizontal positions of the level lines over a view [x0, x1] drawn between the
    // pixels left and right: one line when the link is 1, else one per channel; a level
    // outside the view has none. levels are follower outputs (amplitudes); returns the count.
    static int32_t LevelLinePositions(const double* levels, int32_t channels, double link, double x0, double x1,
                                      double left, double right, double* positions) noexcept;
    // What the last block left for the level graph, read on any thread.
    double ShownLevel(int32_t c) const noexcept { return ZuRelaxedLoad(shownLevels_[c]); }
    double ShownLink() const noexcept { return ZuRelaxedLoad(shownLink_); }
    int32_t ShownChannelCount() const noexcept { return ZuRelaxedLoad(channelCount_); }
    // The shape editor's axes.
    ZuAxisRendererVolumedB& AxisRenderer() noexcept { return axisRenderer_; }
    // The processing side of a ratio value: 20 is infinite, values below 1 are expander ratios.
    static double MapRatio(double r) noexcept;

    // -- What tests and the editor read
    ZuPluginParameter& Record(int32_t index) noexcept { return parameters_[Slot(index)]; }
    const ZuEditionFeatures& Features() const noexcept { return features_; }
    const BriscaEdition& Edition() const noexcept { return edition_; }
    // The channels the editor's meters show.
    int32_t MeterChannels() const noexcept { return edition_.meterChannels; }
    BriscaFollower& Follower() noexcept { return processor_; }
    BriscaFollower::ChannelState& Channel(int32_t c) noexcept { return channelStates_[c]; }
    ZuEnvelope& LevelShape() noexcept { return levelShapeEnvelope_; }
    ZuEnvelopeGraph& LevelShapeGraph() noexcept { return levelShape_; }
    ZuLevelGraph& LevelGraph() noexcept { return levelGraph_; }
    int32_t GetChannelCount() const noexcept { return channelCount_; }
    int32_t GetSampleRate() const noexcept { return sampleRate_; }
    int32_t GetLastReleaseMode() const noexcept { return lastReleaseMode_; }
    ZuGraphEditorLink* GetEditorShapeControl() const noexcept { return editorShapeControl_; }
    const PeakMeter& FastMeter(int32_t c) const noexcept { return fastMeters_[c]; }
    const PeakMeter& SlowMeter(int32_t c) const noexcept { return slowMeters_[c]; }
    // The holds belong to the GUI thread's refresh; a prepare or a click only asks for a reset.
    double GetOutputHold(int32_t c) const noexcept { return outputHolds_[c]; }
    double GetGainReductionHold(int32_t c) const noexcept { return gainReductionHolds_[c]; }
    BriscaMeterBar* GetOutputBar(int32_t c) const noexcept { return outputMeters_[c]; }
    BriscaMeterBar* GetGainReductionBar(int32_t c) const noexcept { return gainReductionMeters_[c]; }
    void* GetMetersControl() const noexcept { return metersInvalidator_.GetControl(); }
    const ZuMovingAverage& LoudnessWindow(int32_t c) const noexcept { return loudness_[c]; }
    const ZuBarMeterRanges::Range3Colors& OutputRangeA(int32_t c) const noexcept { return outputRangesA_[c]; }
    const ZuBarMeterRanges::Range2Colors& OutputRangeB(int32_t c) const noexcept { return outputRangesB_[c]; }
    const ZuBarMeterRanges::RangeColor& GainReductionRange(int32_t c) const noexcept { return gainReductionRanges_[c]; }
    // The editor's meters paint these.
    ZuBarMeterRanges::Range3Colors& OutputRangeA(int32_t c) noexcept { return outputRangesA_[c]; }
    ZuBarMeterRanges::Range2Colors& OutputRangeB(int32_t c) noexcept { return outputRangesB_[c]; }
    ZuBarMeterRanges::RangeColor& GainReductionRange(int32_t c) noexcept { return gainReductionRanges_[c]; }

    // Switches and settings the editor binds directly.
    bool doNotLimitAbove0dB = false;
    bool gateOn = false;
    bool processor1On = true;
    bool processor2On = false;
    bool expander1 = false;
    bool expander2 = false;
    bool customShapeOn = false;
    int32_t attackShapeMode = BriscaFollower::ZuAttackReleaseProcessor::Fast;
    int32_t releaseShapeMode = BriscaFollower::ZuAttackReleaseProcessor::Fast;
    // Every prepare rebuilds every part, as if each change touched them all; a test compares
    // this with the prepares that rebuild only what a change touches.
    bool alwaysPrepareFully = false;

private:
    struct LoadedState;
    // The values the automatic level shape is built from, then everything else a prepare reads:
    // the whole key.
    static constexpr int32_t kCurveKeyLength = 20;
    static constexpr int32_t kPrepareKeyLength = kCurveKeyLength + 22;
    void PrepareKey(double* key, int32_t rate) const noexcept;
    // Where the one stage's threshold stands in the key: the first stage's if it is on.
    static int32_t StageKeyAt(const double* key) noexcept { return key[0] != 0 ? 8 : 12; }
    void ResetSwitches() noexcept;
    void PublishChannelGains(int32_t count);
    void ApplyTimeParameters(BriscaFollower::Settings& s, int32_t rate) const noexcept;
    // Returns whether the channel link crossed 1 (the channels were synchronised).
    bool ApplyDetectionParameters(BriscaFollower::Settings& s, int32_t rate);
    void DefineParameters();
    // At the same rate the look-ahead delays keep what they hold (a state load, a new channel
    // count): the next prepare resizes them when the look-ahead changed.
    void PrepareProcessor(int32_t channels, bool keepDelays);
    // Sizes what a prepare rebuilds (curves, windows, delays) for the shapes and the rate; a
    // host-thread call (construction, SetProcessing, a prepare after a load) does the growing.
    void ReserveCurves();
    void UpdateMeters();
    void UpdateGainReductionMeters();
    void FeedPeakMeters(double peak, int32_t n, int32_t channel);
    void FeedMeters(float** outputs, int32_t count, int32_t n, bool inactive);
    // Host threads write the records and group switches while a prepare on the audio thread
    // reads them.
    double P(int32_t index) const noexcept { return ZuRelaxedLoad(parameters_[Slot(index)].f.current); }
    int32_t Choice(int32_t index) const noexcept { return ZuRelaxedLoad(parameters_[Slot(index)].e.current); }
    bool Switch(int32_t index) const noexcept { return ZuRelaxedLoad(parameters_[Slot(index)].b.current) != 0; }
    // Where a record lives in the host's table: PlaceRecords, or the edition's own table.
    int32_t Slot(int32_t index) const noexcept { return slots_[index]; }
    void PlaceRecords() noexcept;
    // The limiter edition's records and processing (editions/limiter/), which its edition
    // object hands in; the full product and the mini never call them.
    void DefineLimiterParameters();
    void PrepareLimiterProcessing();
    void UpdateLimiterProcessing(int32_t rate);
    void LimiterParameterChanged(int32_t index);
    friend const BriscaEdition& BriscaProductEdition() noexcept;
    // The plug-in file's edition, fixed at construction.
    const BriscaEdition& edition_ = BriscaProductEdition();
    ZuEditionFeatures features_ = ZuProductFeatures();
    int8_t slots_[NameCount] = {};
    // What the edition adds after the processor (none in the full product).
    std::unique_ptr<BriscaEditionStage> editionStage_;
    bool sideChain_ = features_.sideChain;
    static bool On(const bool& groupSwitch) noexcept { return ZuRelaxedLoad(groupSwitch); }

    int32_t channelCount_ = 0;
    int32_t sampleRate_ = 0;
    int32_t maximumBlockLength_ = 0; // the host's longest block; 0 unknown
    // Read by host threads without the effect lock.
    std::atomic<int32_t> latency_{0};
    ZuEnvelope levelShapeEnvelope_;
    ZuEnvelopeGraph levelShape_;
    ZuPluginSpecialObject customShapeObject_;
    int32_t lastReleaseMode_ = -1;
    BriscaFollower processor_;
    BriscaFollower::Settings settings_; // rebuilt by every prepare; its curves keep their points
    // The automatic level shape of the last prepare: its key, the curve before the processor's
    // conversion and its release threshold. Any other shape clears validCurve_.
    double curveKey_[kCurveKeyLength] = {};
    bool validCurve_ = false;
    ZuEnvelope automaticCurve_;
    // The stage whose threshold alone moved since the last build, from the key; false when the
    // change is any other.
    bool MovedStage(const double* key, BriscaFollower::Stage& from, BriscaFollower::Stage& to) const noexcept;
    // The shown level shape while a threshold moves block after block: rebuilt the way a full
    // build makes it at most every 20 ms of audio (counted in samples; the editor repaints every
    // 50 ms), on the first block after the moves stop, and on any other prepare. The blocks
    // never read it in automatic mode.
    void RebuildShownCurve();
    // After a shifted update: the shown curve rebuilt, or left stale while the moves go on.
    void FollowShownCurve(int32_t rate);
    ZuEnvelope shownCurve_;
    // The built stage's threshold place, the same for every move from that build.
    BriscaKeptResult<BriscaFollower::ThresholdPlace> builtPlace_;
    BriscaFollower::Stage shownStage_;
    bool shownExtend_ = false;
    int64_t shownAge_ = 0;          // samples since the shown curve was rebuilt
    bool shownStale_ = false;
    bool shownChanged_ = true;      // the last update rewrote the shown curve
    bool lastPrepareShifted_ = false;
    bool blockSincePrepare_ = false;
    // The whole key of the last prepare and, when it read the kept curve shifted, the built
    // stage it read it from. A prepare that finds nothing but that stage's threshold moved since
    // sets the new shift and what the release threshold enters, and nothing else.
    double lastKey_[kPrepareKeyLength] = {};
    BriscaFollower::Stage shiftFrom_;
    bool MoveThresholdOnly(const double* key, int32_t rate);
    // What the channels' prepare reads, as it last ran; reset with the channels.
    static constexpr int32_t kChannelKeyLength = 6;
    double channelKey_[kChannelKeyLength] = {};
    bool channelsPrepared_ = false;
    // What the last save copied under the lock (host threads only).
    ZuEnvelope savedLevelShape_;
    BriscaFollower::PreparedValues savedProcessor_;
    double automaticReleaseThreshold_ = 0.3;
    // 10^e of the last exponent again without the power: a prepare for another record keeps
    // the gains.
    static double PowerOfTenOf(double e) noexcept { return std::pow(10.0, e); }
    using PowerOfTen = BriscaKeptResult<PowerOfTenOf>;
    PowerOfTen inputGain_;
    PowerOfTen outputGain_;
    // What ReserveCurves last sized for: points, shape points, rate, channels.
    int32_t reservedFor_[4] = {};
    bool validReserve_ = false;
    // The meters' coefficients for meterRate_.
    int32_t meterRate_ = 0;
    double meterFast_ = 0;
    double meterSlow_ = 0;
    BriscaFollower::ChannelState* channelPointers_[8];
    BriscaFollower::ChannelState channelStates_[8];
    ZuPluginParameter parameters_[kRecordSlots];
    ZuGraphEditorLink* editorShapeControl_ = nullptr;
    // An editor shows the meters: the full product's shape editor, or the limiter's meters
    // block (it has no shape editor). Read under the effect lock or on the GUI thread.
    bool MetersShown() const noexcept {
        return edition_.shapeEditor ? editorShapeControl_ != nullptr : metersInvalidator_.GetControl() != nullptr;
    }
    PeakMeter fastMeters_[kMeterChannels];
    PeakMeter slowMeters_[kMeterChannels];
    ZuMovingAverage loudness_[kMeterChannels];
    ZuBarMeterRanges::RangeColor gainReductionRanges_[kMeterChannels];
    BriscaOutputLevelRange outputRangesA_[kMeterChannels];
    ZuBarMeterRanges::Range2Colors outputRangesB_[kMeterChannels];
    double outputHolds_[kMeterChannels];
    double gainReductionHolds_[kMeterChannels];
    BriscaMeterBar* outputMeters_[kMeterChannels] = {};
    BriscaMeterBar* gainReductionMeters_[kMeterChannels] = {};
    BriscaMetersInvalidator metersInvalidator_;
    ZuAxisRendererVolumedB axisRenderer_;
    ZuLevelGraph levelGraph_;
    // Follower outputs and the link as the level graph reads them while blocks run.
    double shownLevels_[8] = {};
    double shownLink_ = 1.0;
    // What the audio thread leaves for the meters' refresh on the GUI thread, which reads them
    // without the effect lock: the channels' gains, the loudness windows' mean squares and
    // whether the processor was inactive (relaxed atomics, like the peak values).
    double shownGains_[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    double shownLoudness_[kMeterChannels] = {};
    bool shownInactive_ = false;
    // Raised by a prepare (any thread) or a meter click; the refresh takes it down and resets.
    bool holdsReset_ = true;
    // The holds the labels last showed (GUI thread), so a steady hold is not formatted again.
    double shownOutputHolds_[kMeterChannels];
    double shownReductionHolds_[kMeterChannels];
};

// The effect's entry: a null effect creates one; code 7 answers the object.
extern "C" intptr_t BriscaAudioEffectPluginInterface(void* effect, int32_t code, ZuVariant* arguments);
