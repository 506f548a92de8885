#pragma once

#include "core/ZuList.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/color/ZuColorButton.h"
#include "presets/ZuPresetManager.h"
#include "values/number/ZuValueNumber.h"

#include <cstdint>

class ZuCaptionButton;
class ZuColorEditorField;
class ZuEdit;
class ZuTracker;

// The panel that edits one colour: 16 palette swatches, the picker, sliders for red, green,
// blue, alpha, hue, saturation and value, a hexadecimal field, copy and paste in the caption and
// presets of its own ("zucolor"). The colour is the one the four channel values make; the rest
// is kept in step with it. Every change made by the user posts the editor's change.
class ZuColorEditor : public ZuPanel {
public:
    // The clipboard format other editors (of any process) exchange colours under.
    static constexpr const char* kClipboardFormat = "Quillstone Color";
    static const ZuColor kPalette[16];

    ZuColorEditor(ZuControl* parent, const ZuString& name,
                  const ZuValueBinding<ZuColor>& color = ZuValueBinding<ZuColor>::OwnUninitialised());
    ~ZuColorEditor() override;

    // Panel attributes, then "color" (RRGGBBAA or RRGGBB).
    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(ZuDrawer* drawer) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    ZuColor GetColor() const;
    // Applies the binding request, then brings the values, sliders, hexadecimal text and (with
    // updateField) the picker in step with the colour in use. Posts nothing.
    void SetColor(const ZuValueBinding<ZuColor>& request, bool updateField);
    void SetColor(ZuColor color, bool updateField) { SetColor(ZuValueBinding<ZuColor>::Own(color), updateField); }

    // A ZuException (no clipboard, no colour there, not XML) leaves everything as it was.
    void CopyToClipboard();
    void PasteFromClipboard();
    static uint32_t ClipboardFormat();

    // The preset manager's hooks: a preset holds "value" = RRGGBBAA.
    void SavePreset(ZuXMLItem* preset);
    bool LoadPreset(ZuXMLItem* preset, void* control);
    // A ScaleX(48) × ScaleY(24) swatch of the preset's colour, owned by the content.
    void CreatePresetPreview(ZuXMLItem* preset, ZuContent& content);

    // The handlers, public for the owners that drive them.
    void OnFieldChanged(ZuOnNotifyParams* params);
    void OnRgbaChanged(ZuOnNotifyParams* params);
    void OnHsvChanged(ZuOnNotifyParams* params);
    void OnPaletteClick(ZuOnClickParams* params);
    void OnHexChanged(ZuOnNotifyParams* params);
    void OnModeChanged(ZuOnNotifyParams* params);
    void OnHsvModeChanged(ZuOnNotifyParams* params) { OnModeChanged(params); }
    void OnCopy(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnPaste(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnPresetChanged(ZuOnNotifyParams* params);

    // Fields, in order.
    ZuValueInt red, green, blue, alpha;
    ZuValueInt hueValue, saturationValue, valueValue;
    ZuColorHolder color;
    ZuColorEditorField* field = nullptr;
    ZuCheckBoxGroup modeBoxes;
    ZuCheckBox* modeBox[3] = {nullptr, nullptr, nullptr};
    ZuList<ZuTracker*, 2> sliders;
    ZuEdit* hexEdit = nullptr;
    ZuColorButton* swatches[16] = {};
    ZuPresetManagerT<ZuColorEditor> presets;

private:
    // updateHex false: a change typed into the hexadecimal field keeps the text as typed.
    void Synchronise(bool updateField, bool updateHex);
    void SetHsvFrom(ZuColor c);
};
