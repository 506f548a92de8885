/*
 * Formats 255 as four padded hex digits and 1.234 with a sign and two decimals, then scans 440 out
 * of text.
 */
#include "core/ZuException.h"
#include "core/ZuString.h"
#include "core/ZuStringFormatter.h"
#include "core/ZuStringScanner.h"

#include <gtest/gtest.h>

TEST(StringSmoke, FormatAndScan) {
    EXPECT_TRUE(ZuFormat("x{0x;04}y", 255) == "x00FFy");
    EXPECT_TRUE(ZuFormat("{0;+.2}", 1.234) == "+1.23");
    double v = 0;
    ZuStringScanner::Create("{0} Hz", "440 Hz").ReadDouble(v);
    EXPECT_EQ(v, 440.0);
}
