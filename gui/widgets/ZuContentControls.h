#pragma once

#include "core/ZuLock.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"

// A control that shows one shared content as its caption. The content lock guards the handle;
// it nests inside the window lock.
class ZuControlContent : public ZuControl {
public:
    ZuControlContent(ZuControl* parent, const ZuString& name, const ZuContent& content);
    ~ZuControlContent() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t ComputePlasticSize(int32_t axis, int32_t extent) override;
    void Paint(ZuDrawer* drawer) override;
    void PaintContent(ZuDrawer* drawer) override;
    // Derived controls make the handle private here before they change it.
    virtual void PrepareContent(ZuContent* content);
    virtual ZuContent GetContent();
    virtual ZuContent* GetContentSlot();

    // Shares content instead of the current one and redraws.
    void SetContent(const ZuContent& content);
    // The same under the content lock alone, without a redraw.
    void SetContentQuiet(const ZuContent& content);

protected:
    // Sets the style's type and default size; no tab stop; the cursor comes from the parent.
    void SetUpPlainWidget(int32_t type);

    ZuContent content_;
    ZuLock contentLock_;
};

// One line of text by default; without auto size it does not widen in a layout.
class ZuStatic : public ZuControlContent {
public:
    // The XML form: an empty single-line text, vertically centred, no auto size.
    ZuStatic(ZuControl* parent, const ZuString& name);
    ZuStatic(ZuControl* parent, const ZuString& name, const ZuContent& content, bool autoSize);
};

// Wrapping text that stretches both ways.
class ZuStaticMultiLine : public ZuStatic {
public:
    ZuStaticMultiLine(ZuControl* parent, const ZuString& name);
    ZuStaticMultiLine(ZuControl* parent, const ZuString& name, const ZuString& text, uint32_t textFlags);
};

// A vertical gradient with optional one-pixel border lines, the content painted over it; a
// left press posts the change event.
class ZuPanelGradient : public ZuStatic {
public:
    ZuPanelGradient(ZuControl* parent, const ZuString& name, const ZuContent& content);

    void PaintContent(ZuDrawer* drawer) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    virtual void OnClick();

    // A colour with alpha 0 is not used: the style colour of the index takes its place.
    uint32_t topColor = 0, bottomColor = 0;
    int32_t topColorIndex = 3, bottomColorIndex = 4;
    // -1: no line on that side.
    int32_t leftBorderIndex = -1, rightBorderIndex = -1, topBorderIndex = -1, bottomBorderIndex = -1;
    float topFactor = 1.0f, bottomFactor = 1.0f, leftFactor = 1.0f, rightFactor = 1.0f, topBorderFactor = 1.0f,
          bottomBorderFactor = 1.0f;
};

class ZuPanelGradientRed : public ZuPanelGradient {
public:
    ZuPanelGradientRed(ZuControl* parent, const ZuString& name, const ZuContent& content);
};

class ZuPanelGradientBlack : public ZuPanelGradient {
public:
    ZuPanelGradientBlack(ZuControl* parent, const ZuString& name, const ZuContent& content, bool wideBorders);
};

// A filled, optionally rounded box in a style colour or its own; the fields are set directly.
class ZuColorBox : public ZuControl {
public:
    ZuColorBox(ZuControl* parent, const ZuString& name);

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(ZuDrawer* drawer) override;

    int32_t colorIndex = 1;
    // 0: the explicit colour instead of the style colour.
    uint8_t styleColorAlpha = 255;
    uint32_t color = 0;
    int32_t cornerRadius = 0;
    int32_t inset = 0;
};

// Only reserves space.
class ZuSpacer : public ZuControl {
public:
    ZuSpacer(ZuControl* parent, const ZuString& name, int32_t width, int32_t height);
};

class ZuPanel : public ZuControl {
public:
    // The XML form has a background.
    ZuPanel(ZuControl* parent, const ZuString& name) : ZuPanel(parent, name, true) {}
    ZuPanel(ZuControl* parent, const ZuString& name, bool withBackground);
};

// A panel without background whose children help gathering looks at.
class ZuContainer : public ZuPanel {
public:
    ZuContainer(ZuControl* parent, const ZuString& name);
};

class ZuProgressBar : public ZuControl {
public:
    // The XML form runs from 0 to 100.
    ZuProgressBar(ZuControl* parent, const ZuString& name) : ZuProgressBar(parent, name, 0.0, 100.0) {}
    ZuProgressBar(ZuControl* parent, const ZuString& name, double minimum, double maximum);

    // 1 when minimum equals maximum, else the unclamped fraction of the range.
    double GetFraction(double value);
    double GetPosition();
    // Redraws only the bar strip while the rounded percentage stays, else the whole control.
    void SetPosition(double value);
    // The range under the window's lock, then SetPosition.
    void SetRangeAndPosition(double minimum, double maximum, double position);

    void GetPlasticity(uint32_t& bits) override;
    // Room for the widest percentage it writes.
    void GetContentSize(int32_t& width, int32_t& height) override;
    bool HasOwnHelp() override;
    void GetHelp(ZuXMLItem* help) override;
    void LoadFromXml(ZuXMLItem* element) override;
    void PaintContent(ZuDrawer* drawer) override;

    double minimum, maximum, position;
};
