#pragma once

#include "core/ZuIdentifierTable.h"
#include "core/ZuString.h"

#include <cstdint>

// Parse and name-by-index of one enumeration over its identifier table.
class ZuEnumParser {
public:
    // emptyResult: what the empty text parses to. invalidMessage: null when an unknown text
    // gives item 0, else the "{0}" pattern of the exception it throws. copyNames: names are
    // returned as copies instead of literal views.
    constexpr ZuEnumParser(const ZuIdentifierTableBase& table, int32_t emptyResult, const char* invalidMessage,
                           bool copyNames = false) noexcept
        : table_(table), emptyResult_(emptyResult), invalidMessage_(invalidMessage), copyNames_(copyNames) {}
    ZuEnumParser(const ZuEnumParser&) = delete;
    ZuEnumParser& operator=(const ZuEnumParser&) = delete;

    // The index of the identifier equal to text (whole text, ASCII case ignored).
    int32_t Parse(const ZuString& text) const;
    // The identifier of item index; the empty text outside 0 ... Count() - 1.
    ZuString GetName(int32_t index) const;
    int32_t Count() const noexcept { return table_.Count(); }
    const ZuIdentifierTableBase& Table() const noexcept { return table_; }

private:
    const ZuIdentifierTableBase& table_;
    int32_t emptyResult_;
    const char* invalidMessage_;
    bool copyNames_;
};
