#pragma once

// Expecting the framework's errors: the message (and code) of the ZuException a body raises.

#include "core/ZuException.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace ZuTest {

// The message of the ZuException that body raises; fails the test when none is raised. Any
// other exception passes on to the test, which then fails.
template <typename Body>
std::string MessageOf(Body&& body, int32_t* code = nullptr) {
    try {
        body();
    } catch (const ZuException& e) {
        if (code) *code = e.Code();
        return Utf8(e.Message());
    }
    ADD_FAILURE() << "no ZuException raised";
    return std::string();
}

// The message and code of the ZuException that body raises; {"", -1} when none is raised
// (any other exception passes on to the test).
template <typename Body>
std::pair<std::string, int32_t> Raised(Body&& body) {
    try {
        body();
    } catch (const ZuException& e) {
        return {Utf8(e.Message()), e.Code()};
    }
    return {"", -1};
}

// The message of a caught ZuException.
inline std::string MessageOf(const ZuException& e) { return Utf8(e.Message()); }

} // namespace ZuTest

// Expects body to raise a ZuException with this message and code.
#define ZU_EXPECT_RAISES(body, message, code)                                          \
    do {                                                                               \
        int32_t zuRaisedCode_ = -1;                                                    \
        EXPECT_EQ(ZuTest::MessageOf([&] { body; }, &zuRaisedCode_), message) << #body; \
        EXPECT_EQ(zuRaisedCode_, code) << #body;                                       \
    } while (0)
