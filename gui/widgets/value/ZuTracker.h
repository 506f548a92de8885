#pragma once

#include "gui/widgets/value/ZuControlValue.h"

#include <vector>

// A slider; with a second value an interval tracker whose two values are the bottom and the
// top limit. Left drags position the value, right drags the top limit (a single tracker
// resets on a right click), Ctrl or the middle button drag relatively.
class ZuTracker : public ZuControlValue {
public:
    enum : uint8_t {
        TextEntryAllowed = 0x08,
        RelativeDrag = 0x10,
        PositioningDrag = 0x20,
        ValueButtonAllowed = 0x40,
    };

    ZuTracker(ZuControl* parent, const ZuString& name) : ZuTracker(parent, name, nullptr, false, nullptr, false) {}
    ZuTracker(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue, ZuValue* secondValue,
              bool ownsSecondValue);

    void GetPlasticity(uint32_t& bits) override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool HasValueButton() override { return ClassBit(ValueButtonAllowed); }
    void UpdatePlacement() override;

    // Texts the value can show, as its owner knows them: the value button is made wide enough
    // for the widest of them in the control's font (measured when the tracker is next placed).
    void SetValueTexts(std::vector<ZuString> texts);
    // The button width the texts ask for (0: none measured).
    int32_t GetValueTextWidth() const noexcept { return valueTextWidth_; }

    // The mapping a style gives trackers, with the style's selector margin and value-button
    // width. The track is w, less the button and one pixel when the button shows; a track too
    // narrow for its margins maps every point to 0.
    static bool ShowsValueButton(const ZuTracker* tracker, bool styleShowsButton, int32_t buttonWidth) noexcept;
    static double PositionAt(const ZuTracker* tracker, int32_t x, int32_t margin, bool styleShowsButton,
                             int32_t buttonWidth) noexcept;
    static ZuRect ValueButtonRect(const ZuTracker* tracker, bool styleShowsButton, int32_t buttonWidth) noexcept;

private:
    // Own coordinates.
    bool OnValueButton(int32_t x, int32_t y);
    double StylePosition(int32_t x);
    bool WantsTextEntry(int32_t x, int32_t y, uint8_t modifiers);
    void EndDragState() noexcept;

    // The press that began the drag saved a position (a left press); which value it was.
    std::vector<ZuString> valueTexts_;
    int32_t valueTextWidth_ = 0;
    bool textsMeasured_ = false;
    bool positionSaved_ = false;
    bool savedOnSecond_ = false;
};
