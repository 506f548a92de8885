// Tree rows painted into the headless frame: lines, crosses and check boxes where the geometry
// puts them; a golden picture of an open tree with checks (ZU_WRITE_GOLDEN=1 writes it again);
// and the mouse handler's exclusive hold while another thread reads the tree.

#include "test_tree_support.h"

#include "graphics/images/ZuBitmap.h"
#include "support/GoldenPicture.h"

#include <atomic>
#include <thread>

using namespace ZuTreeTest;

namespace {

// root (a (a1, a2 (a21)), b, c), a2 closed below a21 so rows stay few; checks on a1 and c.
const std::string kTree = "<treecontrol itemchecks=\"1\"><item text=\"root\">" +
                          Item("a", Item("a1", "", "check=\"1\"") + Item("a2", Item("a21"))) + Item("b") +
                          Item("c", "", "check=\"2\"") + "</item></treecontrol>";

class TreeDrawing : public TreeGui {
protected:
    void PaintNow(ZuTreeControl* tree) {
        tree->Invalidate();
        ws.PumpMessages(window.get());
        frame = ws.GetFrameBuffer(window.get());
        ASSERT_NE(frame, nullptr);
    }
    uint32_t At(ZuTreeControl* tree, int32_t x, int32_t y) const {
        return frame->PixelAt(tree->windowOriginX + x, tree->windowOriginY + y).Value();
    }
    ZuTreeControlItem* Row(ZuTreeControl* tree, int32_t index) { return tree->GetItemAt(index); }
    ZuRect RectOf(ZuTreeControl* tree, ZuTreeControlItem* item) {
        ZuRect r;
        EXPECT_GE(tree->GetItemRect(item, r), 0);
        return r;
    }
    // The x of the vertical line in the column of the item's parent.
    static int32_t LineX(ZuTreeControl* tree, ZuTreeControlItem* item) {
        return tree->clientRect.x1 + tree->leftMargin + (tree->ColumnOf(item) - 1) * tree->indent + tree->lineOffset;
    }

    const ZuBitmap* frame = nullptr;
};

} // namespace

TEST_F(TreeDrawing, LinesCrossesAndBoxesStandWhereTheGeometrySays) {
    ZuTreeControl* tree = OpenWindowWithTree(kTree);
    tree->SetSelectedItem(Row(tree, 0), false);
    PaintNow(tree);
    const uint32_t line = TreeStyle::Line().Value();
    // Rows: root a a1 a2 a21 b c.
    ZuTreeControlItem* a = Row(tree, 1);
    ZuTreeControlItem* a1 = Row(tree, 2);
    ZuTreeControlItem* a21 = Row(tree, 4);
    ZuTreeControlItem* c = Row(tree, 6);
    ASSERT_EQ(Name(c), "c");
    const uint32_t white = ListStyle::Background(0, false).Value();

    // a has a next sibling: its line runs the whole row, its open cross sits on the middle.
    const ZuRect ra = RectOf(tree, a);
    const int32_t va = LineX(tree, a), cya = (ra.y1 + ra.y2) / 2;
    EXPECT_EQ(At(tree, va, ra.y1), line);
    EXPECT_EQ(At(tree, va, ra.y2), line);
    EXPECT_EQ(At(tree, va, cya), TreeStyle::Cross(true).Value());
    EXPECT_EQ(At(tree, va - tree->crossSize / 2, cya - tree->crossSize / 2), TreeStyle::Cross(true).Value());
    EXPECT_EQ(At(tree, va - tree->crossSize / 2 - 1, cya), white);

    // c is last: the line stops at the middle; no cross without children.
    const ZuRect rc = RectOf(tree, c);
    const int32_t vc = LineX(tree, c), cyc = (rc.y1 + rc.y2) / 2;
    EXPECT_EQ(At(tree, vc, rc.y1), line);
    EXPECT_EQ(At(tree, vc, cyc + 1), white);
    EXPECT_EQ(At(tree, vc - 1, cyc), white);
    // The horizontal line ends lineGap before the content.
    const int32_t bc = tree->ContentX(c);
    EXPECT_EQ(At(tree, bc - tree->lineGap, cyc), line);
    EXPECT_EQ(At(tree, bc - tree->lineGap + 1, cyc), white);
    // Its third-state box.
    const ZuRect box = tree->CheckBoxRect(c, rc.y1);
    EXPECT_EQ(At(tree, box.x1, box.y1), ListStyle::Box(2).Value());
    EXPECT_EQ(At(tree, box.x2, box.y2), ListStyle::Box(2).Value());

    // a21: its parent a2 is last (no line in a2's column), a has a sibling (a line in a's).
    const ZuRect r21 = RectOf(tree, a21);
    const int32_t v21 = LineX(tree, a21);
    EXPECT_EQ(At(tree, v21 - tree->indent, r21.y2), white);
    EXPECT_EQ(At(tree, v21 - 2 * tree->indent, r21.y2), line);
    // a1 under a: a's column carries on.
    const ZuRect r1 = RectOf(tree, a1);
    EXPECT_EQ(At(tree, LineX(tree, a1) - tree->indent, r1.y2), line);
    // The selected root row is drawn selected.
    const ZuRect rr = RectOf(tree, Row(tree, 0));
    EXPECT_EQ(At(tree, rr.x2 - 3, rr.y1), ListStyle::Background(ZuTreeItemFlag::Selected, true).Value());
}

TEST_F(TreeDrawing, AnOpenTreeWithChecksMatchesItsGoldenPicture) {
    ZuTreeControl* tree = OpenWindowWithTree(kTree);
    tree->SetSelectedItem(Row(tree, 2), false);
    PaintNow(tree);
    ExpectMatchesGolden(*frame, *tree, std::string(ZU_TEST_DATA_DIR) + "/tree_open_checks.png");
}

TEST_F(TreeDrawing, MouseHandlerTakesTheLockExclusiveWhileAnotherThreadReads) {
    ZuTreeControl* tree = OpenWindowWithTree(FlatTree(40));
    std::atomic<bool> stop{false};
    std::atomic<int64_t> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            ZuTreeControlItem* top = tree->GetTopItem();
            ZuTreeControlItem* selected = tree->GetSelectedItem();
            (void)tree->GetItemIndex(selected);
            (void)tree->GetItemAtY(30);
            ZuRect r;
            (void)tree->GetItemRect(top, r);
            reads.fetch_add(1);
        }
    });
    // Wait until the reader is running, then click rows and scroll.
    while (reads.load() == 0) std::this_thread::yield();
    for (int32_t i = 0; i < 30; ++i) {
        ZuSystemEvent press = ClickAt(*tree, tree->GetItemAtY(tree->clientRect.y1 + 25), 120);
        press.x += tree->windowOriginX;
        press.y += tree->windowOriginY;
        tree->OnEvent(press);
        ZuSystemEvent down = KeyOf(ZuSystemEvent::KeyPressed, 0x22);
        tree->OnEvent(down);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(Name(tree->GetSelectedItem()), "n39");
    events.Take();
}
