// The XML loader: element names in any case, layouts taking the controls that follow them,
// unknown elements skipped with their subtrees, values by type, and errors passing out.

#include "support/GuiTestDoubles.h"

#include "ZuExceptionTestSupport.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutCorner.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/xml/ZuXmlLoader.h"
#include "tests/gui/support/ParseXml.h"
#include "values/number/ZuValueNumber.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ZuGuiTest;
using Loader = ZuControl::ZuXmlLoader;

namespace {

// Each test here parses a short XML text, loads it into a bare control and then reads the
// children, layouts and values that came out. Child and layout indexes follow the order of the
// elements in the text, so changing a test's XML shifts the indexes its checks use. Some tests
// skip the window and call the loader's static functions directly, for its creators, its values
// and its sorted buckets.
class XmlLoader : public GuiFixture {
protected:
    // Loads the document's children into the window, as the window's LoadFromXml does.
    void Load(const std::string& text) {
        // The tree is kept in the member, so it outlives this call; a second Load frees the
        // earlier one. The root's own name does not matter: the tests use both "window" and "w".
        document = ParseXml(text);
        window.LoadFromXml(document.get());
    }
    // Gives null both when there are too few layouts and when the layout at i is of another type,
    // so callers assert the pointer before reading through it. Only the upper bound is checked: i
    // must not be negative.
    template <typename T>
    T* LayoutAt(ZuControl* c, int32_t i) {
        return i < c->layouts.Count() ? dynamic_cast<T*>(c->layouts[i]) : nullptr;
    }
    std::unique_ptr<ZuXMLItem> document;
    // Declared after document, so it is destroyed first, while the parsed tree still exists.
    ZuControl window{nullptr, ZuString("window")};
};

} // namespace

TEST_F(XmlLoader, ElementNamesMatchInAnyCaseAndUnknownOnesGoWithTheirSubtrees) {
    // The three children are "Control", "CONTROL" and the last "control". The unknown "label"
    // takes its inner control and grid with it, which is why the window also ends with no layout.
    Load("<window><Control/><CONTROL/><label><control/><grid/></label><control><control/></control></window>");
    ASSERT_EQ(window.ChildCount(), 3);
    EXPECT_TRUE(window.layouts.IsEmpty());
    // A control directly inside a control is a child that no layout holds.
    ZuControl* nested = window.Child(2);
    ASSERT_EQ(nested->ChildCount(), 1);
    EXPECT_FALSE(nested->Child(0)->GetFlag(ZuControlFlag::InLayout));
    EXPECT_EQ(nested->Child(0)->holdingLayout, nullptr);
    for (const char* name : {"grid", "GRID", "Overlay", "occupyBorder", "control", "corner"})
        EXPECT_NE(Loader::FindCreator(ZuString(name)), nullptr) << name;
    EXPECT_EQ(Loader::FindCreator(ZuString("label")), nullptr);
}

TEST_F(XmlLoader, ALayoutTakesTheControlsInsideItAndANestedLayoutTheRest) {
    Load("<window><top><control/><control/></top>"
         "<vertical><control/></vertical>"
         "<top><left/><control/></top></window>");
    // A nested layout gets its own place in the window's list, after the one around it: top 0,
    // vertical 1, second top 2, left 3. The controls are all children of the window too, 2 + 1 + 1
    // = 4.
    ASSERT_EQ(window.layouts.Count(), 4);
    auto* top = LayoutAt<ZuLayoutTop>(&window, 0);
    auto* vertical = LayoutAt<ZuLayoutVertical>(&window, 1);
    auto* left = LayoutAt<ZuLayoutLeft>(&window, 3);
    ASSERT_TRUE(top && vertical && left);
    ASSERT_EQ(window.ChildCount(), 4);
    EXPECT_EQ(top->items.Count(), 2);
    EXPECT_EQ(top->items[0], window.Child(0));
    EXPECT_EQ(vertical->items.Count(), 1);
    // The empty "left" inside the second "top" is the newest layout: the control joins it.
    EXPECT_TRUE(LayoutAt<ZuLayoutTop>(&window, 2)->items.IsEmpty());
    ASSERT_EQ(left->items.Count(), 1);
    EXPECT_EQ(left->items[0], window.Child(3));
}

TEST_F(XmlLoader, LayoutAndItemAttributesReachTheLayouts) {
    Load("<window><grid columns='2' rows='1' columnspancount='1' verticalfill='1' layoutspace='3'>"
         "<control hspan='3'/><control/><control vspan='2'/></grid>"
         "<corner><control target='corner2'/><control target='Top' space='7'/></corner>"
         "<overlay><control/></overlay><occupyborder x1='4' y1='6'/></window>");
    auto* grid = LayoutAt<ZuLayoutGrid>(&window, 0);
    auto* corner = LayoutAt<ZuLayoutCorner>(&window, 1);
    ASSERT_TRUE(grid && corner);
    EXPECT_EQ(grid->columnCount, 2);
    EXPECT_TRUE(grid->verticalFill);
    EXPECT_EQ(grid->columnGroupCount, 1);
    EXPECT_EQ(grid->layoutSpace, 3);
    // The span skips two cells: the next control lands in column 1 of row 1.
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(ZuLayoutGrid::HSpan(window.Child(0)), 3);
    EXPECT_EQ(grid->GetRow(1).cells[1], window.Child(1));
    EXPECT_EQ(ZuLayoutGrid::VSpan(window.Child(2)), 2);
    EXPECT_EQ(grid->GetRow(2).cells[0], window.Child(2));
    // Children 0 to 2 went to the grid, so the corner's controls are 3 and 4. "corner2" selects
    // index 2, and "Top" matches despite its capital.
    EXPECT_EQ(corner->corners[2], window.Child(3));
    EXPECT_EQ(corner->top.items.Count(), 1);
    EXPECT_EQ(ZuLayout::ItemSpace(window.Child(4)), 7);
    EXPECT_NE(LayoutAt<ZuLayoutSwitch>(&window, 2), nullptr);
}

TEST_F(XmlLoader, ErrorsPassOutAndKeepWhatWasBuilt) {
    struct Case {
        const char* document;
        const char* message;
        // Includes the control whose placing failed, since it is already a child of the window
        // when the layout rejects it. In the first case that makes 1 before the corner plus 1
        // inside it.
        int32_t childrenBuilt;
    };
    const Case cases[] = {
        {"<w><control/><corner><control/></corner></w>", "Could not find required attribute (target).", 2},
        {"<w><corner><control target='centre'/></corner></w>", "Invalid target for corner layout.", 1},
        {"<w><occupyborder><control/></occupyborder></w>",
         "Service \"add control to occupy-space layout\" is not implemented.", 1},
    };
    for (const Case& k : cases) {
        // The window is shared by all cases, so it is emptied first; otherwise the second case
        // would count 2 + 1 children instead of 1.
        window.DeleteChildren(0);
        window.DeleteLayouts();
        EXPECT_EQ(ZuTest::MessageOf([&] { Load(k.document); }), k.message) << k.document;
        EXPECT_EQ(window.ChildCount(), k.childrenBuilt) << k.document;
    }
}

TEST_F(XmlLoader, ValuesByTypeStartFromTheirRangeBeforeTheDefinition) {
    auto doc = ParseXml("<v type='INT32'/>");
    // The caller owns the returned value; number only borrows it.
    std::unique_ptr<ZuValue> plain(Loader::CreateValue(doc.get()));
    auto* number = dynamic_cast<ZuValueInt*>(plain.get());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetMinimum(), 0);
    EXPECT_EQ(number->GetMaximum(), 100);

    doc = ParseXml("<v type='int' min='-5' max='5' default='1'/>");
    std::unique_ptr<ZuValue> ranged(Loader::CreateValue(doc.get()));
    number = dynamic_cast<ZuValueInt*>(ranged.get());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetMinimum(), -5);
    EXPECT_EQ(number->GetValue(), 1);

    // An unknown type gives null, while a missing type attribute throws.
    doc = ParseXml("<v type='nosuchtype'/>");
    EXPECT_EQ(Loader::CreateValue(doc.get()), nullptr);
    doc = ParseXml("<v/>");
    EXPECT_EQ(ZuTest::MessageOf([&] { Loader::CreateValue(doc.get()); }), "Could not find required attribute (type).");
    EXPECT_EQ(Loader::ValueCreatorCount(), 30);
}

TEST_F(XmlLoader, TheRegistryIsFilledOnceEvenFromSeveralThreads) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element without a lock and
    // nothing is reallocated. The elements are read only after every join.
    std::vector<int32_t> counts(4);
    for (int32_t i = 0; i < 4; ++i)
        threads.emplace_back([&counts, i] { counts[i] = Loader::ElementCreatorCount(); });
    for (std::thread& t : threads) t.join();
    for (int32_t c : counts) EXPECT_EQ(c, counts[0]);
    // Ten layouts, the plain control, five content controls, three button kinds, five scroll and edit widgets,
    // six value, tab and splitter widgets, the list box and the menu bar.
    EXPECT_EQ(Loader::ElementCreatorCount(), 36);
    EXPECT_NE(Loader::FindCreator(ZuString("vertical")), nullptr);
    // Looking a name up must not add to the registry, so the count stays the same.
    EXPECT_EQ(Loader::ElementCreatorCount(), 36);
}

TEST_F(XmlLoader, BucketsKeepNamesSortedWithoutCaseAndFindThemByBisection) {
    Loader::Bucket bucket;
    // Inserted out of order on purpose. "m" and "M" compare equal without case, yet both are kept,
    // giving 6. The missing "d" would fall between "c" and "m".
    for (const char* name : {"m", "B", "z", "a", "M", "c"}) bucket.Insert(new Loader::Control<ZuControl>(name));
    EXPECT_EQ(bucket.Count(), 6);
    for (const char* name : {"A", "b", "C", "m", "Z"}) EXPECT_NE(bucket.Find(ZuString(name)), nullptr) << name;
    EXPECT_EQ(bucket.Find(ZuString("d")), nullptr);
}

TEST_F(XmlLoader, AClientLayoutControlBecomesTheClientControlInNoLayout) {
    // The panel row of the loader, with plain controls for the widgets that follow.
    Load("<window><control id='panel'><top><control/><control/></top>"
         "<vertical><control/></vertical><control id='edit' clientlayout='1'/></control></window>");
    ASSERT_EQ(window.ChildCount(), 1);
    ZuControl* panel = window.Child(0);
    // Layouts belong to the control whose element encloses them, here the panel and not the
    // window. "edit" stands after the closed "vertical", and the item counts of 2 and 1 show that
    // neither layout took it.
    ASSERT_EQ(panel->layouts.Count(), 2);
    EXPECT_EQ(panel->layouts[0]->items.Count(), 2);
    EXPECT_EQ(panel->layouts[1]->items.Count(), 1);
    ASSERT_EQ(panel->ChildCount(), 4);
    ZuControl* edit = panel->Child(3);
    EXPECT_EQ(ZuTest::Utf8(edit->GetName()), "edit");
    EXPECT_EQ(panel->clientControl, edit);
    // Placed by the layout pass as the client, held by no layout.
    EXPECT_EQ(edit->holdingLayout, nullptr);
    for (ZuLayout* layout : panel->layouts) EXPECT_LT(layout->items.Find(edit), 0);
}
