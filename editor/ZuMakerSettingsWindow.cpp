/*
 * Builds a window of check boxes from the plug-in's and the configuration's present state and
 * carries each change back to where it takes effect. The constructor creates the panels, gives the
 * boxes their state and only then connects the handlers, so filling the window changes no setting.
 * A handler reads the new state from the event's sender through Checked or Position. The channel
 * modes and protections are groups in which a box's position is the setting's number, so table
 * order, insertion order and plug-in numbering must agree. Handlers that re-initialise processing
 * keep the plug-in suspended meanwhile.
 */
#include "editor/ZuMakerSettingsWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/ZuStringFormatter.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "editor/ZuMakerAddresses.h"
#include "editor/ZuSettingsCallbacks.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "module/config/ZuConfiguration.h"

#include <atomic>

using Window = ZuQuillstoneAudioEffectPlugin::SettingsWindow;

namespace {

constexpr uint32_t kTextContent = 0x18;
// Must match the number of modes the plug-in accepts and stay even: the grid has kModes / 2 rows,
// and with 7 modes index 6 would land in a third column (6 / 3 = 2).
constexpr int32_t kModes = 8;

struct Protection {
    const char* name;
    const char* explanation;
};
// A row's index is passed to ProtectionBlockSize and, through the box's position, to
// SetAutomationProtection. Moving a row would show a text beside another protection's setting; a
// missing row would leave null texts.
constexpr Protection kProtections[ZuQuillstoneAudioEffectPlugin::kProtectionCount] = {
    {"Minimal protection", "Minimal quality, minimal CPU hit."},
    {"Normal protection", "Normal quality, average CPU hit, usually good enough."},
    {"High protection", "High quality, higher CPU hit."},
    {"Very high protection", "Very high quality, very high CPU hit, artifacts very rare."},
    {"Extreme protection", "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations."},
};

struct Mode {
    const char* name;
    const char* explanation;
};
// The row index is the channel mode itself: "Mid" in row 3 is checked when GetChannelMode()
// returns 3, and choosing it calls SetChannelMode(3).
constexpr Mode kChannelModes[kModes] = {
    {"Left + Right", "Default setting for stereo (or mono) processing."},
    {"Left", "Processes the left channel only."},
    {"Right", "Processes the right channel only."},
    {"Mid", "Processes mono content."},
    {"Side", "Processes stereo content."},
    {"Mid + Side", "Processes mono & stereo contents separately."},
    {"Left + Right (neg)", "Processes both channels, but inverts the right one."},
    {"Surround", "Surround processing of up to 8 channels."},
};

ZuString T(const char* text) { return ZuTranslate(ZuString(text)); }

ZuPanel* AddPanel(ZuLayout* grid, ZuControl* window, const char* name, const char* caption) {
    auto* panel = new ZuPanel(window, ZuString(name), true);
    panel->SetCaption(T(caption), ZuCaptionType::Normal);
    grid->Add(panel);
    return panel;
}

// Null params, a sender that is no check box and a state other than on all count as unchecked, so
// a handler called without an event switches its setting off.
bool Checked(ZuOnNotifyParams* params) {
    auto* box = params ? dynamic_cast<ZuCheckBox*>(params->sender) : nullptr;
    return box && box->GetState() == ZuCheckBoxOn;
}

// The box the event came from when it is a member, else the group's current one.
int32_t Position(ZuCheckBoxGroup& group, ZuOnNotifyParams* params) {
    auto* box = params ? dynamic_cast<ZuCheckBox*>(params->sender) : nullptr;
    // Choosing another box also takes the check from the old one. An event from the box that lost
    // it yields -1, so it cannot choose the old mode again.
    if (box && box->GetState() != ZuCheckBoxOn) return -1;
    return group.members.Find(box ? box : group.GetCurrent());
}

void ShowErrorOf(const ZuException& e, ZuControl* owner) {
    ZuMessageDialogWindow::ShowError(e.Message(), owner);
}

// Atomic because registration and use need not happen on the same thread. It stays null until
// SetRun is called.
std::atomic<ZuMakerExchange::RunFunction> gExchangeRun{nullptr};

} // namespace

ZuString ZuMakerExchange::ServiceAddress() {
    return ZuMakerAddresses::Get().exchange.Concat(ZuString("/zuonlinepresetexchange.php"));
}

void ZuMakerExchange::SetRun(RunFunction run) noexcept { gExchangeRun.store(run); }

void ZuMakerExchange::ApplyAddress(ZuQuillstoneAudioEffectPlugin& plugin, bool on) {
    // The preset manager's address doubles as the on/off state: the constructor checks the
    // exchange box when that address is not empty.
    const ZuString address = on ? ServiceAddress() : ZuString();
    plugin.SetExchangeAddress(address);
    plugin.GetPresetManager().exchangeAddress = address;
}

void ZuMakerExchange::Run(ZuQuillstoneAudioEffectPlugin& plugin, ZuControl* settingsWindow) {
    // Loaded once, so the pointer tested is the pointer called even if SetRun replaces it in
    // between.
    RunFunction run = gExchangeRun.load();
    if (!run) ZuRaiseFixed(ZuException::NotImplemented, "The online preset exchange is not available.");
    run(plugin, settingsWindow);
}

Window::SettingsWindow(ZuQuillstoneAudioEffectPlugin* plugin)
    : ZuWindow(nullptr, ZuString("Settings"), T("Settings"), false), plugin_(plugin) {
    auto* grid = new ZuLayoutGrid(this, 1, 0);

    ZuPanel* general = AddPanel(grid, this, "general", "General settings");
    // The box mirrors the address the running plug-in has now, not the "OnlinePresetExchange"
    // attribute that OnExchange stores.
    exchange_ = AddBox(general, "enableonlinepresetexchange",
                       T("<p><b>Enable online preset exchange</b><p>This feature shares your presets and receives "
                         "presets from other users."),
                       !plugin_->GetPresetManager().exchangeAddress.IsEmpty());
    exchange_->changeEvent.Connect(this, &SettingsWindow::OnExchange);
    exchangeNow_ = new ZuButton(general, ZuString("onlinepresetexchangenow"),
                                ZuContent::FromString(T("Exchange now!"), kTextContent));
    exchangeNow_->clickEvent.Connect(this, &SettingsWindow::OnOnlinePresetExchangeNow);
    (new ZuLayoutSide(general, ZuLayoutSide::Top))->Add(exchangeNow_);
    confirmations_ = AddBox(general, "showconfirmations",
                            T("<p><b>Show confirmations for destructive actions</b><p>Should a confirmation window "
                              "be shown when reseting settings etc.?"),
                            ZuPluginConfiguration::IsConfirmationEnabled());
    confirmations_->changeEvent.Connect(this, &SettingsWindow::OnConfirmations);
    if (plugin_->GetFeatures().upsampling) {
        upsampling_ = AddBox(general, "hqupsampling",
                             T("<p><b>High-quality upsampling</b><p>Provides maximum quality when upsampling, but "
                               "requires more CPU and induces latency."),
                             plugin_->IsHighQuality());
        upsampling_->changeEvent.Connect(this, &SettingsWindow::OnUpsampling);
    }
    tablet_ = AddBox(general, "TabletMode",
                     T("<p><b>Tablet mode</b><p>Enables better support for tablets at the expense of worse support "
                       "for mouse."),
                     ZuControl::GetTabletMode());
    tablet_->changeEvent.Connect(this, &SettingsWindow::OnTablet);
    surround_ = AddBox(general, "SurroundActivated",
                       T("<p><b>Activate surround</b><p>You may disable surround for some older hosts, which do not "
                         "support surround compliant plugins."),
                       ZuPluginConfiguration::IsSurroundEnabled());
    surround_->changeEvent.Connect(this, &SettingsWindow::OnSurround);

    // The modes in two columns of four: in one column the window is taller than a small screen.
    ZuPanel* channel = AddPanel(grid, this, "Channel", "Channel mode");
    auto* modes = new ZuLayoutGrid(channel, 2, kModes / 2);
    const int32_t mode = plugin_->GetChannelMode();
    for (int32_t i = 0; i < kModes; ++i) {
        ZuString markup("<p><b>");
        markup += T(kChannelModes[i].name);
        markup += "</b><p>";
        markup += T(kChannelModes[i].explanation);
        // Created without a row of its own, since the modes grid places it in a cell just below.
        ZuCheckBox* box = AddBox(channel, "", markup, i == mode, false);
        // Fills the first column downwards, then the second: mode 5 goes to column 5 / 4 = 1, row
        // 5 % 4 = 1.
        modes->SetCell(i / (kModes / 2), i % (kModes / 2), box);
        channelGroup_.Add(box);
        box->changeEvent.Connect(this, &SettingsWindow::OnChannelMode);
    }

    ZuPanel* modulator = AddPanel(grid, this, "Modulator", "Automation protection");
    // The plug-in reports a block size, not a protection number, so the checked box is found by
    // comparing sizes. A size that matches no protection leaves the whole group unchecked.
    const int32_t block = plugin_->GetMaxLFOBlockSize();
    for (int32_t i = 0; i < ZuQuillstoneAudioEffectPlugin::kProtectionCount; ++i) {
        const ZuString markup =
            ZuFormat(ZuString("<p><b>{0}</b><p>{1}"), T(kProtections[i].name), T(kProtections[i].explanation));
        ZuCheckBox* box = AddBox(modulator, "", markup, ZuQuillstoneAudioEffectPlugin::ProtectionBlockSize(i) == block);
        protectionGroup_.Add(box);
        box->changeEvent.Connect(this, &SettingsWindow::OnProtection);
    }
}

Window::~SettingsWindow() {
    // The boxes go with the window's children; the groups must not reach them afterwards.
    channelGroup_.Clear();
    protectionGroup_.Clear();
}

// The box owns its check value and is not bound to the setting, so a click reaches the plug-in
// only through the handler the caller connects.
ZuCheckBox* Window::AddBox(ZuControl* panel, const char* name, const ZuString& markup, bool checked, bool row) {
    auto* box = new ZuCheckBox(panel, ZuString(name), FromStml(markup),
                               ZuValueBinding<int8_t>::Own(checked ? ZuCheckBoxOn : ZuCheckBoxOff));
    if (row) (new ZuLayoutSide(panel, ZuLayoutSide::Top))->Add(box);
    return box;
}

void Window::OnExchange(ZuOnNotifyParams* params) {
    const bool on = Checked(params);
    try {
        // The whole configuration is loaded, one attribute changed and the whole saved again,
        // which keeps the other stored settings.
        ZuXMLItem configuration;
        ZuPluginConfiguration::Load(configuration);
        configuration.SetAttributeInt("OnlinePresetExchange", on ? 1 : 0);
        ZuPluginConfiguration::Save(configuration);
    } catch (const ZuException& e) {
        ShowErrorOf(e, this);
    }
    // Outside the try block on purpose of order: when saving fails with a ZuException the user
    // sees the message, and the choice still applies to the running plug-in.
    ZuMakerExchange::ApplyAddress(*plugin_, on);
}

void Window::OnOnlinePresetExchangeNow(ZuOnClickParams*) {
    try {
        ZuMakerExchange::Run(*plugin_, this);
    } catch (const ZuException& e) {
        ShowErrorOf(e, this);
    }
}

void Window::OnConfirmations(ZuOnNotifyParams* params) {
    try {
        ZuPluginConfiguration::SetConfirmationEnabled(Checked(params));
    } catch (const ZuException& e) {
        ShowErrorOf(e, this);
    }
}

void Window::OnUpsampling(ZuOnNotifyParams* params) {
    // The oversamplers take the quality at their set-up: blocks are silence until it is done.
    ZuAudioPlugin::SuspendedScope quiet(*plugin_);
    // The quality has to be set before InitProcessing, which sets up processing with it. The
    // suspension lasts until the function returns, so it covers both calls.
    plugin_->SetHighQuality(Checked(params));
    plugin_->InitProcessing();
}

void Window::OnTablet(ZuOnNotifyParams* params) {
    const bool on = Checked(params);
    ZuControl::SetTabletMode(on);
    ZuPluginConfiguration::SaveTabletMode(on);
}

void Window::OnSurround(ZuOnNotifyParams* params) { ZuOnSurroundChange(Checked(params), this); }

void Window::OnChannelMode(ZuOnNotifyParams* params) {
    const int32_t mode = Position(channelGroup_, params);
    // The same mode again re-initialises nothing (the blocks would fall silent for nothing).
    if (mode < 0 || mode >= kModes || mode == plugin_->GetChannelMode()) return;
    {
        // Blocks are silence until the re-initialisation is done: the audio thread never
        // waits for these locks.
        ZuAudioPlugin::SuspendedScope quiet(*plugin_);
        {
            // Both locks are held while the mode and the pass-through delay change together. They
            // are taken editor first, then processing; code that needs both must keep this order,
            // or two threads can deadlock.
            ZuScopedLock editor(plugin_->GetEditorLock());
            ZuScopedLock processing(plugin_->GetProcessingLock());
            plugin_->SetChannelMode(mode);
            plugin_->ResetPassThroughDelay();
        }
        // Runs with both locks released but still suspended, so the editor is not held up during
        // the set-up and no block is processed with a half-changed mode.
        plugin_->InitProcessing();
    }
    // Called after the suspension has ended, so the display's redraw does not lengthen the
    // silence. The callback is optional and gets its context back as it was given.
    if (modeRefresh_) modeRefresh_(modeContext_);
}

void Window::OnProtection(ZuOnNotifyParams* params) {
    plugin_->SetAutomationProtection(Position(protectionGroup_, params));
}
