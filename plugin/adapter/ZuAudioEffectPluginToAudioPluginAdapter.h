#pragma once
// Turns an effect reached through its entry function into a host-facing plug-in: the plug-in
// object's virtual operations forward to the effect. Creation can fail (no effect, no
// description); then every effect-dependent path stays inert: silence, no parameters, no
// latency, and the creator can ask IsCreated.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"
#include "plugin/ZuPlugin.h"
#include "plugin/ZuPluginHost.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/adapter/ZuAdapterEditorLink.h"
#include "plugin/adapter/ZuMIDIControllers.h"
#include "plugin/adapter/ZuMeterGroup.h"
#include "plugin/adapter/ZuMultiParameter.h"
#include "plugin/automation/ZuParameterAdapters.h"
#include "plugin/host/ZuAudioPlugin.h"
#include "presets/ZuPresetManager.h"

#include <atomic>
#include <cstdint>

class ZuControl;

// What the MIDI learn events carry: (channel 1..16, controller number) or (channel, note).

struct ZuMIDILearnItem {
    int32_t channel;
    int32_t number;
};
using ZuMIDILearnParams = ZuOnItemParams<ZuMIDILearnItem>;

class ZuAudioEffectPluginToAudioPluginAdapter : public ZuEventTarget, public ZuAudioPlugin {
public:
    // The state version a new instance writes.
    static constexpr int32_t kStateVersion = 459520;
    // The sub-block bound while a modulation glides.
    static constexpr int32_t kDefaultMaxLFOBlockSize = 32;

    ZuAudioEffectPluginToAudioPluginAdapter();
    ~ZuAudioEffectPluginToAudioPluginAdapter() override;

    // Creates the effect and wires it in. Failures end it quietly; IsCreated tells.
    void Initialize(const ZuString& productName, const ZuString& makerName, ZuPluginCallFunction entry,
                    int32_t editorWidth, int32_t editorHeight);
    // True once Initialize ran through: a host and an effect exist.
    bool IsCreated() const noexcept { return created_; }
    // The plug-in file's edition, taken at construction.
    const ZuEditionFeatures& GetFeatures() const noexcept { return features_; }

    ZuAudioEffectPluginHost* GetHost() const noexcept { return host_; }
    ZuAudioEffectPlugin* GetEffect() const noexcept { return effect_; }

    // -- Overrides of the plug-in object
    void UpdateAllParameters() override;
    int32_t GetEffectInputChannels() override;
    int32_t GetEffectOutputChannels() override;
    int32_t GetHostInputChannels() override;
    int32_t GetHostOutputChannels() override;
    int32_t GetInputGroupCount() override;
    void InitProcessing() override;
    int32_t GetLatency() override;
    double GetOutputLimit() override { return effect_ ? effect_->GetOutputLimit() : -1.0; }
    int32_t GetTailSamples() override;
    void Process(float** inputs, float** outputs, int32_t count) override;
    void ProcessUpdate() override;
    void BeforeProcessing(float** inputs, float** outputs, int32_t count, bool replacing) override;
    void AfterProcessing(float** inputs, float** outputs, int32_t count, bool replacing) override;
    // The editor's contents (the frame, the panels, the meters): the editor library's editor
    // object builds them.
    void CreateEditorContents() override;
    // The editor's controls go with it: the meters and the parameter panel are forgotten.
    void ClearEditorContents() override;
    // A whole repaint of an existing editor.
    void UpdateEditor() override;
    // Cleared: the editor object's non-modal windows go.
    void SetUpdateOnTimer(bool on) override;
    void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t count) override;

    // MIDI: the processor's handling first, then the mappings and the preset trigger.
    void ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) override;
    void ProcessAftertouch(int32_t o, double t, int32_t channel, int32_t note, double value) override;
    void ProcessPitchBend(int32_t o, double t, int32_t channel, double value) override;
    bool ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value) override;

    // The host adapter's, then every learning multi-parameter records the change.
    void SendAutomation(int32_t index, double value) override;

    // -- Own operations
    virtual void RebuildParameters();
    virtual void InitProcessing_LockedPart();
    virtual void AfterInitProcessing() {}
    virtual void ReadMaximumBlockLength();
    void ReserveBlockLength(int32_t frames) override;
    virtual void AfterProcess(float**, int32_t) {}
    // On the GUI thread after a re-initialisation: the effect's channel meters, then the meters.
    virtual void InitProcessingGUI();
    // The meter window follows the effect's channels and the host's rate.
    virtual void InitProcessingMeterChannels();
    virtual void InitProcessingActivePresets();

    static constexpr int32_t kControllerCount = 32;
    struct PresetTrigger {
        bool enabled = false;
        int32_t controller = 0;
        int32_t channel = 0;
    };

    // Channel 1..16; number as the controller table gives it; v in 0..1.
    void ApplyControllers(int32_t channel, int32_t number, double v);
    void ApplyPresetTrigger(int32_t channel, int32_t number, double v);
    // Both mapping lists ("Controllers", "NoteControllers"). Guarded.
    void StoreControllers(const ZuStoreContext& context);
    // Every mapping finds its parameter again by identifier.
    void ResolveControllers();
    // Keeps the step for the instance's preset worker and wakes it, taking no lock and making
    // no heap call (the audio thread asks from the block road). The worker reads the preset
    // file and applies the preset under the editor lock; a later request replaces a step not
    // taken yet.
    void RequestPresetStep(int32_t step);
    // Blocks until the worker has taken every step asked for so far (or the time-out in ms
    // passed); true when none is left.
    bool WaitForPresetSteps(int32_t timeout);
    // Ends the worker; every derived class calls it first in its destructor, so the worker
    // makes no virtual call while the object is taken down. Later requests are kept but not run.
    void StopPresetSteps();
    // The step of the previous (-1) or next (+1) preset: the preset manager's adjacent preset.
    virtual void OnPreviousNextPreset(int32_t step);
    // A preset's settings into the plug-in, then every parameter to the host; true.
    virtual bool LoadPreset(ZuXMLItem* element, void* control);
    // Asks a new preset's name (proposing "Preset " and rows + 1; false when cancelled), then
    // stores the plug-in settings into the element; a replaced preset keeps its name.
    virtual bool SavePreset(ZuXMLItem* element, int32_t rows, ZuControl* window, bool replace);
    ZuPresetManagerT<ZuAudioEffectPluginToAudioPluginAdapter>& GetPresetManager() noexcept { return presetManager_; }

    // -- Active presets: product name + "presets.active" in the user's folder, read once (an
    // edition without them never reads it).
    struct ActivePreset {
        ZuString name;
        ZuString settings; // hexadecimal of the settings document, zlib-compressed or plain
    };
    ZuString GetActivePresetsFilePath() const;
    // Appends the file's root "preset" children; a missing or broken file adds nothing more.
    // With loadFirst the first one is applied.
    void LoadActivePresetList(bool loadFirst);
    // Applies entry index through the plug-in's store; afterwards the settings name it the
    // current active preset and the editor leaves edit mode. Guarded.
    void LoadActivePreset(int32_t index);
    const ZuOwnedList<ActivePreset>& GetActivePresets() const noexcept { return activePresets_; }

    // Posted while the window system exists, for the controller editor's learning.
    ZuEvent<ZuMIDILearnParams, ZuHandlerNoAdditionals>& GetMIDIControllerEvent() noexcept { return midiControllerEvent_; }
    ZuEvent<ZuMIDILearnParams, ZuHandlerNoAdditionals>& GetNoteEvent() noexcept { return noteEvent_; }
    // The block road feeds it under the processing lock: bind and unbind meters under it too.
    ZuMeterGroup& GetMeterGroup() noexcept { return meterGroup_; }
    // "Sliders" (0) or "Knobs" (1) from the global configuration at creation.
    int32_t GetEditorMode() const noexcept { return editorMode_; }
    void SetEditorMode(int32_t mode) noexcept { editorMode_ = mode; }

    static constexpr int32_t kMultiParameterCount = 4;
    // Sort keys of the multi-parameters' settings and of their further targets' records.
    static constexpr int32_t kMultiParameterSettingsTag = 3;
    static constexpr int32_t kMultiParameterTargetTag = 71;
    ZuMultiParameter& GetMultiParameter(int32_t i) noexcept { return multiParameters_[i]; }
    // "MultiParameters" with the children "MultiParameter0" to "MultiParameter3". Guarded.
    void StoreMultiParameters(const ZuStoreContext& context);
    // The automation parameter of an adapter-owned record, by the record's type, appended to
    // the plug-in's list with prefix and tag.
    ZuParameterAdapters::ParameterBaseCustom* CreateCustomParameter(ZuPluginParameter& record, const ZuString& prefix,
                                                                     int32_t tag);

    ZuController& GetController(int32_t i) noexcept { return controllers_[i]; }
    ZuNoteController& GetNoteController(int32_t i) noexcept { return noteControllers_[i]; }
    bool AreControllersEnabled() const noexcept { return ZuRelaxedLoad(controllersEnabled_); }
    void SetControllersEnabled(bool on) noexcept { ZuRelaxedStore(controllersEnabled_, on); }
    bool AreNoteControllersEnabled() const noexcept { return ZuRelaxedLoad(noteControllersEnabled_); }
    void SetNoteControllersEnabled(bool on) noexcept { ZuRelaxedStore(noteControllersEnabled_, on); }
    PresetTrigger& GetPresetTrigger() noexcept { return presetTrigger_; }
    double GetLastTriggerValue() const noexcept { return lastTriggerValue_; }
    // The oldest step asked for and not taken yet; 0 when none waits.
    int32_t GetPendingPresetStep() const noexcept {
        return presetSteps_[presetStepRead_.load() % kPresetStepSlots].load();
    }
    // The automatable "Preset trigger - previous" (0) and "- next" (1) records.
    ZuPluginParameter& GetPresetTriggerRecord(int32_t i) noexcept { return triggerRecords_[i]; }

    int32_t GetMaxLFOBlockSize() const noexcept { return maxLFOBlockSize_; }
    void SetMaxLFOBlockSize(int32_t size) noexcept { maxLFOBlockSize_ = size; }
    int32_t GetMaximumEffectBlock() const noexcept { return maxEffectBlock_; }
    bool IsModulationActive() const noexcept { return modulationActive_; }
    bool HasEffectGainReduction() const noexcept { return gainReduction_; }
    bool HasDynamicParameters() const noexcept { return dynamicParameters_; }
    int32_t GetStateVersion() const noexcept { return stateVersion_; }
    void SetStateVersion(int32_t version) noexcept { stateVersion_ = version; }
    int32_t GetHeldNoteCount() const noexcept { return heldNotes_; }
    const ZuAudioTimeInfo& GetTimeRecord() const noexcept { return timeRecord_; }
    ZuParameterIndexMap& GetParameterIndexMap() noexcept { return indexMap_; }

    // The link the automation adapters tell of a parameter the host moved: the editor's
    // parameter panel while it shows (null: none).
    void* GetParameterPanel() const noexcept { return parameterPanel_; }
    void SetParameterPanel(ZuAdapterEditorLink* panel) noexcept { parameterPanel_ = panel; }
    ZuMeterBlock& GetMeterBlock() noexcept { return meterBlock_; }

    // -- The editor: the adapter reaches it only through the link (editor/ZuAdapterEditor.h),
    // which the editor object sets while it exists; with none, a link that does nothing.
    ZuAdapterEditorLink& GetEditorLink() noexcept { return editorLink_ ? *editorLink_ : nullEditorLink_; }
    ZuAdapterEditorLink* GetEditorLinkObject() const noexcept { return editorLink_; }
    void SetEditorLink(ZuAdapterEditorLink* link) noexcept { editorLink_ = link; }
    // GUI thread, after the controller mappings changed: an open controller editor shows them.
    void RefreshControllerEditor() { GetEditorLink().ControllersChanged(); }
    // The active-preset page state the editor reads and writes (the state adapter stores it).
    virtual bool& ActivePresetEditFlag() noexcept { return activePresetEditFallback_; }
    virtual int32_t& CurrentActivePresetIndex() noexcept { return currentActivePresetFallback_; }

    // MIDI learn: the audio thread only leaves (channel, number) in a ring of atomics and raises
    // the GUI's force flag; the GUI thread posts them in order (the editor's timer calls this).
    void DeliverLearnEvents();

    // After an active preset was loaded: default MIDI controller entries for the named
    // multi-parameters (entry 0 for the first, then one entry each from entry 1 on).
    void AssignMultiParameterControllers();

    // The settings clipboard, defined by the editor library (editor/ZuSettingsCallbacks.cpp).
    // The whole settings as "ZuAudioPluginSettings" on the clipboard, and back.
    void CopySettings();
    void PasteSettings();
    // Where the caption buttons keep the two enable switches.
    bool* ControllersEnabledFlag() noexcept { return &controllersEnabled_; }
    bool* NoteControllersEnabledFlag() noexcept { return &noteControllersEnabled_; }

protected:
    // Wakes the preset worker for a turn of RunWorkerTasks; no lock, no heap call (the audio
    // thread asks through it).
    void WakePresetWorker() noexcept;
    // Further work of each worker turn, after the preset steps (worker thread, no lock held).
    virtual void RunWorkerTasks() {}
    // Builds the automation parameters of the effect's tables; the effect's lock becomes the
    // processing lock once they exist.
    virtual void CreateParameters();
    // Fills the time record and advances the modulations of one sub-block.
    virtual void PrepareForProcessing(int32_t count);
    // Whether a modulation glides this block (the multi-parameters answer it).
    virtual bool ScanModulations();

    void SetChannelNames(int32_t buses, bool surround);

    // The adapter's own records as automation parameters.
    void RegisterOwnParameters();
    void AddOwnParameter(ZuPluginParameter& record, const ZuString& section);
    class PresetStepThread;
    friend class PresetStepThread;
    // The worker's turn: the kept step, under the editor lock.
    void RunPendingPresetStep();
    void CreateMultiParameterParameters();
    void OnMultiParameterValue(ZuOnNotifyParams* params);
    // A multi-parameter's settings moved: the editor's controls of it refresh.
    void OnMultiParameterChange(ZuOnNotifyParams* params);
    // GUI thread: the host moved a multi-parameter's value.
    void OnMultiParameterAutomation(ZuOnNotifyParams* params);
    void OnEditorRefresh(ZuOnNotifyParams* params);
    void ApplyNoteControllers(int32_t channel, int32_t note, bool on);
    void PostLearnEvent(ZuEvent<ZuMIDILearnParams, ZuHandlerNoAdditionals>& event, int32_t channel, int32_t number);
    // Reads "EditorMode" of the global configuration.
    int32_t ReadEditorMode();

    // Handlers of the effect's calls 4 to 7; the adapter is the host's tag 0.
    static ZuAudioEffectPluginToAudioPluginAdapter* FromHost(ZuPluginHost& host);
    static void OnReleaseTemporary(ZuPluginHost& host, intptr_t);
    static void OnRebuildParameters(ZuPluginHost& host, intptr_t);
    static void OnRefreshParameters(ZuPluginHost& host, intptr_t);
    static void OnBlockLengthChanged(ZuPluginHost& host, intptr_t);

    ZuEditionFeatures features_;
    ZuParameterIndexMap indexMap_;
    void* parameterPanel_ = nullptr; // a ZuAdapterEditorLink*: the parameter panel while it shows
    ZuAdapterEditorLink* editorLink_ = nullptr;
    ZuAdapterEditorLink nullEditorLink_;
    ZuMeterBlock meterBlock_;
    ZuAudioTimeInfo timeRecord_;
    bool usesTransport_ = false;
    int32_t maxEffectBlock_ = 2147483647;
    bool modulationActive_ = false;
    // Whether a multi-parameter was in a mode other than normal when the block began (until
    // the block ends, when it is true again): the sub-blocks of a block where none was pass
    // the multi-parameters over.
    bool multiModesSeen_ = true;
    int32_t maxLFOBlockSize_ = kDefaultMaxLFOBlockSize;
    ZuMultiParameter multiParameters_[kMultiParameterCount];
    ZuController controllers_[kControllerCount];
    ZuNoteController noteControllers_[kControllerCount];
    bool controllersEnabled_ = false;
    bool noteControllersEnabled_ = false;
    PresetTrigger presetTrigger_;
    double lastTriggerValue_ = 0.5;
    ZuPluginParameter triggerRecords_[2];
    double triggerPrevious_[2] = {0, 0};
    // Steps wait in a ring in the order asked (each slot 0 until written); the worker takes
    // them from presetStepRead_ on. A full ring overwrites the oldest.
    static constexpr uint32_t kPresetStepSlots = 64;
    std::atomic<int32_t> presetSteps_[kPresetStepSlots] = {};
    std::atomic<uint32_t> presetStepWrite_{0};
    std::atomic<uint32_t> presetStepRead_{0};
    std::atomic<int32_t> presetWake_{0};       // the word the worker sleeps on
    std::atomic<int32_t> presetRequests_{0};   // steps asked for ...
    std::atomic<int32_t> presetStepsTaken_{0}; // ... and how many of them the worker saw through
    PresetStepThread* presetThread_ = nullptr;
    int32_t heldNotes_ = 0;
    uint8_t lastNote_ = 0;
    bool dynamicParameters_ = false;
    bool gainReduction_ = false;
    int32_t stateVersion_ = kStateVersion;
    ZuPresetManagerT<ZuAudioEffectPluginToAudioPluginAdapter> presetManager_;
    ZuOwnedList<ActivePreset> activePresets_;
    ZuEvent<ZuMIDILearnParams, ZuHandlerNoAdditionals> midiControllerEvent_;
    ZuEvent<ZuMIDILearnParams, ZuHandlerNoAdditionals> noteEvent_;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> editorRefreshEvent_;
    ZuMeterGroup meterGroup_;
    bool activePresetEditFallback_ = false;
    int32_t currentActivePresetFallback_ = 0;
    // Learn items not posted yet: (note flag << 62 | channel << 32 | number) + 1, 0 for an empty
    // slot; a full ring overwrites the oldest.
    static constexpr uint32_t kLearnSlots = 64;
    std::atomic<int64_t> learnItems_[kLearnSlots] = {};
    std::atomic<uint32_t> learnWrite_{0};
    uint32_t learnRead_ = 0; // GUI thread only
    int32_t editorMode_ = 0;
    ZuAudioEffectPluginHost* host_ = nullptr;
    ZuAudioEffectPlugin* effect_ = nullptr;
    bool created_ = false;
};
