#pragma once
// The exponential of the follower's release outputs: they land in a float block, so the
// library's call (and its error handling) is replaced by arithmetic the compiler keeps inline,
// within two units in the last place of a double. Arguments beyond ±700 go to the library.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace BriscaBlockMath {

// 2^(j/32), correctly rounded.
inline constexpr double kExp2Table[32] = {
    1.0,
    1.0218971486541166,
    1.0442737824274138,
    1.0671404006768237,
    1.0905077326652577,
    1.1143867425958924,
    1.1387886347566916,
    1.1637248587775775,
    1.189207115002721,
    1.215247359980469,
    1.241857812073484,
    1.2690509571917332,
    1.2968395546510096,
    1.3252366431597413,
    1.3542555469368927,
    1.383909881963832,
    1.4142135623730951,
    1.4451808069770467,
    1.4768261459394993,
    1.5091644275934228,
    1.5422108254079407,
    1.5759808451078865,
    1.6104903319492543,
    1.645755478153965,
    1.681792830507429,
    1.718619298122478,
    1.7562521603732995,
    1.7947090750031072,
    1.8340080864093424,
    1.8741676341103,
    1.9152065613971474,
    1.9571441241754002
};

// e^x = 2^m · 2^(j/32) · e^r, k = 32m + j the nearest integer to 32x / ln2, |r| <= ln2 / 64.
inline double Exp(double x) noexcept {
    if (!(x > -700.0 && x < 700.0)) return std::exp(x);
    constexpr double kScale = 46.16624130844683;       // 32 / ln2
    constexpr double kStepHi = 0.021660849335603416;   // ln2 / 32, low 24 bits zero: k times it is exact
    constexpr double kStepLo = 5.689487495325457e-11;  // the rest of ln2 / 32
    constexpr double kShift = 6755399441055744.0;      // 1.5 · 2^52: adding it rounds to an integer
    const double kd = (x * kScale + kShift) - kShift;
    const int64_t k = static_cast<int64_t>(kd);
    const double r = (x - kd * kStepHi) - kd * kStepLo;
    const double p = 1 + r * (1 + r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720))))));
    const int64_t j = k & 31;
    const uint64_t bits = static_cast<uint64_t>((k - j) / 32 + 1023) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return kExp2Table[j] * p * scale;
}

} // namespace BriscaBlockMath
