// The window lock around a list: while another thread holds it shared, queries and painting
// run, and changes wait until it lets go.

#include "test_list_support.h"

#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "tests/gui/support/LockTestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace ZuListTest;

namespace {

// Counts the rows it is asked to paint.
class CountingList : public ZuStringListBox {
public:
    using ZuStringListBox::ZuStringListBox;
    void PaintItem(ZuDrawer* drawer, const ZuRect& rect, int32_t index) override {
        ++painted;
        ZuStringListBox::PaintItem(drawer, rect, index);
    }
    int painted = 0;
};

class ListLocking : public ListGui {};

} // namespace

TEST_F(ListLocking, QueriesAndPaintingRunWhileChangesWaitForAnotherReader) {
    ZuControl root(nullptr, ZuString("root"));
    root.lock = new ZuERWLock();
    root.sizex = 300;
    root.sizey = 200;
    auto* list = new CountingList(&root, ZuString("list"));
    AddRows(*list, 20);
    list->itemHeight = 20;
    SetClient(*list, ZuRect(2, 2, 201, 101));
    ZuBitmap target(300, 200);
    ZuDrawerToZuBitmap bitmapDrawer(&target);
    const ZuRect all(0, 0, 299, 199);
    bitmapDrawer.SetClipRect(&all);
    ZuDrawer* drawer = &bitmapDrawer;

    {
        SharedHolder holder(root.lock);
        EXPECT_EQ(list->GetItemCount(), 20);
        EXPECT_EQ(list->HitTest(10, 30), 1);
        EXPECT_EQ(list->GetItemRect(1), ZuRect(2, 22, 201, 41));
        EXPECT_EQ(list->FindItemById(ZuString("ROW 7")), 7);
        EXPECT_EQ(list->GetFirstSelected(), -1);
        list->PaintContent(drawer);
        EXPECT_EQ(list->painted, list->visibleCount);
    }

    const std::pair<const char*, std::function<void()>> writers[] = {
        {"AddItem", [&] { list->AddItem(new ZuStringListBoxItem(ZuString("late"))); }},
        {"SetSelected", [&] { list->SetSelected(4, false); }},
        {"SetCheck", [&] { list->SetCheck(2, 1, false); }},
        {"RemoveItemAt", [&] { list->RemoveItemAt(0); }},
    };
    for (const auto& [name, op] : writers) ExpectWaitsForReader(root.lock, name, op);
    EXPECT_EQ(list->GetItemCount(), 20);
    EXPECT_EQ(list->current, 4);
    EXPECT_EQ(list->GetItem(1)->GetFlags() & 3, 1);
    EXPECT_TRUE(list->GetItem(19)->text.EqualsNoCase(ZuString("late")));
    EXPECT_EQ(root.lock->SharedHolds(), 0);
    EXPECT_EQ(root.lock->ExclusiveHolds(), 0);
}
