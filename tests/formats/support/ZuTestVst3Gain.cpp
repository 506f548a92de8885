// A small stereo gain on the VST 3 interfaces, the twin of the VST 2 test effect: the
// same parameters, the same sound for the same values and the same state bytes, so the
// test host can be checked by comparing the two roads.

#include <atomic>
#include <cstdio>
#include <cstring>

#include "formats/vst3/ZuVst3Support.h"

using namespace Vst3;

namespace {

// Each value is both a parameter ID and an index into values_, and so also fixes where its float
// sits in the state bytes. Reordering entries would make older states load into the wrong
// parameters.
enum Param : ParamID { kGain, kGainTrim, kLongName, kHost, kParamCount };
constexpr Uid kClassId = Uid::Make(0x5A755433, 0x54657374, 0x4761696E, 0x5A755433);  // "ZuT3" "Test" "Gain" "ZuT3"

// One object plays component, processor and controller. process reads values_ and getState saves
// them, while params_ holds what the controller side reports; setState and setParamNormalized
// write both.
class Gain final : public IComponent, public IAudioProcessor, public IEditController {
public:
    explicit Gain(FUnknown* factoryContext) {
        host_.Reset(factoryContext);
        buses_.AddAudio("Stereo In", kInput, kMain, SpeakerArr::kStereo, BusInfo::kDefaultActive);
        buses_.AddAudio("Stereo Out", kOutput, kMain, SpeakerArr::kStereo, BusInfo::kDefaultActive);
        params_.Add(kGain, "Gain", "x2", 0.5);
        params_.Add(kGainTrim, "Gain Trim", "", 0.0);
        params_.Add(kLongName, "An Unusually Long Parameter Name", "", 0.25);
        params_.Add(kHost, "Host", "", 0.0, 0, ParameterInfo::kIsReadOnly);
        // Takes the defaults from params_, so they are written down only once; the gain starts at
        // 0.5.
        for (ParamID i = 0; i < kParamCount; ++i) values_[i] = static_cast<float>(params_.Get(i));
    }

    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        void* p = nullptr;
        // FUnknown is a base three times over, so its queries go through IComponent. Callers
        // compare FUnknown pointers to tell whether two interfaces belong to one object, which
        // needs the same address each time.
        if (FUnknown::iid.Is(iid) || IPluginBase::iid.Is(iid) || IComponent::iid.Is(iid))
            p = static_cast<IComponent*>(this);
        else if (IAudioProcessor::iid.Is(iid)) p = static_cast<IAudioProcessor*>(this);
        else if (IEditController::iid.Is(iid)) p = static_cast<IEditController*>(this);
        *obj = p;
        // The caller's pointer is already null here, and the count rises only on success, when the
        // caller gains a reference to release.
        if (!p) return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 addRef() override { return ++refs_; }
    uint32 release() override {
        // The result of the atomic decrement is kept in a local, because after it another thread
        // may drop the last reference and delete the object; refs_ must not be read again.
        uint32 left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    tresult initialize(FUnknown* context) override {
        // A second call is refused until terminate clears the flag.
        if (initialized_) return kResultFalse;
        initialized_ = true;
        host_.Reset(context);
        // The query hands over a reference, which is released once the name is copied. If the host
        // lacks this interface or getName fails, hostName_ keeps its earlier text, empty at first.
        if (IHostApplication* app = host_.Query<IHostApplication>()) {
            String128 name{};
            if (app->getName(name) == kResultOk) NarrowAscii(hostName_, name, sizeof hostName_);
            app->release();
        }
        return kResultOk;
    }
    tresult terminate() override {
        host_.Reset(nullptr);
        initialized_ = false;
        return kResultOk;
    }

    // IComponent
    tresult getControllerClassId(TUID) override { return kNotImplemented; }
    tresult setIoMode(IoMode) override { return kResultOk; }
    int32 getBusCount(MediaType type, BusDirection dir) override { return buses_.Count(type, dir); }
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override {
        return buses_.Info(type, dir, index, bus);
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override {
        return buses_.Activate(type, dir, index, state);
    }
    tresult setActive(TBool) override { return kResultOk; }
    tresult setState(IBStream* stream) override {
        if (!stream) return kInvalidArgument;
        char data[sizeof chunk_];
        int32 have = 0;
        // A stream may give fewer bytes than asked, so reading goes on until all 20 have come. An
        // error or an empty read ends the loop, and the length test below then rejects the state.
        while (have < static_cast<int32>(sizeof data)) {
            int32 got = 0;
            if (stream->read(data + have, static_cast<int32>(sizeof data) - have, &got) != kResultOk || got <= 0) break;
            have += got;
        }
        if (have != static_cast<int32>(sizeof data) || memcmp(data, "ZT2v", 4) != 0) return kResultFalse;
        // Reached only with full length and the right tag, so a rejected stream changes nothing.
        // params_ is then updated too, so the controller reports the loaded values.
        memcpy(values_, data + 4, sizeof values_);
        for (ParamID i = 0; i < kParamCount; ++i) params_.Set(i, values_[i]);
        return kResultOk;
    }
    tresult getState(IBStream* stream) override {
        if (!stream) return kInvalidArgument;
        memcpy(chunk_, "ZT2v", 4);
        memcpy(chunk_ + 4, values_, sizeof values_);
        int32 put = 0;
        // A partial write counts as failure, since setState would refuse the shortened state.
        if (stream->write(chunk_, sizeof chunk_, &put) != kResultOk || put != static_cast<int32>(sizeof chunk_))
            return kResultFalse;
        return kResultOk;
    }

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* ins, int32 numIns, SpeakerArrangement* outs, int32 numOuts) override {
        // Only one stereo input with one stereo output is accepted. The counts are tested first,
        // so the arrays are read only when they hold an entry.
        return numIns == 1 && numOuts == 1 && ins[0] == SpeakerArr::kStereo && outs[0] == SpeakerArr::kStereo
                   ? kResultTrue
                   : kResultFalse;
    }
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override {
        Bus* b = buses_.Find(kAudio, dir, index);
        if (!b) return kInvalidArgument;
        arr = b->arrangement;
        return kResultOk;
    }
    tresult canProcessSampleSize(int32 size) override { return size == kSample32 ? kResultTrue : kResultFalse; }
    uint32 getLatencySamples() override { return 0; }
    tresult setupProcessing(ProcessSetup& setup) override {
        // A refused setup leaves the earlier rate and block size in place.
        if (setup.symbolicSampleSize != kSample32) return kResultFalse;
        rate_ = setup.sampleRate;
        block_ = setup.maxSamplesPerBlock;
        return kResultOk;
    }
    tresult setProcessing(TBool) override { return kResultOk; }
    tresult process(ProcessData& data) override {
        if (IParameterChanges* changes = data.inputParameterChanges) {
            for (int32 i = 0, n = changes->getParameterCount(); i < n; ++i) {
                IParamValueQueue* q = changes->getParameterData(i);
                int32 points = q ? q->getPointCount() : 0;
                int32 offset;
                ParamValue v;
                ParamID id = q ? q->getParameterId() : kParamCount;
                // Only the last point of a queue is used, and it holds for the whole block: with
                // 0.2 at offset 0 and 0.8 at offset 100, the gain is 1.6 from the first sample. A
                // null queue counts as having no points, and an ID outside the enum is skipped
                // before it can index values_.
                if (points > 0 && id < kParamCount && q->getPoint(points - 1, offset, v) == kResultOk)
                    values_[id] = static_cast<float>(v);
            }
        }
        // Stands after the parameter changes, so a call without samples or buses, which hosts use
        // to flush parameters, still takes effect.
        if (data.numSamples <= 0 || data.numInputs < 1 || data.numOutputs < 1) return kResultOk;
        AudioBusBuffers& in = data.inputs[0];
        AudioBusBuffers& out = data.outputs[0];
        float gain = 2.0f * values_[kGain];
        // Copies at most two channels, and no more than the smaller bus has.
        for (int32 c = 0; c < 2 && c < in.numChannels && c < out.numChannels; ++c)
            for (int32 i = 0; i < data.numSamples; ++i)
                out.channelBuffers32[c][i] = in.channelBuffers32[c][i] * gain;
        // Each bit marks a silent channel, so zero tells the host to treat them all as carrying
        // sound.
        out.silenceFlags = 0;
        return kResultOk;
    }
    uint32 getTailSamples() override { return kNoTail; }

    // IEditController
    tresult setComponentState(IBStream*) override { return kResultOk; }
    int32 getParameterCount() override { return params_.Count(); }
    tresult getParameterInfo(int32 index, ParameterInfo& info) override { return params_.Info(index, info); }
    tresult getParamStringByValue(ParamID id, ParamValue v, String128 string) override {
        char text[512];
        // Ignores v and prints what the host supplied, such as "Name 48000 512"; the cast drops
        // any fraction of the rate.
        if (id == kHost) snprintf(text, sizeof text, "%s %ld %d", hostName_, static_cast<long>(rate_), static_cast<int>(block_));
        else if (id < kParamCount) snprintf(text, sizeof text, "%.3f", v);
        else return kInvalidArgument;
        CopyWide(string, text, 128);
        return kResultOk;
    }
    tresult getParamValueByString(ParamID, TChar*, ParamValue&) override { return kNotImplemented; }
    // Plain and normalized values are the same here. The doubling of the gain happens only in
    // process, so 0.5 means unity.
    ParamValue normalizedParamToPlain(ParamID, ParamValue v) override { return v; }
    ParamValue plainParamToNormalized(ParamID, ParamValue v) override { return v; }
    ParamValue getParamNormalized(ParamID id) override { return params_.Get(id); }
    // Component and controller are one object, so the controller's value is the sound's too.
    tresult setParamNormalized(ParamID id, ParamValue v) override {
        tresult r = params_.Set(id, v);
        // Reads the value back, so the sound gets exactly what params_ stored; a failed Set leaves
        // values_ alone.
        if (r == kResultOk) values_[id] = static_cast<float>(params_.Get(id));
        return r;
    }
    tresult setComponentHandler(IComponentHandler*) override { return kResultOk; }
    IPlugView* createView(FIDString) override { return nullptr; }

private:
    // Private, so outside code cannot delete the object or put one on the stack; release is the
    // way it ends.
    ~Gain() = default;
    // Starts at one, the reference that Create hands to its caller.
    std::atomic<uint32> refs_{1};
    bool initialized_ = false;
    HostRef host_;
    BusList buses_;
    ParameterContainer params_;
    float values_[kParamCount] = {};
    char chunk_[4 + 4 * kParamCount] = {};
    char hostName_[128] = "";
    double rate_ = 0.0;
    int32 block_ = 0;
};

// The state bytes rely on float being four bytes, as the VST 2 twin does.
static_assert(sizeof(float) == 4);

// With three FUnknown bases a direct conversion would be ambiguous; this takes the same path as
// queryInterface.
FUnknown* Create(FUnknown* context) { return static_cast<IComponent*>(new Gain(context)); }

// The constructor runs while the module's static objects are set up at load, so the class is
// registered before a host can call GetPluginFactory.
const struct Registration {
    Registration() {
        SetFactoryInfo({"Quillstone", "", "", PFactoryInfo::kUnicode});
#ifdef ZU_TEST_NO_AUDIO_CLASS
        // The broken twin: a module whose only class is not an audio class.
        const char* category = kVstComponentControllerClass;
#else
        const char* category = kVstAudioEffectClass;
#endif
        RegisterClass({kClassId, category, "Zu Test Gain", "Fx", "Quillstone", "1.0.0", "VST 3.5.1", 0, &Create});
    }
} registration;

}  // namespace

#define ZU_EXPORT extern "C" __attribute__((visibility("default")))

ZU_EXPORT IPluginFactory* GetPluginFactory() { return Factory::Get(); }
// Nothing is left to do here, as registration has already happened at load.
ZU_EXPORT bool ModuleEntry(void*) { return true; }
ZU_EXPORT bool ModuleExit() { return true; }
