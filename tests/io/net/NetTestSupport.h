#pragma once

#include "core/ZuException.h"

#include <gtest/gtest.h>

namespace ZuNetTest {

// The exception the body raises; a test failure (and an empty exception) when it raises none.
template <typename F>
ZuException Raised(F f) {
    try {
        f();
    } catch (const ZuException& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return ZuException(ZuString(), ZuString(), -1);
}

} // namespace ZuNetTest
