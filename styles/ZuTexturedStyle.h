#pragma once

#include "styles/ZuBaseStyle.h"
#include "styles/ZuStyleElements.h"

#include <cstdint>

// The style that draws every control from the images of its definition pack. This part
// reads the per-control elements of the definition; painting is a derived class's.
class ZuTexturedStyle : public ZuBaseStyle {
public:
    struct RotaryElement {
        ZuStyleStateImages image, selector, valuebutton;
        double baseangle = 0.0, selectorratio = 0.0;
    };
    struct ControlCheckIcons {
        ZuBitmap on, off, grayed;
        uint8_t alpha = 255;
    };
    struct ListElement {
        ZuStyleStateImages selector, selecteditem;
    };
    struct TreeSettings {
        ZuColor linecolor, fillcolor;
        int32_t parentcrossoffset = 0;
    };
    struct SplitterElement {
        ZuStyleStateImages vimage, himage;
    };
    struct ContentBorders {
        int32_t borderx = 0, bordery = 0, contentoffsetx = 0, contentoffsety = 0;
    };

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

    const ContentBorders& GetContentBorders(int32_t controlType) const noexcept {
        return contentBorders_[controlType < 0 || controlType >= ZuStyleNames::ControlTypeCount ? 0 : controlType];
    }

    ZuStyleWindowElement window, panel, control, menu, edit;
    ZuStyleButtonElement button, captionbutton;
    ZuStyleCheckElement checkbox, radiobutton;
    ZuStyleValueElement tracker, progressbar;
    RotaryElement rotator, knob;
    ZuStyleScrollBarElement hscrollbar, vscrollbar;
    ZuStyleTabElement tabset, menubar;
    ControlCheckIcons controlcheckicons;
    ListElement list, menulist;
    TreeSettings tree;
    SplitterElement splitter;

private:
    void ReadRotary(RotaryElement& r, const ZuXMLItem& item);
    void FillContentBorders();

    ContentBorders contentBorders_[ZuStyleNames::ControlTypeCount];
};
