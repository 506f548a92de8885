/*
 * Implements a ranged number whose reads and writes all go through value_, which points either at
 * the object's own storage or at an external variable. User-side changes arrive as text
 * (ParseValue), steps (Step, Increment), positions from 0 to 1 (SetNormalized) or item indexes
 * (SetItem), and each ends in Clamp. Positions map to numbers through ValueAt, and items are
 * converted to positions first. Load, LoadDefinition and SetText write without a clamp, apart from
 * Load's fallback to the default. Integer arithmetic runs in 128 bits and is saturated back to the
 * stored type.
 */
#include "values/number/ZuValueNumber.h"

#include "core/ZuStringFormatter.h"
#include "core/ZuStringScanner.h"
#include "values/storage/ZuValueXml.h"

#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

// Compares in the wide type before narrowing, so a sum beyond T ends at T's limit instead of
// wrapping: 40000 becomes 32767 for a short.
template <typename T>
T Saturate(Wide v) noexcept {
    if (v > static_cast<Wide>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (v < static_cast<Wide>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

// A double cut toward zero into 64 bits; out-of-range and NaN saturate.
Wide Truncate(double v) noexcept {
    if (v != v) return 0;
    if (v >= 9.2e18) return static_cast<Wide>(INT64_MAX);
    if (v <= -9.2e18) return static_cast<Wide>(INT64_MIN);
    return static_cast<Wide>(static_cast<int64_t>(v));
}

// Bounds the double first because converting one outside the int range is undefined.
int32_t SaturateCount(double v) noexcept {
    if (v != v) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

// The order matters: the storage is bound first, then clamped, and only then can the default be
// taken from an external variable. The steps come last and depend on the range alone.
template <typename T, typename A, int I, int N>
ZuValueNumber<T, A, I, N>::ZuValueNumber(const ZuValueBinding<T>& binding, T minimum, T maximum)
    : changed_(binding.hasInitial), minimum_(minimum), maximum_(maximum), format_("{0}") {
    // Here value_ points into this object. A memberwise copy would keep pointing at the source's
    // storage, which is why copying is deleted.
    if (binding.IsOwn()) {
        value_ = &own_;
        // Own storage without an initial value starts at the minimum.
        own_ = binding.hasInitial ? binding.value : minimum;
    } else {
        // The external variable must exist, because the clamp below dereferences it at once, and
        // it must outlive this object.
        value_ = binding.pointer;
    }
    ZuValueNumber::Clamp(); // the range clamp itself: no override runs during construction
    // An external variable's default is what it holds after the clamp; own storage keeps
    // the initial value as given.
    if (!binding.IsOwn()) default_ = *value_;
    else default_ = binding.hasInitial ? binding.value : minimum;
    // The fine step is a thousandth of the range and the coarse step ten times that. Integer range
    // 0 to 5000 gives 5 and 50; 0 to 100 gives 0.1, cut to 0, so the fallback of 1 applies and the
    // coarse step is 10.
    if constexpr (I) {
        Wide f = Truncate((static_cast<double>(maximum_) - static_cast<double>(minimum_)) * 0.001);
        fine_ = f > 0 ? Saturate<T>(f) : T(1);
        coarse_ = Saturate<T>(static_cast<Wide>(fine_) * 10);
    } else {
        T f = static_cast<T>((maximum_ - minimum_) * static_cast<T>(0.001));
        // An empty range would give a step of 0; the fallback keeps stepping from standing still.
        fine_ = f > 0 ? f : T(1);
        coarse_ = static_cast<T>(fine_ * T(10));
    }
}

template <typename T, typename A, int I, int N>
ZuValueNumber<T, A, I, N>::ZuValueNumber() : ZuValueNumber(ZuValueBinding<T>::Own(T(0)), T(0), T(100)) {}

template <typename T, typename A, int I, int N>
ZuValueNumber<T, A, I, N>::~ZuValueNumber() = default;

// Direct conversion for SetText and definition attributes. It ignores format_, unlike ParseValue,
// which reads through the display pattern.
template <typename T, typename A, int I, int N>
T ZuValueNumber<T, A, I, N>::NumberOf(const ZuString& text) noexcept {
    if constexpr (I) return static_cast<T>(text.ToInteger(10));
    else return static_cast<T>(text.ToDouble());
}

// Plain number without the display pattern, so units or other text in format_ don't appear here.
template <typename T, typename A, int I, int N>
ZuString ZuValueNumber<T, A, I, N>::GetText() {
    if constexpr (I) return ZuString::FromInteger(static_cast<int64_t>(*value_));
    else return ZuString::FromDouble(static_cast<double>(*value_), 6);
}

// Leaves the range and changed_ alone; ParseValue is the variant that clamps and marks the value.
template <typename T, typename A, int I, int N>
void ZuValueNumber<T, A, I, N>::SetText(const ZuString& text) {
    *value_ = NumberOf(text);
}

// The result compares v with the old value before the clamp. With the value at a maximum of 100,
// assigning 150 returns true although the value ends at 100 again. Clamp is called virtually, so a
// derived class's range rule applies.
template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::AssignAndClamp(T v) {
    changed_ = true;
    const bool differs = !(v == *value_);
    if (differs) *value_ = v;
    Clamp();
    return differs;
}

template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::SetDefault() {
    return AssignAndClamp(default_);
}

template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::Store(ZuXMLItem& item) {
    // The writer follows the stored type; integers of up to 32 bits share the int writer, so a
    // short is widened first.
    if constexpr (std::is_same_v<T, double>) ZuValueXml::SetDouble(item, GetAttributeName(), *value_);
    else if constexpr (std::is_same_v<T, float>) ZuValueXml::SetFloat(item, GetAttributeName(), *value_);
    else if constexpr (sizeof(T) <= 4) ZuValueXml::SetInt(item, GetAttributeName(), static_cast<int32_t>(*value_));
    else ZuValueXml::SetInt64(item, GetAttributeName(), static_cast<int64_t>(*value_));
    return true;
}

namespace {

// Reads argument 0 of a scan by the reader of T; false when the reader rejects it.
template <typename T>
bool ReadArgument(ZuStringScanner& scanner, T& out) {
    // The reader is picked by T's kind and size, so text is read at the stored width before the
    // cast.
    if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        scanner.ReadDouble(d);
        out = static_cast<T>(d);
    } else if constexpr (sizeof(T) == 8) {
        int64_t v = 0;
        scanner.ReadInt64(v);
        out = static_cast<T>(v);
    } else if constexpr (sizeof(T) == 4) {
        int32_t v = 0;
        scanner.ReadInt(v);
        out = static_cast<T>(v);
    } else {
        int16_t v = 0;
        scanner.ReadShort(v);
        out = static_cast<T>(v);
    }
    // out is written even when the reader rejects the text, so callers read into a local and copy
    // it only on success.
    return scanner.CapturedCount() == 1;
}

} // namespace

template <typename T, typename A, int I, int N>
void ZuValueNumber<T, A, I, N>::Load(ZuXMLItem& item) {
    ZuString text;
    // A missing attribute resets the value to its default, through the clamp. An attribute that is
    // present but unreadable leaves the current value untouched.
    if (!ZuValueXml::Find(item, GetAttributeName(), text)) {
        SetDefault();
        return;
    }
    // Stored numbers are read through the plain pattern, not the display format, and kept
    // as they were stored (no clamp).
    ZuStringScanner scanner = ZuStringScanner::Create(ZuString("{0}"), text);
    T v{};
    if (ReadArgument(scanner, v)) {
        *value_ = v;
        changed_ = true;
    }
}

// The order of the attributes matters: "value" comes after "default" so it can override the
// current number and still leave the default alone. With default 5 and value 8, the value is 8 and
// the default 5; with value 8 alone, both are 8. New bounds don't recompute the steps, which
// change only through "inc" and "maxinc".
template <typename T, typename A, int I, int N>
void ZuValueNumber<T, A, I, N>::LoadDefinition(ZuXMLItem& item) {
    ZuValue::LoadDefinition(item);
    ZuString text;
    if (ZuValueXml::Find(item, ZuString("min"), text)) minimum_ = NumberOf(text);
    if (ZuValueXml::Find(item, ZuString("max"), text)) maximum_ = NumberOf(text);
    bool hasDefault = ZuValueXml::Find(item, ZuString("default"), text);
    if (hasDefault) {
        default_ = NumberOf(text);
        *value_ = default_;
        changed_ = true;
    }
    if (ZuValueXml::Find(item, ZuString("value"), text)) {
        *value_ = NumberOf(text);
        if (!hasDefault) default_ = *value_;
    }
    if (ZuValueXml::Find(item, ZuString("inc"), text)) fine_ = NumberOf(text);
    // Without "maxinc" the coarse step is raised to at least the fine one, since Step uses it as
    // the upper limit. A definition with inc 25 on a coarse step of 10 gets 25 for both.
    if (ZuValueXml::Find(item, ZuString("maxinc"), text)) coarse_ = NumberOf(text);
    else if (fine_ > coarse_) coarse_ = fine_;
    if (ZuValueXml::Find(item, ZuString("format"), text)) format_ = text;
}

namespace {

template <typename T>
ZuString Formatted(const ZuString& format, T v) {
    ZuStringFormatter f(format);
    if constexpr (std::is_floating_point_v<T>) f.AddDouble(static_cast<double>(v));
    else f.AddInteger(static_cast<int64_t>(v));
    return f.GetText();
}

} // namespace

template <typename T, typename A, int I, int N>
ZuString ZuValueNumber<T, A, I, N>::FormatValue() {
    return Formatted(format_, *value_);
}

template <typename T, typename A, int I, int N>
T ZuValueNumber<T, A, I, N>::ValueAt(double x) const noexcept {
    if constexpr (I) {
        // Adding 0.5 before the cut rounds to the nearest integer, as the offset from the minimum
        // is non-negative for an ordered range. For 0 to 100, x = 0.256 gives 26.1, cut to 26. The
        // position isn't limited to 0 to 1 here; SetNormalized relies on the clamp for that.
        Wide offset = Truncate((static_cast<double>(maximum_) - static_cast<double>(minimum_)) * x + 0.5);
        return Saturate<T>(static_cast<Wide>(minimum_) + offset);
    } else {
        return static_cast<T>(minimum_ + (maximum_ - minimum_) * static_cast<T>(x));
    }
}

// Previews the text for a position without touching the stored value.
template <typename T, typename A, int I, int N>
ZuContent ZuValueNumber<T, A, I, N>::FormatNormalized(double x) {
    return ContentOf(Formatted(format_, ValueAt(x)));
}

// Reads the text through the same pattern FormatValue writes with. False means either rejected
// text, which changes nothing, or a value that is the same after the clamp: at a maximum of 100,
// entering 150 returns false but still sets changed_.
template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::ParseValue(const ZuString& text) {
    ZuStringScanner scanner = ZuStringScanner::Create(format_, text);
    T v{};
    if (!ReadArgument(scanner, v)) return false;
    T before = *value_;
    *value_ = v;
    changed_ = true;
    Clamp();
    return *value_ != before;
}

// The minimum is tested last, so it wins if the bounds are reversed: 5 with minimum 10 and maximum
// 0 goes to 0 and then to 10.
template <typename T, typename A, int I, int N>
void ZuValueNumber<T, A, I, N>::Clamp() {
    if (*value_ > maximum_) {
        *value_ = maximum_;
        changed_ = true;
    }
    if (*value_ < minimum_) {
        *value_ = minimum_;
        changed_ = true;
    }
}

// Each step is the fine step doubled per acceleration level and capped at the coarse step. With 1
// and 10, acceleration 3 moves by 8 and acceleration 4 by 10 instead of 16. Negative steps move
// down.
template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::Step(int32_t steps, int32_t acceleration) {
    T before = *value_;
    if constexpr (I) {
        // Integer sums saturate at the type's limits before the range clamp instead of wrapping.
        Wide factor = Truncate(std::pow(2.0, acceleration));
        // Both factors fit in 64 bits, so the 128-bit product can't overflow before it is capped.
        Wide s = static_cast<Wide>(fine_) * factor;
        if (s > static_cast<Wide>(coarse_)) s = coarse_;
        *value_ = Saturate<T>(static_cast<Wide>(*value_) + static_cast<Wide>(steps) * Saturate<T>(s));
    } else {
        T s = static_cast<T>(fine_ * static_cast<T>(std::pow(2.0, acceleration)));
        if (s > coarse_) s = coarse_;
        *value_ = static_cast<T>(*value_ + static_cast<T>(steps) * s);
    }
    changed_ = true;
    Clamp();
    return *value_ != before;
}

template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::Increment(int32_t steps) {
    // This variant moves the position by a thousandth per step, so 20 steps from 0.5 reach 0.52
    // whatever the range. The other branch adds fine steps to the value itself.
    if constexpr (N) {
        double p = GetNormalized() + steps * 0.001;
        if (p < 0) p = 0;
        if (p > 1) p = 1;
        return SetNormalized(p);
    } else {
        T before = *value_;
        if constexpr (I) {
            // One fine step per call, whatever the count.
            Wide sign = steps > 0 ? 1 : (steps < 0 ? -1 : 0);
            *value_ = Saturate<T>(static_cast<Wide>(*value_) + sign * static_cast<Wide>(fine_));
        } else {
            *value_ = static_cast<T>(*value_ + static_cast<T>(steps) * fine_);
        }
        changed_ = true;
        Clamp();
        return *value_ != before;
    }
}

template <typename T, typename A, int I, int N>
double ZuValueNumber<T, A, I, N>::GetNormalized() {
    // Equal bounds would divide zero by zero below.
    if (minimum_ == maximum_) return 0;
    // The bounds are converted before subtracting, as a wide integer range could overflow in T.
    // The result is limited afterwards because loaded or directly set values may lie outside the
    // range.
    double p = (static_cast<double>(*value_) - static_cast<double>(minimum_)) /
               (static_cast<double>(maximum_) - static_cast<double>(minimum_));
    if (p < 0) p = 0;
    if (p > 1) p = 1;
    return p;
}

template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::SetNormalized(double x) {
    return AssignAndClamp(ValueAt(x));
}

// Integers count both ends, so 0 to 100 has 101 items. Floating types count the whole numbers
// inside the range: 0.5 to 3.2 contains 1, 2 and 3. Huge ranges stop at the int limit.
template <typename T, typename A, int I, int N>
int32_t ZuValueNumber<T, A, I, N>::GetItemCount() {
    if constexpr (I) {
        Wide n = static_cast<Wide>(maximum_) - static_cast<Wide>(minimum_) + 1;
        return Saturate<int32_t>(n);
    } else {
        return SaturateCount(std::floor(static_cast<double>(maximum_)) - std::ceil(static_cast<double>(minimum_)) + 1);
    }
}

template <typename T, typename A, int I, int N>
ZuContent ZuValueNumber<T, A, I, N>::FormatItem(int32_t index) {
    int32_t n = GetItemCount();
    // Items are spread evenly from end to end, so the last index lands on the maximum. Item 25 of
    // 101 is position 0.25, which is 25 in an integer range of 0 to 100. One item or none uses
    // position 0 and avoids a division by zero. SetItem uses the same mapping, so the text matches
    // the value it sets.
    return FormatNormalized(n > 1 ? static_cast<double>(index) / (n - 1) : 0.0);
}

template <typename T, typename A, int I, int N>
bool ZuValueNumber<T, A, I, N>::SetItem(int32_t index) {
    int32_t n = GetItemCount();
    return SetNormalized(n > 1 ? static_cast<double>(index) / (n - 1) : 0.0);
}

// The member bodies live in this source file, so a further stored type needs its line here and a
// matching extern declaration in the header.
template class ZuValueNumber<double, double, 0, 0>;
template class ZuValueNumber<double, double, 0, 1>;
template class ZuValueNumber<float, double, 0, 0>;
template class ZuValueNumber<int, int, 1, 0>;
template class ZuValueNumber<short int, int, 1, 0>;
template class ZuValueNumber<long long, long long, 1, 0>;
