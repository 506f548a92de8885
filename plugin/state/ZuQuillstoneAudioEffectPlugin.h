#pragma once
// The host-facing plug-in class every product of the family shares: eight complete setting
// slots A to H, the upsampling factor with its quality and automatic-gain switches, and their
// keys in the state document. The editor and its controls come with the GUI.

#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"
#include "presets/exchange/ZuExchangeSettings.h"
#include "values/number/ZuValueNumber.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>

class ZuExchangeProgress;
struct ZuSubmissionAuthor;

class ZuQuillstoneAudioEffectPlugin : public ZuAudioEffectPluginStateAdapter {
public:
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kProtectionCount = 5;

    // The corner-morphing window over slots A to D (editor/ZuABCDEditor.h).
    class ABCDEditor;

    ZuQuillstoneAudioEffectPlugin();
    ~ZuQuillstoneAudioEffectPlugin() override;

    // The adapter's creation, then every slot holds the settings it started with.
    void Initialize(const ZuString& productName, const ZuString& makerName, ZuPluginCallFunction entry,
                    int32_t editorWidth, int32_t editorHeight);

    // The maker keys and the other slots, then the adapter's layers.
    void Store(const ZuStoreContext& context) override;

    // Keeps the live settings in the current slot and loads the selected one.
    void OnChangePreset();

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
    bool OpenSupportMail();

    int32_t GetCurrentSlot() const noexcept { return currentSlot_; }
    int32_t GetSelectedSlot() const noexcept { return selectedSlot_; }
    void SetSelectedSlot(int32_t slot) noexcept { selectedSlot_ = slot; }
    int32_t GetPreviousSlot() const noexcept { return previousSlot_; }
    const ZuXMLItem& GetSlot(int32_t index) const { return slots_[index]; }
    ZuValueNumber<int, int, 1, 0>& GetUpsamplingValue() noexcept { return upsampling_; }

private:
    // The maker's plain keys; a load sets them under both locks, the blocks kept silent (the
    // block road reads what they set).
    void StoreMakerKeys(const ZuStoreContext& context);
    // The other setting slots' documents: only host threads touch them, so they are copied under
    // the editor lock alone and no block waits for the copies.
    void StoreSlotDocuments(const ZuStoreContext& context);
    void StoreSlot(int32_t index);

    int32_t currentSlot_ = 0;
    int32_t selectedSlot_ = 0;
    int32_t previousSlot_ = -1;
    ZuXMLItem slots_[kSlotCount];
    ZuValueNumber<int, int, 1, 0> upsampling_;
};
