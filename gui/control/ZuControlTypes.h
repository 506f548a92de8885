#pragma once

#include "core/ZuString.h"
#include "graphics/ZuRect.h"

#include <cstdint>

// The vocabularies of a control's fields, each read from its identifier.

namespace ZuControlType {
enum : int32_t {
    Empty = 0,
    NoBackground = 1,
    Window = 2,
    Panel = 3,
    Control = 4,
    Static = 5,
    Button = 6,
    CaptionButton = 7,
    CheckBox = 8,
    Tracker = 9,
    Rotator = 10,
    Knob = 11,
    HScrollBar = 12,
    VScrollBar = 13,
    Edit = 14,
    Switcher = 15,
    ProgressBar = 16,
    ListBox = 17,
    TreeControl = 18,
    TabSet = 19,
    Menu = 20,
    MenuBar = 21,
};
// An empty or unknown identifier gives 0.
int32_t Parse(const ZuString& text);
ZuString GetName(int32_t type);
} // namespace ZuControlType

namespace ZuCaptionType {
enum : int32_t { None = 0, Small = 1, Normal = 2, Large = 3 };
int32_t Parse(const ZuString& text);
ZuString GetName(int32_t type);
} // namespace ZuCaptionType

namespace ZuStdFont {
enum : int32_t { Normal = 0, Bold = 1, Italic = 2, Small = 3, Large1 = 4, Large2 = 5, Large3 = 6, Large4 = 7 };
int32_t Parse(const ZuString& text);
ZuString GetName(int32_t font);
} // namespace ZuStdFont

namespace ZuStdCursor {
enum : int32_t {
    Arrow = 0,
    Wait = 1,
    Cross = 2,
    IBeam = 3,
    Link = 4,
    No = 5,
    Pen = 6,
    Eraser = 7,
    Selection = 8,
    Move = 9,
    Size = 10,
    ArrowUD = 11,
    ArrowLR = 12,
    Hollow = 13,
};
int32_t Parse(const ZuString& text);
ZuString GetName(int32_t cursor);
} // namespace ZuStdCursor

// Bits 0 and 1 the horizontal part (1 left, 2 right), bits 2 and 3 the vertical (4 top,
// 8 bottom); 0 centres both ways.
namespace ZuAlignment {
enum : uint8_t {
    Center = 0,
    Left = 1,
    Right = 2,
    Top = 4,
    Bottom = 8,
    HorizontalMask = 3,
    VerticalMask = 12,
};
// Throws "Invalid ZuAlignment identifier to parse ({0})." for an unknown identifier.
uint8_t Parse(const ZuString& text);
ZuString GetName(uint8_t alignment);
// Where a content of width x height stands inside rect: left (tested before right) keeps
// both edges, right moves the left edge, centred sets both; a size larger than rect
// overhangs both edges. Vertically the same with top before bottom.
ZuRect PlaceInRect(uint8_t alignment, const ZuRect& rect, int32_t width, int32_t height) noexcept;
} // namespace ZuAlignment

// Drawing-state bits a control hands to its style.
namespace ZuDrawState {
enum : uint8_t { Enabled = 1, Focused = 2, Highlighted = 4, Pressed = 8 };
}
