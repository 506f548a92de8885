#include "core/ZuException.h"
#include "core/ZuStringList.h"

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
ZuStringList List(const std::vector<const char*>& texts) {
    ZuStringList list;
    for (const char* t : texts) list.Append(ZuString(t));
    return list;
}
} // namespace

// Passes until nothing changes: a replacement bringing another pair's search text is expanded
// in a later pass whatever the order; one bringing its own search text is stopped.
TEST(ZuStringReplaceRepeated, RepeatsPassesUntilNothingChangesAndStopsRunaways) {
    struct Case {
        const char* text;
        std::vector<const char*> search, replacements;
        const char* expected; // or the error
        int32_t count;
    } cases[] = {
        {"{a}", {"{a}", "{b}"}, {"{b}x", "y"}, "yx", 2},
        {"{a}", {"{b}", "{a}"}, {"y", "{b}x"}, "yx", 2},
        {"{A}/{b}/{c}", {"{a}", "{b}"}, {"1", "2"}, "1/2/{c}", 2},
        {"{a}", {"{a}"}, {"{a}{a}"}, "error: The replacements do not come to an end.", 0},
        {"{a}", {"{a}", "{b}"}, {"{b}", "{a}"}, "error: The replacements do not come to an end.", 0},
        {"keep", {"", "x"}, {"boom", "y"}, "keep", 0},
    };
    for (const Case& c : cases) {
        ZuString text(c.text);
        std::string got;
        int32_t count = 0;
        try {
            count = text.ReplaceRepeated(List(c.search), List(c.replacements));
            got = ZuTest::Utf8(text);
        } catch (const ZuException& e) {
            got = "error: " + ZuTest::Utf8(e.Message());
            EXPECT_EQ(ZuTest::Utf8(text), c.text); // left as it was
        }
        EXPECT_EQ(got, c.expected) << c.text;
        if (got.rfind("error", 0) != 0) {
            EXPECT_EQ(count, c.count) << c.text;
        }
    }
}
