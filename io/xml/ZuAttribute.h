#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"

#include <utility>

// A name/value pair of markup attributes and reply headers.
class ZuAttribute {
public:
    ZuAttribute() = default;
    ZuAttribute(ZuString name, ZuString value) noexcept : name(std::move(name)), value(std::move(value)) {}

    // Lists of attributes are ordered and searched by name, case and accents ignored.
    const ZuString& ListKey() const noexcept { return name; }

    ZuString name;
    ZuString value;
};

// Owned pairs, kept in ascending order of name where they are searched by name; pairs of one
// name stand next to one another.
using ZuAttributeList = ZuOwnedList<ZuAttribute, 2>;

namespace ZuAttributes {
// ZuString::CompareNoCase (its sign), with a short way for the ASCII names of documents: one
// text shared by both sides is equal at once, and ASCII needs no base-letter lookup.
inline int32_t CompareNames(const ZuString& a, const ZuString& b) noexcept {
    if (a.RawText() == b.RawText() && a.Length() == b.Length()) return 0;
    const int32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
    for (int32_t i = 0; i < n; ++i) {
        char16_t x = a.At(i), y = b.At(i);
        if (x >= 0x80 || y >= 0x80 || x == 0 || y == 0) return ZuString::CompareNoCase(a, i, b, i);
        if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    }
    // Both at their ends: equal, as the full comparison would find.
    if (a.Length() == b.Length()) return 0;
    return ZuString::CompareNoCase(a, n, b, n);
}

// Index of the pair named name (binary search of a sorted list), -1 when none.
inline int32_t Find(const ZuAttributeList& list, const ZuString& name) {
    return list.FindSorted(0, list.Count() - 1, name,
                           [](const ZuAttribute* pair, const ZuString& key) { return CompareNames(pair->name, key); });
}
// Brings a list filled in document order into name order, each run of one name standing in
// reverse document order: what inserting the pairs one by one before their equals gives,
// without the quadratic cost for long lists.
void SortAsInserted(ZuAttributeList& list);
} // namespace ZuAttributes
