#pragma once

// The dialogs' drop-down menus (drives, file filters): a fresh menu opened under a button, and
// the entry it ended on.

#include "gui/menus/ZuMenu.h"

// Opens menu for owner with its top left at x, y of owner's window; a menu in a native window of
// its own is laid out and moved there on the screen.
void ZuOpenDropDownMenu(ZuMenu& menu, ZuControl* owner, int32_t x, int32_t y);

// The chosen entry's value, or the current row when none was chosen.
int32_t ZuDropDownMenuChoice(const ZuMenu& menu);
