#include "gui/lists/ZuSTMLListBoxItem.h"
#include "gui/widgets/ZuContentMeasure.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

namespace {
class Row : public ZuSTMLListBoxItem {
public:
    ZuString CreateContent(ZuControl*, bool selected) override {
        ++made;
        return selected ? ZuString("<b>chosen</b>") : ZuString("<i>plain</i>");
    }
    int made = 0;
};
} // namespace

// The content is made once, from the state of the first call, and shared from then on.
TEST(ZuSTMLListBoxItem, MakesItsContentOnceAndSharesIt) {
    for (uint8_t first : {uint8_t(0x08), uint8_t(0x00)}) {
        Row row;
        ZuContent a = row.GetContent(nullptr, first);
        ZuContent b = row.GetContent(nullptr, static_cast<uint8_t>(first ^ 0x08));
        EXPECT_EQ(row.made, 1);
        EXPECT_EQ(a.Data(), b.Data());
        EXPECT_EQ(a.References(), 3); // the item's, a and b
        EXPECT_FALSE(a.IsEmpty());
        // The toolkit's tests run without the markup library: the markup is the row's text.
        ASSERT_EQ(ZuGetContentMarkupService(), nullptr);
        EXPECT_EQ(ZuTest::Utf8(a.GetText()), first ? "<b>chosen</b>" : "<i>plain</i>");
        const int kept = a.References();
        { ZuContent c = row.GetContent(nullptr, 0); }
        EXPECT_EQ(a.References(), kept);
    }
}
