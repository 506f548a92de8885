#pragma once
// The host-facing plug-in class every product of the family shares: eight complete setting
// slots A to H, the upsampling factor with its quality and automatic-gain switches, and their
// keys in the state document. The editor and its controls come with the GUI.

#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"
#include "presets/exchange/ZuExchangeSettings.h"
#include "values/number/ZuValueNumber.h"
#include "io/xml/ZuXMLItem.h"

#include <atomic>
#include <cstdint>

class ZuExchangeProgress;
struct ZuSubmissionAuthor;

class ZuQuillstoneAudioEffectPlugin : public ZuAudioEffectPluginStateAdapter {
public:
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kProtectionCount = 5;

    // The corner-morphing window over slots A to D (editor/ZuABCDEditor.h).
    class ABCDEditor;
    // The window of general settings (editor/ZuMakerSettingsWindow.h).
    class SettingsWindow;
    // The maker's editor window: the adapter's editor window unchanged (editor/ZuPluginEditor.h).
    class ZuCustomEditor;

    // What the editor library adds to every product's editor: its header, bottom bar and main
    // menu (editor/ZuMakerEditor.h). Installed once; none: the plain adapter editor.
    class EditorFrameSupport {
    public:
        virtual ~EditorFrameSupport() = default;
        virtual void CreateContents(ZuQuillstoneAudioEffectPlugin& plugin) = 0;
        // The editor built anew (GUI thread, from RequestEditorRebuild).
        virtual void RebuildEditor(ZuQuillstoneAudioEffectPlugin& plugin) = 0;
        // The GUI object with the maker's default skin.
        virtual bool InitializeWindows(ZuQuillstoneAudioEffectPlugin& plugin) = 0;
    };
    static void SetEditorFrameSupport(EditorFrameSupport* support) noexcept;

    ZuQuillstoneAudioEffectPlugin();
    ~ZuQuillstoneAudioEffectPlugin() override;

    // The adapter's creation, then every slot holds the settings it started with.
    void Initialize(const ZuString& productName, const ZuString& makerName, ZuPluginCallFunction entry,
                    int32_t editorWidth, int32_t editorHeight);

    // The maker keys and the other slots, then the adapter's layers.
    void Store(const ZuStoreContext& context) override;

    // Keeps the live settings in the current slot and loads the selected one.
    void OnChangePreset();

    // The adapter's handling, then the program's slot (its signed byte modulo 8) is kept for
    // the preset worker: a switch stores and loads whole settings, which the audio thread that
    // delivers MIDI never does. The worker hands it to the GUI thread while the GUI object
    // exists (the slot selector is a control), else switches itself under the editor lock.
    void ProcessProgramChange(int32_t o, double t, int32_t channel, int32_t program) override;
    // A kept program switch now (GUI thread or worker): the selector shows it, then the switch.
    void ApplyPendingProgram();
    bool IsProgramPending() const noexcept { return programPending_.load(std::memory_order_acquire); }
    // The slot selector's refresh, set by the editor frame while the selector exists.
    void SetSlotSelectorRefresh(void (*refresh)(void*), void* context) noexcept {
        slotRefresh_ = refresh;
        slotRefreshContext_ = context;
    }

    // The online exchange's address (empty: the exchange is off).
    const ZuString& GetExchangeAddress() const noexcept { return exchangeAddress_; }
    void SetExchangeAddress(const ZuString& address) { exchangeAddress_ = address; }

    // The editor header's contents after the adapter's own; the frame goes before the
    // contents it refers to.
    void CreateEditorContents() override;
    void ClearEditorContents() override;
    // The GUI object with the maker's default skin ("Style.cfg", else "Silver").
    bool InitializeZuWindows() override;
    // Posts the editor's rebuild to the GUI thread: the handler that asks may be the frame's.
    void RequestEditorRebuild();
    // Where the slot selector keeps its value.
    int32_t* SelectedSlotStorage() noexcept { return &selectedSlot_; }

    // The popups the editor frame opens outlive a menu choice: the plug-in owns them. A new one
    // deletes the one before; the destructor deletes what is left.
    void ReplaceMainMenu(ZuObject* menu);
    void ReplaceSettingsWindow(ZuObject* window);
    void ReplaceEditorFrame(ZuObject* frame);
    ZuObject* GetMainMenu() const noexcept { return mainMenu_; }
    ZuObject* GetSettingsWindow() const noexcept { return settingsWindow_; }
    ZuObject* GetEditorFrame() const noexcept { return editorFrame_; }

    // What ABCD morphing needs of the editor, installed by the editor library: the morphing
    // window run modally (its result, 1 accepted) and a yes/no question without title. sender
    // is the morph button's, or null.
    struct MorphSeam {
        int32_t (*runWindow)(ZuQuillstoneAudioEffectPlugin& plugin, ZuObject* sender) = nullptr;
        bool (*askQuestion)(const ZuString& text, ZuObject* sender) = nullptr;
    };
    static void SetMorphSeam(const MorphSeam& seam) noexcept;
    // The morph button's handler: the current slot keeps the settings from before the morph,
    // and gets them back unless the window accepted the morph. Accepted from one of A to D, the
    // user may move on to slot E so that the four corners stay as they were. Guarded.
    void OnPresetMorph(ZuOnNotifyParams* params = nullptr);

    // Position 0..4 of the protection choices ("Minimal" .. "Extreme"); others change nothing.
    void SetAutomationProtection(int32_t position);
    static int32_t ProtectionBlockSize(int32_t position) noexcept;

    // Applies the upsampling value to the plug-in (re-initialises only when it changed).
    void UpdateUpsamplingFactor();

    // -- The maker's services, for the editor's settings window and main menu. Addresses and
    // the check code's multiplier come from ZuExchangeSettings::Load at every call.
    // At editor set-up: "OnlinePresetExchange" (written as 0 when missing) switches the preset
    // manager's exchange address on.
    void SetUpOnlineExchange();
    // The settings window's check box: the configuration key and the address together.
    void OnOnlinePresetExchangeChange(bool checked);
    // "Exchange now!": one exchange at the exchange address whatever the switch says; the
    // number of presets added. Raises the exchange's message.
    int32_t ExchangePresetsNow(ZuExchangeProgress* progress);
    // "Contact support": the note with subject product name + " (prog)" in upper case; raises
    // "You did not specify any note.", the service's refusal or the client's error.
    void PostNote(const ZuString& email, const ZuString& text);
    // The current settings as a submitted preset ("TESTINGPRESET" with the author), subject
    // product name + " (preset)" in upper case; raises as PostNote does.
    void PostPreset(const ZuSubmissionAuthor& author);
    // "Mail support": the support address with the product name as subject; false when the
    // desktop could not open a mail.
    bool OpenMailClient();

    int32_t GetCurrentSlot() const noexcept { return currentSlot_; }
    int32_t GetSelectedSlot() const noexcept { return selectedSlot_; }
    void SetSelectedSlot(int32_t slot) noexcept { selectedSlot_ = slot; }
    int32_t GetPreviousSlot() const noexcept { return previousSlot_; }
    const ZuXMLItem& GetSlot(int32_t index) const { return slots_[index]; }
    ZuValueNumber<int, int, 1, 0>& GetUpsamplingValue() noexcept { return upsampling_; }

protected:
    void RunWorkerTasks() override;

private:
    void OnProgramEvent(ZuOnNotifyParams* params);
    void OnRebuildEvent(ZuOnNotifyParams* params);

    // The maker's plain keys; a load sets them under both locks, the blocks kept silent (the
    // block road reads what they set).
    void StoreMakerKeys(const ZuStoreContext& context);
    // A loaded document whose maker keys leave the upsampling and the gain compensation as they
    // are: only its slot index is read, and no block is paused for it.
    bool MakerKeysKeepProcessing(const ZuXMLItem& item) const;
    void LoadSlotIndex(const ZuXMLItem& item);
    // The other setting slots' documents: only host threads touch them, so they are copied under
    // the editor lock alone and no block waits for the copies.
    void StoreSlotDocuments(const ZuStoreContext& context);
    void StoreSlot(int32_t index);
    // Loads a copy of slot index into the plug-in.
    void LoadSlot(int32_t index);

    int32_t currentSlot_ = 0;
    int32_t selectedSlot_ = 0;
    int32_t previousSlot_ = -1;
    ZuXMLItem slots_[kSlotCount];
    // Without the upsampling feature it stays 1, and the frame never oversamples.
    ZuValueNumber<int, int, 1, 0> upsampling_;
    std::atomic<int32_t> pendingSlot_{0};
    std::atomic<bool> programPending_{false};
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> programEvent_;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> rebuildEvent_;
    void (*slotRefresh_)(void*) = nullptr;
    void* slotRefreshContext_ = nullptr;
    ZuObject* mainMenu_ = nullptr;
    ZuObject* settingsWindow_ = nullptr;
    ZuObject* editorFrame_ = nullptr;
    ZuString exchangeAddress_;
};
