#pragma once

// What the tree tests share: the list style with rows of 20 and check boxes of 12 pixels that
// also paints tree lines and crosses flat, a record of the trees' posted events, and a fixture
// that builds trees from "treecontrol" elements.

#include "test_list_support.h"

#include "ZuStringTestSupport.h"
#include "gui/trees/ZuTreeControl.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "support/ParseXml.h"

#include <memory>
#include <string>
#include <vector>

namespace ZuTreeTest {

using namespace ZuListTest;

class TreeStyle : public ListStyle {
public:
    using ListStyle::ListStyle;
    static constexpr int32_t kContentBorderY = 2;
    // The default row height the trees made from now on read.
    int32_t rowHeight = kRowHeight;
    static ZuColor Line() { return ZuColor(0xFF, 0x00, 0x00, 0xFF); }
    static ZuColor Cross(bool open) { return open ? ZuColor(0x00, 0xC0, 0x00, 0xFF) : ZuColor(0x00, 0x60, 0x00, 0xFF); }
    int32_t GetStdSize(int32_t index) override {
        if (index == 8) return rowHeight;
        if (index == 9) return kBox;
        // Content borders that leave the font's line inside a row of 20.
        if (index == 5) return kContentBorderY;
        return ListStyle::GetStdSize(index);
    }
    void DrawTreeLine(ZuControl*, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        drawer->FillRectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), Line(),
                              ZuColorOp::Copy);
    }
    void DrawTreeExpander(ZuControl*, ZuDrawer* drawer, const ZuRect& r, int32_t, int32_t, bool open) override {
        drawer->FillRectangle(r.x1, r.y1, r.x2, r.y2, Cross(open), ZuColorOp::Copy);
    }
};

class TreeEvents : public PostedEvents {
public:
    template <typename Tree>
    void Listen(Tree& tree) {
        using I = typename Tree::Item;
        tree.SelectionEvent.Connect(this, &TreeEvents::OnSelection);
        tree.CheckEvent.Connect(this, &TreeEvents::template OnItem<I, 'c'>);
        tree.OpenEvent.Connect(this, &TreeEvents::template OnItem<I, 'o'>);
        tree.ScrollEvent.Connect(this, &TreeEvents::OnScroll);
    }
    void OnSelection(ZuOnNotifyParams*) { seen.push_back("selection"); }
    void OnScroll(ZuOnNotifyParams*) { seen.push_back("scroll"); }
    template <typename I, char kind>
    void OnItem(ZuOnItemParams<I*>*) {
        seen.push_back(kind == 'c' ? "check" : "open");
    }
};

// The text of a plain tree's item.
inline std::string TextOf(const ZuTreeControlItem* item) {
    return item ? ZuTest::Utf8(item->content.GetText()) : std::string("(null)");
}

class TreeGui : public StyledGui<TreeStyle> {
protected:
    using Loader = ZuControl::ZuXmlLoader;
    ~TreeGui() override { CloseWindow(); }
    // A "treecontrol" element built by the loader below parent, five rows of 20 at (2, 2);
    // its events recorded from here on.
    ZuTreeControl* Load(const std::string& text) {
        document = ParseXml(text);
        const Loader::Creator* creator = Loader::FindCreator(document.get());
        EXPECT_NE(creator, nullptr);
        if (!creator) return nullptr;
        creator->Create(&parent, document.get(), false);
        auto* tree = dynamic_cast<ZuTreeControl*>(parent.Child(parent.ChildCount() - 1));
        if (!tree) return nullptr;
        SetClient(*tree, ZuRect(2, 2, 201, 101));
        events.Listen(*tree);
        events.Take();
        return tree;
    }
    // A 400 × 300 window at (100, 50) whose client control is a tree read from text.
    ZuTreeControl* OpenWindowWithTree(const std::string& text) {
        ZuWindow* w = NewWindow();
        document = ParseXml(text);
        auto* tree = new ZuTreeControl(w, ZuString("tree"));
        tree->LoadFromXml(document.get());
        ShowWithClient(tree);
        events.Listen(*tree);
        events.Take();
        return tree;
    }
    // The middle of the item's row at column x (own coordinates).
    template <typename Tree>
    static ZuSystemEvent ClickAt(Tree& tree, typename Tree::Item* item, int32_t x,
                                 int32_t kind = ZuSystemEvent::LeftPress) {
        ZuRect r;
        EXPECT_GE(tree.GetItemRect(item, r), 0);
        return MouseAt(kind, x, (r.y1 + r.y2) / 2);
    }
    // The texts of the rows shown, top to bottom.
    template <typename Tree>
    static std::vector<std::string> Rows(Tree& tree) {
        std::vector<std::string> out;
        auto* at = tree.GetTopItem();
        for (int32_t i = 0; at && i < tree.visibleRows; ++i, at = tree.GetNextItem(at)) out.push_back(Name(at));
        return out;
    }
    static std::string Name(const ZuTreeControlItem* item) { return TextOf(item); }

    std::unique_ptr<ZuXMLItem> document;
    ZuControl parent{nullptr, ZuString("parent")};
    TreeEvents events;
};

// "<item text='NAME'>…</item>" helpers.
inline std::string Item(const std::string& text, const std::string& inner = "", const std::string& attrs = "") {
    return "<item text=\"" + text + "\"" + (attrs.empty() ? "" : " " + attrs) + ">" + inner + "</item>";
}

// A tree with items "n0" … "n{count-1}" directly below a hidden root.
inline std::string FlatTree(int32_t count, const std::string& attrs = "showroot=\"0\"") {
    std::string items;
    for (int32_t i = 0; i < count; ++i) items += Item("n" + std::to_string(i));
    return "<treecontrol " + attrs + "><item>" + items + "</item></treecontrol>";
}

} // namespace ZuTreeTest
