/*
 * Expands one macro row per filter into its character test, its group mask and its shared
 * instance, so a filter's behaviour is read off its row. Each test sees a single character without
 * its neighbours: FloatFilter passes every character of "1-2.." and whoever needs a valid number
 * must parse the whole text.
 */
#include "io/ZuCharFilters.h"

namespace ZuCharFilter {

namespace {
constexpr bool IsLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsHexLetter(char16_t c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
} // namespace

#define ZU_CHAR_FILTER_BODY(Name, groups, test)                  \
    bool Name::Accepts(char16_t c) const { return test; }        \
    uint8_t Name::GetGroups() const { return groups; }           \
    const Name& Name::Instance() noexcept {                      \
        static const Name instance;                              \
        return instance;                                         \
    }

// The test is in its own parentheses because its comma would otherwise split it into two macro
// arguments; the cast to void marks c as used.
ZU_CHAR_FILTER_BODY(AllFilter, Letters | Digits | SignAndPoint | Others, ((void)c, true))
ZU_CHAR_FILTER_BODY(LettersFilter, Letters, IsLetter(c))
ZU_CHAR_FILTER_BODY(AlphaFilter, Letters | Digits | SignAndPoint, IsLetter(c) || IsDigit(c) || c == ' ' || c == '-' || c == '.')
ZU_CHAR_FILTER_BODY(AlphaStrictFilter, Letters | Digits, IsLetter(c) || IsDigit(c))
ZU_CHAR_FILTER_BODY(IntegerHexaFilter, Digits | HexLetters, IsDigit(c) || IsHexLetter(c))
ZU_CHAR_FILTER_BODY(IntegerFilter, Digits, IsDigit(c) || c == '-')
ZU_CHAR_FILTER_BODY(FloatFilter, Digits | SignAndPoint, IsDigit(c) || c == '-' || c == '.')
#undef ZU_CHAR_FILTER_BODY

const Interface& ForAttribute(const ZuString& value) noexcept {
    if (value == "int") return IntegerFilter::Instance();
    if (value == "float") return FloatFilter::Instance();
    return AllFilter::Instance();
}

} // namespace ZuCharFilter
