// The ABCD morphing window over the maker plug-in's first four slots: the corner table and the
// plug-in left as it was, the bilinear blend, the threshold below which nothing is set or sent,
// automation sent only after the processing lock, mouse input and cursors, and the painting.
#include "MappingTestSupport.h"
#include "editor/ZuABCDEditor.h"
#include "graphics/draw/ZuDrawer.h"
#include "ZuTestSupport.h"
#include "ZuZuallocSupport.h"

#include <algorithm>
#include <atomic>

#include <array>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace ZuEditorTest;
using ZuTest::Utf8;
using Editor = ZuQuillstoneAudioEffectPlugin::ABCDEditor;

namespace {

// The order fixes the second index of the corner tables: corners[k][i] is the value of kIds[i] in
// slot k. The ids are those FourFloats publishes, so a rename there has to be made here too.
constexpr const char* kIds[4] = {"gain", "mix", "drive", "tone"};

// A host adapter that checks, as the host is told, whether the processing lock is free.
class LockProbeHost : public ResizingHostAdapter {
public:
    // Records the value first, then tries the lock from a second thread. On the calling thread a
    // lock that its holder may enter again would look free even while held.
    void SendAutomation(int32_t index, double value) override {
        ResizingHostAdapter::SendAutomation(index, value);
        // Null until the fixture's constructor body runs, so a value sent while the plug-in is
        // being built is recorded but not probed.
        if (!plugin) return;
        bool free = false;
        std::thread other([&] {
            // A wait of 0 keeps the probe from blocking. The result 0 means the lock was taken,
            // and only then is it given back.
            free = plugin->GetProcessingLock().Lock(0) == 0;
            if (free) plugin->GetProcessingLock().Unlock();
        });
        // The join comes before the read of free, which the other thread writes through a
        // reference.
        other.join();
        sentUnderLock += !free;
    }
    ZuAudioPlugin* plugin = nullptr;
    int32_t sentUnderLock = 0;
};

class ABCDEditorTest : public ZuModuleTestT<PanelGui> {
protected:
    // Set in the body because plugin is a member constructed after host.
    ABCDEditorTest() { host.plugin = &plugin; }
    // Slot k's normalised values, written through the slot switch the plug-in offers.
    void FillSlots(const std::array<std::array<double, 4>, 4>& corners, int32_t endOn = 0) {
        // Each slot is selected and made current before its values are written, so the four writes
        // land in slot k and not in the one before.
        for (int32_t k = 0; k < 4; ++k) {
            plugin.SetSelectedSlot(k);
            plugin.OnChangePreset();
            for (int32_t i = 0; i < 4; ++i) plugin.SetParameter(plugin.Index(kIds[i]), corners[k][i], false);
        }
        // endOn may lie outside the four corners: 5 leaves a slot current that no corner belongs
        // to.
        plugin.SetSelectedSlot(endOn);
        plugin.OnChangePreset();
        // Drops what the filling itself sent, so a test sees just the values the editor sends.
        host.Sent().clear();
    }
    // i is a position in kIds, not the plug-in's parameter index, which is looked up by id.
    double Value(int32_t i) { return plugin.GetParameter(plugin.Index(kIds[i])); }
    std::unique_ptr<Editor> Open() {
        auto editor = std::make_unique<Editor>(window.get(), &plugin);
        // 315 leaves the handle a travel of 300, since 15 goes to its margins: its centre runs
        // from 8 to 308, and one pixel is 1/300 of the position.
        editor->clientRect = ZuRect(0, 0, 315, 315);
        return editor;
    }
    static ZuSystemEvent Mouse(int32_t kind, int32_t x, int32_t y) {
        ZuSystemEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        return e;
    }

    // Must stay declared before plugin, whose initialiser takes its address. It is then built
    // first and destroyed last.
    LockProbeHost host;
    TestPlugin plugin{&host};
    // Rows are the slots A to D, columns follow kIds. The last column is 0.5 in all four rows, so
    // that parameter stays put wherever the handle is.
    const std::array<std::array<double, 4>, 4> corners{{{0.1, 0.2, 0.3, 0.5},
                                                       {0.9, 0.4, 0.5, 0.5},
                                                       {0.3, 0.8, 0.7, 0.5},
                                                       {0.7, 0.6, 0.1, 0.5}}};
};

// The expected weights are A = (1-x)(1-y), B = x(1-y), C = (1-x)y and D = xy. At (0.25, 0.5) that
// gives gain 0.375·0.1 + 0.125·0.9 + 0.375·0.3 + 0.125·0.7 = 0.35.
TEST_F(ABCDEditorTest, TheBlendAtTheCornersAndTheCentre) {
    FillSlots(corners);
    auto editor = Open();
    const struct {
        double x, y;
        std::array<double, 4> weights; // A, B, C, D
    } cases[] = {{0, 0, {1, 0, 0, 0}},        {1, 0, {0, 1, 0, 0}},          {0, 1, {0, 0, 1, 0}},
                 {1, 1, {0, 0, 0, 1}},        {0.5, 0.5, {0.25, 0.25, 0.25, 0.25}}, {0.25, 0.5, {0.375, 0.125, 0.375, 0.125}}};
    for (const auto& c : cases) {
        editor->SetPosition(c.x, c.y);
        editor->ApplyMorph();
        for (int32_t i = 0; i < 4; ++i) {
            double expected = 0;
            for (int32_t k = 0; k < 4; ++k) expected += c.weights[k] * corners[k][i];
            EXPECT_NEAR(Value(i), expected, 1e-9) << c.x << "," << c.y << " " << kIds[i];
        }
    }
    // The probe ran on each value sent in the loop above, so one send under the lock in any case
    // shows here.
    EXPECT_EQ(host.sentUnderLock, 0) << "automation is sent after the processing lock";
}

TEST_F(ABCDEditorTest, AValueWithinTheThresholdIsNeitherSetNorSent) {
    auto near = corners;
    near[3][1] = near[0][1] + 4e-6; // mix moves by less than 1e-5 from A to D
    FillSlots(near);
    auto editor = Open();
    // FillSlots ended on slot 0, so the window opens at corner A with the plug-in already holding
    // A's values.
    EXPECT_DOUBLE_EQ(editor->GetX(), 0);
    editor->ApplyMorph();
    EXPECT_TRUE(host.Sent().empty()) << "at A nothing moves";
    editor->SetPosition(1, 1);
    editor->ApplyMorph();
    std::vector<int32_t> sent;
    for (const auto& s : host.Sent()) sent.push_back(s.first);
    // From A to D gain goes from 0.1 to 0.7 and drive from 0.3 to 0.1. The vectors are compared
    // whole, so the order of sending and a value sent twice count as well.
    const std::vector<int32_t> expected{plugin.Index("gain"), plugin.Index("drive")};
    EXPECT_EQ(sent, expected) << "mix and tone stay";
    // The tolerance is far below the 4e-6 step, so this fails if the value was set without being
    // sent.
    EXPECT_NEAR(Value(1), near[0][1], 1e-12);
    // The host must hear the value the plug-in ended up with.
    for (const auto& s : host.Sent()) EXPECT_DOUBLE_EQ(s.second, plugin.GetParameter(s.first));
}

// Slots 0 to 3 start the handle in their own corner; slot 5 is no corner and starts it in the
// centre.
TEST_F(ABCDEditorTest, TheStartFollowsTheSlotAndTheBuildLeavesThePluginAsItWas) {
    const struct {
        int32_t slot;
        double x, y;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {5, 0.5, 0.5}};
    for (const auto& c : cases) {
        FillSlots(corners, c.slot);
        // An edit made after the slot was chosen, differing from all four corners. It has to
        // survive the build, which loads other slots' values on the way.
        if (c.slot == 5) plugin.SetParameter(plugin.Index("drive"), 0.45, false);
        // Taken as the whole settings text, so a change to a slot, the selection or a live value
        // shows in the one comparison below.
        const std::string before = plugin.Settings();
        // Compared with the count after the build: each suspend the build makes must be matched by
        // a resume.
        const int32_t suspends = plugin.GetSuspendCount();
        auto editor = Open();
        EXPECT_DOUBLE_EQ(editor->GetX(), c.x) << c.slot;
        EXPECT_DOUBLE_EQ(editor->GetY(), c.y) << c.slot;
        EXPECT_EQ(plugin.Settings(), before) << c.slot;
        EXPECT_EQ(plugin.GetSuspendCount(), suspends);
        EXPECT_EQ(plugin.GetCurrentSlot(), c.slot);
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t k = 0; k < 4; ++k)
                EXPECT_NEAR(editor->Corner(plugin.Index(kIds[i]), k), corners[k][i], 1e-9) << c.slot << kIds[i] << k;
    }
    auto editor = Open();
    EXPECT_EQ(Utf8(editor->name), "ABCDEditor");
    EXPECT_EQ(editor->minimalClientWidth, 300);
    EXPECT_EQ(editor->minimalClientHeight, 300);
    ASSERT_NE(editor->GetButtons().okButton, nullptr);
    ASSERT_NE(editor->GetButtons().cancelButton, nullptr);
}

TEST_F(ABCDEditorTest, MouseInputOutsideIsLeftAloneAndTheHandleFollowsADrag) {
    FillSlots(corners);
    auto editor = Open();
    editor->SetPosition(0.5, 0.5);
    // Outside the client rectangle: not handled, nothing moves.
    for (const auto& p : {std::pair{-3, 40}, std::pair{40, 316}, std::pair{400, 400}}) {
        // The three points lie left of the rectangle, one pixel below its edge at 315, and beyond
        // both edges.
        ZuSystemEvent e = Mouse(ZuSystemEvent::LeftPress, p.first, p.second);
        editor->OnEvent(e);
        EXPECT_FALSE(editor->IsDragging());
        EXPECT_DOUBLE_EQ(editor->GetX(), 0.5);
    }
    // Also shows that SetPosition alone sends nothing; values go out through ApplyMorph or a drag.
    EXPECT_TRUE(host.Sent().empty());
    ZuCursor* custom = nullptr;
    // The handle's centre is at 8 + trunc(300 · 0.5) = 158; grabbed 3 right of it.
    EXPECT_EQ(editor->GetCursor(161, 158, custom), 9);
    // (40, 40) is well away from the handle at (158, 158). The same point is asked again during
    // the drag, where the answer no longer depends on being over the handle.
    EXPECT_NE(editor->GetCursor(40, 40, custom), 9);
    ZuSystemEvent press = Mouse(ZuSystemEvent::LeftPress, 161, 158);
    EXPECT_TRUE(editor->OnEvent(press));
    EXPECT_TRUE(editor->IsDragging());
    EXPECT_DOUBLE_EQ(editor->GetX(), 0.5) << "a press on the handle does not move it";
    EXPECT_EQ(editor->GetCursor(40, 40, custom), 13);
    // The grab offset of 3 is kept through the drag: x is (221 - 3 - 8) / 300 = 0.7 and y is (128
    // - 8) / 300 = 0.4.
    ZuSystemEvent move = Mouse(ZuSystemEvent::Move, 161 + 60, 158 - 30);
    EXPECT_TRUE(editor->OnEvent(move));
    EXPECT_DOUBLE_EQ(editor->GetX(), 0.7);
    EXPECT_DOUBLE_EQ(editor->GetY(), 0.4);
    // Blend takes the corner values in the order A, B, C, D, then x and y: 0.018 + 0.378 + 0.036 +
    // 0.196 = 0.628.
    EXPECT_NEAR(Value(0), Editor::Blend(0.1, 0.9, 0.3, 0.7, 0.7, 0.4), 1e-9);
    // A press outside is ignored, but a drag under way goes on there, with each axis held to 0…1.
    ZuSystemEvent far = Mouse(ZuSystemEvent::Move, 2000, -500);
    editor->OnEvent(far);
    EXPECT_DOUBLE_EQ(editor->GetX(), 1);
    EXPECT_DOUBLE_EQ(editor->GetY(), 0);
    ZuSystemEvent release = Mouse(ZuSystemEvent::LeftRelease, 0, 0);
    EXPECT_TRUE(editor->OnEvent(release));
    EXPECT_FALSE(editor->IsDragging());
    // A press beside the handle jumps there and drags on.
    ZuSystemEvent jump = Mouse(ZuSystemEvent::LeftPress, 8 + 75, 8 + 225);
    EXPECT_TRUE(editor->OnEvent(jump));
    EXPECT_DOUBLE_EQ(editor->GetX(), 0.25);
    EXPECT_DOUBLE_EQ(editor->GetY(), 0.75);
    EXPECT_TRUE(editor->IsDragging());
}

// What the paint drew, in order.
class RecordingDrawer : public ZuDrawer {
public:
    // The four numbers depend on the kind: two points for a line, rectangle or text box; centre,
    // radius and an unused 0 for circles.
    struct Op {
        std::string what;
        int32_t a, b, c, d;
        ZuColor color;
        std::string text;
    };
    // Nothing is recorded until LineTo. That call leaves from unchanged, so each line needs its
    // own MoveTo.
    void MoveTo(const ZuVector2DT<int>* p) override { from = *p; }
    void LineTo(const ZuVector2DT<int>* p, ZuColor color, ZuColorOp) override {
        ops.push_back({"line", from.x, from.y, p->x, p->y, color, {}});
    }
    void FillCircle(int32_t x, int32_t y, int32_t r, ZuColor color, ZuColorOp) override {
        ops.push_back({"fillcircle", x, y, r, 0, color, {}});
    }
    void Circle(int32_t x, int32_t y, int32_t r, ZuColor color, ZuColorOp) override {
        ops.push_back({"circle", x, y, r, 0, color, {}});
    }
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor color, ZuColorOp) override {
        ops.push_back({"fillrect", x1, y1, x2, y2, color, {}});
    }
    void AlignedTextOut(ZuFont*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString& text, int32_t,
                        ZuColor color, ZuColorOp) override {
        ops.push_back({"text", x1, y1, x2, y2, color, Utf8(text)});
    }
    ZuVector2DT<int> from{};
    std::vector<Op> ops;
};

TEST_F(ABCDEditorTest, PaintingTheSquareTheLettersAndTheHandle) {
    FillSlots(corners);
    auto editor = Open();
    ZuColor c7, c1;
    editor->GetStateColor(c7, 7);
    editor->GetStateColor(c1, 1);
    // Five sixteenths of the alpha in integer arithmetic: 255 gives 1280 / 16 = 80. The glow below
    // works alike: 255 gives 15360 / 256 = 60.
    const uint8_t faint = static_cast<uint8_t>((c7.A * 5 + 5) / 16);
    const uint8_t glow = static_cast<uint8_t>((c1.A * 60 + 60) / 256);
    const struct {
        ZuRect client;
        double x, y;
        // Rectangle start + 8 + trunc((extent - 15) · position). In the second case the width is
        // 399, so 384 · 0.3 = 115.2 gives 115; the height is 199, so 184 · 0.9 = 165.6 gives 165.
        int32_t hx, hy; // handle centre
    } cases[] = {{ZuRect(0, 0, 315, 315), 0.5, 0.5, 158, 158},
                 {ZuRect(10, 20, 409, 219), 0.3, 0.9, 10 + 8 + 115, 20 + 8 + 165},
                 {ZuRect(0, 0, 315, 315), 1, 1, 308, 308},
                 {ZuRect(5, 5, 104, 54), 0.999, 0.001, 5 + 8 + 83, 5 + 8 + 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.client.x2) + "x" + std::to_string(c.client.y2));
        editor->clientRect = c.client;
        editor->SetPosition(c.x, c.y);
        RecordingDrawer d;
        editor->PaintContent(&d);
        const ZuRect& r = c.client;
        const int32_t cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
        // Four lines, the centre spot, a square and a letter for each corner, and three parts of
        // the handle. The fixed indices below rely on this order.
        ASSERT_EQ(d.ops.size(), 4u + 1u + 8u + 3u);
        const std::array<std::array<int32_t, 4>, 4> lines{{{r.x1, r.y1, r.x2, r.y2},
                                                           {r.x2, r.y1, r.x1, r.y2},
                                                           {cx, r.y1, cx, r.y2},
                                                           {r.x1, cy, r.x2, cy}}};
        for (size_t i = 0; i < 4; ++i) {
            const auto& op = d.ops[i];
            EXPECT_EQ(op.what, "line");
            EXPECT_EQ((std::array<int32_t, 4>{op.a, op.b, op.c, op.d}), lines[i]) << i;
            EXPECT_EQ(op.color.A, faint);
            EXPECT_EQ(op.color.R, c7.R);
        }
        EXPECT_EQ(d.ops[4].what, "fillcircle");
        EXPECT_EQ((std::array<int32_t, 3>{d.ops[4].a, d.ops[4].b, d.ops[4].c}), (std::array<int32_t, 3>{cx, cy, 3}));
        const char* letters[] = {"A", "B", "C", "D"};
        // The letters sit where their weights are 1: A at x = 0, y = 0, B at x = 1, C at y = 1, D
        // at both.
        const std::array<std::array<int32_t, 2>, 4> at{
            {{r.x1, r.y1}, {r.x2 - 15, r.y1}, {r.x1, r.y2 - 15}, {r.x2 - 15, r.y2 - 15}}};
        for (size_t k = 0; k < 4; ++k) {
            const auto& square = d.ops[5 + 2 * k];
            const auto& text = d.ops[6 + 2 * k];
            EXPECT_EQ(square.what, "fillrect");
            EXPECT_EQ((std::array<int32_t, 4>{square.a, square.b, square.c, square.d}),
                      (std::array<int32_t, 4>{at[k][0], at[k][1], at[k][0] + 15, at[k][1] + 15}));
            EXPECT_EQ(square.color.A, c7.A);
            EXPECT_EQ(text.text, letters[k]);
            EXPECT_EQ((std::array<int32_t, 4>{text.a, text.b, text.c, text.d}),
                      (std::array<int32_t, 4>{square.a, square.b, square.c, square.d}));
        }
        // The handle is drawn last, over lines and letters: a faint disc, a ring of the same
        // radius, then a small dot.
        const auto& fill = d.ops[13];
        const auto& ring = d.ops[14];
        const auto& dot = d.ops[15];
        EXPECT_EQ((std::array<int32_t, 3>{fill.a, fill.b, fill.c}), (std::array<int32_t, 3>{c.hx, c.hy, 8}));
        EXPECT_EQ(fill.color.A, glow);
        EXPECT_EQ(ring.what, "circle");
        EXPECT_EQ((std::array<int32_t, 3>{ring.a, ring.b, ring.c}), (std::array<int32_t, 3>{c.hx, c.hy, 8}));
        EXPECT_EQ(ring.color.A, c1.A);
        EXPECT_EQ((std::array<int32_t, 3>{dot.a, dot.b, dot.c}), (std::array<int32_t, 3>{c.hx, c.hy, 2}));
    }
}

} // namespace

// The audio thread while the window takes its table and while the handle is dragged: silence
// during the build, never a wait for it, and no heap call during either (counted when the
// binary runs itself under zualloc).
namespace {

class ABCDThreads : public ABCDEditorTest {
protected:
    void StartAudio() {
        audio = std::thread([this] {
            constexpr int32_t n = 64;
            std::vector<float> l(n, 0.5f), r(n, 0.5f), ol(n), orr(n);
            // Only two channels are connected; the remaining slots are null.
            float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
            float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
            // The buffers and eight warm-up blocks come before the counting starts, so what is set
            // up once is not held against the steady run.
            for (int32_t k = 0; k < 8; ++k) plugin.ProcessAudio(in, out, n, true);
            zualloc.Arm();
            while (!stop) {
                plugin.ProcessAudio(in, out, n, true);
                float peak = 0;
                for (int32_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(ol[i]) + std::fabs(orr[i]));
                // Stored before the count goes up, so whoever sees the new count reads the peak of
                // that block or of a later one.
                lastPeak = peak;
                ++blocks;
            }
            // Counting ends before the vectors above are freed, which would otherwise be counted
            // as heap calls.
            zualloc.Disarm();
        });
    }
    void StopAudio() {
        stop = true;
        // After the join the thread adds no more blocks or heap calls, so the counts can be read.
        audio.join();
    }
    bool BlocksPass(int32_t count) {
        // The first block counted may already have been running. With 10 done the target is 13:
        // block 11 may have begun earlier, 12 and 13 begin after the call.
        const int32_t target = blocks + count;
        return ZuTest::Eventually([&] { return blocks >= target; });
    }
    const ZuTest::Zualloc zualloc;
    std::thread audio;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::atomic<float> lastPeak{0};
};

TEST_F(ABCDThreads, TheAudioThreadPlaysSilenceAndNeverWaitsDuringTheTableBuild) {
    FillSlots(corners);
    StartAudio();
    ASSERT_TRUE(BlocksPass(3));
    EXPECT_GT(lastPeak, 0.5f) << "the blocks play before the build";
    int32_t loads = 0, loud = 0;
    // Runs on the thread that builds the table, before each store or load, so waiting here holds
    // the build open while the audio thread must still get its blocks through. A failed ASSERT
    // leaves only this lambda, not the test.
    plugin.onStore = [&](bool storing) {
        if (storing) return;
        ++loads;
        // Blocks that start after this point are the ones the host plays meanwhile.
        ASSERT_TRUE(BlocksPass(3));
        loud += lastPeak != 0;
    };
    auto editor = Open();
    // The lambda refers to locals of this test, and later loads must not be counted.
    plugin.onStore = nullptr;
    EXPECT_EQ(loads, 5) << "four corners, then the settings back";
    EXPECT_EQ(loud, 0) << "no corner was heard";
    ASSERT_TRUE(BlocksPass(3));
    EXPECT_GT(lastPeak, 0.5f) << "the blocks play again";
    StopAudio();
    zualloc.ExpectNothingOn("the audio thread");
}

TEST_F(ABCDThreads, ADragAllocatesNothingOnTheAudioThread) {
    FillSlots(corners);
    auto editor = Open();
    StartAudio();
    ASSERT_TRUE(BlocksPass(3));
    // Slot 0 is current, so the handle's centre is at (8, 8) and the press takes hold of it with
    // no offset.
    ZuSystemEvent press = Mouse(ZuSystemEvent::LeftPress, 8, 8);
    editor->OnEvent(press);
    for (int32_t k = 0; k < 200; ++k) {
        // The two steps wrap at 300 at different times, so the handle jumps about its whole travel
        // and stays within it.
        ZuSystemEvent move = Mouse(ZuSystemEvent::Move, 8 + (k * 7) % 300, 8 + (k * 13) % 300);
        editor->OnEvent(move);
        // Ten times in the drag the test waits for a block to finish, so moves and audio really
        // overlap.
        if (k % 20 == 0) {
            ASSERT_TRUE(BlocksPass(1));
        }
    }
    ZuSystemEvent release = Mouse(ZuSystemEvent::LeftRelease, 0, 0);
    editor->OnEvent(release);
    StopAudio();
    // The blocks may wait for an apply's lock; they never call the heap.
    if (zualloc.allocations) {
        // The counter is there only in a run under zualloc; a plain run exercises the drag and the
        // audio together without counting.
        EXPECT_EQ(zualloc.allocations(), 0) << "heap calls on the audio thread";
    }
}

#if !defined(ZU_SANITIZER_BUILD)
// The tests are named by text here and below, so renaming one of them means changing its string
// too.
TEST(ABCDThreadsCounted, TheTableBuildRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD",
                                     "ABCDThreads.TheAudioThreadPlaysSilenceAndNeverWaitsDuringTheTableBuild");
}
TEST(ABCDThreadsCounted, TheDragRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD", "ABCDThreads.ADragAllocatesNothingOnTheAudioThread");
}
#endif

} // namespace
