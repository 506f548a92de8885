/*
 * Drives the tab strip and the related selector in a headless window and checks geometry,
 * scrolling, input, saved state, XML loading and painting. The TabSets fixture builds a laid-out
 * tab set, Send feeds it synthetic events through the window, and Changes counts its
 * notifications. Notifications wait in a global event queue, so a test has to run that queue, as
 * Take does, before it can judge whether one was posted. Expected widths are worked out from the
 * style constants, with D = 12 + 13 − 14 = 11 as what a tab adds to its own width in the step to
 * its neighbour.
 */
#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSelector.h"
#include "gui/widgets/tabs/ZuTabSet.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/HeadlessGui.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/gui/support/PopupDoubles.h"
#include "values/number/ZuValueNumber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

// The flat style's metrics are their indexes: borders 12 and 13, overlap 14.
constexpr int32_t L = 12, R = 13, O = 14, D = L + R - O;

// Counts change notifications. Take runs the global queue first, because a posted notification may
// not have reached On yet, then hands back the count and sets it to 0. A Take left out would add
// its events to the next result.
class Changes : public ZuEventTarget {
public:
    void On(ZuOnNotifyParams*) { ++count; }
    int Take() {
        ZuEventProcessor::Global().Process();
        const int n = count;
        count = 0;
        return n;
    }
    int count = 0;
};

// Keeps the key codes of the shortcuts it receives in order of arrival, so a test sees both how
// many came and which.
class KeyListener : public ZuEventTarget {
public:
    void OnKey(ZuOnKeyboardShortcutParams* p) { keys.push_back(p->keyCode); }
    std::vector<int32_t> keys;
};

class TabSets : public HeadlessGui {
protected:
    TabSets() : window(MakeWindow("w", 600, 200)) {}

    // A tab set whose strip (the client clip rectangle without buttons) is stripWidth wide.
    ZuTabSet* Make(bool fitAll, int32_t tabs, int32_t tabWidth, int32_t stripWidth) {
        auto* t = new ZuTabSet(window.get(), ZuString("tabs"), fitAll);
        for (int32_t i = 0; i < tabs; ++i) {
            const std::string text = "Tab" + std::to_string(i);
            t->AddTab(ZuContent::FromString(ZuString::FromUTF8(text.c_str()), 0), nullptr, tabWidth);
        }
        // The border is added on both sides so that the strip itself comes out at stripWidth;
        // visible scroll buttons then take their room from it.
        Place(t, 10, 30, stripWidth + 2 * FlatStyle::kBorder, 24);
        t->ComputeMinimalSizeTree();
        Layout(t);
        // Connected last, so adding the tabs and the first layout are not counted: the first Take
        // of a test sees its own actions alone.
        t->changeEvent.Connect(&changes, &Changes::On);
        return t;
    }
    // Twice: the buttons' visibility, set by the first, narrows the strip of the second.
    static void Layout(ZuControl* c) {
        c->UpdatePlacement();
        c->UpdatePlacement();
    }
    // x2 is the last pixel inside, hence the + 1: a rectangle from 0 to 149 is 150 wide.
    static int32_t Width(const ZuRect& r) { return r.x2 - r.x1 + 1; }
    // x and y are relative to the control; its origin is added because the event goes to the
    // window, which routes it. A nonzero result means the event was consumed. For keys the tests
    // call SetFocus first and leave x and y at 0.
    int32_t Send(ZuControl* c, int32_t kind, int32_t x, int32_t y, int32_t code = 0) {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = c->windowOriginX + x;
        e.y = c->windowOriginY + y;
        e.code = code;
        return window->DispatchEvent(e);
    }
    // Wraps a plain value for SetSelected. It does not replace an external binding: while one is
    // in place, the value is written through to the outside variable.
    static ZuValueBinding<int32_t> Assign(int32_t v) { return ZuValueBinding<int32_t>::Own(v); }

    // Declared before the window, so it is built first and destroyed after it.
    MenuRecorder menus;
    std::unique_ptr<ZuWindow> window;
    Changes changes;
};

TEST_F(TabSets, FitAllSharesTheStripEquallyOrTheSpareWidthInTabOrder) {
    // Equal widths: f = 149 − 2·11 − 25 = 102, a third each.
    ZuTabSet* equal = Make(true, 3, 10, 150);
    EXPECT_FALSE(equal->leftButton->GetFlag(ZuControlFlag::Visible)) << "fit all: no scroll buttons";
    ASSERT_EQ(Width(equal->GetStripRect()), 150);
    // 34 is 102 / 3. The rectangle also holds both borders, so it is 34 + 12 + 13 + 1 = 60 wide,
    // while the next tab starts only 34 + 11 = 45 further on.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Width(equal->GetTabRect(i)), 34 + L + R + 1) << i;
    EXPECT_EQ(equal->GetTabRect(1).x1 - equal->GetTabRect(0).x2, D - (L + R) + (34 - 34)) << "neighbours overlap";
    // Starts with bits set, so the 0 expected below must have been written by GetPlasticity.
    uint32_t bits = 9;
    equal->GetPlasticity(bits);
    EXPECT_EQ(bits, 0u);
    delete equal;

    // Fit all alone: 10 spare pixels go 3, 3, 4.
    const int32_t needed = 3 * (10 + D) + 3;
    ZuTabSet* shared = Make(true, 3, 10, needed + 10);
    // No layout is run after this change: GetTabRect works from the current fields.
    shared->equalWidths = false;
    std::vector<int32_t> shares;
    // The strip is 3 · 21 + 3 + 10 = 76 wide. Taking the 10 + 12 + 13 + 1 = 36 of an unstretched
    // tab from each rectangle leaves its share; 10 does not divide by 3, so the last tab gets the
    // odd pixel.
    for (int32_t i = 0; i < 3; ++i) shares.push_back(Width(shared->GetTabRect(i)) - (10 + L + R + 1));
    EXPECT_EQ(shares, (std::vector<int32_t>{3, 3, 4}));
    EXPECT_EQ(shared->HitTestTab(shared->GetTabRect(1).x1, 5), 0) << "the overlap belongs to the first";
}

// Five tabs of 40 need 5 · 40 + 4 · 11 + 25 + 1 = 270 pixels, more than the strip has. The enabled
// buttons tell at which end tabs are hidden: the left one is off at offset 0, the right one once
// the last tab is flush.
TEST_F(TabSets, WithoutFitAllTheSelectionScrollsIntoViewAndTheButtonsFollow) {
    ZuTabSet* t = Make(false, 5, 40, 200);
    EXPECT_TRUE(t->leftButton->GetFlag(ZuControlFlag::Visible));
    const ZuRect C = t->GetStripRect();
    EXPECT_LT(Width(C), 200) << "the buttons take their room";
    EXPECT_EQ(t->scrollOffset, 0);
    EXPECT_FALSE(t->leftButton->IsEnabled());
    EXPECT_TRUE(t->rightButton->IsEnabled());

    // The second argument asks for a notification; the selection scrolls into view with or without
    // it.
    t->SetSelected(Assign(4), true);
    EXPECT_EQ(t->GetTabRect(4).x2, C.x2) << "the last tab flush with the right edge";
    EXPECT_GT(t->scrollOffset, 0);
    EXPECT_TRUE(t->leftButton->IsEnabled());
    EXPECT_FALSE(t->rightButton->IsEnabled());
    EXPECT_EQ(changes.Take(), 1);

    t->SetSelected(Assign(0), false);
    EXPECT_EQ(t->scrollOffset, 0);
    EXPECT_FALSE(t->leftButton->IsEnabled());
    EXPECT_EQ(changes.Take(), 0) << "no notify asked";

    // The right button scrolls one tab on, the left one back.
    t->ScrollRight();
    const int32_t offset = t->scrollOffset;
    EXPECT_GT(offset, 0);
    t->ScrollLeft();
    EXPECT_LT(t->scrollOffset, offset);

    // Pages: only the selected one shows.
    ZuControl pageA(window.get(), ZuString("a")), pageB(window.get(), ZuString("b"));
    auto* paged = new ZuTabSet(window.get(), ZuString("paged"), true);
    paged->AddTab(ZuContent::FromText("A", 0), &pageA, 20);
    paged->AddTab(ZuContent::FromText("B", 0), &pageB, 20);
    paged->SetSelected(Assign(1), false);
    EXPECT_FALSE(pageA.GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(pageB.GetFlag(ZuControlFlag::Visible));
    // Deleted before pageA and pageB leave the scope, so this set does not outlive the pages its
    // tabs point to.
    delete paged;
}

TEST_F(TabSets, ClicksKeysAndTheTabMenu) {
    ZuTabSet* t = Make(false, 3, 30, 300);
    // Tab 0 still owns the first pixels of this rectangle. The overlap is 14, so the offset of 20
    // used below lands on tab 1.
    const ZuRect tab1 = t->GetTabRect(1);
    // Past the overlap with tab 0.
    EXPECT_TRUE(Send(t, ZuSystemEvent::LeftPress, tab1.x1 + 20, 5));
    Send(t, ZuSystemEvent::LeftRelease, tab1.x1 + 20, 5);
    EXPECT_EQ(t->GetSelected(), 1);
    EXPECT_EQ(t->hotTab, 1);
    EXPECT_EQ(changes.Take(), 1);
    ZuCursor* custom = nullptr;
    EXPECT_EQ(t->GetCursor(tab1.x1 + 20, 5, custom), ZuStdCursor::Link);

    // The arrows at either end: nothing happens, nothing is posted.
    t->SetFocus();
    EXPECT_TRUE(Send(t, ZuSystemEvent::KeyPressed, 0, 0, 0x27));
    EXPECT_EQ(t->GetSelected(), 2);
    EXPECT_EQ(changes.Take(), 1);
    // Already on the last tab: the key is consumed all the same. The Take after the 0x25 at tab 0
    // covers both ends together.
    EXPECT_TRUE(Send(t, ZuSystemEvent::KeyPressed, 0, 0, 0x27));
    EXPECT_TRUE(Send(t, ZuSystemEvent::KeyReleased, 0, 0, 0x27));
    t->SetSelected(Assign(0), false);
    EXPECT_TRUE(Send(t, ZuSystemEvent::KeyPressed, 0, 0, 0x25));
    EXPECT_EQ(t->GetSelected(), 0);
    EXPECT_EQ(changes.Take(), 0);

    // The right button lists every tab in "MixerModeMenu"; the choice selects and posts.
    EXPECT_TRUE(Send(t, ZuSystemEvent::RightPress, 5, 5));
    EXPECT_TRUE(Send(t, ZuSystemEvent::RightRelease, 5, 5));
    ZuPopupChoice* menu = menus.Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ZuTest::Utf8(menu->Name()), "MixerModeMenu");
    EXPECT_EQ(MenuRecorder::Texts(menu), (std::vector<std::string>{"Tab0", "Tab1", "Tab2"}));
    // Plays the user's choice; the entry's index is also the tab's index.
    menu->Close(2);
    EXPECT_EQ(t->GetSelected(), 2);
    EXPECT_EQ(changes.Take(), 1);

    // With fit all: consumed, no menu.
    t->SetFitAll(true);
    // Taken first, since the menu opened above is already in the count.
    const int shown = menus.shown;
    EXPECT_TRUE(Send(t, ZuSystemEvent::RightPress, 5, 5));
    EXPECT_TRUE(Send(t, ZuSystemEvent::RightRelease, 5, 5));
    EXPECT_EQ(menus.shown, shown);
}

// Three tabs allow 0 to 2, so a saved 9 ends at 2 and "-4x" at 0.
TEST_F(TabSets, StateClampsTheSelectionAndPostsNothing) {
    ZuTabSet* t = Make(true, 3, 20, 200);
    ZuXMLItem state(ZuString("tabs"));
    state.SetAttribute(ZuString("selected"), ZuString("9"));
    t->LoadState(&state);
    EXPECT_EQ(t->GetSelected(), 2);
    EXPECT_EQ(changes.Take(), 0);
    state.SetAttribute(ZuString("selected"), ZuString("-4x"));
    t->LoadState(&state);
    EXPECT_EQ(t->GetSelected(), 0);
    ZuXMLItem saved(ZuString("tabs"));
    t->SetSelected(Assign(1), false);
    EXPECT_TRUE(t->SaveState(&saved));
    EXPECT_EQ(ZuTest::Utf8(saved.GetAttributeOrEmpty(ZuString("selected"))), "1");

    // An outside variable: bound, clamped, and unbound again.
    int32_t outside = 7;
    // Binding clamps at once and writes back: the outside 7 becomes 2.
    t->SetSelected(ZuValueBinding<int32_t>::External(outside), false);
    EXPECT_EQ(outside, 2);
    t->SetSelected(Assign(0), false);
    EXPECT_EQ(outside, 0);
    t->SetSelected(ZuValueBinding<int32_t>::OwnUninitialised(), false);
    // The 1 was stored by Assign(1) before the outside variable was bound; the values written
    // through the binding did not touch the set's own integer.
    EXPECT_EQ(t->GetSelected(), 1) << "its own integer again";
}

TEST_F(TabSets, LeavingKeepsTheHotTabAndAPageShortcutWorksOnTheTabs) {
    auto* page = new ZuControl(window.get(), ZuString("page"));
    ZuTabSet* t = Make(true, 2, 20, 200);
    t->tabs[0]->page = page;
    t->Update();
    const ZuRect tab0 = t->GetTabRect(0);
    Send(t, ZuSystemEvent::Move, tab0.x1 + 5, 5);
    EXPECT_EQ(t->hotTab, 0);
    // Handed straight to the control, with no position to route by. The selector behaves
    // differently: on leaving, its hotItem goes back to -1.
    ZuSystemEvent leave;
    leave.kind = ZuSystemEvent::Leave;
    t->OnEvent(leave);
    EXPECT_EQ(t->hotTab, 0) << "kept until the mouse comes back";

    KeyListener listener;
    page->keyboardShortcutEvent.ConnectHandler(ZuKeyboardShortcut::Make(&listener, &KeyListener::OnKey, 'P', 0));
    t->SetFocus();
    ASSERT_TRUE(t->HasFocus());
    // The focus is on the tab set, not on the page; the set offers the key to the page of the
    // selected tab. Process has to run before the listener is read.
    EXPECT_TRUE(Send(t, ZuSystemEvent::KeyPressed, 0, 0, 'P'));
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(listener.keys, (std::vector<int32_t>{'P'}));
    EXPECT_TRUE(Send(t, ZuSystemEvent::KeyReleased, 0, 0, 'P'));
    t->SetSelected(Assign(1), false);
    EXPECT_FALSE(Send(t, ZuSystemEvent::KeyPressed, 0, 0, 'P')) << "the other tab has no page";
}

TEST_F(TabSets, XmlItemsBecomeTabs) {
    const std::string text =
        "<w><tabset fitallbuttons='1'><items><item text='One' size='30'/><item text='Two' size='-5'/></items>"
        "</tabset><tabset/></w>";
    const auto doc = ParseXml(text);
    ZuControl root(nullptr, ZuString("w"));
    root.LoadFromXml(doc.get());
    ASSERT_EQ(root.ChildCount(), 2);
    auto* t = dynamic_cast<ZuTabSet*>(root.Child(0));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->fitAll);
    ASSERT_EQ(t->TabCount(), 2);
    EXPECT_EQ(t->tabs[0]->width, 30);
    EXPECT_EQ(ZuTest::Utf8(t->tabs[1]->content.GetText()), "Two");
    auto* plain = dynamic_cast<ZuTabSet*>(root.Child(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->fitAll);
    EXPECT_EQ(plain->TabCount(), 0);
}

TEST_F(TabSets, PaintDrawsTheSelectedTabLastAndClipsTabsToTheStrip) {
    ZuTabSet* t = Make(false, 5, 40, 200);
    t->SetSelected(Assign(1), false);
    // Set after SetSelected, which adjusts the offset itself. At 30, tab 0 is cut at the left but
    // still partly visible.
    t->scrollOffset = 30;
    ZuBitmap target(t->sizex, t->sizey);
    ZuDrawerToZuBitmap drawer(&target);
    log.Clear();
    t->PaintContent(&drawer);
    std::vector<std::string> drawn = log.With("DrawTab(");
    ASSERT_FALSE(drawn.empty());
    const ZuRect tab1 = t->GetTabRect(1);
    EXPECT_EQ(drawn.back(), "DrawTab(tabs," + std::to_string(tab1.x1) + ",0," + std::to_string(tab1.x2) + "," +
                                std::to_string(t->GetEffectiveHeight() - 1) + ",1)")
        << "the selected tab last, over its neighbours";
    int32_t current = 0;
    // The last field of a logged call is 1 for the selected tab, so the character before the
    // closing bracket decides.
    for (const std::string& d : drawn) current += d.back() == ')' && d[d.size() - 2] == '1';
    EXPECT_EQ(current, 1);
    // Tabs wholly outside the strip are not drawn.
    const ZuRect C = t->GetStripRect();
    int32_t visible = 0;
    for (int32_t i = 0; i < 5; ++i) {
        const ZuRect r = t->GetTabRect(i);
        // Both ends are inclusive: one column shared with the strip is enough for a tab to be
        // drawn.
        visible += r.x2 >= C.x1 && r.x1 <= C.x2;
    }
    EXPECT_EQ(static_cast<int32_t>(drawn.size()), visible);
}

// --- Selector ------------------------------------------------------------------------------

TEST_F(TabSets, SelectorMirrorsItsSourceAndSharesItsWidth) {
    // 0 … 3 holds four items; 1.5 is the position 0.5, which rounds up to item 2.
    auto* source = new ZuValueDouble(ZuValueBinding<double>::Own(1.5), 0.0, 3.0);
    auto* s = new ZuSelector(window.get(), ZuString("s"), source, true);
    EXPECT_EQ(s->ItemCount(), 4);
    EXPECT_EQ(s->GetSelected(), 2);
    EXPECT_EQ(s->controlType, ZuControlType::NoBackground);
    ZuCursor* custom = nullptr;
    EXPECT_EQ(s->GetCursor(0, 0, custom), ZuStdCursor::Link);

    // Without a source the items are added by hand. 100 / 3 = 33 leaves one pixel for the last
    // item, and index 3, past the end, yields an empty rectangle.
    auto* row = new ZuSelector(window.get(), ZuString("row"), nullptr, false);
    for (const char* item : {"a", "b", "c"}) row->AddItem(ZuContent::FromText(item, 0));
    Place(row, 10, 100, 100 + 2 * FlatStyle::kBorder, 20);
    row->UpdatePlacement();
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < 3; ++i) widths.push_back(Width(row->GetItemRect(i)));
    EXPECT_EQ(widths, (std::vector<int32_t>{33, 33, 34}));
    EXPECT_TRUE(row->GetItemRect(3).IsEmpty());
    row->vertical = true;
    EXPECT_EQ(row->GetItemRect(0).x1, row->clientClipRect.x1);

    // A click selects, updates the source and posts; leaving takes the shade away.
    Place(s, 10, 30, 104, 20);
    s->UpdatePlacement();
    s->changeEvent.Connect(&changes, &Changes::On);
    const ZuRect first = s->GetItemRect(0);
    Send(s, ZuSystemEvent::LeftPress, first.x1 + 2, 5);
    Send(s, ZuSystemEvent::LeftRelease, first.x1 + 2, 5);
    EXPECT_EQ(s->GetSelected(), 0);
    // Items 0 to 3 stand for the values 0.0 to 3.0. In the same way the saved 12 below is clamped
    // to item 3 and puts 3.0 into the source.
    EXPECT_EQ(source->GetValue(), 0.0);
    EXPECT_EQ(changes.Take(), 1);
    const ZuRect last = s->GetItemRect(3);
    Send(s, ZuSystemEvent::Move, last.x1 + 2, 5);
    EXPECT_EQ(s->hotItem, 3);
    ZuSystemEvent leave;
    leave.kind = ZuSystemEvent::Leave;
    s->OnEvent(leave);
    EXPECT_EQ(s->hotItem, -1);

    ZuXMLItem state(ZuString("s"));
    state.SetAttribute(ZuString("selected"), ZuString("12"));
    s->LoadState(&state);
    EXPECT_EQ(s->GetSelected(), 3);
    EXPECT_EQ(source->GetValue(), 3.0);
    EXPECT_EQ(changes.Take(), 0);
}

// The largest channel moves by 40 and the others keep their ratio to it: 200 drops to 160, a
// factor of 0.8, so 100 and 50 become 80 and 40; 100 rises to 140, a factor of 1.4, so 50 becomes
// 70. Black has no ratio to keep, and its three colour channels all become 40. Alpha stays as it
// was.
TEST_F(TabSets, StyledSelectionColourMovesTheLargestChannelForty) {
    struct Case {
        ZuColor c1, c2;
    };
    // ZuColor takes blue, green, red, alpha.
    for (Case c : {Case{ZuColor(50, 100, 200, 99), ZuColor(40, 80, 160, 99)},
                   Case{ZuColor(0, 50, 100, 255), ZuColor(0, 70, 140, 255)},
                   Case{ZuColor(0, 0, 0, 7), ZuColor(40, 40, 40, 7)}}) {
        const ZuColor c2 = ZuSelector::SelectionColor(c.c1);
        EXPECT_EQ(c2.R, c.c2.R);
        EXPECT_EQ(c2.G, c.c2.G);
        EXPECT_EQ(c2.B, c.c2.B);
        EXPECT_EQ(c2.A, c.c2.A);
    }
}

} // namespace
