/*
 * Maps MIDI controllers and notes to plug-in parameters and keeps each mapping as attributes of
 * one XML item. SetPrefix names the records and switches the flags off, so it has to come before
 * Store loads a document. Loading finds the target parameter by its saved name, which needs the
 * plugin pointer; ResolveParameter repeats the search once a plug-in is there. MapValue and
 * PitchValue then turn the input into a value for that parameter.
 */
#include "plugin/adapter/ZuMIDIControllers.h"

#include "plugin/automation/ZuParameterTargets.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <cmath>

// The order follows ZuNoteControllerMode, because mode is the index. Store writes these texts too,
// so after a change of wording older documents would load as Logarithmic.
const char* const ZuNoteControllerModeNames[6] = {
    "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch", "Switch (all octaves)",
};

namespace {

void InitBool(ZuPluginParameter& r, const ZuString& name) {
    r.type = ZuPluginParameter::TypeBool;
    r.name = name;
    r.b = {0, 0};
}

void InitUnit(ZuPluginParameter& r, const ZuString& name, double deflt, bool percent) {
    r.InitFloat(name, ZuString(), ZuString(), 0, 1, deflt, ZuString(), percent ? &ZuPluginParameter::ConvertPercent : nullptr);
}

ZuString Prefixed(const ZuString& prefix, const char* name) { return ZuString(prefix).Concat(ZuString(name)); }

// Off is stored as a missing attribute. Removing it matters when an item is written again, as an
// old 1 would otherwise load as on. A stored 0 also loads as off.
void StoreBool(const ZuStorageContext& c, const char* key, ZuPluginParameter& r) {
    ZuXMLItem& item = *c.item;
    if (c.storing) {
        if (ZuRelaxedLoad(r.b.current)) item.SetAttributeInt(key, 1);
        else item.RemoveAttribute(key);
    } else {
        ZuRelaxedStore(r.b.current,
                       static_cast<uint8_t>(item.HasAttribute(key) && item.GetAttributeOrEmpty(key).ToInteger() != 0));
    }
}

// A document without ParameterName leaves name and index as they were. With no plug-in yet, index
// waits at 0 and the name is kept for ResolveParameter.
void StoreName(const ZuStorageContext& c, ZuString& name, int32_t& index, ZuAudioPlugin* plugin) {
    ZuXMLItem& item = *c.item;
    if (c.storing) {
        item.SetAttribute("ParameterName", name);
    } else if (item.HasAttribute("ParameterName")) {
        name = item.GetAttributeOrEmpty("ParameterName");
        index = plugin ? plugin->FindParameterBySimilarID(name) : 0;
        if (index < 0) index = 0;
    }
}

void Resolve(ZuString& name, int32_t& index, ZuAudioPlugin* plugin) {
    if (!plugin) return;
    index = plugin->FindParameterBySimilarID(name);
    // A name that finds nothing falls back to parameter 0, and the name then becomes the ID of
    // that parameter.
    if (index < 0) index = 0;
    name = plugin->GetParameterID(index);
}

} // namespace

double ZuMappingValue(const ZuPluginParameter& r) noexcept {
    return ZuRelaxedLoad(r.HasFlag(ZuPluginParameter::FlagAlternate) ? r.f.alternate : r.f.current);
}

bool ZuMappingFlag(const ZuPluginParameter& r) noexcept { return ZuRelaxedLoad(r.b.current) != 0; }

// -- Controller

ZuController::ZuController() { SetPrefix(ZuString()); }

void ZuController::SetPrefix(const ZuString& prefix) {
    InitBool(enabled, Prefixed(prefix, "Enabled"));
    InitUnit(value, Prefixed(prefix, "Value"), 0, true);
    InitUnit(maxValue, Prefixed(prefix, "MaxValue"), 1, false);
    InitUnit(range, Prefixed(prefix, "Range"), 1, false);
    InitBool(invert, Prefixed(prefix, "Invert"));
}

double ZuController::MapValue(double v) const noexcept {
    // MapRange takes its input as -1..1, so v = 0.75 goes in as 0.5 and the middle, 0.5, as 0.
    return ZuParameterToEdit::MapRange(2 * v - 1, ZuMappingValue(value), ZuMappingValue(maxValue), ZuMappingValue(range),
                                       rangeMode, ZuMappingFlag(invert));
}

void ZuController::ResolveParameter() { Resolve(parameterName, index, plugin); }

void ZuController::Store(const ZuStorageContext& c) {
    StoreBool(c, "Enabled", enabled);
    StoreName(c, parameterName, index, plugin);
    c.StoreReal("Value", value.f.current, 0);
    c.StoreReal("MaxValue", maxValue.f.current, 0);
    c.StoreReal("Range", range.f.current, 1);
    c.StoreInt("Channel", channel, 0);
    c.StoreInt("Controller", controller, 1);
    // Written for every mode, since a document without it loads as 2 and not as the 4 a new
    // controller starts with.
    if (c.storing) c.item->SetAttributeInt("FullRange", rangeMode);
    else rangeMode = static_cast<int32_t>(c.item->GetAttribute("FullRange", "2").ToInteger());
    StoreBool(c, "Invert", invert);
}

// -- Note controller

ZuNoteController::ZuNoteController() { SetPrefix(ZuString()); }

void ZuNoteController::SetPrefix(const ZuString& prefix) {
    InitBool(enabled, Prefixed(prefix, "Enabled"));
    InitUnit(value, Prefixed(prefix, "Value"), 0, true);
    InitUnit(maxValue, Prefixed(prefix, "MaxValue"), 1, false);
}

double ZuNoteController::PitchValue(int32_t n, double bend) const noexcept {
    // Note 60 without bend gives 440 * 2^0.25 = 523.25 Hz. Both scales run from 20 Hz at 0 to
    // 20000 Hz at 1, so 523.25 Hz is about 0.473 logarithmic and 0.025 linear. Note 0, at 16.35
    // Hz, falls just below 0.
    const double f = 440.0 * std::pow(2.0, 0.25) * std::pow(2.0, (n + bend - 60.0) / 12.0);
    const double d = mode == ZuNoteLogarithmic ? (std::log10(f) - 1.3010299956639813) / 3.0
                                               : (f - 20.0) * 5.005005005005005e-05;
    const double v = ZuMappingValue(value);
    return v + d * (ZuMappingValue(maxValue) - v);
}

void ZuNoteController::ResolveParameter() { Resolve(parameterName, index, plugin); }

void ZuNoteController::Store(const ZuStorageContext& c) {
    ZuXMLItem& item = *c.item;
    StoreBool(c, "Enabled", enabled);
    StoreName(c, parameterName, index, plugin);
    if (c.storing) {
        const int32_t m = mode >= 0 && mode < 6 ? mode : ZuNoteLogarithmic;
        item.SetAttribute("Mode", ZuNoteControllerModeNames[m]);
    } else {
        mode = ZuNoteLogarithmic;
        if (item.HasAttribute("Mode")) {
            const ZuString name = item.GetAttributeOrEmpty("Mode");
            for (int32_t m = 0; m < 6; ++m)
                if (name == ZuString(ZuNoteControllerModeNames[m])) mode = m;
        }
        // Read after Mode, so this attribute wins when a document has both.
        if (item.HasAttribute("Logarithmic"))
            mode = item.GetAttributeOrEmpty("Logarithmic").ToInteger() != 0 ? ZuNoteLogarithmic : ZuNoteLinear;
    }
    c.StoreInt("Channel", channel, 0);
    c.StoreInt("Note", note, 48);
    c.StoreReal("Value", value.f.current, 0);
    c.StoreReal("MaxValue", maxValue.f.current, 1);
}
