#pragma once

#include "gui/trees/ZuStringListBoxWithTree.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"

// The string list with a tree as a modal top-level window with OK and Cancel. A double click
// on a value chooses it: the window closes with the result 1.
class ZuStringListBoxWithTreeWindow : public ZuStringListBoxWithTree {
public:
    ZuStringListBoxWithTreeWindow(const ZuString& name, const ZuString& title, const ZuString& caption);

    ZuDialogButtons buttons;

private:
    void OnChoose(ZuOnClickParams*);
};
