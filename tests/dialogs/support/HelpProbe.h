#pragma once

// A control whose help record the test decides: "info" through the help text, "control",
// "controlitem" children and "controlname" as given.

#include "gui/control/ZuControl.h"
#include "io/xml/ZuXMLItem.h"

#include <string>
#include <vector>

namespace ZuDialogTest {

class HelpProbe : public ZuControl {
public:
    HelpProbe(ZuControl* parent, const char* name, const char* info = "", const char* usage = nullptr,
              std::vector<std::string> items = {}, const char* kind = nullptr)
        : ZuControl(parent, ZuString(name)), usage_(usage), items_(std::move(items)), kind_(kind) {
        if (info && *info) SetHelp(ZuString::FromUTF8(info));
    }

    void GetHelp(ZuXMLItem* help) override {
        ZuControl::GetHelp(help);
        if (usage_) help->SetAttribute(ZuString("control"), ZuString::FromUTF8(usage_));
        for (const std::string& item : items_) {
            auto* child = new ZuXMLItem(ZuString("controlitem"), help);
            child->SetText(ZuString::FromUTF8(item.c_str()));
        }
        if (kind_) help->SetAttribute(ZuString("controlname"), ZuString::FromUTF8(kind_));
    }

    // Placed as a free child at x, y of its parent's client area.
    HelpProbe* At(int32_t x, int32_t y, int32_t w, int32_t h) {
        posx = x;
        posy = y;
        sizex = w;
        sizey = h;
        return this;
    }

private:
    const char* usage_;
    std::vector<std::string> items_;
    const char* kind_;
};

} // namespace ZuDialogTest
