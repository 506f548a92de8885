// The advanced detector window and the side-chain equaliser window: what each control writes
// into the effect, what the host hears of it, and what the equaliser's editor keeps once the
// window went.

#include "EffectEditorGui.h"

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuScopedLock.h"
#include "dynamics/editor/BriscaAdvancedSettingsWindow.h"
#include "dynamics/editor/BriscaEditorWindows.h"
#include "dynamics/editor/BriscaSideChainEqWindow.h"
#include "graphs/equalizer/ZuEqualizerEditor.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "module/ZuModuleEntry.h"
#include "values/choice/ZuValueChoice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace DynEditorTest;
using ARP = BriscaFollower::ZuAttackReleaseProcessor;

namespace {

// Plays the host: the effect gets a pointer to this object and a static function, and the pointer
// comes back as self on a call.
struct CountingHost {
    static intptr_t Call(void* self, int32_t code, ZuVariant*) {
        // Other codes get the same answer but are not counted, so settings is the number of
        // settings notices, not of host calls.
        if (code == ZuPlugin::HostSettingsChanged) ++static_cast<CountingHost*>(self)->settings;
        return 0;
    }
    int settings = 0;
};

// GoogleTest builds a new fixture for each test, so host.settings starts at 0 and covers the whole
// test, the building of the window included.
class DetectorWindow : public EffectEditorGui {
protected:
    DetectorWindow() { fx.SetHost(&host, &CountingHost::Call); }
    // Plays a user's edit: sends the control's change event, then runs the global queue, so that
    // work a handler posted there is done before the caller checks anything. The value itself must
    // be set beforehand.
    static void Changed(ZuControl* c) {
        c->changeEvent.Send(ZuOnNotifyParams{nullptr, c});
        ZuEventProcessor::Global().Process();
    }
    CountingHost host;
};

TEST_F(DetectorWindow, ShapeEditorsFollowTheModes) {
    // The modes are set before the window is built and differ on purpose: Fast must leave its
    // shape editor disabled, Custom must enable it.
    fx.attackShapeMode = ARP::Fast;
    fx.releaseShapeMode = ARP::Custom;
    Effect::ZuAdvancedSettingsWindow w(&fx);
    w.PerformLayout();
    ws.PumpMessages(&w); // laid out and painted
    EXPECT_GE(w.attackShapeEditor->sizex, 200);
    EXPECT_GE(w.releaseShapeEditor->sizey, 200);
    EXPECT_GE(w.releaseShapeEditor->posx, w.attackShapeEditor->posx + w.attackShapeEditor->sizex) << "side by side";
    EXPECT_EQ(ZuTest::Utf8(w.GetCaption()), "Advanced settings");
    EXPECT_FALSE(w.attackShapeEditor->IsEnabled());
    EXPECT_TRUE(w.releaseShapeEditor->IsEnabled());
    ASSERT_TRUE(w.attackModeSwitcher->GetValue()->ParseValue(ZuString("Custom (logarithmic)")));
    Changed(w.attackModeSwitcher);
    EXPECT_TRUE(w.attackShapeEditor->IsEnabled()) << "at once";
    EXPECT_EQ(fx.attackShapeMode, ARP::CustomLogarithmic);
    EXPECT_TRUE(Pending());
    // Exactly 1: the mode change told the host once, and building, laying out and painting the
    // window told it nothing.
    EXPECT_EQ(host.settings, 1);
    // The editors show the processor's own shapes over their view range.
    EXPECT_EQ(w.attackShapeGraph.GetEnvelope(), &fx.Follower().AttackRelease.CustomAttackShape);
    EXPECT_EQ(w.releaseShapeGraph.GetEnvelope(), &fx.Follower().AttackRelease.CustomReleaseShape);
    // The graph must hold the effect's own lock, because the envelope it shows is the processor's
    // live object and not a copy.
    EXPECT_EQ(w.attackShapeGraph.lock, fx.GetLock());
    EXPECT_DOUBLE_EQ(w.attackShapeEditor->yMax, 4.0);
}

TEST_F(DetectorWindow, SwitchesReachTheNextPrepareAndStayAfterOk) {
    Effect::ZuAdvancedSettingsWindow w(&fx);
    // The checks compare with the negation of this value, so the test holds whichever default the
    // follower has.
    const bool before = fx.Follower().TrueRMS;
    RunSteady(fx, 0.25f, 0.25f, 1);
    // Without this clean start the Pending() check after the toggle would prove nothing.
    ASSERT_FALSE(Pending());
    w.trueRMSBox->Toggle();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(fx.Follower().TrueRMS, !before);
    EXPECT_EQ(host.settings, 1) << "the host is told";
    EXPECT_TRUE(Pending()) << "the block road prepares";
    RunSteady(fx, 0.25f, 0.25f, 1);
    EXPECT_FALSE(Pending());
    // The switch arrives in two stages: TrueRMS holds the new setting as soon as the events are
    // processed, while TrueRMSActive, which the detector uses, is checked only after a block has
    // run.
    EXPECT_EQ(fx.Follower().AttackRelease.TrueRMSActive, !before) << "the detector changed";
    w.threePhaseBox->Toggle();
    w.notLimitBox->Toggle();
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(fx.Follower().SideChain.ThreePhase);
    EXPECT_TRUE(fx.doNotLimitAbove0dB);
    // The only button closes; nothing is undone.
    EXPECT_EQ(w.dialogButtons.cancelButton, nullptr);
    ASSERT_NE(w.dialogButtons.okButton, nullptr);
    EXPECT_EQ(ZuTest::Utf8(w.dialogButtons.okButton->GetName()), "okbutton");
    w.CloseWithResult(1);
    EXPECT_EQ(fx.Follower().TrueRMS, !before);
    EXPECT_TRUE(fx.doNotLimitAbove0dB);
}

TEST_F(DetectorWindow, AShapeEditAsksForAPrepare) {
    fx.attackShapeMode = ARP::Custom;
    Effect::ZuAdvancedSettingsWindow w(&fx);
    RunSteady(fx, 0.25f, 0.25f, 1);
    // The event is sent without touching the shape, so the request for a prepare must come from
    // the event itself and not from a comparison of old and new points.
    w.attackShapeGraph.changeEvent.Send(ZuOnNotifyParams{nullptr, nullptr});
    EXPECT_TRUE(Pending());
    EXPECT_EQ(host.settings, 1);
}

TEST_F(DetectorWindow, ClosingTheEditorEndsAnOpenWindowWith2) {
    int32_t result = -1;
    // The editor goes while the window's loop runs.
    ZuEventProcessor::Global().Process();
    // Closes the editor from inside the event queue, which lets the test act while the call that
    // opens the window has not yet returned.
    struct Ender : ZuEventTarget {
        Effect* fx;
        void OnTimer(ZuOnNotifyParams*) { fx->CloseEditor(nullptr); }
    } ender;
    ender.fx = &fx;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> later;
    later.Connect(&ender, &Ender::OnTimer);
    // Posted, not sent: the handler waits in the queue until the window's loop takes it. Sent
    // directly, it would close the editor before the window opened.
    later.Post(&ZuEventProcessor::Global(), nullptr);
    result = BriscaOpenAdvancedSettings(fx, editor);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(fx.GetEditorShapeControl(), nullptr) << "the effect's side closed too";
    fx.SetEditorShapeControl(editor); // for the fixture's release
}

class EqWindow : public DetectorWindow {
protected:
    // A reference to the equaliser inside the live follower, so the tests see what the window
    // changed there and can change it themselves.
    ZuEqualizerBase& Eq() { return fx.Follower().SideChain.Equalizer; }
};

TEST_F(EqWindow, EditorSetUp) {
    Effect::ZuSideChainEqSettings w(&fx);
    w.PerformLayout();
    ws.PumpMessages(&w);
    EXPECT_EQ(ZuTest::Utf8(w.GetCaption()), "Side-chain equalizer settings");
    ZuEqualizerEditor& side = ZuEqualizerEditor::Of(Eq());
    ZuGraphEditor& e = *w.editor;
    EXPECT_GE(e.sizex, 400);
    EXPECT_EQ(ZuTest::Utf8(e.GetName()), "EqEditor");
    // Vector equality checks number and order as well as membership, so an extra graph or a
    // swapped pair fails too.
    const std::vector<ZuGraph*> want = {&side.bandGraph, &side.autoListen, &side.response, &side.areasGraph};
    EXPECT_EQ(e.graphs, want) << "one response graph: a second one never shows";
    for (ZuGraph* g : {static_cast<ZuGraph*>(&side.bandGraph), static_cast<ZuGraph*>(&side.response),
                       static_cast<ZuGraph*>(&side.areasGraph)})
        EXPECT_TRUE(g->TestFlags(ZuGraph::SecondPass));
    EXPECT_FALSE(side.autoListen.TestFlags(ZuGraph::SecondPass));
    EXPECT_TRUE(side.response.TestFlags(ZuGraph::Visible));
    EXPECT_EQ(side.response.styleColor, 1);
    EXPECT_EQ(side.response.ownColor.A, 0);
    // The x axis runs in decimal logarithms of the frequency: log10(20) = 1.30103 and log10(20000)
    // = 4.30103, so the view spans 20 Hz to 20 kHz.
    EXPECT_DOUBLE_EQ(e.xMin, 1.3010299956639813);
    EXPECT_DOUBLE_EQ(e.xMax, 4.301029995663981);
    EXPECT_DOUBLE_EQ(e.yMin, -24);
    EXPECT_DOUBLE_EQ(e.yMax, 24);
    // GetYValueText returns a callable, which is then called with the editor and a value: 3.5 must
    // come out with its sign and two decimals.
    EXPECT_EQ(ZuTest::Utf8(e.GetYValueText()(e, 3.5)), "+3.50 dB");
    EXPECT_EQ(e.GetXValueText(), &ZuGraphEditor::FrequencyText);
    int32_t w1 = 0, h1 = 0;
    e.GetPreferredSize(w1, h1);
    EXPECT_EQ(w1, 400);
    EXPECT_EQ(h1, 400);
    EXPECT_EQ(side.editorControl, &e);
}

TEST_F(EqWindow, PointImagesAreMadeOnce) {
    if (!ZuGetModule()) ZuEnsureModule();
    std::vector<uint8_t> first;
    // The window lives for one round only, so the second round is a real second opening after the
    // first window was destroyed.
    for (int round = 0; round < 2; ++round) {
        Effect::ZuSideChainEqSettings w(&fx);
        ZuBitmap* image = ZuEqualizerPointImage(0);
        ASSERT_NE(image, nullptr);
        // An empty image would add no pixels, and two empty lists would compare equal.
        ASSERT_GT(image->GetWidth(), 0) << "from the pack";
        std::vector<uint8_t> pixels;
        // Collects the images of all bands, row by row and four bytes a pixel, into one list, so a
        // change to any band's image shows in a single comparison.
        for (int32_t b = 0; b < ZuEqualizerBase::kBands; ++b) {
            const ZuBitmap& im = *ZuEqualizerPointImage(b);
            for (int32_t y = 0; y < im.GetHeight(); ++y)
                for (int32_t x = 0; x < im.GetWidth(); ++x) {
                    const ZuColor& c = im.PixelAt(x, y);
                    pixels.insert(pixels.end(), {c.B, c.G, c.R, c.A});
                }
        }
        if (round == 0) first = pixels;
        else EXPECT_EQ(pixels, first) << "the second opening leaves the images as they were";
    }
}

TEST_F(EqWindow, EnabledSwitchesAtOnceWithoutTheHost) {
    fx.Follower().SideChain.EqualizerOn = false;
    Effect::ZuSideChainEqSettings w(&fx);
    EXPECT_FALSE(w.IsSwitchedOn());
    ASSERT_NE(w.enabledButton, nullptr);
    EXPECT_EQ(w.enabledButton->switchedValue != nullptr && *w.enabledButton->switchedValue, false);
    // Runs a block first, so that a prepare left over from the set-up is not mistaken for one the
    // press asked for.
    RunSteady(fx, 0.25f, 0.25f, 1);
    // What the caption button's press does.
    *w.enabledButton->switchedValue = true;
    w.enabledButton->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, w.enabledButton, w.enabledButton});
    EXPECT_TRUE(w.IsSwitchedOn()) << "the look at once";
    EXPECT_TRUE(fx.Follower().SideChain.EqualizerOn) << "on for the next block";
    // Unlike the detector window's switches, this one takes effect without a notice to the host
    // and without a prepare.
    EXPECT_EQ(host.settings, 0);
    EXPECT_FALSE(Pending());
}

TEST_F(EqWindow, AClosedWindowIsNotReachedByTheHost) {
    {
        Effect::ZuSideChainEqSettings w(&fx);
        // Plants a pointer that dies with the window at the end of this scope. Closing must empty
        // the followSwitch lists, or the pointer would dangle in an object that outlives the
        // window.
        ZuEqualizerEditor::Of(Eq()).bands[0].followSwitch.push_back(w.editor); // a control of the window
    }
    ZuEqualizerEditor& side = ZuEqualizerEditor::Of(Eq());
    EXPECT_EQ(side.editorControl, nullptr);
    for (const auto& b : side.bands) EXPECT_TRUE(b.followSwitch.empty());
    // A host's band automation refreshes the editor side: nothing freed is touched (ASan).
    Eq().bands[2].y = 3;
    // Called with no window open, as automation can do at any time; the band value is changed
    // first so that there is something new to show.
    Eq().RefreshControls();
}

} // namespace
