#pragma once

#include "gui/widgets/value/ZuControlValue.h"

class ZuRepeaterButton;

// A value with a small set of states: a menu of every state on a click or Enter, two arrow
// buttons at the right edge, the wheel and the Up and Down keys step it.
class ZuSwitcher : public ZuControlValue {
public:
    ZuSwitcher(ZuControl* parent, const ZuString& name) : ZuSwitcher(parent, name, nullptr, false) {}
    ZuSwitcher(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue);

    void GetPlasticity(uint32_t& bits) override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;

    // A value of at least one item and no second value.
    bool HasMenu();
    void ShowMenu();

    ZuRepeaterButton* upButton;
    ZuRepeaterButton* downButton;

private:
    void OnUp(ZuOnClickParams* params);
    void OnDown(ZuOnClickParams* params);
    void OnMenuClosed(int32_t value);
    // Steps the value; true when it changed.
    bool StepValue(int32_t steps);
};
