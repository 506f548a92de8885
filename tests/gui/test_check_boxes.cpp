/*
 * Exercises check boxes and their exclusive groups in a headless window, through construction,
 * clicks, the Enter key, saved state, XML attributes and layout. Injected clicks take effect when
 * the window is pumped, and change events arrive when the event processor runs, so the fixture's
 * click helper does both before it returns. One rule recurs throughout: the state is a byte from 0
 * to 2, and a value outside that range is clamped whether it comes from a constructor, a binding,
 * a state file or XML.
 */
#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/xml/ZuXmlLoader.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

class ChangeListener : public ZuEventTarget {
public:
    void OnChange(ZuOnNotifyParams*) { ++changes; }
    int changes = 0;
};

class CheckBoxes : public HeadlessGui {
protected:
    CheckBoxes() {
        window = MakeWindow("w");
        window->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        window->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
        window->Show();
        window->Activate();
    }
    // The default binding gives the box its own byte, starting at 0. The box is created with the
    // window as parent, and callers get a plain pointer that is valid only while the box exists.
    ZuCheckBox* Box(const char* name, int32_t y, ZuValueBinding<int8_t> state = ZuValueBinding<int8_t>::Own(0)) {
        auto* box = new ZuCheckBox(window.get(), ZuString(name), ZuContent::FromText(name, 24), state);
        Place(box, 10, y, 80, 16);
        // Set by hand to the whole 80 by 16 box, with inclusive corners, so the point that ClickOn
        // uses lies within it.
        box->visibleRect = ZuRect(0, 0, 79, 15);
        return box;
    }
    // Presses and releases at 30, 5 from the control's origin. Pump handles both messages and
    // Process then delivers the posted changes, so state and counters can be checked right after
    // the call.
    void ClickOn(ZuControl* c) {
        ws.InjectMouse(window.get(), ZuMessageCode::LeftDown, c->windowOriginX + 30, c->windowOriginY + 5);
        ws.InjectMouse(window.get(), ZuMessageCode::LeftUp, c->windowOriginX + 30, c->windowOriginY + 5);
        Pump(window.get());
        ZuEventProcessor::Global().Process();
    }
    std::unique_ptr<ZuWindow> window;
};

TEST_F(CheckBoxes, ConstructionClampsTheStateAndSetsTheDefault) {
    struct Case {
        int8_t given;
        int32_t state;
    } cases[] = {{5, 2}, {-1, 0}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        // The box has the window as parent but lives on the stack, so it must be gone before the
        // window is; the loop's scope sees to that.
        ZuCheckBox box(window.get(), ZuString("b"), ZuContent(), ZuValueBinding<int8_t>::Own(c.given));
        EXPECT_EQ(box.GetState(), c.state) << int(c.given);
        EXPECT_EQ(box.defaultState, c.state) << int(c.given);
    }
    // The box works on this byte itself: the constructor writes the clamped 2 over the 9, and a
    // later assignment of 1 is seen by GetState. The byte is declared first so that it outlives
    // the box.
    int8_t external = 9;
    ZuCheckBox bound(window.get(), ZuString("bound"), ZuContent(), ZuValueBinding<int8_t>::External(external));
    EXPECT_EQ(external, 2) << "the bound byte is clamped too";
    EXPECT_EQ(bound.controlType, ZuControlType::CheckBox);
    EXPECT_EQ(bound.layoutRatioY, 0);
    EXPECT_TRUE(bound.GetFlag(ZuControlFlag::ShowsHighlight));
    external = 1;
    EXPECT_EQ(bound.GetState(), 1) << "read through the pointer";
    ZuCursor* custom = nullptr;
    EXPECT_EQ(bound.GetCursor(0, 0, custom), ZuStdCursor::Link);
}

TEST_F(CheckBoxes, ClicksCycleThreeStatesOrToggleTwo) {
    ZuCheckBox* three = Box("three", 10);
    three->SetFlag(ZuCheckBoxFlag::ThreeState, true);
    ChangeListener changes;
    three->changeEvent.Connect(&changes, &ChangeListener::OnChange);
    std::vector<int32_t> seen;
    // Starting from 0, the three clicks lead to 1, 2 and back to 0, with one change counted for
    // each.
    for (int i = 0; i < 3; ++i) {
        ClickOn(three);
        seen.push_back(three->GetState());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(changes.changes, 3) << "every toggle posts a change";
    EXPECT_EQ(three->stateWritten, 1);

    ZuCheckBox* two = Box("two", 40, ZuValueBinding<int8_t>::Own(2));
    ClickOn(two);
    EXPECT_EQ(two->GetState(), 0) << "a two-state box leaves the third state to 0";
    ClickOn(two);
    EXPECT_EQ(two->GetState(), 1);

    // Enter toggles; its release is taken without effect.
    ZuSystemEvent key;
    key.kind = ZuSystemEvent::KeyPressed;
    key.code = 0x0D;
    EXPECT_TRUE(two->OnEvent(key));
    EXPECT_EQ(two->GetState(), 0);
    key.kind = ZuSystemEvent::KeyReleased;
    EXPECT_TRUE(two->OnEvent(key));
    EXPECT_EQ(two->GetState(), 0);
}

TEST_F(CheckBoxes, AGroupKeepsOneChecked) {
    ZuCheckBox* first = Box("first", 10, ZuValueBinding<int8_t>::Own(1));
    ZuCheckBox* second = Box("second", 30);
    ZuCheckBox* late = Box("late", 50, ZuValueBinding<int8_t>::Own(1));
    ZuCheckBoxGroup group;
    // The checked box joins first and becomes the current member. That is why the late box,
    // created with state 1 as well, is set to 0 when it is added.
    group.Add(first);
    group.Add(second);
    EXPECT_EQ(group.GetCurrent(), first);
    group.Add(late);
    EXPECT_EQ(late->GetState(), 0) << "a group with a current member takes new boxes unchecked";
    EXPECT_EQ(late->GetGroup(), &group);

    ClickOn(second);
    EXPECT_EQ(first->GetState(), 0);
    EXPECT_EQ(second->GetState(), 1);
    EXPECT_EQ(group.GetCurrent(), second);
    ClickOn(second);
    EXPECT_EQ(second->GetState(), 1) << "clicking the checked one keeps it checked";
    // States are not negative, so a sum of 0 means that both boxes are unchecked.
    EXPECT_EQ(first->GetState() + late->GetState(), 0);

    // A box that goes leaves the group; clearing detaches the rest.
    delete late;
    // The deleted box took itself out, which brings the count from three to two; its pointer must
    // not be used from here on.
    EXPECT_EQ(group.Count(), 2);
    group.Clear();
    EXPECT_EQ(first->GetGroup(), nullptr);
    EXPECT_EQ(group.GetCurrent(), nullptr);
}

TEST_F(CheckBoxes, OutOfRangeStatesFromAStateFileOrABindingAreClamped) {
    ZuCheckBox* box = Box("box", 10);
    // The box opts in to saved state and the window passes state on to its children; the element
    // is matched to the box by its name.
    box->SetFlag(ZuControlFlag::EnableSaveState, true);
    window->SetFlag(ZuControlFlag::SaveSubcontrolState, true);
    auto state = ParseXml("<ControlState><box check='5'/></ControlState>");
    window->LoadState(state.get());
    EXPECT_EQ(*box->state, 2);
    uint8_t alpha = 0;
    // GetStateImage throws for a state of 3, as checked further down, so an unclamped 5 from a
    // file would make painting fail.
    EXPECT_NO_THROW(box->GetStateImage(*box->state, alpha)) << "the paint pass can always ask for the image";
    auto negative = ParseXml("<ControlState><box check='-3'/></ControlState>");
    window->LoadState(negative.get());
    EXPECT_EQ(*box->state, 0);
    auto missing = ParseXml("<ControlState><box/></ControlState>");
    // The state is 0 at this point, so the 1 expected after loading can only come from this
    // default.
    box->defaultState = 1;
    window->LoadState(missing.get());
    EXPECT_EQ(*box->state, 1) << "no attribute: the default state";

    box->BindCheckValue(ZuValueBinding<int8_t>::Own(7));
    EXPECT_EQ(*box->state, 2);
    box->BindCheckValue(ZuValueBinding<int8_t>::Own(-7));
    EXPECT_EQ(*box->state, 0);

    ZuXMLItem saved(ZuString("saved"));
    // The box has no ThreeState flag, yet a bound 2 is kept and saved as it is.
    box->BindCheckValue(ZuValueBinding<int8_t>::Own(2));
    EXPECT_TRUE(box->SaveState(&saved));
    EXPECT_EQ(ZuTest::Utf8(saved.GetAttribute(ZuString("check"), ZuString())), "2");

    // Merely an address to recognise, not a real bitmap. It must never be drawn or released, so
    // the pointer goes back to null before the test ends.
    box->checkedImage = reinterpret_cast<ZuBitmap*>(&saved);
    box->checkedAlpha = 77;
    EXPECT_EQ(box->GetStateImage(1, alpha), reinterpret_cast<ZuBitmap*>(&saved));
    EXPECT_EQ(alpha, 77);
    EXPECT_EQ(box->GetStateImage(2, alpha), nullptr) << "null: the style's own image";
    EXPECT_EQ(ZuTest::MessageOf([&] { box->GetStateImage(3, alpha); }), "Invalid checkbox state to get image to.");
    box->checkedImage = nullptr;
}

TEST_F(CheckBoxes, XmlAttributesSizeAndTheStateValueType) {
    // The first box has different values for default and check, which shows that one sets
    // defaultState and the other the state. The second box has 9 clamped to 2.
    auto document = ParseXml("<w><checkbox text='Link' threestate='1' default='1' check='2'/><checkbox check='9'/></w>");
    window->LoadFromXml(document.get());
    ASSERT_EQ(window->children.Count(), 2);
    auto* box = dynamic_cast<ZuCheckBox*>(window->children[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsThreeState());
    EXPECT_EQ(box->defaultState, 1);
    EXPECT_EQ(box->GetState(), 2);
    EXPECT_EQ(ZuTest::Utf8(box->GetContent().GetText()), "Link");
    EXPECT_EQ(static_cast<ZuCheckBox*>(window->children[1])->GetState(), 2);

    // The check mark's room (style size 18: the flat style answers the index) is outside the client area.
    int32_t w = 0, h = 0;
    box->GetContentSize(w, h);
    EXPECT_EQ(w, 18);
    ZuRect clip(0, 0, 79, 15), client(2, 2, 77, 13);
    // Both left edges move right by the 18 of the mark, from 0 to 18 and from 2 to 20, while the
    // other edges stay.
    box->AdjustClientArea(clip, client);
    EXPECT_EQ(clip, ZuRect(18, 0, 79, 15));
    EXPECT_EQ(client, ZuRect(20, 2, 77, 13));

    auto value = ParseXml("<value type='checkboxstate'/>");
    // The caller owns the created value, hence the unique_ptr. Its three items match the three
    // states.
    std::unique_ptr<ZuValue> v(ZuControl::ZuXmlLoader::CreateValue(value.get()));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetItemCount(), 3);
}

TEST_F(CheckBoxes, WithInfoBuildsItsMarkup) {
    ZuCheckBoxWithInfo box(window.get(), ZuString("i"), ZuString("Sidechain"), ZuString("Listen to the key input"),
                           ZuValueBinding<int8_t>::Own(1));
    const ZuContent c = box.GetContent();
    EXPECT_EQ(ZuTest::Utf8(c.GetText()), "<b>Sidechain</b><p>Listen to the key input");
    // The text contains tags, so the content must be flagged as markup too; the mask leaves its
    // other flags out of the check.
    EXPECT_NE(c.Data()->flags & ZuContentData::HasMarkup, 0u);
    EXPECT_EQ(c.Data()->alignment, ZuAlignment::Left);
    EXPECT_EQ(box.GetState(), 1);
}

} // namespace
