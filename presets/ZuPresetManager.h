#pragma once
// A library of named presets for one target, kept in one preset file in the user's data
// folder. The manager holds no copy of the file: every step reads it afresh.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuException.h"
#include "core/ZuList.h"
#include "core/ZuRandomSeed.h"
#include "core/ZuString.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>
#include <type_traits>
#include <utility>

class ZuContent;
class ZuControl;
class ZuExchangeProgress;
struct ZuExchangeSettings;
class ZuPresetFolderItem;
class ZuPresetWindow;

class ZuStream;

// What one packed preset and one exchange reply may cost before they are refused. A preset
// holds one plug-in's settings (tens of kilobytes, some hundred elements); a reply holds at
// most some ten thousand packed presets, each an element with a few attributes and its text.
namespace ZuPresetLimits {
constexpr ZuXMLLimits::Bounds PackedPreset{ZuXMLLimits::MaxDepth, int64_t(1) << 16, ZuXMLLimits::MaxDocumentBytes / 8};
constexpr ZuXMLLimits::Bounds ExchangeReply{ZuXMLLimits::MaxDepth, int64_t(1) << 17, ZuXMLLimits::MaxDocumentBytes / 4};
} // namespace ZuPresetLimits

class ZuPresetManagerBase : public ZuEventTarget {
public:
    ZuPresetManagerBase() = default;
    ~ZuPresetManagerBase() override = default;

    // prefix + "presets.xml".
    ZuString GetPresetsFileName() const;
    // The user's application-data folder joined with the file name.
    ZuString GetPresetsFilePath() const;
    // Appends the presets under element in preset order: its own "preset" children first,
    // then each "Directory" child's presets, recursively.
    static void CollectPresets(const ZuXMLItem* element, ZuList<ZuXMLItem*>& list);
    // The settings element of a preset: decoded when packed ("compressed": hex of zlib or of
    // plain XML), a copy otherwise.
    static void GetPresetData(const ZuXMLItem& preset, ZuXMLItem& out);
    // Hexadecimal text (either case) of a zlib-compressed or plain XML document into out,
    // within ZuPresetLimits::PackedPreset.
    static void DecodePackedText(const ZuString& text, ZuXMLItem& out);
    // Reads the preset file into document; false when it is missing or unreadable.
    bool ReadPresets(ZuXMLItem& document, ZuList<ZuXMLItem*>& presets) const;

    // The parents a mix over n presets takes besides its base: n / 2 (at most 8) in multi mode,
    // else the integer part of n^0.3333 within 1..5.
    static int32_t RandomMixParents(int32_t n, bool multi) noexcept;
    // Breeds a random mix from the preset file into out (which the file's folders "Randomizer"
    // and "Randomizer Multi" steer), with "ActivePreset" "Edit" = "1". Answers the number of
    // presets it chose from (0 without a file or with fewer than two); multi tells the mode.
    // Only the presets taken are decoded.
    int32_t BuildRandomMix(ZuXMLItem& out, bool& multi) const;

    // Packs every unpacked preset below root (depth first): name kept, "compressed" = "1", text
    // the upper-case hex of the zlib (level 9) compact "utf-8" document of the whole element.
    // Answers how many were packed, or 0 when it met a preset without "name" (then complete,
    // when given, is false; the presets before it stay packed).
    static int32_t PackPresets(ZuXMLItem& root, bool* complete = nullptr);
    // The packed text of one preset element as it stands.
    static ZuString PackedText(const ZuXMLItem& preset);
    // Writes root whole as the preset file (indented, "utf-8"), through a temporary file renamed
    // over the old one; the user's folder is made when missing.
    void SavePresetsFile(const ZuXMLItem& root) const;
    // Packs root and writes it; false (nothing written) when a preset without "name" stopped it.
    bool PackAndSavePresetsFile(ZuXMLItem& root) const;

    // Raises "Could not find required attribute (Name)." when a "Directory" the folder tree
    // would show below element (its "Directory" children, recursively) has no "Name".
    static void CheckFolderNames(const ZuXMLItem& element);
    // What an imported folder file must pass before it changes a document: its folder names,
    // and a trial write (a name the writer refuses would leave a document no save can write).
    static void CheckFolderFile(const ZuXMLItem& root);
    // The folder's children replaced by copies of source's children, in order; the folder keeps
    // its own name and attributes. The copies are made before anything is dropped.
    static void ReplaceFolderContent(ZuXMLItem& folder, const ZuXMLItem& source);

    // Asks for a new preset's name over owner, proposing "Preset " and count + 1, and sets it as
    // "name"; an empty answer asks again. False when cancelled or when no window side can ask;
    // replace answers true at once and keeps the name.
    static bool AskNewPresetName(ZuXMLItem* preset, int32_t count, ZuControl* owner, bool replace);

    // -- Online exchange. One exchange of this manager's preset file with the server at url:
    // receive, merge, send the own presets never offered; the number of presets added. progress
    // may be null; without settings, the global configuration's (ZuExchangeSettings::Load).
    // Defined with the network side (presets/exchange/ZuOnlineExchange.cpp), so only the
    // libraries that link zu_presets_exchange can call it and reach the network.
    int32_t PerformOnlineExchange(const ZuString& url, ZuExchangeProgress* progress);
    int32_t PerformOnlineExchange(const ZuString& url, ZuExchangeProgress* progress, const ZuExchangeSettings& settings);

    // The document side (ZuPresetExchangeMerge.cpp).
    // The reply body: hexadecimal text of a zlib-compressed or plain XML document, within
    // ZuPresetLimits::ExchangeReply.
    static void ParseExchangeReply(ZuStream& body, ZuXMLItem& received);
    // Drops the received presets below the local root's "ExchangeIndex" and merges the rest
    // with the next index (one past the highest received, saturated), which it gives back.
    // A received preset without "name" stops it: named false, nothing merged, 0.
    static int32_t MergeExchangeReply(ZuXMLItem& local, ZuXMLItem& received, ZuString& nextIndex, bool& named);
    // The copy of local to send: without exchanged and default-named ("Preset…") presets and
    // without bare folders; answers the presets left in it.
    static int32_t BuildExchangeOffer(const ZuXMLItem& local, ZuXMLItem& outgoing);
    // Merges a received folder into a local one; answers the presets added, recursively.
    static int32_t MergeExchangePresets(ZuXMLItem& local, const ZuXMLItem& received, const ZuString& newIndex);
    // Sets "ExchangeIndex" on the presets of folder and its "Directory" tree (only where there is
    // none unless force); answers how many it set.
    static int32_t AssignExchangeIndex(ZuXMLItem& folder, bool force, const ZuString& index);
    // An exchange is due when the address is set and the root has no "LastOnlineExchange" or
    // it lies more than the interval in days before now.
    bool IsExchangeDue(const ZuXMLItem& root, uint64_t nowSeconds) const;
    // The same against the preset file (a missing or broken one is due) and the local clock.
    bool IsExchangeDue() const;

    ZuString prefix;
    // "http://" + server + "/zuonlinepresetexchange.php" when the exchange is on, else empty.
    ZuString exchangeAddress;
    // Days between automatic exchanges.
    int32_t exchangeInterval = 7;
};

// Replaces document with the file at path when it exists and can be read, then lists its
// root "preset" children. A file that fails to parse leaves document and list as they were.
void ZuLoadHostPresetList(const ZuString& path, ZuXMLItem& document, ZuList<ZuXMLItem*>& list);

// What the GUI half (presets/gui) lends the headless manager; installed by
// ZuPresetWindow::Install. Without it the manager does no window work.
struct ZuPresetWindowServices {
    // Lays a control out again.
    void (*relayout)(ZuControl* control) = nullptr;
    // The control an event's sender is, or null.
    ZuControl* (*controlOf)(ZuObject* sender) = nullptr;
    // Bit 4: Ctrl held (the window system's input state).
    uint8_t (*inputState)() = nullptr;
    // Builds the preset window of manager for parent; may throw.
    ZuObject* (*create)(class ZuPresetManagerWindowSide& manager, ZuControl* parent) = nullptr;
    // Shows a window create made.
    void (*show)(ZuObject* window, ZuControl* parent) = nullptr;
    // The preset menu for control; true asks for the preset window.
    bool (*menu)(ZuPresetManagerWindowSide& manager, ZuControl* control, const ZuString& editHelp,
                 const ZuString& closeHelp) = nullptr;
    // The text-entry dialog over owner; true when confirmed (text then holds the answer).
    bool (*askText)(const ZuString& prompt, ZuString& text, ZuControl* owner) = nullptr;
};
ZuPresetWindowServices& ZuGetPresetWindowServices() noexcept;

// The manager's window side: what the preset window asks of a manager of any target type.
class ZuPresetManagerWindowSide : public ZuPresetManagerBase {
public:
    ZuPresetManagerWindowSide() = default;
    // Deletes the preset window when the manager owns it.
    ~ZuPresetManagerWindowSide() override;

    // The row of a preset: false leaves the preset out of the list.
    virtual bool PreviewPreset(ZuXMLItem* preset, ZuContent& content, ZuControl* window) = 0;
    // Writes the target's state into an empty preset element; false when cancelled.
    virtual bool StorePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace) = 0;
    virtual bool LoadPresetElement(const ZuXMLItem& preset, ZuControl* control) = 0;
    virtual int32_t GetPresetIndex() const noexcept = 0;
    virtual void SetPresetIndex(int32_t index) noexcept = 0;

    // "name", or "Unnamed preset" when it is empty; false when the preset has no "name".
    static bool CreatePresetNamePreview(ZuXMLItem* preset, ZuContent& content);

    // Makes the new window, drops the old one (when owned), shows the new one.
    void OpenPresetWindow(ZuControl* parent);
    // The owner's preset menu; true opened the window.
    bool ShowPresetsMenu(ZuControl* control);
    // Lays the refresh control out again, when there is one.
    void RefreshAfterLoad();

    // A control laid out again after every load that took; not owned.
    ZuControl* refreshControl = nullptr;
    // The caption button that opens the window, the one built last; not owned.
    ZuObject* presetsButton = nullptr;
    // The window opened last.
    ZuObject* presetWindow = nullptr;
    bool ownsWindow = true;
};

namespace ZuPresetTraits {
template <typename T, typename = void>
struct HasPreview3 : std::false_type {};
template <typename T>
struct HasPreview3<T, std::void_t<decltype(std::declval<T&>().CreatePresetPreview(
                          std::declval<ZuXMLItem*>(), std::declval<ZuContent&>(), std::declval<ZuControl*>()))>>
    : std::true_type {};
template <typename T, typename = void>
struct HasPreview2 : std::false_type {};
template <typename T>
struct HasPreview2<T, std::void_t<decltype(std::declval<T&>().CreatePresetPreview(std::declval<ZuXMLItem*>(),
                                                                                  std::declval<ZuContent&>()))>>
    : std::true_type {};
template <typename T, typename = void>
struct HasSave4 : std::false_type {};
template <typename T>
struct HasSave4<T, std::void_t<decltype(std::declval<T&>().SavePreset(std::declval<ZuXMLItem*>(), int32_t(),
                                                                      std::declval<ZuControl*>(), bool()))>>
    : std::true_type {};
template <typename T, typename = void>
struct HasSave1 : std::false_type {};
template <typename T>
struct HasSave1<T, std::void_t<decltype(std::declval<T&>().SavePreset(std::declval<ZuXMLItem*>()))>>
    : std::true_type {};

// A preview that answers nothing shows every preset.
template <typename F>
bool Answer(F&& call) {
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return true;
    } else {
        return static_cast<bool>(call());
    }
}
} // namespace ZuPresetTraits

// T provides LoadPreset(ZuXMLItem*, void* control) -> bool where presets are applied.
template <typename T>
class ZuPresetManagerT : public ZuPresetManagerWindowSide {
public:
    ZuPresetManagerT() = default;
    ~ZuPresetManagerT() override = default;

    bool ApplyPreset(const ZuXMLItem& preset, void* control) {
        bool loaded;
        if (const_cast<ZuXMLItem&>(preset).HasAttribute("compressed")) {
            ZuXMLItem settings;
            GetPresetData(preset, settings);
            loaded = target && target->LoadPreset(&settings, control);
        } else {
            loaded = target && target->LoadPreset(const_cast<ZuXMLItem*>(&preset), control);
        }
        if (!loaded) return false;
        changeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
        RefreshAfterLoad();
        return true;
    }

    bool SelectAdjacentPreset(void* control, int32_t delta) {
        ZuXMLItem document;
        ZuList<ZuXMLItem*> presets;
        if (!ReadPresets(document, presets)) return false;
        const int32_t n = presets.Count();
        int64_t i = static_cast<int64_t>(currentIndex) + delta;
        if (i < 0) i += 100 * static_cast<int64_t>(n);
        if (i < 0) i = 0;
        i %= n;
        ApplyPreset(*presets[static_cast<int32_t>(i)], control);
        currentIndex = static_cast<int32_t>(i);
        return true;
    }

    bool LoadRandomPreset(void* control) {
        ZuXMLItem document;
        ZuList<ZuXMLItem*> presets;
        if (!ReadPresets(document, presets)) return false;
        const int32_t i = static_cast<int32_t>(ZuRandomSeed::Next() % static_cast<uint32_t>(presets.Count()));
        ApplyPreset(*presets[i], control);
        currentIndex = i;
        return true;
    }

    // The preset file's prefix and the owner whose settings the presets hold.
    void SetName(const ZuString& name) { prefix = name; }
    const ZuString& GetName() const noexcept { return prefix; }
    void SetOwner(T* owner) noexcept { target = owner; }
    T* GetOwner() const noexcept { return target; }
    int32_t GetCurrentPresetIndex() const noexcept { return currentIndex; }
    void SetCurrentPresetIndex(int32_t index) noexcept { currentIndex = index; }

    // Writes "CurrentPresetIndex", or reads it (base 10) when it is there.
    void StoreCurrentPresetIndex(const ZuStorageContext& context) {
        if (context.storing) {
            context.item->SetAttributeInt("CurrentPresetIndex", currentIndex);
        } else if (context.item->HasAttribute("CurrentPresetIndex")) {
            currentIndex = static_cast<int32_t>(context.item->GetAttributeOrEmpty("CurrentPresetIndex").ToInteger());
        }
    }

    // A random mix of presets loaded into the target: 0 when nothing was loaded, else the number
    // of presets chosen from (squared in multi mode).
    int32_t GenerateRandomSettingsFromPresets() {
        ZuXMLItem mix;
        bool multi = false;
        const int32_t n = BuildRandomMix(mix, multi);
        if (n <= 0 || !target || !target->LoadPreset(&mix, refreshControl)) return 0;
        changeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
        RefreshAfterLoad();
        return multi ? n * n : n;
    }
    void OnGenerateRandomSettingsFromPresets(ZuOnNotifyParams*) {
        ZuGuardedVoid("ZuPresetManagerT::OnGenerateRandomSettingsFromPresets",
                      [&] { GenerateRandomSettingsFromPresets(); });
    }

    using PresetTree = ZuPresetFolderItem;
    using PresetWindow = ZuPresetWindow;

    // The preset buttons' handlers, each an outside entry; the click's sender is the control
    // passed on.
    void OnNextPreset(ZuOnClickParams* p) {
        ZuGuardedVoid("ZuPresetManagerT::OnNextPreset", [&] { SelectAdjacentPreset(SenderControl(p), 1); });
    }
    void OnPreviousPreset(ZuOnClickParams* p) {
        ZuGuardedVoid("ZuPresetManagerT::OnPreviousPreset", [&] { SelectAdjacentPreset(SenderControl(p), -1); });
    }
    // Ctrl held: a random preset; else the preset window.
    void OnPresetsButton(ZuOnClickParams* p) {
        ZuGuardedVoid("ZuPresetManagerT::OnPresetsButton", [&] {
            const ZuPresetWindowServices& services = ZuGetPresetWindowServices();
            if (services.inputState && (services.inputState() & 0x10)) LoadRandomPreset(SenderControl(p));
            else OpenPresetWindow(SenderControl(p));
        });
    }
    void OnPresetsButtonMenu(ZuOnClickParams* p) {
        ZuGuardedVoid("ZuPresetManagerT::OnPresetsButtonMenu", [&] { ShowPresetsMenu(SenderControl(p)); });
    }

    bool PreviewPreset(ZuXMLItem* preset, ZuContent& content, ZuControl* window) override {
        if constexpr (ZuPresetTraits::HasPreview3<T>::value) {
            return target && ZuPresetTraits::Answer([&] { return target->CreatePresetPreview(preset, content, window); });
        } else if constexpr (ZuPresetTraits::HasPreview2<T>::value) {
            (void)window;
            return target && ZuPresetTraits::Answer([&] { return target->CreatePresetPreview(preset, content); });
        } else {
            (void)window;
            return CreatePresetNamePreview(preset, content);
        }
    }
    bool StorePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace) override {
        if (!target) return false;
        if constexpr (ZuPresetTraits::HasSave4<T>::value) {
            return ZuPresetTraits::Answer([&] { return target->SavePreset(preset, rows, window, replace); });
        } else if constexpr (ZuPresetTraits::HasSave1<T>::value) {
            (void)rows, (void)window, (void)replace;
            return ZuPresetTraits::Answer([&] { return target->SavePreset(preset); });
        } else {
            (void)preset, (void)rows, (void)window, (void)replace;
            return false;
        }
    }
    bool LoadPresetElement(const ZuXMLItem& preset, ZuControl* control) override { return ApplyPreset(preset, control); }
    int32_t GetPresetIndex() const noexcept override { return currentIndex; }
    void SetPresetIndex(int32_t index) noexcept override { currentIndex = index; }

    T* target = nullptr;
    int32_t currentIndex = 0;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> changeEvent;

private:
    static ZuControl* SenderControl(ZuOnClickParams* p) {
        const ZuPresetWindowServices& services = ZuGetPresetWindowServices();
        return p && services.controlOf ? services.controlOf(p->sender) : nullptr;
    }
};
