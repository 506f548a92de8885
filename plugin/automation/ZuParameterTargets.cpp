/*
 * Holds one modulation target: which parameter it addresses, how far and in what direction it
 * moves it, and a shape curve. The parameter is kept both as an index, for direct use, and as an
 * ID text, from which Rebind and Store find the index again. SetParameter, Rebind,
 * RecordLearnedValue and Store take one global lock, so index and name change together for whoever
 * holds it. Whenever the shape's points are set, copied or loaded, the shape computer is rebuilt
 * from them.
 */
#include "plugin/automation/ZuParameterTargets.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// One lock for all targets. A function-local static is created on first use, so it also works when
// called during static initialisation elsewhere.
ZuLock& ZuGlobalParameterLock() {
    static ZuLock lock;
    return lock;
}

const char* const ZuRangeModeNames[5] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};

namespace {
// Host threads set a target's records through their automation adapters while a state load
// resets the targets: a field that already holds the value is left alone, and the values
// adapters write are stored atomically.
void CopyValues(const ZuPluginParameter& from, ZuPluginParameter& to) {
    if (from.type != ZuPluginParameter::TypeFloat || to.type != ZuPluginParameter::TypeFloat) {
        // Copies the value storage as raw bytes. This bypasses ZuRelaxedStore, so the change has
        // to be noted by hand.
        std::memcpy(static_cast<void*>(&to.f), static_cast<const void*>(&from.f), sizeof(to.f));
        ZuRelaxedNoteChange();
        return;
    }
    auto copy = [](const double& a, double& b) {
        const double x = ZuRelaxedLoad(a), y = ZuRelaxedLoad(b);
        // Compares bits, not numbers: an identical NaN is left alone, while 0.0 and -0.0 count as
        // different.
        if (std::memcmp(&x, &y, sizeof x) != 0) ZuRelaxedStore(b, x);
    };
    copy(from.f.minimum, to.f.minimum);
    copy(from.f.maximum, to.f.maximum);
    copy(from.f.defaultValue, to.f.defaultValue);
    copy(from.f.current, to.f.current);
    copy(from.f.alternate, to.f.alternate);
}
} // namespace

void ZuCopyParameterRecord(const ZuPluginParameter& from, ZuPluginParameter& to) {
    if (&from == &to) return;
    const uint32_t flags = ZuRelaxedLoad(from.flags);
    // Stored only when different, so copying equal records does not write the flags that other
    // threads read.
    if (ZuRelaxedLoad(to.flags) != flags) ZuRelaxedStore(to.flags, flags);
    to.name = from.name;
    to.identifier = from.identifier;
    to.help = from.help;
    to.shortSuffix = from.shortSuffix;
    to.shortPrefix = from.shortPrefix;
    to.extra = from.extra;
    to.converterContext = from.converterContext;
    to.converter = from.converter;
    to.format = from.format;
    to.tag = from.tag;
    // Fields are compared one by one only while the type stays the same; after a type change the
    // old contents mean nothing, and the whole storage is replaced.
    if (to.type == from.type) {
        CopyValues(from, to);
    } else {
        to.type = from.type;
        std::memcpy(static_cast<void*>(&to.f), static_cast<const void*>(&from.f), sizeof(to.f));
        ZuRelaxedNoteChange();
    }
    to.previous = from.previous;
    // The scale decides how a stored value maps to 0 to 1, so a new scale counts as a change even
    // if the value stays.
    if (to.scale != from.scale) {
        to.scale = from.scale;
        ZuRelaxedNoteChange();
    }
    to.columns[0] = from.columns[0], to.columns[1] = from.columns[1];
    to.panelHints[0] = from.panelHints[0], to.panelHints[1] = from.panelHints[1];
    to.text = from.text;
    to.control = from.control;
}

namespace {

// All three records run from 0 to 1 and are shown and parsed as percentages.
void InitRecord(ZuPluginParameter& r, const ZuString& name, double defaultValue) {
    r.InitFloat(name, name, ZuString(), 0.0, 1.0, defaultValue, ZuString(), &ZuPluginParameter::ConvertPercent);
}

void CopyShape(const ZuParameterToEdit& from, ZuParameterToEdit& to) {
    to.shape.CopyFrom(from.shape);
    to.shapeComputer.Build(to.shape);
}

} // namespace

// -- Target

ZuParameterToEdit::ZuParameterToEdit() {
    InitRecord(value, "Value", 0.5);
    InitRecord(maxValue, "MaxValue", 0.5);
    InitRecord(range, "Range", 1.0);
    // The starting curve has two points, (0, 0) and (1, 1).
    shape.Points.Append(new ZuEnvelope::Point(0, 0, 0));
    shape.Points.Append(new ZuEnvelope::Point(1, 1, 0));
    shapeComputer.Build(shape);
}

// Relies on assignment alone and does not run the setup of the default constructor, so a new field
// must also be added to operator= or copies will lack it.
ZuParameterToEdit::ZuParameterToEdit(const ZuParameterToEdit& other) { *this = other; }

ZuParameterToEdit& ZuParameterToEdit::operator=(const ZuParameterToEdit& other) {
    if (this == &other) return *this;
    index = other.index;
    parameterName = other.parameterName;
    ZuCopyParameterRecord(other.value, value);
    ZuCopyParameterRecord(other.maxValue, maxValue);
    ZuCopyParameterRecord(other.range, range);
    rangeMode = other.rangeMode;
    invert = other.invert;
    useFirstRange = other.useFirstRange;
    parameterEnabled = other.parameterEnabled;
    shapeEnabled = other.shapeEnabled;
    CopyShape(other, *this);
    learnMinimum = other.learnMinimum;
    learnMaximum = other.learnMaximum;
    placeholder = other.placeholder;
    return *this;
}

// Maps a modulation x from -1 to 1 onto the parameter, with v as the base value, m as the other
// end and r as the range. a is x after inversion, and b is the same movement rescaled to 0 to 1
// for the one-sided modes.
double ZuParameterToEdit::MapRange(double x, double v, double m, double r, int32_t mode, bool invert) noexcept {
    const double a = invert ? -x : x;
    const double b = (a + 1.0) * 0.5;
    switch (mode) {
    // The swing shrinks to the nearer edge and stays symmetric: v = 0.3 and r = 1 give 0.3 each
    // way, so 0 to 0.6.
    case ZuRangeUpAndDown: return v + a * std::min(r * 0.5, std::min(v, 1.0 - v));
    case ZuRangeFullRange: {
        // Keeps the full swing and moves the centre instead: v = 0.1 and r = 0.5 give h = 0.25 and
        // centre 0.25, so 0 to 0.5.
        const double h = r * 0.5;
        const double c = std::min(v, 1.0 - h);
        return (c < h ? h : c) + a * h;
    }
    // Limited by the room left above v: v = 0.8 and r = 0.5 reach from 0.8 to 1.
    case ZuRangeUpOnly: return v + b * std::min(r, 1.0 - v);
    case ZuRangeDownOnly: return v - b * std::min(r, v);
    // Runs from v to m and ignores r. With v = 0.2 and m = 0.6, x = 0 gives 0.4; an m below v
    // simply moves downwards.
    case ZuRangeInterval: return v + (m - v) * b;
    // Store loads the mode without a range check, and an unknown number leaves the parameter at
    // its base value.
    default: return v;
    }
}

void ZuParameterToEdit::SetParameter(int32_t i, ZuAudioPlugin& plugin) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    index = i;
    parameterName = plugin.GetParameterID(i);
}

// Finds the index again from the ID, which wins over the old index. If the ID is unknown the
// target falls back to parameter 0 and takes over its ID, so the former name is gone when this
// returns false.
bool ZuParameterToEdit::Rebind(ZuAudioPlugin& plugin) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    const int32_t found = plugin.FindParameterByID(parameterName);
    if (found >= 0) {
        index = found;
        return true;
    }
    index = 0;
    parameterName = plugin.GetParameterID(0);
    return false;
}

// Widens the learned interval to include v. Learning 0.4, 0.4, 0.7, 0.2 sets both ends to 0.4,
// ignores the repeat, then gives 0.4 to 0.7 and finally 0.2 to 0.7 with a range of 0.5.
void ZuParameterToEdit::RecordLearnedValue(double v) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    // A minimum below -0.5 marks that nothing has been learned yet. The first value only sets both
    // ends; mode and records change once a second, different value arrives.
    if (learnMinimum < -0.5) {
        learnMinimum = learnMaximum = v;
        return;
    }
    if (std::fabs(v - learnMinimum) < 1e-50 && std::fabs(v - learnMaximum) < 1e-50) return;
    learnMinimum = std::min(learnMinimum, v);
    learnMaximum = std::max(learnMaximum, v);
    rangeMode = ZuRangeInterval;
    value.f.current = learnMinimum;
    maxValue.f.current = learnMaximum;
    range.f.current = learnMaximum - learnMinimum;
    // The three values above are plain assignments, so the change is noted separately.
    ZuRelaxedNoteChange();
}

bool ZuParameterToEdit::IsLearned() const noexcept {
    const bool moved = learnMaximum - 1e-20 > learnMinimum;
    // A placeholder counts as learned only after two different values; another target also counts
    // when no learning has begun or its two values differ.
    if (placeholder) return moved;
    return learnMinimum < -0.5 || moved || std::fabs(Value() - MaxValue()) >= 1e-50;
}

void ZuParameterToEdit::Store(const ZuStorageContext& c, ZuAudioPlugin* plugin) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    ZuXMLItem& item = *c.item;
    c.StoreFlag("ParameterEnabled", parameterEnabled, true);
    if (c.storing) {
        item.SetAttribute("ParameterName", parameterName);
    } else if (item.HasAttribute("ParameterName")) {
        parameterName = item.GetAttributeOrEmpty("ParameterName");
        // Without a plug-in the index is 0, but the loaded name is kept, so a later Rebind can
        // still find the parameter.
        index = plugin ? plugin->FindParameterBySimilarID(parameterName) : 0;
        if (index < 0) index = 0;
    }
    c.StoreReal("Value", value.f.current, 0.5);
    c.StoreReal("MaxValue", maxValue.f.current, 1.0);
    c.StoreReal("Range", range.f.current, 1.0);
    if (c.storing) item.SetAttributeInt("FullRange", rangeMode);
    else rangeMode = static_cast<int32_t>(item.GetAttribute("FullRange", "0").ToInteger());
    c.StoreFlag("Invert", invert, false);
    c.StoreFlag("UseFirstRange", useFirstRange, false);
    // Must come before GetOrAddSubItem, which would create the missing item. ShapeEnabled also
    // keeps its value in this case.
    if (!c.storing && !item.FindSubItem("Shape")) return; // older documents: the shape stays
    c.StoreFlag("ShapeEnabled", shapeEnabled, false);
    shape.Store(ZuStorageContext{c.storing, item.GetOrAddSubItem("Shape")});
    if (!c.storing) shapeComputer.Build(shape);
}
