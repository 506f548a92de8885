#pragma once

#include "core/ZuString.h"

#include <cstdint>
#include <mutex>

// The identifier texts of one enumeration, in enumeration order, with a small chained hash
// that turns a text back into its index. The hash is built on the first lookup, once, also
// when several threads look up at the same time; afterwards lookups only read it.
class ZuIdentifierTableBase {
public:
    ZuIdentifierTableBase(const ZuIdentifierTableBase&) = delete;
    ZuIdentifierTableBase& operator=(const ZuIdentifierTableBase&) = delete;

    int32_t Count() const noexcept { return count_; }

    // Index of the identifier equal to text (ASCII case and accents ignored), -1 when none.
    // The empty text is never looked up and gives -1.
    int32_t Find(const ZuString& text) const;
    // The identifier of index k as a literal view; the empty text for a missing entry or an
    // index outside 0 ... Count() - 1.
    ZuString Name(int32_t k) const noexcept;

    // The hash of a text over its first hashLength characters (ASCII case folded).
    static uint32_t Hash(const ZuString& text, int32_t hashLength) noexcept;
    uint32_t Hash(const ZuString& text) const {
        EnsureBuilt();
        return Hash(text, hashLength_);
    }

    // Builds the hash when it was not built yet.
    void EnsureBuilt() const;
    // The built structure: slot -> identifier index, slot -> next slot of the chain (Count()
    // ends a chain), and the number of leading characters hashed.
    const int32_t* Map() const { EnsureBuilt(); return map_; }
    const int32_t* Next() const { EnsureBuilt(); return next_; }
    int32_t HashLength() const { EnsureBuilt(); return hashLength_; }

protected:
    constexpr ZuIdentifierTableBase(const char* const* names, int32_t count, int32_t* map, int32_t* next) noexcept
        : names_(names), count_(count), map_(map), next_(next) {}
    ~ZuIdentifierTableBase() = default;

private:
    void Build() const;

    const char* const* names_;
    int32_t count_;
    int32_t* map_;
    int32_t* next_;
    mutable int32_t hashLength_ = 1;
    mutable std::once_flag built_;
};

template <int32_t N>
class ZuIdentifierTable : public ZuIdentifierTableBase {
    static_assert(N > 0);

public:
    // names: N texts in enumeration order (entries may be null); read on the first lookup.
    explicit constexpr ZuIdentifierTable(const char* const* names) noexcept
        : ZuIdentifierTableBase(names, N, map_, next_) {}

private:
    int32_t map_[N] = {};
    int32_t next_[N] = {};
};
