/*
 * Windows through which the user edits a style while it is in use. The colour buttons work
 * directly on the style's own colours, and the handlers put colours, resize factors or a whole
 * definition into the loaded pack and then have the style read its tables from it again.
 * ApplyOrRestore carries each such change, so a ZuException during the change or the reading puts
 * the pack it saved at its start back. The constructor stores the configuration before any control
 * exists, which is what OnCancel returns to. The changed field ends up as the answer of
 * ShowConfiguration.
 */
#include "styles/ZuStyleConfiguration.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringList.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuPresetButtons.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/color/ZuColorButton.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "platform/ZuPlatformFileSystem.h"
#include "styles/ZuBaseStyle.h"
#include "styles/ZuTexturedStyle.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "styles/stml/ZuSTMLContent.h"

#include <algorithm>
#include <string>

namespace {

// Used both for the file dialogs and for scanning the styles folder, so the two accept the same
// kind of file.
constexpr const char* kExtension = "zurf";
// Load and save hand the same dialog name to the file hook.
constexpr const char* kDialogName = "BaseStyleLoadDialog";
constexpr const char* kLoadError = "Error loading specified style definition.";
constexpr const char* kSaveError = "Saving the style definition failed.";
// The order is that of the style's main colours: entry i labels the button bound to MainColor(i).
const char* const kColorLabels[4] = {"General control background", "Control title background", "Background of editors",
                                     "Highlight of selectors"};

// The hook sits in a function-local static, so it is constructed on first use and may be set at
// any point of start-up. While it is empty, loading and saving a definition end without doing
// anything.
ZuBaseStyleConfiguration::ChooseFileHook& ChooseFile() {
    static ZuBaseStyleConfiguration::ChooseFileHook hook;
    return hook;
}

ZuBaseStyleConfiguration::ShowErrorHook& ErrorBox() {
    static ZuBaseStyleConfiguration::ShowErrorHook hook;
    return hook;
}

// Attribute name of a colour in a preset, such as "value2" for i = 2. SavePreset and LoadPreset
// must agree on it, and presets already stored depend on it.
ZuString ValueKey(int32_t i) { return ZuString("value").Concat(ZuString::FromInt(i)); }
// Attribute name of a colour on the definition root, such as "maincolor2" for i = 2.
ZuString MainColorKey(int32_t i) { return ZuString("maincolor").Concat(ZuString::FromInt(i)); }

// The style as it stands before a change: its whole pack and the textured style's name.
struct Backup {
    // Without a loaded pack nothing is saved and held stays false, which turns Restore into a
    // no-op and tells ApplyOrRestore that there is nothing to go back to.
    explicit Backup(ZuBaseStyle* style) {
        if (!style || !style->HasResources()) return;
        style->Save(pack);
        held = true;
        if (auto* textured = dynamic_cast<ZuTexturedStyle*>(style)) name = textured->styleName;
    }
    void Restore(ZuBaseStyle* style) {
        if (!held) return;
        // Saving left the stream at its end, so it has to be rewound before it can be read.
        pack.Seek(0, ZuStream::FromStart);
        style->Load(pack);
        // Set after Load, so the earlier name stands whatever Load did to it.
        if (auto* textured = dynamic_cast<ZuTexturedStyle*>(style)) textured->styleName = name;
    }
    ZuMemoryStream pack;
    ZuString name;
    bool held = false;
};

} // namespace

void ZuBaseStyleConfiguration::SetChooseFileHook(ChooseFileHook hook) { ChooseFile() = std::move(hook); }
void ZuBaseStyleConfiguration::SetShowErrorHook(ShowErrorHook hook) { ErrorBox() = std::move(hook); }

// ---------------------------------------------------------------------------------------------
// Construction

ZuBaseStyleConfiguration::ZuBaseStyleConfiguration(ZuControl* owner, ZuStyle* configured, bool withoutColourSection)
    : ZuControl(nullptr, ZuString("ZuBaseStyleConfiguration")), configuredStyle(configured) {
    ZuWindow::InitializeAsWindow(this, owner, ZuTranslate(ZuString("Style configuration")), true, ZuPoint{0, 0}, 1, 1);
    // Held until the constructor returns, so the controls are added under the window's lock.
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    SetFlag(ZuControlFlag::AutoSaveState, true);
    SetFlag(ZuControlFlag::SaveSubcontrolState, false);
    // Has to come before the colour buttons exist, since they change the style in place and
    // OnCancel needs the values from before.
    if (configuredStyle) configuredStyle->StoreConfiguration(&snapshot);
    // The textured window stops here and builds its own layout. It calls ConnectPresets and
    // AddColorButtons itself, to place the buttons inside a panel.
    if (withoutColourSection) return;

    ConnectPresets();
    AddColorButtons(this);
    auto* row = new ZuLayoutHorizontal(this);
    auto* load = new ZuButton(this, ZuString("loaddef"), ZuContent::FromString(ZuString("Load definition"), 24), this,
                              &ZuBaseStyleConfiguration::OnLoadDefinition);
    load->SetHelp(ZuTranslate(ZuString("<name>Load definition button</name> loads style resource from a file.")));
    auto* save = new ZuButton(this, ZuString("savedef"), ZuContent::FromString(ZuString("Save definition"), 24), this,
                              &ZuBaseStyleConfiguration::OnSaveDefinition);
    save->SetHelp(ZuTranslate(ZuString("<name>Save definition button</name> saves current style resource into a file.")));
    auto* ok = new ZuButton(this, ZuString("ok"), ZuButton::Ok);
    ok->layoutRatioY = 0;
    ok->SetHelp(ZuTranslate(ZuString("<name><img icon=ok> button</name> accepts the settings and closes the window.")));
    auto* cancel = new ZuButton(this, ZuString("cancel"), ZuButton::Cancel);
    cancel->SetModalValue(ZuModalNone); // OnCancel restores first, then closes
    cancel->layoutRatioY = 0;
    cancel->clickEvent.Connect(this, &ZuBaseStyleConfiguration::OnCancel);
    cancel->SetHelp(ZuTranslate(ZuString("<name><img icon=cancel> button</name> cancels any changes.")));
    for (ZuControl* c : {static_cast<ZuControl*>(load), static_cast<ZuControl*>(save), static_cast<ZuControl*>(ok),
                         static_cast<ZuControl*>(cancel)})
        row->Add(c);
}

ZuBaseStyleConfiguration::~ZuBaseStyleConfiguration() = default;

void ZuBaseStyleConfiguration::ConnectPresets() {
    // Both windows pass through here, so their presets go by one name.
    presets.SetName(ZuString("zubasestyleconfiguration"));
    presets.SetOwner(this);
    presets.changeEvent.Connect(this, &ZuBaseStyleConfiguration::OnPresetsChanged);
    CreatePresetButtons(presets, this);
}

void ZuBaseStyleConfiguration::OnPresetsChanged(ZuOnNotifyParams*) { PostChange(); }

void ZuBaseStyleConfiguration::AddColorButtons(ZuControl* parent) {
    ZuBaseStyle* base = GetBaseStyle();
    // A style not derived from ZuBaseStyle has no main colours to bind, so it gets no buttons;
    // LoadPreset therefore tests each entry of colorButtons.
    if (!base) return;
    new ZuLayoutGrid(parent, 4, 0);
    for (int32_t i = 0; i < 4; ++i) {
        ZuString name("maincoloreditor");
        name.Append(ZuString::FromInt(i));
        // The button is bound to the style's own colour, not to a copy. When changeEvent arrives
        // the new value is already in the style, and the style must outlive the window.
        auto* button = new ZuColorSelectButton(parent, name, ZuValueBinding<ZuColor>::External(base->MainColor(i)));
        colorButtons[i] = button;
        parent->AddLabeledControl(ZuTranslate(ZuString(kColorLabels[i])), button);
        button->SetCaption(ZuFormat(ZuTranslate(ZuString("Main color {0}")), i), ZuCaptionType::Normal);
        button->SetHelp(ZuTranslate(ZuString("<name>Color button</name> shows a color editor to configure particular color.")));
        button->minimalClientHeight = 32;
        button->SetFlag(ZuControlFlag::EnableSaveState, false);
        button->changeEvent.Connect(this, &ZuBaseStyleConfiguration::OnMainColorChanged);
    }
}

ZuBaseStyle* ZuBaseStyleConfiguration::GetBaseStyle() const noexcept {
    // Null when there is no configured style or it is of another kind; callers test for that
    // before using the colours.
    return dynamic_cast<ZuBaseStyle*>(configuredStyle);
}

// ---------------------------------------------------------------------------------------------
// Applying

void ZuBaseStyleConfiguration::ApplyOrRestore(const std::function<void()>& change) {
    // Runs change, then ReadDefinition, so change only has to alter the pack or its root
    // attributes. The configured style must not be null, and a failure must be thrown as a
    // ZuException to start the way back.
    ZuBaseStyle* base = GetBaseStyle();
    // Taken before change runs, since afterwards the old pack may be gone.
    Backup before(base);
    ZuWindows* windows = configuredStyle->GetWindows();
    try {
        change();
        configuredStyle->ReadDefinition(windows);
    } catch (const ZuException&) {
        // A half-read definition would paint some tables of the new pack and some of the old.
        if (before.held) {
            // Restoring the pack alone is not enough: the tables are built by ReadDefinition, and
            // the windows are laid out from those tables.
            before.Restore(base);
            configuredStyle->ReadDefinition(windows);
            Relayout();
        }
        // Passed on so that the caller skips its success steps and can decide whether to show an
        // error.
        throw;
    }
}

void ZuBaseStyleConfiguration::Relayout() {
    // Reaches the windows using this style, not just this one, because new sizes and fonts move
    // their contents too.
    if (ZuWindows* windows = ZuWindows::Get()) windows->RelayoutWindowsOfStyle(configuredStyle);
}

void ZuBaseStyleConfiguration::ShowError(const ZuString& text) {
    if (ErrorBox()) ErrorBox()(this, text);
}

void ZuBaseStyleConfiguration::ApplyMainColors() {
    ZuBaseStyle* base = GetBaseStyle();
    if (!base) return;
    ZuResourceLibrary& root = base->GetResources(); // none loaded: stops here
    // The buttons changed only the style's table. ReadDefinition takes the colours from the root
    // attributes, so they must be written there first or the edit would be lost in the reading.
    for (int32_t i = 0; i < 4; ++i) root.SetAttribute(MainColorKey(i), ZuColor::ToHexText(base->GetMainColor(i)));
    // The change is empty because the root already holds the new colours; only the reading is
    // needed.
    ApplyOrRestore([] {});
    changed = 1;
    Relayout();
    Invalidate();
}

void ZuBaseStyleConfiguration::OnMainColorChanged(ZuOnNotifyParams*) {
    // A failure is dropped without a message. LoadPreset calls this with a null parameter, so the
    // handler must not read it.
    try {
        ApplyMainColors();
    } catch (const ZuException&) {
    }
}

void ZuBaseStyleConfiguration::OnCancel(ZuOnClickParams*) {
    try {
        // The stored configuration goes back onto the definition root and is then read like any
        // other change.
        ApplyOrRestore([this] { configuredStyle->LoadConfiguration(&snapshot); });
    } catch (const ZuException&) {
    }
    // Set even when the restore threw, so ShowConfiguration answers true after a cancel.
    changed = 1;
    Relayout();
    // The button's modal value is ZuModalNone, so it is this call that closes the window.
    CloseWithResult(ZuModalCancel);
}

void ZuBaseStyleConfiguration::OnLoadDefinition(ZuOnClickParams*) {
    const ZuString path =
        ChooseFile() ? ChooseFile()(FileChoice{this, false, ZuString(kDialogName), ZuTranslate(ZuString("Load style definition")),
                                               ZuTranslate(ZuString("Style definition files")), ZuString(kExtension)})
                     : ZuString();
    // Empty when no hook is set or no file was chosen; the style stays untouched.
    if (path.IsEmpty()) return;
    try {
        ApplyOrRestore([&] {
            // Opened inside the change, so a file that cannot be opened takes the same way back as
            // a bad definition. The stream is closed when the lambda ends, before ReadDefinition
            // runs.
            ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
            configuredStyle->Load(file);
        });
        changed = 1;
        Relayout();
    } catch (const ZuException&) {
        ShowError(ZuTranslate(ZuString(kLoadError)));
    }
}

void ZuBaseStyleConfiguration::OnSaveDefinition(ZuOnClickParams*) {
    const ZuString path =
        ChooseFile() ? ChooseFile()(FileChoice{this, true, ZuString(kDialogName), ZuTranslate(ZuString("Save style definition")),
                                               ZuTranslate(ZuString("Style definition files")), ZuString(kExtension)})
                     : ZuString();
    if (path.IsEmpty()) return;
    try {
        // The whole pack first, then beside the chosen file and renamed over it: a save that
        // fails leaves the file as it was.
        ZuMemoryStream pack;
        configuredStyle->Save(pack);
        const ZuSharedBuffer bytes = pack.GetSharedBuffer();
        // The explicit length matters: the pack is binary, and a zero byte would otherwise end the
        // string early.
        const std::string data(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(pack.GetSize()));
        // The writer reports failure by returning false; raising turns that into the same error
        // message as a failed Save.
        if (!ZuPlatform::WriteFileReplacing(ZuSystem::ToPlatformPath(path).c_str(), data))
            ZuRaise(ZuException::OpenError, "File \"{0}\" could not be written.", path);
    } catch (const ZuException&) {
        ShowError(ZuTranslate(ZuString(kSaveError)));
    }
}

// ---------------------------------------------------------------------------------------------
// Presets

void ZuBaseStyleConfiguration::SavePreset(ZuXMLItem* preset) {
    ZuBaseStyle* base = GetBaseStyle();
    if (!preset || !base) return;
    // Stores all four colours as hex text, from "value0" to "value3".
    for (int32_t i = 0; i < 4; ++i) preset->SetAttribute(ValueKey(i), ZuColor::ToHexText(base->GetMainColor(i)));
}

bool ZuBaseStyleConfiguration::LoadPreset(ZuXMLItem* preset, void*) {
    ZuBaseStyle* base = GetBaseStyle();
    if (!preset || !base) return true;
    // A colour the preset does not name falls back to its current value, so a preset holding only
    // "value1" changes just colour 1.
    for (int32_t i = 0; i < 4; ++i)
        base->MainColor(i) = ZuColor::FromText(preset->GetAttribute(ValueKey(i), ZuColor::ToHexText(base->GetMainColor(i))));
    // The colours were written behind the buttons, so they have to be told to repaint.
    for (ZuColorSelectButton* b : colorButtons)
        if (b) b->Invalidate();
    // Writing the colours directly raises no changeEvent, so the handler is called by hand to
    // bring them into the definition.
    OnMainColorChanged(nullptr);
    return true;
}

bool ZuBaseStyleConfiguration::CreatePresetPreview(ZuXMLItem* preset, ZuContent& content) {
    ZuStyle* s = GetStyle();
    // At least one pixel each way, so a very small scale factor cannot produce an empty bitmap.
    const int32_t w = std::max(1, s ? s->ScaleX(24) : 24), h = std::max(1, s ? s->ScaleY(24) : 24);
    auto* swatches = new ZuBitmap(4 * w, h, true);
    for (int32_t i = 0; i < 4; ++i) {
        const ZuColor c = ZuColor::FromText(preset ? preset->GetAttribute(ValueKey(i), ZuString()) : ZuString());
        // The rectangle's right and bottom edges are inclusive, hence the - 1. With w = 24, swatch
        // 2 covers columns 48 to 71 of the 96.
        swatches->FillRect(ZuRect(i * w, 0, i * w + w - 1, h - 1), c);
    }
    ZuContentData& data = content.MakePrivate();
    data.SetBitmap(swatches);
    // The content's attachment owns the bitmap: copies of the content share it.
    data.attachment.Set(ZuContentAttachment::Owned, swatches);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The textured style's window

ZuTexturedStyleConfiguration::ZuTexturedStyleConfiguration(ZuStyle* configured)
    : ZuBaseStyleConfiguration(nullptr, configured, true),
      resizeX(ZuValueBinding<double>::Own(1.0), 0.1, 0.8, 2.0),
      resizeY(ZuValueBinding<double>::Own(1.0), 0.1, 0.8, 2.0) {
    // The base constructor released its own lock when it returned, so it is taken again for the
    // controls added here.
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    auto* bottom = new ZuLayoutBottom(this);
    auto* column = new ZuLayoutVertical(this);
    configuredStyle->GetStylesFolder(stylesFolder);
    ZuStringList files;
    // Without a styles folder the list stays empty, and sizes and colours can still be changed.
    if (ZuFileSystem::IsDirectory(stylesFolder)) {
        ZuFileSystem::ExtensionFilter filter;
        filter.AddSet(ZuString(kExtension));
        ZuFileSystem::FindFiles(false, true, stylesFolder, stylesFolder, false, files, &filter);
    }

    ZuContent note = ZuContent::FromString(ZuString(), 24);
    ZuSTMLContentService().set(
        note.MakePrivate(),
        ZuTranslate(ZuString("When you select different style, size of most control will change. However some of the "
                             "properties cannot be adjusted correctly, so the style will be fully updated after you "
                             "restart the application.")),
        false);
    auto* warning = new ZuStaticMultiLine(this, ZuString("warning"));
    warning->SetContentQuiet(note);
    warning->layoutRatioX = 100;
    warning->layoutRatioY = 0;
    warning->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    column->Add(warning);

    styleList = new ZuListBoxT<ZuStringListBoxItem>(this, ZuString("styles"));
    styleList->SetCaption(ZuTranslate(ZuString("Available styles")), ZuCaptionType::Normal);
    styleList->minVisibleRows = 8;
    styleList->minimalClientWidth = 300;
    auto* textured = dynamic_cast<ZuTexturedStyle*>(configuredStyle);
    const ZuString current = textured ? textured->styleName : ZuString();
    for (int32_t i = 0; i < files.Count(); ++i) {
        const ZuString title = ZuPath::GetFileTitle(files[i]);
        styleList->AddItem(new ZuStringListBoxItem(title));
        // Case is ignored, so a file titled "Dark" is selected for the style name "dark". Index i
        // fits because each file adds exactly one item, in the same order.
        if (!current.IsEmpty() && ZuString::CompareNoCase(title, current) == 0) styleList->SetSelected(i, false);
    }
    column->Add(styleList);
    // Connected only after the list is filled and the current style selected, so that opening the
    // window does not reload the style.
    styleList->SelectionEvent.Connect(this, &ZuTexturedStyleConfiguration::OnStyleSettingsChanged);

    auto* size = new ZuPanel(this, ZuString("size"), true);
    size->SetCaption(ZuTranslate(ZuString("Size")), ZuCaptionType::Normal);
    size->layoutRatioY = 0;
    column->Add(size);
    // The trackers' values are set before their events are connected, for the same reason. Without
    // a base style both stay at 1.0.
    if (ZuBaseStyle* base = GetBaseStyle()) {
        resizeX.SetValue(base->GetResizeX());
        resizeY.SetValue(base->GetResizeY());
    }
    auto* trackX = new ZuTracker(size, ZuString("resizex"), &resizeX, false, nullptr, false);
    size->AddLabeledControl(ZuString("X"), trackX);
    auto* trackY = new ZuTracker(size, ZuString("resizey"), &resizeY, false, nullptr, false);
    size->AddLabeledControl(ZuString("Y"), trackY);
    trackX->changeEvent.Connect(this, &ZuTexturedStyleConfiguration::OnStyleSettingsChanged);
    trackY->changeEvent.Connect(this, &ZuTexturedStyleConfiguration::OnStyleSettingsChanged);

    auto* colors = new ZuPanel(this, ZuString("colors"), true);
    colors->SetCaption(ZuTranslate(ZuString("Color settings")), ZuCaptionType::Normal);
    colors->layoutRatioY = 0;
    column->Add(colors);
    // The part the base constructor left out, with the colour buttons placed in the panel instead
    // of the window.
    ConnectPresets();
    AddColorButtons(colors);

    auto* ok = new ZuButton(this, ZuString("ok"), ZuButton::Ok);
    ok->layoutRatioY = 0;
    ok->SetHelp(ZuTranslate(ZuString("<name><img icon=ok> button</name> accepts the settings and closes the window.")));
    auto* cancel = new ZuButton(this, ZuString("cancel"), ZuButton::Cancel);
    cancel->SetModalValue(ZuModalNone);
    cancel->layoutRatioY = 0;
    cancel->clickEvent.Connect(this, &ZuBaseStyleConfiguration::OnCancel);
    cancel->SetHelp(ZuTranslate(ZuString("<name><img icon=cancel> button</name> cancels any changes.")));
    bottom->Add(ok);
    bottom->Add(cancel);
}

ZuTexturedStyleConfiguration::~ZuTexturedStyleConfiguration() = default;

void ZuTexturedStyleConfiguration::OnStyleSettingsChanged(ZuOnNotifyParams*) {
    ZuXMLItem configuration(ZuString("StyleConfiguration"));
    // False when the list has no valid current item, for instance when no file matches the style
    // in use.
    const bool chosen = styleList && styleList->IsValidIndexLocked(styleList->current);
    try {
        // Starts from the style's present configuration, so that settings not overwritten below
        // are carried along when another style is chosen.
        configuredStyle->StoreConfiguration(&configuration);
        if (chosen) configuration.SetAttribute(ZuString("Style"), styleList->GetItem(styleList->current)->text);
        // LoadConfiguration takes a missing factor as 1, so both are written even when only the
        // list selection changed. A tracker at 1.5 reaches the definition root as ResizeX and
        // takes effect in ReadDefinition.
        configuration.SetAttributeDouble(ZuString("ResizeX"), resizeX.GetValue());
        configuration.SetAttributeDouble(ZuString("ResizeY"), resizeY.GetValue());
        ApplyOrRestore([&] {
            // The qualified call skips virtual dispatch: with no style chosen, just the colours
            // and resize factors are put onto the current definition, whatever a derived style's
            // override would do.
            if (chosen) configuredStyle->LoadConfiguration(&configuration);
            else if (ZuBaseStyle* base = GetBaseStyle()) base->ZuBaseStyle::LoadConfiguration(&configuration);
        });
        changed = 1;
        Relayout();
    } catch (const ZuException&) {
        ShowError(ZuTranslate(ZuString(kLoadError)));
    }
}

// ---------------------------------------------------------------------------------------------
// The styles' entries

bool ZuBaseStyle::ShowConfiguration(ZuControl* owner) {
    // The window edits this style while it is shown, so nothing is copied back afterwards; closing
    // it without having applied a change answers false.
    ZuBaseStyleConfiguration window(owner, this, false);
    window.ShowModal(owner);
    return window.changed != 0;
}

bool ZuTexturedStyle::ShowConfiguration(ZuControl* owner) {
    ZuTexturedStyleConfiguration window(this);
    // The window was constructed without an owner, so the owner's root is supplied here; a null
    // owner is allowed.
    window.ShowModal(owner ? owner->root : nullptr);
    return window.changed != 0;
}
