#pragma once
// The ABCD morphing window: the first four setting slots are the corners of a square, and the
// handle's position blends their parameter values bilinearly into the live plug-in. The opener
// shows it modally and decides by the result (OK or Cancel) what becomes of the blend.

#include "core/ZuList.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <cstdint>

class ZuQuillstoneAudioEffectPlugin::ABCDEditor : public ZuWindow {
public:
    static constexpr int32_t kCorners = 4;
    static constexpr double kChangeThreshold = 0.00001;

    // Takes the corner table from slots A to D; the blocks play silence meanwhile, and the
    // plug-in is left with the settings it had.
    ABCDEditor(ZuControl* owner, ZuQuillstoneAudioEffectPlugin* plugin);
    ~ABCDEditor() override;

    // The blend at the current position into the plug-in; a parameter that would move by no
    // more than the threshold is neither set nor sent.
    void ApplyMorph();

    void PaintContent(ZuDrawer* drawer) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;

    double GetX() const noexcept { return x_; }
    double GetY() const noexcept { return y_; }
    void SetPosition(double x, double y) noexcept {
        x_ = x;
        y_ = y;
    }
    bool IsDragging() const noexcept { return dragging_; }
    int32_t GetParameterCount() const noexcept { return table_.Count() / kCorners; }
    // Parameter i's value in corner k (0 A, 1 B, 2 C, 3 D).
    double Corner(int32_t i, int32_t k) const noexcept { return table_[i * kCorners + k]; }
    const ZuXMLItem& GetSavedSettings() const noexcept { return saved_; }
    const ZuDialogButtons& GetButtons() const noexcept { return buttons_; }

    // The bilinear blend of four corner values at (x, y).
    static double Blend(double a, double b, double c, double d, double x, double y) noexcept {
        return ((1 - y) * a + y * c) * (1 - x) + x * ((1 - y) * b + y * d);
    }
    // The handle's top-left corner in a client rectangle at (x, y).
    static ZuPoint HandleCorner(const ZuRect& client, double x, double y) noexcept;

private:
    bool OnHandle(int32_t mx, int32_t my) const noexcept;
    // The position from a point (grab offset included), each axis clamped to 0..1.
    void MoveTo(int32_t mx, int32_t my);

    ZuQuillstoneAudioEffectPlugin* plugin_;
    ZuDialogButtons buttons_;
    ZuList<double> table_; // kCorners values per host parameter
    ZuXMLItem saved_;
    double x_ = 0.5;
    double y_ = 0.5;
    bool dragging_ = false;
    int32_t grabX_ = 0;
    int32_t grabY_ = 0;
    // The values an apply sends once the lock is released (sized with the table).
    struct Sent {
        int32_t index;
        double value;
    };
    ZuList<Sent> sends_;
};
