#pragma once

#include "graphics/ZuColor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "values/ZuValue.h"

#include <cstdint>

class ZuColorEditor;

// The colour a colour control shows: its own storage or an outside variable. A request with a
// pointer binds to that variable, one with a value alone writes the value through the current
// pointer, an empty one goes back to the own storage.
class ZuColorHolder {
public:
    explicit ZuColorHolder(ZuColor initial = ZuColor(0, 0, 0, 255)) noexcept : own(initial) {}
    ZuColorHolder(const ZuColorHolder&) = delete;
    ZuColorHolder& operator=(const ZuColorHolder&) = delete;

    // True when the colour in use changed.
    bool Apply(const ZuValueBinding<ZuColor>& request) noexcept;
    ZuColor Get() const noexcept { return *inUse; }
    bool IsOwn() const noexcept { return inUse == &own; }

    ZuColor own;
    ZuColor* inUse = &own;
    bool assigned = false;
};

// A button that shows a colour swatch; the colour's alpha is not shown.
class ZuColorButton : public ZuButton {
public:
    ZuColorButton(ZuControl* parent, const ZuString& name,
                  const ZuValueBinding<ZuColor>& color = ZuValueBinding<ZuColor>::OwnUninitialised());

    // Button attributes, then "color" (RRGGBBAA or RRGGBB).
    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(ZuDrawer* drawer) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    // Applies the request; the button repaints when the colour in use changed.
    void BindColor(const ZuValueBinding<ZuColor>& request);
    void SetColor(ZuColor color) { BindColor(ZuValueBinding<ZuColor>::Own(color)); }
    ZuColor GetColor() const;

    ZuColorHolder color;
};

// A colour button whose click opens a modal colour editor in a window of its own ("Select a
// color"). The button follows the editor live (each change is written into its colour and
// posted as the button's change); OK keeps the editor's colour, anything else brings back the
// colour from before, and both post a change.
class ZuColorSelectButton : public ZuColorButton {
public:
    using ZuColorButton::ZuColorButton;

    void Click(int32_t x, int32_t y) override;
    // The editor of the run in progress, or null.
    ZuColorEditor* GetOpenEditor() const noexcept { return openEditor_; }

private:
    void OnEditorColorChanged(ZuOnNotifyParams* params);
    ZuColorEditor* openEditor_ = nullptr;
};
