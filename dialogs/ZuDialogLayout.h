#pragma once

#include <cstdint>

class ZuControl;

// The height of a dialog of fixed width: the window is laid out at a generous height, then
// loses what the flexible control got beyond need, its outer height at the width it got.
void ZuFitDialogHeight(ZuControl* window, ZuControl* flexible, int32_t need);
// Lays the window out at its width and a generous height: what a control gets there is its
// width in the fitted window too.
void ZuLayOutDialogWidth(ZuControl* window);
// The outer height the wrapped content of a content control needs at its current width.
int32_t ZuWrappedHeight(ZuControl* content);
// The window stays above its owner and the window system knows it belongs to it (on X11 it
// is transient for the owner's top-level window).
void ZuAttachDialogToOwner(ZuControl* window);
