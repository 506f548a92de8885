// Brisca's panels inside the whole plug-in editor, made as a host makes it (CreateEditor,
// PrepareEditorSize, OpenEditor) on the headless window system with the built-in style: what
// the panels are and where they sit, what the presented frame shows, and what their buttons and
// meters do.

#include "BriscaPluginEditor.h"

#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "tests/support/ZuTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace DynPanelTest;

namespace {

std::atomic<int32_t> gSettingsTold{0};
void CountSettings(ZuPluginHost&, intptr_t) { ++gSettingsTold; }

class Panels : public PluginEditor {
protected:
    void SetUp() override {
        Open();
        gSettingsTold = 0;
        plugin->GetHost()->SetHandler(ZuPlugin::HostSettingsChanged, &CountSettings);
        Settle();
    }
    ZuControl* Group(int32_t record) { return static_cast<ZuControl*>(fx->Record(record).control); }
    bool Pending() { return fx->GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending); }
    // What the host does 20 times a second while the editor is open, then the paint.
    void Tick() {
        plugin->ProcessUpdate();
        Settle();
    }
    const ZuBitmap* Frame() { return NextFrame(); }
    // The middle row of a meter's bar as the frame shows it.
    std::vector<ZuColor> BarRow(const ZuBitmap& frame, BriscaPanelMeter* m) {
        int32_t x0 = 0;
        for (ZuControl* c = m; c && c->parent; c = c->parent) x0 += c->posx;
        const int32_t y = WindowY(m) + m->sizey / 2;
        const int32_t width = m->button ? m->button->posx : m->sizex;
        std::vector<ZuColor> row;
        for (int32_t x = 0; x < width; ++x) row.push_back(frame.PixelAt(x0 + x, y));
        return row;
    }
    // How far along the bar the row differs from the empty one, as a fraction of its width.
    static double Extent(const std::vector<ZuColor>& row, const std::vector<ZuColor>& empty) {
        int32_t last = -1;
        for (size_t x = 0; x < row.size(); ++x) {
            const ZuColor p = row[x], e = empty[x];
            if (std::abs(p.R - e.R) + std::abs(p.G - e.G) + std::abs(p.B - e.B) > 24) last = int32_t(x);
        }
        return double(last + 1) / double(row.size());
    }
};

TEST_F(Panels, TheEffectsControlsSitOnTheirPanelsWithTheMetersOfTheActiveChannels) {
    // The host's getRect before open: the editor exists, at the origin, with a real size.
    EXPECT_EQ(editor->posx, 0);
    EXPECT_EQ(editor->posy, 0);
    EXPECT_GE(editor->sizex, 430);
    EXPECT_GT(editor->sizey, 4);

    struct Row {
        int32_t group;
        std::vector<std::string> buttons;
    } rows[] = {{Effect::SideChainGroup, {"SideChainPlay", "Eq"}},
                {Effect::DetectionGroup, {"Settings"}},
                {Effect::Processor1Group, {"Expander"}},
                {Effect::Processor2Group, {"Expander"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.group);
        ZuControl* panel = Group(row.group);
        ASSERT_NE(panel, nullptr);
        for (const std::string& name : row.buttons) {
            ZuCaptionButton* b = CaptionButton(panel, name.c_str());
            ASSERT_NE(b, nullptr) << name;
            EXPECT_FALSE(b->helpText.IsEmpty()) << name;
        }
    }
    EXPECT_EQ(CaptionButton(Group(Effect::SideChainGroup), "SideChainPlay")->switchedValue, &fx->Follower().Listening);
    EXPECT_EQ(CaptionButton(Group(Effect::Processor2Group), "Expander")->switchedValue, &fx->expander2);
    ASSERT_NE(CaptionButton(shape, "customshape"), nullptr);
    EXPECT_EQ(ZuTest::Utf8(shape->GetCaption()), "Processing shape");
    EXPECT_GE(shape->parent->sizex, 420);
    EXPECT_EQ(fx->GetEditorShapeControl(), static_cast<ZuGraphEditorLink*>(shape));

    // Two active channels: their meters only; from the top gain reduction 0, 1, output 0, 1,
    // then the axis, whose filler is as wide as a value label.
    for (int32_t c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(shape->outputMeters[c]->GetFlag(ZuControlFlag::Visible), c < 2);
        EXPECT_EQ(shape->gainReductionMeters[c]->GetFlag(ZuControlFlag::Visible), c < 2);
        EXPECT_EQ(fx->GetOutputBar(c), shape->outputMeters[c]);
    }
    const int32_t ys[] = {WindowY(shape->gainReductionMeters[0]), WindowY(shape->gainReductionMeters[1]),
                          WindowY(shape->outputMeters[0]), WindowY(shape->outputMeters[1]),
                          WindowY(Find(shape, "dBaxis"))};
    EXPECT_TRUE(std::is_sorted(std::begin(ys), std::end(ys)) && std::adjacent_find(std::begin(ys), std::end(ys)) == std::end(ys));
    EXPECT_GT(ys[0], WindowY(shape) + shape->top);
    EXPECT_EQ(Find(shape, "axisfiller")->minimalClientWidth, shape->outputMeters[0]->GetLabelWidth());
    EXPECT_EQ(shape->outputMeters[0]->GetLabelWidth(), 32);

    // One channel hides the second pair; two show it again.
    for (int32_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        plugin->SetChannelCounts(channels, channels);
        plugin->InitProcessing();
        Settle();
        EXPECT_TRUE(shape->outputMeters[0]->GetFlag(ZuControlFlag::Visible));
        EXPECT_EQ(shape->outputMeters[1]->GetFlag(ZuControlFlag::Visible), channels > 1);
        EXPECT_EQ(shape->gainReductionMeters[1]->GetFlag(ZuControlFlag::Visible), channels > 1);
    }
}

TEST_F(Panels, ThePresentedFrameShowsTheShapeCaptionAndBarsThatFollowTheLevel) {
    const char* keep = std::getenv("BRISCA_EDITOR_PNG");
    Tick();
    const ZuBitmap* first = Frame();
    ASSERT_NE(first, nullptr);
    const std::vector<ZuColor> empty = BarRow(*first, shape->outputMeters[0]);
    // Bars at about -20 dB and -1 dB of the meter's scale (its positions are square roots).
    double extents[2];
    const float levels[2] = {0.1f, 0.9f};
    for (int k = 0; k < 2; ++k) {
        Blocks(levels[k], 60);
        Tick();
        const ZuBitmap* frame = Frame();
        ASSERT_NE(frame, nullptr);
        extents[k] = Extent(BarRow(*frame, shape->outputMeters[0]), empty);
        if (keep && k == 1) const_cast<ZuBitmap*>(frame)->SavePNGFile(ZuString(keep));
    }
    EXPECT_NEAR(extents[0], std::sqrt(0.099), 0.08);
    EXPECT_GT(extents[1], 0.85);
    EXPECT_FALSE(shape->outputMeters[2]->GetFlag(ZuControlFlag::Visible));

    // The caption band of the shape editor carries text: dark pixels between light ones.
    const ZuBitmap* painted = Frame();
    ASSERT_NE(painted, nullptr);
    const ZuBitmap& frame = *painted;
    int32_t x0 = 0;
    for (ZuControl* c = shape; c && c->parent; c = c->parent) x0 += c->posx;
    const int32_t y0 = WindowY(shape);
    int32_t dark = 0;
    for (int32_t y = y0 + 2; y < y0 + 18; ++y)
        for (int32_t x = x0; x < x0 + 120; ++x) {
            const ZuColor p = frame.PixelAt(x, y);
            if (p.R + p.G + p.B > 600) ++dark; // the caption text is light on the caption's shade
        }
    EXPECT_GT(dark, 40);
}

TEST_F(Panels, AMeterClickResetsEveryHold) {
    fx->Record(Effect::Ratio1).f.current = 8;
    fx->OnSettingsChange();
    Blocks(0.9f, 60);
    Tick();
    std::vector<std::string> before;
    for (int32_t c = 0; c < 2; ++c) {
        EXPECT_NEAR(fx->GetOutputHold(c), 0.9 * fx->Channel(c).Gain, 0.2);
        EXPECT_LT(fx->GetGainReductionHold(c), 0.5);
        before.push_back(ZuTest::Utf8(shape->outputMeters[c]->label));
        before.push_back(ZuTest::Utf8(shape->gainReductionMeters[c]->label));
    }
    const double loudHold = fx->GetOutputHold(0);
    // Quiet blocks: the holds stay where they were until a click.
    Blocks(0.01f, 200);
    Tick();
    EXPECT_EQ(fx->GetOutputHold(0), loudHold);
    // A click on one value label: the meter's click reaches the effect.
    ZuButton* label = shape->gainReductionMeters[1]->button;
    label->clickEvent.Send(ZuOnClickParams{nullptr, label, 1, 1});
    Tick();
    for (int32_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_LT(fx->GetOutputHold(c), 0.05);
        EXPECT_GT(fx->GetGainReductionHold(c), 0.9);
        EXPECT_NE(ZuTest::Utf8(shape->outputMeters[c]->label), before[size_t(2 * c)]);
        EXPECT_NE(ZuTest::Utf8(shape->gainReductionMeters[c]->label), before[size_t(2 * c + 1)]);
    }
}

TEST_F(Panels, DigitalSilenceReadsAsSilenceAndNoReductionAsZero) {
    // Loud first, a click to forget the holds, then a host playing digital silence for a while.
    Blocks(0.5f, 20);
    Tick();
    ZuButton* label = shape->gainReductionMeters[0]->button;
    Blocks(0.0f, 400);
    label->clickEvent.Send(ZuOnClickParams{nullptr, label, 1, 1});
    Blocks(0.0f, 400);
    Tick();
    for (int32_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(ZuTest::Utf8(shape->outputMeters[c]->label), "silence");
        EXPECT_EQ(ZuTest::Utf8(shape->gainReductionMeters[c]->label), "0.00");
    }
}

TEST_F(Panels, SideChainPlayTakesTheNextBlockAloneWhileTheSettingsButtonsTellTheHost) {
    // A side chain that keeps nothing of a tone at half the rate.
    fx->Follower().SideChain.Enabled = true;
    fx->Record(Effect::Maximal).f.current = 3.0;
    fx->OnSettingsChange();
    Blocks(0.25f, 4);
    ASSERT_FALSE(Pending());
    const float plain = std::fabs(last[100]);
    EXPECT_GT(plain, 0.1f);

    const int32_t told = gSettingsTold;
    Press(CaptionButton(Group(Effect::SideChainGroup), "SideChainPlay"));
    EXPECT_FALSE(Pending());
    Blocks(0.25f, 1);
    EXPECT_LT(std::fabs(last[100]), plain * 0.1f);
    EXPECT_EQ(gSettingsTold, told);

    struct Case {
        ZuControl* holder;
        const char* name;
        bool* value;
    } cases[] = {{Group(Effect::Processor1Group), "Expander", &fx->expander1},
                 {Group(Effect::Processor2Group), "Expander", &fx->expander2},
                 {shape, "customshape", &fx->customShapeOn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t was = gSettingsTold;
        Press(CaptionButton(c.holder, c.name));
        EXPECT_TRUE(*c.value);
        EXPECT_EQ(gSettingsTold, was + 1);
        EXPECT_TRUE(Pending());
        Blocks(0.25f, 1);
        EXPECT_FALSE(Pending());
    }
    // The custom shape's points are draggable once the editor painted after the prepare.
    Tick();
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(fx->LevelShapeGraph().TestFlags(ZuGraph::Editable));
}

TEST_F(Panels, AGroupWithoutItsPanelGetsNoButtonsSideChainPlayIncluded) {
    // The group records as a table without those panels leaves them: no button, no crash.
    const int32_t groups[] = {Effect::SideChainGroup, Effect::DetectionGroup, Effect::Processor1Group,
                              Effect::Processor2Group};
    std::vector<ZuControl*> panels;
    std::vector<size_t> buttons;
    for (int32_t g : groups) {
        panels.push_back(Group(g));
        size_t n = 0;
        for (ZuCaptionButton* b : Group(g)->captionButtons) n += b != nullptr;
        buttons.push_back(n);
        fx->Record(g).control = nullptr;
    }
    {
        ZuContainer box(nullptr, ZuString("box"));
        BriscaShapeGraphEditor* g = CreateShapePanel(*fx, &box);
        ASSERT_NE(g, nullptr);
        EXPECT_NE(CaptionButton(g, "customshape"), nullptr);
    }
    for (size_t k = 0; k < panels.size(); ++k) {
        size_t n = 0;
        for (ZuCaptionButton* b : panels[k]->captionButtons) n += b != nullptr;
        EXPECT_EQ(n, buttons[k]);
        fx->Record(groups[k]).control = panels[k];
    }
    // The editor's own shape editor stays the effect's.
    EXPECT_EQ(fx->GetEditorShapeControl(), static_cast<ZuGraphEditorLink*>(shape));
}

TEST_F(Panels, ARebuiltEditorHasOneSetOfPanelsAndTheEffectFollowsIt) {
    ASSERT_TRUE(plugin->RecreateEditor());
    Settle();
    std::vector<ZuControl*> editors, meters;
    FindAll(editor, "shapeeditor", editors);
    FindAll(editor, "output", meters);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(meters.size(), 8u);
    auto* rebuilt = dynamic_cast<BriscaShapeGraphEditor*>(editors[0]);
    EXPECT_EQ(fx->GetEditorShapeControl(), static_cast<ZuGraphEditorLink*>(rebuilt));
    EXPECT_EQ(fx->GetOutputBar(0), rebuilt->outputMeters[0]);
    size_t plays = 0;
    for (ZuCaptionButton* b : Group(Effect::SideChainGroup)->captionButtons) plays += ZuTest::Utf8(b->name) == "SideChainPlay";
    EXPECT_EQ(plays, 1u);
    // The new bars show the next refresh (ASan: nothing of the old ones is reached).
    Blocks(0.5f, 8);
    Tick();
    EXPECT_FALSE(rebuilt->outputMeters[0]->label.IsEmpty());
}

TEST_F(Panels, ClosingTheEditorLeavesTheEffectNoControl) {
    plugin->DestroyEditor();
    EXPECT_EQ(fx->GetEditorShapeControl(), nullptr);
    EXPECT_EQ(fx->GetMetersControl(), nullptr);
    for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(fx->GetOutputBar(c), nullptr);
    // Blocks and refreshes after it touch nothing of the editor (ASan).
    Blocks(0.5f, 4);
    fx->ProcessUpdate();
    fx->UpdateChannelMeters();
}

} // namespace
