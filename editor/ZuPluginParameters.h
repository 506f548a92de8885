#pragma once
// The generic parameter panel: one control per record of an effect's parameter table, bound
// to the value inside the record, grouped into captioned groups laid out in grids; and the
// adapter's panel, which also sends every user change to the host as automation.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuList.h"
#include "gui/widgets/ZuContentControls.h"
#include "plugin/ZuPluginHost.h"
#include "editor/ZuAdapterEditor.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZuCaptionButton;
class ZuLayoutGrid;
class ZuLayoutSide;
class ZuLayoutSwitch;
class ZuScroller;

// Four-character tags as the tag tables hold them ("PPIT" in memory order).
namespace ZuEditorTag {
constexpr uint32_t Make(char a, char b, char c, char d) noexcept {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t ParameterIndex = Make('P', 'P', 'I', 'T'); // a control's parameter index
constexpr uint32_t Group = Make('P', 'A', 'I', 'T');          // a group switch's group panel
constexpr uint32_t EditorPanel = Make('E', 'd', 'P', 't');    // the host's open parameter panel

// A plain number kept in a tag table (never owned).
template <int32_t N>
void SetIndex(ZuAttachments<N>& table, uint32_t tag, intptr_t value) {
    table.Clear(tag);
    table.Set(tag, ZuOwnedObject::NotOwned, reinterpret_cast<ZuObject*>(value));
}
// -1 when the tag is missing.
template <int32_t N>
intptr_t GetIndex(const ZuAttachments<N>& table, uint32_t tag) noexcept {
    for (int32_t s = 0; s < N; ++s)
        if (table.SlotTag(s) == tag) return reinterpret_cast<intptr_t>(table.Find(tag));
    return -1;
}
} // namespace ZuEditorTag

struct ZuPluginParameterChange {
    ZuControl* control;
    int32_t index;
};
// sender: the panel.
using ZuOnPluginParameterChangeParams = ZuOnItemParams<ZuPluginParameterChange>;

class ZuPluginParameters : public ZuPanel {
public:
    using ChangeEvent = ZuEvent<ZuOnPluginParameterChangeParams, ZuHandlerNoAdditionals>;
    using ValueEvent = ZuEvent<ZuOnItemParams<int32_t>, ZuHandlerNoAdditionals>;
    using NotifyEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;

    // How often the GUI thread looks at the reports the effect left (ms).
    static constexpr int32_t kReportPeriod = 10;

    ZuPluginParameters(ZuControl* parent, const ZuString& name, bool scrollable);
    ~ZuPluginParameters() override;

    // Attaches to host (none detaches) and builds the controls; nothing when host is the one
    // attached already.
    void SetPlugin(ZuAudioEffectPluginHost* host);
    ZuAudioEffectPluginHost* GetPlugin() const noexcept { return host_; }
    // Empties the lookup, closes the effect's editor part, removes the controls, clears the
    // host's handlers and its 'EdPt' entry; true when the focused control was removed.
    bool DetachPlugin();

    // 0 trackers with labels, 1 knobs carrying their titles.
    virtual int32_t GetLayoutVariant();
    void SetLayoutVariant(int32_t variant) noexcept { variant_ = variant; }

    // After the user changed parameter index (the adapter's panel sends automation).
    virtual void ParameterUpdated(int32_t index);

    // GUI thread: the control of the index shows its record's value; nothing when absent.
    void UpdateParameterControl(int32_t index);
    ZuControl* FindControl(int32_t index) const noexcept;
    // GUI thread: turns what the effect reported since the last look into posted events.
    // The control timer runs it every kReportPeriod ms.
    void ProcessReports();

    // Handlers.
    void OnControlChange(ZuOnNotifyParams* params);
    void OnGroupSwitch(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnButtonClick(ZuOnClickParams* params);
    void RefreshParameter(ZuOnItemParams<int32_t>* params);
    void UpdateAllControls(ZuOnNotifyParams* params);
    // The host's handlers of effect codes 2 and 3: any thread, no lock, no heap call.
    static void OnAttributesChangedNotification(ZuPluginHost& host, intptr_t);
    static void OnValueChangedNotification(ZuPluginHost& host, intptr_t index);

    void UpdatePlacement() override;
    void OnTimer() override;

    // The containers handed to the effect, and where the groups go.
    ZuControl* GetParameterContainer() const noexcept { return parameterContainer_; }
    ZuControl* GetUserContainer() const noexcept { return userContainer_; }
    ZuControl* GetRightContainer() const noexcept { return rightContainer_; }
    ZuScroller* GetScroller() const noexcept { return scroller_; }
    ZuContainer* GetFillContainer() const noexcept { return fillContainer_; }
    struct Pair {
        int32_t index;
        ZuControl* control;
    };
    const ZuList<Pair, 2>& Bucket(int32_t k) const noexcept { return buckets_[k & 7]; }
    int32_t ControlCount() const noexcept { return bucketTotal_; }
    struct Switch {
        ZuControl* group;
        bool* value;
    };
    const ZuList<Switch, 2>& EnableList() const noexcept { return enableList_; }

    // What the effect reported since the GUI thread last looked (one per attached host).
    struct Reports;

    ValueEvent valueChangedEvent;
    NotifyEvent attributesChangedEvent;
    ChangeEvent parameterChangeEvent;

protected:
    void BuildControls(ZuList<ZuPluginParameter*, 2>& records, int32_t variant);
    bool UsesFillContainer() const noexcept;
    ZuControl* TargetArea() const noexcept;
    void AddToBucket(int32_t index, ZuControl* control);
    void ClearLookup();
    void OpenReports(int32_t count);
    void CloseReports();

    ZuAudioEffectPluginHost* host_ = nullptr;
    bool scrollable_;
    int32_t variant_ = 0;
    ZuScroller* scroller_ = nullptr;
    ZuContainer* fillContainer_ = nullptr;
    ZuLayoutSwitch* switchLayout_ = nullptr;
    ZuControl* parameterContainer_ = nullptr;
    ZuControl* userContainer_ = nullptr;
    ZuControl* rightContainer_ = nullptr;
    ZuList<Pair, 2> buckets_[8];
    int32_t bucketTotal_ = 0;
    ZuList<Switch, 2> enableList_;
    std::unique_ptr<Reports> reports_;
    void* editorParts_[2] = {nullptr, nullptr}; // {user, right} for the effect's editor part
};

// The adapter's panel: every change the user makes goes to the host as automation. Attached,
// it is the link the adapter's automation adapters tell of the parameters the host moved.
class ZuAdapterEditor::PluginParametersExt : public ZuPluginParameters, public ZuAdapterEditorLink {
public:
    PluginParametersExt(ZuControl* parent, const ZuString& name, bool scrollable,
                        ZuAudioEffectPluginToAudioPluginAdapter* owner);
    ~PluginParametersExt() override;

    // Attaches to the owner's effect host and becomes the panel its automation updates.
    void Attach();
    int32_t GetLayoutVariant() override;
    void ParameterUpdated(int32_t index) override;
    // GUI thread: the control of index shows its record's value.
    void ParameterChanged(int32_t index) override { UpdateParameterControl(index); }
    ZuAudioEffectPluginToAudioPluginAdapter* GetOwner() const noexcept { return owner_; }

private:
    ZuAudioEffectPluginToAudioPluginAdapter* owner_;
    ZuParameterIndexMap* automation_;
    ZuAudioEffectPlugin* effect_ = nullptr;
};

// Installs the editor's hook into the effect adapters' editor updates (idempotent).
void ZuInstallEditorHooks() noexcept;
