#include "editor/ZuMakerEditor.h"

#include "core/ZuException.h"
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuMakerServiceDialogs.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "editor/ZuMakerAddresses.h"
#include "editor/ZuMakerSettingsWindow.h"
#include "editor/ZuPluginEditor.h"
#include "editor/ZuUpdateCheck.h"
#include "gui/control/ZuControl.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSelector.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "presets/exchange/ZuExchangeSettings.h"
#include "styles/ZuTexturedStyle.h"
#include "gui/windows/ZuWindows.h"

#include <atomic>
#include <memory>

#ifndef ZU_MAKER_URL
#define ZU_MAKER_URL "https://quillstone.example"
#endif
#ifndef ZU_MAKER_EMAIL
#define ZU_MAKER_EMAIL "support@quillstone.example"
#endif
#ifndef ZU_MAKER_UPDATE_HOST
#define ZU_MAKER_UPDATE_HOST "www.quillstone.example"
#endif
#ifndef ZU_MAKER_EXCHANGE_URL
#define ZU_MAKER_EXCHANGE_URL "http://exchange.quillstone.example"
#endif

using Frame = ZuMakerEditorFrame;
using Plugin = ZuQuillstoneAudioEffectPlugin;

namespace {

constexpr uint32_t kTextContent = 0x18;
constexpr int32_t kSlotCount = Plugin::kSlotCount;
const char* const kSlotNames[kSlotCount] = {"A", "B", "C", "D", "E", "F", "G", "H"};
const char* const kEditorModes[2] = {"Sliders", "Knobs"};

ZuString T(const char* text) { return ZuTranslate(ZuString(text)); }

int32_t Icon(const char* name) {
    for (int32_t i = 0; i < 256; ++i) {
        const char* known = ZuMenuItem::StdIconName(i);
        if (!*known) break;
        if (ZuString::Compare(ZuString(known), ZuString(name)) == 0) return i;
    }
    return -1;
}

ZuContent IconContent(const char* name) { return ZuContent::FromStdIcon(Icon(name), 0); }

ZuButton* BarButton(ZuControl* bar, ZuLayout* row, const char* name, const ZuContent& content, const char* help) {
    auto* button = new ZuButton(bar, ZuString(name), content);
    button->SetHelp(T(help));
    row->Add(button);
    return button;
}

void NotAvailable() { ZuRaiseFixed(ZuException::NotImplemented, "This function is not available."); }

std::atomic<Frame::PluginAction> gSendNote{nullptr};
std::atomic<Frame::PluginAction> gPresetMorph{nullptr};
std::atomic<Frame::PluginAction> gEditorRebuild{nullptr};

class FrameSupport final : public Plugin::EditorFrameSupport {
public:
    void CreateContents(Plugin& plugin) override {
        if (ZuControl* editor = plugin.GetEditor()) Frame::CreateFor(plugin, editor);
    }
    void RebuildEditor(Plugin& plugin) override {
        if (Frame::PluginAction rebuild = gEditorRebuild.load()) rebuild(plugin, nullptr);
        else plugin.RecreateEditor();
    }
    bool InitializeWindows(Plugin&) override { return ZuMakerInitializeZuWindows(); }
};

// The maker's services go through their dialogs, which show their own boxes: "Exchange now!"
// over the settings window at the service address whatever the switch says, "Contact support"
// over the editor, where a failed post is shown too.
void RunExchangeNow(Plugin& plugin, ZuControl* settingsWindow) {
    ZuRunExchangeNow(plugin.GetPresetManager(), ZuMakerExchange::ServiceAddress(), settingsWindow);
}

void SendNote(Plugin& plugin, ZuControl* editor) {
    const ZuExchangeSettings settings = ZuExchangeSettings::Load();
    ZuRunNoteCommand(editor, editor, settings.SubmissionURL(), plugin.GetName(),
                     MakeSubmissionCheckCode(ZuDateTime::NowUTC().date.year, settings.checkCodeMultiplier));
}

void RefreshSelector(void* frame) { static_cast<Frame*>(frame)->RefreshSlotSelector(); }
void RefreshModeButton(void* frame) { static_cast<Frame*>(frame)->UpdateChannelModeButton(); }

} // namespace

// --- Addresses ---------------------------------------------------------------------------

ZuMakerAddresses& ZuMakerAddresses::Get() {
    static ZuMakerAddresses addresses = [] {
        ZuMakerAddresses a;
        a.web = ZuString(ZU_MAKER_URL);
        a.mail = ZuString(ZU_MAKER_EMAIL);
        a.updateHost = ZuString(ZU_MAKER_UPDATE_HOST);
        a.exchange = ZuString(ZU_MAKER_EXCHANGE_URL);
        return a;
    }();
    return addresses;
}

void ZuMakerAddresses::Reset() {
    ZuMakerAddresses& a = Get();
    a = ZuMakerAddresses();
    a.web = ZuString(ZU_MAKER_URL);
    a.mail = ZuString(ZU_MAKER_EMAIL);
    a.updateHost = ZuString(ZU_MAKER_UPDATE_HOST);
    a.exchange = ZuString(ZU_MAKER_EXCHANGE_URL);
}

// --- Default skin --------------------------------------------------------------------------

void ZuLoadMakerStyleConfiguration(ZuXMLItem& configuration) {
    try {
        ZuModule* module = ZuGetModule();
        if (!module) ZuRaiseFixed(ZuException::Failure, "The module has not been created.");
        configuration.LoadFromFile(ZuPath::Join(ZuModule::GetDataPathOf(*module), ZuStyleConfigurationFile));
        return;
    } catch (const ZuException&) {
    }
    configuration.DeleteChildren();
    configuration.GetAttributes().RemoveAll();
    configuration.SetName("StyleConfiguration");
    configuration.SetAttribute("Style", ZuString("Silver"));
    configuration.SetAttribute("maincolor0", ZuString("5072877C"));
    configuration.SetAttribute("maincolor1", ZuString("407392FF"));
    configuration.SetAttribute("maincolor2", ZuString("81B7E7DC"));
    configuration.SetAttribute("maincolor3", ZuString("E3B312FF"));
}

bool ZuMakerInitializeZuWindows() {
    return ZuGuarded("ZuAudioPluginVSTAdapter::InitializeZuWindows", false, [] {
        auto* module = dynamic_cast<ZuWindowsModule*>(ZuGetModule());
        std::unique_ptr<ZuTexturedStyle> style;
        try {
            style = std::make_unique<ZuTexturedStyle>();
            ZuXMLItem configuration;
            ZuLoadMakerStyleConfiguration(configuration);
            style->LoadConfiguration(&configuration);
        } catch (const ZuException&) {
            // No installed style (nothing installed the style folders): the built-in style the
            // plug-in file carries.
            style.reset();
        }
        try {
            return CreateZuWindows(module, style.release(), ZuMakeEditorWindowSystem()) != nullptr;
        } catch (const ZuException&) {
            return false;
        }
    });
}

// --- Frame ---------------------------------------------------------------------------------

void Frame::SetSendNote(PluginAction action) noexcept { gSendNote.store(action); }
void Frame::SetPresetMorph(PluginAction action) noexcept { gPresetMorph.store(action); }
void Frame::SetEditorRebuild(PluginAction action) noexcept { gEditorRebuild.store(action); }

void Frame::Install() {
    static FrameSupport support;
    Plugin::SetEditorFrameSupport(&support);
    ZuMakerExchange::SetRun(&RunExchangeNow);
    SetSendNote(&SendNote);
}

Frame* Frame::CreateFor(Plugin& plugin, ZuControl* editor) {
    // The old frame's hooks go before the new one sets its own.
    plugin.ReplaceEditorFrame(nullptr);
    auto* frame = new Frame(&plugin, editor);
    plugin.ReplaceEditorFrame(frame);
    return frame;
}

Frame::ZuMakerEditorFrame(Plugin* plugin, ZuControl* editor)
    : plugin_(plugin), editor_(editor), target_(plugin), menus_(plugin, editor) {
    ApplyExchangeSetting(*plugin_);
    BuildCaption();
    BuildBottomBar();
    target_.SetEditor(editor_);
    target_.SetUpsamplingSwitcher(upsampling_);
    target_.SetChannelModeButtonUpdate(&RefreshModeButton, this);
    plugin_->SetSlotSelectorRefresh(&RefreshSelector, this);
}

Frame::~ZuMakerEditorFrame() {
    plugin_->SetSlotSelectorRefresh(nullptr, nullptr);
    // A settings window that stays open refreshes no button of this frame.
    if (auto* window = dynamic_cast<Plugin::SettingsWindow*>(plugin_->GetSettingsWindow())) {
        window->SetChannelModeRefresh(nullptr, nullptr);
        window->notifyEvent.Disconnect(this);
    }
}

void Frame::ApplyExchangeSetting(Plugin& plugin) {
    ZuXMLItem configuration;
    ZuPluginConfiguration::Load(configuration);
    if (!configuration.HasAttribute("OnlinePresetExchange")) {
        configuration.SetAttributeInt("OnlinePresetExchange", 0);
        // A file that cannot be written leaves the exchange off; the editor opens all the same.
        try {
            ZuPluginConfiguration::Save(configuration);
        } catch (const ZuException&) {
        }
    }
    if (configuration.GetAttribute("OnlinePresetExchange", "0").ToInteger(10) != 0)
        ZuMakerExchange::ApplyAddress(plugin, true);
}

ZuString Frame::CaptionMarkup(const ZuString& product) {
    return ZuMenuItem::EscapeMarkupText(product).Concat(ZuString(" <normal>(")).Concat(ZuString(ZuMakerVersion)).Concat(ZuString(")"));
}

ZuString Frame::ProductPage(const ZuString& product) {
    // The editions live on the full product's pages.
    if (product == ZuString("BriscaLimiter")) return ZuString("/brisca/briscalimiter.php");
    if (product == ZuString("BriscaMini")) return ZuString("/brisca/");
    return ZuString("/").Concat(product.ToLower()).Concat(ZuString("/"));
}

void Frame::BuildCaption() {
    if (!editor_) return;
    editor_->SetCaptionContent(FromStml(CaptionMarkup(plugin_->GetName())));

    modeButton_ = new ZuCaptionButton();
    modeButton_->name = ZuString("ChannelMode");
    modeButton_->content = ZuContent::FromString(ZuString("AAA"), kTextContent);
    modeButton_->helpText =
        T("<name>Channel mode button</name> shows current processing channel mode, such as L+R (which is default) "
          "and means processing left and right channels, L which processes just the left channel and leaves the "
          "right one intact, or M+S which makes the plugin process mono and stereo channels.");
    modeButton_->itemEvent.Connect(&menus_, &ZuAdapterEditor::EditorMenus::OnChannelModeButton);
    editor_->AddCaptionButton(modeButton_);
    menus_.SetChannelModeButton(modeButton_);
    menus_.UpdateChannelModeButton();

    settingsButton_ = new ZuCaptionButton();
    settingsButton_->name = ZuString("settings");
    settingsButton_->content = ZuContent::FromString(T("Settings"), kTextContent);
    settingsButton_->helpText = T("<name>Settings button</name> shows menu with additional settings and functions.");
    settingsButton_->itemEvent.Connect(this, &Frame::OnSettingsButton);
    editor_->AddCaptionButton(settingsButton_);
}

void Frame::BuildBottomBar() {
    if (!editor_) return;
    bar_ = new ZuContainer(editor_, ZuString("container"));
    auto* bottom = new ZuLayoutBottom(editor_);
    bottom->Add(bar_);
    // Placed before the effect's panels take the room.
    const int32_t at = editor_->layouts.Find(static_cast<ZuLayout*>(bottom));
    if (at > 0) editor_->layouts.Move(at, 0);
    // One row along the bar.
    auto* row = new ZuLayoutTop(bar_);

    // An edition without upsampling has no selector in the bar.
    if (plugin_->GetFeatures().upsampling) {
        upsampling_ = new ZuSwitcher(bar_, ZuString("upsampling"), &plugin_->GetUpsamplingValue(), false);
        upsampling_->SetCaption(T("Upsampling"), ZuCaptionType::Small);
        // A switcher's caption lies over its own face: a help button there would hide the right
        // arrow, and the help is the control's own anyway.
        upsampling_->SetCaptionFlags(upsampling_->captionFlags & ~uint8_t{8});
        upsampling_->minimalClientWidth = 60;
        upsampling_->SetHelp(T(
            "<name>Upsampling</name> can potentially improve sound quality by performing processing at a higher "
            "sample rate, which can avoid aliasing. However upsampling has a huge impact on the CPU requirements. "
            "Also since upsampling is essentially filtering, it can add some artifacts on its own, and for some "
            "algorithms processing at higher sampling rates can lower the audio quality, so you should use it only if "
            "you need it. Note that high-quality upsampling mode induces latency, which usually cannot be reported to "
            "the host. As an alternative you can simply work at higher sampling rates. Upsampling is usually useless "
            "when processing in 96 kHz or higher. We recommend recording and processing in 96 kHz, which is "
            "absolutely sufficient without upsampling in most cases."));
        upsampling_->changeEvent.Connect(&target_, &ZuSpecialEventTarget::OnUpsamplingChange);
        row->Add(upsampling_);
    }

    agc_ = BarButton(bar_, row, "AGC", ZuContent::FromString(ZuString("AGC"), kTextContent),
                     "<name>AGC button</name> enables or disables the automatic gain control - automatic adjustment "
                     "of the output volume so that it matches the input volume. Note that since this is a nonlinear "
                     "operation, it may cause some distortion. Also note that it takes some time for the AGC to "
                     "adjust the volume when settings have been changed.");
    agc_->SetFlag(ZuButtonFlag::Switchable, true);
    agc_->SetSwitched(plugin_->IsGainCompensationWanted());
    agc_->clickEvent.Connect(this, &Frame::OnAGCChange);

    selector_ = new ZuSelector(bar_, ZuString("presets"), nullptr, false);
    for (const char* name : kSlotNames) selector_->AddItem(ZuContent::FromString(ZuString(name), kTextContent));
    selector_->BindSelection(ZuValueBinding<int32_t>::External(*plugin_->SelectedSlotStorage()), false);
    selector_->SetHelp(T(
        "<name>Presets selector</name> defines current preset. The plugin can handle multiple presets at once. When "
        "you change any parameter, only current preset is modified. All presets are stored in the project. This way "
        "you can easily check changes and find the best settings for your case. Preset selection is not "
        "automatable."));
    selector_->changeEvent.Connect(this, &Frame::OnSlotChange);
    row->Add(selector_);

    BarButton(bar_, row, "AH", ZuContent::FromString(ZuString("A/B"), kTextContent),
              "<name>A/B button</name> switches between this and previous preset. You can do the same thing by "
              "clicking on particular preset, but this makes it easier letting you close your eyes and listen, hence "
              "avoiding prejudice.")
        ->clickEvent.Connect(this, &Frame::OnABButton);
    BarButton(bar_, row, "Morph", IconContent("arrow"),
              "<name>Morph button</name> let's morph between ABCD settings. Note that if you have selected e.g. A "
              "setting, you will actually change it, so it is suitable to select for example E settings and then use "
              "morphing. Also note that there are parameters which cannot be morphed.")
        ->clickEvent.Connect(this, &Frame::OnMorph);
    BarButton(bar_, row, "copy", IconContent("clipboardcopy"),
              "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other presets and "
              "upsampling settings are not copied.")
        ->clickEvent.Connect(this, &Frame::OnCopy);
    BarButton(bar_, row, "paste", IconContent("clipboardpaste"),
              "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current preset.")
        ->clickEvent.Connect(this, &Frame::OnPaste);
    // Equal weights would give every control the widest one's width: the bar alone would
    // set the editor's width. Each grows from its own width instead.
    for (int32_t i = 0; i < bar_->ChildCount(); ++i) bar_->Child(i)->SetFlag(ZuControlFlag::RatioFromMinimalSize, true);
}

void Frame::RefreshSlotSelector() {
    if (!selector_) return;
    selector_->BindSelection(ZuValueBinding<int32_t>::External(*plugin_->SelectedSlotStorage()), false);
    selector_->Invalidate();
}

void Frame::UpdateChannelModeButton() { menus_.UpdateChannelModeButton(); }

void Frame::OnSlotChange(ZuOnNotifyParams*) {
    plugin_->OnChangePreset();
    RefreshSlotSelector();
}

void Frame::OnABButton(ZuOnClickParams*) {
    const int32_t previous = plugin_->GetPreviousSlot();
    plugin_->SetSelectedSlot(previous >= 0 ? previous : 1);
    RefreshSlotSelector();
    plugin_->OnChangePreset();
}

void Frame::OnAGCChange(ZuOnClickParams*) {
    if (!agc_) return;
    plugin_->SetGainCompensationWanted(agc_->IsSwitched());
}

void Frame::OnMorph(ZuOnClickParams*) {
    try {
        PluginAction morph = gPresetMorph.load();
        if (!morph) NotAvailable();
        morph(*plugin_, editor_);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), editor_);
    }
}

void Frame::OnCopy(ZuOnClickParams*) { plugin_->CopySettings(); }
void Frame::OnPaste(ZuOnClickParams*) { plugin_->PasteSettings(); }

void Frame::OnSettingsButton(ZuOnItemParams<ZuCaptionButton*>*) { ShowMainMenu(); }

ZuMenu* Frame::BuildMainMenu() {
    auto* menu = new ZuMenu(nullptr, ZuString("MixerModeMenu"));
    plugin_->ReplaceMainMenu(menu);
    auto add = [&](const ZuString& caption, const ZuString& help, int32_t icon, int32_t command) {
        auto* item = new ZuMenuItem(caption, icon, command);
        item->help = help;
        item->ChosenEvent.Connect(this, &Frame::OnMenuChoice);
        menu->AddItem(item);
    };
    const ZuMakerAddresses& addresses = ZuMakerAddresses::Get();
    const int32_t process = Icon("process");
    add(T("Settings"), T("Displays plugin processing settings defining mostly audio quality and performance."),
        process, Settings);
    add(T("MIDI settings"), T("Displays a setup for external MIDI controllers."), process, MidiSettings);
    add(T("Style"), T("Shows a style configuration, which defines appearance and size of the plugin."),
        Icon("eye"), Style);
    menu->AddSeparator();
    if (editor_ && (editor_->GetFlag(ZuControlFlag::ResizableX) || editor_->GetFlag(ZuControlFlag::ResizableY)))
        add(T("Set default editor size"),
            T("Sets current size of the GUI as default for all new instances of this plugin."), process, DefaultSize);
    add(T("Set default settings"),
        T("Sets current settings as defaults which will be used everytime the plugin is open."), process,
        DefaultSettings);
    menu->AddSeparator();
    const ZuString modeHelp =
        T("Changes the editor mode for all instances of the plugin, the change may need restart of your host.");
    for (int32_t mode = 0; mode < 2; ++mode)
        add(T(kEditorModes[mode]), modeHelp,
            Icon(plugin_->GetEditorMode() == mode ? "checkboxon" : "checkboxoff"), ModeSliders + mode);
    menu->AddSeparator();
    add(T("Check for updates"), T("Checks Quillstone server for potential updates."), process, CheckUpdates);
    ZuString home = T("Opens ");
    home += addresses.web;
    add(T("Home"), home, Icon("www"), Home);
    add(T("Audio tutorials"), T("Opens Quillstone audio processing tutorials page."), Icon("www"), Tutorials);
    add(T("Contact support"), T("Lets you write a message to Quillstone."), Icon("pencil"), ContactSupport);
    ZuString mail = T("Opens ");
    mail += addresses.mail;
    mail += T(" in your mail client.");
    add(T("Mail support"), mail, Icon("mail"), MailSupport);
    return menu;
}

void Frame::ShowMainMenu() {
    try {
        ZuMenu* menu = BuildMainMenu();
        ZuControl* anchor = editor_ ? editor_->FindCaptionButtonControl(settingsButton_) : nullptr;
        menu->PopupAtControl(anchor ? anchor : editor_, editor_, nullptr);
        menu->OpenWindow(editor_);
        if (menu->GetFlag(ZuControlFlag::NativeWindow)) menu->ShowModalNoWait(editor_ ? editor_ : ZuControl::KeepOwner());
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), editor_);
    }
}

void Frame::OnMenuChoice(ZuOnNotifyParams*) {
    auto* menu = dynamic_cast<ZuMenu*>(plugin_->GetMainMenu());
    if (!menu || menu->chosenValue < 0) return;
    RunCommand(menu->chosenValue);
}

void Frame::RunCommand(int32_t command) {
    try {
        RunCommandUnguarded(command);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), editor_);
    }
}

void Frame::SetDefaultSettingsToCurrent() {
    ZuXMLItem settings;
    settings.SetName("Settings");
    ZuStoreContext context;
    context.storing = true;
    context.item = &settings;
    plugin_->Store(context);
    ZuGlobalConfiguration::StoreDefaultSettings(settings);
}

bool Frame::SetDefaultSizeToCurrent() {
    if (!editor_) return false;
    SetDefaultEditorSize();
    return true;
}

void Frame::SetDefaultEditorSize() {
    int32_t width = 0, height = 0;
    ZuSpecialEventTarget::EditorSize(*editor_, width, height);
    ZuGlobalConfiguration::SetDefaultSize(plugin_->GetName(), ZuVector2DT<int>{width, height});
}

void Frame::RunCommandUnguarded(int32_t command) {
    const ZuMakerAddresses& at = ZuMakerAddresses::Get();
    const ZuString product = plugin_->GetName();
    switch (command) {
    case MidiSettings:
        if (ZuAdapterEditor* editor = ZuAdapterEditor::Of(*plugin_)) editor->OpenControllerEditor();
        return;
    case Style: target_.OnEditStyle(nullptr); return;
    case Home: ZuFileSystem::OpenURL(at.web.Concat(ProductPage(product))); return;
    case ContactSupport: {
        PluginAction note = gSendNote.load();
        if (!note) NotAvailable();
        note(*plugin_, editor_);
        return;
    }
    case MailSupport: ZuFileSystem::SendMail(at.mail, product); return;
    case Tutorials: ZuFileSystem::OpenURL(at.web.Concat(ZuString("/audiotutorials/"))); return;
    case CheckUpdates: ZuRunUpdateCheck(product, editor_); return;
    case Settings: OpenSettingsWindow(); return;
    case DefaultSize: {
        if (!SetDefaultSizeToCurrent()) return;
        ZuMessageDialogWindow::ShowInformation(
            ZuContent::FromString(T("Default editor size has successfuly been set."), kTextContent), editor_);
        return;
    }
    case DefaultSettings:
        SetDefaultSettingsToCurrent();
        ZuMessageDialogWindow::ShowInformation(
            ZuContent::FromString(T("Default settings have successfuly been set."), kTextContent), editor_);
        return;
    case ModeSliders:
    case ModeKnobs: {
        const int32_t mode = command - ModeSliders;
        plugin_->SetEditorMode(mode);
        ZuGlobalConfiguration::SetEditorMode(ZuString(kEditorModes[mode]));
        // The rebuild deletes this frame: it runs after the handler.
        plugin_->RequestEditorRebuild();
        return;
    }
    default: return;
    }
}

Plugin::SettingsWindow* Frame::OpenSettingsWindow() {
    auto* window = new Plugin::SettingsWindow(plugin_);
    plugin_->ReplaceSettingsWindow(window);
    window->SetChannelModeRefresh(&RefreshModeButton, this);
    window->notifyEvent.Connect(this, &Frame::OnSettingsClosed);
    window->Show();
    return window;
}

void Frame::OnSettingsClosed(ZuOnNotifyParams*) { UpdateChannelModeButton(); }
