/*
 * Shows the progress of an operation that runs in the caller and reports back through the public
 * methods. A report stores a row's value, recomputes the bars from the last visible row up to the
 * first, refreshes the time estimate and, when the repaint interval has passed, paints and pumps
 * messages. That pump lets a click on Cancel in; the click only sets a flag, and the next report
 * turns it into an exception that unwinds the operation. Layout passes and the timer refresh the
 * display without pumping or checking the flag.
 */
#include "dialogs/ZuProgressWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "dialogs/ZuDialogLayout.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuDateTime.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kSingleLineDefault = 24;
constexpr uint32_t kCentredBottom = 8;
constexpr int32_t kIconCancel = 28;
constexpr int32_t kBitmapNotice = 2;
// Doubles near 1 that differ at all differ by about 1e-16 or more, so comparing against this
// amounts to a test for equality.
constexpr double kSame = 1e-50;

uint64_t LocalSeconds() { return ZuDateTime::Now().ToSeconds(); }
// The clock can be replaced, for instance by one with fixed times. It is atomic because SetClock
// and Now take no lock.
std::atomic<ZuProgressWindow::SecondsClock> secondsClock{&LocalSeconds};

ZuString Format2(const char* format, int64_t a, int64_t b) {
    ZuStringFormatter f(ZuTranslate(ZuString(format)));
    f.AddInteger(a);
    f.AddInteger(b);
    return f.GetText();
}

} // namespace

// Null restores the built-in clock, so Now always has a function to call.
void ZuProgressWindow::SetClock(SecondsClock clock) noexcept { secondsClock.store(clock ? clock : &LocalSeconds); }

uint64_t ZuProgressWindow::Now() { return secondsClock.load()(); }

// Shows the two largest units that matter and cuts off the rest without rounding. 93784 seconds
// are 1 day, 2 hours, 3 minutes and 4 seconds and give "1 days, 2 hours"; 3725 give "1 hours, 2
// min"; 59 give "0 min, 59 sec".
ZuString ZuProgressWindow::TimeText(int64_t s) {
    const int64_t days = s / 86400, hours = (s % 86400) / 3600, minutes = (s % 3600) / 60, seconds = s % 60;
    if (days > 0) return Format2("{0} days, {1} hours", days, hours);
    if (hours > 0) return Format2("{0} hours, {1} min", hours, minutes);
    return Format2("{0} min, {1} sec", minutes, seconds);
}

ZuProgressWindow::ZuProgressWindow(const ZuContent& info, ZuControl* owner, double minimum, double maximum,
                                   double initial, bool cancellable, int32_t rows, const ZuString& title)
    : ZuWindow(owner, ZuString("ProgressWindow"), title.IsEmpty() ? ZuTranslate(ZuString("Wait please...")) : title,
               true) {
    ZuScopedAccess access(WindowLock(), W);
    // The flag is read through a pointer that starts at the window's own flag. It must be set
    // before the first progress call, since CheckCancelled dereferences it.
    cancelled.current = &cancelled.own;
    SetFlag(ZuControlFlag::ResizableX, false);
    SetFlag(ZuControlFlag::ResizableY, false);
    SetFlag(ZuControlFlag::CloseOnEscape, false);
    SetFlag(ZuControlFlag::AutoSaveState, false);
    SetFlag(ZuControlFlag::DetectMinimalSize, true);
    SetCaptionType(ZuCaptionType::None);
    ZuAttachDialogToOwner(this);

    auto* header = new ZuPanelGradientBlack(this, ZuString("gradient"), ZuContent::FromString(captionText, kSingleLineDefault),
                                            false);
    header->SetFont(ZuStdFont::Large3);
    (new ZuLayoutTop(this))->Add(header);
    new ZuLayoutOccupyBorder(this, 8, 8, 8, 8);

    ZuContent cancelCaption = ZuContent::FromString(ZuTranslate(ZuString("Cancel")), kSingleLineDefault);
    cancelCaption.MakePrivate().SetStdIcon(kIconCancel);
    cancelButton = new ZuButton(this, ZuString("cancel"), cancelCaption, this, &ZuProgressWindow::OnCancel);
    cancelButton->SetVisible(cancellable);
    auto* bottom = new ZuLayoutBottom(this);
    bottom->Add(cancelButton);

    statisticsContainer = new ZuPanel(this, ZuString("StatisticsContainer"), true);
    bottom->Add(statisticsContainer);
    ZuContent notice;
    notice.MakePrivate().SetStdBitmap(kBitmapNotice);
    auto* image = new ZuStatic(statisticsContainer, ZuString("image"), notice, false);
    (new ZuLayoutLeft(statisticsContainer))->Add(image);
    auto* side = new ZuLayoutHorizontal(statisticsContainer);
    statistics = new ZuStatic(statisticsContainer, ZuString("Statistics"), ZuContent::FromText("", kCentredBottom), true);
    statistics->minimalClientWidth = 250;
    customStatistics =
        new ZuStatic(statisticsContainer, ZuString("CustomStatistics"), ZuContent::FromText("", kCentredBottom), true);
    side->Add(statistics);
    side->Add(customStatistics);

    auto* column = new ZuLayoutVertical(this);
    // All kMaxRows rows are created at once, whatever the requested count, so that SetRowCount
    // only has to show or hide them and no entry is null.
    for (int32_t r = 0; r < kMaxRows; ++r) {
        infoLines[r] = new ZuStatic(this, ZuString("info"), r == 0 ? info : ZuContent::FromText("", kSingleLineDefault),
                                    true);
        infoLines[r]->layoutRatioX = 100;
        infoLines[r]->layoutBorderY = 10;
        infoLines[r]->minimalClientHeight = 40;
        progress[r] = new ZuProgressBar(this, ZuString("progress"), minimum, maximum);
        progress[r]->layoutBorderX = progress[r]->layoutBorderY = 3;
        // The initial value belongs to the first row only; a NaN or infinite one falls back to the
        // minimum, as in the other rows.
        values[r] = r == 0 && std::isfinite(initial) ? initial : minimum;
        progress[r]->SetPosition(values[r]);
        column->Add(infoLines[r]);
        column->Add(progress[r]);
    }
    // Comes after the loop because it touches the controls of every row.
    SetRowCount(rows);
    statisticsContainer->SetVisible(true);
    startTime = Now();
    // The first progress call paints at once.
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) lastRepaint = ws->GetTime() - kRepaintInterval;
}

ZuProgressWindow::~ZuProgressWindow() {
    // The timer is stopped before the members it reads are gone.
    KillTimer();
    customStatisticsText = ZuString();
}

void ZuProgressWindow::Show() {
    ShowModalNoWait(KeepOwner());
    Activate();
    UpdateWindow();
}

void ZuProgressWindow::SetRowCount(int32_t n) {
    ZuScopedAccess access(WindowLock(), W);
    // Counts outside the range are pulled in: 0 gives one row, and too large a count gives
    // kMaxRows. At least one row stays, as the statistics read the first bar.
    rowCount = std::clamp(n, 1, kMaxRows);
    for (int32_t r = 0; r < kMaxRows; ++r) {
        infoLines[r]->SetVisible(r < rowCount);
        progress[r]->SetVisible(r < rowCount);
    }
    InvalidateMinimalSize();
}

void ZuProgressWindow::CheckCancelled() {
    // Raised from within the operation's own call, so the operation unwinds as with any other
    // failure. While the check is disabled the flag is kept, and the first check after enabling it
    // raises.
    if (cancelCheckEnabled && *cancelled.current) ZuRaise(ZuException::Failure, "Processing has been cancelled.");
}

void ZuProgressWindow::SetProgress(double value, int32_t row) {
    CheckCancelled();
    // A NaN would pass the clamp and reach the bar's pixels.
    if (!std::isfinite(value) || row < 0 || row >= rowCount) return;
    ZuProgressBar* bar = progress[row];
    // The range may run downwards, and std::clamp needs its lower bound first.
    const double low = std::min(bar->minimum, bar->maximum), high = std::max(bar->minimum, bar->maximum);
    const double v = std::clamp(value, low, high);
    // Reaching the minimum restarts the time measurement. This stands before the test for an
    // unchanged value, so reporting the minimum again restarts it too.
    if (v == bar->minimum && statisticsEnabled) startTime = Now();
    if (std::fabs(v - values[row]) < kSame) return;
    values[row] = v;
    // The rows below are parts of this one, so they begin anew once it moves. With values 2, 0.7
    // and 0.4, setting the first row to 3 puts the other two back to their minimum.
    for (int32_t r = row + 1; r < rowCount; ++r) values[r] = progress[r]->minimum;
    UpdateProgress();
}

void ZuProgressWindow::AddProgress(double delta, int32_t row) {
    // The row is checked before values is indexed. Even a call for an invalid row still notices a
    // cancellation.
    if (row < 0 || row >= rowCount) {
        CheckCancelled();
        return;
    }
    SetProgress(values[row] + delta, row);
}

void ZuProgressWindow::SetStatistics(const ZuContent& content, int32_t row) {
    CheckCancelled();
    // Hidden rows accept a text too; it shows once SetRowCount makes them visible.
    if (row >= 0 && row < kMaxRows) infoLines[row]->SetContent(content);
    // Paints and pumps on every call, without the interval test. Noting the time makes the next
    // progress call wait a full interval before it paints again.
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) lastRepaint = ws->GetTime();
    UpdateWindow();
    ProcessMessages();
}

void ZuProgressWindow::SetRange(double minimum, double maximum, int32_t row) {
    CheckCancelled();
    if (row < 0 || row >= kMaxRows || !std::isfinite(minimum) || !std::isfinite(maximum)) return;
    if (row == 0 && statisticsEnabled) startTime = Now();
    ZuProgressBar* bar = progress[row];
    {
        ZuScopedAccess access(WindowLock(), W);
        // The old value is brought into the new range before the bar takes it: 80 in a range cut
        // to 0 to 50 becomes 50.
        values[row] = std::clamp(values[row], std::min(minimum, maximum), std::max(minimum, maximum));
        bar->minimum = minimum;
        bar->maximum = maximum;
        // Drawn again whole: the same position is another fraction of the new range.
        bar->position = values[row];
        bar->Invalidate();
    }
    UpdateProgress();
}

void ZuProgressWindow::SetCancelVisible(bool visible) {
    ZuScopedAccess access(WindowLock(), W);
    cancelButton->SetVisible(visible);
    InvalidateMinimalSize();
}

void ZuProgressWindow::UpdatePlacement() {
    ZuWindow::UpdatePlacement();
    if (statisticsEnabled) {
        // Layout can run often; starting the timer only when it is idle keeps its one-second beat
        // from being reset by each pass.
        if (!GetFlag(ZuControlFlag::TimerRunning)) SetTimer(1000);
    } else {
        KillTimer();
    }
    // Within a layout pass: the bars and texts only; the pump and the cancel check wait for
    // the operation's next call.
    double f = 0.0;
    for (int32_t r = rowCount - 1; r >= 0; --r) {
        progress[r]->SetPosition(f * carry[r] + values[r]);
        f = progress[r]->GetPosition();
    }
    UpdateStatistics();
}

void ZuProgressWindow::OnTimer() { UpdateStatistics(); }

void ZuProgressWindow::UpdateProgress() {
    CheckCancelled();
    double f = 0.0;
    for (int32_t r = rowCount - 1; r >= 0; --r) {
        // Walks from the last row up, so each bar includes the share of the one below it. With a
        // value of 0.3, a carry of 0.1 and the lower bar at 0.5, the bar goes to 0.5 * 0.1 + 0.3 =
        // 0.35. The stored values stay without that share; otherwise it would be added again on
        // each update.
        progress[r]->SetPosition(f * carry[r] + values[r]);
        f = progress[r]->GetPosition();
    }
    UpdateStatistics();
    ZuWindowSystem* ws = ZuGetWindowSystem();
    // Without a window system the bars and texts are up to date, but there is no clock to pace
    // painting and nothing to pump.
    if (!ws) return;
    const uint32_t now = ws->GetTime();
    // Modulo 2^32, so that a wrap of the clock changes nothing.
    if (now - lastRepaint < kRepaintInterval) return;
    lastRepaint = now;
    UpdateWindow();
    // A Cancel click handled in here takes effect at the next call, as no check follows.
    ProcessMessages();
}

void ZuProgressWindow::UpdateStatistics() {
    if (!statisticsEnabled) return;
    double f = progress[0]->GetPosition();
    // Work done before the measurement began is taken out: with a base of 0.5 a position of 0.75
    // counts as (0.75 - 0.5) / 0.5 = 0.5. A base of 1 would divide by zero and is left alone.
    if (std::fabs(baseFraction - 1.0) >= kSame) f = std::clamp((f - baseFraction) / (1.0 - baseFraction), 0.0, 1.0);
    const int64_t elapsed = static_cast<int64_t>(Now() - startTime);
    ZuString estimated, remaining;
    // Assumes steady speed: 30 seconds at 0.5 give an estimate of 60 and 30 remaining. Near zero
    // the division would be meaningless or overflow the conversion, so both texts stay empty.
    if (f > 1e-8) {
        const int64_t e = static_cast<int64_t>(static_cast<double>(elapsed) / f);
        estimated = TimeText(e);
        remaining = TimeText(e - elapsed);
    }
    ZuStringFormatter text(ZuTranslate(ZuString("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}")));
    text.AddString(TimeText(elapsed));
    text.AddString(estimated);
    text.AddString(remaining);
    statistics->SetContent(ZuContent::FromFormatter(text, kCentredBottom));
    if (!customStatisticsText.IsEmpty())
        customStatistics->SetContent(ZuContent::FromString(customStatisticsText, kCentredBottom));
}

void ZuProgressWindow::OnCancel(ZuOnClickParams*) {
    const ZuContent question = ZuContent::FromString(
        ZuTranslate(ZuString("Are you sure you want to cancel the operation?")), kSingleLineDefault);
    // No is the default answer, and anything but Yes lets the operation go on. The handler raises
    // nothing itself; it leaves that to CheckCancelled in the operation's next call.
    if (!ZuMessageDialogWindow::AskQuestion(question, this, false, ZuString())) return;
    *cancelled.current = true;
    cancelled.changed = true;
}
