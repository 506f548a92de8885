#pragma once

#include "graphics/fonts/ZuFont.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/images/ZuCursor.h"
#include "gui/control/ZuStyle.h"
#include "io/resources/ZuResourceLibrary.h"
#include "styles/ZuStyleNames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The style's tables without pictures: standard icons, bitmaps, fonts, cursors, colours and
// sizes, the state alpha factors, the scale factors, the per-type size and content-rendering
// tables, and the style definition pack they are read from. Answers the table queries, the
// frame geometry and the colour queries; painting is left to a derived style.
class ZuBaseStyle : public ZuStyle {
public:
    struct Size {
        int32_t width = 0, height = 0;
    };
    struct ContentRendering {
        int8_t invert = 0;
        uint8_t textShadowAlpha = 0;
    };

    ZuBaseStyle();
    ~ZuBaseStyle() override;
    ZuBaseStyle(const ZuBaseStyle&) = delete;
    ZuBaseStyle& operator=(const ZuBaseStyle&) = delete;

    // Definition file.
    void Load(ZuStream& stream) override;
    void Save(ZuStream& stream) override;
    void StoreConfiguration(ZuXMLItem* configuration) override;
    // Copies the user's main colours (those it names) and resize factors (1 when it names
    // none) onto the definition root; the next ReadDefinition reads them.
    void LoadConfiguration(ZuXMLItem* configuration) override;
    void ReadDefinition(ZuWindows* windows) override;

    // Table queries: an index outside its table answers entry 0.
    ZuBitmap* GetStdIcon(int32_t index) override;
    ZuBitmap* GetStdBitmap(int32_t index) override;
    ZuFont* GetStdFont(int32_t index) override;
    ZuCursor* GetStdCursor(int32_t index, ZuControl* control, uint8_t drawState) override;
    ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl* control, uint8_t drawState) override;
    int32_t GetStdSize(int32_t index) override;
    uint8_t GetTextShadowAlpha(int32_t controlType) override;
    void AdjustClientTop(ZuControl* control, ZuRect& rect) override;

    // Frame geometry (AddFrame, RemoveFrame, ... in the toolkit's names).
    int32_t ClientToOuterExtent(ZuControl* control, int32_t axis, int32_t extent) override;
    int32_t OuterToClientExtent(ZuControl* control, int32_t axis, int32_t extent) override;
    void GetClientRects(ZuControl* control, ZuRect& client, ZuRect& content) override;
    bool HitTest(ZuControl* control, int32_t x, int32_t y) override;
    bool IsInCaption(ZuControl* control, int32_t x, int32_t y) override;
    void GetMinimalSize(ZuControl* control, int32_t& width, int32_t& height) override;
    void GetDefaultSize(ZuControl* control, int32_t& width, int32_t& height) override;
    void GetCollapsedSize(ZuControl* control, int32_t& width, int32_t& height) override;
    int32_t ScaleX(int32_t value) override;
    int32_t ScaleY(int32_t value) override;
    void GetOuterSize(ZuControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                      int32_t& height) override;
    // ClientSizeToSize with the border flag passed on to GetBorders.
    void ClientSizeToSize(ZuControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                          int32_t& height, int32_t borderFlag);
    // Sets the control's inverted-content flag from the types of it and its parents.
    void UpdateCaption(ZuControl* control) override { PrepareControl(control); }
    void PrepareControl(ZuControl* control);
    bool FilterEvent(ZuControl*, ZuSystemEvent&) override { return false; }
    ZuRenderer* GetRenderer() override { return renderer_.get(); }
    void ReleaseControl(ZuControl*) override {}
    void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}

    virtual int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowBorder) = 0;
    virtual void GetBorders(int32_t controlType, int32_t flag, int32_t& x, int32_t& y) = 0;

    // The loaded pack; "Style resources have not been loaded." when there is none.
    ZuResourceLibrary& GetResources();
    bool HasResources() const noexcept { return resources_ != nullptr; }
    // Builds and shows the base configuration window over owner; true when it changed the
    // style (or was cancelled).
    bool ShowConfiguration(ZuControl* owner) override;

    // Tables as read (tests and derived styles).
    const ZuColor& GetMainColor(int32_t i) const noexcept { return mainColors_[i & 3]; }
    // What the configuration window's colour buttons are bound to.
    ZuColor& MainColor(int32_t i) noexcept { return mainColors_[i & 3]; }
    const ZuColor& GetIconColor() const noexcept { return iconColor_; }
    double GetResizeX() const noexcept { return resizeX_; }
    double GetResizeY() const noexcept { return resizeY_; }
    const Size& GetDefaultSizeEntry(int32_t type) const noexcept { return defaultSizes_[type]; }
    const Size& GetMinimalSizeEntry(int32_t type) const noexcept { return minimalSizes_[type]; }
    const ContentRendering& GetContentRendering(int32_t type) const noexcept { return contentRendering_[type]; }
    float GetStateFactor(int32_t i) const noexcept { return stateFactors_[i & 3]; }
    const ZuColor& GetColor(int32_t i) const noexcept { return colors_[i & 7]; }
    // Packs kept alive for fonts that still read them (until their fonts are reloaded).
    int32_t GetRetiredPackCount() const noexcept { return int32_t(retired_.size()); }

    // Inverts blue, green and red (the palette of an indexed bitmap); alpha stays.
    static void InvertColors(ZuBitmap& bitmap) noexcept;
    // Tries the size, lowering the height by a tenth while the font refuses it; ends once the
    // height is below 1 (or both are from the start). True when a size was applied.
    static bool FitFontSize(float height, float width, const std::function<void(double, double)>& setPixelSize);
    // trunc(value × factor) into the int32 range (NaN gives 0).
    static int32_t ScaleSaturated(double value, double factor) noexcept;

    // Reads the pack's image of that identifier (1 × 1 transparent when absent).
    virtual void LoadStyleImage(ZuBitmap& bitmap, const ZuString& id, bool scale);

protected:
    // The module resource "zustyle", else "zustyle.zurf" beside the module or in the current
    // directory; "No style definition has been found." when none is there.
    virtual void LoadBuiltInDefinition();
    void ReadFonts(ZuXMLItem& root);
    void ReadCursors();

    void Borders(ZuControl* control, int32_t flag, int32_t& x, int32_t& y);

    ZuCursor cursors_[ZuStyleNames::StdCursorCount];
    ZuFont fonts_[ZuStyleNames::StdFontCount];
    ZuBitmap icons_[ZuStyleNames::StdIconCount];
    ZuBitmap bitmaps_[ZuStyleNames::StdBitmapCount];
    ZuColor colors_[ZuStyleNames::StdColorCount];
    int32_t sizes_[ZuStyleNames::StdSizeCount] = {};
    float stateFactors_[ZuStyleNames::StateFactorCount] = {};
    std::unique_ptr<ZuResourceLibrary> resources_;
    ZuColor mainColors_[4];
    ZuColor iconColor_;
    double resizeX_ = 1.0, resizeY_ = 1.0;
    Size defaultSizes_[ZuStyleNames::ControlTypeCount];
    Size minimalSizes_[ZuStyleNames::ControlTypeCount];
    ContentRendering contentRendering_[ZuStyleNames::ControlTypeCount];
    std::unique_ptr<ZuRenderer> renderer_;
    std::vector<std::unique_ptr<ZuResourceLibrary>> retired_;
};
