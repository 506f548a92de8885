// The controller editor's lists: rows that read and write the adapter's mappings directly,
// and a saved state that never touches them.

#include "tests/gui/test_list_support.h"

#include "ZuStringTestSupport.h"
#include "editor/ZuControllerListBox.h"
#include "graphics/images/ZuBitmap.h"
#include "module/ZuModuleEntry.h"
#include "tests/plugin/support/ZuTestEffect.h"

using namespace ZuListTest;

namespace {

// Supplies an initialized adapter and two ways to look at it: the mappings that are switched on,
// and the check box as painted. Comparing the two shows that the rows have no check state of their
// own.
class ControllerList : public ListGui {
protected:
    void SetUp() override {
        ListGui::SetUp();
        // A skip in the base set-up returns only from that function, so this one has to stop by
        // itself before it uses what the base did not build.
        if (IsSkipped()) return;
        ZuEnsureModule();
        adapter.Initialize("Product", "Maker", &ZuTestEffectEntry, 0, 0);
        ASSERT_TRUE(adapter.IsCreated());
    }
    template <typename L>
    uint32_t BoxPixel(L* list, int32_t index) const {
        // The box rectangle is relative to the list's window, so the window's origin is added to
        // reach the pixel in the frame. The box's top left pixel is the one compared.
        const ZuRect box = list->GetCheckBoxRect(index);
        return frame->PixelAt(list->windowOriginX + box.x1, list->windowOriginY + box.y1).Value();
    }
    std::vector<int32_t> EnabledControllers() {
        // Returns the indices in ascending order, so a test compares the whole set and notices a
        // mapping switched by mistake.
        std::vector<int32_t> on;
        for (int32_t i = 0; i < 32; ++i)
            if (adapter.GetController(i).enabled.b.current) on.push_back(i);
        return on;
    }

    struct Adapter : ZuAudioEffectPluginToAudioPluginAdapter {
        // Runs before the base class destructor, so the preset steps have stopped by the time the
        // adapter is taken apart.
        ~Adapter() override { StopPresetSteps(); }
    } adapter;
};

} // namespace

TEST_F(ControllerList, TheEditorsSetUp) {
    ZuControl parent(nullptr, ZuString("editor"));
    auto* notes = ZuNoteControllerListBox::Create(&parent, adapter);
    auto* controllers = ZuControllerListBox::Create(&parent, adapter);
    EXPECT_EQ(ZuTest::Utf8(controllers->name), "Controllers");
    EXPECT_EQ(ZuTest::Utf8(notes->name), "NoteControllers");
    for (auto* list : {static_cast<ZuControl*>(controllers), static_cast<ZuControl*>(notes)})
        EXPECT_EQ(list->minimalClientWidth, 150);
    ASSERT_EQ(controllers->GetItemCount(), 32);
    ASSERT_EQ(notes->GetItemCount(), 32);
    EXPECT_TRUE(controllers->GetListFlag(ZuListBoxFlag::ItemChecks | ZuListBoxFlag::OwnsItems));
    EXPECT_EQ(controllers->GetItem(31)->index, 31);
    // The two lowest bits hold the check state, as the masks with 3 below show; 0x24 & 3 is 0, an
    // unchecked row.
    EXPECT_EQ(controllers->GetItem(4)->GetFlags(), 0x24);
    EXPECT_TRUE(controllers->GetItem(4)->GetId().IsEmpty());

    // Each row shows its mapping's name on one line and reads its own kind of mapping.
    adapter.GetController(4).parameterName = "Input gain";
    adapter.GetNoteController(4).enabled.b.current = 1;
    EXPECT_EQ(ZuTest::Utf8(controllers->GetItem(4)->GetContent(controllers, 0).GetText()), "Input gain");
    EXPECT_EQ(controllers->GetItem(4)->GetFlags() & 3, 0);
    EXPECT_EQ(notes->GetItem(4)->GetFlags() & 3, 1);
}

TEST_F(ControllerList, CheckBoxesAndEnterSwitchTheMappings) {
    ZuControl parent(nullptr, ZuString("editor"));
    auto* list = ZuControllerListBox::Create(&parent, adapter);
    SetClient(*list, ZuRect(2, 2, 201, 201));
    events.Listen(*list, false);
    list->SetSelected(0, false);
    // Drops the events of the selection above, so the next Take returns just what the click
    // caused.
    events.Take();

    const ZuRect box = list->GetCheckBoxRect(5);
    ZuSystemEvent press = MouseAt(ZuSystemEvent::LeftPress, box.x1 + 2, box.y1 + 2);
    ASSERT_TRUE(list->OnEvent(press));
    EXPECT_EQ(EnabledControllers(), (std::vector<int32_t>{5}));
    EXPECT_EQ(adapter.GetController(5).enabled.b.current, 1);
    // A click on a check box switches that row without making it the current one.
    EXPECT_EQ(list->current, 0);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"check"}));
    // The same event sent again toggles the mapping back.
    ASSERT_TRUE(list->OnEvent(press));
    EXPECT_EQ(EnabledControllers(), std::vector<int32_t>{});

    list->SetSelected(3, false);
    // 0x0D is the Enter key. It switches the current row, which is why row 3 is selected first.
    ZuSystemEvent enter = KeyOf(ZuSystemEvent::KeyPressed, 0x0D);
    ASSERT_TRUE(list->OnEvent(enter));
    EXPECT_EQ(EnabledControllers(), (std::vector<int32_t>{3}));
    ASSERT_TRUE(list->OnEvent(enter));
    EXPECT_EQ(EnabledControllers(), std::vector<int32_t>{});

    // Moving the current row rewrites the flags, never a mapping's own value.
    adapter.GetController(7).enabled.b.current = 1;
    // Row 7 becomes current and then loses it, so its flags are rewritten in both directions.
    list->SetSelected(7, false);
    list->SetSelected(8, false);
    EXPECT_EQ(adapter.GetController(7).enabled.b.current, 1);

    // Clearing the list's states switches every mapping off.
    adapter.GetController(9).enabled.b.current = 1;
    list->ClearItemStates();
    // Mappings 7 and 9 were both on before the call, so the empty result covers more than one row.
    EXPECT_EQ(EnabledControllers(), std::vector<int32_t>{});
}

TEST_F(ControllerList, AMappingChangedElsewhereShowsAtTheNextRepaint) {
    auto* list = ShowWithClient(ZuControllerListBox::Create(NewWindow(), adapter));
    PaintNow(list);
    EXPECT_EQ(BoxPixel(list, 2), ListStyle::Box(0).Value());
    adapter.GetController(2).enabled.b.current = 1; // as loading settings or a preset does
    // Writing the mapping sends no notice to the list; the new state appears because painting
    // reads the mapping again.
    PaintNow(list);
    EXPECT_EQ(BoxPixel(list, 2), ListStyle::Box(1).Value());
    // The neighbour's box shows that the change reached one row and not the whole list.
    EXPECT_EQ(BoxPixel(list, 1), ListStyle::Box(0).Value());
}

TEST_F(ControllerList, SavedStateLeavesEveryMappingAlone) {
    ZuControl parent(nullptr, ZuString("editor"));
    auto* list = ZuControllerListBox::Create(&parent, adapter);
    adapter.GetController(1).enabled.b.current = 1;
    adapter.GetController(6).enabled.b.current = 1;
    list->SetSelected(6, false);

    ZuXMLItem state("Controllers");
    list->SaveState(&state);
    // The check states and the selection belong to the adapter and the open window, so neither is
    // written although two mappings are on and row 6 is current.
    EXPECT_EQ(state.FindSubItem("item"), nullptr);
    EXPECT_FALSE(state.HasAttribute("selected"));

    // Even a state with rows of its own (written by a plain list) is no list state here.
    (new ZuXMLItem("item", &state))->SetAttribute("id", "");
    state.SetAttribute("selected", "");
    list->LoadState(&state);
    // A null state is accepted and changes nothing, like the state with rows above it.
    list->LoadState(nullptr);
    EXPECT_EQ(EnabledControllers(), (std::vector<int32_t>{1, 6}));
}
