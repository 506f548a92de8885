// The limiter's 40 parameter records and where its names live: the host's 14, then the full
// product's remaining definitions, which feed the processing with fixed values.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "dynamics/BriscaParameterRecords.h"
#include "editions/limiter/BriscaLimiterEdition.h"

#include "core/ZuException.h"

namespace {

using namespace BriscaRecords;

// Listed in the order Crisp, Clean. UpdateLimiterProcessing compares the choice with the
// enumerator Clean, so a reordered list would label the sounds the wrong way round.
const char* const kCharacterNames[2] = {"Crisp", "Clean"};
// Same order as BriscaSaturationCurve::Type, Soft1 = 0 to Clip3 = 6. A name moved here without its
// enumerator would label the wrong curve.
const char* const kSaturationModeNames[7] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3"};

using Effect = BriscaAudioEffectPlugin;

// The host's table in its order, then the internal records; the full product's names the
// limiter has not share the empty record behind the table.
constexpr int32_t kTableCount = 14;
// The record right behind the host's table, slot 14. kOrder has to carry its -1 at exactly this
// position, so a new host parameter means raising kTableCount and inserting the name before the
// -1.
constexpr int32_t kEmptySlot = kTableCount;
// The position is the record's slot and the value is the name that lives there: LookAheadRatio
// sits in slot 7, TempGain in slot 15. The first 14 positions are also the host's parameter
// indices, so reordering them renumbers the host's parameters.
constexpr int32_t kOrder[] = {
    Effect::InputGain, Effect::Ceiling, Effect::Threshold1, Effect::KneeSize1, Effect::AdvancedGroup, Effect::Attack,
    Effect::Release, Effect::LookAheadRatio, Effect::ShapeMode, Effect::Character, Effect::SaturationGroup,
    Effect::Saturation, Effect::SaturationThreshold, Effect::SaturationMode,
    -1, // the empty record
    Effect::TempGain, Effect::GeneralGroup, Effect::DryWet, Effect::LinkChannels, Effect::Maximize,
    Effect::DetectionGroup, Effect::ReleaseMode, Effect::AutoSpeed, Effect::PeakHold, Effect::RMSLength,
    Effect::LookAhead, Effect::OutputGain, Effect::GateGroup, Effect::GateThreshold, Effect::GateSize, Effect::GateKnee,
    Effect::GateBottom, Effect::Processor1Group, Effect::Ratio1, Effect::Range1, Effect::Processor2Group,
    Effect::Threshold2, Effect::Ratio2, Effect::KneeSize2, Effect::Range2};
// SlotTable reads kRecordSlots entries of kOrder, so a list of another length must not compile.
static_assert(sizeof(kOrder) / sizeof(kOrder[0]) == Effect::kRecordSlots);

// The inverse of kOrder, computed at compile time: indexed by name, it gives the slot.
struct SlotTable {
    int8_t slots[Effect::NameCount];
    constexpr SlotTable() : slots() {
        // Fill first, then overwrite: a name that kOrder doesn't list keeps slot 14 instead of 0,
        // which would alias the input gain.
        for (int8_t& s : slots) s = kEmptySlot;
        // The -1 entry is skipped because it is no name and would index before the array. For k =
        // 5 the entry is Attack, so slots[Attack] becomes 5. Slots run to 39, well within int8_t.
        for (int32_t k = 0; k < Effect::kRecordSlots; ++k)
            if (kOrder[k] >= 0) slots[kOrder[k]] = static_cast<int8_t>(k);
    }
};
constexpr SlotTable kSlots;

} // namespace

// Points into static storage, so the edition can keep the pointer for the life of the module. The
// array has NameCount entries and the reader must stay within them.
const int8_t* BriscaLimiterSlots() noexcept { return kSlots.slots; }

// The edition's defineParameters hook. It fills the records in slot order, host's table first,
// then publishes only that table in the description. The ranges and defaults set here are what
// PrepareLimiterProcessing and UpdateLimiterProcessing later read, apart from the internal records
// that the former overwrites.
void BriscaAudioEffectPlugin::DefineLimiterParameters() {
    ResetSwitches();
    // No custom shape and no special objects: the level shape stays the 1 : 1 line.
    levelShape_.SetEnvelope(&levelShapeEnvelope_, false);
    // The level shape shares the effect's own lock, the one PrepareLimiterProcessing holds while
    // it rebuilds the curves.
    levelShape_.lock = GetLock();
    ResetLevelShape();

    // Indexed through the edition's slots, like Record.
    struct Slots {
        BriscaAudioEffectPlugin& fx;
        // Takes names, not slots. Each name defined below is listed in kOrder; one that is not
        // would resolve to the shared empty record and write over it.
        Rec& operator[](int32_t index) const noexcept { return fx.Record(index); }
    } r{*this};
    // In decibels. UpdateLimiterProcessing adds the temp gain and converts the sum with 10^(dB *
    // 0.05), so 6 dB becomes a factor of about 1.995.
    Float(r[InputGain], "Input gain", "gain",
          kInputGainHelp,
          -24, 24, 0, Rec::ScaleLinear, kDecibelFormat, nullptr);
    SetFlag(r[InputGain], Rec::FlagRandomized, false);
    r[InputGain].columns[0] = 2;
    // The range ends at 0 dB, so the ceiling can lower the output but not raise it.
    Float(r[Ceiling], "Ceiling", "ceiling",
          "<name>Ceiling</name> defines gain applied on the output signal after the saturation. Therefore this "
          "defines the maximum level the output can reach.",
          -24, 0, 0, Rec::ScaleLinear, kDecibelFormat, nullptr);
    SetFlag(r[Ceiling], Rec::FlagEmphasised, true);
    SetFlag(r[Ceiling], Rec::FlagRandomized, false);
    // Holds the square root of the amplitude: UpdateLimiterProcessing squares it, so 0.5 means
    // 0.25, about -12 dB, and the lower bound 0.01 means 0.0001, or -80 dB. The bound must stay
    // above 0 because the maximised curve is scaled by 1 / T.
    Float(r[Threshold1], "Threshold", "threshold1", kThresholdHelp, 0.01, 1, 1, Rec::ScaleLinear, nullptr,
          &Rec::ConvertSqrtDecibel);
    SetFlag(r[Threshold1], Rec::FlagEmphasised, true);
    // One value for both sides of the knee: it sets SmoothX1 and SmoothX2 of the curve's middle
    // point.
    Float(r[KneeSize1], "Knee size", "kneesize1", kKneeHelp, 0, 1, 1, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);

    // The nullptr stands where the gate and processor groups pass their switch, so this group has
    // no on/off state. The editor later hangs its Settings button on this group's panel.
    Group(r[AdvancedGroup], "Advanced", "",
          ZuTranslate("<name>Advanced panel</name> contains more advanced parameters defining how the plug-in "
                      "determines level of the source signal, dynamic shape transformation etc."),
          nullptr, 3, 1);
    // In seconds. It also scales the look-ahead, so at the default 0 the latency is 0 whatever the
    // ratio says.
    Float(r[Attack], "Attack", "attack",
          kAttackHelp,
          0, 0.1, 0, Rec::ScaleFourth, nullptr, &Rec::ConvertTime);
    Float(r[Release], "Release", "release",
          kReleaseHelp,
          0.001, 0.5, 0.001, Rec::ScaleFourth, nullptr, &Rec::ConvertTime);
    // A factor on the attack, not a time: an attack of 0.01 s with ratio 2 looks ahead 0.02 s, or
    // 960 samples at 48 kHz. Changing either one makes LimiterParameterChanged store a new
    // latency.
    Float(r[LookAheadRatio], "Look-ahead", "LookAheadRatio",
          "<name>Look-ahead</name> defines how far the limiter looks ahead of the incoming signal. In practice this "
          "means delaying the actual signal. In compressors this parameter is usually defined in milliseconds, here "
          "however we specify it as a multiply of attack time, hence 100% means the same value as attack time.",
          0, 4, 1, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    r[LookAheadRatio].panelHints[0] = 6;
    Enumeration(r[ShapeMode], "Mode", "shapemode",
                kShapeModeHelp,
                kShapeModeNames, 3, 1);
    r[ShapeMode].columns[0] = 2;
    // Clean clears the Proportional flag on the curve's knee point; Crisp leaves it as AppendPoint
    // set it.
    Enumeration(r[Character], "Character", "character",
                "<name>Character</name> defines sound character. <value>Crisp</value> provides more sharp results "
                "with some amount of saturation. <value>Clean</value> usually provides more transparent results.",
                kCharacterNames, 2, Crisp);
    r[Character].panelHints[0] = 6;

    Group(r[SaturationGroup], "Saturation", "",
          ZuTranslate("<name>Saturation panel</name> contains parameters of the saturation processor performed after "
                      "the limiting.Saturation can smoothen the result adding some higher harmonics and generally "
                      "increase the overall loudness even more, however it distorts the signal too."),
          nullptr, 2, 1);
    Float(r[Saturation], "Dry/wet", "saturation", "<name>Dry/wet</name> defines ratio between dry and saturated signal.",
          0, 1, 0, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    SetFlag(r[Saturation], Rec::FlagEmphasised, true);
    // The lower bound is tiny but not 0, since the logarithm of 0 has no finite decibel value. The
    // default sits on that bound, so the curve starts practically at silence.
    Float(r[SaturationThreshold], "Threshold", "saturationthreshold",
          "<name>Threshold</name> determines minimal signal level, when the saturation starts to apply.", 1e-40, 1,
          1e-40, Rec::ScaleLinear, nullptr, &Rec::ConvertSqrtDecibel);
    // Seven choices, 0 to 6, so the range stops short of the identity that
    // BriscaSaturationCurve::Select uses for higher types.
    Enumeration(r[SaturationMode], "Mode", "saturationmode",
                "<name>Mode</name> defines saturation shape. Generally last modes are more \"crunchy\".",
                kSaturationModeNames, 7, 0);
    r[SaturationMode].columns[0] = 1;

    // The internal records: the full product's definitions, outside the host's table.
    Float(r[TempGain], "Temp gain", "subgain",
          "<name>Temp gain</name> defines temporary gain applied on the input signal and then reversed on the "
          "output.",
          -24, 24, 0, Rec::ScaleLinear, kDecibelFormat, nullptr);
    Group(r[GeneralGroup], "General parameters", "",
          ZuTranslate(kGeneralGroupHelp),
          nullptr, 1, 2);
    Float(r[DryWet], "Dry/wet", "depth",
          kDryWetHelp,
          0, 1, 1, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    // The default of 1 doesn't last: PrepareLimiterProcessing writes 0 here before each parameter
    // update it makes.
    Float(r[LinkChannels], "Link channels", "linkchannels",
          "<name>Link channels</name> controls how much the signal level for each channel is controlled by the "
          "other channels.",
          0, 1, 1, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    // Forced to 1 by PrepareLimiterProcessing. Without it the working curve would level off at T
    // instead of being scaled up to 1.
    Bool(r[Maximize], "Maximize signal strength to 0dB", "maximize",
         "<name>Maximize signal strength to 0dB</name> defines if the resulting signal level should be maximized to "
         "0dB if possible.",
         1);
    Group(r[DetectionGroup], "Dynamic detection", "",
          ZuTranslate(kDetectionGroupHelp),
          nullptr, 1, 2);
    Enumeration(r[ReleaseMode], "Release mode", "releasemode",
                "<name>Release mode</name> defines how the plug-in performs when decreasing level.", kReleaseModeNames,
                6, 0);
    Float(r[AutoSpeed], "Auto speed", "speed",
          "<name>Auto speed</name> defines how quickly the automatic release works.", 0.001, 10, 1, Rec::ScaleSquare,
          nullptr, &Rec::ConvertTime);
    Float(r[PeakHold], "Peak hold", "peakhold",
          "<name>Peak hold</name> defines the time that signal level holds its maximum.", 0, 1, 0, Rec::ScaleFourth,
          nullptr, &Rec::ConvertTime);
    Float(r[RMSLength], "RMS length", "rmslength",
          "<name>RMS length</name> defines time to reach approximately 36% of original volume intensity when "
          "receiving silence.",
          0, 0.1, 0, Rec::ScaleSquare, nullptr, &BriscaAudioEffectPlugin::RmsLengthValueText);
    // Overwritten with attack times ratio, which can reach 0.1 * 4 = 0.4 s, beyond the maximum
    // given here. Clamping that write to the record's range would make the delay disagree with the
    // latency reported.
    Float(r[LookAhead], "Look-ahead", "lookahead",
          "<name>Look-ahead</name> makes the processor use signal that has not actually arrived for dynamic "
          "calculation.",
          0, 0.1, 0, Rec::ScaleFourth, nullptr, &BriscaAudioEffectPlugin::LookAheadValueText);
    // UpdateLimiterProcessing subtracts the temp gain from this value after adding it to the input
    // gain, so the two shifts cancel around the processor.
    Float(r[OutputGain], "Output gain", "outputgain",
          "<name>Output gain</name> defines gain applied on the output signal.", -24, 24, 0, Rec::ScaleLinear,
          kDecibelFormat, nullptr);
    // The gate's switch also helps decide whether the processor runs: with gate, both processors
    // and custom shape all off, UpdateLimiterProcessing marks it inactive and resets its channels.
    Group(r[GateGroup], "Gate", "Gate", ZuTranslate(kGateGroupHelp),
          &gateOn, 1, 2);
    Float(r[GateThreshold], "Threshold", "gatethreshold",
          kGateThresholdHelp, 0.01, 1, 0.2,
          Rec::ScaleLinear, nullptr, &Rec::ConvertSqrtDecibel);
    Float(r[GateSize], "Size", "gatesize", "<name>Size</name> defines size of the gate interval.", 0, 24, 6,
          Rec::ScaleLinear, kDecibelFormat, nullptr);
    Float(r[GateKnee], "Knee", "gateknee", "<name>Knee</name> defines size of the smoothing knee.", 0, 1, 1,
          Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    Float(r[GateBottom], "Bottom", "gatebottom", "<name>Bottom</name> defines volume reached when the gate is closed.",
          0, 0.01, 0, Rec::ScaleLinear, nullptr, &Rec::ConvertSqrtDecibel);
    Group(r[Processor1Group], "Processor 1", "Processor1",
          ZuString("<name>Processor 1 panel</name> contains parameters of the primary processor."), &processor1On, 1, 2);
    // PrepareLimiterProcessing writes 20 again, so another value doesn't survive. The limiting
    // curve itself is built from threshold and knee alone.
    Float(r[Ratio1], "Ratio", "ratio1", kRatioHelp, -1, 20, 20, Rec::ScaleSquare, nullptr,
          &BriscaAudioEffectPlugin::RatioValueText);
    Float(r[Range1], "Range", "range1", kRangeHelp, 1, 96, 96, Rec::ScaleFourth, kDecibelFormat, nullptr);
    Group(r[Processor2Group], "Processor 2", "Processor2",
          ZuString("<name>Processor 2 panel</name> contains parameters of the secondary processor."), &processor2On, 1,
          2);
    Float(r[Threshold2], "Threshold", "threshold2", kThresholdHelp, 0.01, 1, 0.5, Rec::ScaleLinear, nullptr,
          &Rec::ConvertSqrtDecibel);
    Float(r[Ratio2], "Ratio", "ratio2", kRatioHelp, -1, 20, 1, Rec::ScaleSquare, nullptr,
          &BriscaAudioEffectPlugin::RatioValueText);
    Float(r[KneeSize2], "Knee size", "kneesize2", kKneeHelp, 0, 1, 1, Rec::ScaleLinear, nullptr, &Rec::ConvertPercent);
    Float(r[Range2], "Range", "range2", kRangeHelp, 1, 96, 96, Rec::ScaleFourth, kDecibelFormat, nullptr);
    // Walks the name enumeration, not the slots, so it relies on the second processor's names
    // being consecutive from Processor2Group to Range2.
    for (int32_t k = Processor2Group; k <= Range2; ++k) SetFlag(r[k], Rec::FlagHidden, true);

    // The array holds all 40 records, but the count of 14 ends the host's view before the empty
    // record. The internal ones behind it stay reachable through Record.
    description_.parameters = parameters_;
    description_.parameterCount = kTableCount;
    description_.flags |= 0x04;
}
