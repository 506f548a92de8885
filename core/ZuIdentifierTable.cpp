/*
 * Turns an identifier text into its index through a hash table with exactly as many slots as
 * identifiers. It is built once, on demand: hash lengths are tried, every identifier gets a slot,
 * and colliding ones are linked by slot number. A lookup hashes the same number of leading
 * characters, follows the chain from that slot and lets a full text comparison decide.
 */
#include "core/ZuIdentifierTable.h"

#include <algorithm>
#include <vector>

namespace {

inline int32_t FoldedByte(char16_t c) noexcept {
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + ('a' - 'A'));
    return static_cast<int32_t>(static_cast<int8_t>(c & 0xFF));
}

} // namespace

// With hashLength 2, "Ab" folds to 97 and 98: 1 ^ (5 * 97) = 484, then 484 ^ (6 * 98) = 936.
uint32_t ZuIdentifierTableBase::Hash(const ZuString& text, int32_t hashLength) noexcept {
    uint32_t h = 1;
    int32_t n = std::min(hashLength, text.Length());
    for (int32_t i = 0; i < n; ++i)
        h ^= static_cast<uint32_t>(i + 5) * static_cast<uint32_t>(FoldedByte(text.At(i)));
    return h;
}

void ZuIdentifierTableBase::EnsureBuilt() const {
    // If Build throws, call_once leaves the flag unset and the next caller builds again.
    std::call_once(built_, [this] { Build(); });
}

void ZuIdentifierTableBase::Build() const {
    const int32_t n = count_;
    // Literal views: hashed exactly as lookups hash their texts.
    std::vector<ZuString> names(static_cast<size_t>(n));
    int32_t longest = 0;
    for (int32_t k = 0; k < n; ++k) {
        names[k] = ZuString(names_[k]);
        longest = std::max(longest, names[k].Length());
    }

    std::vector<int32_t> home(static_cast<size_t>(n));
    std::vector<int32_t> used(static_cast<size_t>(n));
    auto computeHomes = [&](int32_t length) {
        for (int32_t k = 0; k < n; ++k) home[k] = static_cast<int32_t>(Hash(names[k], length) % static_cast<uint32_t>(n));
    };

    // The shortest hash length whose largest bucket holds at most two identifiers, else the
    // cheapest length met.
    int32_t best = 1;
    int64_t bestCost = 0x7FFFFFFF;
    int32_t length = 1;
    bool stopped = false;
    for (int32_t L = 1; L <= longest && !stopped; ++L) {
        computeHomes(L);
        std::fill(used.begin(), used.end(), 0);
        for (int32_t k = 0; k < n; ++k) ++used[home[k]];
        int64_t largest = 0, collisions = 0;
        for (int32_t s = 0; s < n; ++s) {
            largest = std::max<int64_t>(largest, used[s]);
            collisions += std::max(used[s] - 1, 0);
        }
        // Slot counts 3, 1, 0, 0 at L = 2 cost 2 + 3 * 2 = 8.
        int64_t cost = L + largest * collisions;
        if (cost < bestCost) {
            best = L;
            bestCost = L / 4 + largest * collisions;
            if (largest <= 2) {
                length = L;
                stopped = true;
            }
        }
    }
    // home still holds the slots of the last length tried, not of best.
    if (!stopped) {
        length = best;
        computeHomes(length);
    }

    // Identifiers take their home slots first; the rest fill the free slots in order and are
    // chained directly behind their home slot.
    std::vector<bool> taken(static_cast<size_t>(n), false);
    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (int32_t s = 0; s < n; ++s) next_[s] = n;
    for (int32_t k = 0; k < n; ++k) {
        if (!taken[home[k]]) {
            taken[home[k]] = true;
            map_[home[k]] = k;
            placed[k] = true;
        }
    }
    int32_t s = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (placed[k]) continue;
        while (taken[s]) ++s;
        taken[s] = true;
        map_[s] = k;
        // The old follower is saved before the home slot is relinked. With n = 4 and homes 2, 2,
        // 2, 0, identifiers 1 and 2 go to slots 1 and 3, and the chain reads 2, 3, 1, end.
        next_[s] = next_[home[k]];
        next_[home[k]] = s;
        ++s;
    }
    hashLength_ = length;
}

int32_t ZuIdentifierTableBase::Find(const ZuString& text) const {
    if (text.IsEmpty()) return -1;
    EnsureBuilt();
    const int32_t n = count_;
    int32_t x = static_cast<int32_t>(Hash(text, hashLength_) % static_cast<uint32_t>(n));
    // A text that is no identifier may start in a slot filled from another chain; the comparison
    // rejects what it meets there.
    for (int32_t visited = 0; x != n && visited < n; ++visited) {
        int32_t k = map_[x];
        if (names_[k] && ZuString::CompareNoCase(text, ZuString(names_[k])) == 0) return k;
        x = next_[x];
    }
    return -1;
}

ZuString ZuIdentifierTableBase::Name(int32_t k) const noexcept {
    if (k < 0 || k >= count_ || !names_[k]) return ZuString();
    return ZuString(names_[k]);
}
