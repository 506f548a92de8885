#pragma once

#include "values/ZuEnumParser.h"
#include "values/choice/ZuValueChoice.h"
#include "values/storage/ZuValueXml.h"

// Names the identifier table of enumeration T: a specialisation gives
// static const ZuEnumParser& Parser().
template <typename T>
struct ZuEnumTraits;

// The owner of an enumeration names its parser once: ZU_ENUM_TRAITS(Type, parser);
#define ZU_ENUM_TRAITS(Type, parser)                                                                               \
    template <>                                                                                                    \
    struct ZuEnumTraits<Type> {                                                                                    \
        static const ZuEnumParser& Parser() noexcept { return parser; }                                            \
    }

// An item of a fixed enumeration, shown, stored and parsed by its identifier.
template <typename T>
class ZuValueEnum : public ZuValueChoice {
public:
    using Traits = ZuEnumTraits<T>;

    explicit ZuValueEnum(const ZuValueBinding<int32_t>& binding) : ZuValueChoice(binding, Traits::Parser().Count()) {}
    // Own storage at item 0.
    ZuValueEnum() : ZuValueEnum(ZuValueBinding<int32_t>::Own(0)) {}

    ZuString GetText() override { return GetValueText(); }
    void SetText(const ZuString& text) override { SetValueText(text); }
    void LoadDefinition(ZuXMLItem& item) override {
        ZuValue::LoadDefinition(item);
        ZuString text;
        bool hasDefault = ZuValueXml::Find(item, ZuString("default"), text);
        if (hasDefault) {
            default_ = Traits::Parser().Parse(text);
            *value_ = default_;
            changed_ = true;
        }
        if (ZuValueXml::Find(item, ZuString("value"), text)) {
            *value_ = Traits::Parser().Parse(text);
            changed_ = true;
            if (!hasDefault) default_ = *value_;
        }
        Clamp();
    }
    // An unknown identifier selects item 0; the clamp comes from SetValueText.
    bool ParseValue(const ZuString& text) override { return Select(Traits::Parser().Parse(text)); }
    void Clamp() override { ClampRange(); }
    ZuString ItemText(int32_t index) override { return Traits::Parser().GetName(index); }
};
