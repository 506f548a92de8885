#pragma once

#include "core/ZuStringList.h"
#include "values/choice/ZuValueChoice.h"

#include <type_traits>

// An item of a list of texts given at run time: an array of C strings or a string list,
// neither owned; both must outlive the value.
template <typename Item, typename Items, typename Index>
class ZuValueList : public ZuValueChoice {
    static_assert(std::is_same_v<Index, int>);
    using Source = std::conditional_t<std::is_reference_v<Items>, std::remove_reference_t<Items>*, Items>;

public:
    ZuValueList(const ZuValueBinding<int32_t>& binding, Items items, int32_t count)
        : ZuValueChoice(binding, count), items_(Address(items)) {}

    ZuString GetText() override { return FormatValue(); }
    void SetText(const ZuString& text) override { ParseValue(text); }
    // Lists take no default or value from a definition.
    void LoadDefinition(ZuXMLItem& item) override { ZuValue::LoadDefinition(item); }
    // The first item equal to the text (case and accents ignored); none: false, unchanged.
    bool ParseValue(const ZuString& text) override {
        for (int32_t i = 0; i < count_; ++i)
            if (ZuString::CompareNoCase(ItemText(i), text) == 0) return Select(i);
        return false;
    }
    void Clamp() override {
        if (count_ <= 0 || *value_ < 0) {
            *value_ = 0;
            changed_ = true;
        } else if (*value_ > count_ - 1) {
            *value_ = count_ - 1;
            changed_ = true;
        }
    }
    ZuString ItemText(int32_t index) override {
        if (index < 0 || index >= count_ || !items_) return ZuString();
        if constexpr (std::is_reference_v<Items>) {
            if (index >= items_->Count()) return ZuString();
            return (*items_)[index];
        } else {
            const char* text = items_[index];
            return text ? ZuString::CopyOf(text) : ZuString();
        }
    }

private:
    static Source Address(Items items) {
        if constexpr (std::is_reference_v<Items>) return &items;
        else return items;
    }

    Source items_;
};

using ZuValueTextList = ZuValueList<const char*, const char* const*, int>;
using ZuValueStringList = ZuValueList<ZuString, const ZuStringList&, int>;

extern template class ZuValueList<const char*, const char* const*, int>;
extern template class ZuValueList<ZuString, const ZuStringList&, int>;
