#pragma once
// Record-building helpers and texts shared by the dynamics effect's parameter table and the
// limiter edition's, so both products build their records the same way.

#include "plugin/ZuPluginParameter.h"

#include <cstdint>

namespace BriscaRecords {

using Rec = ZuPluginParameter;

inline const char* const kShapeModeNames[3] = {"Linear", "Squared", "Logarithmic"};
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

inline void SetFlag(Rec& r, uint32_t flag, bool on) {
    if (on) r.flags |= flag;
    else r.flags &= ~flag;
}

inline void Float(Rec& r, const char* name, const char* id, const char* help, double minimum, double maximum,
                  double def, int32_t scale, const char* format, ZuParameterConverter converter) {
    r.InitFloat(name, id, help, minimum, maximum, def, format ? ZuString(format) : ZuString(), converter);
    r.scale = scale;
}

inline void Enumeration(Rec& r, const char* name, const char* id, const char* help, const char* const* names,
                        int32_t count, int32_t def) {
    r.type = Rec::TypeEnum;
    r.name = name;
    r.identifier = id;
    r.help = help;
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
    r.g.switchDefault = switchValue && *switchValue ? 1 : 0;
    r.columns[0] = columns0;
    r.columns[1] = columns1;
}

} // namespace BriscaRecords
