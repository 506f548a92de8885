#pragma once

#include "core/ZuCharFilter.h"
#include "core/ZuString.h"

// The seven character filters, one process-wide instance each (Instance()); callers never
// delete them. Only ASCII characters pass any filter but AllFilter.
namespace ZuCharFilter {

enum Group : uint8_t { Letters = 1, Digits = 2, SignAndPoint = 4, HexLetters = 8, Others = 16 };

#define ZU_CHAR_FILTER(Name)                                 \
    class Name final : public Interface {                    \
    public:                                                  \
        bool Accepts(char16_t c) const override;             \
        uint8_t GetGroups() const override;                  \
        static const Name& Instance() noexcept;              \
    };
ZU_CHAR_FILTER(AllFilter)
ZU_CHAR_FILTER(LettersFilter)
ZU_CHAR_FILTER(AlphaFilter)
ZU_CHAR_FILTER(AlphaStrictFilter)
ZU_CHAR_FILTER(IntegerHexaFilter)
ZU_CHAR_FILTER(IntegerFilter)
ZU_CHAR_FILTER(FloatFilter)
#undef ZU_CHAR_FILTER

// The filter of an edit field's "filter" attribute: "int", "float", else AllFilter.
const Interface& ForAttribute(const ZuString& value) noexcept;

} // namespace ZuCharFilter
