#pragma once

// A check of what a user sees in a window: every control of a shown window is painted again
// through a recording drawer, and the texts it draws, the rectangles of its children and the
// window's place on the work area are held against a few plain rules. Each finding names the
// window and the path of the control. The window's frame buffer can be written as a PNG for
// a gallery of all windows checked.

#include "graphics/ZuRect.h"

#include <cstdint>
#include <string>
#include <vector>

class ZuControl;

struct ZuLayoutFault {
    std::string window;
    std::string path;
    std::string rule;
    std::string detail;
    std::string Text() const;
};

class ZuLayoutChecker {
public:
    // The rules checked; a checker runs them all unless told otherwise.
    enum Rule : uint32_t {
        TextFits = 1u << 0,     // a text wider or taller than its box, or cut by a clip
        Overlap = 1u << 1,      // two shown siblings over each other outside a switch
        InsideParent = 1u << 2, // a child beyond its parent's box
        WorkArea = 1u << 3,     // a window, or one of its caption buttons, beyond the work area
        Captions = 1u << 4,     // a caption text with no caption shown; a caption button hidden
        Contrast = 1u << 5,     // a text below 4.5 : 1 against the ground beneath it
        Anchor = 1u << 6,       // a popup or child window further from its anchor than its own size
        EmptyArea = 1u << 7,    // a free rectangle over a fifth of the window, nothing in it and
                                // no layout asking for it
        DrawnInside = 1u << 8,  // a picture or circle a control draws partly beyond its own box
        AllRules = 0xffffffffu,
    };

    explicit ZuLayoutChecker(ZuRect workArea = ZuRect(0, 0, 1023, 767)) : workArea_(workArea) {}

    // Checks the window (a root control, shown and painted) under the name given; true when
    // it added no fault.
    bool Check(ZuControl* window, const std::string& name);
    // The window opened from the anchor (screen coordinates, inclusive): a fault when the gap
    // between them exceeds the window's own width or height.
    bool CheckAnchor(ZuControl* window, const std::string& name, const ZuRect& anchor);
    // A control's rectangle on the screen (its window's place plus its origin in it).
    static ZuRect ScreenRect(ZuControl* control);
    // A control the caller knows should show its caption (a framed group of the records).
    void ExpectCaption(ZuControl* control) { captionsExpected_.push_back(control); }
    // The window's frame buffer as a PNG; false when there is none to write.
    bool WritePicture(ZuControl* window, const std::string& path);

    uint32_t rules = AllRules;
    std::vector<ZuLayoutFault> faults;
    int32_t windowsChecked = 0;
    int32_t controlsChecked = 0;

    // The WCAG ratio of two opaque colours (0xRRGGBB), 1 to 21.
    static double ContrastRatio(uint32_t a, uint32_t b) noexcept;
    // The path of a control below its root: the names joined by "/", unnamed ones by their class.
    static std::string PathOf(const ZuControl* control);
    // All faults, one a line, grouped by rule.
    std::string Report() const;

private:
    struct Walk;
    void Add(const std::string& window, const ZuControl* c, const char* rule, const std::string& detail);
    void CheckTree(Walk& walk, ZuControl* c);
    void CheckChildren(Walk& walk, ZuControl* c);
    void HeldBySwitch(Walk& walk, ZuControl* c);
    void PaintAndCheckTexts(Walk& walk, ZuControl* c);
    void CheckCaption(Walk& walk, ZuControl* c);
    void CheckEmptyArea(Walk& walk);

    ZuRect workArea_;
    std::vector<ZuControl*> captionsExpected_;
};
