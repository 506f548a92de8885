#pragma once

#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/windows/ZuWindow.h"

#include <cstdint>

class ZuButton;
class ZuPanel;
class ZuProgressBar;
class ZuStatic;

// The window of a long operation that runs on the GUI thread: a dark header with the title,
// one to four nested progress rows, elapsed, estimated and remaining time, and an optional
// "Cancel" that asks first. The operation drives it; every progress call first throws
// "Processing has been cancelled." once the user cancelled, and repaints and pumps the
// window system at most every 100 ms, since nothing else runs the GUI thread meanwhile.
class ZuProgressWindow : public ZuWindow {
public:
    static constexpr int32_t kMaxRows = 4;
    static constexpr uint32_t kRepaintInterval = 100;

    ZuProgressWindow(const ZuContent& info, ZuControl* owner, double minimum, double maximum, double initial,
                     bool cancellable, int32_t rowCount, const ZuString& title);
    ~ZuProgressWindow() override;

    // Modal without a loop of its own, in front and painted.
    void Show();
    // Clamped to 1 … 4.
    void SetRowCount(int32_t n);
    // A value that is not finite changes nothing.
    void SetProgress(double value, int32_t row = 0);
    void AddProgress(double delta, int32_t row = 0);
    void SetStatistics(const ZuContent& content, int32_t row = 0);
    // The row's range; its position is kept inside it. Row 0 restarts the time estimate.
    void SetRange(double minimum, double maximum, int32_t row = 0);
    void SetCancelVisible(bool visible);
    void CheckCancelled();

    void UpdatePlacement() override;
    void OnTimer() override;

    // "{0} min, {1} sec", "{0} hours, {1} min" or "{0} days, {1} hours".
    static ZuString TimeText(int64_t seconds);
    // The clock of the time estimate, in seconds; null restores the local time of day.
    using SecondsClock = uint64_t (*)();
    static void SetClock(SecondsClock clock) noexcept;

    int32_t rowCount = 1;
    ZuProgressBar* progress[kMaxRows] = {};
    ZuStatic* infoLines[kMaxRows] = {};
    ZuButton* cancelButton = nullptr;
    ZuPanel* statisticsContainer = nullptr;
    ZuStatic* statistics = nullptr;
    ZuStatic* customStatistics = nullptr;
    uint64_t startTime = 0;
    double baseFraction = 0.0;
    double carry[kMaxRows] = {1.0, 1.0, 1.0, 1.0};
    double values[kMaxRows] = {};
    struct {
        bool own = false;
        bool* current = nullptr;
        bool changed = false;
    } cancelled;
    ZuString customStatisticsText;
    bool cancelCheckEnabled = true;
    bool statisticsEnabled = true;
    uint32_t lastRepaint = 0;

private:
    void UpdateProgress();
    void UpdateStatistics();
    void OnCancel(ZuOnClickParams* params);
    static uint64_t Now();
};
