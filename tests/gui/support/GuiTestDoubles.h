#pragma once

// Test doubles of the GUI tests: a flat style with its recording renderer and a recording
// window system, both writing what they are asked into one call log, and a fixture that
// installs them as the process's GUI object.

#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayout.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ZuGuiTest {

std::string Name(const ZuControl* control);

// One log for every double; safe to append from several threads.
class CallLog {
public:
    void Add(const std::string& entry);
    std::vector<std::string> Entries() const;
    // Entries that start with prefix.
    std::vector<std::string> With(const std::string& prefix) const;
    int Count(const std::string& entry) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Records its calls. Invalid areas grow the control's invalid rectangle (and, for an
// "empty"-type control, its nearest painted ancestor's); a paint draws the control straight
// into the window's drawer, clipped to the rectangle, when the window system has one.
class RecordingRenderer : public ZuRenderer {
public:
    explicit RecordingRenderer(CallLog& log) : log_(log) {}
    void SetWindows(ZuWindows*) override {}
    void PrepareControl(ZuControl* control) override;
    bool Invalidate(ZuControl* control, const ZuRect& rect) override;
    void PaintControl(ZuControl* control, const ZuRect& rect) override;
    ZuDrawer* CreateDrawer(ZuControl* control) override;
    void DeleteDrawer(ZuDrawer* drawer) override;
    void UpdateBitmap(ZuBitmap*) override {}
    void CreateBitmap(ZuBitmap*, int32_t, int32_t) override {}
    void ReleaseBackBuffer(ZuControl* control) override;

private:
    CallLog& log_;
};

// Borders 2 × 2 (the window border 4 × 4 for controls that ask for it), caption heights by
// caption type 0/10/14/18, minimal and default sizes by control type, a rectangle hit test
// and a paint that fills the control with a colour made of its type and drawing state.
class FlatStyle : public ZuStyle {
public:
    static constexpr int32_t kBorder = 2;
    static constexpr int32_t kWindowBorder = 4;
    static constexpr int32_t kCaptionHeights[4] = {0, 10, 14, 18};

    explicit FlatStyle(CallLog& log, const char* label = "flat") : log_(log), renderer_(log), label_(label) {}

    static ZuColor FillColor(int32_t controlType, uint8_t drawState);

    ZuBitmap* GetStdIcon(int32_t) override { return nullptr; }
    ZuBitmap* GetStdBitmap(int32_t) override { return nullptr; }
    ZuFont* GetStdFont(int32_t) override { return nullptr; }
    ZuCursor* GetStdCursor(int32_t, ZuControl*, uint8_t) override { return nullptr; }
    ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl* control, uint8_t drawState) override;
    int32_t GetStdSize(int32_t index) override { return index; }
    uint8_t GetTextShadowAlpha(int32_t) override { return 0; }
    int32_t ClientToOuterExtent(ZuControl* control, int32_t axis, int32_t extent) override;
    int32_t OuterToClientExtent(ZuControl* control, int32_t axis, int32_t extent) override;
    void GetClientRects(ZuControl* control, ZuRect& clientClip, ZuRect& client) override;
    bool HitTest(ZuControl* control, int32_t x, int32_t y) override;
    bool IsInCaption(ZuControl* control, int32_t x, int32_t y) override;
    void GetMinimalSize(ZuControl* control, int32_t& width, int32_t& height) override;
    void GetDefaultSize(ZuControl* control, int32_t& width, int32_t& height) override;
    void GetCollapsedSize(ZuControl* control, int32_t& width, int32_t& height) override;
    int32_t ScaleX(int32_t value) override { return value; }
    int32_t ScaleY(int32_t value) override { return value; }
    void GetOuterSize(ZuControl* control, int32_t contentWidth, int32_t contentHeight, int32_t& width,
                      int32_t& height) override;
    void UpdateCaption(ZuControl* control) override;
    bool FilterEvent(ZuControl*, ZuSystemEvent&) override { return false; }
    ZuRenderer* GetRenderer() override { return &renderer_; }
    void PaintControl(ZuControl* control, ZuDrawer* drawer) override;
    void ReleaseControl(ZuControl* control) override;
    void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}
    void GetContentRect(ZuControl*, ZuRect&) override {}
    // Trackers: selector margin 5, value button 20 pixels wide.
    static constexpr int32_t kTrackerMargin = 5;
    static constexpr int32_t kValueButtonWidth = 20;
    double GetTrackerValueAt(ZuControl* control, int32_t x) override;
    ZuRect& GetValueButtonRect(ZuRect& out, ZuControl* control) override;
    // Logged as "DrawTab(control,x1,y1,x2,y2,current)" and "DrawSplitter(control,x1,y1,x2,y2,kind,pressed)".
    void DrawTab(ZuControl* control, ZuDrawer*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool current) override;
    void DrawSplitter(ZuControl* control, ZuDrawer*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                      bool pressed) override;

private:
    int32_t Border(ZuControl* control) const;
    CallLog& log_;
    RecordingRenderer renderer_;
    std::string label_;
};

// Records every call as "Operation(control)"; native windows are visible until hidden.
class RecordingWindowSystem : public ZuWindowSystem {
public:
    explicit RecordingWindowSystem(CallLog& log) : log_(log) {}

    // Gives the root a native window as a window's set-up would.
    void OpenNativeWindow(ZuControl* window);
    int Calls() const { return calls_; }

    uint32_t GetCapabilities() override { return Record("GetCapabilities"), 3; }
    ZuWindowSystemDescription GetDescription() override { return Record("GetDescription"), ZuWindowSystemDescription{}; }
    // The GUI object's own set-up call, not one a control makes: not recorded.
    void Initialize(ZuWindows*) override {}
    ZuRect GetWorkArea(const ZuPoint* point) override;
    void SetFlags(bool, bool) override { Record("SetFlags"); }
    void CreateNativeWindow(ZuControl* window, const ZuString&, bool, ZuPoint, int32_t, int32_t) override;
    void DestroyNativeWindow(ZuControl* window) override;
    void OnLayoutDone(ZuControl* window) override { Record("OnLayoutDone", window); }
    void SetParentWindow(ZuControl* window, ZuControl* owner, bool attach) override;
    void EmbedInWindow(ZuControl* window, ZuNativeHandle, intptr_t) override { Record("EmbedInWindow", window); }
    ZuNativeHandle GetNativeHandle(ZuControl* window) override { return Record("GetNativeHandle", window), 0; }
    bool QueryWindow(ZuControl* window) override { return Record("QueryWindow", window), false; }
    bool IsWindowVisible(ZuControl* window) override;
    void SetTitle(ZuControl* window) override;
    void SetPosition(ZuControl* window, ZuPoint) override { Record("SetPosition", window); }
    void SetSize(ZuControl* window, int32_t, int32_t) override { Record("SetSize", window); }
    void SetRect(ZuControl* window, const ZuRect&) override { Record("SetRect", window); }
    void SetWindowShape(ZuControl* window, const ZuAlphaMask&) override { Record("SetWindowShape", window); }
    // The control's own rectangle, as if the native window followed it.
    ZuRect GetWindowRect(ZuControl* window) override;
    void MaximizeWindow(ZuControl* window) override { Record("MaximizeWindow", window); }
    void RestoreWindow(ZuControl* window) override { Record("RestoreWindow", window); }
    bool MinimizeWindow(ZuControl* window) override { return Record("MinimizeWindow", window), true; }
    bool IsMaximized(ZuControl* window) override { return Record("IsMaximized", window), false; }
    bool IsIconic(ZuControl* window) override { return Record("IsIconic", window), false; }
    bool ShowFromAnyThread(ZuControl* window) override;
    bool HideWindow(ZuControl* window) override;
    bool FocusWindow(ZuControl* window) override { return Record("FocusWindow", window), true; }
    ZuControl* GetForegroundControl() override { return Record("GetForegroundControl"), nullptr; }
    int32_t PumpMessages(ZuControl* window) override { return Record("PumpMessages", window), 0; }
    int32_t RunModalLoop(ZuControl* window) override { return Record("RunModalLoop", window), 0; }
    void EndModal(ZuControl* window, int32_t) override { Record("EndModal", window); }
    void RunMainLoop() override { Record("RunMainLoop"); }
    void QuitMainLoop() override { Record("QuitMainLoop"); }
    bool Wake() override { return Record("Wake"), true; }
    void DrawTrackingFrame(ZuControl* window, int32_t, int32_t, int32_t, int32_t, bool) override {
        Record("DrawTrackingFrame", window);
    }
    bool InvalidateWindowRect(ZuControl* control, const ZuRect&, bool) override {
        return Record("InvalidateWindowRect", control), true;
    }
    bool UpdateNativeWindow(ZuControl* control) override { return Record("UpdateNativeWindow", control), true; }
    ZuDrawer* GetWindowDrawer(ZuControl* window) override { return Record("GetWindowDrawer", window), nullptr; }
    bool CaptureWindowImage(ZuControl* window, ZuBitmap&) override {
        return Record("CaptureWindowImage", window), true;
    }
    bool SetMouseCapture(ZuControl* window, bool on) override;
    void SetCursor(ZuCursor*) override { Record("SetCursor"); }
    ZuPoint GetScreenCursorPos() override { return Record("GetScreenCursorPos"), ZuPoint{}; }
    ZuPoint GetClientCursorPos(ZuControl* window) override { return Record("GetClientCursorPos", window), ZuPoint{}; }
    bool SetCursorPos(ZuControl* window, ZuPoint) override { return Record("SetCursorPos", window), true; }
    void TrackMouseLeave(ZuControl* window, bool) override { Record("TrackMouseLeave", window); }
    uint8_t GetInputState() override { return Record("GetInputState"), 0; }
    bool SetControlTimer(ZuControl* control, int32_t milliseconds) override;

private:
    void Record(const char* operation, ZuControl* control = nullptr, const std::string& extra = "");
    CallLog& log_;
    std::mutex mutex_;
    std::map<const ZuControl*, bool> visible_;
    int calls_ = 0;
};

// Records its detach and its deletion.
class RecordingLayout : public ZuLayout {
public:
    RecordingLayout(CallLog& log, std::string label) : ZuLayout(nullptr), log_(log), label_(std::move(label)) {}
    ~RecordingLayout() override;
    void Detach(ZuControl* control) override;

private:
    CallLog& log_;
    std::string label_;
};

class RecordingCaptionButton : public ZuCaptionButton {
public:
    RecordingCaptionButton(CallLog& log, std::string label) : log_(log), label_(std::move(label)) {}
    ~RecordingCaptionButton() override;

private:
    CallLog& log_;
    std::string label_;
};

// A control that logs the start of its destruction (its own destructor runs before the base's).
class LoggedControl : public ZuControl {
public:
    LoggedControl(CallLog& log, ZuControl* parent, const char* name) : ZuControl(parent, ZuString(name)), log_(log) {}
    ~LoggedControl() override;

private:
    CallLog& log_;
};

// Installs the flat style and the recording window system as the process's GUI object.
class GuiFixture : public ::testing::Test {
protected:
    GuiFixture();
    ~GuiFixture() override;

    CallLog log;
    // Owned by the GUI object, which goes first.
    FlatStyle& style = *new FlatStyle(log);
    RecordingWindowSystem& windowSystem = *new RecordingWindowSystem(log);
    ZuWindows windows{nullptr, &style, &windowSystem};
    ZuWindows* previous = nullptr;
};

} // namespace ZuGuiTest
