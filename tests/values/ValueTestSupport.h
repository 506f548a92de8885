#pragma once

// Helpers of the value tests.

#include "core/ZuString.h"
#include "ZuStringTestSupport.h"

#include <string>

namespace ZuValueTest {

using ZuTest::Utf8;

} // namespace ZuValueTest
