/*
 * Edits one colour through sliders, a picker field, a palette, hex text, presets and the
 * clipboard. Each input writes the colour holder and then runs Synchronise, which copies the
 * colour to the channel values, sliders, field and text, leaving out the control the user is
 * working in. GetColor reads the four RGBA channel values, not the holder, so these must be
 * brought up to date after every write. HSV cannot be recovered from every colour, so its channels
 * are kept apart and restored where a conversion would lose them. Handlers for user input post the
 * change themselves; SetColor does not.
 */
#include "gui/widgets/color/ZuColorEditor.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuClipboard.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/color/ZuColorEditorField.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuTracker.h"
#include "io/xml/ZuXMLClipboard.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>

namespace {
constexpr auto R = ZuSynchronizationObject::kShared;
constexpr auto W = ZuSynchronizationObject::kExclusive;

// ZuColor takes its channels in the order blue, green, red, alpha; this lets the palette be
// written as red, green, blue.
constexpr ZuColor Rgb(uint8_t r, uint8_t g, uint8_t b) noexcept { return ZuColor(b, g, r, 255); }

void SetUpChannel(ZuValueInt& v) {
    v.SetRange(0, 255);
    // Sets the fine step to 1 and passes the coarse step back as it was.
    v.SetSteps(1, v.GetCoarseStep());
    v.SetDefaultValue(128);
    v.SetValue(255);
}

// Clamped before narrowing: 300 becomes 255, where a bare cast would wrap to 44.
uint8_t Byte(const ZuValueInt& v) noexcept { return static_cast<uint8_t>(std::clamp(v.GetValue(), 0, 255)); }

ZuCaptionButton* CaptionButton(int32_t icon) {
    auto* button = new ZuCaptionButton();
    button->content = ZuContent::FromStdIcon(icon, 0);
    return button;
}
} // namespace

const ZuColor ZuColorEditor::kPalette[16] = {
    Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(255, 255, 0), Rgb(0, 255, 0),   Rgb(0, 255, 255), Rgb(0, 0, 255),
    Rgb(255, 0, 255),   Rgb(255, 255, 255), Rgb(0, 0, 0),   Rgb(128, 0, 0),   Rgb(128, 128, 0), Rgb(0, 128, 0),
    Rgb(0, 128, 128),   Rgb(0, 0, 128),   Rgb(128, 0, 128), Rgb(64, 64, 64),
};

ZuColorEditor::ZuColorEditor(ZuControl* parent, const ZuString& name, const ZuValueBinding<ZuColor>& binding)
    : ZuPanel(parent, name, true),
      red(ZuValueBinding<int>::Own(255), 0, 255),
      green(ZuValueBinding<int>::Own(255), 0, 255),
      blue(ZuValueBinding<int>::Own(255), 0, 255),
      alpha(ZuValueBinding<int>::Own(255), 0, 255),
      hueValue(ZuValueBinding<int>::Own(255), 0, 255),
      saturationValue(ZuValueBinding<int>::Own(255), 0, 255),
      valueValue(ZuValueBinding<int>::Own(255), 0, 255),
      color(ZuColor(255, 255, 255, 255)) {
    color.Apply(binding);
    SetFlag(ZuControlFlag::TabStop, false);
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    // The caption shows no help button.
    SetCaptionFlags(static_cast<uint8_t>(captionFlags & ~8));

    ZuCaptionButton* copy = CaptionButton(36);
    copy->itemEvent.Connect(this, &ZuColorEditor::OnCopy);
    AddCaptionButton(copy);
    ZuCaptionButton* paste = CaptionButton(37);
    paste->itemEvent.Connect(this, &ZuColorEditor::OnPaste);
    AddCaptionButton(paste);
    presets.SetName(ZuString("zucolor"));
    presets.SetOwner(this);
    presets.changeEvent.Connect(this, &ZuColorEditor::OnPresetChanged);
    CreateRandomButton(presets, this);
    CreatePresetButtons(presets, this);

    auto* palette = new ZuLayoutGrid(this, 8, 0);
    for (int32_t i = 0; i < 16; ++i) {
        // Each swatch holds its own copy of the palette colour, and OnPaletteClick reads it back
        // from the sender, so one handler serves all sixteen without an index.
        swatches[i] = new ZuColorButton(this, ZuString(), ZuValueBinding<ZuColor>::Own(kPalette[i]));
        swatches[i]->clickEvent.Connect(this, &ZuColorEditor::OnPaletteClick);
        palette->Add(swatches[i]);
    }

    // Created before the mode boxes, whose loop reads the field's mode to choose the checked one.
    field = new ZuColorEditorField(this, ZuString("field"));
    field->changeEvent.Connect(this, &ZuColorEditor::OnFieldChanged);
    (new ZuLayoutLeft(this))->Add(field);

    auto* grid = new ZuLayoutGrid(this, 2, 0);
    auto addTracker = [&](const char* text, ZuValueInt& v, void (ZuColorEditor::*handler)(ZuOnNotifyParams*)) {
        SetUpChannel(v);
        // The tracker is given the address of a member value, which ties its lifetime to the
        // editor's; the destructor depends on this.
        auto* tracker = new ZuTracker(this, ZuString(text), &v, false, nullptr, false);
        tracker->minimalClientWidth = 64;
        tracker->SetFlag(ZuControlFlag::UseParentHelp, true);
        tracker->changeEvent.Connect(this, handler);
        grid->Add(tracker);
        // Collected so that Synchronise can refresh all seven after it has changed the values
        // behind them.
        sliders.Append(tracker);
    };
    const char* rgbaNames[4] = {"Red", "Green", "Blue", "Alpha"};
    ZuValueInt* rgba[4] = {&red, &green, &blue, &alpha};
    for (int32_t i = 0; i < 4; ++i) {
        ZuString labelName(rgbaNames[i]);
        labelName += "label";
        grid->Add(new ZuStatic(this, labelName, ZuContent::FromString(ZuString(rgbaNames[i]), 24), false));
        addTracker(rgbaNames[i], *rgba[i], &ZuColorEditor::OnRgbaChanged);
    }
    const char* hsvNames[3] = {"Hue", "Saturation", "Value"};
    ZuValueInt* hsv[3] = {&hueValue, &saturationValue, &valueValue};
    for (int32_t i = 0; i < 3; ++i) {
        ZuString boxName(hsvNames[i]);
        boxName += "label";
        auto* box = new ZuCheckBox(this, boxName, ZuContent::FromString(ZuString(hsvNames[i]), 24));
        modeBox[i] = box;
        modeBoxes.Add(box);
        // Done after the box has joined the group and before its handler is connected. The loop
        // index equals the field's mode number.
        if (i == field->mode) modeBoxes.SetCurrent(box);
        box->layoutRatioX = 0;
        box->changeEvent.Connect(this, &ZuColorEditor::OnHsvModeChanged);
        grid->Add(box);
        addTracker(hsvNames[i], *hsv[i], &ZuColorEditor::OnHsvChanged);
    }
    hexEdit = new ZuEdit(this, ZuString("hex"));
    // The slider grid was the last layout made, so the label and the edit join it instead of
    // starting a grid of their own.
    AddLabeledControl(ZuString("Hex"), hexEdit);
    hexEdit->changeEvent.Connect(this, &ZuColorEditor::OnHexChanged);
}

ZuColorEditor::~ZuColorEditor() {
    presets.changeEvent.Disconnect(this);
    // Detaches the boxes first, so that deleting them below does not call back into the group.
    modeBoxes.Clear();
    // The sliders show values that are members here: they go before the values do.
    DeleteChildren(0);
}

ZuColor ZuColorEditor::GetColor() const { return ZuColor(Byte(blue), Byte(green), Byte(red), Byte(alpha)); }

// Takes over only the channels the colour defines. Black has neither hue nor saturation and a grey
// has no hue, so those sliders stay put: going from red to a grey sets saturation to 0 and leaves
// the hue at red.
void ZuColorEditor::SetHsvFrom(ZuColor c) {
    uint8_t h = 0, s = 0, v = 0;
    ZuColor::ToHSV(c, h, s, v);
    valueValue.SetValue(v);
    if (v == 0) return;
    saturationValue.SetValue(s);
    if (s != 0) hueValue.SetValue(h);
}

// Posts no change, so code can set the colour without setting off handlers; callers acting for the
// user call PostChange afterwards.
void ZuColorEditor::SetColor(const ZuValueBinding<ZuColor>& request, bool updateField) {
    ZuScopedAccess access(WindowLock(), W);
    color.Apply(request);
    Synchronise(updateField, true);
}

// Callers hold the exclusive window lock and have already written the holder. They pass false for
// the control the change came from, so that it is not overwritten while in use.
void ZuColorEditor::Synchronise(bool updateField, bool updateHex) {
    const ZuColor c = color.Get();
    red.SetValue(c.R);
    green.SetValue(c.G);
    blue.SetValue(c.B);
    alpha.SetValue(c.A);
    SetHsvFrom(c);
    // Comes after all seven values are set, as the sliders show those values.
    for (ZuTracker* slider : sliders) slider->Update();
    if (updateField) {
        // The field gets the channels kept by SetHsvFrom, so a grey does not cost it the hue.
        field->hue = static_cast<uint8_t>(hueValue.GetValue());
        field->saturation = static_cast<uint8_t>(saturationValue.GetValue());
        field->value = static_cast<uint8_t>(valueValue.GetValue());
        field->SetColor(c);
    }
    if (updateHex) hexEdit->SetText(ZuColor::ToHexText(c));
    Invalidate();
}

void ZuColorEditor::OnFieldChanged(ZuOnNotifyParams*) {
    {
        ZuScopedAccess access(WindowLock(), W);
        // The alpha passed in comes from its slider, since the picker works in hue, saturation and
        // value.
        const ZuColor c = field->GetColor(ZuColor(0, 0, 0, Byte(alpha)));
        color.Apply(ZuValueBinding<ZuColor>::Own(c));
        Synchronise(false, true);
        // The picker's own channels, also where a grey left them undefined in the colour.
        hueValue.SetValue(field->hue);
        saturationValue.SetValue(field->saturation);
        valueValue.SetValue(field->value);
        // Synchronise has already refreshed the sliders with converted channels, so they need a
        // second update for the picker's own.
        for (ZuTracker* slider : sliders) slider->Update();
    }
    PostChange();
}

// The moved slider has already changed its channel value, so GetColor yields the new colour;
// SetColor then carries it to the holder and the other controls.
void ZuColorEditor::OnRgbaChanged(ZuOnNotifyParams*) {
    SetColor(GetColor(), true);
    PostChange();
}

void ZuColorEditor::OnHsvChanged(ZuOnNotifyParams*) {
    {
        ZuScopedAccess access(WindowLock(), W);
        ZuColor c = GetColor();
        c.FromHSV(hueValue.GetValue(), saturationValue.GetValue(), valueValue.GetValue());
        color.Apply(ZuValueBinding<ZuColor>::Own(c));
        // Read before Synchronise, which replaces them with channels converted back from the
        // colour. At value 1 and saturation 100 the RGB channels can only be 0 or 1, so the
        // saturation would come back as 0 or 255.
        const int32_t h = hueValue.GetValue(), s = saturationValue.GetValue();
        Synchronise(true, true);
        // The sliders keep what the user set, even where the colour cannot show it.
        hueValue.SetValue(h);
        saturationValue.SetValue(s);
        for (ZuTracker* slider : sliders) slider->Update();
        // Synchronise gave the field the converted channels, so it gets the user's again, and both
        // of its pictures are drawn anew to match.
        field->hue = static_cast<uint8_t>(h);
        field->saturation = static_cast<uint8_t>(s);
        field->RenderSquare();
        field->RenderStrip();
    }
    PostChange();
}

void ZuColorEditor::OnPaletteClick(ZuOnClickParams* params) {
    auto* swatch = dynamic_cast<ZuColorButton*>(static_cast<ZuControl*>(params->sender));
    if (!swatch) return;
    SetColor(swatch->GetColor(), true);
    PostChange();
}

void ZuColorEditor::OnHexChanged(ZuOnNotifyParams*) {
    {
        ZuScopedAccess access(WindowLock(), W);
        color.Apply(ZuValueBinding<ZuColor>::Own(ZuColor::FromText(hexEdit->GetText())));
        // Rewriting the text would undo the typing (the first digit would become "00000F").
        Synchronise(true, false);
    }
    PostChange();
}

void ZuColorEditor::OnModeChanged(ZuOnNotifyParams*) {
    ZuScopedAccess access(WindowLock(), W);
    ZuCheckBox* current = modeBoxes.GetCurrent();
    // Box 0 stands for hue, 1 for saturation, 2 for value, the same numbers the field uses as
    // modes. A mode already in use is not set again, and with no current box the field keeps its
    // mode.
    for (int32_t i = 0; i < 3; ++i)
        if (modeBox[i] == current && field->mode != i) field->SetMode(i);
}

void ZuColorEditor::OnCopy(ZuOnItemParams<ZuCaptionButton*>*) { CopyToClipboard(); }

void ZuColorEditor::OnPaste(ZuOnItemParams<ZuCaptionButton*>*) { PasteFromClipboard(); }

// LoadPreset sets the colour without posting, so the change is announced from here.
void ZuColorEditor::OnPresetChanged(ZuOnNotifyParams*) { PostChange(); }

uint32_t ZuColorEditor::ClipboardFormat() { return ZuClipboard::RegisterFormat(ZuString(kClipboardFormat)); }

// A clipboard error is swallowed: copying then has no effect and the user goes on editing.
void ZuColorEditor::CopyToClipboard() {
    try {
        ZuXMLItem document(ZuString("ZuColor"));
        document.SetText(ZuColor::ToHexText(GetColor()));
        ZuClipboard::SetXml(ClipboardFormat(), document);
    } catch (const ZuException&) {
    }
}

void ZuColorEditor::PasteFromClipboard() {
    try {
        ZuXMLItem document;
        ZuClipboard::GetXml(ClipboardFormat(), document);
        SetColor(ZuColor::FromText(document.GetText()), true);
    } catch (const ZuException&) {
        // Leaves before PostChange, so a failed paste neither alters the colour nor reports a
        // change.
        return;
    }
    PostChange();
}

// The "value" attribute is shared with LoadPreset and CreatePresetPreview; renaming it in one
// place breaks the others and presets already stored.
void ZuColorEditor::SavePreset(ZuXMLItem* preset) {
    if (preset) preset->SetAttribute(ZuString("value"), ZuColor::ToHexText(GetColor()));
}

bool ZuColorEditor::LoadPreset(ZuXMLItem* preset, void*) {
    if (!preset) return false;
    SetColor(ZuColor::FromText(preset->GetAttributeOrEmpty(ZuString("value"))), true);
    return true;
}

void ZuColorEditor::CreatePresetPreview(ZuXMLItem* preset, ZuContent& content) {
    if (!preset) return;
    const ZuColor c = ZuColor::FromText(preset->GetAttributeOrEmpty(ZuString("value")));
    // At least one pixel each way, even if a small style scale rounds a side down to 0.
    auto* swatch = new ZuBitmap(std::max(1, StyleScaleX(48)), std::max(1, StyleScaleY(24)));
    swatch->Fill(c);
    // The content is made private before it is changed, so that others sharing its data do not
    // receive this bitmap.
    ZuContentData& data = content.MakePrivate();
    data.SetBitmap(swatch);
    // The content's attachment owns the bitmap: copies of the content share it.
    data.attachment.Set(ZuContentAttachment::Owned, swatch);
}

void ZuColorEditor::LoadFromXml(ZuXMLItem* element) {
    ZuPanel::LoadFromXml(element);
    if (element && element->HasAttribute(ZuString("color")))
        SetColor(ZuColor::FromText(element->GetAttributeOrEmpty(ZuString("color"))), true);
}

void ZuColorEditor::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(32);
    height = StyleScaleY(32);
}

void ZuColorEditor::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    const ZuRect r = GetContentRect();
    // Painted with the colour's own alpha, so transparency shows here, unlike in the swatches of
    // ZuColorButton.
    drawer->FillRectangle(r.x1, r.y1, r.x2, r.y2, GetColor(), ZuColorOp::Alphablend);
}

bool ZuColorEditor::SaveState(ZuXMLItem* state) {
    ZuPanel::SaveState(state);
    ZuScopedAccess access(WindowLock(), R);
    state->SetAttribute(ZuString("color"), ZuColor::ToHexText(GetColor()));
    return true;
}

void ZuColorEditor::LoadState(ZuXMLItem* state) {
    ZuPanel::LoadState(state);
    ZuScopedAccess access(WindowLock(), W);
    // The colour is read back only while SaveSubcontrolState is set, and the constructor clears
    // that flag.
    if (!GetFlag(ZuControlFlag::SaveSubcontrolState) || !state) return;
    const ZuString key("color");
    // Without a saved colour the present one is sent through SetColor, so the controls are brought
    // into line in either case.
    const ZuString text = state->HasAttribute(key) ? state->GetAttributeOrEmpty(key) : ZuColor::ToHexText(GetColor());
    SetColor(ZuColor::FromText(text), true);
    // Sets the field to the mode of the checked box, even if it is the mode already in use.
    ZuCheckBox* current = modeBoxes.GetCurrent();
    for (int32_t i = 0; i < 3; ++i)
        if (modeBox[i] == current) field->SetMode(i);
}
