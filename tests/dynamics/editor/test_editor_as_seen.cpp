// Brisca's whole editor as a user meets it, on the headless window system with the built-in
// style: every group shows its caption and caption buttons, every value text fits the box it
// is drawn in (measured with the font the style draws it with), the axis captions of the shape
// graph fit their margin, the bottom bar is one row, the advanced window fits a small screen,
// the main menu's rows carry their help and the first frame looks like every later one.

#include "BriscaPluginEditor.h"

#include "dynamics/editor/BriscaAdvancedSettingsWindow.h"
#include "editor/ZuMakerEditor.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "io/xml/ZuXMLItem.h"
#include "values/ZuValue.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace DynPanelTest;

namespace {

// Every control below root, depth first.
void Walk(ZuControl* root, const std::function<void(ZuControl*)>& visit) {
    if (!root) return;
    visit(root);
    for (int32_t i = 0; i < root->ChildCount(); ++i) Walk(root->Child(i), visit);
}

bool ShownInTree(ZuControl* c) {
    for (; c; c = c->parent)
        if (!c->GetFlag(ZuControlFlag::Visible) || c->sizex <= 0 || c->sizey <= 0) return false;
    return true;
}

// The control's rectangle in its window.
ZuRect InWindow(ZuControl* c) {
    return ZuRect(c->windowOriginX, c->windowOriginY, c->windowOriginX + c->sizex - 1,
                  c->windowOriginY + c->sizey - 1);
}

// The width of the control's own content text as the style draws it.
int32_t TextWidth(ZuControl* c, const ZuString& text) {
    ZuMeasuringDrawer drawer(c);
    if (!drawer.Get()) return -1;
    int32_t w = 0, h = 0;
    ZuContentMeasure::MeasureSize(ZuContent::FromString(text, 25), *drawer.Get(), w, h);
    return w;
}

class AsSeen : public PluginEditor {
protected:
    void SetUp() override {
        Open();
        Settle();
    }
    ZuControl* Group(int32_t record) { return static_cast<ZuControl*>(fx->Record(record).control); }
    ZuMakerEditorFrame* MakerFrame() { return dynamic_cast<ZuMakerEditorFrame*>(plugin->GetEditorFrame()); }
    // The trackers whose value box shows.
    std::vector<ZuTracker*> Trackers() {
        std::vector<ZuTracker*> out;
        Walk(editor, [&](ZuControl* c) {
            auto* t = dynamic_cast<ZuTracker*>(c);
            if (t && ShownInTree(t) && t->GetValue()) out.push_back(t);
        });
        return out;
    }
    void Relayout() {
        editor->PerformLayout();
        Settle();
    }
};

TEST_F(AsSeen, EveryGroupShowsItsCaptionButtonsInsideTheWindow) {
    struct Row {
        int32_t group;
        std::vector<const char*> buttons;
    } rows[] = {{Effect::SideChainGroup, {"SideChainPlay", "Eq"}},
                {Effect::DetectionGroup, {"Settings"}},
                {Effect::Processor1Group, {"Expander"}}};
    const ZuRect window(0, 0, editor->sizex - 1, editor->sizey - 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.group);
        ZuControl* panel = Group(row.group);
        ASSERT_NE(panel, nullptr);
        for (const char* name : row.buttons) {
            SCOPED_TRACE(name);
            ZuCaptionButton* descriptor = CaptionButton(panel, name);
            ASSERT_NE(descriptor, nullptr);
            ZuControl* shown = panel->FindCaptionButtonControl(descriptor);
            ASSERT_NE(shown, nullptr) << "the style made no button: the group has no caption";
            EXPECT_TRUE(ShownInTree(shown));
            // A group switched off disables its buttons, never hides them.
            EXPECT_TRUE(shown->IsEnabled() || !panel->GetFlag(ZuControlFlag::ChildrenEnabled));
            const ZuRect r = InWindow(shown);
            EXPECT_TRUE(r.x1 >= 0 && r.y1 >= 0 && r.x2 <= window.x2 && r.y2 <= window.y2)
                << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
            // Inside its group's caption, above the group's first control.
            EXPECT_GE(r.y1, panel->windowOriginY);
            EXPECT_LE(r.y2, panel->windowOriginY + panel->clientRect.y1);
        }
    }
    // Every group with a switch shows it, and it can be pressed while the group is off.
    for (int32_t group : {Effect::SideChainGroup, Effect::GateGroup, Effect::Processor2Group}) {
        ZuControl* panel = Group(group);
        if (!panel || !ShownInTree(panel)) continue;
        ASSERT_GE(panel->captionButtons.Count(), 1);
        ZuControl* shown = panel->FindCaptionButtonControl(panel->captionButtons[0]);
        ASSERT_NE(shown, nullptr) << group;
        EXPECT_TRUE(ShownInTree(shown)) << group;
        EXPECT_TRUE(shown->IsEnabled()) << group;
    }
}

TEST_F(AsSeen, ValueTextsFitTheirBoxesOverEveryRecordsRange) {
    // Texts that were once cut, among them a cut that read as a boost.
    fx->Record(Effect::OutputGain).f.current = -15.7;
    Relayout();
    const std::vector<ZuTracker*> trackers = Trackers();
    ASSERT_GE(trackers.size(), 10u);
    bool sawOutput = false;
    for (ZuTracker* t : trackers) {
        SCOPED_TRACE(ZuTest::Utf8(t->name));
        ZuValue* v = t->GetValue();
        const double was = v->GetNormalized();
        for (double at : {was, 0.0, 0.03, 0.25, 0.5, 0.75, 1.0}) {
            if (at != was) v->SetNormalized(at);
            t->Update();
            const ZuString text = v->GetValueText();
            if (ZuTest::Utf8(text) == "-15.70 dB") sawOutput = true;
            const ZuRect box = t->GetContentRect();
            const int32_t width = TextWidth(t, text);
            ASSERT_GT(width, 0);
            EXPECT_LE(width, box.x2 - box.x1 + 1) << '"' << ZuTest::Utf8(text) << '"';
            EXPECT_GE(box.x1, 0);
            EXPECT_LE(box.x2, t->sizex - 1);
        }
        v->SetNormalized(was);
        t->Update();
    }
    EXPECT_TRUE(sawOutput);
}

TEST_F(AsSeen, ShapeGraphAxisCaptionsFitTheirMargin) {
    ASSERT_NE(shape->leftRenderer, nullptr);
    ASSERT_FALSE(shape->leftRenderer->labels.empty());
    const int32_t room = shape->left - 4 - shape->clientRect.x1 + 1;
    for (const ZuAxisRenderer::Label* l : shape->leftRenderer->labels) {
        const int32_t w = TextWidth(shape, l->caption.GetText());
        EXPECT_LE(w, room) << ZuTest::Utf8(l->caption.GetText());
    }
}

TEST_F(AsSeen, TheBottomBarIsOneRowUnderThePanels) {
    const char* names[] = {"upsampling", "AGC", "presets", "AH", "Morph", "copy", "paste"};
    ZuControl* bar = Find(editor, "container");
    ASSERT_NE(bar, nullptr);
    int32_t lastRight = -1;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ZuControl* c = Find(bar, name);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(ShownInTree(c));
        const ZuRect r = InWindow(c);
        EXPECT_GT(r.x1, lastRight) << "left to right";
        lastRight = r.x2;
        // One row: every control within the bar's height.
        EXPECT_GE(r.y1, bar->windowOriginY);
        EXPECT_LE(r.y2, bar->windowOriginY + bar->sizey - 1);
    }
    EXPECT_LT(bar->sizey, 80) << "a row, not a column";
    EXPECT_LE(lastRight, editor->sizex - 1);
}

TEST_F(AsSeen, MainMenuRowsCarryTheirHelp) {
    ZuMakerEditorFrame* frame = MakerFrame();
    ASSERT_NE(frame, nullptr);
    ZuMenu* menu = frame->BuildMainMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->GetItemCount(), 12);
    int32_t rows = 0;
    for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
        ZuMenuItem* item = menu->GetItem(i);
        ASSERT_NE(item, nullptr);
        if (!item->IsEnabled()) continue; // separators
        ++rows;
        EXPECT_FALSE(item->help.IsEmpty()) << i;
        if (item->value == ZuMakerEditorFrame::MidiSettings) {
            EXPECT_EQ(ZuTest::Utf8(item->help), "Displays a setup for external MIDI controllers.");
        }
    }
    EXPECT_GE(rows, 11);
    // The menu gives the current row's help as its own.
    for (int32_t i = 0; i < menu->GetItemCount(); ++i)
        if (menu->GetItem(i)->IsEnabled() && menu->GetItem(i)->value == ZuMakerEditorFrame::MidiSettings)
            menu->current = i;
    ZuXMLItem help(ZuString("help"));
    menu->GetHelp(&help);
    EXPECT_EQ(ZuTest::Utf8(help.GetAttributeOrEmpty("info")), "Displays a setup for external MIDI controllers.");
}

TEST_F(AsSeen, TheAdvancedSettingsWindowFitsASmallScreen) {
    Effect::ZuAdvancedSettingsWindow w(fx);
    w.PerformLayout();
    Headless().PumpMessages(&w);
    EXPECT_LE(w.sizex, 1024);
    EXPECT_LE(w.sizey, 768);
    EXPECT_GE(w.attackShapeEditor->sizex, 200);
    // The check boxes one under the other, each within the window.
    ZuControl* rms = Find(&w, "RMS");
    ASSERT_NE(rms, nullptr);
    int32_t lastBottom = -1;
    for (ZuCheckBox* box : {w.prefilteringBox, w.threePhaseBox}) {
        ASSERT_NE(box, nullptr);
        const ZuRect r = InWindow(box);
        EXPECT_GT(r.y1, lastBottom);
        lastBottom = r.y2;
        EXPECT_LE(r.x2, w.sizex - 1);
    }
}

// Opened as the host opens it, nothing painted yet.
class FirstFrame : public PluginEditor {
protected:
    void SetUp() override { Open(); }
};

TEST_F(FirstFrame, LooksLikeEveryLaterOne) {
    const ZuBitmap* frame = NextFrame(false);
    ASSERT_NE(frame, nullptr);
    const ZuBitmap first = *frame;
    frame = NextFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(first.GetWidth(), frame->GetWidth());
    ASSERT_EQ(first.GetHeight(), frame->GetHeight());
    int32_t differing = 0;
    std::string example;
    for (int32_t y = 0; y < first.GetHeight(); y += 3)
        for (int32_t x = 0; x < first.GetWidth(); x += 3)
            if (first.PixelAt(x, y).Value() != frame->PixelAt(x, y).Value()) {
                if (!differing)
                    example = std::to_string(x) + "," + std::to_string(y) + ": " +
                              std::to_string(first.PixelAt(x, y).Value()) + " then " +
                              std::to_string(frame->PixelAt(x, y).Value());
                ++differing;
            }
    EXPECT_EQ(differing, 0) << example;
}

} // namespace
