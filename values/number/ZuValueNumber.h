#pragma once

#include "values/ZuValue.h"

#include <cstdint>
#include <type_traits>

// The arithmetic type of a stored number type: integers of up to 32 bits compute in int,
// floating types in double.
template <typename T>
using ZuValueArithmetic =
    std::conditional_t<std::is_floating_point_v<T>, double, std::conditional_t<(sizeof(T) > 4), long long, int>>;

// A number bound to external or own storage with a range, a fine and a coarse step, a
// default and a display pattern ("{0}" formatter syntax). T is the stored type, A the type
// its arithmetic is done in; Integer marks the integer types; NormalizedIncrement makes
// Increment move the normalised position instead of the value.
template <typename T, typename A = ZuValueArithmetic<T>, int Integer = std::is_integral_v<T> ? 1 : 0,
          int NormalizedIncrement = 0>
class ZuValueNumber : public ZuValue {
    static_assert(std::is_arithmetic_v<T> && std::is_arithmetic_v<A>);
    static_assert((Integer != 0) == std::is_integral_v<T>);

public:
    using ValueType = T;

    ZuValueNumber(const ZuValueBinding<T>& binding, T minimum, T maximum);
    // Own storage holding 0, range 0 to 100 (control definitions, arrays of values).
    ZuValueNumber();
    ZuValueNumber(const ZuValueNumber&) = delete;
    ZuValueNumber& operator=(const ZuValueNumber&) = delete;
    ~ZuValueNumber() override;

    ZuString GetText() override;
    void SetText(const ZuString& text) override;
    bool SetDefault() override;
    bool Store(ZuXMLItem& item) override;
    void Load(ZuXMLItem& item) override;
    void LoadDefinition(ZuXMLItem& item) override;
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
    void Clamp() override;
    bool Step(int32_t steps, int32_t acceleration) override;
    bool Increment(int32_t steps) override;
    double GetNormalized() override;
    bool SetNormalized(double x) override;
    int32_t GetItemCount() override;
    ZuContent FormatItem(int32_t index) override;
    bool SetItem(int32_t index) override;

    T GetValue() const noexcept { return *value_; }
    // Writes the value and marks it changed; no clamp.
    void SetValue(T value) noexcept {
        *value_ = value;
        changed_ = true;
    }
    T* GetValuePointer() const noexcept { return value_; }
    T GetMinimum() const noexcept { return minimum_; }
    T GetMaximum() const noexcept { return maximum_; }
    void SetRange(T minimum, T maximum) noexcept {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    T GetFineStep() const noexcept { return fine_; }
    T GetCoarseStep() const noexcept { return coarse_; }
    void SetSteps(T fine, T coarse) noexcept {
        fine_ = fine;
        coarse_ = coarse;
    }
    T GetDefaultValue() const noexcept { return default_; }
    void SetDefaultValue(T value) noexcept { default_ = value; }
    const ZuString& GetFormat() const noexcept { return format_; }
    void SetFormat(const ZuString& format) { format_ = format; }
    bool IsChanged() const noexcept { return changed_; }
    void SetChanged(bool changed) noexcept { changed_ = changed; }

    // minimum + (maximum - minimum) * x by the type's arithmetic.
    T ValueAt(double x) const noexcept;

protected:
    // Value := v, changed, Clamp; true when v differed from the value before.
    bool AssignAndClamp(T v);
    // The number of a definition attribute by the type's reader.
    static T NumberOf(const ZuString& text) noexcept;
    bool UsesOwnStorage() const noexcept { return value_ == &own_; }

    T own_{};
    T* value_;
    bool changed_;
    T minimum_;
    T maximum_;
    T fine_{};
    T coarse_{};
    T default_{};
    ZuString format_;
};

extern template class ZuValueNumber<double, double, 0, 0>;
extern template class ZuValueNumber<double, double, 0, 1>;
extern template class ZuValueNumber<float, double, 0, 0>;
extern template class ZuValueNumber<int, int, 1, 0>;
extern template class ZuValueNumber<short int, int, 1, 0>;
extern template class ZuValueNumber<long long, long long, 1, 0>;

using ZuValueDouble = ZuValueNumber<double, double, 0, 0>;
using ZuValueDoubleNormalizedStep = ZuValueNumber<double, double, 0, 1>;
using ZuValueFloat = ZuValueNumber<float, double, 0, 0>;
using ZuValueInt = ZuValueNumber<int, int, 1, 0>;
using ZuValueShort = ZuValueNumber<short int, int, 1, 0>;
using ZuValueInt64 = ZuValueNumber<long long, long long, 1, 0>;
