// The signal-generator editor: the shape menu and its icons, the mode buttons and the
// conversion, the harmonic count, the window state, the XML element, the step-sequencer and
// envelope editors cancelled, and the preset rows.

#include "GeneratorGui.h"

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "dialogs/ZuEditTextDialog.h"
#include "graphs/gui/ZuEnvelopeEditor.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "graphs/gui/ZuStepSequencerEditor.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/menus/ZuMenu.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/gui/ZuPresetWindow.h"
#include "tests/gui/support/ParseXml.h"
#include "values/number/ZuValueNumber.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

using namespace ZuGeneratorTest;

namespace {

std::string Text(const ZuString& s) { return ZuTest::Utf8(s); }

// An empty subclass, so that these tests form a suite of their own under this name.
class GeneratorEditor : public GeneratorGui {};

// The shape is chosen the way a user does it, by a click and a menu item, and then Choose is
// called directly with values that no item has.
TEST_F(GeneratorEditor, ChoosingSawInTheMenuSetsTheShapeOnceAndTheTrackerNamesIt) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    Follower follower;
    editor->changeEvent.Connect(&follower, &Follower::OnChange);
    Click(editor->viewer);
    ASSERT_NE(editor->menu, nullptr) << "a left click on the viewer opens the menu";
    ZuMenu* menu = editor->menu;
    EXPECT_EQ(Text(menu->GetName()), "SignalTypeMenu");
    EXPECT_EQ(menu->columnCount, 2);
    // Items 0 to 15 are the shapes, 16 and 17 the separators, 18 and 19 the preset rows; in two
    // columns that gives ten rows.
    ASSERT_EQ(menu->GetItemCount(), 20) << "16 shapes, a row of two separators, two preset rows";
    // An item's value is the shape's number, and that number becomes ShapePosition when the item
    // is chosen.
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(menu->GetItem(k)->value, k);
    EXPECT_EQ(menu->GetItem(18)->value, 100);
    EXPECT_EQ(menu->GetItem(19)->value, 101);
    menu->current = 12;
    menu->ChooseCurrent();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(editor->Generator().ShapePosition, 12.0);
    EXPECT_EQ(Text(editor->shapeTracker->GetValue()->FormatValue()), "Saw");
    EXPECT_EQ(follower.changes, 1);
    // A second generator, set up without the editor, gives the table to expect.
    ZuSignalGenerator saw;
    saw.ShapePosition = 12;
    saw.Update();
    EXPECT_TRUE(SameTable(editor->Generator().Table, saw.Table));
    // A right click opens it too, a new menu in place of the old one.
    Click(editor->viewer, true);
    EXPECT_NE(editor->menu, nullptr);
    // Neither -1 nor 55 is a shape from 0 to 15 or one of the preset values 100 and 101, so both
    // must be ignored: no new shape and no change posted.
    editor->Choose(-1);
    editor->Choose(55);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(editor->Generator().ShapePosition, 12.0);
    EXPECT_EQ(follower.changes, 1);
}

// Two claims are tested: the icons are kept between openings of the menu, and their pixels follow
// the shape tables.
TEST_F(GeneratorEditor, TheMenuIconsAreDrawnOnceAndFollowTheShapesColumnByColumn) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    editor->ShowSignalTypeMenu();
    const ZuBitmap* first[16];
    for (int32_t k = 0; k < 16; ++k) {
        // Raw addresses are kept, since the second opening is compared by identity and not by
        // content.
        first[k] = editor->menuIcons[k].get();
        ASSERT_NE(first[k], nullptr);
        EXPECT_EQ(first[k]->GetWidth(), 54);
        EXPECT_EQ(first[k]->GetHeight(), 25);
    }
    editor->ShowSignalTypeMenu();
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(editor->menuIcons[k].get(), first[k]) << "the same bitmap again";

    // The model: each column filled from row 12 toward 12 - trunc(12 s) in the inverted colour
    // over a transparent background of the state colour; rows near the curve are its own.
    ZuColor c;
    // The colour is asked from the menu's own style, so the model holds for whatever colours that
    // style has.
    ZuDrawerUsingStyle(editor->menu, editor->menu->GetStyle()).GetStateColor(c, 1);
    for (int32_t k = 0; k < 16; ++k) {
        const float* table = ZuSignalGenerator::ShapeTable(k);
        ZuBitmap& icon = *editor->menuIcons[k];
        int32_t checked = 0;
        for (int32_t x = 0; x < 54; ++x) {
            // Column x reads the table at x × 8192 / 54 in whole numbers; column 27, for example,
            // reads entry 4096, the middle.
            const double s = table[x * 8192 / 54];
            // Truncation goes toward zero on both sides: s = 0.99 gives 11 and s = -0.99 gives
            // -11, where rounding down would give -12.
            const int32_t v = static_cast<int32_t>(std::trunc(12 * s));
            // The exact row of the curve: s = 1 lies on row 0 and s = -1 on row 24, which fits the
            // icon's 25 rows.
            const double curve = 12 - 12 * s;
            for (int32_t y = 0; y < 25; ++y) {
                // Neighbouring points may be far apart: a steep segment crosses whole columns.
                const double prev = x > 0 ? 12 - 12 * table[(x - 1) * 8192 / 54] : curve;
                const double next = x < 53 ? 12 - 12 * table[(x + 1) * 8192 / 54] : curve;
                // Everything from two rows above to two rows below the span of this column's curve
                // and its neighbours' is left out, because the drawn line colours those pixels in
                // its own way.
                const double lo = std::min({curve, prev, next}) - 2, hi = std::max({curve, prev, next}) + 2;
                if (y >= lo && y <= hi) continue;
                // Both ends belong to the fill: v = 5 fills rows 7 to 12, v = -5 fills rows 12 to
                // 17, and v = 0 fills row 12 alone.
                const bool filled = y >= std::min(12, 12 - v) && y <= std::max(12, 12 - v);
                // The colour arguments go in the order blue, green, red, alpha. The background
                // keeps the state colour under an alpha of 0, so a pixel that is transparent but
                // of another colour fails too.
                const ZuColor expected = filled ? ZuColor(255 - c.B, 255 - c.G, 255 - c.R, c.A) : ZuColor(c.B, c.G, c.R, 0);
                EXPECT_EQ(icon.PixelAt(x, y).Value(), expected.Value()) << "shape " << k << " at " << x << "," << y;
                ++checked;
            }
        }
        // Makes sure the rule for skipping rows has not skipped nearly everything: on average more
        // than one pixel per column must have been compared.
        EXPECT_GT(checked, 54) << k;
    }
}

// Mode 0 goes with panel 0 and mode button 0, mode 1 with the second of each. The test checks that
// mode, panels and buttons move together on the conversion and on the way back.
TEST_F(GeneratorEditor, ConvertingShowsTheHarmonicsAndTheModeButtonsSwitchBack) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    EXPECT_TRUE(editor->panels[0]->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(editor->panels[1]->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(editor->modeButtons[0]->IsSwitched());
    EXPECT_TRUE(editor->convertButton->IsEnabled());
    Follower follower;
    editor->changeEvent.Connect(&follower, &Follower::OnChange);
    Post(editor->convertButton);
    EXPECT_EQ(editor->Generator().Mode, 1);
    EXPECT_FALSE(editor->panels[0]->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(editor->panels[1]->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(editor->modeButtons[1]->IsSwitched());
    EXPECT_FALSE(editor->modeButtons[0]->IsSwitched());
    // Converting is offered in mode 0 only, so the button is disabled as soon as the conversion
    // has switched to the harmonics.
    EXPECT_FALSE(editor->convertButton->IsEnabled());
    // The conversion alters the mode, the harmonics and the panels but reports them as one change.
    EXPECT_EQ(follower.changes, 1);
    // The sine's first harmonic dominates what the conversion found.
    EXPECT_NEAR(editor->Generator().HarmonicsX[0], 1.0f, 1e-6);
    Post(editor->modeButtons[0]);
    EXPECT_EQ(editor->Generator().Mode, 0);
    EXPECT_TRUE(editor->panels[0]->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(editor->convertButton->IsEnabled());
    EXPECT_EQ(follower.changes, 2);
}

TEST_F(GeneratorEditor, TheCountStopsAtOneAndSixtyFourAndBothGraphsShowThatManyBars) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    // The count is tested in the harmonics mode, with its panel showing.
    Post(editor->modeButtons[1]);
    auto* count = dynamic_cast<ZuValueInt*>(editor->countTracker->GetValue());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetValue(), 16);
    // Each pair starts from the previous result, so the order matters: 16 + 1000 stops at 64, 64 -
    // 1000 stops at 1, and 1 + 7 gives 8.
    for (auto [steps, expected] : {std::pair{1000, 64}, std::pair{-1000, 1}, std::pair{7, 8}}) {
        count->Step(steps, 0);
        // Step changes just the tracker's value; the posted change is what carries it to the
        // generator and the two graphs.
        editor->countTracker->PostChange();
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(editor->Generator().HarmonicsCount, expected);
        EXPECT_EQ(editor->magnitudes.BarCount(), expected);
        EXPECT_EQ(editor->phases.BarCount(), expected);
    }
    EXPECT_FALSE(editor->magnitudeEditor->TestEditorFlags(ZuGraphEditor::ZoomX));
    EXPECT_FALSE(editor->phaseEditor->TestEditorFlags(ZuGraphEditor::LabelsX));
}

TEST_F(GeneratorEditor, TheWindowStateCarriesTheGeneratorToASecondEditor) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    ZuSignalGenerator& g = editor->Generator();
    // Values unlike those of a new generator, so that a field missing from the saved state cannot
    // pass by accident.
    g.ShapePosition = 7.25;
    g.EnvelopeDepth = 0.4;
    g.StepDepth = 0.3;
    g.Steps[2] = 0.25f;
    g.Smoothness = 0.1;
    g.Ops.Skew = -0.2;
    g.Ops.Harmonic[4] = 0.5;
    // The fields were written behind the editor's back; the table must be computed from them
    // before the state is saved and the tables are compared.
    editor->Update();
    ZuXMLItem state(ZuString("state"), nullptr);
    ASSERT_TRUE(editor->SaveState(&state));
    ASSERT_NE(state.FindSubItem(ZuString("value")), nullptr);

    ZuSignalGeneratorHolder source;
    // The second editor has a fresh source and the compact layout, so the values can come from the
    // state alone and do not depend on the layout.
    ZuSignalGeneratorEditor second(nullptr, ZuString("Second"), source, true);
    second.LoadState(&state);
    const ZuSignalGenerator& h = second.Generator();
    EXPECT_EQ(h.ShapePosition, 7.25);
    // 0.4 and 0.3 have no exact binary form, so equality here asks that the state's text give back
    // the very same double.
    EXPECT_EQ(h.EnvelopeDepth, 0.4);
    EXPECT_EQ(h.StepDepth, 0.3);
    EXPECT_EQ(h.Steps[2], 0.25f);
    EXPECT_EQ(h.Ops.Harmonic[4], 0.5);
    // Smoothness and Skew are not compared one by one; losing either would show up here as a
    // different table.
    EXPECT_TRUE(SameTable(h.Table, g.Table)) << "the table bit for bit";
}

TEST_F(GeneratorEditor, TheXmlTypeNamesABaseShapeAndAnyOtherTextFailsAfterTheBaseAttributes) {
    ZuSignalGeneratorEditor::RegisterXmlCreator();
    // Registering a second time must do no harm.
    ZuSignalGeneratorEditor::RegisterXmlCreator();
    ASSERT_NE(ZuControl::ZuXmlLoader::FindCreator(ZuString("SignalGeneratorEditor")), nullptr);
    ZuControl holder(nullptr, ZuString("holder"));
    // The element is written in lower case while the creator is looked up in mixed case; both
    // spellings must lead to this editor.
    auto doc = ZuGuiTest::ParseXml("<w><vertical><signalgeneratoreditor id='gen' type='saw'/></vertical></w>");
    holder.LoadFromXml(doc.get());
    ASSERT_EQ(holder.ChildCount(), 1);
    auto* editor = dynamic_cast<ZuSignalGeneratorEditor*>(holder.Child(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor->GetName()), "gen");
    EXPECT_EQ(editor->Generator().ShapePosition, 12.0);
    // Nothing in the XML names a generator, so the editor must work on the one in its own holder.
    EXPECT_EQ(&editor->Generator(), &editor->holder.own);
    EXPECT_EQ(holder.layouts[0]->items.Count(), 1) << "added to the parent's layout";

    ZuControl other(nullptr, ZuString("other"));
    doc = ZuGuiTest::ParseXml("<w><signalgeneratoreditor id='bad' type='xyz'/></w>");
    EXPECT_EQ(ZuTest::MessageOf([&] { other.LoadFromXml(doc.get()); }),
              "Invalid ZuSignalGeneratorShape identifier to parse (xyz).");
    // The exception comes after the child has joined its parent, so the half-read editor stays
    // there with its id set.
    ASSERT_EQ(other.ChildCount(), 1);
    EXPECT_EQ(Text(other.Child(0)->GetName()), "bad") << "the base attributes were read first";
}

// The step sequencer and the envelope editor, edited live and then cancelled: the table goes
// back bit for bit and the owner hears of it after the Cancel.
TEST_F(GeneratorEditor, CancelledStepAndEnvelopeEditsRestoreTheTableAndPostAChange) {
    // Pass 0 takes the step sequencer and pass 1 the envelope editor, each with a fresh editor, so
    // nothing is left over from the pass before.
    for (int which = 0; which < 2; ++which) {
        ZuSignalGeneratorEditor* editor = MakeEditor();
        ZuSignalGenerator& g = editor->Generator();
        // Both depths are raised above zero so that an edit of the steps or the envelope can reach
        // the table at all.
        g.StepDepth = g.EnvelopeDepth = 0.5;
        editor->Update();
        std::vector<float> before(g.Table, g.Table + 8193);
        // Given the generator, the follower keeps a copy of the table at each change, which lets
        // the order of the reports be checked at the end.
        Follower follower(&g);
        editor->changeEvent.Connect(&follower, &Follower::OnChange);
        // Editing and checking are two steps, because the live edit travels as an event that has
        // to be delivered before the table can be compared.
        Step([&] {
            if (which == 0) {
                auto* steps = dynamic_cast<ZuStepSequencerEditor*>(Top());
                ASSERT_NE(steps, nullptr);
                // A drawn bar: the left button over the graph's left half near the top.
                ZuGraphEditor* graph = steps->graph;
                // Window coordinates: the origin of the graph plus three pixels, so the press
                // lands just inside its upper left corner.
                const int32_t x = graph->windowOriginX + graph->left + 3, y = graph->windowOriginY + graph->top + 3;
                ws.InjectMouse(steps, ZuMessageCode::LeftDown, x, y);
                ws.InjectMouse(steps, ZuMessageCode::LeftUp, x, y);
            } else {
                auto* envelope = dynamic_cast<ZuEnvelopeEditor*>(Top());
                ASSERT_NE(envelope, nullptr);
                envelope->graph.GetEnvelope()->Points[1]->y = -0.75;
                // Writing the point directly tells nobody, so the event that a drag would cause is
                // posted by hand.
                envelope->graph.changeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(&envelope->graph));
            }
        });
        Step([&] {
            ZuEventProcessor::Global().Process();
            EXPECT_FALSE(SameTable(g.Table, before.data())) << which << ": the live edit reached the table";
            auto* dialog = dynamic_cast<ZuWindow*>(Top());
            // The static casts rely on the first step, which has already checked the dialog's type
            // for this pass.
            ZuButton* cancel = which == 0 ? static_cast<ZuStepSequencerEditor*>(dialog)->buttons.cancelButton
                                          : static_cast<ZuEnvelopeEditor*>(dialog)->buttons.cancelButton;
            Press(cancel);
        });
        // The call runs the dialog with both queued steps inside it and returns after the Cancel.
        if (which == 0) editor->EditSteps();
        else editor->EditEnvelope();
        ZuEventProcessor::Global().Process();
        EXPECT_TRUE(SameTable(g.Table, before.data())) << which;
        // At least two reports are needed: the live edit, whose table differs, and the one after
        // the Cancel, whose table is the old one.
        ASSERT_GE(follower.tables.size(), 2u) << which;
        EXPECT_NE(follower.tables.front(), before) << which;
        EXPECT_EQ(follower.tables.back(), before) << which << ": the last change reports the restored table";
        // The window must let go of the editor before it is deleted, or it would keep a pointer to
        // a dead control.
        window->SetClientControl(nullptr);
        delete editor;
    }
}

// The preset file the randomiser and the caption buttons read: presets of the shapes given.
void WritePresets(ZuSignalGeneratorEditor& editor, std::initializer_list<int> shapes) {
    // The path comes from the generator itself, so the file lands where its presets are read; each
    // call replaces the whole file.
    const std::string path = Text(editor.Generator().Presets.GetPresetsFilePath());
    // The folder may not exist yet, and writing the file would not create it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string text = "<ZuSignalGeneratorpresets>";
    for (int shape : shapes)
        text += "<preset name='" + std::to_string(shape) + "' Mode='Normal' value='" + std::to_string(shape) + "'/>";
    ZuTest::WriteFile(path, text + "</ZuSignalGeneratorpresets>");
}

// What the toolkit does when the style's button of a caption button is clicked.
void PressCaption(ZuControl* holder, ZuCaptionButton* descriptor) {
    constexpr uint32_t kCaptionButtonItemTag = 0x49424343u;
    ZuButton button(nullptr, ZuString("caption"));
    // Attached without ownership: the descriptor belongs to the editor and must survive this local
    // button.
    button.attachments.Set(kCaptionButtonItemTag, ZuOwnedObject::NotOwned, descriptor);
    ZuOnClickParams params{nullptr, &button, 0, 0};
    holder->OnCaptionButton(&params);
    button.attachments.Clear(kCaptionButtonItemTag);
    // Events are run here, so a caller can check the generator right after the press.
    ZuEventProcessor::Global().Process();
}

TEST_F(GeneratorEditor, ThePresetRowsOpenThePresetWindowAndMixPresets) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    int opened = 0;
    // The hook that would open the preset window is replaced by a counter, which goes up only when
    // it is handed this very editor.
    editor->presetWindow = [&](ZuSignalGeneratorEditor& e) { opened += &e == editor; };
    editor->Choose(100);
    EXPECT_EQ(opened, 1);
    // One preset makes no mix (a random preset would be that one); two of one shape mix to it.
    WritePresets(*editor, {13});
    const double before = editor->Generator().ShapePosition;
    Follower follower;
    editor->changeEvent.Connect(&follower, &Follower::OnChange);
    editor->Choose(101);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(editor->Generator().ShapePosition, before);
    EXPECT_EQ(follower.changes, 0);
    // A mix is random, so both presets have the same shape: whatever the proportions, the result
    // is 13 and can be checked exactly.
    WritePresets(*editor, {13, 13});
    editor->Choose(101);
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(editor->Generator().ShapePosition, 13.0);
    EXPECT_EQ(Text(editor->shapeTracker->GetValue()->FormatValue()), "Full saw") << "the editor follows the preset";
    EXPECT_EQ(follower.changes, 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(GeneratorEditor, TheCaptionButtonsStepThroughThePresetsAndPickARandomOne) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    ASSERT_EQ(editor->captionButtons.Count(), 4);
    WritePresets(*editor, {1, 2, 3});
    int opened = 0;
    editor->presetWindow = [&](ZuSignalGeneratorEditor&) { ++opened; };
    // Next starts from the first preset although it was never applied, so the first press gives
    // shape 2, then 3; the third wraps round to 1, and Previous from there wraps back to 3.
    for (auto [button, shape] : {std::pair{editor->nextButton, 2}, std::pair{editor->nextButton, 3},
                                 std::pair{editor->nextButton, 1}, std::pair{editor->previousButton, 3}}) {
        PressCaption(editor, button);
        EXPECT_EQ(editor->Generator().ShapePosition, shape);
    }
    PressCaption(editor, editor->presetButton);
    EXPECT_EQ(opened, 1);
    // With a single preset in the file the random choice has one possible result. A mix, by
    // contrast, needs two.
    WritePresets(*editor, {9});
    PressCaption(editor, editor->randomButton);
    EXPECT_EQ(editor->Generator().ShapePosition, 9.0);
    EXPECT_EQ(Text(editor->shapeTracker->GetValue()->FormatValue()), "Sine square root");
}

TEST_F(GeneratorEditor, TheCompactLayoutPutsTheTrackersInTwoRowsOfFiveCells) {
    for (bool compact : {false, true}) {
        ZuSignalGeneratorHolder source;
        ZuSignalGeneratorEditor editor(nullptr, ZuString("Generator"), source, compact);
        ZuControl* trackers = editor.shapeTracker->parent;
        // The grid is taken as the last layout of the control that holds the trackers.
        auto* grid = dynamic_cast<ZuLayoutGrid*>(trackers->layouts[trackers->layouts.Count() - 1]);
        ASSERT_NE(grid, nullptr);
        auto cell = [&](int32_t row, int32_t column) { return grid->GetRow(row).cells[column]; };
        if (compact) {
            ASSERT_EQ(grid->columnCount, 5);
            ASSERT_EQ(grid->RowCount(), 2);
            // Each button sits in the cell right after its tracker, and the shape and smoothness
            // trackers share column 1.
            EXPECT_EQ(cell(0, 1), editor.shapeTracker);
            EXPECT_EQ(cell(0, 3), editor.envelopeTracker);
            EXPECT_EQ(cell(0, 4), editor.envelopeButton);
            EXPECT_EQ(cell(1, 1), editor.smoothnessTracker);
            EXPECT_EQ(cell(1, 3), editor.stepTracker);
            EXPECT_EQ(cell(1, 4), editor.stepButton);
        } else {
            ASSERT_EQ(grid->columnCount, 3);
            ASSERT_EQ(grid->RowCount(), 4);
            EXPECT_EQ(cell(0, 1), editor.shapeTracker);
            // The shape has no button beside it, so its tracker spans columns 1 and 2; the same
            // goes for the smoothness below.
            EXPECT_EQ(ZuLayoutGrid::HSpan(editor.shapeTracker), 2);
            EXPECT_EQ(cell(1, 1), editor.envelopeTracker);
            EXPECT_EQ(cell(1, 2), editor.envelopeButton);
            EXPECT_EQ(cell(2, 1), editor.stepTracker);
            EXPECT_EQ(cell(2, 2), editor.stepButton);
            EXPECT_EQ(cell(3, 1), editor.smoothnessTracker);
            EXPECT_EQ(ZuLayoutGrid::HSpan(editor.smoothnessTracker), 2);
        }
        EXPECT_EQ(Text(editor.shapeTracker->GetValue()->FormatValue()), "Sine");
        // The mode icons came out of the packed masks whole.
        for (const ZuAlphaMask* mask : {&editor.shapeIcon, &editor.harmonicsIcon}) {
            ASSERT_EQ(mask->GetWidth(), 32);
            ASSERT_EQ(mask->GetHeight(), 32);
            int32_t covered = 0;
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x) covered += mask->GetValue(x, y) > 0;
            // Wide limits out of 1024 pixels: they catch an empty or a nearly full mask without
            // tying the test to the exact drawing.
            EXPECT_GT(covered, 60);
            EXPECT_LT(covered, 600);
        }
    }
}

} // namespace

// A new preset of the generator is named first: cancelled, nothing is stored; confirmed, the
// preset holds the name and the generator's settings. A replaced one keeps its name.
TEST_F(GeneratorEditor, ANewPresetAsksItsNameBeforeTheSettingsAreStored) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    ZuPresetWindow::Install();
    ZuSignalGenerator& g = editor->Generator();
    g.ShapePosition = 9;
    std::string initial;
    // The cancelled round comes first, and each round saves into a new, empty item, so nothing can
    // carry over.
    for (const bool ok : {false, true}) {
        // The loop variable is captured by value, the rest by reference, so that the prompt's
        // first text can be handed out.
        Step([&, ok] {
            auto* prompt = dynamic_cast<ZuEditTextDialog*>(windows.Windows()[windows.Windows().Count() - 1]);
            ASSERT_NE(prompt, nullptr);
            initial = Text(prompt->editor->GetText());
            // The name is typed in both rounds, so the cancelled one shows that it is dropped.
            prompt->editor->SetText(ZuString("mine"));
            prompt->CloseWithResult(ok ? 1 : 2);
        });
        ZuXMLItem preset(ZuString("preset"));
        EXPECT_EQ(g.SavePreset(&preset, 4, editor, false), ok);
        // The index 4 counts from zero, and the suggested name counts from one.
        EXPECT_EQ(initial, "Preset 5");
        EXPECT_EQ(Text(preset.GetAttributeOrEmpty("name")), ok ? "mine" : "");
        EXPECT_EQ(preset.HasAttribute("value"), ok);
        // The fallback of -1 tells a missing value apart from a stored 0.
        EXPECT_EQ(preset.GetAttribute(ZuString("value"), ZuString("-1")).ToDouble(), ok ? 9.0 : -1.0);
    }
    ZuXMLItem kept(ZuString("preset"));
    kept.SetAttribute(ZuString("name"), ZuString("old"));
    // No step is queued here, because replacing a preset must not ask for a name; the name already
    // in the item stays.
    EXPECT_TRUE(g.SavePreset(&kept, 4, editor, true));
    EXPECT_EQ(Text(kept.GetAttributeOrEmpty("name")), "old");
}
