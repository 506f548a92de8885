#pragma once

#include "styles/ZuBaseStyle.h"
#include "styles/ZuStyleElements.h"

#include <cstdint>

class ZuPanel;
struct ZuOnClickParams;

// The textured style's per-control records.
struct ZuStyleRotaryElement {
    ZuStyleStateImages image, selector, valuebutton;
    double baseangle = 0.0, selectorratio = 0.0;
};
struct ZuStyleControlCheckIcons {
    ZuBitmap on, off, grayed;
    uint8_t alpha = 255;
};
struct ZuStyleListElement {
    ZuStyleStateImages selector, selecteditem;
};
struct ZuStyleTreeSettings {
    ZuColor linecolor, fillcolor;
    int32_t parentcrossoffset = 0;
};
struct ZuStyleSplitterElement {
    ZuStyleStateImages vimage, himage;
};
struct ZuStyleContentBorders {
    int32_t borderx = 0, bordery = 0, contentoffsetx = 0, contentoffsety = 0;
};

// The style that draws every control from the images of its definition pack: the reading of
// the per-control elements (ZuTexturedStyle.cpp), the painting and geometry
// (ZuTexturedStylePainting.cpp) and the caption with its buttons (ZuTexturedCaption.cpp).
class ZuTexturedStyle : public ZuBaseStyle {
public:
    // ----- loading: construction, the styles folder, the configuration -----
    ZuTexturedStyle();
    // The override when set, else "<user data>/ZuTexturedStyles" when it exists, else
    // "<common data>/ZuTexturedStyles"; computed at every call.
    ZuString& GetStylesFolder(ZuString& out) override;
    // Loads the configured style's file (else "Default", else the first "zurf" file of the
    // folder), then the configuration's colours and factors; styleName names the file only
    // once it has loaded.
    void LoadConfiguration(ZuXMLItem* configuration) override;
    void StoreConfiguration(ZuXMLItem* configuration) override;
    // Builds the textured configuration window and shows it over owner's window.
    bool ShowConfiguration(ZuControl* owner) override;
    // A configured name that names a file directly in the styles folder: not empty, no '/',
    // no U+0000, neither "." nor "..".
    static bool IsStyleFileName(const ZuString& name);

    ZuString styleName;
    ZuString defaultStyleName;
    // ----- end of loading -----

    // The root settings, then every control element in a fixed order; "rotator" and "knob"
    // are read each under its own guard and never stop the reading.
    void ReadDefinition(ZuWindows* windows) override;
    ZuStyleDescription& GetDescription(ZuStyleDescription& out) override;

    // Raises the default and minimal size of the type to the image's minimal size.
    void UpdateMinimalSizes(int32_t controlType, const ZuStyleImage& image);

    const ZuStyleContentBorders& GetContentBorders(int32_t controlType) const noexcept {
        return contentBorders_[controlType < 0 || controlType >= ZuStyleNames::ControlTypeCount ? 0 : controlType];
    }

    ZuStyleWindowElement window, panel, control, menu, edit;
    ZuStyleButtonElement button, captionbutton;
    ZuStyleCheckElement checkbox, radiobutton;
    ZuStyleValueElement tracker, progressbar;
    ZuStyleRotaryElement rotator, knob;
    ZuStyleScrollBarElement hscrollbar, vscrollbar;
    ZuStyleTabElement tabset, menubar;
    ZuStyleControlCheckIcons controlcheckicons;
    ZuStyleListElement list, menulist;
    ZuStyleTreeSettings tree;
    ZuStyleSplitterElement splitter;

    // --- Painting, geometry and the caption ---------------------------------------------------
    ~ZuTexturedStyle() override;
    // The style a GUI object made without one takes; the styles library registers it as the
    // style factory at start-up. Its definition is the built-in one.
    static ZuStyle* CreateDefault();

    // Tags of the caption's attachments, first character in the low byte.
    static constexpr uint32_t kCaptionInstanceTag = 0x45444343u;      // "CCDE" on the control
    static constexpr uint32_t kSpecialCaptionButtonTag = 0x43425343u; // "CSBC" on a descriptor
    static constexpr uint32_t kCaptionButtonItemTag = 0x49424343u;    // "CCBI" on a panel button

    class ControlCaptionInstance;
    class SpecialCaptionButtonTag;

    int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowBorder) override;
    void GetBorders(int32_t controlType, int32_t flag, int32_t& x, int32_t& y) override;
    void GetClientRects(ZuControl* control, ZuRect& client, ZuRect& content) override;
    void GetOuterSize(ZuControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                      int32_t& height) override;
    void GetCollapsedSize(ZuControl* control, int32_t& width, int32_t& height) override;
    void PaintControl(ZuControl* control, ZuDrawer* drawer) override;
    // Buttons move their content while pressed.
    void GetContentRect(ZuControl* control, ZuRect& rect) override;
    double GetTrackerValueAt(ZuControl* control, int32_t x) override;
    ZuRect& GetValueButtonRect(ZuRect& out, ZuControl* control) override;
    int32_t OnScrollBarMouse(ZuControl* control, ZuSystemEvent& event) override;
    int32_t HitTestScrollBar(ZuControl* control, int32_t x, int32_t y, int32_t unused) override;
    void DrawControlCheckBox(ZuControl* control, ZuDrawer* drawer, uint8_t itemFlags, const ZuRect& r) override;
    void DrawItemBackground(ZuControl* control, ZuDrawer* drawer, const ZuRect& r, uint8_t itemFlags,
                            bool isCursor) override;
    void DrawTreeExpander(ZuControl* control, ZuDrawer* drawer, const ZuRect& r, int32_t cx, int32_t cy,
                          bool expanded) override;
    void DrawTreeLine(ZuControl* control, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawTab(ZuControl* control, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 bool current) override;
    void DrawMenuBarItem(ZuControl* control, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         bool current, bool enabled) override;
    void DrawSplitter(ZuControl* control, ZuDrawer* drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t orientation, bool pressed) override;

    // The caption look of a window-like type for a caption type, or null.
    ZuStyleCaption* GetCaption(int32_t controlType, int32_t captionType) noexcept;
    // A window-like element: the background and the caption image, then the title.
    void DrawWindowElement(ZuStyleWindowElement& element, ZuControl* control, ZuDrawer& drawer, const ZuRect& r,
                           uint8_t state);
    // A tracker or progress bar between the normalised values from and to (NaN counts as 0,
    // values are kept within 0..1).
    void DrawValueElement(ZuStyleValueElement& element, ZuDrawer& drawer, ZuControl* control, double from, double to,
                          const ZuRect& r, uint8_t state);
    // The rotator's and the knob's pictures at a normalised value.
    void DrawRotator(ZuDrawer& drawer, int32_t width, int32_t height, double value, uint8_t state);
    void DrawKnob(ZuDrawer& drawer, int32_t width, int32_t height, double value, uint8_t state);

    // Builds the caption instance of a control that has a caption look and rebuilds its
    // buttons; hides the panel of one that lost it.
    void UpdateCaption(ZuControl* control) override;
    // Frees the caption instance, its panel and the descriptors' button tags.
    void ReleaseControl(ZuControl* control) override;
    void PaintCaptionText(ZuControl* control, ZuDrawer& drawer);
    // The caption instance the control carries, or null.
    static ControlCaptionInstance* GetCaptionInstance(const ZuControl* control) noexcept;

private:
    // The room a switcher's caption takes on the left of its face (its caption lies over the
    // face, so the value starts after it); 0 without a caption text.
    int32_t SwitcherCaptionWidth(ZuControl* control);
    void CreateCaptionButtons(ControlCaptionInstance& instance, ZuControl* control);
    // The value button's width when the tracker shows one at this width, else -1.
    int32_t ValueButtonWidth(ZuStyleValueElement& element, ZuControl* control);

    void ReadRotary(ZuStyleRotaryElement& r, const ZuXMLItem& item);
    void FillContentBorders();

    ZuStyleContentBorders contentBorders_[ZuStyleNames::ControlTypeCount];
};
