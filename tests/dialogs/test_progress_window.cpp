// The progress window driven as an operation drives it: the time texts and estimate on an
// injected clock, nested rows, pacing on the headless virtual clock, cancelling through the
// question, and values that must change nothing.
#include "dialogs/ZuProgressWindow.h"

#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

uint64_t fakeSeconds = 0;
uint64_t FakeClock() { return fakeSeconds; }

class ProgressWindow : public DialogGui {
protected:
    ProgressWindow() {
        fakeSeconds = 1000;
        ZuProgressWindow::SetClock(&FakeClock);
    }
    ~ProgressWindow() override { ZuProgressWindow::SetClock(nullptr); }

    std::unique_ptr<ZuProgressWindow> Open(double minimum = 0, double maximum = 10, int32_t rows = 1,
                                           bool cancellable = true) {
        auto w = std::make_unique<ZuProgressWindow>(ZuContent::FromText("Downloading", 24), owner.get(), minimum,
                                                    maximum, minimum, cancellable, rows, ZuString());
        w->Show();
        return w;
    }
    static std::string Statistics(ZuProgressWindow* w) { return Utf8(w->statistics->GetContent().GetText()); }
    int Repaints(ZuControl* w) { return ws.repaints[w]; }
    int Pumps(ZuControl* w) { return ws.pumps[w]; }
};

TEST_F(ProgressWindow, TimeTexts) {
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "0 min, 0 sec"},         {59, "0 min, 59 sec"},    {61, "1 min, 1 sec"},
                 {3599, "59 min, 59 sec"},    {3600, "1 hours, 0 min"}, {86399, "23 hours, 59 min"},
                 {90000, "1 days, 1 hours"},  {86400 * 400 + 7200, "400 days, 2 hours"}};
    for (const Case& c : cases) EXPECT_EQ(Utf8(ZuProgressWindow::TimeText(c.seconds)), c.text) << c.seconds;
}

TEST_F(ProgressWindow, ItsTreeAndItsRows) {
    auto w = Open(0, 10, 2, false);
    EXPECT_EQ(Utf8(w->GetCaption()), "Wait please...");
    EXPECT_EQ(w->captionType, ZuCaptionType::None);
    EXPECT_FALSE(w->GetFlag(ZuControlFlag::CloseOnEscape));
    EXPECT_TRUE(w->GetFlag(ZuControlFlag::Modal));
    ZuControl* header = Find(w.get(), "gradient");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Utf8(static_cast<ZuStatic*>(header)->GetContent().GetText()), "Wait please...");
    EXPECT_FALSE(w->cancelButton->GetFlag(ZuControlFlag::Visible));
    EXPECT_EQ(Utf8(w->infoLines[0]->GetContent().GetText()), "Downloading");
    EXPECT_NE(Find(w.get(), "StatisticsContainer"), nullptr);
    EXPECT_NE(Find(w.get(), "CustomStatistics"), nullptr);
    // Sized by its contents: the statistics' 250 pixels and the shown rows fit.
    EXPECT_GE(w->statistics->sizex, 250);
    for (int32_t r = 0; r < 2; ++r) {
        EXPECT_GT(w->progress[r]->sizex, 0) << r;
        EXPECT_GT(w->progress[r]->sizey, 0) << r;
        EXPECT_LE(w->progress[r]->windowOriginY + w->progress[r]->sizey, w->sizey) << r;
    }
    struct Case {
        int32_t asked, shown;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {7, 4}, {-2, 1}};
    for (const Case& c : cases) {
        w->SetRowCount(c.asked);
        EXPECT_EQ(w->rowCount, c.shown) << c.asked;
        for (int32_t r = 0; r < ZuProgressWindow::kMaxRows; ++r) {
            EXPECT_EQ(w->progress[r]->GetFlag(ZuControlFlag::Visible), r < c.shown) << c.asked << " row " << r;
            EXPECT_EQ(w->infoLines[r]->GetFlag(ZuControlFlag::Visible), r < c.shown) << c.asked << " row " << r;
        }
    }
}

TEST_F(ProgressWindow, TheEstimateAndTheBarsFollowTheValue) {
    auto w = Open();
    // No progress yet: elapsed only.
    EXPECT_EQ(Statistics(w.get()), "Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: ");
    fakeSeconds += 30;
    w->SetProgress(2.5);
    EXPECT_EQ(Statistics(w.get()), "Elapsed: 0 min, 30 sec\nEstimated: 2 min, 0 sec\nRemaining: 1 min, 30 sec");
    // Beyond the maximum the bar shows the maximum.
    w->SetProgress(25);
    EXPECT_EQ(w->progress[0]->position, 10);
    EXPECT_EQ(w->values[0], 10);
    EXPECT_EQ(Statistics(w.get()), "Elapsed: 0 min, 30 sec\nEstimated: 0 min, 30 sec\nRemaining: 0 min, 0 sec");
    // Below the minimum the operation starts again: so does the clock of the estimate.
    fakeSeconds += 100;
    w->SetProgress(-4);
    EXPECT_EQ(w->progress[0]->position, 0);
    EXPECT_EQ(w->startTime, fakeSeconds);
    // The custom text shows beside the statistics.
    w->customStatisticsText = ZuString("3 files");
    w->AddProgress(1);
    EXPECT_EQ(Utf8(w->customStatistics->GetContent().GetText()), "3 files");
    w->SetStatistics(ZuContent::FromText("file 2", 24), 0);
    EXPECT_EQ(Utf8(w->infoLines[0]->GetContent().GetText()), "file 2");
}

TEST_F(ProgressWindow, ADeeperRowMovesItsParentWithinOneUnit) {
    auto w = Open(0, 10, 2);
    w->progress[1]->minimum = 0;
    w->progress[1]->maximum = 1;
    w->SetProgress(2, 0);
    w->SetProgress(0.5, 1);
    EXPECT_DOUBLE_EQ(w->progress[0]->position, 2.5);
    EXPECT_DOUBLE_EQ(w->progress[1]->position, 0.5);
    // A step of the parent sends the deeper row back to its start.
    w->SetProgress(3, 0);
    EXPECT_DOUBLE_EQ(w->values[1], 0);
    EXPECT_DOUBLE_EQ(w->progress[0]->position, 3);
}

// count gaps that add up to total milliseconds, the first ones 1 ms each.
std::vector<uint32_t> Spread(size_t count, uint32_t total) {
    std::vector<uint32_t> gaps(count, 0);
    for (uint32_t i = 0; i < total && i < count; ++i) gaps[i] = 1;
    return gaps;
}

TEST_F(ProgressWindow, ProgressCallsRepaintAndPumpAtMostEveryHundredMilliseconds) {
    struct Case {
        std::vector<uint32_t> gaps; // before each call after the first
        int expected;
    } cases[] = {{{40}, 1}, {{120}, 2}, {{99}, 1}, {{100}, 2}, {{60, 60}, 2}, {Spread(999, 99), 1}, {Spread(999, 100), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gaps.size());
        auto w = Open(0, 100000);
        const int repaints = Repaints(w.get()), pumps = Pumps(w.get());
        w->SetProgress(1);
        double v = 1;
        for (uint32_t gap : c.gaps) {
            ws.AdvanceTime(gap);
            w->SetProgress(v += 1);
        }
        EXPECT_EQ(Repaints(w.get()) - repaints, c.expected);
        EXPECT_EQ(Pumps(w.get()) - pumps, c.expected);
    }
}

TEST_F(ProgressWindow, TheVirtualClockMayWrap) {
    ws.SetTime(0xFFFFFFF0u);
    auto w = Open();
    const int repaints = Repaints(w.get());
    w->SetProgress(1);
    ws.AdvanceTime(40);
    w->SetProgress(2);
    ws.AdvanceTime(80);
    w->SetProgress(3);
    EXPECT_EQ(Repaints(w.get()) - repaints, 2);
}

TEST_F(ProgressWindow, CancelAsksAndYesStopsTheOperationAtItsNextStep) {
    struct Case {
        bool yes;
        std::string next;
    } cases[] = {{true, "Processing has been cancelled."}, {false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes);
        auto w = Open();
        w->SetProgress(1);
        std::string asked;
        bool defaultNo = false;
        Step([&] {
            auto* box = dynamic_cast<ZuMessageDialogWindow*>(Top());
            ASSERT_NE(box, nullptr);
            asked = Utf8(box->info->GetContent().GetText());
            defaultNo = box->buttons[1]->IsFlagSet(ZuButtonFlag::Default);
            Click(box->buttons[c.yes ? 0 : 1]);
        });
        Click(w->cancelButton);
        ws.AdvanceTime(200);
        // This step pumps: the click asks, and the answer is in before the call returns.
        w->AddProgress(1);
        EXPECT_EQ(asked, "Are you sure you want to cancel the operation?");
        EXPECT_TRUE(defaultNo);
        EXPECT_EQ(*w->cancelled.current, c.yes);
        EXPECT_EQ(ZuTest::Raised([&] { w->AddProgress(1); }).first, c.next);
        EXPECT_EQ(ZuTest::Raised([&] { w->SetStatistics(ZuContent::FromText("x", 24)); }).first, c.next);
        // With the check off the operation may finish its clean-up steps.
        w->cancelCheckEnabled = false;
        EXPECT_EQ(ZuTest::Raised([&] { w->AddProgress(1); }).first, "");
    }
}

TEST_F(ProgressWindow, AValueThatIsNotFiniteChangesNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::nan(""), inf, -inf}) {
        SCOPED_TRACE(bad);
        auto w = Open();
        w->SetProgress(4);
        ws.AdvanceTime(500);
        fakeSeconds += 5;
        const uint64_t start = w->startTime;
        const int repaints = Repaints(w.get());
        w->SetProgress(bad);
        w->AddProgress(bad);
        EXPECT_EQ(w->values[0], 4);
        EXPECT_EQ(w->progress[0]->position, 4);
        EXPECT_EQ(w->startTime, start);
        EXPECT_EQ(Repaints(w.get()), repaints);
        // Rows that are not there change nothing either.
        w->SetProgress(1, 3);
        w->SetProgress(1, -1);
        EXPECT_EQ(w->values[0], 4);
    }
}

} // namespace

TEST_F(ProgressWindow, ANewRangeKeepsThePositionInsideRestartsTheEstimateAndChecksCancelling) {
    auto w = Open(0, 10);
    w->SetProgress(8);
    fakeSeconds += 40;
    ws.AdvanceTime(500);
    const int repaints = Repaints(w.get());
    // Narrower than the value: lowered to the new maximum; row 0's clock starts again.
    w->SetRange(0, 5);
    EXPECT_EQ(w->progress[0]->minimum, 0);
    EXPECT_EQ(w->progress[0]->maximum, 5);
    EXPECT_EQ(w->values[0], 5);
    EXPECT_EQ(w->startTime, fakeSeconds);
    EXPECT_GT(Repaints(w.get()), repaints);
    // Above the value: raised to the new minimum.
    w->SetRange(100, 200);
    EXPECT_EQ(w->values[0], 100);
    w->SetProgress(150);
    EXPECT_DOUBLE_EQ(w->progress[0]->GetPosition(), 0.5);
    // The Cancel button comes and goes; a cancelled window refuses the next range.
    w->SetCancelVisible(false);
    EXPECT_FALSE(w->cancelButton->IsFlagSet(ZuControlFlag::Visible));
    w->SetCancelVisible(true);
    EXPECT_TRUE(w->cancelButton->IsFlagSet(ZuControlFlag::Visible));
    *w->cancelled.current = true;
    EXPECT_EQ(ZuTest::Raised([&] { w->SetRange(0, 1); }).first, "Processing has been cancelled.");
    EXPECT_EQ(w->progress[0]->maximum, 200);
}
