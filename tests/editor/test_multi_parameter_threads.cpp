// Blocks run on an audio thread while a multi-parameter glides, the buttons row's tracker is
// dragged and whole multi-parameters are pasted; then a clipboard owner that never answers is
// asked for a paste. The audio thread makes no heap call, waits on the parameter lock no
// longer than an apply takes, and goes on through the unanswered paste, which fails by itself.
// Preloaded with zualloc (the test runs itself so) the audio thread's calls are counted.
#include "MultiParameterTestSupport.h"
#include "editor/ZuMultiParameterPage.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/value/ZuTracker.h"
#include "tests/gui/support/X11WidgetTest.h"
#include "tests/support/ZuZuallocSupport.h"

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

using namespace ZuEditorTest;

namespace {

using Controls = ZuAdapterEditor::MultiParameterControls;
using Editor = ZuAdapterEditor::MultiParameterEditor;

class ThreadsX11Base : public ZuGuiTest::X11WidgetTest {
protected:
    ThreadsX11Base() : X11WidgetTest("X11 multi-parameter thread tests") {}
};
class MultiParameterThreads : public ZuModuleTestT<ThreadsX11Base> {};

TEST_F(MultiParameterThreads, BlocksGoOnWhileTheEditorDragsPastesAndWaitsForAMuteOwner) {
    const ZuTest::Zualloc zualloc;
    using LongestFn = long (*)();
    const auto longest = ZuTest::FindSymbol<LongestFn>("zualloc_longest_wait_us");
    TableAdapter adapter;
    adapter.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
    adapter.SetSampleRate(48000);
    adapter.SetChannelCounts(2, 2);
    adapter.InitProcessing();
    const int32_t amount = adapter.FindParameterByID(ZuString("amount"));
    const int32_t time = adapter.FindParameterByID(ZuString("time"));
    ZuMultiParameter& glide = adapter.GetMultiParameter(0);
    glide.targets[0]->SetParameter(amount, adapter);
    glide.targets[0]->parameterEnabled = true;
    glide.switchTime.f.current = 0.01;
    glide.mode = ZuMultiSwitch;
    ZuMultiParameter& dragged = adapter.GetMultiParameter(1);
    dragged.targets[0]->SetParameter(time, adapter);
    dragged.targets[0]->parameterEnabled = true;

    window = std::make_unique<ZuWindow>(nullptr, ZuString("editor"), ZuString("editor"), false);
    auto* row = new ZuContainer(window.get(), ZuString("MultiParameters"));
    ZuAdapterEditor object(adapter, window.get());
    Controls* controls = &object.InstallMultiParameterControls();
    controls->CreateMultiParameterButtons(row);
    Editor source(1, &dragged, &adapter);
    Editor target(2, &adapter.GetMultiParameter(2), &adapter);
    source.Copy();

    constexpr int32_t n = 64;
    std::vector<float> l(n, 0.25f), r(n, -0.25f), ol(n), orr(n);
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    // Warm: a glide both ways, a drag and a paste, so every list reaches its size.
    for (int32_t k = 0; k < 2; ++k) {
        glide.Toggle();
        for (int32_t b = 0; b < 40; ++b) adapter.ProcessAudio(in, out, n, true);
        controls->GetTracker(1)->SetNormalizedValue(0.3 + 0.2 * k, false);
        ZuEventProcessor::Global().Process();
        target.Paste();
    }

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        zualloc.Arm();
        while (!stop) {
            adapter.ProcessAudio(in, out, n, true);
            blocks.fetch_add(1);
        }
        zualloc.Disarm();
    });
    for (int32_t round = 0; round < 30; ++round) {
        if (round % 5 == 0) glide.Toggle();
        controls->GetTracker(1)->SetNormalizedValue((round % 10) * 0.1, false);
        ZuEventProcessor::Global().Process();
        target.Paste();
        const int32_t before = blocks.load();
        while (blocks.load() < before + 2) std::this_thread::yield();
    }

    // An owner that takes the selection and then never answers: the paste gives up by itself
    // and the blocks go on meanwhile.
    ZuTest::TempDir dir;
    ZuTest::WriteFile(dir.Path("offer.xml"), "<MultiParameter Name=\"never\"/>");
    // exec: the pid stopped below is xclip's own.
    const pid_t mute = server->Spawn("/bin/sh -c " + ZuTest::ShellQuote("exec xclip -selection clipboard -t "
                                                                          "QuillstoneMultiParameter -i -l 0 -quiet " +
                                                                          dir.Path("offer.xml")));
    // xclip's own offer, not this process's copy (which offers the same type), is read back
    // once xclip took the selection.
    ASSERT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        return RunWhilePumping("xclip -selection clipboard -t QuillstoneMultiParameter -o 2>/dev/null")
                   .find("\"never\"") != std::string::npos;
    }));
    // The server told this process it lost the selection before xclip answered; a round trip
    // makes sure that news was read (else the paste serves this process's own offer).
    ws->Sync();
    kill(mute, SIGSTOP);
    const std::string before = Stored(adapter.GetMultiParameter(2));
    const int32_t blocksBefore = blocks.load();
    EXPECT_THROW(target.Paste(), ZuException);
    const int32_t during = blocks.load() - blocksBefore;
    kill(mute, SIGKILL);
    kill(mute, SIGCONT);
    stop = true;
    audio.join();
    EXPECT_EQ(Stored(adapter.GetMultiParameter(2)), before) << "a failed paste changes nothing";
    EXPECT_GT(during, 100) << "the blocks went on while the paste waited";
    if (zualloc.allocations) {
        EXPECT_EQ(zualloc.allocations(), 0) << "heap calls on the audio thread";
    }
    // Contention with an apply or a paste's load is allowed, a clipboard transfer is not.
    if (longest) {
        EXPECT_LT(longest(), 200000) << "the audio thread waited as long as a clipboard transfer";
    }
}

#if !defined(ZU_SANITIZER_BUILD)
TEST(MultiParameterThreadsCounted, TheAudioThreadRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD",
                                     "MultiParameterThreads.BlocksGoOnWhileTheEditorDragsPastesAndWaitsForAMuteOwner");
}
#endif

} // namespace
