#pragma once

#include "values/ZuValue.h"

#include <cstdint>

// Wraps a value and bends only its normalised position by a square law, so that knobs and
// sliders get more resolution near the minimum; text, storage, range and items stay the
// wrapped value's.
class ZuValueScaleSqr : public ZuValue {
public:
    ZuValueScaleSqr(ZuValue* wrapped, bool ownsWrapped);
    ZuValueScaleSqr(const ZuValueScaleSqr&) = delete;
    ZuValueScaleSqr& operator=(const ZuValueScaleSqr&) = delete;
    ~ZuValueScaleSqr() override;

    ZuString GetText() override;
    void SetText(const ZuString& text) override;
    bool SetDefault() override;
    bool Store(ZuXMLItem& item) override;
    void Load(ZuXMLItem& item) override;
    void LoadDefinition(ZuXMLItem& item) override;
    ZuString GetValueText() override;
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool SetValueText(const ZuString& text) override;
    bool ParseValue(const ZuString& text) override;
    void Clamp() override;
    bool Step(int32_t steps, int32_t acceleration) override;
    // The position on the scale moves by a thousandth per step.
    bool Increment(int32_t steps) override;
    double GetNormalized() override;
    bool SetNormalized(double x) override;
    int32_t GetItemCount() override;
    ZuContent FormatItem(int32_t index) override;
    bool SetItem(int32_t index) override;

    ZuValue* GetWrapped() const noexcept { return wrapped_; }
    bool OwnsWrapped() const noexcept { return ownsWrapped_ != 0; }

protected:
    ZuValue* wrapped_;
    int32_t ownsWrapped_;
};

// The same with a law of power P (the fourth power in use).
template <int P>
class ZuValueScalePower : public ZuValueScaleSqr {
    static_assert(P > 0);

public:
    using ZuValueScaleSqr::ZuValueScaleSqr;
    ZuContent FormatNormalized(double x) override;
    double GetNormalized() override;
    bool SetNormalized(double x) override;
};

extern template class ZuValueScalePower<4>;
