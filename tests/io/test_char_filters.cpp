/*
 * Checks the character filters from outside, by running all 65536 UTF-16 units through each one
 * and comparing the accepted set and group number with a table. A second test applies filters to
 * strings and maps attribute names to filter instances. Filters are reached through Instance(),
 * whose address is compared, so one shared object per filter is expected.
 */
#include "IoTestSupport.h"

#include "io/ZuCharFilters.h"

#include <functional>

using namespace ZuIoTest;
using namespace ZuCharFilter;

TEST(CharFilters, AcceptExactlyTheirCharactersAndGroups) {
    struct Case {
        const Interface& filter;
        const char* accepted; // every accepted character below 0x80, in order
        uint8_t groups;
    };
    const Case cases[] = {
        {LettersFilter::Instance(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 1},
        {AlphaFilter::Instance(), " -.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 7},
        {AlphaStrictFilter::Instance(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 3},
        {IntegerHexaFilter::Instance(), "0123456789ABCDEFabcdef", 10},
        {IntegerFilter::Instance(), "-0123456789", 2},
        {FloatFilter::Instance(), "-.0123456789", 6},
    };
    for (const Case& c : cases) {
        std::string accepted;
        for (uint32_t ch = 0; ch < 0x10000; ++ch) {
            if (!c.filter.Accepts(static_cast<char16_t>(ch))) continue;
            // Also guards the narrowing below, which would turn U+0141 into 0x41, a plain 'A'.
            ASSERT_LT(ch, 0x80u) << c.accepted; // nothing beyond ASCII, U+0141 and U+0161 included
            accepted += static_cast<char>(ch);
        }
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(c.filter.GetGroups(), c.groups);
    }
    for (uint32_t ch = 0; ch < 0x10000; ++ch) ASSERT_TRUE(AllFilter::Instance().Accepts(static_cast<char16_t>(ch)));
    EXPECT_EQ(AllFilter::Instance().GetGroups(), 23);
    EXPECT_EQ(&AllFilter::Instance(), &AllFilter::Instance());
}

TEST(CharFilters, FilteringStringsAndTheEditAttribute) {
    ZuString number("-1.5e3");
    number.Filter(FloatFilter::Instance());
    EXPECT_EQ(Utf8(number), "-1.53");
    ZuString mixed(u"+12,5 \u0141x-3", 11);
    // Signs are kept wherever they stand, since characters are judged one by one: "+12,5" leaves
    // 125 and "x-3" leaves -3.
    mixed.Filter(IntegerFilter::Instance());
    EXPECT_EQ(Utf8(mixed), "125-3");
    EXPECT_EQ(&ForAttribute("int"), &IntegerFilter::Instance());
    EXPECT_EQ(&ForAttribute("float"), &FloatFilter::Instance());
    // A hexadecimal filter exists, but "hex" does not select it.
    EXPECT_EQ(&ForAttribute("hex"), &AllFilter::Instance());
    EXPECT_EQ(&ForAttribute(""), &AllFilter::Instance());
}
