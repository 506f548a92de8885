#include "values/choice/ZuValueChoice.h"

#include <cmath>

ZuValueChoice::ZuValueChoice(const ZuValueBinding<int32_t>& binding, int32_t count)
    : changed_(binding.hasInitial), count_(count) {
    if (binding.IsOwn()) {
        value_ = &own_;
        if (binding.hasInitial) own_ = binding.value;
    } else {
        value_ = binding.pointer;
    }
    int32_t last = count_ > 0 ? count_ - 1 : 0;
    int32_t v = *value_;
    if (v > last) v = last;
    if (v < 0) v = 0;
    if (v != *value_) *value_ = v;
    changed_ = true;
    default_ = *value_;
}

bool ZuValueChoice::Select(int32_t index) noexcept {
    changed_ = true;
    if (index == *value_) return false;
    *value_ = index;
    return true;
}

void ZuValueChoice::ClampRange() noexcept {
    if (*value_ < 0) {
        *value_ = 0;
        changed_ = true;
    } else if (*value_ > count_ - 1) {
        *value_ = count_ > 0 ? count_ - 1 : 0;
        changed_ = true;
    }
}

bool ZuValueChoice::SetDefault() {
    const bool differs = Select(default_);
    Clamp();
    return differs;
}

void ZuValueChoice::Load(ZuXMLItem& item) {
    ZuValue::Load(item);
    Clamp();
}

ZuString ZuValueChoice::FormatValue() { return ItemText(*value_); }

int32_t ZuValueChoice::ItemAt(double x) const noexcept {
    double i = std::trunc(x * (count_ - 1) + 0.5);
    if (!(i > -2147483648.0)) return i != i ? 0 : INT32_MIN;
    if (i > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(i);
}

ZuContent ZuValueChoice::FormatNormalized(double x) { return ContentOf(ItemText(ItemAt(x))); }

bool ZuValueChoice::Step(int32_t steps, int32_t) {
    int32_t before = *value_;
    int64_t v = static_cast<int64_t>(*value_) + steps;
    changed_ = true;
    *value_ = v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
    Clamp();
    return *value_ != before;
}

bool ZuValueChoice::Increment(int32_t steps) { return Step(steps, 0); }

double ZuValueChoice::GetNormalized() {
    // A single item (or none) sits at position 0.
    if (count_ <= 1) return 0;
    return static_cast<double>(*value_) / (count_ - 1);
}

bool ZuValueChoice::SetNormalized(double x) {
    const bool differs = Select(ItemAt(x));
    Clamp();
    return differs;
}

int32_t ZuValueChoice::GetItemCount() { return count_; }

ZuContent ZuValueChoice::FormatItem(int32_t index) { return ContentOf(ItemText(index)); }

bool ZuValueChoice::SetItem(int32_t index) { return Select(index); }
