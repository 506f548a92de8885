#pragma once
// The band settings window: the type as nine buttons, frequency, Q, gain, Order, the harmonics
// and their switches; copy and paste of the band through the clipboard ("EqBand") and band
// files ("zueqb", zlib-compressed UTF-8 XML). Every read goes into a copy of the band first, so
// a document the band's store rejects half-way changes nothing.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "dsp/equalizer/ZuEqualizer.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZuButton;
class ZuCaptionButton;
class ZuEqualizerEditor;

// Moves one object through the clipboard as a UTF-8 XML document whose root is named after the
// format; T has Store (context) and copies.
template <typename T>
class ZuClipboardManagerT : public ZuEventTarget {
public:
    ZuClipboardManagerT(T* object, const ZuString& formatName) : object(object), formatName(formatName) {}

    // The copy and paste buttons in the control's caption.
    void AddButtons(ZuControl* control);
    void AddCaptionButtons(ZuControl* control) { AddButtons(control); }
    void Copy();
    // Posts notifyEvent with the object after a paste; a clipboard or XML error changes nothing
    // and reaches the caller.
    void Paste();

    T* object;
    ZuControl* control = nullptr;
    uint32_t format = 0; // registered on first use
    ZuString formatName;
    bool relayoutAfterPaste = true;
    ZuCaptionButton* copyButton = nullptr;
    ZuCaptionButton* pasteButton = nullptr;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> notifyEvent;

private:
    void OnCopy(ZuOnItemParams<ZuCaptionButton*>*);
    void OnPaste(ZuOnItemParams<ZuCaptionButton*>*);
};

// The band's "load" and "save" actions: one file type, the file dialog "<name>io", the band
// point's store.
class ZuBandFileActions : public ZuEventTarget {
public:
    using BandPoint = ZuEqualizerBase::BandPoint;

    void Load();
    void Save();
    // The file's document into the band through a copy; raises what the reading raised.
    static void LoadBandFile(BandPoint& band, const ZuString& path);
    // Written to a temporary name beside path and renamed over it.
    static void SaveBandFile(BandPoint& band, const ZuString& path, const ZuString& rootName);
    // Reads a document (compressed or plain) into the band through a copy.
    static void LoadBandDocument(BandPoint& band, ZuXMLItem& document);

    BandPoint* target = nullptr;
    ZuControl* owner = nullptr;
    ZuString name;
    ZuString typeDescription;
    ZuString extensions; // "a;b", no dots
    ZuString loadTitle, saveTitle;
    bool relayout = false;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> loadedEvent;
};

class ZuEqualizerBase::ZuBandWindow : public ZuWindow {
public:
    ZuBandWindow(BandPoint* band, ZuEqualizerEditor* side, int32_t index);
    ~ZuBandWindow() override;

    // The type buttons' labels and states; Order, gain and Q enabled by type.
    void UpdateInfoText();
    // Every value control shows the band again.
    void RefreshValueControls();
    // "Peak", "Low-pass<p><i>(36 dB/oct)"... in the type buttons' markup.
    static ZuString TypeButtonText(int32_t type, int32_t order);

    void OnTypeButton(ZuOnClickParams* params);
    void OnTypeDoubleClick(ZuOnClickParams* params);
    void OnInvertGain(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnOrderChanged(ZuOnNotifyParams* params);
    void OnContentChanged(ZuOnNotifyParams* params);
    void OnLoad(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnSave(ZuOnItemParams<ZuCaptionButton*>* params);

    BandPoint* band;
    ZuEqualizerEditor* side;
    int32_t index;
    ZuButton* typeButtons[9] = {};
    // What each type button shows: its markup, or the plain name where no markup service is.
    ZuString typeTexts[9];
    ZuControl* orderSwitcher = nullptr;
    ZuControl* gainControl = nullptr;
    ZuControl* qControl = nullptr;
    ZuControl* harmonicBoxes[10] = {};
    std::vector<ZuControl*> valueControls;
    ZuDialogButtons buttons;
    std::unique_ptr<ZuClipboardManagerT<BandPoint>> clipboard;
    ZuBandFileActions files;
};

extern template class ZuClipboardManagerT<ZuEqualizerBase::BandPoint>;
