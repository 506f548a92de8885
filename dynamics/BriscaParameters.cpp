// The 37 parameter records of the dynamics effect and the product's value texts.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/BriscaParameterRecords.h"

#include "core/ZuException.h"
#include "core/ZuStringScanner.h"

#include <cmath>

namespace {

using namespace BriscaRecords;

// Base-10 logarithms of 20 Hz and 20000 Hz, the limits of the side-chain frequency records. The
// processing frame raises 10 to the record's value to get the frequency back.
const double kLog20 = 1.3010299956639813;
const double kLog20000 = 4.301029995663981;

// Every group has one grid column in the standard arrangement and two in arrangement 1.
void Group(Rec& r, const char* name, const char* id, const ZuString& help, bool* switchValue, bool newColumn) {
    // The qualification is needed: inside this namespace the plain name finds the six-argument
    // function itself, which hides the shared one.
    BriscaRecords::Group(r, name, id, help, switchValue, 1, 2);
    SetFlag(r, Rec::FlagBesidePrevious, newColumn);
}

// One converter serves both directions: empty input asks for the text of the current value,
// anything else is typed text to be stored.
bool IsTextRequest(const ZuString& input) { return input.IsEmpty(); }

// While the record is flagged as alternate, the alternate value is the one to show, not the
// current one.
double ValueInUse(const Rec& r) { return r.HasFlag(Rec::FlagAlternate) ? r.f.alternate : r.f.current; }

} // namespace

// Turns the ratio control's position into the ratio the curve builder takes. From 1 up the
// position is the ratio itself, and 20 stands for infinity, given as a huge finite number. Below 1
// it mirrors into expansion: 0 gives 1/2 and -1 gives 1/3. Both sides meet at 1, so the control
// has no jump there. The 1e-50 margins vanish beside values of this size, so the tests amount to
// equality with 20 and to being below 1.
double BriscaAudioEffectPlugin::MapRatio(double r) noexcept {
    if (std::fabs(r - 20) < 1e-50) return 1.7e308;
    if (r + 1e-50 < 1) return 1 / (2 - r);
    return r;
}

// Shows or reads the position that MapRatio converts, so the two must agree on the meaning of 20
// and of values below 1. Reading stores into the record and returns an empty text.
ZuString BriscaAudioEffectPlugin::RatioValueText(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    if (IsTextRequest(input)) {
        const double v = record.f.current;
        // Tested first, because 20 would also pass the next test and show as an ordinary ratio.
        if (std::fabs(v - 20) < 1e-50) return result = ZuString("Infinity");
        if (v + 1e-50 >= 1) return result = ZuFormat(ZuString("{0.2} : 1"), v);
        // The same mirror as in MapRatio: position -1 shows as 1 : 3.
        return result = ZuFormat(ZuString("1 : {0.2}"), 2 - v);
    }
    // The shown text of the infinite ratio reads back as it.
    if (input.EqualsNoCase(ZuString("Infinity"))) {
        ZuRelaxedStore(record.f.current, 20.0);
        return result = ZuString();
    }
    // Only the expander form needs converting back: 1 : 3 captures 3 and stores 2 - 3 = -1. Input
    // without a capture is read as a plain number, which from 1 up is already the position.
    ZuStringScanner scanner = ZuStringScanner::Create(ZuString("1 : {0}"), input);
    if (scanner.CapturedCount() > 0) {
        double x = 0;
        scanner.ReadDouble(x);
        ZuRelaxedStore(record.f.current, 2 - x);
    } else {
        ZuRelaxedStore(record.f.current, input.ToDouble());
    }
    return result = ZuString();
}

ZuString BriscaAudioEffectPlugin::RmsLengthValueText(ZuString& result, ZuPluginParameter& record,
                                                     const ZuString& input) {
    // Only the display of a practically zero length is special; typed text and longer times go to
    // the common time converter.
    if (IsTextRequest(input) && ValueInUse(record) <= 0.00001) return result = ZuString("Peak");
    return Rec::ConvertTime(result, record, input);
}

ZuString BriscaAudioEffectPlugin::LookAheadValueText(ZuString& result, ZuPluginParameter& record,
                                                     const ZuString& input) {
    // The value is in seconds. At 48 kHz the limit of 0.00001 is 0.48 samples, which rounds to a
    // look-ahead of 0, so the word fits what the processor does.
    if (IsTextRequest(input) && ValueInUse(record) <= 0.00001) return result = ZuString("Disabled");
    return Rec::ConvertTime(result, record, input);
}

// Both editions start from these switches and one channel state per channel.
void BriscaAudioEffectPlugin::ResetSwitches() noexcept {
    // These values must be in place before the groups are built, since each group with a switch
    // takes its default from the switch's present value.
    gateOn = false;
    processor1On = true;
    processor2On = false;
    // False means compressor: the stage set-up stores the negation of these two.
    expander1 = false;
    expander2 = false;
    customShapeOn = false;
    attackShapeMode = BriscaFollower::ZuAttackReleaseProcessor::Fast;
    releaseShapeMode = BriscaFollower::ZuAttackReleaseProcessor::Fast;

    // The processor reaches its channel states only through this pointer table, so it must be
    // filled before SetProcessing passes it on. All 8 entries are set whatever the channel count,
    // which is clamped to the same limit.
    for (int32_t c = 0; c < 8; ++c) channelPointers_[c] = &channelStates_[c];
}

// The limiter edition defines its own records (editions/limiter/).
void BriscaAudioEffectPlugin::DefineParameters() {
    // Has to come first, as the group records below read the gate and processor switches for their
    // defaults.
    ResetSwitches();

    levelShape_.SetEnvelope(&levelShapeEnvelope_, false);
    levelShape_.changeEvent.Connect(this, &BriscaAudioEffectPlugin::OnSettingsChange);
    // The shape shares the effect lock that Process and PrepareProcessing hold, so edits made
    // under it cannot overlap a block or a prepare.
    levelShape_.lock = GetLock();

    customShapeObject_.type = ZuPluginSpecialObject::SecondEnvelope;
    customShapeObject_.name = "Custom shape";
    customShapeObject_.object = &levelShape_;
    // Passes the address of the pointer rather than its value, so a control assigned later can be
    // seen through it. The pointer may be null, as the processing code checks.
    customShapeObject_.second = &editorShapeControl_;
    customShapeObject_.values[0] = 61;
    description_.specialObjects = &customShapeObject_;
    description_.specialObjectCount = 1;

    ResetLevelShape();

    // Indexed through the table's slots, like Record.
    struct Slots {
        BriscaAudioEffectPlugin& fx;
        // Lets the lines below use the parameter constants like array indices while Record finds
        // the place in the table.
        Rec& operator[](int32_t index) const noexcept { return fx.Record(index); }
    } r{*this};
    Group(r[GeneralGroup], "General parameters", "",
          ZuTranslate(kGeneralGroupHelp),
          nullptr, false);
    Float(r[InputGain], "Input gain", "gain",
          kInputGainHelp,
          -24, 24, 0, Rec::ScaleLinear, kDecibelFormat, nullptr);
    SetFlag(r[InputGain], Rec::FlagEmphasised, true);
    SetFlag(r[InputGain], Rec::FlagRandomized, false);
    Float(r[OutputGain], "Output gain", "outputgain",
          "<name>Output gain</name> defines gain applied on the output signal. If you set ratio to 1:1 and custom "
          "shape is disabled, then the plug-in works simply as a fast gain processor.",
          -24, 24, 0, Rec::ScaleLinear, kDecibelFormat, nullptr);
    SetFlag(r[OutputGain], Rec::FlagEmphasised, true);
    SetFlag(r[OutputGain], Rec::FlagRandomized, false);
    // The frame adds this gain to the input gain and subtracts it from the output gain. With
    // Processor 1 on, a positive value and a ratio above 1, the subtracted part is divided by the
    // ratio: 6 dB at 3 : 1 raises the input by 6 dB and lowers the output by 2 dB.
    Float(r[TempGain], "Temp gain", "subgain",
          "<name>Temp gain</name> defines temporary gain applied on the input signal and then reversed on the "
          "output. The same is obtained by setting <reference>Input gain</reference> to a value and "
          "<reference>Output gain</reference> to its opposite.<p>The plug-in approximates the gain reduction of "
          "the processor, so the temporary gain in fact controls the amount of compression.",
          -24, 24, 0, Rec::ScaleLinear, kDecibelFormat, nullptr);
    Float(r[DryWet], "Dry/wet", "depth",
          kDryWetHelp,
          0, 1, 1, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    SetFlag(r[DryWet], Rec::FlagEmphasised, true);
    Enumeration(r[ShapeMode], "Mode", "shapemode",
                kShapeModeHelp,
                kShapeModeNames, 3, 1);
    r[ShapeMode].panelHints[1] = 2;
    // While this is on, the built curve is also maximised, so a threshold move cannot reuse the
    // kept curve and causes a rebuild.
    Bool(r[Maximize], "Maximize signal strength to 0dB", "maximize",
         "<name>Maximize signal strength to 0dB</name> defines if the resulting signal level should be maximized to "
         "0dB if possible.<p>To get close to 0dB use minimal attack and release times.");
    r[Maximize].panelHints[1] = 2;
    r[Maximize].columns[1] = 1;
    Float(r[LinkChannels], "Link channels", "linkchannels",
          "<name>Link channels</name> controls how much the signal level for each channel is controlled by the "
          "other channels.<p>At 0% every channel is processed on its own; at 100% all channels get the same "
          "gain.",
          0, 1, 1, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);

    Group(r[DetectionGroup], "Dynamic detection", "",
          ZuTranslate(kDetectionGroupHelp),
          nullptr, true);
    Float(r[Attack], "Attack", "attack",
          kAttackHelp,
          0, 1, 0.01, Rec::ScaleFourth, nullptr, &Rec::ConvertTime);
    SetFlag(r[Attack], Rec::FlagEmphasised, true);
    // Times are in seconds, so the default is 100 ms. Unlike the attack, the release has a minimum
    // above zero.
    Float(r[Release], "Release", "release",
          kReleaseHelp,
          0.001, 5, 0.1, Rec::ScaleFourth, nullptr, &Rec::ConvertTime);
    SetFlag(r[Release], Rec::FlagEmphasised, true);
    Enumeration(r[ReleaseMode], "Release mode", "releasemode",
                "<name>Release mode</name> defines how the plug-in performs when decreasing level.<p>"
                "<value>Manual</value> uses the release time as it is. <value>Automatic</value> and "
                "<value>Automatic fast</value> raise the release time while the level is above the threshold, at "
                "the rate of <reference>Auto speed</reference>. <value>Linear 1</value> and <value>Linear 2</value> "
                "set it from the current level between the attack time and the release time. <value>Opto</value> "
                "shortens it above the threshold.",
                kReleaseModeNames, 6, 0);
    r[ReleaseMode].panelHints[1] = 5;
    r[ReleaseMode].columns[1] = 1;
    // ApplyDetectionParameters enables this record for the two automatic release modes and
    // disables it for the others whenever the mode changes.
    Float(r[AutoSpeed], "Auto speed", "speed",
          "<name>Auto speed</name> defines how quickly the automatic release works.<p>For example 5000ms lets the "
          "release time grow by 1000ms in 5000ms.",
          0.001, 10, 1, Rec::ScaleSquare, nullptr, &Rec::ConvertTime);
    Float(r[PeakHold], "Peak hold", "peakhold",
          "<name>Peak hold</name> defines the time that signal level holds its maximum. It can be used to improve "
          "gating.",
          0, 1, 0, Rec::ScaleFourth, nullptr, &Rec::ConvertTime);
    Float(r[RMSLength], "RMS length", "rmslength",
          "<name>RMS length</name> defines time to reach approximately 36% of original volume intensity when "
          "receiving silence. Therefore increasing this value provides slower response. Conversely, setting this "
          "value to minimal value makes it a peak compressor.",
          0, 0.1, 0.001, Rec::ScaleSquare, nullptr, &BriscaAudioEffectPlugin::RmsLengthValueText);
    // This value also sets the latency: 0.005 at 48 kHz gives 240 samples. ParameterChanged
    // publishes it at once, before the next prepare hands the length to the processor.
    Float(r[LookAhead], "Look-ahead", "lookahead",
          "<name>Look-ahead</name> makes the processor use signal that has not actually arrived for dynamic "
          "calculation. This way it can respond even faster to dynamic changes and may help processing "
          "transients. This feature is useful for mastering, however it naturally induces latency, therefore it "
          "is not convenient for mixing and recording.",
          0, 1, 0, Rec::ScaleFourth, nullptr, &BriscaAudioEffectPlugin::LookAheadValueText);
    SetFlag(r[LookAhead], Rec::FlagEmphasised, true);

    // These records are filled only for a product with a side chain, so code that reads them must
    // check sideChain_ first, as PrepareKey and the update do.
    if (sideChain_) {
        Group(r[SideChainGroup], "Side-chain", "SideChain",
              "<name>Side-chain panel</name> filters the original signal for RMS detection.<p>For example a band around "
              "2.5kHz makes the processor react to sibilants only, which turns it into a de-esser.<p>Do not use it "
              "for volume maximization: the filtered level does not follow the loudness of the signal.",
              &processor_.SideChain.Enabled, false);
        // The defaults of this record and the next are the two ends of the range, so the band
        // starts fully open from 20 Hz to 20 kHz.
        Float(r[Minimal], "Minimal", "sidechainhighpass",
              "<name>Minimal frequency</name> defines side-chain cutoff frequency for the high pass filter - minimal "
              "frequency.",
              kLog20, kLog20000, kLog20, Rec::ScaleLinear, nullptr, &Rec::ConvertLogFrequency);
        Float(r[Maximal], "Maximal", "sidechainlowpass",
              "<name>Maximal frequency</name> defines side-chain cutoff frequency for the low pass filter - maximal "
              "frequency.",
              kLog20, kLog20000, kLog20000, Rec::ScaleLinear, nullptr, &Rec::ConvertLogFrequency);
        Float(r[Resonance], "Resonance", "resonance",
              "<name>Resonance</name> defines resonance of side-chain lowpass filter. Higher resonance makes the filter "
              "response steeper, therefore removes more of the frequency content outside of desired range. Resonance "
              "of high-pass (bottom of the frequency range) filter is kept 0.5 for convenience.",
              0, 1, 0.5, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
        Bool(r[UseSecondary], "Use secondary input channel", "usesecondarychannel",
             "<name>Use secondary channel</name> enables the secondary input channel as side-chain. If disabled the "
             "first channel is used as an audio input and its filtered version as side-chain.");
    }

    // The gate sits beside the side chain. Without it, the gate would join the first row as a
    // third column wider than a screen: it starts the second row, the first processor beside it.
    Group(r[GateGroup], "Gate", "Gate", ZuTranslate(kGateGroupHelp),
          &gateOn, sideChain_);
    // Holds the square root of the amplitude; the frame squares it. The default 0.2 gives 0.04,
    // about -28 dB, and the minimum 0.01 gives 0.0001, which is -80 dB.
    Float(r[GateThreshold], "Threshold", "gatethreshold",
          kGateThresholdHelp, 0.01, 1, 0.2,
          Rec::ScaleLinear, nullptr, &Rec::ConvertSqrtDecibel);
    SetFlag(r[GateThreshold], Rec::FlagEmphasised, true);
    Float(r[GateSize], "Size", "gatesize",
          "<name>Size</name> defines size of the interval between the gate threshold and point when the output "
          "signal level reaches zero.",
          0, 24, 6, Rec::ScaleLinear, kDecibelFormat, nullptr);
    Float(r[GateKnee], "Knee", "gateknee", "<name>Knee</name> defines size of the smoothing knee.", 0, 1, 0.25,
          Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    SetFlag(r[GateKnee], Rec::FlagEmphasised, true);
    // Squared like the threshold. Its maximum equals the threshold's minimum, so the bottom cannot
    // lie above the threshold; 0 is full silence.
    Float(r[GateBottom], "Bottom", "gatebottom",
          "<name>Bottom</name> defines volume reached when the gate is fully closed, hence the threshold minus "
          "size. In most cases you leave this <value>silence</value>.",
          0, 0.01, 0, Rec::ScaleLinear, nullptr, &Rec::ConvertSqrtDecibel);

    const int32_t groups[2] = {Processor1Group, Processor2Group};
    const char* const groupNames[2] = {"Processor 1", "Processor 2"};
    const char* const groupIds[2] = {"Processor1", "Processor2"};
    const char* const groupHelps[2] = {
        "<name>Processor 1 panel</name> contains parameters of the primary processor, which can behave like a "
        "compressor or expander.",
        "<name>Processor 2 panel</name> contains parameters of the secondary processor, which can behave like a "
        "compressor or expander."};
    bool* const switches[2] = {&processor1On, &processor2On};
    // Both processors show the same parameter names, so these identifiers are what tells their
    // records apart.
    const char* const ids[2][4] = {{"threshold1", "ratio1", "kneesize1", "range1"},
                                   {"threshold2", "ratio2", "kneesize2", "range2"}};
    // Square roots of amplitudes again: 0.5 gives 0.25, about -12 dB, and 0.25 gives 0.0625, about
    // -24 dB.
    const double thresholds[2] = {0.5, 0.25};
    for (int32_t k = 0; k < 2; ++k) {
        // The offsets from here rely on the constants following each other as group, threshold,
        // ratio, knee and range. UpdateProcessingParameters counts on the same order from the
        // threshold.
        const int32_t g = groups[k];
        // Processor 2 always sits beside Processor 1. Processor 1 sits beside the gate only
        // without a side chain; otherwise it starts a new row.
        Group(r[g], groupNames[k], groupIds[k], ZuString(groupHelps[k]), switches[k], k == 1 || !sideChain_);
        Float(r[g + 1], "Threshold", ids[k][0], kThresholdHelp, 0.01, 1, thresholds[k], Rec::ScaleLinear, nullptr,
              &Rec::ConvertSqrtDecibel);
        SetFlag(r[g + 1], Rec::FlagEmphasised, true);
        // The default position 1 maps to 1 : 1, so Processor 1 starts switched on but with a
        // neutral ratio.
        Float(r[g + 2], "Ratio", ids[k][1], kRatioHelp, -1, 20, 1, Rec::ScaleSquare, nullptr,
              &BriscaAudioEffectPlugin::RatioValueText);
        SetFlag(r[g + 2], Rec::FlagEmphasised, true);
        Float(r[g + 3], "Knee size", ids[k][2], kKneeHelp, 0, 1, 0.25, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
        Float(r[g + 4], "Range", ids[k][3], kRangeHelp, 1, 96, 96, Rec::ScaleFourth, kDecibelFormat, nullptr);
    }
    // Without its panel the host still lists and stores the second processor.
    if (!features_.secondProcessorPanel)
        for (int32_t i = Processor2Group; i <= Range2; ++i) SetFlag(r[i], Rec::FlagHidden, true);

    description_.parameters = parameters_;
    // Without a side chain the count shrinks by its group and that group's records, which is the
    // distance between the two group constants. A record added to the side chain is therefore
    // covered as long as it stands before GateGroup.
    description_.parameterCount = sideChain_ ? ParameterCount : ParameterCount - (GateGroup - SideChainGroup);
    description_.flags |= 0x04 | 0x08;
}
