/*
 * Checks menu rows, popup chains, window menus and menu bars without a real screen, mostly by
 * sending events or calling methods and then reading the objects' fields. A chain is opened with
 * PopupAt or ShowModalAt, a row is picked by writing its index to current, and ChooseCurrent or a
 * key closes the chain and leaves the result in the root menu. A bar opens its entries' menus with
 * itself as forward target and reports a choice through MenuEvent. Those reports arrive when the
 * event processor runs, so the bar tests drain it before they look at the record. Tests of focus,
 * modal loops and monitors go through the fixture's simulated window system instead of calling
 * OnEvent.
 */
#include "core/ZuEventProcessor.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/menus/ZuComboEditMenuItem.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuBar.h"
#include "gui/menus/ZuMenuItem.h"
#include "gui/menus/ZuWindowMenu.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

// Copies element by element with a plain cast and no conversion. That is enough here because the
// compared texts are ASCII.
std::string Utf8(const ZuString& s) {
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s[i]);
    return out;
}

// Sets a flag when it is deleted: hung on a menu to see when the menu goes.
class DeathFlag : public ZuObject {
public:
    explicit DeathFlag(bool& flag) : flag_(flag) {}
    ~DeathFlag() override { flag_ = true; }

private:
    // Refers to a variable of the test, which must outlive the menu that carries this object.
    bool& flag_;
};

// The flag object is attached as owned, so it is deleted together with the menu and its destructor
// reports the moment. The caller gets a bare pointer and has to give the menu to an owning row or
// delete it.
ZuMenu* WatchedMenu(bool& deleted) {
    auto* m = new ZuMenu(nullptr, ZuString("Menu"));
    m->attachments.Set(0x54657374u, ZuOwnedObject::Owned, new DeathFlag(deleted));
    return m;
}

// --- Menu item ---------------------------------------------------------------------------------

TEST(MenuItem, TextAndIconRowsAreMarkupWithTheTextEscaped) {
    // The icon cell opens the row even when the icon is -1; it then stays empty but keeps its
    // width, so the text cell comes second in every row.
    const std::string head = "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                             "fillalpha=50 padding=3>";
    struct Case {
        const char* text;
        int32_t icon, value;
        std::string markup;
    } cases[] = {
        {"Save", 23, 5, head + "<img icon=save align=center valign=center></td><td valign=center>Save</td></tr>"},
        {"Plain", -1, 0, head + "</td><td valign=center>Plain</td></tr>"},
        {"right", 1, -1, head + "<img icon=right align=center valign=center></td><td valign=center>right</td></tr>"},
        // File and preset names may hold any of these.
        {"a<b> & <c", -1, 3, head + "</td><td valign=center>a&lt;b&gt; &amp; &lt;c</td></tr>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZuMenuItem item(ZuString(c.text), c.icon, c.value);
        EXPECT_EQ(item.value, c.value);
        // The same value that a later test compares by name as ZuListItemFlag::Default.
        EXPECT_EQ(item.GetFlags(), 0x24);
        EXPECT_EQ(item.submenu, nullptr);
        const ZuContentData* d = item.content.Data();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Utf8(d->text), c.markup);
        // The flag has to be set although both sizes are 0: the row states borders of zero, which
        // is not the same as stating none.
        EXPECT_TRUE(d->flags & ZuContentData::HasBorders);
        EXPECT_EQ(d->borderX, 0);
        EXPECT_EQ(d->borderY, 0);
        EXPECT_TRUE(item.GetId().IsEmpty());
    }
}

TEST(MenuItem, TitleAndInfoRowsPutTheTitleInBoldOverTheInfo) {
    const std::string head = "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                             "fillalpha=50 padding=3>";
    // Title and info are escaped separately before the markup is built around them. The brackets
    // of the title and the ampersand of the info must come out as entities, while the bold and
    // paragraph tags stay real tags.
    ZuMenuItem item(ZuString("Preset <1>"), ZuString("by A & B"), -1, 4);
    EXPECT_EQ(item.value, 4);
    EXPECT_EQ(item.GetFlags(), 0x24);
    EXPECT_EQ(Utf8(item.content.Data()->text),
              head + "</td><td valign=center autosize=1><p><b>Preset &lt;1&gt;</b><p>by A &amp; B</td></tr>");
    EXPECT_EQ(item.content.Data()->borderX, 0);
    ZuMenuItem withIcon(ZuString("T"), ZuString("i"), 29, 0);
    EXPECT_EQ(Utf8(withIcon.content.Data()->text),
              head + "<img icon=ok align=center valign=center></td><td valign=center autosize=1><p><b>T</b><p>i</td></tr>");
}

// The picture is referred to by its index 0 in the markup instead of by an icon name. With no
// markup service registered the string is stored unparsed, which lets the test read it back. The
// bitmap is declared before the item and so outlives it.
TEST(MenuItem, ABitmapRowWithoutTheMarkupLibraryKeepsItsMarkupAsText) {
    ZuBitmap picture(4, 4);
    ZuMenuItem item(ZuString("a<b"), &picture, 2);
    EXPECT_EQ(Utf8(item.content.Data()->text),
              "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>"
              "<img number=0 align=center valign=center></td><td valign=center>a&lt;b</td></tr>");
    EXPECT_EQ(item.value, 2);
}

TEST(MenuItem, ASeparatorCanBeNeitherHighlightedNorChosen) {
    ZuMenu menu(nullptr, ZuString("m"));
    menu.AddMenuItem(ZuString("Open"), -1, 7);
    ZuMenuItem* line = menu.AddSeparator();
    ASSERT_EQ(menu.GetItemCount(), 2);
    EXPECT_EQ(menu.GetItem(1), line);
    EXPECT_EQ(Utf8(line->content.Data()->text), "<hline>");
    EXPECT_EQ(line->content.Data()->alignment, 1);
    EXPECT_FALSE(line->IsEnabled());
    EXPECT_EQ(line->value, 0);
    menu.PopupAt(0, 0, nullptr, nullptr);
    // Writing current directly skips any navigation that would pass over the line, so it is
    // ChooseCurrent itself that has to refuse the row. The menu then stays open, with chosenItem
    // null and chosenValue -1.
    menu.current = 1;
    menu.ChooseCurrent();
    EXPECT_TRUE(menu.IsShown());
    EXPECT_EQ(menu.chosenItem, nullptr);
    EXPECT_EQ(menu.chosenValue, -1);
}

// Records what reaches the markup seam instead of parsing it.
std::string g_markupSeen;
int g_markupSets = 0;
// A free function has no object to record into, hence the two globals above. It replaces the text
// with a fixed word, so the test can tell that the stored content came from the service and not
// from the row's own markup.
void RecordMarkup(ZuContentData& data, const ZuString& text, bool) {
    g_markupSeen = Utf8(text);
    ++g_markupSets;
    data.SetText(ZuString("parsed"));
}

TEST(MenuItem, RowMarkupGoesThroughTheMarkupServiceWhenOneIsRegistered) {
    // The registered service is shared by the whole process, so the earlier one is remembered here
    // and put back as soon as the item is built.
    const ZuContentMarkupService* before = ZuGetContentMarkupService();
    ZuContentMarkupService recorder{};
    recorder.set = &RecordMarkup;
    ZuSetContentMarkupService(&recorder);
    g_markupSets = 0;
    ZuMenuItem item(ZuString("a<b"), 23, 1);
    // Restored before the checks, because the ASSERT below can leave the test early and the
    // recorder lives no longer than this function.
    ZuSetContentMarkupService(before);
    EXPECT_EQ(g_markupSets, 1);
    // The service must be given exactly what RowMarkup builds, with the text already escaped;
    // escaping is the row's task and not the service's.
    EXPECT_EQ(g_markupSeen, Utf8(ZuMenuItem::RowMarkup(ZuString("a<b"), 23)));
    EXPECT_NE(g_markupSeen.find("a&lt;b"), std::string::npos);
    const ZuContentData* d = item.content.Data();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Utf8(d->text), "parsed");
    // The seam resets the content: the row's own borders must come after it.
    EXPECT_TRUE(d->flags & ZuContentData::HasBorders);
    EXPECT_EQ(d->borderX, 0);
    EXPECT_EQ(d->borderY, 0);
}

TEST(MenuItem, ItemsMadeFromOneContentShareIt) {
    ZuContent shared = ZuContent::FromString(ZuString("Title"), 0);
    {
        ZuMenuItem a(shared, 1), b(shared, 2);
        // One reference for shared itself and one for each item makes 3. When both items go at the
        // end of the block the count falls back to 1, so an item must give up its reference on
        // destruction.
        EXPECT_EQ(shared.References(), 3);
        EXPECT_EQ(a.GetContent(nullptr, 0).Data(), b.GetContent(nullptr, 0).Data());
    }
    EXPECT_EQ(shared.References(), 1);
}

// Two row classes share one base part that holds value and submenu. The table keeps two pointers
// to each row, one as a plain object and one as the shared part, so that reading goes through the
// part and deletion goes through the object.
TEST(MenuItem, MenuAndComboRowsKeepValueAndSubmenuInTheSharedMenuRowPart) {
    bool plainGone = false, comboGone = false;
    ZuObject* plain = new ZuMenuItem(ZuString("x"), -1, 7);
    ZuObject* combo = new ZuComboEditMenuItem(ZuString("proposal"), -1, 9);
    struct Row {
        ZuObject* object;
        ZuMenuItemBaseWithFeatures* row;
        int32_t value;
        // The cast goes down to the concrete class first, and the conversion to the shared part
        // follows from there, where the compiler knows the layout.
        bool* gone;
    } rows[] = {{plain, static_cast<ZuMenuItem*>(plain), 7, &plainGone},
                {combo, static_cast<ZuComboEditMenuItem*>(combo), 9, &comboGone}};
    for (Row& r : rows) {
        ASSERT_NE(r.row, nullptr);
        EXPECT_EQ(r.row->value, r.value);
        EXPECT_EQ(r.row->GetFlags(), ZuListItemFlag::Default);
        EXPECT_EQ(r.row->submenu, nullptr);
        r.row->SetSubmenu(WatchedMenu(*r.gone), true);
        EXPECT_TRUE(r.row->ownsSubmenu);
        // Deleting the row as the object the menu holds takes its owned submenu along.
        delete r.object;
        EXPECT_TRUE(*r.gone);
    }
}

// Covers the three ways a submenu leaves a row: an owned one is deleted when another replaces it,
// an owned one is deleted with the row, and one that is not owned survives both. Setting the same
// row twice must therefore delete m1 at once and m2 at the end of the block.
TEST(MenuItem, SetSubmenuDeletesOnlyAnOwnedEarlierSubmenu) {
    bool m1Gone = false, m2Gone = false, m3Gone = false;
    ZuMenu* m1 = WatchedMenu(m1Gone);
    ZuMenu* m2 = WatchedMenu(m2Gone);
    {
        ZuMenuItem item(ZuString("x"), -1, 0);
        item.SetSubmenu(m1, true);
        item.SetSubmenu(m2, true);
        EXPECT_TRUE(m1Gone);
        EXPECT_FALSE(m2Gone);
    }
    EXPECT_TRUE(m2Gone);

    ZuMenu* m3 = WatchedMenu(m3Gone);
    {
        ZuMenuItem item(ZuString("y"), -1, 0);
        item.SetSubmenu(m3, false);
        item.SetSubmenu(nullptr, false);
    }
    EXPECT_FALSE(m3Gone);
    // The row did not own m3, so the test still does and has to delete it.
    delete m3;
}

TEST(MenuItem, DeletingAMenuDeletesThreeOwningLevels) {
    bool gone[3] = {false, false, false};
    ZuMenu* levels[3];
    for (int i = 0; i < 3; ++i) levels[i] = WatchedMenu(gone[i]);
    // Each row owns the next menu, so deleting the first menu has to run through its rows into the
    // second and from there into the third. A single level that failed to pass the deletion on
    // would leave its flag and the ones below it false.
    levels[0]->AddMenuItem(ZuString("one"), -1, 1)->SetSubmenu(levels[1], true);
    levels[1]->AddMenuItem(ZuString("two"), -1, 2)->SetSubmenu(levels[2], true);
    levels[2]->AddMenuItem(ZuString("three"), -1, 3);
    delete levels[0];
    EXPECT_TRUE(gone[0] && gone[1] && gone[2]);
}

// --- Chains ------------------------------------------------------------------------------------

TEST(MenuChain, ADeletedMenuLeavesNoLinkToItself) {
    // A submenu deleted while open (its parent rebuilds its items).
    ZuMenu parent(nullptr, ZuString("Parent"));
    auto* sub = new ZuMenu(nullptr, ZuString("Sub"));
    ZuMenuItem* row = parent.AddMenuItem(ZuString("More"), -1, 0);
    row->SetSubmenu(sub, true);
    parent.PopupAt(10, 10, nullptr, nullptr);
    parent.OpenSubmenuAt(0);
    EXPECT_EQ(parent.openSubmenu, sub);
    EXPECT_EQ(sub->parentMenu, &parent);
    // Removing the rows deletes the one that owns sub while sub is still open. The parent has to
    // drop openSubmenu at that point, or it would go on pointing to a deleted menu.
    parent.RemoveAllItems();
    EXPECT_EQ(parent.openSubmenu, nullptr);

    // A parent deleted while a submenu it does not own is open.
    ZuMenu keptSub(nullptr, ZuString("Kept"));
    auto* owner = new ZuMenu(nullptr, ZuString("Owner"));
    owner->AddMenuItem(ZuString("More"), -1, 0)->SetSubmenu(&keptSub, false);
    owner->PopupAt(0, 0, nullptr, nullptr);
    owner->OpenSubmenuAt(0);
    ASSERT_EQ(owner->openSubmenu, &keptSub);
    delete owner;
    // The reverse case: the submenu outlives its parent, so the parent's destructor must clear the
    // link upwards and hide the submenu, which no longer has a chain to belong to.
    EXPECT_EQ(keptSub.parentMenu, nullptr);
    EXPECT_FALSE(keptSub.IsShown());
}

// Collects the codes of Closed events and swallows everything else, so the length of results tells
// how often a menu reported its end.
class Target : public ZuControl {
public:
    Target() : ZuControl(nullptr, ZuString("Target")) {}
    bool OnEvent(ZuSystemEvent& event) override {
        if (event.kind == ZuMenuEvent::Closed) results.push_back(event.code);
        return true;
    }
    std::vector<int32_t> results;
};

TEST(MenuChain, ASubmenuForgetsAnEarlierForwardTargetAndTheRootReportsOnce) {
    Target target;
    ZuMenu root(nullptr, ZuString("Root"));
    ZuMenu sub(nullptr, ZuString("Sub"));
    // The submenu was shown on its own before, for the same target.
    sub.PopupAt(0, 0, &target, &target);
    root.AddMenuItem(ZuString("More"), -1, 0)->SetSubmenu(&sub, false);
    ZuMenuItem* chosen = sub.AddMenuItem(ZuString("Seven"), -1, 7);
    root.PopupAt(0, 0, &target, &target);
    root.OpenSubmenuAt(0);
    // Opening as a submenu must wipe the target left over from the earlier PopupAt. If it stayed,
    // sub would report its closing to the target as well as root, and results would hold two codes
    // instead of one.
    EXPECT_EQ(sub.forwardTarget, nullptr);
    sub.current = 0;
    sub.ChooseCurrent();
    EXPECT_EQ(target.results, std::vector<int32_t>{ZuMenu::Chosen});
    EXPECT_EQ(root.chosenItem, chosen);
    EXPECT_EQ(root.chosenValue, 7);
    EXPECT_FALSE(root.IsShown());
    EXPECT_FALSE(sub.IsShown());
    // The row still points to sub, which is declared after root and therefore destroyed first.
    // Dropping the rows here keeps root from being left with a pointer to a dead menu.
    root.RemoveAllItems();
}

TEST(MenuChain, DisabledRowsOpenNoSubmenu) {
    ZuMenu root(nullptr, ZuString("Root"));
    ZuMenu sub(nullptr, ZuString("Sub"));
    ZuMenuItem* row = root.AddMenuItem(ZuString("More"), -1, 0);
    row->SetSubmenu(&sub, false);
    // Clears the Enabled bit alone and keeps the others. The cast is needed because the bit
    // operation yields an int.
    row->SetFlags(static_cast<uint8_t>(row->GetFlags() & ~ZuListItemFlag::Enabled));
    root.PopupAt(0, 0, nullptr, nullptr);
    root.OpenSubmenuAt(0);
    EXPECT_EQ(root.openSubmenu, nullptr);
    root.RemoveAllItems();
}

// --- Popup menu input -------------------------------------------------------------------------

ZuSystemEvent KeyDown(int32_t code) {
    ZuSystemEvent e;
    e.kind = ZuSystemEvent::KeyPressed;
    e.code = code;
    return e;
}

constexpr int32_t kEnter = 0x0D, kEscape = 0x1B, kLeft = 0x25, kRight = 0x27;

class Menus : public HeadlessGui {
protected:
    // A root with rows "Open" (7), "More" (a submenu of "Deep" (9)) and "Nothing" (-1).
    Menus() {
        root.AddMenuItem(ZuString("Open"), 22, 7);
        root.AddMenuItem(ZuString("More"), -1, 0)->SetSubmenu(sub, true);
        root.AddMenuItem(ZuString("Nothing"), -1, -1);
        sub->AddMenuItem(ZuString("Deep"), -1, 9);
    }
    // Hands the key straight to the menu's OnEvent, with no window and no message loop between,
    // and returns 1 if the menu took it.
    int32_t Key(ZuMenu& m, int32_t code) {
        ZuSystemEvent e = KeyDown(code);
        return m.OnEvent(e) ? 1 : 0;
    }
    ZuMenu root{nullptr, ZuString("Root")};
    // Belongs to the row "More" once the constructor has run, so the fixture does not delete it.
    // The pointer is good for as long as root keeps that row.
    ZuMenu* sub = new ZuMenu(nullptr, ZuString("Sub"));
};

// Two results are checked side by side. ModalAnswer gives 1 for a choice and 2 for none, while
// chosenValue and chosenItem say what was chosen. The menu is reused from case to case, so PopupAt
// also has to reset what the case before left.
TEST_F(Menus, EscapeCancelsAndAChoiceAnswersItsValue) {
    struct Case {
        int32_t row, key, answer, value;
        bool item;
    } cases[] = {
        {0, kEscape, 2, -1, false},
        {0, kEnter, 1, 7, true},
        {0, 0x20, 1, 7, true},
        // An item of value -1 reads as nothing chosen, though it is named.
        {2, kEnter, 2, -1, true},
    };
    for (const Case& c : cases) {
        // Packs row and key into one number for the failure message: row 2 with Enter shows as
        // 2013.
        SCOPED_TRACE(c.row * 1000 + c.key);
        root.PopupAt(0, 0, nullptr, nullptr);
        root.current = c.row;
        EXPECT_EQ(Key(root, c.key), 1);
        EXPECT_FALSE(root.IsShown());
        EXPECT_EQ(root.ModalAnswer(), c.answer);
        EXPECT_EQ(root.chosenValue, c.value);
        EXPECT_EQ(root.chosenItem, c.item ? root.GetItem(c.row) : nullptr);
    }
}

// ShowModalAt does not return until the menu has closed, so whatever ends it has to be queued as a
// script step beforehand. The step runs inside the modal loop, where it records the state and then
// sends the key or takes the focus away. Losing the focus to a foreign window counts as a cancel
// and answers 2.
TEST_F(Menus, AModalRunInTheMenusOwnWindowAnswersAsTheKeysSay) {
    auto foreign = MakeWindow("foreign");
    struct Case {
        int32_t row, key;
        bool focusAway;
        int32_t answer, value;
    } cases[] = {
        {0, kEscape, false, 2, -1},
        {0, kEnter, false, 1, 7},
        {2, kEnter, false, 2, -1},
        {0, 0, true, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 1000 + c.key);
        bool wasShown = false, wasModal = false;
        ws.AddScriptStep([&] {
            wasShown = ws.IsWindowVisible(&root);
            wasModal = root.GetFlag(ZuControlFlag::Modal);
            root.current = c.row;
            if (c.focusAway) ws.InjectFocus(&root, false, foreign.get());
            else ws.InjectKey(&root, ZuMessageCode::KeyDown, c.key);
        });
        // Near the bottom right corner: the window is pushed back into the work area.
        EXPECT_EQ(root.ShowModalAt(1900, 1030, foreign.get()), c.answer);
        EXPECT_TRUE(wasShown);
        EXPECT_TRUE(wasModal);
        EXPECT_EQ(root.chosenValue, c.value);
        EXPECT_FALSE(root.IsShown());
        EXPECT_FALSE(ws.IsWindowVisible(&root));
        EXPECT_FALSE(root.GetFlag(ZuControlFlag::Modal));
        // Hiding keeps the native window, so the next case can show it again and its rectangle can
        // still be read below.
        EXPECT_TRUE(root.GetFlag(ZuControlFlag::NativeWindow));
        const ZuRect r = ws.GetWindowRect(&root);
        // The work area is 1920 x 1040 and the corners are inclusive, so 1919 and 1039 are the
        // last column and row. Opened at 1900, 1030 the menu would run over both edges. The width
        // check adds 1 for the same reason.
        EXPECT_EQ(r.x2, 1919);
        EXPECT_EQ(r.y2, 1039);
        EXPECT_EQ(r.x2 - r.x1 + 1, root.sizex);
    }
}

// Walks a chain through five script steps. Each step sends at most one message, and the next one
// looks at its effect, since the modal loop has to handle the message in between. The steps open
// the submenu with Right, move the focus into it, close it with Left, open it again and choose
// "Deep". The locals they write are checked after ShowModalAt has returned.
TEST_F(Menus, AModalChainOpensItsSubmenuInAWindowOfItsOwnAndKeepsItThroughFocusMoves) {
    auto foreign = MakeWindow("foreign");
    bool subShown = false, subFocused = false, rootStillShown = false, subGoneAfterLeft = false;
    ws.AddScriptStep([&] {
        root.current = 1;
        ws.InjectKey(&root, ZuMessageCode::KeyDown, kRight);
    });
    ws.AddScriptStep([&] {
        subShown = ws.IsWindowVisible(sub);
        subFocused = sub->IsActiveMenu();
        // The focus moving into the submenu's window keeps the chain.
        ws.InjectFocus(&root, false, sub);
    });
    ws.AddScriptStep([&] {
        rootStillShown = root.IsShown() && ws.IsWindowVisible(&root);
        ws.InjectKey(sub, ZuMessageCode::KeyDown, kLeft);
    });
    ws.AddScriptStep([&] {
        // Left closes the submenu's window and gives the active state back to root, so the second
        // Right starts from the same position as the first.
        subGoneAfterLeft = !ws.IsWindowVisible(sub) && root.IsActiveMenu();
        root.current = 1;
        ws.InjectKey(&root, ZuMessageCode::KeyDown, kRight);
    });
    ws.AddScriptStep([&] {
        sub->current = 0;
        ws.InjectKey(sub, ZuMessageCode::KeyDown, kEnter);
    });
    // The choice is made in sub, but it is root that ends the modal run with 1 and holds the value
    // 9.
    EXPECT_EQ(root.ShowModalAt(100, 100, foreign.get()), 1);
    EXPECT_EQ(root.chosenValue, 9);
    EXPECT_TRUE(subShown);
    EXPECT_TRUE(subFocused);
    EXPECT_TRUE(rootStillShown);
    EXPECT_TRUE(subGoneAfterLeft);
    EXPECT_FALSE(ws.IsWindowVisible(sub));
    EXPECT_FALSE(ws.IsWindowVisible(&root));
    // The submenu's window sits beside the root's.
    EXPECT_EQ(ws.GetWindowRect(sub).x1, ws.GetWindowRect(&root).x2 + 1);
}

TEST_F(Menus, AMoveIntoAnInactiveSubmenuWindowTakesTheFocusThere) {
    auto foreign = MakeWindow("foreign");
    bool subActive = false, rootShown = false;
    // Starts at a value that is no row index, so a script step that never ran cannot pass for row
    // 0.
    int32_t subCurrent = -2;
    ws.AddScriptStep([&] {
        // Enter opens the submenu and leaves the focus in the root.
        root.current = 1;
        ws.InjectKey(&root, ZuMessageCode::KeyDown, kEnter);
    });
    ws.AddScriptStep([&] {
        EXPECT_FALSE(sub->GetFlag(ZuControlFlag::Active));
        // The middle of the row, so that the move both activates the window and makes row 0
        // current.
        const ZuRect row = sub->GetItemRect(0);
        ws.InjectMouse(sub, ZuMessageCode::MouseMove, (row.x1 + row.x2) / 2, (row.y1 + row.y2) / 2);
    });
    ws.AddScriptStep([&] {
        subActive = sub->GetFlag(ZuControlFlag::Active) && sub->IsActiveMenu();
        rootShown = root.IsShown();
        subCurrent = sub->current;
        ws.InjectKey(sub, ZuMessageCode::KeyDown, kEnter);
    });
    EXPECT_EQ(root.ShowModalAt(100, 100, foreign.get()), 1);
    EXPECT_TRUE(subActive);
    EXPECT_TRUE(rootShown);
    EXPECT_EQ(subCurrent, 0);
    EXPECT_EQ(root.chosenValue, 9);
}

// Enter and Right both open the submenu but differ in who is active afterwards: Enter leaves root
// active, Right passes the active state to sub. The chain is closed and opened again in between so
// that both keys start from the same state. Left in sub then closes it, clears the links in both
// directions and makes root active again.
TEST_F(Menus, EnterRightAndLeftOnASubmenuRow) {
    root.PopupAt(0, 0, nullptr, nullptr);
    root.current = 1;
    Key(root, kEnter);
    EXPECT_EQ(root.openSubmenu, sub);
    EXPECT_TRUE(sub->IsShown());
    EXPECT_TRUE(root.IsActiveMenu());
    EXPECT_TRUE(root.IsShown());

    root.HideWithSubmenus();
    root.PopupAt(0, 0, nullptr, nullptr);
    root.current = 1;
    Key(root, kRight);
    EXPECT_EQ(root.openSubmenu, sub);
    EXPECT_TRUE(sub->IsActiveMenu());
    EXPECT_FALSE(root.IsActiveMenu());

    Key(*sub, kLeft);
    EXPECT_FALSE(sub->IsShown());
    EXPECT_EQ(root.openSubmenu, nullptr);
    EXPECT_EQ(sub->parentMenu, nullptr);
    EXPECT_TRUE(root.IsShown());
    EXPECT_TRUE(root.IsActiveMenu());
}

TEST_F(Menus, RightOnADisabledSubmenuRowDoesNothing) {
    ZuMenuItem* more = root.GetItem(1);
    // The row keeps its submenu and loses the Enabled bit alone, so it is the flag that has to
    // stop the key.
    more->SetFlags(static_cast<uint8_t>(more->GetFlags() & ~ZuListItemFlag::Enabled));
    root.PopupAt(0, 0, nullptr, nullptr);
    root.current = 1;
    Key(root, kRight);
    EXPECT_EQ(root.openSubmenu, nullptr);
    EXPECT_TRUE(root.IsActiveMenu());
}

class KeyTarget : public ZuControl {
public:
    KeyTarget() : ZuControl(nullptr, ZuString("Target")) {}
    bool OnEvent(ZuSystemEvent& event) override {
        // Key presses are stored by code and any other event as its kind with a minus sign. A
        // stray event then shows up in the list and makes the comparison fail instead of being
        // overlooked.
        keys.push_back(event.kind == ZuSystemEvent::KeyPressed ? event.code : -event.kind);
        return true;
    }
    std::vector<int32_t> keys;
};

TEST_F(Menus, LeftInARootGoesToTheBarOnly) {
    root.PopupAt(0, 0, nullptr, nullptr);
    root.current = 0;
    // With no forward target the key is still taken, though nothing happens. Given a target, root
    // passes on Left and, on a row without a submenu, Right, and stays open itself.
    EXPECT_EQ(Key(root, kLeft), 1);
    EXPECT_TRUE(root.IsShown());
    KeyTarget bar;
    root.PopupAt(0, 0, &bar, &bar);
    Key(root, kLeft);
    Key(root, kRight); // row 0 has no submenu
    EXPECT_EQ(bar.keys, (std::vector<int32_t>{kLeft, kRight}));
    EXPECT_TRUE(root.IsShown());
}

TEST_F(Menus, FocusOutsideTheChainCancelsItWithinKeepsIt) {
    KeyTarget foreign;
    root.PopupAt(0, 0, nullptr, nullptr);
    root.current = 1;
    Key(root, kRight);
    // One event object serves all the calls; what changes is the window that the focus goes to. A
    // move between root and sub keeps the chain. A move to a foreign control cancels all of it,
    // even though it is sub that hears of the loss, and the result is stored in root.
    ZuSystemEvent lost;
    lost.kind = ZuSystemEvent::Activation;
    lost.active = false;
    lost.otherWindow = sub;
    root.OnEvent(lost);
    lost.otherWindow = &root;
    sub->OnEvent(lost);
    EXPECT_TRUE(root.IsShown());
    EXPECT_TRUE(sub->IsShown());
    lost.otherWindow = &foreign;
    sub->OnEvent(lost);
    EXPECT_FALSE(root.IsShown());
    EXPECT_FALSE(sub->IsShown());
    EXPECT_EQ(root.result, ZuMenu::Cancelled);
    // A bar's menu leaves the focus to the bar.
    root.PopupAt(0, 0, &foreign, &foreign);
    root.OnEvent(lost);
    EXPECT_TRUE(root.IsShown());
}

// Root is 200 wide, so at x 100 the submenu starts at 300, level with its row. At x 1800 there is
// no room for its 150 to the right, and it is moved back to 1920 - 150 = 1770. At y 1000 its
// height of 300 would pass the bottom, so it is moved up to 1040 - 300 = 740.
TEST_F(Menus, SubmenusNearTheEdgesAreShiftedIntoTheWorkArea) {
    // The headless monitor: work area 1920 x 1040.
    root.sizex = 200;
    root.sizey = 100;
    sub->sizex = 150;
    sub->sizey = 300;
    struct Case {
        int32_t x, y, subX, subY;
    } cases[] = {
        {100, 100, 300, 100 + root.GetItemRect(1).y1},
        {1800, 100, 1920 - 150, 100 + root.GetItemRect(1).y1},
        {100, 1000, 300, 1040 - 300},
    };
    for (const Case& c : cases) {
        // Both coordinates in one number for the failure message: 1800, 100 shows as 18000100.
        SCOPED_TRACE(c.x * 10000 + c.y);
        root.PopupAt(c.x, c.y, nullptr, nullptr);
        root.OpenSubmenuAt(1);
        ASSERT_EQ(root.openSubmenu, sub);
        EXPECT_EQ(sub->popupX, c.subX);
        EXPECT_EQ(sub->popupY, c.subY);
        root.HideWithSubmenus();
    }
}

TEST_F(Menus, TheCursorIsNoOverAnEmptyMenuAndLinkOverRows) {
    ZuMenu empty(nullptr, ZuString("Empty"));
    ZuCursor* custom = nullptr;
    EXPECT_EQ(empty.GetCursor(5, 5, custom), ZuStdCursor::No);
    EXPECT_EQ(root.GetCursor(5, 5, custom), ZuStdCursor::Link);
}

// A content 60 wide and 8 high, whatever the style's fonts.
ZuContent Wide() {
    // The content has no text, so its size is its borders alone: 30 on the left and right make 60,
    // 4 above and below make 8.
    ZuContent c;
    c.MakePrivate().SetBorders(30, 4);
    return c;
}

TEST_F(Menus, RowsFoldIntoColumnsOfTheWorkAreaHeight) {
    // The work area ends at 999 while the monitor reaches 1079, so it is the work area's 1000 that
    // limits a column. At 20 a row it holds 50 rows.
    ws.SetMonitors({{ZuRect(0, 0, 1919, 1079), ZuRect(0, 0, 1919, 999)}});
    ZuMenu big(nullptr, ZuString("Big"));
    big.itemHeight = 20;
    // With this flag the height set by hand survives the measuring, as the check of itemHeight
    // below shows.
    big.SetListFlag(ZuListBoxFlag::DeviceItemHeight, true);
    for (int32_t i = 0; i < 100; ++i) big.AddItem(new ZuMenuItem(Wide(), i));
    int32_t w = 0, h = 0;
    big.GetContentSize(w, h);
    EXPECT_EQ(big.columnCount, 2);
    EXPECT_EQ(big.itemHeight, 20);
    // 100 rows make two columns of 50, so the height is 1000. The width is two columns of 60 plus
    // the 4 that the menu adds to each, 128 in all.
    EXPECT_EQ(h, 50 * 20);
    EXPECT_EQ(w, 2 * (60 + 4));

    // One row with a submenu makes every row give the arrow column.
    ZuMenu plain(nullptr, ZuString("Plain"));
    ZuMenu arrowed(nullptr, ZuString("Arrowed"));
    ZuMenu child(nullptr, ZuString("Child"));
    for (ZuMenu* m : {&plain, &arrowed}) {
        m->itemHeight = 20;
        m->SetListFlag(ZuListBoxFlag::DeviceItemHeight, true);
        for (int32_t i = 0; i < 3; ++i) m->AddItem(new ZuMenuItem(Wide(), i));
    }
    arrowed.GetItem(2)->SetSubmenu(&child, false);
    int32_t pw = 0, ph = 0, aw = 0, ah = 0;
    plain.GetContentSize(pw, ph);
    arrowed.GetContentSize(aw, ah);
    EXPECT_FALSE(plain.hasSubmenus);
    EXPECT_TRUE(arrowed.hasSubmenus);
    // The two menus differ in nothing but one submenu, so the difference in width is exactly the
    // arrow column.
    EXPECT_EQ(aw - pw, arrowed.arrowSpacing);
    // Child is declared last and destroyed first, so the row has to let go of it before the menus
    // are destroyed.
    arrowed.GetItem(2)->SetSubmenu(nullptr, false);
}

// The same folding for a menu built on the combo row class. 120 rows at 50 to a column need three
// columns, and the rows are then shared out evenly, 40 to each. That is why the height is 800 and
// not the full 1000.
TEST_F(Menus, ADropDownFoldsIntoColumnsAndLoadingStateClearsItsRowBits) {
    ws.SetMonitors({{ZuRect(0, 0, 1919, 1079), ZuRect(0, 0, 1919, 999)}});
    ZuMenuT<ZuComboEditMenuItem> drop(nullptr, ZuString("DropDown"));
    drop.itemHeight = 20;
    drop.SetListFlag(ZuListBoxFlag::DeviceItemHeight, true);
    for (int32_t i = 0; i < 120; ++i) {
        auto* row = new ZuComboEditMenuItem(ZuString::FromInt(i));
        row->content.MakePrivate().SetBorders(30, 4);
        drop.AddItem(row);
    }
    EXPECT_EQ(Utf8(drop.GetItem(7)->text), "7");
    // A row made from a text alone gets the value 0, not its index.
    EXPECT_EQ(drop.GetItem(7)->value, 0);
    int32_t w = 0, h = 0;
    drop.GetContentSize(w, h);
    EXPECT_EQ(drop.columnCount, 3);
    EXPECT_EQ(h, 40 * 20);

    drop.SetListFlag(ZuListBoxFlag::ItemChecks | ZuListBoxFlag::MultiSelect, true);
    drop.SetCheck(3, 1, false);
    drop.SetItemSelected(4, true, false);
    // The state element is empty, so nothing in it asks for a checked or selected row. Loading it
    // must still clear the marks set on rows 3 and 4.
    ZuXMLItem state(ZuString("state"));
    drop.LoadState(&state);
    for (int32_t i = 0; i < drop.GetItemCount(); ++i)
        EXPECT_EQ(drop.GetItem(i)->GetFlags() & (ZuListItemFlag::CheckMask | ZuListItemFlag::Selected), 0) << i;
    // Handles whatever the calls above may have queued while the menu still exists.
    ZuEventProcessor::Global().Process();
}

// --- Menu bar ----------------------------------------------------------------------------------

// The flat style's metrics are their indexes: left 15, right 16, overlap 17.
constexpr int32_t L = 15, R = 16, O = 17;

class MenuRecord : public ZuEventTarget {
public:
    // The first value carries the menu and the second the chosen item; an entry without a menu
    // sends null and itself. The pointers are stored for comparison and not followed, so it does
    // not matter if their objects go later.
    void OnMenu(ZuOnMenuParams* p) { menus.push_back({reinterpret_cast<ZuObject*>(p->value1), reinterpret_cast<ZuObject*>(p->value2)}); }
    void OnClick(ZuOnNotifyParams* p) { clicks.push_back(p->sender); }
    struct Menu {
        ZuObject* menu;
        ZuObject* item;
    };
    std::vector<Menu> menus;
    std::vector<ZuObject*> clicks;
};

class WindowMenus : public HeadlessGui {};

TEST_F(WindowMenus, AWindowMenuIsAPopupThatClosesWhenItLosesActivation) {
    auto editor = MakeWindow("editor");
    editor->Show();
    // Built for an owner window, the menu becomes a root of its own. The flags that make it behave
    // as a popup are set by its constructor, so they are checked before anything is shown.
    ZuWindowMenu menu(editor.get());
    EXPECT_EQ(menu.owner, editor.get());
    EXPECT_TRUE(menu.IsRoot());
    struct Flag {
        uint32_t flag;
        bool on;
    } flags[] = {{ZuControlFlag::MoveToScreenCentre, false},
                 {ZuControlFlag::AutoSaveState, false},
                 {ZuControlFlag::MouseWhileInactive, true},
                 {ZuControlFlag::CloseOnDeactivation, true}};
    for (const Flag& f : flags) EXPECT_EQ(menu.GetFlag(f.flag), f.on) << f.flag;
    EXPECT_EQ(menu.captionFlags, 1);
    EXPECT_EQ(menu.controlType, ZuControlType::Menu);
    EXPECT_EQ(menu.captionType, ZuCaptionType::None);
    EXPECT_EQ(ZuWindowMenu(nullptr, ZuString("Named")).GetName(), ZuString("Named"));

    // Returns at once instead of waiting for an answer, which lets the test send the deactivation
    // itself. Closing on that event leaves 2 as the modal result, the same answer as a cancelled
    // menu.
    menu.ShowModalNoWait(editor.get());
    ASSERT_TRUE(ws.IsWindowVisible(&menu));
    ZuSystemEvent deactivate;
    deactivate.kind = ZuSystemEvent::Activation;
    deactivate.active = false;
    menu.DispatchEvent(deactivate);
    EXPECT_FALSE(ws.IsWindowVisible(&menu));
    EXPECT_EQ(menu.modalResult, 2) << "nothing chosen";
}

class MenuBars : public HeadlessGui {
protected:
    MenuBars() : window(MakeWindow("w", 600, 200)) {}
    // The body runs before the members are destroyed, so events still queued are delivered while
    // the window, its bars and the record exist.
    ~MenuBars() override { ZuEventProcessor::Global().Process(); }

    // Builds a bar with one entry for each width and connects every entry and the bar to the
    // record. Without menus the entries act as plain buttons. Each menu starts with one row, so
    // rows that a test adds begin at index 1.
    ZuMenuBar* Make(std::initializer_list<int32_t> widths, bool withMenus = true) {
        auto* bar = new ZuMenuBar(window.get(), ZuString("bar"));
        for (int32_t w : widths) {
            ZuMenu* menu = withMenus ? new ZuMenu(nullptr, ZuString("Menu")) : nullptr;
            if (menu) menu->AddMenuItem(ZuString("Item"), -1, w);
            auto* entry = bar->AddEntry(ZuContent::FromString(ZuString("E"), 0), menu, true, true);
            entry->ClickEvent.Connect(&record, &MenuRecord::OnClick);
        }
        Lay(bar);
        int32_t i = 0;
        // The widths are written after the layout, because placing the bar measures the titles and
        // would overwrite them. Anything that lays the bar out again, such as showing the window,
        // undoes them.
        for (int32_t w : widths) bar->entries[i++]->width = w;
        bar->MenuEvent.Connect(&record, &MenuRecord::OnMenu);
        return bar;
    }
    static void Lay(ZuControl* bar) {
        Place(bar, 10, 5, 400, 24);
        bar->UpdatePlacement();
    }
    // Takes positions relative to the control and adds its origin, since events carry window
    // coordinates. The call goes directly to OnEvent and returns 1 if the event was taken.
    int32_t Send(ZuControl* c, int32_t kind, int32_t x, int32_t y, int32_t code = 0) {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = c->windowOriginX + x;
        e.y = c->windowOriginY + y;
        e.code = code;
        return c->OnEvent(e) ? 1 : 0;
    }
    // The middle lies clear of the part shared with the entry before. An entry of width 40 spans
    // 40 + 15 + 16 = 71, so its middle is 35 from the left, beyond the overlap of 17.
    static int32_t MidX(ZuMenuBar* bar, int32_t i) {
        const ZuRect r = bar->GetEntryRect(i);
        return (r.x1 + r.x2) / 2;
    }
    void Run() { ZuEventProcessor::Global().Process(); }

    // Declared before the window and therefore destroyed after it, so the bars' events do not
    // outlive the listener they are connected to.
    MenuRecord record;
    std::unique_ptr<ZuWindow> window;
};

TEST_F(MenuBars, EntriesOverlapByTheStyleSizes) {
    ZuMenuBar* bar = Make({40, 60, 50});
    const int32_t x1 = bar->GetClientRect().x1;
    // Each entry adds 15 + 16 to its width and the next one starts 17 before its end. With widths
    // 40 and 60 the second starts at 40 + 31 - 17 = 54 and the third at 2 * 14 + 100 = 128 from
    // the left edge.
    const int32_t starts[] = {x1, x1 + L + R + 40 - O, x1 + 2 * (L + R - O) + 100};
    const int32_t widths[] = {40, 60, 50};
    for (int32_t i = 0; i < 3; ++i) {
        const ZuRect r = bar->GetEntryRect(i);
        EXPECT_EQ(r.x1, starts[i]) << i;
        EXPECT_EQ(r.x2 - r.x1 + 1, widths[i] + L + R) << i;
        EXPECT_EQ(bar->GetEntryContentRect(r).x1, r.x1 + L);
        EXPECT_EQ(bar->GetEntryContentRect(r).x2, r.x2 - R);
    }
    // The overlapping part belongs to the earlier entry.
    EXPECT_EQ(bar->EntryAt(starts[1], 10), 0);
    EXPECT_EQ(bar->EntryAt(starts[1] + O, 10), 1);
    // Five past the end of the last entry: the rest of the bar belongs to no entry.
    EXPECT_EQ(bar->EntryAt(starts[2] + 50 + L + R + 5, 10), -1);
}

TEST_F(MenuBars, ContentWidthIsTheEntriesLessTheOverlaps) {
    ZuMenuBar* bar = Make({0, 0, 0});
    int32_t w = 123, h = 20;
    // Measures the titles again and writes each entry's width and height, so the sum below has to
    // be taken after this call. The values passed in must be replaced, not added to.
    bar->GetContentSize(w, h);
    int32_t sum = 0, tallest = 0;
    for (int32_t i = 0; i < 3; ++i) {
        sum += bar->entries[i]->width + L + R;
        tallest = std::max(tallest, bar->entries[i]->height);
    }
    // Three entries overlap at two joints, hence twice the overlap and not three times.
    EXPECT_EQ(w, sum - 2 * O);
    EXPECT_EQ(h, tallest);
}

TEST_F(MenuBars, WithoutEntriesTheBarIsEmpty) {
    ZuMenuBar* bar = Make({});
    int32_t w = 50, h = 20;
    bar->GetContentSize(w, h);
    // One overlap less than there are entries would come to a negative width here, so the empty
    // bar needs its own answer of 0.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(bar->EntryAt(5, 5), -1);
    log.Clear();
    // A bar without entries has to get through painting even when it is given no drawer.
    bar->PaintContent(nullptr);
    EXPECT_EQ(bar->controlType, ZuControlType::MenuBar);
}

// Records the entry backgrounds it is asked for.
class BarPaintStyle : public CursorStyle {
public:
    using CursorStyle::CursorStyle;
    void DrawMenuBarItem(ZuControl*, ZuDrawer* drawer, int32_t x1, int32_t, int32_t, int32_t, bool open,
                         bool enabled) override {
        ZuRect clip;
        // Read at the moment of the call, because the bar sets a new clip for each entry and puts
        // the caller's back at the end.
        drawer->GetClipRect(&clip);
        calls.push_back({x1, open, enabled, clip});
    }
    struct Call {
        int32_t x1;
        bool open, enabled;
        ZuRect clip;
    };
    std::vector<Call> calls;
};

TEST_F(MenuBars, TheHotEntryPaintsLastAndTheCallersClipComesBack) {
    BarPaintStyle paint(log);
    ZuMenuBar* bar = Make({40, 60, 50});
    // Keeps the bit for owning the menu and clears the one for being enabled, so the recorded call
    // must say disabled.
    bar->entries[2]->flags = 0x01;
    bar->hotEntry = 1;
    // The bar finds its style through the window, so the recording style is put there for the
    // painting alone. It is a local, and the window outlives it, so the old style has to return
    // before any ASSERT can end the test.
    ZuStyle* kept = window->style;
    window->style = &paint;
    ZuBitmap target(600, 200);
    ZuDrawerToZuBitmap drawer(&target);
    // Lower and narrower than the target, so the test can see that the clip of each entry is cut
    // down by the caller's: its lower edge stays at 15.
    const ZuRect clip(0, 0, 300, 15);
    drawer.SetClipRect(&clip);
    bar->PaintContent(&drawer);
    ZuRect after;
    drawer.GetClipRect(&after);
    window->style = kept;
    EXPECT_EQ(after.x1, clip.x1);
    EXPECT_EQ(after.x2, clip.x2);
    EXPECT_EQ(after.y2, clip.y2);
    ASSERT_EQ(paint.calls.size(), 3u);
    EXPECT_EQ(paint.calls[0].x1, bar->GetEntryRect(0).x1);
    // The order of painting is 0, 2, 1. The hot entry comes last so that its overlapping ends lie
    // on top of both neighbours.
    EXPECT_EQ(paint.calls[1].x1, bar->GetEntryRect(2).x1);
    EXPECT_FALSE(paint.calls[1].enabled);
    EXPECT_EQ(paint.calls[2].x1, bar->GetEntryRect(1).x1);
    EXPECT_TRUE(paint.calls[2].open);
    EXPECT_FALSE(paint.calls[0].open);
    // Each entry is clipped to its own visible part.
    EXPECT_EQ(paint.calls[0].clip.x2, bar->GetEntryRect(0).x2);
    EXPECT_EQ(paint.calls[1].clip.x2, std::min(bar->GetEntryRect(2).x2, clip.x2));
    EXPECT_EQ(paint.calls[1].clip.y2, 15);

    // Without entries nothing of the bar's own is drawn.
    auto* empty = Make({});
    paint.calls.clear();
    window->style = &paint;
    empty->PaintContent(&drawer);
    window->style = kept;
    EXPECT_TRUE(paint.calls.empty());
}

TEST_F(MenuBars, LeftAndRightStopAtTheEnds) {
    ZuMenuBar* bar = Make({40, 60, 50});
    // The first Left makes entry 0 hot and two Rights reach entry 2. A third Right stays there
    // instead of going round to entry 0.
    Send(bar, ZuSystemEvent::KeyPressed, 0, 0, 0x25);
    EXPECT_EQ(bar->hotEntry, 0);
    Send(bar, ZuSystemEvent::KeyPressed, 0, 0, 0x27);
    Send(bar, ZuSystemEvent::KeyPressed, 0, 0, 0x27);
    EXPECT_EQ(bar->hotEntry, 2);
    Send(bar, ZuSystemEvent::KeyPressed, 0, 0, 0x27);
    EXPECT_EQ(bar->hotEntry, 2);
    Send(bar, ZuSystemEvent::KeyPressed, 0, 0, 0x25);
    EXPECT_EQ(bar->hotEntry, 1);
    // Moving with the keys changes the hot entry but opens nothing until the bar is tracking.
    EXPECT_FALSE(bar->tracking);
    EXPECT_FALSE(bar->entries[1]->menu->IsShown());
    // Enter opens the hot entry's menu below the bar.
    Send(bar, ZuSystemEvent::KeyPressed, 0, 0, 0x0D);
    EXPECT_TRUE(bar->tracking);
    ZuMenu* menu = bar->entries[1]->menu;
    EXPECT_TRUE(menu->IsShown());
    EXPECT_EQ(menu->forwardTarget, bar);
    // The popup position is in screen coordinates: the window's own position, the bar's origin in
    // it and the bar's height together give the line just below the bar.
    EXPECT_EQ(menu->popupY, window->posy + bar->windowOriginY + bar->GetEffectiveHeight());
    // Right while tracking switches the open menu.
    Send(bar, ZuSystemEvent::KeyPressed, 0, 0, 0x27);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(bar->entries[2]->menu->IsShown());
}

// The first press starts tracking, and from then on a plain move is enough to close one menu and
// open the next. Closing by a second press is no choice, so the record must still be empty after
// the queue has run.
TEST_F(MenuBars, ClicksTrackAndMovesSwitchMenus) {
    ZuMenuBar* bar = Make({40, 60, 50});
    Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 0), 3);
    EXPECT_TRUE(bar->tracking);
    EXPECT_EQ(bar->hotEntry, 0);
    EXPECT_TRUE(bar->entries[0]->menu->IsShown());
    EXPECT_TRUE(bar->GetFlag(ZuControlFlag::HoldsOpenPopup));
    Send(bar, ZuSystemEvent::Move, MidX(bar, 2), 20);
    EXPECT_EQ(bar->hotEntry, 2);
    EXPECT_FALSE(bar->entries[0]->menu->IsShown());
    EXPECT_TRUE(bar->entries[2]->menu->IsShown());
    // A second click stops tracking; the entry stays hot.
    Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 2), 3);
    EXPECT_FALSE(bar->tracking);
    EXPECT_EQ(bar->hotEntry, 2);
    EXPECT_FALSE(bar->entries[2]->menu->IsShown());
    Run();
    EXPECT_TRUE(record.menus.empty());
}

TEST_F(MenuBars, AnOpenMenuHasItsOwnFocusedWindowAndTheMouseStillReachesTheBar) {
    ZuMenuBar* bar = Make({40, 60, 50});
    window->Show();
    const int32_t y = bar->windowOriginY + 3;
    // Showing measured the titles again: a point each entry has to itself (an overlap
    // belongs to the earlier entry).
    auto at = [&](int32_t i) { return bar->windowOriginX + bar->GetEntryRect(i).x2 - 1; };
    // Injected into the window and not sent to the bar, so the message goes through the real
    // routing. Pump has to run before the effects can be seen.
    ws.InjectMouse(window.get(), ZuMessageCode::LeftDown, at(0), y);
    Pump(window.get());
    ZuMenu* first = bar->entries[0]->menu;
    ASSERT_TRUE(first->GetFlag(ZuControlFlag::NativeWindow));
    EXPECT_TRUE(ws.IsWindowVisible(first));
    EXPECT_TRUE(first->GetFlag(ZuControlFlag::Active));
    // The focus has moved to the menu's window. The bar's window is inactive while the menu is
    // open, and yet the next move has to reach the bar.
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Active));
    // Below the bar, left-aligned with the entry.
    const ZuRect r = ws.GetWindowRect(first);
    EXPECT_EQ(r.x1, window->posx + bar->windowOriginX + bar->GetEntryRect(0).x1);
    EXPECT_EQ(r.y1, window->posy + bar->windowOriginY + bar->GetEffectiveHeight());

    // A move over the next entry reaches the inactive bar and switches menus; the bar's
    // window stays inactive.
    ws.InjectMouse(window.get(), ZuMessageCode::MouseMove, at(2), y);
    Pump(window.get());
    ZuMenu* last = bar->entries[2]->menu;
    EXPECT_EQ(bar->hotEntry, 2);
    EXPECT_FALSE(ws.IsWindowVisible(first));
    EXPECT_TRUE(ws.IsWindowVisible(last));
    EXPECT_TRUE(last->GetFlag(ZuControlFlag::Active));
    EXPECT_FALSE(window->GetFlag(ZuControlFlag::Active));

    // Keys in the menu's window choose; the bar's window has the focus back.
    ws.InjectKey(last, ZuMessageCode::KeyDown, 0x28);
    ws.InjectKey(last, ZuMessageCode::KeyDown, kEnter);
    Pump(last);
    Run();
    ASSERT_EQ(record.menus.size(), 1u);
    EXPECT_EQ(record.menus[0].menu, last);
    EXPECT_EQ(record.menus[0].item, last->GetItem(0));
    EXPECT_FALSE(ws.IsWindowVisible(last));
    EXPECT_FALSE(bar->GetFlag(ZuControlFlag::HoldsOpenPopup));
    EXPECT_TRUE(window->GetFlag(ZuControlFlag::Active));

    // Without an open menu a move over the inactive window is not delivered.
    ws.InjectFocus(window.get(), false);
    Pump(window.get());
    ws.InjectMouse(window.get(), ZuMessageCode::MouseMove, at(1), y);
    Pump(window.get());
    // The choice had cleared the hot entry. It stays -1 because the bar no longer holds an open
    // popup, and so the move does not arrive.
    EXPECT_EQ(bar->hotEntry, -1);
}

// An entry without a menu reports a press twice: as its own click and through the bar's MenuEvent
// with no menu and itself as the item. The enabled bit does not matter for it, unlike for an entry
// with a menu. No tracking starts, since there is nothing to open.
TEST_F(MenuBars, EntriesWithoutMenusReportClicksEvenDisabled) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        record.menus.clear();
        record.clicks.clear();
        ZuMenuBar* bar = Make({40, 60}, false);
        bar->entries[1]->flags = enabled ? 0x02 : 0x00;
        Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 1), 3);
        Run();
        ASSERT_EQ(record.clicks.size(), 1u);
        EXPECT_EQ(record.clicks[0], bar->entries[1]);
        ASSERT_EQ(record.menus.size(), 1u);
        EXPECT_EQ(record.menus[0].menu, nullptr);
        EXPECT_EQ(record.menus[0].item, bar->entries[1]);
        EXPECT_EQ(bar->hotEntry, -1);
        EXPECT_FALSE(bar->tracking);
        // The bar goes before the next round, so the window holds one bar at a time.
        delete bar;
    }
}

TEST_F(MenuBars, CancelKeepsTheEntryHotAndAChoiceReportsTheRootMenu) {
    ZuMenuBar* bar = Make({40, 60});
    ZuMenu* menu = bar->entries[0]->menu;
    auto* sub = new ZuMenu(nullptr, ZuString("Sub"));
    ZuMenuItem* deep = sub->AddMenuItem(ZuString("Deep"), -1, 9);
    // Make has already given this menu a row, so "More" has index 1, the one opened below.
    menu->AddMenuItem(ZuString("More"), -1, 0)->SetSubmenu(sub, true);

    Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 0), 3);
    // A cancel ends tracking but leaves the entry hot, so the keys can go on from there, and it
    // sends no MenuEvent. The choice further down does send one and clears the hot entry as well.
    menu->Cancel();
    Run();
    EXPECT_FALSE(bar->tracking);
    EXPECT_EQ(bar->hotEntry, 0);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(record.menus.empty());

    Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 0), 3);
    menu->OpenSubmenuAt(1);
    ASSERT_EQ(menu->openSubmenu, sub);
    sub->current = 0;
    sub->ChooseCurrent();
    Run();
    ASSERT_EQ(record.menus.size(), 1u);
    // The row was chosen in sub, but the event names the menu of the bar's entry, so a listener
    // can tell entries apart at any depth.
    EXPECT_EQ(record.menus[0].menu, menu);
    EXPECT_EQ(record.menus[0].item, deep);
    EXPECT_EQ(bar->hotEntry, -1);
    EXPECT_FALSE(bar->tracking);
}

TEST_F(MenuBars, AMenuDeletedElsewhereTurnsItsEntryIntoAClick) {
    auto* bar = new ZuMenuBar(window.get(), ZuString("bar"));
    auto* menu = new ZuMenu(nullptr, ZuString("Menu"));
    auto* entry = bar->AddEntry(ZuContent::FromString(ZuString("File"), 0), menu, false, true);
    entry->ClickEvent.Connect(&record, &MenuRecord::OnClick);
    Lay(bar);
    entry->width = 40;
    // The entry does not own the menu, so the test may delete it. The entry's pointer must become
    // null with it, or the press below would open a deleted menu. With the pointer gone, the press
    // counts as a click.
    delete menu;
    EXPECT_EQ(entry->menu, nullptr);
    Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 0), 3);
    Run();
    EXPECT_EQ(record.clicks.size(), 1u);
}

TEST_F(MenuBars, AnEntryGoneBeforeItsMenuLeavesNoCorrectorBehind) {
    // Two entries share one menu they do not own: the second entry's corrector stays armed.
    auto* menu = new ZuMenu(nullptr, ZuString("Menu"));
    {
        auto* bar = new ZuMenuBar(window.get(), ZuString("bar"));
        bar->AddEntry(ZuContent::FromString(ZuString("A"), 0), menu, false, true);
        // Deleting the bar takes its entry along, and the entry has to remove the corrector it had
        // attached to the menu. Otherwise deleting the menu later would write into the freed
        // entry.
        delete bar;
    }
    EXPECT_EQ(menu->attachments.Find(ZuMenuBar::kCorrectorTag), nullptr);
    auto* bar = new ZuMenuBar(window.get(), ZuString("bar2"));
    auto* a = bar->AddEntry(ZuContent::FromString(ZuString("A"), 0), menu, false, true);
    auto* b = bar->AddEntry(ZuContent::FromString(ZuString("B"), 0), menu, false, true);
    (void)a;
    // Taken out of the list first, so the bar keeps no pointer to the entry deleted on the next
    // line.
    bar->entries.RemoveAt(0);
    delete a;
    delete menu; // the freed entry must not be written
    EXPECT_EQ(b->menu, nullptr);
}

TEST_F(MenuBars, AMenuThatOutlivesItsBarNoLongerReportsToIt) {
    // A local that the entry does not own, so it is still there after the bar is gone.
    ZuMenu menu(nullptr, ZuString("Kept"));
    menu.AddMenuItem(ZuString("One"), -1, 1);
    auto* bar = new ZuMenuBar(window.get(), ZuString("bar"));
    bar->AddEntry(ZuContent::FromString(ZuString("File"), 0), &menu, false, true);
    Lay(bar);
    bar->entries[0]->width = 40;
    Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 0), 3);
    ASSERT_EQ(menu.forwardTarget, bar);
    // The menu is open with the bar as its target at this moment. Deleting the bar must hide the
    // menu and clear the target; the Cancel below then ends a normal run with nobody to report to.
    delete bar;
    EXPECT_EQ(menu.forwardTarget, nullptr);
    EXPECT_FALSE(menu.IsShown());
    menu.PopupAt(0, 0, nullptr, nullptr);
    menu.Cancel();
    EXPECT_EQ(menu.result, ZuMenu::Cancelled);
}

TEST_F(MenuBars, TheLinkCursorShowsOverEnabledEntriesWithMenus) {
    ZuMenuBar* bar = Make({40, 60, 50});
    bar->entries[1]->flags = 0x01; // owns its menu, disabled
    ZuCursor* custom = nullptr;
    EXPECT_EQ(bar->GetCursor(MidX(bar, 0), 10, custom), ZuStdCursor::Link);
    EXPECT_NE(bar->GetCursor(MidX(bar, 1), 10, custom), ZuStdCursor::Link);
    // A disabled entry with a menu opens nothing.
    Send(bar, ZuSystemEvent::LeftPress, MidX(bar, 1), 3);
    EXPECT_FALSE(bar->entries[1]->menu->IsShown());
    Run();
    // No click either: a disabled entry falls back to nothing when it has a menu, while one
    // without a menu still reports.
    EXPECT_TRUE(record.clicks.empty());
}

// Builds the element tree by hand: "File" holds "Open" and "Recent", "Recent" holds "One", and
// "Help" holds nothing. An item with children becomes a menu at whatever depth, and a top item
// without children becomes an entry that has no menu.
TEST_F(MenuBars, TheMenubarElementReadsEntriesAndNestedMenus) {
    ZuXMLItem root(ZuString("menubar"));
    auto* file = new ZuXMLItem(ZuString("item"));
    file->SetAttribute(ZuString("text"), ZuString("File"));
    root.AppendChild(file);
    auto* open = new ZuXMLItem(ZuString("item"));
    open->SetAttribute(ZuString("text"), ZuString("Open"));
    open->SetAttribute(ZuString("id"), ZuString("4"));
    open->SetAttribute(ZuString("icon"), ZuString("load"));
    file->AppendChild(open);
    auto* recent = new ZuXMLItem(ZuString("item"));
    recent->SetAttribute(ZuString("text"), ZuString("Recent"));
    file->AppendChild(recent);
    auto* one = new ZuXMLItem(ZuString("item"));
    one->SetAttribute(ZuString("text"), ZuString("One"));
    recent->AppendChild(one);
    auto* help = new ZuXMLItem(ZuString("item"));
    help->SetAttribute(ZuString("text"), ZuString("Help"));
    root.AppendChild(help);

    auto* bar = new ZuMenuBar(window.get(), ZuString("bar"));
    bar->LoadFromXml(&root);
    ASSERT_EQ(bar->EntryCount(), 2);
    ZuMenu* menu = bar->entries[0]->menu;
    ASSERT_NE(menu, nullptr);
    // Both bits: 0x01 for owning the menu and 0x02 for being enabled. The reader creates the menu,
    // so the entry has to own it.
    EXPECT_EQ(bar->entries[0]->flags, 0x03);
    EXPECT_EQ(bar->entries[1]->menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 2);
    EXPECT_EQ(menu->GetItem(0)->value, 4);
    // The icon name "load" has to be turned into icon number 22, which gives the same markup as a
    // row made with that number in code.
    EXPECT_EQ(Utf8(menu->GetItem(0)->content.Data()->text), Utf8(ZuMenuItem::RowMarkup(ZuString("Open"), 22)));
    // Neither "id" nor "icon": value 0 and an empty icon cell, nested to any depth.
    EXPECT_EQ(menu->GetItem(1)->value, 0);
    EXPECT_EQ(Utf8(menu->GetItem(1)->content.Data()->text), Utf8(ZuMenuItem::RowMarkup(ZuString("Recent"), -1)));
    ASSERT_NE(menu->GetItem(1)->submenu, nullptr);
    EXPECT_TRUE(menu->GetItem(1)->ownsSubmenu);
    EXPECT_EQ(menu->GetItem(1)->submenu->GetItemCount(), 1);
    // LoadFromXml was called directly above, so this separately checks that the loader can find a
    // creator for the bar by name.
    EXPECT_NE(ZuControl::ZuXmlLoader::FindCreator(ZuString("MenuBar")), nullptr);
}

} // namespace
