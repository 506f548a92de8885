#pragma once

#include "core/ZuString.h"
#include "values/ZuValue.h"

class ZuXMLItem;

// Builds the value a control definition names by its "type": a value with its own storage,
// a start value and a start range, which then reads the rest of the definition.
class ZuValueCreator {
public:
    virtual ~ZuValueCreator();
    // A new value owned by the caller.
    virtual ZuValue* Create(ZuXMLItem& definition) const = 0;
};

// The creator of value class T, T built by Make.
template <typename T>
class ZuValueCreatorT : public ZuValueCreator {
public:
    using Make = T* (*)();
    explicit constexpr ZuValueCreatorT(Make make) noexcept : make_(make) {}
    ZuValue* Create(ZuXMLItem& definition) const override;

private:
    Make make_;
};

namespace ZuValueCreators {
// Registers the creators under their lower-case type names; runs once.
void RegisterAll();
// The creator of a type name (ASCII case ignored), or null.
const ZuValueCreator* Find(const ZuString& typeName);
// The value the definition's "type" names, after its LoadDefinition; null for an unknown type.
ZuValue* CreateValue(ZuXMLItem& definition);
// The number of registered type names.
int32_t Count();
} // namespace ZuValueCreators
