/*
 * Edits one equalizer band through controls bound to the band's own fields, and moves a band
 * through the clipboard and files. Data from outside takes one path: parsed into an XML document,
 * stored into a scratch copy, clamped, then assigned to the band. After a paste or load a posted
 * event returns control to the window, which lays itself out, rewrites the type buttons and has
 * the editor side recompute and repaint. Without a side the window still edits the band but asks
 * for no recomputing. Storing a band out takes the owner's root lock shared, replacing it
 * exclusive.
 */
#include "graphs/equalizer/ZuBandWindow.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuScopedLock.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuClipboard.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "dsp/equalizer/ZuValueQ.h"
#include "graphs/equalizer/ZuEqualizerEditor.h"
#include "graphs/equalizer/ZuEqualizerTags.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "values/choice/ZuValueList.h"
#include "values/unit/ZuValueUnits.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared access is for storing a band out, exclusive access for replacing it or building the
// window over it.
constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kTextContent = 0x18;
constexpr int32_t kIconLoad = 22, kIconSave = 23, kIconCopy = 36, kIconPaste = 37;
// A band document is a handful of attributes: anything far larger is not one.
const ZuXMLLimits::Bounds kBandBounds{8, 256, 1 << 20};

// Indexed by the band's Order, which counts from 0: entry n reads 12 * (n + 1) dB/oct, so Order 2
// shows 36 dB/oct.
const char* const kOrderTexts[10] = {"12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct", "60 dB/oct",
                                     "72 dB/oct", "84 dB/oct", "96 dB/oct", "108 dB/oct", "120 dB/oct"};

// Takes the help as the untranslated literal and translates it here, so callers must not translate
// it first.
ZuCaptionButton* IconButton(int32_t icon, const char* help) {
    auto* b = new ZuCaptionButton();
    b->content = ZuContent::FromStdIcon(icon, 0);
    b->helpText = ZuTranslate(ZuString(help));
    return b;
}

// A plain ZuValueDouble with a display format.
class FormattedDouble : public ZuValueDouble {
public:
    // The format is kept as a bare pointer and read at each display, so it has to outlive this
    // object; the callers here pass string literals.
    FormattedDouble(double& v, double lo, double hi, const char* format)
        : ZuValueDouble(ZuValueBinding<double>::External(v), lo, hi), format_(format) {}
    ZuString FormatValue() override { return ZuFormat(ZuString(format_), GetValue()); }

private:
    const char* format_;
};

} // namespace

// -- Clipboard

template <typename T>
void ZuClipboardManagerT<T>::AddButtons(ZuControl* c) {
    // Kept because Copy and Paste take the lock of this control's root and Paste lays the control
    // out again. With no control set, both hand a null lock to the access object and the layout
    // step is skipped.
    control = c;
    copyButton = IconButton(kIconCopy, "<name>Copy</name> copies the settings to the clipboard.");
    pasteButton = IconButton(kIconPaste, "<name>Paste</name> pastes the settings from the clipboard.");
    copyButton->itemEvent.Connect(this, &ZuClipboardManagerT::OnCopy);
    pasteButton->itemEvent.Connect(this, &ZuClipboardManagerT::OnPaste);
    c->AddCaptionButton(copyButton);
    c->AddCaptionButton(pasteButton);
}

// Builds the document and puts it on the clipboard within one shared access, so a holder of the
// exclusive lock cannot change the object halfway through.
template <typename T>
void ZuClipboardManagerT<T>::Copy() {
    ZuScopedAccess access(control ? control->root->lock : nullptr, R);
    // Zero means not registered yet. Copy and Paste share the id, so whichever runs first
    // registers it.
    if (!format) format = ZuClipboard::RegisterFormat(formatName);
    ZuXMLItem root(formatName, nullptr);
    // The flag in the context sets the direction: true writes the object into the document, false
    // reads the object from it.
    object->Store(ZuStorageContext{true, &root});
    root.CopyToClipboard(format);
}

// The inner block releases the exclusive lock before the event is posted. A failed read leaves by
// exception ahead of the post, so listeners are not told of a paste that did not happen.
template <typename T>
void ZuClipboardManagerT<T>::Paste() {
    {
        ZuScopedAccess access(control ? control->root->lock : nullptr, W);
        if (!format) format = ZuClipboard::RegisterFormat(formatName);
        ZuXMLItem root(formatName, nullptr);
        if (!root.PasteFromClipboard(format)) ZuRaiseFixed(ZuException::Failure, "No data present in clipboard. ");
        ZuBandFileActions::LoadBandDocument(*object, root);
        if (relayoutAfterPaste && control) control->Relayout();
    }
    // The pointer passed along is this manager, reached through its ZuEventTarget base, and not
    // the pasted object; a handler that needs the object reads it from the manager.
    notifyEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(static_cast<ZuEventTarget*>(this)));
}

template <typename T>
void ZuClipboardManagerT<T>::OnCopy(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("EqBand copy", [&] { Copy(); });
}

template <typename T>
void ZuClipboardManagerT<T>::OnPaste(ZuOnItemParams<ZuCaptionButton*>*) {
    // Paste raises when the clipboard has no data in this format, so the click handler runs it
    // through ZuGuardedVoid instead of calling it bare.
    ZuGuardedVoid("EqBand paste", [&] { Paste(); });
}

// The template's bodies are in this source file, so this line generates the code that the header's
// extern declaration refers to. Using the manager with another type needs its own instantiation
// here.
template class ZuClipboardManagerT<ZuEqualizerBase::BandPoint>;

// -- Band files

void ZuBandFileActions::LoadBandDocument(BandPoint& band, ZuXMLItem& document) {
    // The scratch starts as the current band and not as a blank one, so whatever Store leaves
    // untouched keeps its present value.
    BandPoint scratch = band;
    scratch.Store(ZuStorageContext{false, &document});
    // Into the ranges the band graph and the window keep: a stored x of 1e300 is no frequency.
    static const ZuPullPointList<BandPoint> ranges(ZuEqualizerBase::kLogMin, ZuEqualizerBase::kLogMax, -24.0, 24.0);
    // The list serves for its limits alone, and being static it is built once, on the first call.
    // Clamping the scratch before the assignment means the band never holds an out-of-range point,
    // not even briefly.
    ranges.ClampPoint(scratch);
    band = scratch;
}

void ZuBandFileActions::LoadBandFile(BandPoint& band, const ZuString& path) {
    ZuXMLItem document(ZuString("EqBand"), nullptr);
    {
        // The stream lives for this block only, so the file is closed again before the band is
        // touched.
        ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
        if (!document.LoadAutoCompressed(file, kBandBounds))
            ZuRaiseFixed(ZuException::StreamError, "The XML does not contain any elements.");
    }
    LoadBandDocument(band, document);
}

// The document is complete in memory before the file is written, so a Store that raises leaves an
// existing file at path as it was.
void ZuBandFileActions::SaveBandFile(BandPoint& band, const ZuString& path, const ZuString& rootName) {
    ZuXMLItem document(rootName, nullptr);
    band.Store(ZuStorageContext{true, &document});
    document.SaveCompressedToFile(path, ZuString("utf-8"));
}

namespace {

// The dialog's path after OK, or empty.
ZuString ChoosePath(ZuBandFileActions& a, bool save) {
    ZuFileTypeList types;
    ZuStringList extensions;
    a.extensions.Split(ZuString(";"), extensions);
    // Sorted and then joined again without the empty entries, so "b;;a" becomes "a;b" and a stray
    // semicolon adds no blank file type.
    extensions.Sort();
    ZuString sorted;
    for (int32_t i = 0; i < extensions.Count(); ++i) {
        if (extensions[i].IsEmpty()) continue;
        if (!sorted.IsEmpty()) sorted += ";";
        sorted += extensions[i];
    }
    types.Add(a.typeDescription, sorted);
    ZuString title = save ? a.saveTitle : a.loadTitle;
    // An unset title falls back to the translated word. The band window's constructor sets neither
    // title, so its dialogs start out with these.
    if (title.IsEmpty()) title = ZuTranslate(ZuString(save ? "Save" : "Load"));
    ZuString path;
    {
        // The dialog's name is built from the action's name: "EqBand" gives "EqBandio".
        ZuFileDialog dialog(a.name.Concat(ZuString("io")), save, title, &types, ZuString(), 118);
        // Any result but 1 leaves path empty, which Load and Save both take as a cancel.
        if (dialog.ShowModal(a.owner) == 1) path = dialog.GetSelectedPath();
    }
    return path;
}

} // namespace

// The path is chosen before the lock is taken, so the lock is not held while the user browses. The
// load and the layout then share one exclusive access, and a ZuException on the way ends in a
// message with loaded still false.
void ZuBandFileActions::Load() {
    if (!target) return;
    const ZuString path = ChoosePath(*this, false);
    if (path.IsEmpty()) return;
    bool loaded = false;
    {
        ZuScopedAccess access(owner ? owner->root->lock : nullptr, W);
        try {
            LoadBandFile(*target, path);
            if (relayout && owner) owner->Relayout();
            loaded = true;
        } catch (const ZuException&) {
            ZuMessageDialogWindow::ShowError(ZuFormat(ZuTranslate(ZuString("Error loading file \"{0}\".")), path),
                                             nullptr);
        }
    }
    // Posted after the lock's block has ended, and only for a load that went through, so a file
    // that failed triggers no refresh.
    if (loaded) loadedEvent.Post(&ZuEventProcessor::Global(), reinterpret_cast<ZuObject*>(target));
}

void ZuBandFileActions::Save() {
    if (!target) return;
    const ZuString path = ChoosePath(*this, true);
    if (path.IsEmpty()) return;
    // Shared access is enough because the band is only stored out. No event follows, since the
    // band has not changed.
    ZuScopedAccess access(owner ? owner->root->lock : nullptr, R);
    try {
        SaveBandFile(*target, path, name);
    } catch (const ZuException&) {
        ZuMessageDialogWindow::ShowError(ZuFormat(ZuTranslate(ZuString("Error saving file \"{0}\".")), path), nullptr);
    }
}

// -- The window

ZuString ZuEqualizerBase::ZuBandWindow::TypeButtonText(int32_t type, int32_t order) {
    // The stored order counts from 0 and the name formatter gets it plus one: Order 2 goes in as
    // 3. Image number 0 in the markup is the slot that UpdateInfoText fills through
    // ZuContentAddSTMLImage.
    return ZuString("<tr><td autosize=1><img number=0><td><b>")
        .Concat(FormatTypeName(type, order + 1, ZuString("<p><i>")));
}

// The controls are bound to fields of b, so the band has to outlive the window. The side may be
// null; the controls then work on the band without reporting to an editor. The index n counts from
// 0 and the caption shows n + 1.
ZuEqualizerBase::ZuBandWindow::ZuBandWindow(BandPoint* b, ZuEqualizerEditor* s, int32_t n)
    : ZuWindow(nullptr, ZuString("EqBandSettings"), ZuFormat(ZuTranslate(ZuString("Band {0} settings")), n + 1), false),
      band(b), side(s), index(n) {
    ZuScopedAccess access(WindowLock(), W);
    // A side whose layout is 1 gets six columns in the general and harmonics panels. Any other
    // layout, and a missing side, gives two.
    const bool wide = side && side->layout && *side->layout == 1;
    const int32_t columns = wide ? 6 : 2;

    clipboard = std::make_unique<ZuClipboardManagerT<BandPoint>>(band, ZuString("EqBand"));
    clipboard->AddCaptionButtons(this);
    // Paste and file load report to the same handler, so the window refreshes in the same way
    // after either.
    clipboard->notifyEvent.Connect(this, &ZuBandWindow::OnContentChanged);
    files.target = band;
    files.owner = this;
    files.name = ZuString("EqBand");
    files.typeDescription = ZuTranslate(ZuString("Equalizer band"));
    files.extensions = ZuString("zueqb");
    // Off by default. Turned on, it makes Load lay this window out again while it still holds the
    // exclusive lock.
    files.relayout = true;
    files.loadedEvent.Connect(this, &ZuBandWindow::OnContentChanged);
    ZuCaptionButton* load = IconButton(kIconLoad, "<name>Load</name> loads the band from a file.");
    ZuCaptionButton* save = IconButton(kIconSave, "<name>Save</name> saves the band to a file.");
    load->itemEvent.Connect(this, &ZuBandWindow::OnLoad);
    save->itemEvent.Connect(this, &ZuBandWindow::OnSave);
    AddCaptionButton(load);
    AddCaptionButton(save);

    auto* rows = new ZuLayoutGrid(this, 1, 0);

    // The nine types, a new row at Low-shelf, Low-pass, the 6 dB/oct pair and Band-pass.
    auto* typePanel = new ZuPanel(this, ZuString("bandtype"));
    typePanel->layoutBorderX = typePanel->layoutBorderY = 4;
    rows->Add(typePanel);
    auto* typeGrid = new ZuLayoutGrid(typePanel, 2, 0);
    for (int32_t t = 0; t < 9; ++t) {
        auto* button = new ZuButton(typePanel, ZuString("type").Concat(ZuString::FromInt(t)));
        // Tag 0 is the band, tag 1 the type that OnTypeButton reads back, and tag 2 the parameter
        // that ApplyBandEvent sends to the automation.
        ZuEqualizerTag::Set(button, 0, n);
        ZuEqualizerTag::Set(button, 1, t);
        ZuEqualizerTag::Set(button, 2, 4);
        button->clickEvent.Connect(this, &ZuBandWindow::OnTypeButton);
        button->leftDoubleClickEvent.Connect(this, &ZuBandWindow::OnTypeDoubleClick);
        typeGrid->Add(button);
        // The grid has two columns. Leaving the cell beside type 0 empty makes the others fall
        // into pairs: 1 with 2, 3 with 4, 5 with 6 and 7 with 8.
        if (t == 0) typeGrid->SkipCells(1);
        typeButtons[t] = button;
    }

    // Gives a control its tags, its help and its link to the side. A field of -1 sets no parameter
    // tag; ApplyBandEvent sends the band's whole parameter range when it reads a negative one.
    auto track = [&](ZuControl* c, int32_t field, const char* help) {
        ZuEqualizerTag::Set(c, 0, n);
        if (field >= 0) ZuEqualizerTag::Set(c, 2, field);
        c->SetHelp(ZuTranslate(ZuString(help)));
        if (side) c->changeEvent.Connect(side, &ZuEqualizerEditor::OnBandControlChanged);
    };

    auto* settings = new ZuPanel(this, ZuString("settings"));
    settings->layoutBorderX = settings->layoutBorderY = 4;
    rows->Add(settings);
    auto* general = new ZuPanel(settings, ZuString("General"));
    general->SetCaption(ZuTranslate(ZuString("General")), 1);
    general->SetHelp(ZuTranslate(ZuString("<name>General panel</name> contains standard filter settings such as "
                                          "frequency or Q.")));
    // The new grid attaches itself to its panel, so the result of new is not kept and the next
    // line reaches it as layouts[0]. The grid therefore has to be made before anything is added.
    new ZuLayoutGrid(settings, 1, 0);
    static_cast<ZuLayoutGrid*>(settings->layouts[0])->Add(general);
    new ZuLayoutGrid(general, columns, 0);
    auto* invert = new ZuCaptionButton();
    invert->content = ZuContent::FromString(ZuTranslate(ZuString("Invert gain")), kTextContent);
    invert->helpText = ZuTranslate(ZuString("<name>Invert gain</name> inverts the gain of the band, e.g. makes -6dB "
                                            "from +6dB."));
    invert->itemEvent.Connect(this, &ZuBandWindow::OnInvertGain);
    general->AddCaptionButton(invert);

    auto* freq = new ZuValueFrequencyLog(ZuValueBinding<double>::External(band->x), kLogMin, kLogMax);
    // The defaults divide the logarithmic range into sevenths: band 0 gets the point at 1/7 and
    // band 2 the one at 3/7, so the first band does not sit on the lower edge.
    freq->SetDefaultValue(kLogMin + (kLogMax - kLogMin) * (n + 1) / 7.0);
    ZuControl* c = general->AddValueControl(false, ZuContent::FromString(ZuTranslate(ZuString("Frequency")), kTextContent),
                                            ZuString("freq"), freq, true);
    track(c, 1, "<name>Frequency</name> defines band central frequency, which has different meaning depending of "
                "filter type.");
    valueControls.push_back(c);
    // Q, gain and Order are kept in members of their own because UpdateInfoText enables and
    // disables them by type.
    qControl = general->AddValueControl(false, ZuContent::FromString(ZuString("Q"), kTextContent), ZuString("Q"),
                                        new ZuValueQ(band), true);
    track(qControl, 3,
          "<name>Q</name> defines bandwidth. Note that Q is an engineering term and the higher it is, the lower the "
          "bandwidth. Therefore our implementation is trying to be more user-friendly, and by increasing the value "
          "(thus to the right), the bandwidth is increased as well. The editor still displays the Q value correctly.");
    valueControls.push_back(qControl);
    gainControl = general->AddValueControl(false, ZuContent::FromString(ZuTranslate(ZuString("Gain")), kTextContent),
                                           ZuString("Gain"), new FormattedDouble(band->y, -24, 24, "{+0.2} dB"), true);
    track(gainControl, 2,
          "<name>Gain</name> defines how the particular frequencies are amplified or attenuated. This parameter is "
          "used only by peak and shelf filters.");
    valueControls.push_back(gainControl);
    // The switcher picks one of ten texts by this field, so it is brought into range before it is
    // bound. This writes to the band itself: an Order of -3 becomes 0 as soon as the window is
    // built.
    band->Order = std::clamp(band->Order, int32_t{0}, kMaxOrder);
    auto* order = new ZuSwitcher(general, ZuString("Order"),
                                 new ZuValueTextList(ZuValueBinding<int32_t>::External(band->Order), kOrderTexts, 10),
                                 true);
    general->AddLabeledControl(ZuTranslate(ZuString("Order")), order);
    track(order, -1,
          "<name>Order</name> can potentially duplicate some of the filters creating steeper ones. By default, the "
          "order is 12 dB/oct using 2-pole filters. By specifying 24 dB/oct the plugin uses 4-pole filters instead "
          "etc.");
    // A second handler beside the one that track connects: the type buttons name the order in
    // their text, so they have to be rewritten when it changes.
    order->changeEvent.Connect(this, &ZuBandWindow::OnOrderChanged);
    orderSwitcher = order;

    auto* harmonics = new ZuPanel(this, ZuString("Harmonics"));
    harmonics->layoutBorderX = harmonics->layoutBorderY = 4;
    harmonics->SetCaption(ZuTranslate(ZuString("Harmonics")), 1);
    harmonics->SetHelp(ZuTranslate(ZuString(
        "<name>Harmonics panel</name> contains parameters of harmonics - cloned bands created at defined higher "
        "frequencies. This is often useful to remove natural noises, which usually bring some harmonics with them "
        "etc.")));
    rows->Add(harmonics);
    new ZuLayoutGrid(harmonics, columns, 0);
    c = harmonics->AddValueControl(false, ZuContent::FromString(ZuTranslate(ZuString("Depth")), kTextContent),
                                   ZuString("Depth"),
                                   new ZuValuePercents(ZuValueBinding<double>::External(band->depth), -1, 1), true);
    track(c, 5,
          "<name>Depth</name> defines gain of the created harmonics. With maximum depth, all harmonics will have the "
          "same gain as the original band. Lower value makes higher harmonics have lower gain. Negative depth may "
          "even make one have positive and the other negative gain and is particulary useful for creative effects.");
    valueControls.push_back(c);
    c = harmonics->AddValueControl(false, ZuContent::FromString(ZuTranslate(ZuString("Semitones")), kTextContent),
                                   ZuString("Semitones"), new FormattedDouble(band->semitones, 1, 48, "{0;.2}"), true);
    track(c, 6,
          "<name>Semitones</name> defines frequency of the harmonics. For example if the band is at 100Hz and number "
          "of semitones is 12 (default), then the first harmonic will be at 200Hz (12 semitones higher), second at "
          "400Hz etc.");
    valueControls.push_back(c);
    c = harmonics->AddValueControl(false, ZuContent::FromString(ZuTranslate(ZuString("Maximal count")), kTextContent),
                                   ZuString("maxcount"),
                                   new ZuValueInt(ZuValueBinding<int>::External(band->maxCount), 1, 10), true);
    track(c, -1, "<name>Maximal count</name> defines maximum number of harmonics created.");
    valueControls.push_back(c);
    auto* switches = new ZuPanel(harmonics, ZuString("Harmonics"));
    switches->SetCaption(ZuTranslate(ZuString("Harmonics")), 1);
    static_cast<ZuLayoutGrid*>(harmonics->layouts[0])->Add(switches);
    // Spans the full width, be it two or six columns, so the checkboxes are not squeezed into a
    // single cell.
    ZuLayoutGrid::SetHSpan(switches, columns);
    auto* boxGrid = new ZuLayoutGrid(switches, 10, 0);
    // Box i stands for harmonics[i]. The boxes go into harmonicBoxes and not into valueControls,
    // so RefreshValueControls walks them separately.
    for (int32_t i = 0; i < 10; ++i) {
        auto* box = new ZuCheckBox(switches, ZuString("h").Concat(ZuString::FromInt(i)),
                                   ZuContent::FromString(ZuString::FromInt(i), kTextContent),
                                   ZuValueBinding<int8_t>::External(reinterpret_cast<int8_t&>(band->harmonics[i])));
        ZuEqualizerTag::Set(box, 0, n);
        if (side) box->changeEvent.Connect(side, &ZuEqualizerEditor::OnBandControlChanged);
        if (i == 0)
            box->SetHelp(ZuTranslate(ZuString(
                "<name>Harmonics checkboxes</name> are useful to manually turn on/off particular harmonics.")));
        boxGrid->Add(box);
        harmonicBoxes[i] = box;
    }

    buttons.CreateOkCancel(this, false);
    // Comes last because it writes to the type buttons and to the Order, gain and Q controls
    // created above.
    UpdateInfoText();
}

ZuEqualizerBase::ZuBandWindow::~ZuBandWindow() {
    // The clipboard manager points back at this window as its control, so it goes before the rest.
    // Clearing the list drops pointers and deletes no control.
    clipboard.reset();
    valueControls.clear();
}

void ZuEqualizerBase::ZuBandWindow::UpdateInfoText() {
    // An out-of-range type is shown as the nearest valid one without changing the band: 12
    // switches on button 8.
    const int32_t type = std::clamp(band->type, int32_t{0}, int32_t{8});
    for (int32_t t = 0; t < 9; ++t) {
        ZuButton* b = typeButtons[t];
        if (!b) continue;
        // A width of 0 marks an image that has not been loaded; the button then shows its text
        // alone.
        ZuBitmap* image = side && side->typeImages[t].GetWidth() > 0 ? &side->typeImages[t] : nullptr;
        ZuContent content;
        if (ZuGetContentMarkupService()) {
            ZuContentData& data = content.MakePrivate();
            typeTexts[t] = TypeButtonText(t, band->Order);
            ZuContentSetSTML(data, typeTexts[t]);
            if (image) ZuContentAddSTMLImage(data, 0, image);
        } else {
            // No markup without the styles: the name and the image side by side.
            typeTexts[t] = FormatTypeName(t, band->Order + 1, ZuString(" "));
            content = ZuContent::FromString(typeTexts[t], kTextContent);
            if (image) content.MakePrivate().SetBitmap(image);
        }
        b->SetContent(content);
        b->SetSwitched(t == type);
        b->Relayout();
    }
    // Order is open for types 3 to 6, gain for 0 to 2 and Q for all but 5 and 6. Type 3 thus has
    // Order and Q enabled and gain disabled, while type 0 has gain and Q.
    if (orderSwitcher) orderSwitcher->SetEnabled(type >= 3 && type <= 6);
    if (gainControl) gainControl->SetEnabled(type <= 2);
    if (qControl) qControl->SetEnabled(type != 5 && type != 6);
}

void ZuEqualizerBase::ZuBandWindow::RefreshValueControls() {
    // Needed for writes that bypass these controls, such as a point moved in the graph: the side's
    // OnBandChanged gets here through RefreshBandWindow.
    for (ZuControl* c : valueControls) c->Update();
    if (orderSwitcher) orderSwitcher->Update();
    for (ZuControl* c : harmonicBoxes)
        if (c) c->Update();
}

void ZuEqualizerBase::ZuBandWindow::OnTypeButton(ZuOnClickParams* params) {
    auto* button = dynamic_cast<ZuControl*>(params->sender);
    if (!button) return;
    // One handler serves all nine buttons, so the type comes from the sender's tag and is checked
    // before it reaches the band.
    const intptr_t t = ZuEqualizerTag::Get(button, 1);
    if (t < 0 || t > 8) return;
    band->type = static_cast<int32_t>(t);
    // Reads the type just written, so it has to follow the assignment. It runs even without a
    // side.
    UpdateInfoText();
    if (!side) return;
    for (int32_t b = 0; b < kBands; ++b) side->UpdateBandControls(b);
    // The button carries the band and parameter tags, so it can stand in for a value control here:
    // the call sends that parameter, updates the equalizer and repaints.
    side->ApplyBandEvent(button);
    side->RefreshControls();
}

void ZuEqualizerBase::ZuBandWindow::OnTypeDoubleClick(ZuOnClickParams* params) {
    // The first step applies the type exactly as a single click does; the window then closes with
    // result 1.
    OnTypeButton(params);
    CloseWithResult(1);
}

void ZuEqualizerBase::ZuBandWindow::OnInvertGain(ZuOnItemParams<ZuCaptionButton*>*) {
    // A gain of 6.0 becomes -6.0. Negating 0.0 would give -0.0, so a gain that is practically zero
    // is set to plain 0.0.
    band->y = std::fabs(band->y) < 1e-50 ? 0.0 : -band->y;
    if (!side) return;
    for (int32_t b = 0; b < kBands; ++b) side->UpdateBandControls(b);
    side->equalizer.Update();
    side->Invalidate();
    // Ends in RefreshBandWindow, which leads back to this window when it is the side's current
    // one, so the gain control shows the new value.
    side->RefreshControls();
}

void ZuEqualizerBase::ZuBandWindow::OnOrderChanged(ZuOnNotifyParams*) { UpdateInfoText(); }

void ZuEqualizerBase::ZuBandWindow::OnContentChanged(ZuOnNotifyParams*) {
    Relayout();
    UpdateInfoText();
    if (!side) return;
    for (int32_t b = 0; b < kBands; ++b) side->UpdateBandControls(b);
    // The equalizer is updated before the repaint, so that the curve is drawn from the new band.
    side->equalizer.Update();
    side->Invalidate();
    side->RefreshControls();
}

void ZuEqualizerBase::ZuBandWindow::OnLoad(ZuOnItemParams<ZuCaptionButton*>*) { files.Load(); }

void ZuEqualizerBase::ZuBandWindow::OnSave(ZuOnItemParams<ZuCaptionButton*>*) { files.Save(); }
