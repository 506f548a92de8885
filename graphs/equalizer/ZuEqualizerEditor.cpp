/*
 * Ties an equalizer to its graphs, its controls for each band and its band window. A change made
 * at a graph point or a control is sent to the automation, then updates the equalizer, and then
 * refreshes the controls and an open band window. The graphs are members of the side and the
 * editor control merely lists them, so whichever goes first cuts the link: the side's destructor
 * empties the control's list, and the control's destructor calls ForgetControls.
 */
#include "graphs/equalizer/ZuEqualizerEditor.h"

#include "core/ZuException.h"
#include "graphs/equalizer/ZuBandWindow.h"
#include "graphs/equalizer/ZuEqualizerTags.h"
#include "gui/widgets/ZuContentControls.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "plugin/automation/ZuEqualizerAutomation.h"

#include <array>
#include <mutex>

namespace {

// Indexed by band type and prefixed with "eq" on loading, so type 0 loads "eqpeak". Types 5 and 6
// reuse the pictures of 3 and 4.
constexpr const char* kTypeImageIds[9] = {"peak",     "lowshelf", "highshelf", "lowpass", "highpass",
                                          "lowpass",  "highpass", "bandpass",  "notch"};

// Reads a TGA entry of the module's pack, inflating a compressed one.
void LoadResourceImage(ZuBitmap& image, const ZuString& id) {
    ZuModule* module = ZuGetModule();
    if (!module) ZuRaiseFixed(0, "No module.");
    ZuResourceLibrary::Resource* r = module->GetResources().Find(id);
    if (r->IsCompressed()) image.LoadTGA(r->GetZLibStream(), false);
    else image.LoadTGA(r->GetRawStream(), false);
}

struct PointImages {
    std::array<ZuBitmap, ZuEqualizerBase::kBands> images;
    std::mutex lock;
};

// Built on first use and kept until the program ends, so graphs can hold pointers to the images
// before these are loaded.
PointImages& Points() {
    static PointImages points;
    return points;
}

// The editor control that empties the registry when the editor's contents go.
class EqualizerGraphEditor : public ZuGraphEditor {
public:
    EqualizerGraphEditor(ZuControl* parent, const ZuString& name, ZuEqualizerEditor* side)
        : ZuGraphEditor(parent, name), side_(side) {}
    ~EqualizerGraphEditor() override {
        // Skipped when the side has moved on to another editor control, whose registry must not be
        // emptied.
        if (side_ && side_->editorControl == this) side_->ForgetControls();
        graphs.clear();
    }

private:
    ZuEqualizerEditor* side_;
};

} // namespace

const ZuColor& ZuEqualizerBandColor(int32_t index) noexcept {
    static const std::array<ZuColor, 10> colors = [] {
        std::array<ZuColor, 10> c;
        const int32_t hues[10] = {0, 31, 63, 95, 127, 159, 191, 223, 0, 31};
        for (int32_t i = 0; i < 10; ++i) {
            c[static_cast<size_t>(i)].FromHSV(hues[i], 100, i % 2 == 0 ? 120 : 60);
            c[static_cast<size_t>(i)].A = 255;
        }
        return c;
    }();
    // Indices wrap at 10 and negative ones give the first colour: 12 gives entry 2 and -1 gives
    // entry 0. Entries 8 and 9 look the same as 0 and 1.
    return colors[static_cast<size_t>(index < 0 ? 0 : index % 10)];
}

ZuBitmap* ZuEqualizerPointImage(int32_t index) noexcept {
    if (index < 0 || index >= ZuEqualizerBase::kBands) return nullptr;
    // The bitmap may still be empty, with a width of 0, until LoadPointImages has filled it.
    return &Points().images[static_cast<size_t>(index)];
}

void LoadPointImages() {
    PointImages& p = Points();
    std::lock_guard<std::mutex> hold(p.lock);
    for (ZuBitmap& image : p.images) {
        // An image with a width is loaded already, so a repeated call tries just those still
        // empty.
        if (image.GetWidth() > 0) continue;
        ZuGuardedVoid("Load band point image", [&] { LoadResourceImage(image, ZuString("eqeqpoint")); });
    }
}

// -- The side

ZuEqualizerEditor& ZuEqualizerEditor::Of(ZuEqualizerBase& equalizer) {
    // The first request creates the side and attaches it to the equalizer; later ones find it
    // there.
    if (auto* side = dynamic_cast<ZuEqualizerEditor*>(equalizer.editorSide)) return *side;
    auto* side = new ZuEqualizerEditor(equalizer);
    equalizer.AttachEditorSide(side);
    return *side;
}

ZuEqualizerEditor::ZuEqualizerEditor(ZuEqualizerBase& eq) : equalizer(eq), bandGraph(&eq.bands), autoListen(&eq) {
    // One table for every side, built once. It holds the addresses of the registry's images, so an
    // image loaded later appears without rebuilding it.
    static ZuBitmap* const* const images = [] {
        static ZuBitmap* list[ZuEqualizerBase::kBands];
        for (int32_t i = 0; i < ZuEqualizerBase::kBands; ++i) list[i] = ZuEqualizerPointImage(i);
        return list;
    }();
    static const ZuColor* const colors = [] {
        static ZuColor list[10];
        for (int32_t i = 0; i < 10; ++i) list[i] = ZuEqualizerBandColor(i);
        return list;
    }();
    // The graphs keep pointers to the equalizer's selected band, lock and areas, so the equalizer
    // has to outlive them.
    bandGraph.selected = &eq.selectedBand;
    bandGraph.lock = &eq.lock;
    bandGraph.postHighlight = true;
    bandGraph.bandHelp = true;
    bandGraph.colors = colors;
    bandGraph.colorCount = 10;
    bandGraph.images = images;
    bandGraph.imageCount = ZuEqualizerBase::kBands;
    bandGraph.pointEvent.Connect(this, &ZuEqualizerEditor::OnBandChanged);
    bandGraph.rightClickEvent.Connect(this, &ZuEqualizerEditor::OnBandRightClick);
    response.equalizer = &eq;
    areasGraph.data = &eq.areas;
    highPassLine.value = eq.highPassValue;
    lowPassLine.value = eq.lowPassValue;
    LoadTypeImages();
}

ZuEqualizerEditor::~ZuEqualizerEditor() {
    // Has to come before ForgetControls, which sets editorControl to null.
    if (editorControl) editorControl->graphs.clear();
    ForgetControls();
}

void ZuEqualizerEditor::LoadTypeImages() {
    for (int32_t t = 0; t < 9; ++t) {
        if (typeImages[t].GetWidth() > 0) continue;
        ZuGuardedVoid("Load band image",
                      [&] { LoadResourceImage(typeImages[t], ZuString("eq").Concat(ZuString(kTypeImageIds[t]))); });
    }
}

void ZuEqualizerEditor::AddGraphs(ZuGraphEditor& editor) {
    editorControl = &editor;
    response.range = range;
    // The lines hold copies of the equalizer's values, and those taken in the constructor may be
    // out of date by now.
    highPassLine.value = equalizer.highPassValue;
    lowPassLine.value = equalizer.lowPassValue;
    editor.AddGraph(&bandGraph, true);
    // Painted in this order beneath the points; the band graph takes the mouse first.
    editor.graphs.clear();
    for (ZuGraph* g : std::initializer_list<ZuGraph*>{&areasGraph, &response, &highPassLine, &lowPassLine,
                                                       &bandGraph, &autoListen})
        editor.graphs.push_back(g);
    editor.SetXValueText(&ZuGraphEditor::FrequencyText);
    editor.SetYValueText(&ZuGraphEditor::SignedDecibelText);
    editor.OnZoomChanged();
}

void ZuEqualizerEditor::UpdateShapeGraphs() {
    response.SetFlags(ZuGraph::Visible);
    response.ownColor = ZuColor();
    response.styleColor = 1;
}

ZuGraphEditor* ZuEqualizerEditor::CreateGraphEditor(ZuControl* parent, const ZuString& name) {
    auto* editor = new EqualizerGraphEditor(parent, name, this);
    AddGraphs(*editor);
    return editor;
}

void ZuEqualizerEditor::ForgetControls() {
    for (BandControls& b : bands) b = BandControls();
    editorControl = nullptr;
    // Cleared before the window is destroyed, so that nothing called during its destruction
    // reaches it through this pointer.
    bandWindow = nullptr;
    ownedWindow.reset();
}

void ZuEqualizerEditor::Invalidate() {
    if (editorControl) editorControl->Invalidate();
}

// Both k0 and k1 are included: callers pass k, k for one parameter and 0, kParametersPerBand - 1
// for all of them.
void ZuEqualizerEditor::SendChangedParameters(int32_t band, int32_t k0, int32_t k1) {
    if (!equalizer.automationAdapter) return;
    ZuEqualizerBase::AutomationAdapterType::Of(equalizer)->SendChangedParameters(band, k0, k1);
}

void ZuEqualizerEditor::RefreshBandWindow() {
    if (bandWindow) bandWindow->RefreshValueControls();
}

void ZuEqualizerEditor::UpdateBandControls(int32_t b) {
    if (b < 0 || b >= ZuEqualizerBase::kBands) return;
    BandControls& c = bands[b];
    const ZuEqualizerBase::BandPoint& p = equalizer.bands[b];
    const int32_t type = std::clamp(p.type, int32_t{0}, int32_t{8});
    if (c.typeImage) {
        c.typeImage->SetContent(ZuContent::FromBitmap(&typeImages[type], 0));
        c.typeImage->Update();
    }
    if (p.enabled) {
        // Enabling goes in two steps, so for a control in both lists the type has the last word:
        // with type 7 the peakShelf controls end up disabled.
        for (ZuControl* control : c.followSwitch) control->SetEnabled(true);
        for (ZuControl* control : c.peakShelf) control->SetEnabled(type <= 2);
        if (c.width) {
            c.width->SetEnabled(ZuBandPointGraph::HasWidthHandle(type));
            c.width->Update();
        }
    } else {
        for (ZuControl* control : c.followSwitch) control->SetEnabled(false);
    }
}

void ZuEqualizerEditor::RefreshControls() {
    if (editorControl) {
        for (BandControls& c : bands) {
            for (ZuControl* control : c.followSwitch) control->Update();
            if (c.extra) c.extra->Update();
        }
        Invalidate();
        for (int32_t b = 0; b < ZuEqualizerBase::kBands; ++b) UpdateBandControls(b);
    }
    // Stands outside the test because a band window can be open without an editor control.
    RefreshBandWindow();
}

void ZuEqualizerEditor::ApplyBandEvent(ZuControl* sender) {
    if (!sender) return;
    const intptr_t b = ZuEqualizerTag::Get(sender, 0);
    if (b < 0 || b >= ZuEqualizerBase::kBands) return;
    const intptr_t k = ZuEqualizerTag::Get(sender, 2);
    // A type button, with tag 2 set to 4, sends parameter 4 alone; a negative tag sends the whole
    // band.
    if (k >= 0) SendChangedParameters(static_cast<int32_t>(b), static_cast<int32_t>(k), static_cast<int32_t>(k));
    else SendChangedParameters(static_cast<int32_t>(b), 0, ZuEqualizerBase::kParametersPerBand - 1);
    equalizer.Update();
    Invalidate();
}

void ZuEqualizerEditor::OnBandChanged(ZuOnItemParams<int32_t>* params) {
    const int32_t b = params->item;
    if (b < 0 || b >= ZuEqualizerBase::kBands) return;
    SendChangedParameters(b, 0, ZuEqualizerBase::kParametersPerBand - 1);
    equalizer.Update();
    for (ZuControl* control : bands[b].followSwitch) control->Update();
    if (bands[b].extra) bands[b].extra->Update();
    UpdateBandControls(b);
    RefreshBandWindow();
}

void ZuEqualizerEditor::OnBandRightClick(ZuOnItemParams<int32_t>* params) { OpenBandWindow(params->item, true); }

void ZuEqualizerEditor::OnBandControlChanged(ZuOnNotifyParams* params) {
    // A sender that is not a ZuControl becomes null, which ApplyBandEvent ignores; the refresh
    // still runs.
    ApplyBandEvent(dynamic_cast<ZuControl*>(params->sender));
    RefreshControls();
}

// The window is the one sending this event, so it is not destroyed here. ownedWindow keeps it
// until the next opening or ForgetControls.
void ZuEqualizerEditor::OnBandWindowClosed(ZuOnNotifyParams*) { bandWindow = nullptr; }

void ZuEqualizerEditor::OpenBandWindow(int32_t band, bool modal) {
    if (band < 0 || band >= ZuEqualizerBase::kBands) return;
    bandWindow = nullptr;
    // Destroys the old window before the new one is built; the assignment alone would have both
    // alive for a moment.
    ownedWindow.reset();
    ownedWindow = std::make_unique<ZuEqualizerBase::ZuBandWindow>(&equalizer.bands[band], this, band);
    bandWindow = ownedWindow.get();
    bandWindow->notifyEvent.Connect(this, &ZuEqualizerEditor::OnBandWindowClosed);
    if (modal) {
        bandWindow->ShowModalNoWait(editorControl ? editorControl : ZuControl::KeepOwner());
    } else {
        bandWindow->Show();
    }
}
