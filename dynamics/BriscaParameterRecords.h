/*
 * Fills ZuPluginParameter records in place and holds the names, format and help texts given to
 * them. A caller picks a record and passes it to the builder for its kind: float, enumeration,
 * switch or group. The builder writes identity, texts and default together, and SetFlag then
 * adjusts single bits of the finished record. The helpers keep no state of their own and register
 * nothing, so handing the table to the host stays with the caller.
 */
#pragma once
// Record-building helpers and texts shared by the dynamics effect's parameter table and the
// limiter edition's, so both products build their records the same way.

#include "plugin/ZuPluginParameter.h"

#include <cstdint>

namespace BriscaRecords {

using Rec = ZuPluginParameter;

// The position is the stored choice, so the order must stay. The processing frame clamps the index
// to 0 to 2 and tests for 2, the logarithmic shape, before it reuses a built curve for a moved
// threshold.
inline const char* const kShapeModeNames[3] = {"Linear", "Squared", "Logarithmic"};
// The chosen index goes unchanged into the follower's ReleaseMode and is compared with its
// enumerators, so a reordered or inserted name would select another behaviour.
inline const char* const kReleaseModeNames[6] = {"Manual",   "Automatic", "Automatic fast",
                                                 "Linear 1", "Linear 2",  "Opto"};

// The decibel format of gains and sizes (sign always shown).
inline const char* const kDecibelFormat = "{0+.2} dB";

inline const char* const kThresholdHelp =
    "<name>Threshold</name> determines minimal signal level, when the effect is applied.";
inline const char* const kRatioHelp = "<name>Ratio</name> defines compression ratio of input signal above threshold.";
inline const char* const kKneeHelp = "<name>Knee size</name> defines size of the knee.";
inline const char* const kRangeHelp =
    "<name>Range</name> defines size of the interval above the threshold after which the original signal ratio is "
    "restored.";

// Help texts both products show alike.
inline const char* const kInputGainHelp =
    "<name>Input gain</name> defines gain applied on the incoming signal. If you set ratio to 1:1 and custom "
    "shape is disabled, then the plug-in works simply as a fast gain processor.";
inline const char* const kAttackHelp =
    "<name>Attack</name> defines how quickly can the processor increase the measured input level.<p>In a "
    "compressor a short attack catches transients, a longer one lets them through and keeps the punch.<p>In "
    "a limiter the attack should be as short as possible, ideally with look-ahead.";
inline const char* const kReleaseHelp =
    "<name>Release</name> defines how quickly can the processor decrease the measured input level.<p>In a "
    "compressor a long release gives a smooth result, a short one pumps.<p>In a limiter a short release "
    "(about 10ms) keeps the loudness up, at the cost of distortion.";
inline const char* const kShapeModeHelp =
    "<name>Mode</name> affects the processing shape. For example, when the signal exceeds the threshold "
    "by 10dB at ratio 2 : 1, the attenuation is 5dB in <value>Logarithmic</value> mode, 6.4dB in "
    "<value>Squared</value> mode and 7.5dB in <value>Linear</value> mode.<p><value>Linear</value> needs "
    "the least CPU, <value>Logarithmic</value> the most.";
inline const char* const kDryWetHelp =
    "<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no "
    "processing at all.";
inline const char* const kGeneralGroupHelp =
    "<name>General parameters panel</name> contains parameters related to dynamic processing.";
inline const char* const kDetectionGroupHelp =
    "<name>Dynamic detection panel</name> contains parameters defining how the plug-in determines "
    "level of the source signal.";
inline const char* const kGateGroupHelp =
    "<name>Gate panel</name> contains parameters for the noise-gate.";
inline const char* const kGateThresholdHelp =
    "<name>Threshold</name> defines maximal signal level, when the effect is applied.";

// Changes only the bits in the given mask; the record's other flags keep their state.
inline void SetFlag(Rec& r, uint32_t flag, bool on) {
    if (on) r.flags |= flag;
    else r.flags &= ~flag;
}

inline void Float(Rec& r, const char* name, const char* id, const char* help, double minimum, double maximum,
                  double def, int32_t scale, const char* format, ZuParameterConverter converter) {
    // A null format becomes an empty string, as passed for records whose value text comes from a
    // converter.
    r.InitFloat(name, id, help, minimum, maximum, def, format ? ZuString(format) : ZuString(), converter);
    r.scale = scale;
}

inline void Enumeration(Rec& r, const char* name, const char* id, const char* help, const char* const* names,
                        int32_t count, int32_t def) {
    r.type = Rec::TypeEnum;
    r.name = name;
    r.identifier = id;
    r.help = help;
    // The array is handed over by pointer and its length separately, so count must match the
    // array, and the array should have static lifetime as the tables above do.
    r.e.names = names;
    r.e.count = count;
    r.e.defaultIndex = def;
    r.e.current = def;
    r.e.loadedByName = 0;
}

inline void Bool(Rec& r, const char* name, const char* id, const char* help, uint8_t def = 0) {
    r.type = Rec::TypeBool;
    r.name = name;
    r.identifier = id;
    r.help = help;
    r.b.defaultValue = def;
    r.b.current = def;
    // Previous starts equal to current, so a new record shows no difference between the two.
    r.previous = def;
}

// columns0 and columns1: the group's grid columns in the standard arrangement and in arrangement 1.
inline void Group(Rec& r, const char* name, const char* id, const ZuString& help, bool* switchValue, int32_t columns0,
                  int32_t columns1) {
    r.type = Rec::TypeGroup;
    r.name = name;
    r.identifier = id;
    r.help = help;
    r.g.switchValue = switchValue;
    // The default is a snapshot of the switch at this moment, so the switch must hold its initial
    // value before the group is built. A null pointer, meaning a group without a switch, gives 0.
    r.g.switchDefault = switchValue && *switchValue ? 1 : 0;
    r.columns[0] = columns0;
    r.columns[1] = columns1;
}

} // namespace BriscaRecords
