#pragma once

#include "core/ZuObject.h"

#include <cstdint>

// The argument record of every named service and host call: four {type, value} pairs.
// Values are pointer-sized. Type 2 means the pair owns its value, an object deleted with the
// record.
class ZuServiceArguments {
public:
    enum Type : int32_t { Empty = 0, Plain = 1, OwnedObject = 2 };

    struct Pair {
        int32_t type;
        intptr_t value;
    };

    ZuServiceArguments() noexcept : ZuServiceArguments(0, 0, 0, 0, 0, 0, 0, 0) {}
    ZuServiceArguments(int32_t t0, intptr_t v0, int32_t t1, intptr_t v1, int32_t t2, intptr_t v2, int32_t t3,
                       intptr_t v3) noexcept
        : pairs_{{t0, v0}, {t1, v1}, {t2, v2}, {t3, v3}} {}
    ~ZuServiceArguments() { Reset(); }
    ZuServiceArguments(const ZuServiceArguments&) = delete;
    ZuServiceArguments& operator=(const ZuServiceArguments&) = delete;

    // From the last pair to the first: owned objects deleted, every type 0.
    void Reset() noexcept {
        for (int i = 3; i >= 0; --i) {
            if (pairs_[i].type == OwnedObject) delete reinterpret_cast<ZuObject*>(pairs_[i].value);
            pairs_[i].type = Empty;
        }
    }

    Pair& operator[](int i) noexcept { return pairs_[i]; }
    const Pair& operator[](int i) const noexcept { return pairs_[i]; }
    intptr_t FirstValue() const noexcept { return pairs_[0].value; }

private:
    Pair pairs_[4];
};
