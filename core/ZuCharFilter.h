#pragma once

#include <cstdint>

namespace ZuCharFilter {

// Decides which characters a text may contain; stateless, one instance per form.
class Interface {
public:
    virtual ~Interface() = default;
    virtual bool Accepts(char16_t c) const = 0;
    virtual uint8_t GetGroups() const = 0;
};

} // namespace ZuCharFilter
