#pragma once
// The control with which the user designs a signal generator's waveform: the shape viewer
// with its menu of base shapes, trackers for the main shape, the custom shape, the step
// sequence and the smoothing, the editors of those, the advanced window, and in the second
// mode the levels and phases of up to 64 harmonics. Every user change ends with PostChange.

#include "core/ZuEventParams.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/gui/ZuBarGraph.h"
#include "graphs/gui/generator/ZuSignalGeneratorViewer.h"
#include "gui/control/ZuControl.h"

#include <cstdint>
#include <functional>
#include <memory>

class ZuButton;
class ZuCaptionButton;
class ZuContainer;
class ZuGraphEditor;
class ZuLayoutSwitch;
class ZuMenu;
class ZuTracker;

class ZuSignalGeneratorEditor : public ZuControl {
public:
    // The base shapes' menu values, then the two preset rows.
    enum MenuValue : int32_t { MenuPresets = 100, MenuRandomize = 101 };
    static constexpr int32_t kIconWidth = 54, kIconHeight = 25;

    // Edits the generator source refers to, else its own one (copied from source's when the
    // copy flag is set). compact: the trackers in two rows of five cells.
    ZuSignalGeneratorEditor(ZuControl* parent, const ZuString& name, ZuSignalGeneratorHolder& source, bool compact);
    ~ZuSignalGeneratorEditor() override;

    // The "signalgeneratoreditor" element of the XML loader.
    static void RegisterXmlCreator();
    // The index of a base shape's name (ASCII case ignored); raises for any other text.
    static int32_t ParseShapeName(const ZuString& text);

    // ZuControl.
    void LoadFromXml(ZuXMLItem* element) override;
    void GetPlasticity(uint32_t& bits) override;
    void UpdatePlacement() override;
    void Update() override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override { return true; }
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    ZuSignalGenerator& Generator() const noexcept { return *holder.shown; }
    // The signal-type menu at the pointer; its icons are drawn on the first opening only.
    void ShowSignalTypeMenu();
    // What a menu row does; values below 0 and unknown ones do nothing.
    void Choose(int32_t value);
    // Switches the mode buttons, the panels and the convert button to the generator's mode.
    void ShowMode();
    // The modal editors the "Edit" and "Advanced" buttons open.
    void EditEnvelope();
    void EditSteps();
    void EditAdvanced();
    // Reads a mode icon from the icon pack ("ModeShape", "ModeHarmonics").
    static void LoadModeIcon(const char* id, ZuAlphaMask& mask);

    ZuSignalGeneratorHolder holder;
    double shapeValue = 5.0;
    double envelopeDepth = 0, stepDepth = 0, smoothness = 0;
    ZuBarGraph magnitudes;
    ZuBarGraph phases;
    ZuAlphaMask shapeIcon;
    ZuAlphaMask harmonicsIcon;
    std::unique_ptr<ZuBitmap> menuIcons[ZuSignalGenerator::ShapeCount];
    // The rows' contents made at the first opening: their markup is laid out once, then shared.
    ZuContent menuRows[ZuSignalGenerator::ShapeCount + 2];
    bool menuRowsMade = false;
    ZuMenu* menu = nullptr;
    // What the "Presets" row opens: the preset window of the generator's preset manager.
    std::function<void(ZuSignalGeneratorEditor&)> presetWindow;

    // The generator's preset buttons in the caption: "Random", "Presets", previous and next.
    ZuCaptionButton* randomButton = nullptr;
    ZuCaptionButton* presetButton = nullptr;
    ZuCaptionButton* previousButton = nullptr;
    ZuCaptionButton* nextButton = nullptr;
    ZuButton* modeButtons[2] = {};
    ZuButton* convertButton = nullptr;
    ZuContainer* panels[2] = {};
    ZuLayoutSwitch* switchLayout = nullptr;
    ZuTracker* shapeTracker = nullptr;
    ZuTracker* envelopeTracker = nullptr;
    ZuTracker* stepTracker = nullptr;
    ZuTracker* smoothnessTracker = nullptr;
    ZuTracker* countTracker = nullptr;
    ZuButton* envelopeButton = nullptr;
    ZuButton* stepButton = nullptr;
    ZuButton* advancedButton = nullptr;
    ZuSignalGeneratorViewer* viewer = nullptr;
    ZuGraphEditor* magnitudeEditor = nullptr;
    ZuGraphEditor* phaseEditor = nullptr;

private:
    void CopyValuesToGenerator();
    void RecomputeAndRepaint();
    void OnValueChange(ZuOnNotifyParams* params);
    void OnHarmonicsChange(ZuOnNotifyParams* params);
    void OnModeClick(ZuOnClickParams* params);
    void OnConvertClick(ZuOnClickParams* params);
    void OnPresetsChange(ZuOnNotifyParams* params);
    void OnEditEnvelope(ZuOnClickParams* params);
    void OnEditSteps(ZuOnClickParams* params);
    void OnAdvanced(ZuOnClickParams* params);
    void OnViewerClick(ZuOnClickParams* params);
    void OnSignalTypeMenu(ZuOnNotifyParams* params);
    void AddPresetButtons();
    void OnPresetButton(ZuOnItemParams<ZuCaptionButton*>* params);
    void PaintIcon(ZuBitmap& bitmap, int32_t shape);
};
