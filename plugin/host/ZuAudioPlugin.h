#pragma once
// The format-neutral plug-in object: what every plug-in of the family shares between the
// format adapters and the effect. The processing frame (bypass, oversampling, channel modes,
// sub-blocks), processing initialisation and latency, host parameters routed to automation
// adapters with smoothing across sub-blocks, the automation-update thread, and the stored
// default settings. The effect is reached only through derived classes.

#include "core/ZuArrayQueue.h"
#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "core/ZuThread.h"
#include "dsp/ZuOversampler.h"
#include "plugin/host/ZuUpsamplingStage.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/ZuAudioPluginAutomation.h"
#include "plugin/ZuGainCompensation.h"
#include "plugin/ZuMIDIProcessor.h"
#include "plugin/host/ZuAudioPluginAdapter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

// The {storing flag, XML element} context of every layer of the state document.
using ZuStoreContext = ZuStorageContext;

// The host transport handed to the effect with every block; -1 = unknown.
struct ZuAudioPluginTimeInfo {
    double tempo = -1.0;
    double position = -1.0;
    double barStart = -1.0;
    int32_t numerator = -1;
    int32_t denominator = -1;
};

// Joins two texts with " - " when both are non-empty, else gives the non-empty one.
ZuString ZuJoinNames(const ZuString& first, const ZuString& second);

class ZuAudioPlugin : public ZuAudioPluginAutomation<ZuMIDIProcessor> {
public:
    using AutomationAdapter = ZuAudioPluginAutomationAdapter;

    // Every channel pointer array has this many slots: channel c of group g is g * 8 + c.
    static constexpr int32_t kSlots = 128;
    static constexpr int32_t kGroupStride = 8;
    static constexpr int32_t kModeCount = 8;
    static constexpr int32_t kIdBuckets = 32;

    // Starts with the first editor and looks every 100 ms whether editor updates are
    // pending; then posts one notification to the GUI thread and raises the GUI's force flag.
    class AutomationUpdateRequestThread : public ZuEventTarget, public ZuThread {
    public:
        // Whether the process-wide GUI object exists, and the raise of its force flag.
        using GuiExistsHook = bool (*)();
        using RaiseForceHook = void (*)();

        AutomationUpdateRequestThread();
        ~AutomationUpdateRequestThread() override;

        // Gives the thread its plug-in, the priority "Lowest", and starts it (once).
        void StartFor(ZuAudioPlugin* plugin);
        // Drops a queued notification.
        void CancelPending() { event_.CancelPending(); }
        // Stops the body and waits for it without limit.
        void StopAndWait();
        int32_t PendingPosts() const { return event_.PendingCount(); }

        // Null restores the defaults (the GUI object of the module; no force flag yet).
        static void SetGuiHooks(GuiExistsHook exists, RaiseForceHook raise) noexcept;
        static bool GuiExists();
        static void RaiseForce();

        // One pass of the body (without the wait).
        void Pass();

    protected:
        int32_t Thread() override;

    private:
        void OnUpdate(ZuOnNotifyParams* params);

        ZuAudioPlugin* plugin_ = nullptr;
        ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> event_;
    };

    // The editor: a top-level window of the GUI toolkit that holds a pointer to its plug-in,
    // defined by the editor library (editor/ZuPluginEditor.h). The framework stays free of the
    // toolkit: the lifecycle below runs through the support the editor library installs
    // (ZuInstallPluginEditor); without one there is no editor and CreateEditor answers false.
    class ZuEditor;
    class EditorSupport {
    public:
        virtual ~EditorSupport() = default;
        virtual bool CreateEditor(ZuAudioPlugin& plugin) = 0;
        virtual bool InitializeZuWindows(ZuAudioPlugin& plugin) = 0;
        virtual ZuEditor* NewEditor(ZuAudioPlugin& plugin, const ZuString& name) = 0;
        virtual bool RecreateEditor(ZuAudioPlugin& plugin) = 0;
        virtual void DestroyEditor(ZuAudioPlugin& plugin) = 0;
        virtual void PrepareEditorSize(ZuAudioPlugin& plugin) = 0;
        virtual bool ResizeEditor(ZuAudioPlugin& plugin, int32_t width, int32_t height) = 0;
        virtual void OpenEditor(ZuAudioPlugin& plugin) = 0;
        virtual void CloseEditor(ZuAudioPlugin& plugin) = 0;
        // Whole-area repaint and a new layout of the editor (GUI thread).
        virtual void InvalidateEditor(ZuAudioPlugin& plugin) = 0;
        virtual void RelayoutEditor(ZuAudioPlugin& plugin) = 0;
        // The effect adapter's editor contents and their clean-up.
        virtual void CreateAdapterEditor(ZuAudioPlugin& plugin) = 0;
        virtual void ClearAdapterEditor(ZuAudioPlugin& plugin) = 0;
        // Updating stopped: the non-modal editor windows the adapter owns go.
        virtual void ReleaseEditorWindows(ZuAudioPlugin& plugin) = 0;

        // -- Host embedding (the format layers' editor calls, on the host's GUI thread)
        // The editor's size under its window lock, laid out first while narrower than 4 pixels.
        virtual bool GetEditorSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) = 0;
        // The editor becomes a child of the host's native window (an X window id) and shows.
        virtual bool AttachEditor(ZuAudioPlugin& plugin, uintptr_t parent) = 0;
        // Hidden and detached from the host's window; the editor stays for the next attach.
        virtual void DetachEditor(ZuAudioPlugin& plugin) = 0;
        // The GUI work due: native events, timers, posted events; never blocks.
        virtual int32_t PumpEditor(ZuAudioPlugin& plugin) = 0;
        // The descriptors a host's loop watches for that work; at most capacity of them.
        virtual int32_t GetEditorEventDescriptors(ZuAudioPlugin& plugin, int* descriptors, int32_t capacity) = 0;
        // The window system's buttons and modifiers (bit 4 Ctrl, 5 Alt, 6 Shift).
        virtual uint8_t GetEditorInputState(ZuAudioPlugin& plugin) = 0;
        // A key event (kind 13 pressed, 14 released, 15 character) at the pointer; whether a
        // control used it.
        virtual bool DispatchEditorKey(ZuAudioPlugin& plugin, int32_t kind, int32_t code, uint8_t modifiers) = 0;
        // The size the host gave the editor's view (not sent back to it), repainted.
        virtual bool SetEditorSizeFromHost(ZuAudioPlugin&, int32_t, int32_t) { return false; }
        // The editor's minimum size, its frame included.
        virtual bool GetEditorMinimumSize(ZuAudioPlugin&, int32_t&, int32_t&) { return false; }
        // Whether editors should use the desktop's window system (a host gives them windows);
        // false keeps the headless one. Set before the first editor makes the GUI object.
        virtual void RequestDesktopWindows(bool on) = 0;
    };
    static void SetEditorSupport(EditorSupport* support) noexcept;
    static EditorSupport* GetEditorSupport() noexcept;

    ZuAudioPlugin();
    virtual ~ZuAudioPlugin();
    ZuAudioPlugin(const ZuAudioPlugin&) = delete;
    ZuAudioPlugin& operator=(const ZuAudioPlugin&) = delete;

    // -- MIDI to the host
    void GenerateMIDIEvent(int32_t o, const uint8_t* bytes) override;

    // -- Host parameters (host indices); every one guarded
    int32_t GetParameterCount() override;
    void UpdateAllParameters() override;
    void SetParameter(int32_t index, double value, bool quiet) override;
    // Skips values at most 1e-7 away from the current one.
    void SetParameterIfChanged(int32_t index, double value, bool quiet) override;
    double GetParameter(int32_t index) override;
    ZuString GetParameterName(int32_t index) override;
    ZuString GetParameterNameWithoutSection(int32_t index) override;
    ZuString GetParameterSection(int32_t index) override;
    ZuString GetParameterID(int32_t index) override;
    ZuString GetParameterValueName(int32_t index) override;
    ZuString GetParameterValueNameFrom01(int32_t index, double value) override;
    double ParseParameterValueName(int32_t index, const ZuString& text) override;
    ZuString GetParameterUnitsName(int32_t index) override;
    bool IsParameterSmoothed(int32_t) override { return false; }
    void SetParameterAlternate(int32_t, bool) override {}
    int32_t GetParameterType(int32_t index) override;
    double GetParameterDefaultValue(int32_t index) override;

    // -- State and editor (headless part)
    // The base part of the store chain: after loading, lays an open editor out again.
    virtual void Store(const ZuStoreContext& context);

    // -- Editor lifecycle (GUI thread, under the editor lock; each guarded, failures answer
    // false). False when an editor exists already or the GUI object cannot be made.
    virtual bool CreateEditor();
    virtual bool InitializeZuWindows();
    virtual ZuEditor* NewEditor(const ZuString& name);
    // Rebuilds the contents of the editor, or creates it when there is none.
    bool RecreateEditor();
    // Empties and deletes the editor.
    void DestroyEditor();
    // Size behaviour and first size; the format adapters call it for the editor rectangle and
    // when the editor opens.
    void PrepareEditorSize();
    // The host's frame first, then the window; false without host adapter or editor.
    virtual bool ResizeEditor(int32_t width, int32_t height);
    // The host shows or hides the editor: the same editor comes back with its contents; closed,
    // no meter is fed, the timer stops and the non-modal editor windows go.
    void OpenEditor();
    void CloseEditor();
    ZuEditor* GetEditor() const noexcept { return editor_; }
    // -- Host embedding through the editor support (GUI thread; each guarded). Without a
    // support or an editor: false, 0 or nothing.
    bool GetEditorSize(int32_t& width, int32_t& height);
    bool AttachEditor(uintptr_t parent);
    void DetachEditor();
    int32_t PumpEditor();
    int32_t GetEditorEventDescriptors(int* descriptors, int32_t capacity);
    uint8_t GetEditorInputState();
    bool DispatchEditorKey(int32_t kind, int32_t code, uint8_t modifiers);
    bool SetEditorSizeFromHost(int32_t width, int32_t height);
    bool GetEditorMinimumSize(int32_t& width, int32_t& height);
    // A host that embeds editors asks for the desktop's window system (before the first editor).
    static void RequestDesktopWindows(bool on);
    // The support's own access to the editor pointer and the open flag.
    void SetEditor(ZuEditor* editor) noexcept { editor_ = editor; }
    void SetEditorOpen(bool open) noexcept { editorOpen_.store(open, std::memory_order_relaxed); }

    // -- Channel counts under the requested channel mode
    virtual int32_t GetEffectInputChannels();
    virtual int32_t GetEffectOutputChannels();
    virtual int32_t GetHostInputChannels();
    virtual int32_t GetHostOutputChannels();
    virtual int32_t GetInputGroupCount();
    virtual int32_t GetOutputGroupCount();

    virtual void UpdateEditor() {}
    // Sizes oversamplers, queues and latency for the rate, factor and channels. Guarded.
    virtual void InitProcessing();
    // Processing latency in processing-rate samples.
    virtual int32_t GetLatency() { return 0; }
    virtual int32_t GetTailSamples() { return -1; }
    virtual void PrepareProcessing();
    // Below 0: no limit.
    virtual double GetOutputLimit() { return -1.0; }
    virtual void ProcessPassThroughChannel(float*, int32_t, int32_t) {}
    // One sub-block; nothing in the base.
    virtual void Process(float**, float**, int32_t) {}
    virtual void ProcessUpdate() {}
    virtual void BeforeProcessing(float**, float**, int32_t, bool) {}
    virtual void AfterProcessing(float**, float**, int32_t, bool) {}
    virtual void PrepareForProcessingOnce(float**, float**, int32_t) {}
    // Fill and empty the editor; the window itself comes with the GUI toolkit.
    virtual void CreateEditorContents() {}
    virtual void ClearEditorContents() {}
    virtual void SetUpdateOnTimer(bool on) { updateOnTimer_ = on; }
    virtual void SendAutomation(int32_t index, double value);

    // -- Processing
    // The one entry of an audio block; channel arrays of kSlots entries (g * 8 + c). Guarded.
    // A hook runs under the processing lock before the block (never while suspended, when the
    // block is silence); the answer tells whether it ran.
    using BlockHook = void (*)(void* context);
    bool ProcessAudio(float** inputs, float** outputs, int32_t count, bool replacing, BlockHook hook = nullptr,
                      void* hookContext = nullptr);

    // -- Set-up
    void SetSampleRate(int32_t rate);
    // The longest block the host will hand over (host samples; 0 unknown, at most 2^20): the
    // frame's and the effect's block storage is sized for it here, on the host's thread, so
    // no block makes a heap call. A longer block is processed all the same.
    void SetMaximumBlockLength(int32_t frames);
    int32_t GetMaximumBlockLength() const noexcept { return maxBlockLength_; }
    // The same in processing-rate samples.
    int32_t GetMaximumProcessingBlockLength() const noexcept {
        return static_cast<int32_t>(std::min<int64_t>(int64_t{maxBlockLength_} * oversampling_, 0x7FFFFFFF));
    }
    static constexpr int32_t kLongestBlock = 1 << 20;
    // Re-initialises when the larger count changes the host channel count.
    void SetChannelCounts(int32_t inputs, int32_t outputs);
    void SetUpsampling(int32_t factor);
    // The latency the host is told, in host samples.
    int32_t GetHostLatency();
    // Null when the edition has no upsampling.
    ZuOversampler* GetOversampler(int32_t slot, bool update);
    void ResetPassThroughDelay();
    // kind * 8 + mode; kinds 0 names, 1 mid/side names, 2 short names, 3 help texts.
    static ZuString GetChannelModeText(int32_t index);
    static int32_t GetModeEffectChannels(int32_t mode) noexcept;
    static int32_t GetModeGroupWidth(int32_t mode) noexcept;
    static bool ModeNeedsStereoPair(int32_t mode) noexcept;

    // -- Parameters
    void AddAutomationAdapter(AutomationAdapter* adapter);
    // Sorts by tag, numbers the host indices and builds the smoothing records.
    void BuildInterpolationTable();
    void DestroyTemporaryAutomationAdapters();
    void ClearAutomationAdapters();
    // Host index, or -1.
    int32_t FindParameterByID(const ZuString& id);
    int32_t FindParameterBySimilarID(const ZuString& id);
    void SendAllParametersToHost();
    // The adapter owning a host index, and the index within it; null without adapters.
    AutomationAdapter* FindAutomationAdapter(int32_t index, int32_t* local);
    // Marks an adapter for an editor update (once until it runs). Any thread; no lock, no heap.
    void NeedUpdateEditor(AutomationAdapter* adapter);
    // Takes the pending list over and updates each adapter (GUI thread).
    void RunEditorUpdates();
    int32_t GetPendingEditorUpdateCount() const noexcept { return pendingCount_.load(std::memory_order_relaxed); }

    // Smoothing across the sub-blocks of one long block (the frame calls these).
    bool InterpolationPrepare(int32_t count);
    void InterpolationProcess(int32_t length);
    void InterpolationFinish();
    void SetInterpolationReseed() noexcept { interpolationReseed_ = true; }
    // With the change signal, a block after which every parameter record settled and no record
    // field changed through the relaxed accessors (core/ZuRelaxed.h) looks only at the smoothed
    // parameters without a float record. Only for a plug-in whose every record writer goes
    // through those accessors; off, every block looks at every record.
    void UseChangeSignal(bool on) noexcept {
        changeSignal_ = on;
        scanSettled_ = false;
    }

    // -- Editor-independent state
    ZuString GetName() const { return productName_; }
    void GetTimeInfo(ZuAudioPluginTimeInfo& info) const;
    // Loads the stored "DefaultSettings" through Store; false when there are none. Guarded.
    bool LoadDefaultSettings();

    // -- Members the adapters and derived classes set and read
    void SetProductName(const ZuString& name) { productName_ = name; }
    const ZuString& GetMakerName() const noexcept { return makerName_; }
    void SetMakerName(const ZuString& name) { makerName_ = name; }
    const ZuString& GetHostType() const noexcept { return hostType_; }
    void SetHostType(const ZuString& type) { hostType_ = type; }
    ZuAudioPluginAdapter* GetHostAdapter() const noexcept { return hostAdapter_; }
    void SetHostAdapter(ZuAudioPluginAdapter* adapter) noexcept { hostAdapter_ = adapter; }
    ZuStringList& InputChannelNames() noexcept { return inputNames_; }
    ZuStringList& OutputChannelNames() noexcept { return outputNames_; }
    int32_t GetHostChannelCount() const noexcept { return hostChannels_; }
    int32_t GetHostInputCount() const noexcept { return hostInputs_; }
    int32_t GetHostOutputCount() const noexcept { return hostOutputs_; }
    int32_t GetGroupWidth() const noexcept { return groupWidth_; }
    void SetGroupWidth(int32_t width) noexcept { groupWidth_ = width; }
    int32_t GetChannelMode() const noexcept { return requestedMode_.load(std::memory_order_relaxed); }
    void SetChannelMode(int32_t mode) noexcept { requestedMode_.store(mode, std::memory_order_relaxed); }
    int32_t GetActiveChannelMode() const noexcept { return activeMode_; }
    int32_t GetHostSampleRate() const noexcept { return hostSampleRate_; }
    int32_t GetOversamplingFactor() const noexcept { return oversampling_; }
    bool IsHighQuality() const noexcept { return highQuality_; }
    void SetHighQuality(bool on) noexcept { highQuality_ = on; }
    bool IsGainCompensationWanted() const noexcept { return gainCompensationWanted_; }
    void SetGainCompensationWanted(bool on) noexcept { gainCompensationWanted_ = on; }
    bool IsGainCompensationActive() const noexcept { return gainCompensationActive_; }
    ZuGainCompensation& GetGainCompensation() noexcept { return gainCompensation_; }
    bool UsesHostTransport() const noexcept { return usesHostTransport_; }
    void SetUsesHostTransport(bool on) noexcept { usesHostTransport_ = on; }
    bool IsHostPlaying() const noexcept { return hostPlaying_.load(std::memory_order_relaxed); }
    void SetHostPlaying(bool on) noexcept { hostPlaying_.store(on, std::memory_order_relaxed); }
    bool IsBypassed() const noexcept { return bypass_.load(std::memory_order_relaxed); }
    void SetBypass(bool on) noexcept { bypass_.store(on, std::memory_order_relaxed); }
    // Raised around re-initialisations: blocks become silence without waiting for the lock.
    void Suspend() noexcept { suspend_.fetch_add(1); }
    void Resume() noexcept { suspend_.fetch_sub(1); }
    // Suspend, then wait until no block is between its look at the suspend count and the
    // processing lock: from then on the lock is never what a block waits for (a block already
    // holding it finishes first). Call it before taking the processing lock; a thread that
    // holds the lock already waits at most a few milliseconds here, then goes on as Suspend.
    void SuspendAndSettle() noexcept;
    // Suspends and settles for its lifetime.
    class SuspendedScope {
    public:
        explicit SuspendedScope(ZuAudioPlugin& plugin) noexcept : plugin_(plugin) { plugin_.SuspendAndSettle(); }
        ~SuspendedScope() { plugin_.Resume(); }
        SuspendedScope(const SuspendedScope&) = delete;
        SuspendedScope& operator=(const SuspendedScope&) = delete;

    private:
        ZuAudioPlugin& plugin_;
    };
    int32_t GetSuspendCount() const noexcept { return suspend_.load(); }

    // A change built aside on a host thread, handed to the audio thread whole.
    class StagedChange {
    public:
        virtual ~StagedChange() = default;
        // At a block edge under the processing lock, on the audio thread (or on the handing
        // thread, the blocks suspended, when none is running): no heap call, no wait.
        virtual void Apply() = 0;
    };
    // Hands the change to the next block and returns once it is applied; then deletes it (it
    // holds what it replaced) on this thread. No block is silenced or waits for it. Without a
    // block in the last 50 ms, on the thread that processes, or when no block takes it within
    // a quarter of a second, it is applied here with the blocks suspended. Call it without
    // holding the processing lock.
    void ApplyAtBlockEdge(StagedChange* change);
    int32_t GetBypassLatency() const noexcept { return bypassLatency_; }
    const ZuArrayQueue<float>& GetBypassQueue(int32_t slot) const noexcept { return bypassQueues_[slot]; }
    int32_t GetPassThroughLatency() const noexcept { return passThroughLatency_; }
    const ZuArrayQueue<float>& GetPassThroughQueue() const noexcept { return passThroughQueue_; }
    int32_t GetMaxSubBlock() const noexcept { return maxSubBlock_; }
    void SetMaxSubBlock(int32_t length) noexcept { maxSubBlock_ = length; }
    int32_t GetInterpolationBlockLimit() const noexcept { return interpolationLimit_; }
    void SetInterpolationBlockLimit(int32_t limit) noexcept { interpolationLimit_ = limit; }
    bool ReceivesMIDI() const noexcept { return receivesMIDI_; }
    bool SendsMIDI() const noexcept { return sendsMIDI_; }
    void SetMIDIFlags(bool receives, bool sends) noexcept {
        receivesMIDI_ = receives;
        sendsMIDI_ = sends;
    }
    int32_t GetAllParameterCount() const noexcept { return allParameters_; }
    int32_t GetAdapterCount() const noexcept { return adapters_.Count(); }
    AutomationAdapter* GetAdapter(int32_t i) const noexcept { return adapters_[i]; }
    bool GetUpdateOnTimer() const noexcept { return updateOnTimer_; }
    bool IsEditorOpen() const noexcept { return editorOpen_.load(std::memory_order_relaxed); }
    void GetMinimumEditorSize(int32_t& width, int32_t& height) const noexcept {
        width = minEditorWidth_;
        height = minEditorHeight_;
    }
    void SetMinimumEditorSize(int32_t width, int32_t height) noexcept {
        minEditorWidth_ = width;
        minEditorHeight_ = height;
    }
    int32_t GetDefaultEditorMode() const noexcept { return defaultEditorMode_; }
    void SetDefaultEditorMode(int32_t mode) noexcept { defaultEditorMode_ = mode; }
    ZuXMLItem& GetHostPresetDocument() noexcept { return hostPresets_; }
    ZuList<ZuXMLItem*>& GetHostPresetList() noexcept { return hostPresetList_; }
    // Rebuilds the list from the document root's "preset" children.
    void CollectHostPresets();
    ZuLock& GetProcessingLock() noexcept { return processingLock_; }
    ZuLock& GetEditorLock() noexcept { return editorLock_; }
    AutomationUpdateRequestThread& GetAutomationUpdateThread() noexcept { return updateThread_; }
    // Scratch storage currently reserved for a slot (grows only).
    int32_t GetScratchCapacity(int32_t slot) const noexcept { return scratch_[slot].Count(); }
    int32_t GetDiscardCapacity() const noexcept { return discard_.Count(); }

protected:
    // The host preset document from the module's "zupresets" resource.
    void LoadHostPresets();

    // Frame steps.
    void CompleteChannelPointers(float** pointers, int32_t hostCount, int32_t groups, bool input, int32_t count);
    void PrepareScratchBuffers(int32_t count);
    void ProcessSubBlocks(float** inputs, float** outputs, int32_t count);
    void PassThrough(const float* in, float* out, int32_t count);
    void ProcessAudioLocked(float** inputs, float** outputs, int32_t count, bool replacing);
    void InitProcessingLocked();
    // Under the update lock: no adapter waits for an editor update.
    void LowerEditorMarks();
    // Under the processing lock: the frame's buffers for the longest block.
    void ReserveFrameBuffers();
    // Under the processing lock, no block running: the effect's storage for blocks of up to
    // frames processing-rate samples.
    virtual void ReserveBlockLength(int32_t) {}
    int32_t HostChannelsOrWidth() const noexcept { return hostChannels_ < 0 ? groupWidth_ : hostChannels_; }
    static float* Grow(ZuList<float>& buffer, int32_t count);

    struct InterpolationRecord {
        int32_t adapter = 0;
        int32_t local = 0;
        double last = 0;
        double target = 0;
        double current = 0;
        double step = 0;
        bool smoothed = false;
        bool interpolating = false;
        bool tookStep = false; // the adapter showed the ramp's first step before the effect prepared
    };
    // Beside each smoothed record, packed so the per-block scan stays in few cache lines: a
    // float record's fields at the last read and the value read from them; settled while the
    // record's last value is that value and it is not ramping, so an unchanged record needs no
    // further look.
    struct SmoothedWatch {
        const ZuPluginParameter* record = nullptr;
        double current = 0;
        double minimum = 0;
        double maximum = 0;
        double value = 0;
        int32_t scale = 0;
        bool seen = false;
        bool settled = false;
    };
    // The adapter's value of a smoothed record; a float record whose fields are bitwise as they
    // were answers the value read then without asking the adapter. unchanged tells which.
    double SmoothedValue(InterpolationRecord& r, SmoothedWatch* w, bool* unchanged = nullptr);
    struct IdEntry {
        ZuString id;
        int32_t index = 0;
    };

    bool IsHostIndex(int32_t index) const noexcept { return index >= 0 && index < allParameters_; }
    int32_t FindInBucket(const ZuString& id) const;
    void BuildIdTable();
    void ClearIdTable();

    // identity
    ZuString productName_;
    ZuString makerName_;
    ZuString hostType_;
    ZuAudioPluginAdapter* hostAdapter_ = nullptr;

    // channels
    ZuStringList inputNames_;
    ZuStringList outputNames_;
    int32_t hostChannels_ = -1;
    int32_t hostInputs_ = -1;
    int32_t hostOutputs_ = -1;
    int32_t groupWidth_ = 2;
    std::atomic<int32_t> requestedMode_{0};
    int32_t activeMode_ = 0;

    // MIDI
    bool receivesMIDI_ = false;
    bool sendsMIDI_ = false;

    // processing
    int32_t hostSampleRate_ = 44100;
    int32_t oversampling_ = 1;
    int32_t maxBlockLength_ = 0;
    bool highQuality_ = true;
    bool gainCompensationWanted_ = false;
    bool gainCompensationActive_ = false;
    bool usesHostTransport_ = true;
    std::atomic<bool> hostPlaying_{false};
    std::atomic<bool> bypass_{false};
    std::atomic<int32_t> suspend_{0};
    std::atomic<int32_t> blockEntering_{0}; // blocks past their entry, not yet holding the lock
    // The change handed to the next block, and the one a block applied (for its handing thread).
    std::atomic<StagedChange*> staged_{nullptr};
    std::atomic<StagedChange*> applied_{nullptr};
    std::atomic<int64_t> lastBlockMs_{-1};
    std::atomic<std::thread::id> lastBlockThread_{};
    ZuLock stagingLock_; // one handing thread at a time
    int32_t bypassLatency_ = 0;
    ZuArrayQueue<float> bypassQueues_[kSlots];
    ZuList<float> scratch_[kSlots];
    float* inputTable_[kSlots] = {};
    float* outputTable_[kSlots] = {};
    ZuList<float> discard_;
    ZuList<float> silence_; // stands for inputs the host did not supply to the oversamplers
    // The edition's oversamplers; null without upsampling, and the factor stays 1.
    ZuUpsamplingStage* upsampling_ = nullptr;
    int32_t passThroughLatency_ = 0;
    ZuArrayQueue<float> passThroughQueue_;
    int32_t maxSubBlock_ = 2147483647;
    int32_t interpolationLimit_ = 256;
    ZuGainCompensation gainCompensation_;

    // parameters
    ZuList<AutomationAdapter*> adapters_;
    int32_t allParameters_ = 0;
    int32_t hostParameters_ = 0;
    std::atomic<int32_t> pendingCount_{0};
    // The adapter position FindAutomationAdapter last answered: a host automating one parameter
    // asks for the same one every block.
    std::atomic<int32_t> lastFound_{0};
    ZuList<InterpolationRecord> interpolation_;
    ZuList<int32_t> smoothed_;
    ZuList<SmoothedWatch> watch_; // one for each of smoothed_
    ZuList<int32_t> moving_; // sized with smoothed_: the records the current block ramps
    int32_t movingCount_ = 0;
    // The smoothed parameters whose adapter has no float record, as runs of one adapter's
    // consecutive local indices (position in smoothed_, count), read together on settled blocks
    // into unrecordedValues_ (sized with them).
    // A run whose adapter gives a change stamp is passed over while the stamp stands and its
    // records were settled (last value bitwise the target, no ramp) after its last read. Its
    // stamp is noted at a block's start and end: one that moved only inside blocks (the first
    // step's prepare, the ramps' steps and updates, the effect's own processing) since the run's
    // last read gives values the plug-in derived itself, taken without a ramp (a ramp's steps
    // would be written over). Only a move between blocks is an outside change.
    struct UnrecordedRun {
        int32_t position = 0;
        int32_t count = 0;
        // The run's adapter, kept here: the blocks ask it for its stamp without walking the
        // tables to it.
        AutomationAdapter* adapter = nullptr;
        uint64_t stamp = 0;
        bool settled = false;
        uint64_t noted = 0;
        bool outside = true; // the stamp moved outside those prepares since the last read
        // Values taken as the plug-in's own that the adapter keeps: the records' last values and
        // targets are those of this stamp, read only once something needs them (an outside
        // change ramps from them). 0: the records hold them.
        uint64_t kept = 0;
        bool quiet = false; // its records neither ramp nor step since they were last taken
        bool own = false;   // the current scan took the run as the plug-in's own
    };
    // At a block's start (own false), after its first step and at its end (own true).
    void NoteStamps(bool own);
    // The stamped run's values as the plug-in's own: each record's last value and target.
    bool TakeOwnRun(UnrecordedRun& run, double* values);
    // The kept values into the run's records, before anything reads or ramps them.
    void ReadKeptRun(UnrecordedRun& run, double* values);
    ZuList<UnrecordedRun> unrecorded_;
    ZuList<double> unrecordedValues_;
    uint64_t scannedChanges_ = 0; // the change count a scan that left every record settled saw
    bool scanSettled_ = false;
    // That scan left a float record that does not ramp short of its target (the settled look
    // passes over it).
    bool scanLeftShort_ = true;
    bool changeSignal_ = false;
    bool interpolationReseed_ = true;
    ZuList<IdEntry> idBuckets_[kIdBuckets];
    int32_t idCount_ = 0;
    bool idTableBuilt_ = false;
    bool sortAdapters_ = true;

    // editor (the window itself comes with the GUI toolkit)
    ZuEditor* editor_ = nullptr;
    std::atomic<bool> editorOpen_{false};
    bool updateOnTimer_ = false;
    int32_t minEditorWidth_ = 0;
    int32_t minEditorHeight_ = 0;
    int32_t defaultEditorMode_ = 0;

    // presets
    ZuXMLItem hostPresets_;
    ZuList<ZuXMLItem*> hostPresetList_;

    // locks and threads
    ZuLock processingLock_;
    ZuLock editorLock_;
    ZuLock updateLock_;
    AutomationUpdateRequestThread updateThread_;
};
