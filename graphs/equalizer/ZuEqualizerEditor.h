#pragma once
// The equaliser's editor side: the graphs it shows in a graph editor, the band type images,
// the registry of controls that follow the bands, the band window, and the handlers that keep
// the host, the processor and every registered control in step when a band changes. Attached
// to the equaliser, which deletes it first when it goes.

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "dsp/equalizer/ZuEqualizer.h"
#include "graphics/images/ZuBitmap.h"
#include "graphs/equalizer/ZuEqualizerGraphs.h"
#include "graphs/equalizer/ZuPullPointGraph.h"
#include "graphs/gui/ZuAreasGraph.h"
#include "graphs/gui/ZuLineGraph.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZuControl;
class ZuControlContent;

// Band i's colour (ten entries; band i uses entry i).
const ZuColor& ZuEqualizerBandColor(int32_t index) noexcept;
// The six band-point images, empty until LoadEqualizerPointImages filled them.
ZuBitmap* ZuEqualizerPointImage(int32_t index) noexcept;
// Fills the empty point images from the resource "eqeqpoint"; a failure leaves them empty.
void LoadPointImages();

class ZuEqualizerEditor : public ZuEqualizerBase::EditorSide, public ZuEventTarget {
public:
    // The controls the owner registered for one band.
    struct BandControls {
        std::vector<ZuControl*> followSwitch; // enabled while the band is
        std::vector<ZuControl*> peakShelf;    // enabled only for peak and shelves
        ZuControl* width = nullptr;           // enabled for the types with a width handle
        ZuControlContent* typeImage = nullptr; // shows the type image
        ZuControl* extra = nullptr;           // refreshed with the band
    };

    // The equaliser's side, made and attached on first use.
    static ZuEqualizerEditor& Of(ZuEqualizerBase& equalizer);
    explicit ZuEqualizerEditor(ZuEqualizerBase& equalizer);
    ~ZuEqualizerEditor() override;

    // Registers the editor control and adds the graphs to it: areas, response, pass lines,
    // band points, auto-listen.
    void AddGraphs(ZuGraphEditor& editor);
    // The response curve shown in style colour 1, without a colour of its own.
    void UpdateShapeGraphs();
    // A graph editor holding the graphs whose destruction empties the registry and closes
    // the band window (the editor's contents went).
    ZuGraphEditor* CreateGraphEditor(ZuControl* parent, const ZuString& name);
    // Empties the registry and deletes the band window.
    void ForgetControls();

    void RefreshControls() override;
    // Deletes an open band window and opens one for the band.
    void OpenBandWindow(int32_t band, bool modal);
    void UpdateBandControls(int32_t band);
    // The sender's tags: band (tag 0) and, when it has one, the field (tag 2) to send.
    void ApplyBandEvent(ZuControl* sender);
    // Fields k0..k1 of the band to the host, through the equaliser's adapter when it has one.
    void SendChangedParameters(int32_t band, int32_t k0, int32_t k1);
    // Refreshes the value controls of the open band window.
    void RefreshBandWindow();

    // Handlers.
    void OnBandChanged(ZuOnItemParams<int32_t>* params);
    void OnBandRightClick(ZuOnItemParams<int32_t>* params);
    void OnBandControlChanged(ZuOnNotifyParams* params);
    void OnBandWindowClosed(ZuOnNotifyParams* params);
    void Invalidate();

    ZuEqualizerBase& equalizer;
    ZuBandPointGraph bandGraph;
    ZuEqualizerBase::ZuAutoListenGraph autoListen;
    ZuAreasGraph areasGraph;
    ZuFunctionGraphT<EqShapeGraph> response;
    ZuLineGraphVerticalLogFrequency highPassLine, lowPassLine;
    // The displayed gain bound ±R (null: ±24), not owned.
    const double* range = nullptr;
    ZuBitmap typeImages[9];
    BandControls bands[ZuEqualizerBase::kBands];
    ZuGraphEditor* editorControl = nullptr;
    const int32_t* layout = nullptr; // 1 asks the band window for wide grids
    std::unique_ptr<ZuEqualizerBase::ZuBandWindow> ownedWindow;
    ZuEqualizerBase::ZuBandWindow* bandWindow = nullptr; // null once closed

private:
    void LoadTypeImages();
};
