/*
 * Edits one signal generator, either as a shape with custom-curve, step and smoothness amounts, or
 * as levels and phases of harmonics. The editor takes the generator over from its caller; the
 * shape trackers work on double copies that are written back on each change, while the harmonic
 * controls write into the generator directly. Handlers follow one path: store the value, let the
 * generator recompute, repaint, then report the change to the owner. Because controls and dialogs
 * keep pointers into the generator, that object must stay in place for the editor's lifetime.
 */
#include "graphs/gui/generator/ZuSignalGeneratorEditor.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphs/gui/ZuEnvelopeEditor.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "graphs/gui/ZuStepSequencerEditor.h"
#include "graphs/gui/generator/ZuSignalGeneratorEditorAdvanced.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/menus/ZuMenu.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/windows/ZuWindows.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuMemoryStream.h"
#include "io/resources/ZuResourceLibrary.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/gui/ZuPresetWindow.h"
#include "values/unit/ZuValueUnits.h"

#include <algorithm>
#include <cmath>
#include <mutex>

extern const uint8_t kZuSignalGeneratorIconPack[];
extern const uint32_t kZuSignalGeneratorIconPackSize;

namespace {

constexpr uint32_t kTextContent = 0x18;
constexpr uint32_t kUserValueTag = 0;
constexpr int32_t kDownIcon = 3;
constexpr int32_t kProcessIcon = 38;
constexpr int32_t kLeftIcon = 0, kRightIcon = 1;
constexpr uint8_t kCtrlState = 0x10;
constexpr int32_t kMaskColorIndex = 5;
constexpr int32_t N = ZuSignalGenerator::TableSize;

// The main shape: a stepped position whose text names the shapes around it.
class ShapeValue : public ZuValueStepDouble {
public:
    // Bound by reference to the editor's own double, which must outlive the tracker's value. Whole
    // numbers from 0 to 15 are pure shapes, and fractions lie between two neighbours.
    explicit ShapeValue(double& position) : ZuValueStepDouble(ZuValueBinding<double>::External(position), 0.01, 0, 15) {
        SetSteps(0.01, 0.1);
        SetDefaultValue(5.0);
    }
    ZuString FormatValue() override { return ZuValueSignalGeneratorShape::FormatShape(GetValue()); }
    // Takes a position from 0 to 1 and scales it to the range of the value: 0.5 becomes 7.5,
    // halfway between shapes 7 and 8. The factor must match the maximum given in the constructor.
    ZuContent FormatNormalized(double x) override {
        return ZuContent::FromString(ZuValueSignalGeneratorShape::FormatShape(x * 15), kTextContent);
    }
};

ZuValuePercents* Fraction(double& field) {
    auto* value = new ZuValuePercents(ZuValueBinding<double>::External(field), 0, 1);
    value->SetDefaultValue(0);
    return value;
}

// Reads back the number stored by SetUserValue. A null sender, or one that is not a control, gives
// -1, which callers treat as no choice.
int32_t UserValue(ZuObject* sender) {
    auto* control = dynamic_cast<ZuControl*>(sender);
    return control ? static_cast<int32_t>(reinterpret_cast<intptr_t>(control->attachments.Find(kUserValueTag))) : -1;
}

// The number itself is stored in the pointer, with no object behind it. It must be marked
// NotOwned, or the attachment list would try to release an address such as 1.
void SetUserValue(ZuControl* control, intptr_t value) {
    control->attachments.Clear(kUserValueTag);
    control->attachments.Set(kUserValueTag, ZuOwnedObject::NotOwned, reinterpret_cast<ZuObject*>(value));
}

// The names go into a table shared by all editors, so call_once fills it a single time even when
// several editors are built on different threads.
void ShareShapeNames() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int32_t i = 0; i < ZuSignalGenerator::ShapeCount; ++i)
            ZuValueSignalGeneratorShape::SetShapeName(i, ZuString(ZuSignalGenerator::ShapeName(i)));
    });
}

// The creator builds the editor over a default generator of its own.
class EditorCreator : public ZuControl::ZuXmlLoader::Creator {
public:
    EditorCreator() : Creator("signalgeneratoreditor") {}
    void Create(ZuControl* parent, ZuXMLItem* element, bool add) const override {
        ZuSignalGeneratorEditor* editor;
        {
            // A generator is some 200 KB: never on the stack of a host's thread.
            auto source = std::make_unique<ZuSignalGeneratorHolder>();
            editor = new ZuSignalGeneratorEditor(parent, ZuString(), *source, false);
        }
        editor->LoadFromXml(element);
        // Adds the editor to the parent's last layout, unless adding was not asked for, the editor
        // is already the client control, or there is no layout. The layout's attributes are read
        // from the same element, and only after Add, when the layout knows the item.
        if (!add || !parent || parent->clientControl == editor || parent->layouts.IsEmpty()) return;
        ZuLayout* layout = parent->layouts[parent->layouts.Count() - 1];
        layout->Add(editor);
        layout->LoadItemFromXml(editor, element);
    }
};

} // namespace

// Looks the mask up by id in a resource pack compiled into the program. The buffer is only
// attached to the stream, and both stream and library end with this call, so the mask has to be
// loaded before returning.
void ZuSignalGeneratorEditor::LoadModeIcon(const char* id, ZuAlphaMask& mask) {
    ZuMemoryStream pack;
    pack.AttachBuffer(kZuSignalGeneratorIconPack, static_cast<int32_t>(kZuSignalGeneratorIconPackSize));
    ZuResourceLibrary library;
    library.LoadFromMemory(pack);
    mask.Load(library.Find(ZuString(id))->GetMemoryStream());
}

ZuSignalGeneratorEditor::ZuSignalGeneratorEditor(ZuControl* parent, const ZuString& name,
                                                 ZuSignalGeneratorHolder& source, bool compact)
    : ZuControl(parent, name) {
    ShareShapeNames();
    // Must come before the first use of Generator(), since from here on the editor works on the
    // generator held in its own holder, and the caller's holder may go away.
    holder.TakeFrom(source);
    // A replaceable action for opening the preset window. Choose tests it before calling, so it
    // may also be left empty.
    presetWindow = [](ZuSignalGeneratorEditor& editor) {
        ZuPresetWindow::Install();
        editor.Generator().Presets.OpenPresetWindow(&editor);
    };
    ZuSignalGenerator& g = Generator();
    shapeValue = g.ShapePosition;
    // Both bar graphs draw straight from the generator's arrays and share one count, so a single
    // count tracker resizes the two together.
    magnitudes.values = g.HarmonicsX;
    magnitudes.count = &g.HarmonicsCount;
    phases.values = g.HarmonicsY;
    phases.count = &g.HarmonicsCount;
    SetFlag(ZuControlFlag::TabStop, false);
    SetControlType(4);

    // Loaded before the buttons are made, as their contents are built from pointers to these two
    // members.
    LoadModeIcon("ModeShape", shapeIcon);
    LoadModeIcon("ModeHarmonics", harmonicsIcon);

    AddPresetButtons();
    g.Presets.changeEvent.Connect(this, &ZuSignalGeneratorEditor::OnPresetsChange);

    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    auto* buttonColumn = new ZuLayoutLeft(this);
    const ZuString modeNormal("ModeNormal");
    modeButtons[0] = new ZuButton(this, modeNormal, ZuContent::FromAlphaMask(&shapeIcon, kMaskColorIndex, 0));
    modeButtons[0]->SetFlag(ZuButtonFlag::Switchable, true);
    // The stored number is the generator's Mode value and also the index into modeButtons and
    // panels; OnModeClick and ShowMode depend on the three agreeing.
    SetUserValue(modeButtons[0], 0);
    modeButtons[0]->SetHelp(ZuTranslate(ZuString(
        "<name>Shape button</name> lets you edit shape of the oscillator. This is especially advantageous for "
        "low-frequency oscillators.")));
    convertButton = new ZuButton(this, modeNormal, ZuContent::FromStdIcon(kDownIcon, 0));
    convertButton->SetHelp(ZuTranslate(ZuString(
        "<name><img icon=down> button</name> converts current shape into harmonic-based representation. Note that "
        "since the number of harmonics is limited, the result will not perfectly resemble the original shape.")));
    modeButtons[1] = new ZuButton(this, modeNormal, ZuContent::FromAlphaMask(&harmonicsIcon, kMaskColorIndex, 0));
    modeButtons[1]->SetFlag(ZuButtonFlag::Switchable, true);
    SetUserValue(modeButtons[1], 1);
    modeButtons[1]->SetHelp(ZuTranslate(ZuString(
        "<name>Harmonics button</name> lets you edit levels and phases of individual harmonics. This is especially "
        "advantageous for high-frequency oscillators, hence sound generators.")));
    for (ZuButton* b : {modeButtons[0], convertButton, modeButtons[1]}) buttonColumn->Add(b);
    modeButtons[0]->clickEvent.Connect(this, &ZuSignalGeneratorEditor::OnModeClick);
    modeButtons[1]->clickEvent.Connect(this, &ZuSignalGeneratorEditor::OnModeClick);
    convertButton->clickEvent.Connect(this, &ZuSignalGeneratorEditor::OnConvertClick);

    switchLayout = new ZuLayoutSwitch(this);
    panels[0] = new ZuContainer(this, modeNormal);
    panels[1] = new ZuContainer(this, ZuString("ModeHarmonics"));
    switchLayout->Add(panels[0]);
    switchLayout->Add(panels[1]);

    // The shape mode: the trackers above the viewer.
    ZuContainer* normal = panels[0];
    auto* trackers = new ZuContainer(normal, ZuString("Trackers"));
    (new ZuLayoutTop(normal))->Add(trackers);
    auto* rightSide = new ZuLayoutRight(trackers);
    auto* grid = new ZuLayoutGrid(trackers, compact ? 5 : 3, 0);
    // Builds one labelled tracker and, when edit is given, the button beside it. All trackers
    // report to OnValueChange, which copies every value, so the handler need not know which one
    // moved.
    auto row = [&](const char* label, const char* name, ZuValue* value, bool spans, ZuButton** edit) {
        auto* tracker = new ZuTracker(trackers, ZuString(name), value, true, nullptr, false);
        tracker->changeEvent.Connect(this, &ZuSignalGeneratorEditor::OnValueChange);
        trackers->AddLabeledControl(ZuTranslate(ZuString(label)), tracker);
        if (spans) grid->SetSpan(tracker, 2, true);
        if (edit) {
            *edit = new ZuButton(trackers, ZuString("edit"),
                                 ZuContent::FromString(ZuTranslate(ZuString("Edit")), kTextContent));
            grid->Add(*edit);
        }
        return tracker;
    };
    // The trackers bind to these doubles and not to the generator, so they are filled before the
    // trackers are created. From then on CopyValuesToGenerator carries them one way and Update the
    // other.
    envelopeDepth = g.EnvelopeDepth;
    stepDepth = g.StepDepth;
    smoothness = g.Smoothness;
    // The grid fills in order of creation, so the order differs by layout. With five columns, a
    // label and tracker plus a label, tracker and button make one full row, giving two rows. With
    // three columns, a tracker without a button spans two cells to fill the place of the button,
    // giving four rows.
    if (compact) {
        shapeTracker = row("Main shape", "Shape", new ShapeValue(shapeValue), false, nullptr);
        envelopeTracker = row("Custom shape", "EnvelopeDepth", Fraction(envelopeDepth), false, &envelopeButton);
        smoothnessTracker = row("Smoothness", "Smoothness", Fraction(smoothness), false, nullptr);
        stepTracker = row("Step sequencer", "StepDepth", Fraction(stepDepth), false, &stepButton);
    } else {
        shapeTracker = row("Main shape", "Shape", new ShapeValue(shapeValue), true, nullptr);
        envelopeTracker = row("Custom shape", "EnvelopeDepth", Fraction(envelopeDepth), false, &envelopeButton);
        stepTracker = row("Step sequencer", "StepDepth", Fraction(stepDepth), false, &stepButton);
        smoothnessTracker = row("Smoothness", "Smoothness", Fraction(smoothness), true, nullptr);
    }
    envelopeButton->clickEvent.Connect(this, &ZuSignalGeneratorEditor::OnEditEnvelope);
    stepButton->clickEvent.Connect(this, &ZuSignalGeneratorEditor::OnEditSteps);
    advancedButton = new ZuButton(trackers, ZuString("Advanced"),
                                  ZuContent::FromString(ZuTranslate(ZuString("Advanced")), kTextContent));
    rightSide->Add(advancedButton);
    advancedButton->clickEvent.Connect(this, &ZuSignalGeneratorEditor::OnAdvanced);
    {
        // This holder only refers to the editor's generator and does not take it over. The viewer
        // thus shows the same signal that the trackers change, and a repaint is enough to bring it
        // up to date.
        auto showing = std::make_unique<ZuSignalGeneratorHolder>();
        showing->Refer(&g);
        viewer = new ZuSignalGeneratorViewer(normal, ZuString("Viewer"), *showing);
    }
    normal->SetClientControl(viewer);
    viewer->leftClickEvent.Connect(this, &ZuSignalGeneratorEditor::OnViewerClick);
    viewer->rightClickEvent.Connect(this, &ZuSignalGeneratorEditor::OnViewerClick);

    // The harmonics mode: the count above the two bar graphs.
    ZuContainer* harmonic = panels[1];
    // Unlike the shape values, the count is bound directly to the generator, so OnHarmonicsChange
    // has nothing to copy. At least one harmonic remains.
    auto* count = new ZuValueInt(ZuValueBinding<int>::External(g.HarmonicsCount), 1, ZuSignalGenerator::MaxHarmonics);
    count->SetDefaultValue(16);
    countTracker = new ZuTracker(harmonic, ZuString("Count"), count, true, nullptr, false);
    harmonic->AddLabeledControl(ZuTranslate(ZuString("Count")), countTracker);
    countTracker->changeEvent.Connect(this, &ZuSignalGeneratorEditor::OnHarmonicsChange);
    auto* graphs = new ZuLayoutVertical(harmonic);
    magnitudes.minimum = phases.minimum = 0.0;
    magnitudes.maximum = phases.maximum = 1.0;
    for (ZuBarGraph* bars : {&magnitudes, &phases}) {
        auto* editor = new ZuGraphEditor(harmonic, ZuString("Magnitudes"));
        editor->SetControlType(1);
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY | ZuGraphEditor::LabelsX, false);
        editor->AddGraph(bars, true);
        bars->changeEvent.Connect(this, &ZuSignalGeneratorEditor::OnHarmonicsChange);
        graphs->Add(editor);
        (bars == &magnitudes ? magnitudeEditor : phaseEditor) = editor;
    }
    // Runs last because it needs the buttons and panels to exist; it hides the panel that does not
    // belong to the current mode.
    ShowMode();
}

ZuSignalGeneratorEditor::~ZuSignalGeneratorEditor() {
    // The menu goes first, since its rows were built from bitmaps held in menuIcons, and those
    // members are destroyed only after this body.
    delete menu;
    menu = nullptr;
    // The bar graphs live in this object, the graph editors in the tree.
    if (magnitudeEditor) magnitudeEditor->graphs.clear();
    if (phaseEditor) phaseEditor->graphs.clear();
}

// All four caption buttons share one handler, which tells them apart by pointer. The returned
// pointers must therefore be kept in the members that OnPresetButton compares.
void ZuSignalGeneratorEditor::AddPresetButtons() {
    auto add = [this](const ZuContent& content, const char* help) {
        auto* button = new ZuCaptionButton();
        button->content = content;
        if (help) button->helpText = ZuTranslate(ZuString(help));
        button->itemEvent.Connect(this, &ZuSignalGeneratorEditor::OnPresetButton);
        AddCaptionButton(button);
        return button;
    };
    randomButton = add(ZuContent::FromString(ZuTranslate(ZuString("Random")), kTextContent),
                       "<name>Random button</name> generates random settings using existing presets.");
    presetButton = add(ZuContent::FromString(ZuTranslate(ZuString("Presets")), kTextContent),
                       "<name>Presets button</name> displays a window where you can load and manage available "
                       "presets. Hold <control>Ctrl</control> to load a random preset instead.");
    previousButton = add(ZuContent::FromStdIcon(kLeftIcon, 0), nullptr);
    nextButton = add(ZuContent::FromStdIcon(kRightIcon, 0), nullptr);
}

void ZuSignalGeneratorEditor::OnPresetButton(ZuOnItemParams<ZuCaptionButton*>* params) {
    ZuCaptionButton* button = params ? params->item : nullptr;
    ZuPresetManagerT<ZuSignalGenerator>& presets = Generator().Presets;
    if (button == randomButton) {
        presets.LoadRandomPreset(this);
    } else if (button == presetButton) {
        // Ctrl turns the Presets button into a random load. Otherwise it takes the same route as
        // the menu entry, so a replaced presetWindow action serves both.
        if (GetInputState() & kCtrlState) presets.LoadRandomPreset(this);
        else Choose(MenuPresets);
    } else if (button == previousButton || button == nextButton) {
        presets.SelectAdjacentPreset(this, button == nextButton ? 1 : -1);
    }
}

// May be called repeatedly, for instance by each user of the editor: only the first call adds a
// creator.
void ZuSignalGeneratorEditor::RegisterXmlCreator() {
    static std::once_flag once;
    std::call_once(once, [] { ZuControl::ZuXmlLoader::AddCreator(new EditorCreator()); });
}

// The index of the matching name is the shape number, and case is ignored. An unknown name raises
// an exception, so a misspelt type in a layout fails loudly and does not fall back to another
// shape.
int32_t ZuSignalGeneratorEditor::ParseShapeName(const ZuString& text) {
    for (int32_t i = 0; i < ZuSignalGenerator::ShapeCount; ++i)
        if (text.CompareNoCase(ZuString(ZuSignalGenerator::ShapeName(i))) == 0) return i;
    ZuRaise(ZuException::Failure, "Invalid ZuSignalGeneratorShape identifier to parse ({0}).", text);
}

void ZuSignalGeneratorEditor::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element || !element->HasAttribute(ZuString("type"))) return;
    const int32_t shape = ParseShapeName(element->GetAttributeOrEmpty(ZuString("type")));
    // Generator and tracker copy are set together. If shapeValue kept its old value, the next
    // change of any tracker would write that old shape back. Without a type attribute both stay as
    // they are.
    Generator().ShapePosition = shape;
    shapeValue = shape;
}

void ZuSignalGeneratorEditor::GetPlasticity(uint32_t& bits) { bits = 3; }

void ZuSignalGeneratorEditor::UpdatePlacement() {
    ZuControl::UpdatePlacement();
    Update();
}

// Brings the controls in line with a generator changed from elsewhere. The copies are refreshed
// before the trackers, which read them, and the generator recomputes before the final repaint.
void ZuSignalGeneratorEditor::Update() {
    Invalidate();
    ZuSignalGenerator& g = Generator();
    shapeValue = g.ShapePosition;
    envelopeDepth = g.EnvelopeDepth;
    stepDepth = g.StepDepth;
    smoothness = g.Smoothness;
    for (ZuTracker* t : {shapeTracker, envelopeTracker, stepTracker, smoothnessTracker})
        if (t) t->Update();
    g.Update();
    Invalidate();
    ShowMode();
}

void ZuSignalGeneratorEditor::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kShared);
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Signal-generator editor")));
    help->SetAttribute(
        ZuString("control"),
        ZuTranslate(ZuString(
            "Signal-generator is an incredible way to select a custom shape. It has several predefined signal shapes "
            "you can select directly by clicking on it and selecting requested shape in menu displayed afterwards. Or "
            "you can use the main shape tracker to select a combination of adjacent signals what provides you "
            "inexhaustible number of resulting shapes. Then you can use the custom shapes to combine selected signal "
            "with anything you can draw using envelopes. You can also combine the results with a fully featured step "
            "sequencer. Smoothing may diminish abrupt edges generate from the step sequencer for example. Finally you "
            "can use advanced features to perform more complicated transformations, add harmonics and much more.")));
}

// The generator goes into a subitem of its own, apart from what the base control writes. LoadState
// looks for the same name, so the two must change together.
bool ZuSignalGeneratorEditor::SaveState(ZuXMLItem* state) {
    ZuControl::SaveState(state);
    if (!state) return false;
    Generator().Save(*state->GetOrAddSubItem(ZuString("value")));
    return true;
}

void ZuSignalGeneratorEditor::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    if (!state) return;
    // A state without the subitem leaves the generator untouched. After a load the generator has
    // to recompute before its new settings show in the signal.
    if (ZuXMLItem* value = state->FindSubItem(ZuString("value"))) {
        Generator().Load(*value);
        Generator().Update();
    }
}

void ZuSignalGeneratorEditor::ShowMode() {
    const int32_t mode = Generator().Mode;
    for (int32_t i = 0; i < 2; ++i) {
        // Sets both buttons on each call, so exactly the one for the current mode is pressed, even
        // if a click on an already pressed button had released it. Conversion is offered only from
        // the shape mode.
        if (modeButtons[i]) modeButtons[i]->SetSwitched(i == mode);
        if (panels[i]) panels[i]->SetVisible(i == mode);
    }
    if (convertButton) convertButton->SetEnabled(mode == 0);
}

// Writes all four copies at once, so each must be current: a stale one would overwrite a newer
// value in the generator.
void ZuSignalGeneratorEditor::CopyValuesToGenerator() {
    ZuSignalGenerator& g = Generator();
    g.ShapePosition = shapeValue;
    g.EnvelopeDepth = envelopeDepth;
    g.StepDepth = stepDepth;
    g.Smoothness = smoothness;
}

void ZuSignalGeneratorEditor::RecomputeAndRepaint() {
    Generator().Update();
    Invalidate();
}

// Also receives the live changes of the envelope, step and advanced dialogs. The values are copied
// before the recomputation, which would otherwise use the previous tracker positions.
void ZuSignalGeneratorEditor::OnValueChange(ZuOnNotifyParams*) {
    CopyValuesToGenerator();
    RecomputeAndRepaint();
    PostChange();
}

// Count and bars are already stored in the generator. Both graphs are repainted because the shared
// count affects the two of them.
void ZuSignalGeneratorEditor::OnHarmonicsChange(ZuOnNotifyParams*) {
    if (magnitudeEditor) magnitudeEditor->Invalidate();
    if (phaseEditor) phaseEditor->Invalidate();
    RecomputeAndRepaint();
    PostChange();
}

void ZuSignalGeneratorEditor::OnModeClick(ZuOnClickParams* params) {
    const int32_t mode = UserValue(params ? params->sender : nullptr);
    if (mode < 0) return;
    Generator().Mode = mode;
    Generator().Update();
    ShowMode();
    Relayout();
    PostChange();
}

// ShowMode reads the mode again after the conversion, so buttons and panels follow whatever mode
// the generator is then in.
void ZuSignalGeneratorEditor::OnConvertClick(ZuOnClickParams*) {
    Generator().ConvertToHarmonics();
    ShowMode();
    Relayout();
    PostChange();
}

void ZuSignalGeneratorEditor::OnPresetsChange(ZuOnNotifyParams*) {
    Relayout();
    PostChange();
}

// The dialog edits the generator's envelope in place, and each change arrives through
// OnValueChange while it is open. A result of 1 needs no further report, as those changes have
// been posted already; any other result posts once more, for the values that were put back.
void ZuSignalGeneratorEditor::EditEnvelope() {
    ZuEnvelopeEditor editor(ZuString("signalenvelopeeditor"), ZuTranslate(ZuString("Edit signal shape")),
                            &Generator().Envelope);
    editor.changeEvent.Connect(this, &ZuSignalGeneratorEditor::OnValueChange);
    const int32_t result = editor.ShowModal(this);
    // A Cancel put the envelope back: the table and the owner must follow it too.
    RecomputeAndRepaint();
    if (result != 1) PostChange();
}

void ZuSignalGeneratorEditor::EditSteps() {
    ZuSignalGenerator& g = Generator();
    // Count and steps are passed by pointer, so the dialog may clamp the count in the generator as
    // soon as it is built. That is one more reason to recompute after it closes.
    ZuStepSequencerEditor editor(ZuString("StepSequencerEditor"), ZuTranslate(ZuString("Step sequencer")),
                                 &g.StepItemCount, g.Steps);
    editor.changeEvent.Connect(this, &ZuSignalGeneratorEditor::OnValueChange);
    const int32_t result = editor.ShowModal(this);
    RecomputeAndRepaint();
    if (result != 1) PostChange();
}

void ZuSignalGeneratorEditor::EditAdvanced() {
    ZuSignalGeneratorEditorAdvanced editor(&Generator());
    editor.changeEvent.Connect(this, &ZuSignalGeneratorEditor::OnValueChange);
    editor.ShowModal(this);
}

void ZuSignalGeneratorEditor::OnEditEnvelope(ZuOnClickParams*) { EditEnvelope(); }
void ZuSignalGeneratorEditor::OnEditSteps(ZuOnClickParams*) { EditSteps(); }
void ZuSignalGeneratorEditor::OnAdvanced(ZuOnClickParams*) { EditAdvanced(); }
void ZuSignalGeneratorEditor::OnViewerClick(ZuOnClickParams*) { ShowSignalTypeMenu(); }

// Draws one period of a shape as a filled curve. The menu must already exist and have its style,
// because the colours are taken from it.
void ZuSignalGeneratorEditor::PaintIcon(ZuBitmap& bitmap, int32_t shape) {
    bitmap.SetSize(kIconWidth, kIconHeight, false);
    ZuDrawerUsingStyle drawer(menu, menu->GetStyle());
    drawer.SetTarget(&bitmap);
    ZuColor c;
    drawer.GetStateColor(c, 1);
    bitmap.Fill(ZuColor(c.B, c.G, c.R, 0));
    const ZuColor fill(static_cast<uint8_t>(255 - c.B), static_cast<uint8_t>(255 - c.G),
                       static_cast<uint8_t>(255 - c.R), c.A);
    const float* table = ZuSignalGenerator::ShapeTable(shape);
    ZuVector2DT<double> points[kIconWidth];
    for (int32_t x = 0; x < kIconWidth; ++x) {
        // Spreads the columns evenly over the table. Multiplying before dividing keeps the
        // fraction of the step, and the index stays below N because x stays below kIconWidth.
        const double s = table[x * N / kIconWidth];
        const int32_t v = static_cast<int32_t>(std::trunc(12 * s));
        // Row 12 is the zero line and rows grow downwards. A sample of 0.5 fills rows 6 to 12, and
        // -0.5 fills rows 12 to 18; min and max keep the upper row first in both cases.
        drawer.FillRectangle(x, std::min(12, 12 - v), x, std::max(12, 12 - v), fill, ZuColorOp::Overlay);
        points[x] = ZuVector2DT<double>{static_cast<double>(x), 12 - 12 * s};
    }
    drawer.MoveToF(&points[0]);
    // Starts at 1, as point 0 is where MoveToF placed the pen. The outline keeps fractional
    // heights, while the filled columns use whole rows.
    for (int32_t x = 1; x < kIconWidth; ++x) drawer.LineToF(&points[x], ZuColor(c.B, c.G, c.R, 255), ZuColorOp::Overlay);
}

// Builds a new menu at each opening, but paints the icons and forms the row contents only the
// first time. The menu is a member so that it can outlive this call; it is deleted at the next
// opening or with the editor.
void ZuSignalGeneratorEditor::ShowSignalTypeMenu() {
    delete menu;
    menu = new ZuMenu(nullptr, ZuString("SignalTypeMenu"));
    menu->SetColumnCount(2);
    // Set before the loop below, since PaintIcon takes its colours from the menu's style.
    if (root && root->style) menu->SetStyle(root->style);
    for (int32_t k = 0; k < ZuSignalGenerator::ShapeCount; ++k) {
        if (!menuIcons[k]) {
            auto icon = std::make_unique<ZuBitmap>();
            PaintIcon(*icon, k);
            menuIcons[k] = std::move(icon);
        }
        // The first opening builds the row from name and icon; later ones reuse the stored
        // content. The item's value is the shape number, which Choose receives.
        auto* item = menuRowsMade ? new ZuMenuItem(menuRows[k], k)
                                  : new ZuMenuItem(ZuString(ZuSignalGenerator::ShapeName(k)), menuIcons[k].get(), k);
        item->ChosenEvent.Connect(this, &ZuSignalGeneratorEditor::OnSignalTypeMenu);
        menu->AddItem(item);
    }
    menu->AddSeparator();
    menu->AddSeparator();
    const struct {
        const char* text;
        const char* info;
        int32_t value;
    } rows[] = {{"Presets", "Shows preset manager window.", MenuPresets},
                {"Randomize", "Generates random settings using presets.", MenuRandomize}};
    for (int32_t r = 0; r < 2; ++r) {
        const int32_t slot = ZuSignalGenerator::ShapeCount + r;
        auto* item = menuRowsMade ? new ZuMenuItem(menuRows[slot], rows[r].value)
                                  : new ZuMenuItem(ZuTranslate(ZuString(rows[r].text)),
                                                   ZuTranslate(ZuString(rows[r].info)), kProcessIcon, rows[r].value);
        item->ChosenEvent.Connect(this, &ZuSignalGeneratorEditor::OnSignalTypeMenu);
        menu->AddItem(item);
    }
    if (!menuRowsMade) {
        // Stores the finished contents for later openings. The menu counts its two separators as
        // items and menuRows does not, so the command rows are read from ShapeCount + 2 onwards
        // but stored from ShapeCount onwards.
        for (int32_t k = 0; k < ZuSignalGenerator::ShapeCount; ++k) menuRows[k] = menu->GetItem(k)->content;
        for (int32_t r = 0; r < 2; ++r)
            menuRows[ZuSignalGenerator::ShapeCount + r] = menu->GetItem(ZuSignalGenerator::ShapeCount + 2 + r)->content;
        menuRowsMade = true;
    }
    // The pointer is in the window's coordinates.
    menu->PopupAtControl(root ? root : this, GetCursorPos(), this, nullptr);
    menu->OpenWindow(this);
    // A fallback for a menu that has a native window of its own and is still not shown after
    // OpenWindow.
    if (menu->GetFlag(ZuControlFlag::NativeWindow) && !menu->IsShown()) menu->ShowModalNoWait(this);
}

void ZuSignalGeneratorEditor::OnSignalTypeMenu(ZuOnNotifyParams* params) {
    auto* item = params ? dynamic_cast<ZuMenuItem*>(params->sender) : nullptr;
    if (item) Choose(item->value);
}

// Handles shapes and commands in one number range. Values from 0 up to ShapeCount - 1 select a
// shape, the rest below 100 are ignored, and commands must be 100 or more to reach their branches.
// Negative values do nothing.
void ZuSignalGeneratorEditor::Choose(int32_t value) {
    if (value < 0) return;
    ZuSignalGenerator& g = Generator();
    if (value < 100) {
        if (value >= ZuSignalGenerator::ShapeCount) return;
        // The copy and the generator both get the shape, so that tracker and signal agree. A value
        // of 3 moves the tracker to exactly 3.0, the pure shape, and leaves the other three
        // amounts alone.
        shapeValue = value;
        if (shapeTracker) shapeTracker->Update();
        g.ShapePosition = value;
        RecomputeAndRepaint();
        PostChange();
    } else if (value == MenuPresets) {
        if (presetWindow) presetWindow(*this);
    } else if (value == MenuRandomize) {
        g.Presets.GenerateRandomSettingsFromPresets();
    }
}
