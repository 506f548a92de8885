#pragma once
// The signal core of the dynamics effect: side-chain detector, attack/release follower,
// level-shape curve and the block road that turns them into a gain on the main signal.
// Blocks are 32-bit floats; every coefficient, level and state is a double. The processor
// keeps no lock: its owner serialises every call.

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "dsp/ZuAudioDelay.h"
#include "dsp/ZuAudioFilter.h"
#include "dsp/ZuFilterCascade.h"
#include "dsp/ZuMovingAverage.h"
#include "dsp/equalizer/ZuEqualizer.h"
#include "io/xml/ZuXMLItem.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"

#include <algorithm>
#include <cstdint>

class ZuSynchronizer;

// f of the last argument again without computing it: a prepare that keeps an input keeps its
// result, bit for bit.
template <double (*F)(double) noexcept>
struct BriscaKeptResult {
    double argument = 0;
    double value = F(0);
    double operator()(double x) noexcept {
        if (!(x == argument)) {
            argument = x;
            value = F(x);
        }
        return value;
    }
};

class BriscaFollower {
public:
    struct ChannelState;

    // The plain part of the settings, so that a kept record can go back to its defaults.
    struct SettingsValues {
        double SampleRate = 44100;
        double Attack = 0.001;          // s
        double Release = 0.01;          // s
        double AutoSpeed = 0.1;
        double ReleaseThreshold = 0.3;  // amplitude
        double RMSLength = 0;           // s; 0 selects the peak detector
        double PeakHold = 0;            // s
        bool TrueRMS = true;
        int32_t ReleaseMode = 0;
        int32_t AttackShape = 3;
        int32_t ReleaseShape = 3;
        double Depth = 1.0;
        double InputGain = 1.0;
        double OutputGain = 1.0;
        int32_t ShapeMode = 0;          // 0 Linear, 1 Squared, 2 Logarithmic
        bool TwoCurves = false;
    };

    // What the effect hands over on every settings change. The effect keeps one record and
    // Resets it for each change, so the curves reuse their points.
    struct Settings : SettingsValues {
        Settings();
        Settings(const Settings&) = delete;
        Settings& operator=(const Settings&) = delete;

        // The values at their defaults, both curves empty (their points kept for reuse). With
        // keepCurve1Points curve 1 keeps its points for a build that replaces them.
        void Reset(bool keepCurve1Points = false);
        // Both curves without points (kept for reuse).
        void ClearCurves();

        ZuEnvelope Curve1;              // amplitude in -> amplitude out
        ZuEnvelope Curve2;              // the meter's copy
    };

    // The largest automatic curve: its points, and the items of a curve's computer (a segment
    // and a smoothing transition per point, the two open ends).
    static constexpr int32_t kCurvePoints = 32;
    static constexpr int32_t ItemsForPoints(int32_t points) noexcept { return 2 * points + 2; }

    // One processor stage of the automatic level shape.
    struct Stage {
        double Threshold = 1;   // amplitude
        double Ratio = 1;       // 1 .. 20, 20 = infinite
        double Knee = 0;        // smoothing width
        double Range = 96;      // dB, 96 = none
        bool Compressor = true;
    };

    struct Gate {
        double Threshold = 0;   // amplitude
        double Knee = 0;
        double Size = 0;        // dB
        double Bottom = 0;      // amplitude
    };

    // The side-chain shaping stages: psycho-acoustic prefilter, low-pass and high-pass (only
    // with the group switch), the six-band equaliser and the three-phase envelope. The
    // designs are shared; each channel keeps its own filter memories.
    class SideChainFilter {
    public:
        static constexpr int32_t kPrefilterSections = 4;

        struct ChannelStates {
            ChannelStates() noexcept = default;
            ChannelStates(const ChannelStates&) = delete;
            ChannelStates& operator=(const ChannelStates&) = delete;

            ZuAudioFilters::VectorFilter LowPass;
            ZuAudioFilters::VectorFilter HighPass;
            ZuEqualizerChannelState Equalizer;
            ZuAudioFilters::VectorFilter Prefilter[kPrefilterSections];
            ZuAudioFilters::VectorFilter Phase[8];
        };

        SideChainFilter();
        SideChainFilter(const SideChainFilter&) = delete;
        SideChainFilter& operator=(const SideChainFilter&) = delete;

        // Designs the low-pass and high-pass from the frequencies; both inactive without the
        // group switch or at their band edges (within 1 Hz of 20 Hz and 20 kHz).
        void Setup(double rate);
        // Designs the prefilter and the phase network for the rate and hands it to the
        // equaliser. Any section at or above half the rate passes the signal through.
        void SetSampleRate(double rate);
        bool AnyStageOn() const noexcept {
            return Prefiltering || ThreePhase || LowPassActive || HighPassActive || EqualizerOn;
        }
        // src may be dst; the result is always in dst.
        void FilterSideChain(ChannelStates& states, const float* src, float* dst, int32_t n) noexcept;
        void ResetChannel(ChannelStates& states) noexcept;
        // Makes the filter objects of every stage for a channel now (a host thread's set-up), so
        // a stage switched on later makes no heap call on the audio thread.
        void PrepareObjects(ChannelStates& states) noexcept;
        // The scratch blocks of the three-phase stage for blocks of n.
        void GrowScratch(int32_t n);
        // The switches as integer 0/1 keys and the equaliser as the child "SideChainEq"; the
        // full form adds the two frequencies and both Q values. A missing key leaves its
        // value as it is; a missing equaliser child reads as an empty one.
        void Store(const ZuStorageContext& context, bool full = false);

        bool Enabled = false;
        double MinimalFrequency = 20.0;     // Hz, high-pass corner
        double MaximalFrequency = 20000.0;  // Hz, low-pass corner
        double Resonance = 0.707;           // Q of the low-pass
        double HighPassQ = 0.5;
        bool Prefiltering = false;
        bool ThreePhase = false;
        bool EqualizerOn = false;
        ZuEqualizerProcessor Equalizer;
        double SampleRate = 44100;
        ZuAudioFilters::Filter<double> LowPass;
        ZuAudioFilters::Filter<double> HighPass;
        bool LowPassActive = false;
        bool HighPassActive = false;
        ZuAudioFilters::Filter<double> Prefilter[kPrefilterSections];
        int32_t PrefilterCount = kPrefilterSections;
        ZuAudioFilters::AllPassPair PhaseNetwork;
        ZuList<float> PhaseA;
        ZuList<float> PhaseB;
        ZuList<float> Combined;

        // "Resonance" (0 .. 1) as the low-pass Q: r^3 * 10 + 0.1.
        static double QFromResonance(double r) noexcept { return r * r * r * 10.0 + 0.1; }
    };

    class ZuAttackReleaseProcessor {
    public:
        enum Mode : int32_t {
            Slowest = 0,
            Slow = 1,
            Medium = 2,
            Fast = 3,
            Fastest = 4,
            Extreme = 5,
            Custom = 6,
            CustomLogarithmic = 7,
            ModeCount = 8,
        };
        enum ReleaseModes : int32_t {
            Manual = 0,
            Automatic = 1,
            AutomaticFast = 2,
            Linear1 = 3,
            Linear2 = 4,
            Opto = 5,
        };

        // The shape's name; empty outside 0 .. 7.
        static ZuString ModeName(int32_t mode);
        // The shape of a name; the empty text and unknown names give Fast.
        static int32_t ParseMode(const ZuString& name);

        using StepFunction = void (*)(ChannelState& state, double x, double q);
        using HookFunction = void (*)(const double* block, ChannelState& state);

        ZuAttackReleaseProcessor();
        ZuAttackReleaseProcessor(const ZuAttackReleaseProcessor&) = delete;
        ZuAttackReleaseProcessor& operator=(const ZuAttackReleaseProcessor&) = delete;

        void SetupAttackRelease(const Settings& settings);
        // The part of the set-up the release threshold enters (the release mode as set up).
        void ApplyReleaseThreshold(const Settings& settings);
        // values: n power samples in, n follower amplitudes out.
        void Follow(ChannelState& state, float* values, int32_t n) const noexcept;
        // Follow for two channels of the same settings, with the same results; their release
        // chains share one loop where the steps allow.
        void FollowPair(ChannelState& a, ChannelState& b, float* va, float* vb, int32_t n) const noexcept;
        // The detector and its square root (Follow's first half), then the steps alone.
        void Detect(ChannelState& state, float* values, int32_t n) const noexcept;
        void FollowSteps(ChannelState& state, float* values, int32_t n) const noexcept;
        // Whether FollowToLogs takes these steps: a logarithmic release without a hook.
        bool FollowsToLogs() const noexcept { return ReleaseStep == &StepLogarithmic && Hook == &ReleaseNone; }
        // Follow for a shape that reads logarithms: an attack step leaves its amplitude in values;
        // a release step leaves values as it is and files its natural logarithm in logs with its
        // position in at, so no exponential is taken of it. Returns the count filed; the block
        // maximum is Follow's, its release part taken from the largest logarithm. Only where
        // FollowsToLogs holds.
        int32_t FollowToLogs(ChannelState& state, float* values, double* logs, int32_t* at, int32_t n) const noexcept;
        void ResetCustomShapes();
        template <bool kHooked, bool kLinearAttack>
        void FollowLogarithmicRelease(ChannelState& state, float* values, int32_t n) const noexcept;
        template <bool kLinearAttack>
        int32_t FollowReleaseToLogs(ChannelState& state, float* values, double* logs, int32_t* at,
                                    int32_t n) const noexcept;

        static void StepLinear(ChannelState& s, double x, double q) noexcept;
        static void StepLogarithmic(ChannelState& s, double x, double q) noexcept;
        static void StepPower(ChannelState& s, double x, double q) noexcept;
        static void StepRoot(ChannelState& s, double x, double q) noexcept;
        static void StepAdaptiveRise(ChannelState& s, double x, double q) noexcept;
        static void StepAdaptiveFall(ChannelState& s, double x, double q) noexcept;
        static void StepAdaptiveRiseFast(ChannelState& s, double x, double q) noexcept;
        static void StepAdaptiveFallSquared(ChannelState& s, double x, double q) noexcept;
        static void StepCustomRise(ChannelState& s, double x, double q);
        static void StepCustomFall(ChannelState& s, double x, double q);
        static void StepCustomLogRise(ChannelState& s, double x, double q);
        static void StepCustomLogFall(ChannelState& s, double x, double q);

        static void ReleaseNone(const double* b, ChannelState& s) noexcept;
        static void ReleaseAutomatic(const double* b, ChannelState& s) noexcept;
        static void ReleaseAutomaticFast(const double* b, ChannelState& s) noexcept;
        static void ReleaseLinear1(const double* b, ChannelState& s) noexcept;
        static void ReleaseByLevel(const double* b, ChannelState& s) noexcept;
        static void ReleaseByLevelUnthresholded(const double* b, ChannelState& s) noexcept;

        // exp(-1/t), 0 when |t| < 1e-50.
        static double TimeCoefficient(double t) noexcept;
        // TimeCoefficient of the last time again without the exponential: a settings change
        // that keeps a time keeps its coefficient.
        using KeptTimeCoefficient = BriscaKeptResult<TimeCoefficient>;

        double SampleRate = 44100;
        bool TrueRMSActive = true;
        bool PeakMode = true;
        double WindowLength = 0;         // samples
        double RMSInputWeight = 1;
        double RMSFeedback = 0;
        double PeakHoldDecay = 0;
        double AttackCoefficient = 0;
        int32_t ReleaseMode = Manual;
        double ManualReleaseCoefficient = 0;
        ZuEnvelope CustomAttackShape;
        ZuEnvelope CustomReleaseShape;
        ZuEnvelopeComputer CustomAttackComputer;
        ZuEnvelopeComputer CustomReleaseComputer;
        double Block[6] = {0, 0, 0, 0, 0, 0};
        HookFunction Hook = &ReleaseNone;
        StepFunction AttackStep = &StepLinear;
        StepFunction ReleaseStep = &StepLogarithmic;
        ZuSynchronizer* Lock = nullptr;  // the effect's lock; the processor never takes it
        KeptTimeCoefficient AttackTime, RMSTime, PeakHoldTime, ReleaseTime;
    };

    struct ChannelState {
        double Detector = 0;
        double Y = 0;
        double BlockMaximum = 0;
        double ReleaseCoefficient = 0;
        double AutomaticReleaseTime = 0;
        ZuMovingAverage Window;
        bool WindowInUse = false; // the window held the detector's history at the last update
        uint8_t HookCounter = 0;
        BriscaFollower* Owner = nullptr;
        double Gain = 1.0;
        SideChainFilter::ChannelStates Filters;
        ZuList<float> FilteredSideChain;
        ZuAudioFilters::Delay<float> LookAhead;
    };

    using GainFunction = double (*)(BriscaFollower& follower, double level);

    BriscaFollower();
    BriscaFollower(const BriscaFollower&) = delete;
    BriscaFollower& operator=(const BriscaFollower&) = delete;

    // Sizes what a settings change rebuilds for curves of up to points points (the level curves,
    // the custom attack and release shapes), the detector windows and look-ahead delays of the
    // eight states for the rate, and the side-chain filter objects of the first count. Storage
    // only grows; a prepare within it makes no heap call.
    void ReserveStorage(int32_t points, double rate, int32_t count, ChannelState* const* states);
    // keepCurves: the settings' curves are the ones the last call built from (converted in
    // place), so the curve computers stay as they are.
    void ApplySettings(Settings& settings, bool keepCurves = false);
    void PrepareChannel(ChannelState& state);
    // keepDelay leaves the look-ahead delay and its content as they are.
    void ResetChannel(ChannelState& state, bool keepDelay = false);
    // After the link crossed 1: full link resets channels 1 .. count-1, otherwise they take
    // channel 0's follower output and release time.
    void SyncChannels(int32_t count, ChannelState* const* states);
    static bool LinkCrossesOne(double before, double after) noexcept;

    // "LinkChannels", "SideChainPlay", "SideChainSecondaryChannel", "LookAheadDelay" (read
    // back within 0 .. one second at the rate), "TrueRMS", then the side-chain keys. A
    // missing key leaves its value as it is.
    void Store(const ZuStorageContext& context);
    // The stored values a prepare rewrites on the audio thread: a save copies them under the
    // owner's lock and writes them from the copy once the lock is free.
    struct PreparedValues {
        double Link = 1.0;
        int32_t LookAheadLength = 0;
        bool SecondaryInputRequested = false;
    };
    PreparedValues GetPreparedValues() const noexcept { return {Link, LookAheadLength, SecondaryInputRequested}; }
    // Storing with the prepared values taken from a copy.
    void Store(const ZuStorageContext& context, const PreparedValues& prepared);
    // The children "CustomAttackShape" and "CustomReleaseShape"; a missing child keeps its shape.
    void StoreCustomShapes(const ZuStorageContext& context);

    // Sizes every scratch block (the processor's and each channel's) for blocks of up to n, rounded
    // up to whole vectors; a host thread's set-up. Storage only grows.
    void ReserveScratch(int32_t n, ChannelState* const* states);
    // Arrays of up to 8 block pointers; the side chain is read only when the secondary input
    // is in use. Filtered side chains get the 1e-15 guard in their own copy, never in the
    // host's input or side-chain buffers. A block longer than the reserved scratch runs in
    // pieces of the scratch length, with the samples and block maxima of one long block; a
    // processor nobody reserved for sizes its scratch at the first block.
    void ProcessBlock(float* const* inputs, float* const* outputs, float* const* sideChain, int32_t n, int32_t count,
                      ChannelState* const* states);
    // The largest side-chain sample the detector and the filters take (300 dB above full scale;
    // its power stays finite in single precision); beyond it, and for what is no number, silence.
    static constexpr float kLargestSideChainSample = 1e15f;
    static bool HasOutlandishSample(const float* x, int32_t n) noexcept;
    // sources: the signals the gains multiply into the outputs, none of them an output or a side
    // chain; null multiplies the outputs in place.
    void ComputeGain(const float* const* sideChain, float* const* outputs, int32_t n, int32_t count,
                     ChannelState* const* states, double link, const float* const* sources = nullptr);
    void ApplyCurve(ChannelState& state, float* values, int32_t n);
    // ApplyCurve for two unlinked channels, with the same results.
    void ApplyCurvePair(ChannelState& a, ChannelState& b, float* va, float* vb, int32_t n);
    // The follower's levels of a block into its gains through the curve.
    void CurveGains(float* values, int32_t n);
    void GrowReleaseList(int32_t n);
    // The logarithmic shape's gains before the mix from FollowToLogs's output: the release
    // steps' logarithms go to the shape as they are, and a gain is 10^(shape(L) - L) of the
    // level's L = log10.
    void LogarithmicShape(float* values, const double* logs, const int32_t* at, int32_t count, int32_t n);
    // The follower and the shape go through the logarithms (the logarithmic shape over a
    // logarithmic release).
    bool CurveThroughLogs() const noexcept { return ShapeMode == 2 && AttackRelease.FollowsToLogs(); }

    void UpdateChannelGains(int32_t count, ChannelState* const* states);
    double GainAtLevel(double level);
    void SetSampleRate(double rate) { SideChain.SetSampleRate(rate); }

    // The automatic level shape in place of the points the list holds (their objects reused);
    // returns the lowest stage threshold, 1.7e308 without stages. endLevel in dB.
    static double BuildAutomaticCurve(const Stage* stages, int32_t stageCount, const Gate* gate, ZuEnvelope& points,
                                      double endLevel, bool extendAbove0dB);
    void SetCurves(Settings& settings, bool keepCurves = false);

    // A kept logarithmic curve read for another threshold of its one stage: at level L it gives
    // c(clamp(L, Low, High) - Offset) + Offset, c continued beyond its ends along its first and
    // last segments. The ends stay where the points are (the floor and 0 dB, or the extension),
    // the stage's shape moves along the diagonal. Offset 0 reads the curve as built, bit for bit;
    // a full build sets it to 0.
    struct CurveShiftValues {
        double Offset = 0; // log10 units
        double Low = 0, High = 0;
        double LowSlope = 1, HighSlope = 1;
        // The kept curve's value c at position u, continued beyond its ends; without a branch, as
        // levels beyond an end come and go with the signal. Inside, both terms add zero.
        double Continued(double u, double c) const noexcept {
            return c + LowSlope * std::min(u - Low, 0.0) + HighSlope * std::max(u - High, 0.0);
        }
    };
    CurveShiftValues CurveShift;
    // The shift that reads a curve built for `from` (its logarithmic points) as the one built for
    // `to`; Low == High (and Offset 0) where ShiftKeepsShape does not hold or the curve has no
    // segment at either end.
    static CurveShiftValues ShiftBetween(const ZuEnvelope& logCurve, const Stage& from, const Stage& to);
    // The same with from's ThresholdPlace already taken: moves from one built curve share it.
    static CurveShiftValues ShiftBetween(const ZuEnvelope& logCurve, const Stage& from, double fromPlace,
                                         const Stage& to);
    // The shift of the same kept curve (its ends and slopes as `ends` holds them) to `to`.
    static CurveShiftValues ShiftTo(const CurveShiftValues& ends, const Stage& from, double fromPlace, const Stage& to);
    // log10 of a threshold, as ShiftBetween places it.
    static double ThresholdPlace(double threshold) noexcept;
    // Whether a one-stage curve without gate, built for `from` (logarithmic shape), read shifted
    // is the curve a build for `to` gives: a compressor of the same ratio, knee and range whose
    // threshold, range end and knee handles all keep clear of the floor and of 0 dB.
    static bool ShiftKeepsShape(const Stage& from, const Stage& to) noexcept;
    // The shifted curve at a level's log10 (Offset 0: the curve itself).
    double ShiftedLogCurve(ZuEnvelopeComputer& curve, double level) const;
    // Curve 2 (when empty) becomes a copy of curve 1, whose y are then scaled so that its
    // last point's output is 1; the y range stays.
    static void Maximize(ZuEnvelope& curve1, ZuEnvelope& curve2);
    // The user's level graph (square-root domain) squared in both coordinates into the curve,
    // ranges and modes with it; returns the release threshold: the squared x of the first
    // point whose squared y exceeds 1e-20, 0.3 without one.
    static double SetCustomShape(const ZuEnvelope& graph, ZuEnvelope& curve);

    static double CurveGainLinear(BriscaFollower& f, double x);
    static double CurveGainSquared(BriscaFollower& f, double x);
    static double CurveGainLogarithmic(BriscaFollower& f, double x);
    static double MeterGainLinear(BriscaFollower& f, double x);
    static double MeterGainSquared(BriscaFollower& f, double x);
    static double MeterGainLogarithmic(BriscaFollower& f, double x);

    // The attack/release part.
    ZuAttackReleaseProcessor AttackRelease;

    // The curve part.
    double Depth = 1;
    double DryGain = 0;
    double InputGain = 1;
    double OutputGain = 1;
    double WetGain = 1;
    double ReciprocalGain = 1;
    int32_t ShapeMode = 0;
    ZuEnvelopeComputer Curve1;
    ZuEnvelopeComputer Curve2;
    // The computer the meter's gain reads: curve 1's own while curve 2 would be its copy (no
    // maximising), so a settings change builds one chain instead of two.
    ZuEnvelopeComputer* MeterCurve = &Curve2;
    GainFunction CurveGain = &CurveGainLinear;
    GainFunction MeterGain = &MeterGainLinear;
    ZuList<float> Conversion1;
    ZuList<float> Conversion2;
    ZuList<float> Mixed;
    ZuList<float> MixedPair; // the second channel's levels of an unlinked pair
    ZuList<double> ReleaseLogs; // FollowToLogs's logarithms and their positions
    ZuList<int32_t> ReleaseAt;

    // The follower part.
    bool Inactive = true;
    double Link = 1.0;
    int32_t LookAheadLength = 0;
    bool TrueRMS = true;
    SideChainFilter SideChain;
    // Without side-chain records the filter's frequencies and quality live in the state
    // document alone.
    bool FilterKeysStored = false;
    bool Listening = false;
    bool SecondaryInputRequested = false;
    bool SecondaryInputInUse = false;
    bool LookAheadActive = false;
    int32_t ScratchLength = 0; // every scratch block holds this many samples

    // The piece length: whole vectors of 16 floats, so the pieces' vector loops and tails fall
    // on the samples one long block's do.
    static constexpr int32_t kScratchGranule = 64;

private:
    // One block of at most ScratchLength samples.
    void ProcessPiece(float* const* inputs, float* const* outputs, float* const* sideChain, int32_t n, int32_t count,
                      ChannelState* const* states);
};

// The processor's follower, as the effect's services call it.
using BriscaProcessorFollower = BriscaFollower;

// Grows a float list to at least n elements; it never shrinks, so blocks of a known size
// reuse it without allocating.
void BriscaGrowBlock(ZuList<float>& list, int32_t n);
