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
// Index of the pair named name (binary search of a sorted list), -1 when none.
inline int32_t Find(const ZuAttributeList& list, const ZuString& name) {
    return list.FindSorted(0, list.Count() - 1, name);
}
// Brings a list filled in document order into name order, each run of one name standing in
// reverse document order: what inserting the pairs one by one before their equals gives,
// without the quadratic cost for long lists.
void SortAsInserted(ZuAttributeList& list);
} // namespace ZuAttributes
