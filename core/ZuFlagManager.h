#pragma once

#include <cstdint>
#include <type_traits>

// A flag word of Bits bits (8, 16, 32 or 64) with set, clear and test operations.
template <int Bits>
class ZuFlagManager {
public:
    using Word = std::conditional_t<
        Bits <= 8, uint8_t,
        std::conditional_t<Bits <= 16, uint16_t, std::conditional_t<Bits <= 32, uint32_t, uint64_t>>>;

    void SetFlags(Word bits) noexcept { flags = static_cast<Word>(flags | bits); }
    void ClearFlags(Word bits) noexcept { flags = static_cast<Word>(flags & ~bits); }
    void SetFlags(Word bits, bool on) noexcept { on ? SetFlags(bits) : ClearFlags(bits); }
    // True when every bit of bits is set.
    bool TestFlags(Word bits) const noexcept { return (flags & bits) == bits; }
    bool TestAnyFlag(Word bits) const noexcept { return (flags & bits) != 0; }

    Word flags = 0;
};
