/*
 * Holds an equalizer as a set of editable band points, saves and loads it, maps its fields to
 * automation values from 0 to 1 and runs the resulting filters on audio. Points keep the frequency
 * as log10 of Hz, the gain in dB and Q as a width position. A change reaches the sound once Update
 * has rebuilt the section list and the pass stages under the lock. Process then sends a block
 * through the sections in groups of eight and through the active pass filters, with the delay
 * lines kept in the channel state it is given.
 */
#include "dsp/equalizer/ZuEqualizer.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "values/format/ZuValueFormats.h"

#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

// The two limits are 1.301 and 4.301, three decades apart, so a third of the automation range is a
// factor of ten in frequency.
const double ZuEqualizerBase::kLogMin = std::log10(20.0);
const double ZuEqualizerBase::kLogMax = std::log10(20000.0);

namespace {

struct TypeInfo {
    const char* identifier;
    const char* name;
    // 0 marks a type whose displayed name carries no slope.
    int32_t slope; // dB/oct per section
};

// The row index is the band's type number. It goes into automation values as type / 8 and rows 0
// to 2 are the harmonic types, so reordering rows changes what existing automation means. Files
// store the identifier, which is unique, unlike the name.
constexpr TypeInfo kTypes[9] = {
    {"Peak", "Peak", 0},         {"LowShelf", "Low-shelf", 0},  {"HighShelf", "High-shelf", 0},
    {"LowPass", "Low-pass", 12}, {"HighPass", "High-pass", 12}, {"LowPass6", "Low-pass", 6},
    {"HighPass6", "High-pass", 6}, {"BandPass", "Band-pass", 0}, {"Notch", "Notch", 0},
};

// In the order of the cases in the automation switches below. The trailing space separates the
// band number that GetAutomationName appends, as in "Gain 3".
constexpr const char* kFieldNames[7] = {"Enable ",    "Frequency ", "Gain ",
                                         "Q ",         "Type ",      "Harmonics ",
                                         "Harmonics semitones "};

// These types spend their extra sections on harmonics; the others use Order instead.
bool IsHarmonicType(int32_t type) noexcept { return type >= 0 && type <= 2; }

int32_t TypeFrom01(double v) noexcept {
    return static_cast<int32_t>(std::clamp(ZuRoundHalfUp(8.0 * v), 0.0, 8.0));
}

double Clamp01(double v) noexcept {
    if (!(v > 0)) return 0; // NaN from log10 of a non-positive number reads as 0
    return v > 1 ? 1 : v;
}

// As std::clamp, but a NaN (a stored "nan") goes to the low end instead of through.
double Within(double v, double lo, double hi) noexcept { return v >= lo ? (v <= hi ? v : hi) : lo; }

// missing is the answer for an absent key as well as for one with empty text; otherwise a nonzero
// number means true.
bool ReadFlag(const ZuXMLItem& item, const char* name, bool missing) {
    ZuString text = item.GetAttributeOrEmpty(name);
    return text.IsEmpty() ? missing : text.ToInteger() != 0;
}

// Writes "0" when off and removes the key when on.
void StoreOnFlag(ZuXMLItem& item, const char* name, bool& value, bool storing) {
    // Loading reads an absent key as on, which is what allows the key to be dropped when storing.
    if (storing) {
        if (value) item.RemoveAttribute(name);
        else item.SetAttribute(name, "0");
    } else {
        value = ReadFlag(item, name, true);
    }
}

// Compares against the same texts that storing writes, so the two stay in step. Unknown text ends
// at type 0, the 6 dB/oct slope.
int32_t LookupIdentifier(const ZuString& text, bool highPass) {
    for (int32_t t = 0; t < ZuEqualizerBase::kPassTypes; ++t)
        if (text.EqualsNoCase(ZuEqualizerBase::PassTypeIdentifier(highPass, t))) return t;
    return 0;
}

} // namespace

// Saves or loads one area. On loading, the limits, row, height and name keep their present value
// when their key is absent, while colour and enabled bits are set in either case.
template <typename V>
void ZuAreasGraphT<V>::Area::Store(const ZuStorageContext& context) {
    ZuXMLItem& item = *context.item;
    ZuXMLItem* minItem = item.GetOrAddSubItem("Min");
    ZuXMLItem* maxItem = item.GetOrAddSubItem("Max");
    if (context.storing) {
        minItem->SetAttributeDouble("value", Min);
        maxItem->SetAttributeDouble("value", Max);
        item.SetAttribute("Color", ZuFormat(ZuString("{0x;02}{1x;02}{2x;02}{3x;02}"), R, G, B, A));
        // Only the low two bits of flags go to the file; loading merges them back and leaves the
        // upper bits alone, so flags 6 with a stored 1 becomes 5.
        item.SetAttributeInt("Enabled", flags & 3);
        item.SetAttributeInt("Row", Row);
        item.SetAttributeInt("Height", Height);
        item.SetAttribute("Name", name);
        return;
    }
    if (minItem->HasAttribute("value")) Min = minItem->GetAttributeOrEmpty("value").ToDouble();
    if (maxItem->HasAttribute("value")) Max = maxItem->GetAttributeOrEmpty("value").ToDouble();
    // RRGGBBAA, or RRGGBB opaque.
    const ZuString color = item.GetAttributeOrEmpty("Color");
    // The text length decides the layout, because the number alone loses leading zeros: 00FF0080
    // and FF0080 parse to the same value. FF800040 gives 255, 128, 0 and alpha 64.
    const uint64_t v = static_cast<uint64_t>(color.ToInteger(16));
    if (color.Length() == 8) {
        R = static_cast<uint8_t>(v >> 24), G = static_cast<uint8_t>(v >> 16), B = static_cast<uint8_t>(v >> 8);
        A = static_cast<uint8_t>(v);
    } else {
        R = static_cast<uint8_t>(v >> 16), G = static_cast<uint8_t>(v >> 8), B = static_cast<uint8_t>(v), A = 255;
    }
    const int64_t enabled = item.GetAttribute("Enabled", "1").ToInteger();
    flags = static_cast<uint8_t>((flags & ~3) | (enabled & 3));
    if (item.HasAttribute("Row")) Row = static_cast<int32_t>(item.GetAttributeOrEmpty("Row").ToInteger());
    if (item.HasAttribute("Height")) Height = static_cast<int32_t>(item.GetAttributeOrEmpty("Height").ToInteger());
    if (item.HasAttribute("Name")) name = item.GetAttributeOrEmpty("Name");
}

template <typename V>
void ZuAreasGraphT<V>::Store(const ZuStorageContext& context) {
    // Held for the whole exchange, so code that takes the same lock does not see a half-loaded
    // list.
    ZuScopedLock hold(lock);
    ZuXMLItem& item = *context.item;
    auto flag = [&](const char* key, bool& value) {
        if (context.storing) {
            if (value) item.SetAttributeInt(key, 1);
            else item.RemoveAttribute(key);
        } else {
            value = ReadFlag(item, key, false);
        }
    };
    if (context.storing) {
        // Drops the entries of the previous save first; otherwise a list that has become shorter
        // would leave old areas behind.
        item.RemoveSubItems("Item");
        context.StoreAreas(areas, "Item", true);
        // The default is left out of the file and filled in again on loading, so this 20 and the
        // one in the load branch must change together. The same holds for Alpha and its 0.5.
        if (RowHeight == 20) item.RemoveAttribute("RowHeight");
        else item.SetAttributeInt("RowHeight", RowHeight);
    } else {
        context.StoreAreas(areas, "Item", true);
        RowHeight = static_cast<int32_t>(item.GetAttribute("RowHeight", "20").ToInteger());
    }
    flag("FromTop", FromTop);
    flag("InvertRows", InvertRows);
    flag("MaximizeRows", MaximizeRows);
    if (context.storing) {
        // Doubles near 0.5 lie much further apart than 1e-50, so this is in effect a test for
        // exactly 0.5 and the smallest change is still written.
        if (std::fabs(Alpha - 0.5) < 1e-50) item.RemoveAttribute("Alpha");
        else item.SetAttributeDouble("Alpha", Alpha);
    } else {
        Alpha = item.HasAttribute("Alpha") ? item.GetAttributeOrEmpty("Alpha").ToDouble() : 0.5;
    }
}

// The template members are defined in this source file, so a graph over another value type needs
// its own instantiation here to link.
template class ZuAreasGraphT<ZuValueFrequencyLog>;

// -- Band points

double ZuEqualizerBase::QFromWidth(double q) noexcept { return 20.0 - 19.95 * std::pow(q, 0.25); }

// Inverse of QFromWidth; the even power removes the sign of Q − 20. Q 20 gives 0, Q 10.025 gives
// 0.5⁴ = 0.0625 and Q 0.05 gives 1. Below 0.05 the power exceeds 1 and is clamped.
double ZuEqualizerBase::WidthFromQ(double Q) noexcept { return Clamp01(std::pow((Q - 20.0) / 19.95, 4.0)); }

// One flag per type, shared by all equalizers; with the initial zeros each type shows Q as a
// number.
uint8_t ZuEqualizerBase::qPercentFlags[9] = {};

bool ZuEqualizerBase::ShowsQAsPercent(int32_t type) noexcept {
    return type >= 0 && type < static_cast<int32_t>(sizeof qPercentFlags) && qPercentFlags[type] != 0;
}

// The percentage shows the width position itself, not Q, so it rises while Q falls.
ZuString ZuEqualizerBase::FormatQ(int32_t type, double position) {
    if (ShowsQAsPercent(type)) return ZuFormatPercent(position);
    return ZuFormat(ZuString("{0;.2}"), QFromWidth(position));
}

// Leaves x, y and enabled alone; Reset sets those itself after calling this.
void ZuEqualizerBase::BandPoint::ResetShape() noexcept {
    q = kDefaultQ;
    type = ZuAudioFilters::Peak;
    Order = 0;
    depth = 0;
    maxCount = 10;
    semitones = 12;
    std::fill(std::begin(harmonics), std::end(harmonics), uint8_t{1});
    L = R = true;
}

// Saves or loads one band. The file carries the real Q rather than the width position, and
// optional fields at their default are left out, so the defaults used on loading must match those
// tested when storing.
void ZuEqualizerBase::BandPoint::Store(const ZuStorageContext& context) {
    ZuXMLItem& item = *context.item;
    if (context.storing) {
        item.SetAttributeDouble("x", x);
        item.SetAttributeDouble("y", y);
        StoreOnFlag(item, "enabled", enabled, true);
        item.SetAttribute("q", ZuString::FromDouble(QFromWidth(q), 6));
        // Clamped so that the identifier is not the empty string that TypeIdentifier returns
        // outside 0 ... 8.
        item.SetAttribute("type", TypeIdentifier(std::clamp(type, int32_t{0}, int32_t{8})));
        if (Order != 0) item.SetAttributeInt("Order", Order);
        else item.RemoveAttribute("Order");
        if (std::fabs(depth) >= 1e-50) item.SetAttributeDouble("Harmonics.Depth", depth);
        else item.RemoveAttribute("Harmonics.Depth");
        if (maxCount != 10) item.SetAttributeInt("Harmonics.MaxCount", maxCount);
        else item.RemoveAttribute("Harmonics.MaxCount");
        if (std::fabs(semitones - 12) >= 1e-50) item.SetAttributeDouble("Harmonics.Semitones", semitones);
        else item.RemoveAttribute("Harmonics.Semitones");
        StoreOnFlag(item, "L", L, true);
        StoreOnFlag(item, "R", R, true);
        ZuXMLItem* h = item.GetOrAddSubItem("Harmonics");
        for (int32_t i = 0; i < 10; ++i) h->SetAttributeInt(ZuString("Item").Concat(ZuString::FromInt(i)), harmonics[i] ? 1 : 0);
        return;
    }
    if (item.HasAttribute("x")) x = item.GetAttributeOrEmpty("x").ToDouble();
    if (item.HasAttribute("y")) y = item.GetAttributeOrEmpty("y").ToDouble();
    StoreOnFlag(item, "enabled", enabled, false);
    q = WidthFromQ(item.GetAttributeOrEmpty("q").ToDouble()); // missing: Q 0, the wide end
    if (item.HasAttribute("type")) {
        const ZuString id = item.GetAttributeOrEmpty("type");
        // An identifier that matches no row turns the band into type 0 instead of leaving its
        // former type.
        type = 0;
        for (int32_t t = 0; t < 9; ++t)
            if (id.EqualsNoCase(kTypes[t].identifier)) type = t;
    }
    // Order + 1 sections per band: a stored order beyond the band window's 0..9 would
    // overrun the section list.
    Order = static_cast<int32_t>(std::clamp<int64_t>(item.GetAttribute("Order", "0").ToInteger(), 0, kMaxOrder));
    // The harmonics within the band window's ranges: a depth beyond 1 would grow the gain from
    // harmonic to harmonic until the designs overflow.
    depth = Within(item.GetAttribute("Harmonics.Depth", "0").ToDouble(), -1.0, 1.0);
    // The upper limit matches the ten entries of harmonics, which AddBandSections indexes by
    // harmonic number minus one.
    maxCount = static_cast<int32_t>(std::clamp<int64_t>(item.GetAttribute("Harmonics.MaxCount", "10").ToInteger(), 1, 10));
    semitones = Within(
        item.HasAttribute("Harmonics.Semitones") ? item.GetAttributeOrEmpty("Harmonics.Semitones").ToDouble() : 12.0,
        1.0, 48.0);
    StoreOnFlag(item, "L", L, false);
    StoreOnFlag(item, "R", R, false);
    // Two layouts are accepted: a child element per harmonic with a value attribute, or an
    // attribute on the Harmonics element. The child wins when both exist; without the element the
    // switches stay as they are.
    if (ZuXMLItem* h = item.FindSubItem("Harmonics")) {
        for (int32_t i = 0; i < 10; ++i) {
            const ZuString key = ZuString("Item").Concat(ZuString::FromInt(i));
            ZuString text;
            if (ZuXMLItem* child = h->FindSubItem(key)) text = child->GetRequiredAttribute("value");
            else text = h->GetAttributeOrEmpty(key);
            harmonics[i] = text.ToInteger() != 0 ? 1 : 0;
        }
    }
}

// -- Model

ZuEqualizerBase::ZuEqualizerBase() : bands(kLogMin, kLogMax, -24.0, 24.0) {
    // −1 lies outside the 0 ... 1 that in-range bands produce, so an entry not yet filled by
    // SetFormat cannot be taken for such a value.
    std::fill(std::begin(automationCache), std::end(automationCache), -1.0);
    // The list is still empty here, so even the unforced call creates the bands and gives them
    // their defaults.
    Reset(false);
}

ZuEqualizerBase::~ZuEqualizerBase() {
    // The side's graphs and windows point at the bands: it goes while they still exist.
    AttachEditorSide(nullptr);
    delete automationAdapter;
}

// Takes ownership of side. The early return matters: attaching the present side again would
// otherwise delete the object that is being kept.
void ZuEqualizerBase::AttachEditorSide(EditorSide* side) {
    if (side == editorSide) return;
    EditorSide* old = editorSide;
    // Replaced before the old side is deleted, so code running during that deletion already finds
    // the new pointer.
    editorSide = side;
    delete old;
}

// RunWave keeps each section's delay line in these holders, so releasing them makes the next block
// start without a tail from earlier audio.
void ZuEqualizerBase::ReleaseStates(ZuEqualizerChannelState& state) {
    for (ZuAudioFilters::VectorFilter& f : state.bands) f.Release();
}

// Brings the list to kBands points and puts all of them back to defaults. Without force a list of
// the right length is left untouched, which lets Store call it after loading as a mere check of
// the count.
void ZuEqualizerBase::Reset(bool force) {
    if (!force && bands.Count() == kBands) return;
    while (bands.Count() < kBands) bands.points.Append(new BandPoint());
    while (bands.Count() > kBands) bands.points.RemoveAt(bands.Count() - 1);
    for (int32_t i = 0; i < kBands; ++i) {
        BandPoint& b = bands[i];
        b.ResetShape();
        b.y = 0;
        // Sevenths of the log range keep the bands evenly spaced and off the edges: i = 0 lands
        // near 54 Hz and i = 3 near 1036 Hz.
        b.x = kLogMin + (kLogMax - kLogMin) * (i + 1) / 7.0;
        // Only one band starts enabled, and at 0 dB.
        b.enabled = i == 3;
    }
    // The shelves come after the loop because ResetShape has made each band a peak.
    bands[0].type = ZuAudioFilters::LowShelf;
    bands[5].type = ZuAudioFilters::HighShelf;
}

void ZuEqualizerBase::SetFormat(const Format& format) {
    for (int32_t i = 0; i < kParameterCount; ++i) automationCache[i] = GetAutomationValue(i);
    sampleRate = format.sampleRate;
    gainScale = format.gainScale;
    formatValues[0] = format.value0;
    // Compared before the assignment below, which would hide the change. The flag is only raised
    // here, not cleared.
    if (formatValues[1] != format.value1) formatChanged = true;
    formatValues[1] = format.value1;
    // Last, because the filter designs depend on the sample rate and gain scale set above.
    Update();
}

// Decides which pass filters run and designs those that do. The values are log10 of Hz behind
// pointers; a null pointer means that the stage does not exist and stays off.
void ZuEqualizerBase::UpdatePassStage() {
    highPassActive = lowPassActive = false;
    if ((AutoListenEnabled && selectedBand >= 0) || listening) return; // no pass stage while auditioning
    if (highPassValue) {
        const double f = std::pow(10.0, *highPassValue);
        // The bottom of the range means off: the default kLogMin gives 20 Hz, below 21. The
        // low-pass does the same at the top, where 20000 Hz exceeds 19999. Frequencies from half
        // the sample rate upward are off too, so at 32000 Hz a low-pass at 18000 Hz does not run.
        highPassActive = f >= 21.0 && f < sampleRate * 0.5;
        if (highPassActive) highPass.SetHighPass(f, sampleRate, HighPassType);
    }
    if (lowPassValue) {
        const double f = std::pow(10.0, *lowPassValue);
        lowPassActive = f <= 19999.0 && f < sampleRate * 0.5;
        if (lowPassActive) lowPass.SetLowPass(f, sampleRate, LowPassType);
    }
}

// Refreshes the pass stages alone; the processor's Update also rebuilds the band sections.
void ZuEqualizerBase::Update() {
    ZuScopedLock hold(lock);
    UpdatePassStage();
}

ZuString ZuEqualizerBase::TypeIdentifier(int32_t type) {
    if (type < 0 || type > 8) return ZuString();
    return ZuString(kTypes[type].identifier);
}

// Type 0 is 6 dB/oct and type n is 12·n, so type 4 reads "HP 48" or "LP 48". Files contain these
// texts, and a changed wording would no longer be found on loading.
ZuString ZuEqualizerBase::PassTypeIdentifier(bool highPass, int32_t type) {
    const int32_t slope = type <= 0 ? 6 : 12 * type;
    return ZuString(highPass ? "HP " : "LP ").Concat(ZuString::FromInt(slope));
}

// count is the number of sections in series and multiplies the slope: a 12 dB/oct low-pass with
// count 3 reads "Low-pass (36 dB/oct)" when the separator is a space. Types without a slope ignore
// both arguments.
ZuString ZuEqualizerBase::FormatTypeName(int32_t type, int32_t count, const ZuString& separator) {
    if (type < 0 || type > 8) return ZuString();
    const TypeInfo& t = kTypes[type];
    if (t.slope == 0) return ZuString(t.name);
    return ZuFormat(ZuString("{0}{2}({1} dB/oct)"), ZuString(t.name), t.slope * count, separator);
}

void ZuEqualizerBase::Store(const ZuStorageContext& context) {
    ZuXMLItem& item = *context.item;
    if (!context.storing) {
        // Loading starts from defaults, so a field that the file lacks does not keep the value of
        // the previous setting.
        Reset(true);
        for (BandPoint* b : bands.points) b->enabled = false; // a band without a stored point stays off
    }
    bands.StoreFixed(ZuStorageContext{context.storing, item.GetOrAddSubItem("Graph")}, "point");
    areas.Store(ZuStorageContext{context.storing, item.GetOrAddSubItem("Areas")});
    // Other code indexes the bands up to kBands. If loading changed the count, this restores it
    // and resets the bands; otherwise it does nothing.
    Reset(false);
    if (context.storing) {
        if (AutoListenEnabled) item.SetAttributeInt("AutoListenEnabled", 1);
        else item.RemoveAttribute("AutoListenEnabled");
    } else {
        AutoListenEnabled = ReadFlag(item, "AutoListenEnabled", false);
    }
    // Handles one pass filter in both directions. Without a value pointer neither its frequency
    // nor its type is stored or loaded.
    auto pass = [&](double* value, const char* fKey, const char* typeKey, double deflt, int32_t& type, bool high) {
        if (!value) return;
        if (context.storing) {
            if (std::fabs(*value - deflt) < 1e-50) item.RemoveAttribute(fKey);
            else item.SetAttributeDouble(fKey, *value);
            item.SetAttribute(typeKey, PassTypeIdentifier(high, std::clamp(type, int32_t{0}, int32_t{10})));
        } else {
            *value = item.HasAttribute(fKey) ? item.GetAttributeOrEmpty(fKey).ToDouble() : deflt;
            if (item.HasAttribute(typeKey)) type = LookupIdentifier(item.GetAttributeOrEmpty(typeKey), high);
        }
    };
    pass(highPassValue, "HighPassF", "HighPassType", kLogMin, HighPassType, true);
    pass(lowPassValue, "LowPassF", "LowPassType", kLogMax, LowPassType, false);
}

// Exchanges a loaded setting, with its designed sections, for the current one. Points are swapped
// as pointers, so a BandPoint pointer taken earlier belongs to the other object afterwards. The
// editor side and the selected band stay where they are.
void ZuEqualizerBase::SwapLoaded(ZuEqualizerBase& other) noexcept {
    const int32_t n = std::min(bands.Count(), other.bands.Count());
    for (int32_t i = 0; i < n; ++i) std::swap(bands.points[i], other.bands.points[i]);
    std::swap(bandProcessing, other.bandProcessing);
    std::swap_ranges(sections, sections + kMaxSections, other.sections);
    std::swap(sectionCount, other.sectionCount);
    std::swap(sampleRate, other.sampleRate);
    std::swap(gainScale, other.gainScale);
    std::swap(HighPassType, other.HighPassType);
    std::swap(LowPassType, other.LowPassType);
    std::swap(highPassActive, other.highPassActive);
    std::swap(lowPassActive, other.lowPassActive);
    std::swap(highPass, other.highPass);
    std::swap(lowPass, other.lowPass);
    // The numbers are exchanged, not the pointers, so each object keeps pointing at its own
    // storage. If either side lacks the value, both keep theirs.
    if (highPassValue && other.highPassValue) std::swap(*highPassValue, *other.highPassValue);
    if (lowPassValue && other.lowPassValue) std::swap(*lowPassValue, *other.lowPassValue);
    std::swap(AutoListenEnabled, other.AutoListenEnabled);
    std::swap_ranges(automationCache, automationCache + kParameterCount, other.automationCache);
}

// -- Automation values

double ZuEqualizerBase::GetAutomationValue(int32_t index) {
    if (index < 0 || index >= kParameterCount) return 0;
    // An index counts through the fields of one band before moving to the next: the quotient picks
    // the band and the remainder the field.
    const BandPoint& b = bands[index / kParametersPerBand];
    switch (index % kParametersPerBand) {
    case 0: return b.enabled ? 1 : 0;
    case 1: return (b.x - kLogMin) / (kLogMax - kLogMin);
    // −24 ... +24 dB becomes 0 ... 1, so 6 dB reads as 30 / 48 = 0.625.
    case 2: return (b.y + 24.0) / 48.0;
    case 3: return b.q;
    case 4: return b.type / 8.0;
    case 5: return (b.depth + 1.0) / 2.0;
    default: return (b.semitones - 1.0) / 47.0;
    }
}

// Reverse of GetAutomationValue. v is expected in 0 ... 1, since only the type conversion clamps
// it. With quiet set, the caller has to run Update itself once its changes are complete.
void ZuEqualizerBase::SetAutomationValue(int32_t index, double v, bool quiet) {
    if (index < 0 || index >= kParameterCount) return;
    {
        // The inner block ends the lock before Update, which takes it again for itself.
        ZuScopedLock hold(lock);
        BandPoint& b = bands[index / kParametersPerBand];
        switch (index % kParametersPerBand) {
        case 0: b.enabled = v >= 0.5; break;
        case 1: b.x = kLogMin + (kLogMax - kLogMin) * v; break;
        case 2: b.y = 48.0 * v - 24.0; break;
        case 3: b.q = v; break;
        case 4: b.type = TypeFrom01(v); break;
        case 5: b.depth = 2.0 * v - 1.0; break;
        default: b.semitones = 47.0 * v + 1.0; break;
        }
    }
    if (!quiet) Update();
}

ZuString ZuEqualizerBase::GetAutomationName(int32_t index) const {
    if (index < 0 || index >= kParameterCount) return ZuString();
    // Band numbers start at 1 in names and at 0 in indexes.
    return ZuString(kFieldNames[index % kParametersPerBand]).Concat(ZuString::FromInt(index / kParametersPerBand + 1));
}

ZuString ZuEqualizerBase::GetAutomationValueText(int32_t index) {
    return GetAutomationValueTextFrom01(index, GetAutomationValue(index));
}

// Formats v without applying it to the band, so a host can show a value that is not set yet.
ZuString ZuEqualizerBase::GetAutomationValueTextFrom01(int32_t index, double v) const {
    if (index < 0 || index >= kParameterCount) return ZuString();
    switch (index % kParametersPerBand) {
    case 0: return ZuString(v >= 0.5 ? "On" : "Off");
    case 1: return ZuFormatFrequencyLog(kLogMin + (kLogMax - kLogMin) * v);
    case 2: return ZuFormat(ZuString("{0;+.2} dB"), 48.0 * v - 24.0);
    case 3: return ZuString::FromDouble(QFromWidth(v), 6);
    // Uses one section regardless of the band's Order, so the slope shown is that of a single
    // section.
    case 4: return FormatTypeName(TypeFrom01(v), 1, " ");
    case 5: return ZuFormatPercent(2.0 * v - 1.0);
    default: return ZuFormat(ZuString("{0;.2}"), 47.0 * v + 1.0);
    }
}

// Turns typed text into an automation value in the units of the text output: Hz, dB, Q, percent or
// semitones. An index out of range returns the plain number.
double ZuEqualizerBase::ParseAutomationText(int32_t index, const ZuString& text) const {
    if (index < 0 || index >= kParameterCount) return text.ToDouble();
    const double t = text.ToDouble();
    switch (index % kParametersPerBand) {
    case 0: return text.ToInteger() != 0 ? 1 : 0;
    // Tested before the logarithm, so zero and negative input goes to the low end. 1000 gives (3 −
    // 1.301) / 3, about 0.566.
    case 1: return t > 0 ? Clamp01((std::log10(t) - kLogMin) / (kLogMax - kLogMin)) : 0;
    case 2: return Clamp01((t + 24.0) / 48.0);
    case 3: return Clamp01(std::pow((t - 20.0) / 19.95, 4.0));
    case 4: return 0; // a type is not read from text
    // The text is in percent while depth runs from −1 to 1: 50 means depth 0.5 and gives 0.75.
    case 5: return Clamp01((0.01 * t + 1.0) / 2.0);
    default: return Clamp01((t - 1.0) / 47.0);
    }
}

bool ZuEqualizerBase::IsAutomationSmoothed(int32_t index) noexcept {
    if (index < 0 || index >= kParameterCount) return false;
    const int32_t k = index % kParametersPerBand;
    // Enable and type are switches. Gliding the type from 3 to 5 would pass through 4, an
    // unrelated filter.
    return k != 0 && k != 4;
}

// -- Processor

bool ZuEqualizerProcessor::AppendSection(int32_t type, double gain, double frequency, double Q) {
    if (sectionCount >= kMaxSections) return false; // stored bands may ask for more than fit
    sections[sectionCount++].Set(type, gain, frequency, sampleRate, Q);
    return true;
}

// Adds the sections of one band at scale times its gain. It stops as soon as the section list is
// full, keeping what has been added so far.
void ZuEqualizerProcessor::AddBandSections(const BandPoint& band, double scale) {
    const double Q = QFromWidth(band.q);
    double f = std::pow(10.0, band.x);
    double g = scale * band.y;
    const int32_t type = std::clamp(band.type, int32_t{0}, int32_t{8});
    const bool harmonic = IsHarmonicType(type);
    // Harmonic types need one pass for the band itself plus one for each possible harmonic; for
    // the others Order 0 means a single pass and Order 2 three.
    const int32_t n = harmonic ? std::min(band.maxCount, 10) + 1 : std::clamp(band.Order, 0, kMaxOrder) + 1;
    // At or above half the rate the formulas put the poles outside the unit circle: such a band
    // passes the signal, as the pass stages do.
    if (!(f < sampleRate * 0.5)) return;

    if (AutoListenEnabled && selectedBand >= 0) {
        if (harmonic || type == ZuAudioFilters::Notch) {
            // What the band adds: its own response minus one.
            const double a = std::fabs(20.0 * std::log10(std::pow(10.0, g / 20.0) + 1.0));
            if (!AppendSection(type, a, f, Q)) return;
            ZuAudioFilters::Filter<double>& s = sections[sectionCount - 1];
            // H − 1 over the same denominator subtracts 1, a1 and a2 from b0, b1 and b2. The
            // section stores the feedback terms negated, hence the additions.
            s.b0 -= 1.0;
            s.b1 += s.minusA1;
            s.b2 += s.minusA2;
        } else {
            // Pass and band-pass types already let only their own range through, so they are
            // auditioned as they are, with all sections of their order.
            for (int32_t i = 0; i < n; ++i)
                if (!AppendSection(type, std::fabs(g), f, Q)) return;
        }
        return;
    }

    for (int32_t i = 0; i < n; ++i) {
        // Pass 0 is the band itself and pass i its harmonic number i. One that is switched off
        // adds no section, but gain and frequency still advance below, so later harmonics keep
        // their places.
        if ((i == 0 || band.harmonics[i - 1]) && !AppendSection(type, g, f, Q)) return;
        if (!harmonic) continue;
        // A band at 100 Hz and 12 dB with depth 0.5 and 12 semitones continues with 6 dB at 200 Hz
        // and 3 dB at 400 Hz.
        g *= band.depth;
        // Harmonics this faint end the series. Depth 0 therefore leaves just the band's own
        // section.
        if (std::fabs(g) < 0.001) break;
        // An octave is taken as exactly 2; other intervals go through pow, 7 semitones giving
        // about 1.498.
        f *= std::fabs(band.semitones - 12.0) < 1e-50 ? 2.0 : std::pow(2.0, band.semitones / 12.0);
        // The limit checked for the band itself applies to its harmonics too, and higher ones need
        // no test once it is reached while the frequency rises.
        if (f >= sampleRate * 0.5) break;
    }
}

// Rebuilds the section list from nothing on each call, so sections do not outlive the band
// settings they came from.
void ZuEqualizerProcessor::Update() {
    ZuScopedLock hold(lock);
    // Called with the lock already held; it takes none of its own.
    UpdatePassStage();
    sectionCount = 0;
    if (listening) {
        // One band-pass at the listening point and nothing else.
        ZuAudioFilters::Filter<double>& s = sections[0];
        // The clamp keeps Q between 0.05 and 20, so the division by 2·Q below has a nonzero
        // divisor.
        const double Q = QFromWidth(std::clamp(listenWidth, 0.0, 1.0));
        const double w = 2.0 * std::numbers::pi * listenFrequency / sampleRate;
        s.type = ZuAudioFilters::BandPass;
        s.frequency = listenFrequency;
        s.sampleRate = sampleRate;
        s.q = Q;
        s.gain = 0;
        s.cosW0 = std::cos(w);
        s.alpha = std::sin(w) / (2.0 * Q);
        s.ComputeCoefficients(1.0);
        sectionCount = 1;
        return;
    }
    // A scale of zero, a negative one or NaN leaves the list empty; the pass stages set up above
    // still run.
    if (!(gainScale > 1e-20f)) return;
    int32_t first = 0, last = kBands - 1;
    // Auditioning narrows the loop to the selected band, limited to the last existing one.
    if (AutoListenEnabled && selectedBand >= 0) first = last = std::min(selectedBand, kBands - 1);
    for (int32_t b = first; b <= last; ++b)
        if (bands[b].enabled) AddBandSections(bands[b], gainScale);
}

namespace {

// Eight sections as a wavefront: at step t section k filters sample t - k, so the eight
// recursions of one step are independent and run two to an SSE2 register. Each section is
// the transposed direct form II of the vector library, with the guard added to its output.
// Its delay line (s1, s2) lives in the holder's cached words, which a release clears.
constexpr int32_t kWave = 8;

// Register r holds sections 2r and 2r + 1, the even one in the low half. delay points to where
// each section's state came from and where StoreWave returns it.
struct Wave {
    __m128d b0[4], b1[4], b2[4], a1[4], a2[4], s1[4], s2[4];
    double* delay[kWave];
    double spare[kWave][2]; // the delay of padding sections
};

void LoadWave(Wave& w, const ZuAudioFilters::Filter<double>* d, int32_t count, ZuAudioFilters::VectorFilter* holders) {
    // Gathered by section first, then loaded in pairs. _mm_load_pd needs the 16-byte alignment.
    alignas(16) double c[5][kWave], z[2][kWave];
    for (int32_t k = 0; k < kWave; ++k) {
        if (k < count) {
            c[0][k] = d[k].b0, c[1][k] = d[k].b1, c[2][k] = d[k].b2;
            // The step subtracts a1 and a2 terms, so the stored negated values change sign here.
            c[3][k] = -d[k].minusA1, c[4][k] = -d[k].minusA2;
            w.delay[k] = holders[k].cached;
        } else { // pass-through padding
            // Gain 1 and no memory hand the sample on. Padding fills the wave to eight so that the
            // output leaves section 7 whatever the count: three sections bring five of padding.
            c[0][k] = 1, c[1][k] = c[2][k] = c[3][k] = c[4][k] = 0;
            w.spare[k][0] = w.spare[k][1] = 0;
            w.delay[k] = w.spare[k];
        }
        z[0][k] = w.delay[k][0], z[1][k] = w.delay[k][1];
    }
    for (int32_t r = 0; r < 4; ++r) {
        w.b0[r] = _mm_load_pd(&c[0][2 * r]), w.b1[r] = _mm_load_pd(&c[1][2 * r]), w.b2[r] = _mm_load_pd(&c[2][2 * r]);
        w.a1[r] = _mm_load_pd(&c[3][2 * r]), w.a2[r] = _mm_load_pd(&c[4][2 * r]);
        w.s1[r] = _mm_load_pd(&z[0][2 * r]), w.s2[r] = _mm_load_pd(&z[1][2 * r]);
    }
}

void StoreWave(const Wave& w) {
    alignas(16) double z[2][kWave];
    for (int32_t r = 0; r < 4; ++r) _mm_store_pd(&z[0][2 * r], w.s1[r]), _mm_store_pd(&z[1][2 * r], w.s2[r]);
    // Real sections write to their holders and carry over to the next block; padding writes to
    // spare, which ends with the wave.
    for (int32_t k = 0; k < kWave; ++k) w.delay[k][0] = z[0][k], w.delay[k][1] = z[1][k];
}

// Up to eight sections from in to out (out may be in: writes trail the reads).
void RunWave(const ZuAudioFilters::Filter<double>* d, int32_t count, ZuAudioFilters::VectorFilter* holders,
             const float* in, float* out, int32_t n) noexcept {
    Wave w;
    LoadWave(w, d, count, holders);
    const __m128d guard = _mm_set1_pd(ZuAudioFilters::kDenormalGuard);
    const double nd = static_cast<double>(n);
    // _mm_set_pd takes the high half first, so section 0 sits in the low half of lane[0].
    const __m128d lane[4] = {_mm_set_pd(1, 0), _mm_set_pd(3, 2), _mm_set_pd(5, 4), _mm_set_pd(7, 6)};
    __m128d y0 = _mm_setzero_pd(), y1 = y0, y2 = y0, y3 = y0; // the outputs of the previous step
    // The loop works on these local copies, so they have to go back into w before StoreWave or the
    // next block would resume from old state.
    __m128d s10 = w.s1[0], s11 = w.s1[1], s12 = w.s1[2], s13 = w.s1[3];
    __m128d s20 = w.s2[0], s21 = w.s2[1], s22 = w.s2[2], s23 = w.s2[3];
    // At the ramps of a block only the sections with a sample at step t keep their new
    // state: 0 <= t - k < n. The outputs of the others are never read.
    auto step = [&]<bool ramp>(int32_t t) {
        // After the last input sample zeros enter while the samples still under way move through;
        // in is not read past n.
        const double x = t < n ? static_cast<double>(in[t]) : 0.0;
        // Moves the outputs one section onward: section 0 takes the new sample, section 1 the last
        // output of section 0, and so on. All four inputs are formed before the outputs are
        // overwritten, which keeps the sections independent within a step.
        const __m128d u0 = _mm_unpacklo_pd(_mm_set_sd(x), y0);
        const __m128d u1 = _mm_shuffle_pd(y0, y1, 1);
        const __m128d u2 = _mm_shuffle_pd(y1, y2, 1);
        const __m128d u3 = _mm_shuffle_pd(y2, y3, 1);
        // The mask is k <= t and k > t − n. With n = 64 and t = 66 sections 3 to 7 are still on,
        // while 0 to 2 have finished the block.
        const __m128d tv = _mm_set1_pd(static_cast<double>(t)), lo = _mm_set1_pd(static_cast<double>(t) - nd);
#define ZU_WAVE_SECTION(r)                                                                              \
    {                                                                                                  \
        const __m128d v = _mm_add_pd(_mm_mul_pd(w.b0[r], u##r), s1##r);                                 \
        const __m128d n1 = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(w.b1[r], u##r), s2##r), _mm_mul_pd(w.a1[r], v)); \
        const __m128d n2 = _mm_sub_pd(_mm_mul_pd(w.b2[r], u##r), _mm_mul_pd(w.a2[r], v));                \
        if constexpr (ramp) {                                                                                 \
            const __m128d on = _mm_and_pd(_mm_cmple_pd(lane[r], tv), _mm_cmpgt_pd(lane[r], lo));       \
            s1##r = _mm_or_pd(_mm_and_pd(on, n1), _mm_andnot_pd(on, s1##r));                           \
            s2##r = _mm_or_pd(_mm_and_pd(on, n2), _mm_andnot_pd(on, s2##r));                           \
        } else {                                                                                       \
            s1##r = n1;                                                                                \
            s2##r = n2;                                                                                \
        }                                                                                              \
        y##r = _mm_add_pd(v, guard);                                                                   \
    }
        ZU_WAVE_SECTION(0)
        ZU_WAVE_SECTION(1)
        ZU_WAVE_SECTION(2)
        ZU_WAVE_SECTION(3)
#undef ZU_WAVE_SECTION
        if (t >= kWave - 1) out[t - (kWave - 1)] = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(y3, y3)));
    };
    // The last sample enters at step n − 1 and needs seven more to reach section 7, so n = 64 runs
    // steps 0 to 70.
    const int32_t last = n + kWave - 2;
    int32_t t = 0;
    // From step 7 to n − 1 all eight sections have a sample, so the middle loop can leave out the
    // masks. With n of 7 or less it does not run at all.
    for (; t < kWave - 1 && t <= last; ++t) step.template operator()<true>(t);
    for (; t < n; ++t) step.template operator()<false>(t);
    for (; t <= last; ++t) step.template operator()<true>(t);
    w.s1[0] = s10, w.s1[1] = s11, w.s1[2] = s12, w.s1[3] = s13;
    w.s2[0] = s20, w.s2[1] = s21, w.s2[2] = s22, w.s2[3] = s23;
    StoreWave(w);
}

} // namespace

// Filters one block for one channel. Calls for successive blocks must pass the same state, which
// carries the delay lines from block to block.
void ZuEqualizerProcessor::Process(ZuEqualizerChannelState& state, const float* input, float* output,
                                   int32_t n) noexcept {
    // Points to the newest version of the signal: the input until a stage has run, then output,
    // where later stages work in place.
    const float* current = input;
    if (bandProcessing && sectionCount > 0 && n > 0) {
        // Eleven sections make one full wave and one of three; the second reads what the first has
        // written. Section i uses holder i in each block.
        for (int32_t first = 0; first < sectionCount; first += kWave) {
            RunWave(sections + first, std::min(kWave, sectionCount - first), state.bands + first, current, output, n);
            current = output;
        }
    }
    if (highPassActive) {
        highPass.Process(state.highPass, current, output, n);
        current = output;
    }
    if (lowPassActive) {
        lowPass.Process(state.lowPass, current, output, n);
        current = output;
    }
    // Reached with current still at the input when no stage ran. memmove allows overlapping
    // buffers, and n > 0 keeps a negative count from becoming a huge size.
    if (current != output && n > 0) std::memmove(output, current, sizeof(float) * static_cast<size_t>(n));
}
