// The advanced signal-generator window: a custom sample loaded through the file dialog (a
// cancel, an empty file, a WAV made by sox and checked against numpy), and the switches of the
// two transformation envelopes, opened from the editor.

#include "GeneratorGui.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileSelector.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphs/gui/ZuEnvelopeEditor.h"
#include "graphs/gui/generator/ZuSignalGeneratorEditorAdvanced.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuTracker.h"
#include "values/number/ZuValueNumber.h"

#include <functional>
#include <sstream>
#include <utility>
#include <vector>
#include <string>

using namespace ZuGeneratorTest;

namespace {

// Answers to dialogs are queued before the call that opens them: a helper hands a lambda to Step,
// and that lambda later finds the open dialog through Top() and closes it. The queueing order must
// therefore be the order in which the dialogs appear. PressCaption instead acts at once on a
// control that already exists.
class AdvancedEditor : public GeneratorGui {
protected:
    // What the toolkit does when the style's button of a caption button is clicked: a switch
    // takes the button's new state, then the descriptor's event is sent.
    void PressCaption(ZuControl* holder, ZuCaptionButton* descriptor) {
        // A local button without a parent stands for the one the style would have made, because
        // the handler gets its data through the clicked button in the params.
        ZuButton button(nullptr, ZuString("caption"));
        button.SetFlag(ZuButtonFlag::Switchable, (descriptor->flags & 0x02) != 0);
        // The handler expects the state after the click, so the button gets the opposite of the
        // descriptor's present value: false becomes true on the first press, and a second press
        // turns it back.
        if (descriptor->switchedValue) button.SetSwitched(!*descriptor->switchedValue);
        // NotOwned, since the descriptor belongs to the window and the same one is pressed again
        // later; the button must not take it along when it is destroyed.
        button.attachments.Set(kCaptionButtonItemTag, ZuOwnedObject::NotOwned, descriptor);
        ZuOnClickParams params{nullptr, &button, 0, 0};
        holder->OnCaptionButton(&params);
        // Detached before the local button goes out of scope.
        button.attachments.Clear(kCaptionButtonItemTag);
    }
    // The file dialog the next step finds: the file picked and OK, or a cancel (empty name).
    void AnswerFileDialog(const std::string& folder, const std::string& file) {
        // Folder and file are captured by value, because the step runs after this function has
        // returned and its reference parameters may be gone.
        Step([this, folder, file] {
            auto* dialog = dynamic_cast<ZuFileDialog*>(Top());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(ZuTest::Utf8(dialog->GetName()), "AudioFileAnalysis");
            if (file.empty()) {
                dialog->CloseWithResult(2);
                return;
            }
            // Without a root the tree's paths are the full ones, without a trailing separator.
            std::string relative = folder;
            while (!relative.empty() && relative.back() == '/') relative.pop_back();
            // A folder such as "/tmp/x/" arrives here as "/tmp/x"; the loop above removes any
            // number of trailing slashes.
            dialog->SetPath(ZuString::FromUTF8(relative.c_str()), true);
            dialog->SetFileName(ZuString::FromUTF8(file.c_str()), true);
            // OnOk, not CloseWithResult, so that the dialog's own handling of the chosen path and
            // name runs as for a user.
            dialog->OnOk();
        });
    }
    // The error box the next step finds, closed; its message kept.
    void AnswerError(std::string* message) {
        // Only the pointer is kept: the caller's string is filled when the step runs, so it must
        // still exist then and may be read only after the load has returned.
        Step([this, message] {
            auto* box = dynamic_cast<ZuMessageDialogWindow*>(Top());
            ASSERT_NE(box, nullptr);
            *message = ZuTest::Utf8(box->info->GetContent().GetText());
            box->CloseWithResult(1);
        });
    }
    // The key for both attaching the descriptor and clearing it in PressCaption; the two calls
    // must agree.
    static constexpr uint32_t kCaptionButtonItemTag = 0x49424343u;
    ZuTest::TempDir dir;
};

// Three loads run on one generator, in this order: the cancel and the failure must leave
// everything untouched, so they come before the load that succeeds and changes the table for good.
TEST_F(AdvancedEditor, ALoadedSampleIsTheFileResampledAndNormalisedAsNumpyReadsIt) {
    ZuSignalGenerator g;
    ZuSignalGeneratorEditorAdvanced advanced(&g);
    ZuControl* depth = advanced.customSample;
    ZuTracker* depthTracker = nullptr;
    // The tracker is looked up by name among the direct children only; a tracker nested deeper
    // would not be found and the assertion below would stop the test.
    for (int32_t i = 0; i < depth->ChildCount(); ++i)
        if (ZuTest::Utf8(depth->Child(i)->GetName()) == "Depth") depthTracker = dynamic_cast<ZuTracker*>(depth->Child(i));
    ASSERT_NE(depthTracker, nullptr);
    EXPECT_FALSE(depthTracker->IsEnabled()) << "no sample yet";
    Follower follower;
    advanced.changeEvent.Connect(&follower, &Follower::OnChange);
    // A value that is not zero in a sample not yet marked as loaded: if a cancelled or failed load
    // cleared or overwrote the buffer, the comparison with the copy would show it.
    g.CustomSample[7] = 0.125f;
    // The depth is set above zero beforehand so that the loaded sample can show in the table,
    // which is checked after the last load.
    g.CustomDepth = 0.5;
    const std::vector<float> before(g.CustomSample, g.CustomSample + 8192);
    // The table has one value more than the sample, 8193 against 8192.
    const std::vector<float> table(g.Table, g.Table + 8193);

    // A cancel changes nothing.
    AnswerFileDialog(dir.Path(""), "");
    advanced.LoadSample();
    // Changes are delivered by the event processor, so the pending events are run first; without
    // this a count of zero would prove nothing.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(follower.changes, 0);
    EXPECT_FALSE(g.HasCustomSample);

    // An empty file: the loader's message, the sample as it was.
    ZuTest::WriteFile(dir.Path("empty.wav"), "");
    std::string message;
    // Two answers are queued for one call: the file dialog comes first, then the error box that
    // the loader raises for the empty file.
    AnswerFileDialog(dir.Path(""), "empty.wav");
    AnswerError(&message);
    advanced.LoadSample();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(message, "Empty audio file.");
    EXPECT_EQ(std::vector<float>(g.CustomSample, g.CustomSample + 8192), before);
    EXPECT_FALSE(g.HasCustomSample);
    EXPECT_EQ(follower.changes, 0);

    // 1 kHz from sox, 5000 frames: point i is frame floor(i × 5000 / 8192), over the peak.
    const std::string wav = dir.Path("tone.wav");
    // The suffix s makes sox count samples, so the length is 5000 frames and not 5000 seconds. The
    // volume of 0.6 keeps the peak well under full scale, so a loader that skipped the normalising
    // would fail.
    ZuTest::RunCommand("sox -n -r 48000 -c 1 -b 16 " + ZuTest::ShellQuote(wav) +
                       " synth 5000s sine 1000 vol 0.6 2>/dev/null");
    AnswerFileDialog(dir.Path(""), "tone.wav");
    advanced.LoadSample();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(follower.changes, 1);
    EXPECT_TRUE(g.HasCustomSample);
    EXPECT_TRUE(depthTracker->IsEnabled());
    EXPECT_FALSE(SameTable(g.Table, table.data())) << "recomputed";
    // The model repeats the resampling in whole numbers: point 8191 reads frame 8191 × 5000 //
    // 8192 = 4999, the last one, so no index leaves the file. It prints the frame count first and
    // then the 8192 points, the order in which they are read below.
    const std::string expected = ZuTest::RunPython(
        "import sys, wave\nimport numpy as np\n"
        "w = wave.open(sys.argv[1] if len(sys.argv) > 1 else '" + wav + "')\n"
        "x = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(np.float64) / 32768\n"
        "n = len(x)\ny = x[(np.arange(8192) * n) // 8192]\ny = y / np.max(np.abs(y))\n"
        "print(n)\nprint(' '.join(repr(float(v)) for v in y))\n");
    std::istringstream in(expected);
    int frames = 0;
    in >> frames;
    // A count other than 5000 means that sox or the script failed, which would make the point
    // comparison meaningless.
    EXPECT_EQ(frames, 5000);
    int32_t worst = -1;
    double largest = 0;
    for (int32_t i = 0; i < 8192; ++i) {
        double v = 0;
        in >> v;
        const double d = std::abs(v - g.CustomSample[i]);
        // The strict comparison keeps the first point with the largest difference; worst stays -1
        // when all points agree exactly.
        if (d > largest) largest = d, worst = i;
    }
    // The tolerance leaves room for the sample being stored as float while the model works in
    // double.
    EXPECT_LT(largest, 1e-6) << "at point " << worst;
}

// All checks on the window run inside the step, while EditAdvanced still has it open; that is how
// the test can tell a change sent at the switch from one sent at the close.
TEST_F(AdvancedEditor, TheEnabledSwitchesToggleTheirFlagAndContentsAndPostBeforeTheClose) {
    ZuSignalGeneratorEditor* editor = MakeEditor();
    ZuSignalGenerator& g = editor->Generator();
    Follower follower(&g);
    editor->changeEvent.Connect(&follower, &Follower::OnChange);
    std::vector<float> plain(g.Table, g.Table + 8193);
    // Capturing by reference is fine here because EditAdvanced runs the step before the locals of
    // the test end.
    Step([&] {
        auto* advanced = dynamic_cast<ZuSignalGeneratorEditorAdvanced*>(Top());
        ASSERT_NE(advanced, nullptr);
        EXPECT_FALSE(advanced->transform->GetFlag(ZuControlFlag::ChildrenEnabled));
        EXPECT_FALSE(advanced->amplitudeTransform->GetFlag(ZuControlFlag::ChildrenEnabled));
        // A curved amplitude transform, then its switch.
        ZuEnvelope& e = g.Ops.AmplitudeTransform;
        // The point is moved directly in the envelope, which sends no event, so the first change
        // counted comes from the switch. The moved point also makes the transform visible in the
        // table once it is on.
        e.Points[1]->y = 0.2;
        PressCaption(advanced->amplitudeTransform, advanced->amplitudeSwitch);
        ZuEventProcessor::Global().Process();
        EXPECT_TRUE(g.Ops.AmplitudeTransformEnable);
        EXPECT_FALSE(g.Ops.TransformEnable);
        EXPECT_TRUE(advanced->amplitudeTransform->GetFlag(ZuControlFlag::ChildrenEnabled));
        EXPECT_FALSE(advanced->transform->GetFlag(ZuControlFlag::ChildrenEnabled));
        EXPECT_EQ(follower.changes, 1) << "the change reached the editor before the close";
        EXPECT_FALSE(SameTable(g.Table, plain.data())) << "and the table was recomputed";
        // The descriptor's value is now true, so the same call switches it off again.
        PressCaption(advanced->amplitudeTransform, advanced->amplitudeSwitch);
        ZuEventProcessor::Global().Process();
        EXPECT_FALSE(g.Ops.AmplitudeTransformEnable);
        EXPECT_FALSE(advanced->amplitudeTransform->GetFlag(ZuControlFlag::ChildrenEnabled));
        EXPECT_EQ(follower.changes, 2);
        // The point still lies at 0.2, yet the table is bit for bit the first one: a transform
        // that is switched off has no influence.
        EXPECT_TRUE(SameTable(g.Table, plain.data()));
        Press(advanced->buttons.okButton);
    });
    editor->EditAdvanced();
    // Still two: closing with OK posts no further change.
    EXPECT_EQ(follower.changes, 2);
}

// Every tracker writes its own field of the generator, resets to 0 and raises the window's change.
TEST_F(AdvancedEditor, EachTrackerIsBoundToItsOwnFieldAndRaisesTheChange) {
    ZuSignalGenerator g;
    ZuSignalGeneratorEditorAdvanced advanced(&g);
    Follower follower;
    advanced.changeEvent.Connect(&follower, &Follower::OnChange);
    ZuSignalGenerator::Operations& o = g.Ops;
    // Each tracker name is paired with the address of the field it must write; two trackers bound
    // to one field, or swapped, would fail at the first of them.
    std::vector<std::pair<std::string, double*>> fields = {
        {"Depth", &g.CustomDepth}, {"Phase", &o.Phase}, {"Skew", &o.Skew}, {"FullSkew", &o.FullSkew},
        {"Halve", &o.Halve}};
    // Harmonics 2 to 8 have two trackers each, named like "2" and "2phase", which makes 19 pairs
    // with the five above.
    for (int n = 2; n <= 8; ++n) {
        fields.emplace_back(std::to_string(n), &o.Harmonic[n]);
        fields.emplace_back(std::to_string(n) + "phase", &o.HarmonicPhase[n]);
    }
    // A depth-first search through all descendants that returns the first match. It is a
    // std::function because the lambda calls itself.
    std::function<ZuTracker*(ZuControl*, const std::string&)> find = [&](ZuControl* c, const std::string& name) {
        if (auto* t = dynamic_cast<ZuTracker*>(c); t && ZuTest::Utf8(t->GetName()) == name) return t;
        for (int32_t i = 0; i < c->ChildCount(); ++i)
            if (ZuTracker* t = find(c->Child(i), name)) return t;
        // The cast gives this return the same type as the others; a bare nullptr would break the
        // deduction of the lambda's return type.
        return static_cast<ZuTracker*>(nullptr);
    };
    int expected = 0;
    for (const auto& field : fields) {
        ZuTracker* tracker = find(&advanced, field.first);
        ASSERT_NE(tracker, nullptr) << field.first;
        auto* value = dynamic_cast<ZuValueDouble*>(tracker->GetValue());
        ASSERT_NE(value, nullptr) << field.first;
        // 0.25 has an exact binary form, so the field can be compared for equality.
        value->SetValue(0.25);
        EXPECT_EQ(*field.second, 0.25) << field.first;
        value->SetDefault();
        EXPECT_EQ(*field.second, 0.0) << field.first;
        tracker->PostChange();
        ZuEventProcessor::Global().Process();
        // The count must rise by exactly one for the whole round, so neither SetValue nor
        // SetDefault may add a change of its own to the one from PostChange.
        EXPECT_EQ(follower.changes, ++expected) << field.first;
    }
}

} // namespace
