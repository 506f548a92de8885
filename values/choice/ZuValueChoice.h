#pragma once

#include "values/ZuValue.h"

#include <cstdint>

// What enumeration and list values share: an item index bound to external or own storage,
// items 0 .. count - 1 mapped onto the positions 0 .. 1.
class ZuValueChoice : public ZuValue {
public:
    ZuValueChoice(const ZuValueChoice&) = delete;
    ZuValueChoice& operator=(const ZuValueChoice&) = delete;

    bool SetDefault() override;
    void Load(ZuXMLItem& item) override;
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool Step(int32_t steps, int32_t acceleration) override;
    bool Increment(int32_t steps) override;
    double GetNormalized() override;
    bool SetNormalized(double x) override;
    int32_t GetItemCount() override;
    ZuContent FormatItem(int32_t index) override;
    // Selects item index unchecked; the next Clamp repairs the range.
    bool SetItem(int32_t index) override;

    int32_t GetValue() const noexcept { return *value_; }
    void SetValue(int32_t value) noexcept {
        *value_ = value;
        changed_ = true;
    }
    int32_t* GetValuePointer() const noexcept { return value_; }
    int32_t GetDefaultValue() const noexcept { return default_; }
    void SetDefaultValue(int32_t value) noexcept { default_ = value; }
    bool IsChanged() const noexcept { return changed_; }
    void SetChanged(bool changed) noexcept { changed_ = changed; }

    // The text of item index; the empty text outside the items.
    virtual ZuString ItemText(int32_t index) = 0;
    // The item nearest to position x (round half up onto 0 .. count - 1), not clamped.
    int32_t ItemAt(double x) const noexcept;

protected:
    ZuValueChoice(const ZuValueBinding<int32_t>& binding, int32_t count);
    // Value := index, changed; true when it differs.
    bool Select(int32_t index) noexcept;
    // The range clamp of enumerations.
    void ClampRange() noexcept;

    int32_t own_ = 0;
    int32_t* value_;
    bool changed_ = true;
    int32_t default_ = 0;
    int32_t count_;
};
