#pragma once
// One VST 3 plug-in instance: a single object that is the audio component, the edit controller
// and the MIDI-controller mapping of the host-facing plug-in it owns.

#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "formats/vst3/ZuVst3ABI.h"
#include "formats/vst3/ZuVst3Support.h"
#include "plugin/host/ZuAudioPluginAdapter.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZuAudioPlugin;

class ZuAudioPluginVST3Adapter final : public Vst3::IComponent,
                                       public Vst3::IAudioProcessor,
                                       public Vst3::IConnectionPoint,
                                       public Vst3::IEditController,
                                       public Vst3::IMidiMapping,
                                       public ZuAudioPluginAdapter {
public:
    // Host parameter ids besides the plug-in's own 0 .. N - 1.
    static constexpr Vst3::ParamID kBypassId = 0x7FFF;
    static constexpr Vst3::ParamID kControllerBase = 10000;
    static constexpr int32_t kControllerCount = 130; // 0..127, 128 aftertouch, 129 pitch bend
    static constexpr Vst3::ParamID kPitchBendId = kControllerBase + 129;
    // Records kept while the host hands over no output event list.
    static constexpr int32_t kMaxQueuedEvents = 4096;

    // Takes ownership of the plug-in; it is connected by initialize.
    explicit ZuAudioPluginVST3Adapter(ZuAudioPlugin* plugin);
    ~ZuAudioPluginVST3Adapter() override;
    ZuAudioPluginVST3Adapter(const ZuAudioPluginVST3Adapter&) = delete;
    ZuAudioPluginVST3Adapter& operator=(const ZuAudioPluginVST3Adapter&) = delete;

    // The editor view createView hands out (ZuVst3EditorView.h).
    class ZuEditor;

    Vst3::FUnknown* Unknown() noexcept { return static_cast<Vst3::IComponent*>(this); }
    ZuAudioPlugin* GetPlugin() const noexcept { return plugin_; }

    // -- FUnknown
    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
    Vst3::uint32 addRef() override;
    Vst3::uint32 release() override;

    // -- IPluginBase (component and controller)
    Vst3::tresult initialize(Vst3::FUnknown* context) override;
    Vst3::tresult terminate() override;

    // -- IComponent
    Vst3::tresult getControllerClassId(Vst3::TUID classId) override;
    Vst3::tresult setIoMode(Vst3::IoMode mode) override;
    Vst3::int32 getBusCount(Vst3::MediaType type, Vst3::BusDirection dir) override;
    Vst3::tresult getBusInfo(Vst3::MediaType type, Vst3::BusDirection dir, Vst3::int32 index,
                             Vst3::BusInfo& bus) override;
    Vst3::tresult getRoutingInfo(Vst3::RoutingInfo& inInfo, Vst3::RoutingInfo& outInfo) override;
    Vst3::tresult activateBus(Vst3::MediaType type, Vst3::BusDirection dir, Vst3::int32 index,
                              Vst3::TBool state) override;
    Vst3::tresult setActive(Vst3::TBool state) override;
    // Both the component's and the controller's.
    Vst3::tresult setState(Vst3::IBStream* state) override;
    Vst3::tresult getState(Vst3::IBStream* state) override;

    // -- IAudioProcessor
    Vst3::tresult setBusArrangements(Vst3::SpeakerArrangement* inputs, Vst3::int32 numIns,
                                     Vst3::SpeakerArrangement* outputs, Vst3::int32 numOuts) override;
    Vst3::tresult getBusArrangement(Vst3::BusDirection dir, Vst3::int32 index, Vst3::SpeakerArrangement& arr) override;
    Vst3::tresult canProcessSampleSize(Vst3::int32 symbolicSampleSize) override;
    Vst3::uint32 getLatencySamples() override;
    Vst3::tresult setupProcessing(Vst3::ProcessSetup& setup) override;
    Vst3::tresult setProcessing(Vst3::TBool state) override;
    Vst3::tresult process(Vst3::ProcessData& data) override;
    Vst3::uint32 getTailSamples() override;

    // -- IConnectionPoint (component and controller are one object: nothing to exchange)
    Vst3::tresult connect(Vst3::IConnectionPoint* other) override;
    Vst3::tresult disconnect(Vst3::IConnectionPoint* other) override;
    Vst3::tresult notify(Vst3::IMessage* message) override;

    // -- IEditController
    Vst3::tresult setComponentState(Vst3::IBStream* state) override;
    Vst3::int32 getParameterCount() override;
    Vst3::tresult getParameterInfo(Vst3::int32 paramIndex, Vst3::ParameterInfo& info) override;
    Vst3::tresult getParamStringByValue(Vst3::ParamID id, Vst3::ParamValue valueNormalized,
                                        Vst3::String128 string) override;
    Vst3::tresult getParamValueByString(Vst3::ParamID id, Vst3::TChar* string,
                                        Vst3::ParamValue& valueNormalized) override;
    Vst3::ParamValue normalizedParamToPlain(Vst3::ParamID id, Vst3::ParamValue valueNormalized) override;
    Vst3::ParamValue plainParamToNormalized(Vst3::ParamID id, Vst3::ParamValue plainValue) override;
    Vst3::ParamValue getParamNormalized(Vst3::ParamID id) override;
    Vst3::tresult setParamNormalized(Vst3::ParamID id, Vst3::ParamValue value) override;
    Vst3::tresult setComponentHandler(Vst3::IComponentHandler* handler) override;
    Vst3::IPlugView* createView(Vst3::FIDString name) override;

    // -- IMidiMapping
    Vst3::tresult getMidiControllerAssignment(Vst3::int32 busIndex, Vst3::int16 channel,
                                              Vst3::CtrlNumber midiControllerNumber, Vst3::ParamID& id) override;

    // -- ZuAudioPluginAdapter
    void SendAutomation(int32_t index, double value) override;
    void SendBypassAutomation(bool on) override;
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
    // Re-initialised processing, or the plug-in's own change (a slot switch), may bring a new
    // latency: noted here on whatever thread, told when the host call under way ends, or at the
    // next host call outside process.
    void PrepareProcessing() override;
    bool ResizeEditor(int32_t width, int32_t height) override;
    void AnnounceLatency() override;

    // -- What the tests look at
    bool IsInitialized() const noexcept { return initialized_; }
    bool IsSendingAutomation() const noexcept { return sendingAutomation_.load() != 0; }
    int32_t GetQueuedEventCount();
    Vst3::SpeakerArrangement GetInputArrangement() const noexcept { return inputArrangement_; }
    Vst3::SpeakerArrangement GetOutputArrangement() const noexcept { return outputArrangement_; }
    // The value the parameter container holds for an id (0 for ids it does not hold).
    Vst3::ParamValue GetPublishedValue(Vst3::ParamID id) { return parameters_.Get(id); }
    // The view createView made last while it lives, or null.
    ZuEditor* GetView() const noexcept { return view_; }
    // Whether the id is one RegisterParameters published.
    bool IsRegistered(Vst3::ParamID id) const noexcept;

    // Fills the slots of up to `groups` buses of 8 from the host's buses (slots of buses the
    // host leaves out stay null; slots beyond a bus's channels stay null). Each channel of a bus
    // without buffers (`busChannels` of them when the host says 0) gets the next stretch of
    // `standIn`, `standInStep` floats apart. Answers how many stretches it handed out.
    static int32_t ArrangeBuses(const Vst3::AudioBusBuffers* buses, int32_t hostBuses, int32_t groups,
                                int32_t busChannels, float* standIn, int32_t standInStep, float** slots);

private:
    friend class ZuEditor;
    // A dying view leaves the adapter's lists.
    void ForgetView(ZuEditor* view) noexcept;
    bool ViewAttachedBesides(const ZuEditor* view) const noexcept;

    void SetUpBuses();
    void RegisterParameters();
    void ApplyHostParameter(Vst3::ParamID id, double value);
    void ApplyProcessParameter(Vst3::ParamID id, double value);
    void MapControllerParameter(Vst3::ParamID id, double value);
    void ReadTransport(const Vst3::ProcessContext& context);
    // The block's parameter changes (the last point of each queue) wait here until a block is
    // processed: applied under the processing lock, where a change that takes the effect lock
    // (a special object's point) cannot wait for a state load; while loads keep the blocks
    // silent they stay, the latest value of each id.
    struct PendingChange {
        Vst3::ParamID id;
        double value;
    };
    void KeepRoomForChanges();
    void KeepChange(Vst3::ParamID id, double value);
    void ApplyKeptChanges();
    // Under the processing lock before a block: the kept changes, the transport, the events.
    struct BlockInput {
        ZuAudioPluginVST3Adapter* self;
        Vst3::ProcessData* data;
    };
    static void OnBlock(void* context);
    void DeliverEvents(Vst3::IEventList& events);
    void HandOverEvents(Vst3::IEventList& events);
    float* StandIn(ZuList<float>& buffer, int32_t count);
    // Channels the silent input may have to stand in for: every channel of every input bus.
    int32_t StandInChannels() const;
    bool OnAudioThread() const noexcept;
    // Tells the host a latency that differs from the one it last read, with
    // restartComponent(kLatencyChanged), on the thread of the host call that ends; nothing
    // from inside process, and no thread of the adapter's own calls the host.
    void TellLatency();
    void TellLatencyIfNoticed() {
        if (latencyNoticed_.load(std::memory_order_relaxed)) TellLatency();
    }

    ZuAudioPlugin* plugin_;
    std::atomic<Vst3::uint32> refs_{1};
    Vst3::HostRef context_;
    Vst3::HostRef handlerRef_;
    Vst3::IComponentHandler* handler_ = nullptr;
    bool initialized_ = false; // between initialize and terminate
    bool counted_ = false;     // raised the instance count (once per instance)

    Vst3::SpeakerArrangement inputArrangement_ = Vst3::SpeakerArr::kStereo;
    Vst3::SpeakerArrangement outputArrangement_ = Vst3::SpeakerArr::kStereo;
    double lastPlayingPosition_ = 0.0;
    std::atomic<int32_t> sendingAutomation_{0};
    bool resizing_ = false;

    Vst3::BusList buses_;
    Vst3::ParameterContainer parameters_;
    int32_t registeredCount_ = 0; // the plug-in's parameters published, ids 0 .. count - 1
    Vst3::ProcessSetup setup_{Vst3::kRealtime, Vst3::kSample32, 0, 44100.0};

    ZuLock midiOutputLock_;
    ZuList<Vst3::Event> midiOutput_;
    // The count of midiOutput_, set under its lock: a block with nothing to hand over takes no lock.
    std::atomic<int32_t> midiQueued_{0};
    ZuList<float> silentInput_;
    ZuList<float> spareOutput_;
    // The blocks' channel slots: the groups' slots are arranged anew every block, the rest stay
    // null (cleared up to the slots the last block used), so a block clears no whole table.
    static constexpr int32_t kSlotCount = 128; // the plug-in's kSlots
    float* inputSlots_[kSlotCount] = {};
    float* outputSlots_[kSlotCount] = {};
    int32_t inputSlotsUsed_ = 0;
    int32_t outputSlotsUsed_ = 0;
    ZuList<PendingChange> keptChanges_; // sized for every id when processing is set up

    // -1 until the host first asks for the latency.
    std::atomic<int32_t> reportedLatency_{-1};
    // Noticed in a host call (told when it ends), by the plug-in or in a block (a host that
    // hands changes to process only): told by the next host call outside process.
    std::atomic<bool> latencyNoticed_{false};

    // Views the host holds (each told when the adapter goes) and the one made last.
    std::vector<ZuEditor*> views_;
    ZuEditor* view_ = nullptr;
};
