/*
 * Presents one ZuAudioPlugin to a VST 3 host as component, audio processor, controller and MIDI
 * mapping in a single reference-counted object. Parameter changes arriving with a block are kept
 * in a list and applied, followed by transport and events, from a callback that ProcessAudio runs;
 * MIDI the plug-in generates is queued under a lock and handed to the host after the block. Calls
 * on the host's other threads set parameters directly. A latency change is only noted where it is
 * found and told to the host later, from a call outside process.
 */
#include "formats/vst3/ZuAudioPluginVST3Adapter.h"
#include "formats/vst3/ZuVst3EditorView.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "formats/common/ZuFormatInstances.h"
#include "formats/common/ZuPluginStateChunk.h"
#include "io/ZuMemoryStream.h"
#include "plugin/host/ZuAudioPlugin.h"
#include "vecprim/VecArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <map>
#include <set>
#include <vector>

using namespace Vst3;

namespace {

constexpr int32_t S = ZuAudioPlugin::kGroupStride;
constexpr int32_t kStateChunk = 1024;

// The adapter whose process call runs on this thread, if any. Static TLS: the host's audio
// thread reads it in its first block without the loader allocating a thread-local block.
__attribute__((tls_model("initial-exec"))) thread_local const ZuAudioPluginVST3Adapter* t_processing = nullptr;

// Marks this thread as being inside the adapter's process call. The former value is restored, not
// cleared, so a process call nested in another adapter's leaves the outer mark intact when it
// ends.
struct ProcessingScope {
    explicit ProcessingScope(const ZuAudioPluginVST3Adapter* a) : saved(t_processing) { t_processing = a; }
    ~ProcessingScope() { t_processing = saved; }
    const ZuAudioPluginVST3Adapter* saved;
};

// String128 holds 128 units: text is cut at 127 so that the terminating zero always fits.
void CopyText(const ZuString& text, String128 out) {
    const int32_t n = std::min(text.Length(), 127);
    for (int32_t i = 0; i < n; ++i) out[i] = text[i];
    out[n] = 0;
}

// Stops at a zero or after 128 units, so a full String128 without a terminator is not read past
// its end. Null gives an empty text.
ZuString HostText(const TChar* text) {
    int32_t n = 0;
    while (text && n < 128 && text[n]) ++n;
    return text ? ZuString(text, n) : ZuString();
}

// Halves go towards positive infinity: 63.5 gives 64 and -0.5 gives 0.
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

std::u16string Wide(const ZuString& text) {
    std::u16string out;
    for (int32_t k = 0; k < text.Length(); ++k) out += text[k];
    return out;
}

// A host lists parameters and names automation lanes by title alone. A record's name that is
// empty or shared takes its group as the VST 2 name has it (`grouped`, the parameter id); a text that is still
// empty or shared then takes the parameter's number. `taken` holds titles already in use.
std::vector<std::u16string> UniqueTitles(const std::vector<ZuString>& names, const std::vector<ZuString>& grouped,
                                         std::set<std::u16string> taken) {
    // Two records named Gain with the groups Osc Gain and Flt Gain take those grouped texts. Were
    // both groups plain Gain as well, the titles would be "Gain (1)" and "Gain (2)"; should "Gain
    // (1)" be in use already, the first becomes "Gain (1.2)". The result has one title per name,
    // in the same order.
    const size_t n = names.size();
    std::map<std::u16string, int32_t> uses;
    for (const ZuString& name : names) ++uses[Wide(name)];
    std::vector<std::u16string> titles(n);
    std::vector<bool> own(n);
    // This pass settles every record that keeps its own name before a fallback title is chosen.
    // Otherwise a grouped text made for an early record could take the name of a later one.
    for (size_t i = 0; i < n; ++i) {
        const std::u16string name = Wide(names[i]);
        own[i] = !names[i].Trimmed().IsEmpty() && uses[name] == 1 && !taken.count(name);
        if (own[i]) taken.insert(titles[i] = name);
    }
    // Only records without a title of their own are counted, since only they compete for the
    // grouped texts.
    std::map<std::u16string, int32_t> groupedUses;
    for (size_t i = 0; i < n; ++i)
        if (!own[i]) ++groupedUses[Wide(grouped[i].Trimmed())];
    for (size_t i = 0; i < n; ++i) {
        if (own[i]) continue;
        std::u16string title = Wide(grouped[i].Trimmed());
        if (title.empty() || groupedUses[title] > 1 || taken.count(title)) {
            const std::u16string base = title.empty() ? std::u16string(u"Parameter") : title;
            const std::u16string number = Wide(ZuString::FromInt(static_cast<int32_t>(i) + 1));
            title = base + u" (" + number + u")";
            // Terminates because taken is finite and each round tries a new number.
            for (int32_t k = 2; taken.count(title); ++k) title = base + u" (" + number + u"." + Wide(ZuString::FromInt(k)) + u")";
        }
        taken.insert(titles[i] = title);
    }
    return titles;
}

// The texts of the ids the adapter publishes for itself.
ZuString ControllerText(ParamID id, double value) {
    // Pitch bend is shown as -1 to 1, so 0.75 reads 0.50 and the centre 0.5 reads 0.00. The other
    // controllers show 0 to 127: 0.5 gives 63.5, rounded to 64.
    if (id == ZuAudioPluginVST3Adapter::kPitchBendId) return ZuString::FromDouble(2.0 * value - 1.0, 2);
    return ZuString::FromInt(RoundHalfUp(std::clamp(value, 0.0, 1.0) * 127.0));
}

// The reverse of ControllerText, with typed values clamped to the range: "200" gives 1.0, and "64"
// gives about 0.504, which ControllerText shows as 64 again.
double ControllerValue(ParamID id, const ZuString& text) {
    const double v = text.ToDouble();
    if (id == ZuAudioPluginVST3Adapter::kPitchBendId) return std::clamp((v + 1.0) * 0.5, 0.0, 1.0);
    return std::clamp(v / 127.0, 0.0, 1.0);
}

} // namespace

ZuAudioPluginVST3Adapter::ZuAudioPluginVST3Adapter(ZuAudioPlugin* plugin) : plugin_(plugin) {}

ZuAudioPluginVST3Adapter::~ZuAudioPluginVST3Adapter() {
    // A host unloading with the editor open: it leaves the host's window before it goes with the
    // plug-in, and views the host still holds answer nothing more.
    const std::vector<ZuEditor*> views = views_;
    for (ZuEditor* view : views) view->ForgetAdapter();
    views_.clear();
    view_ = nullptr;
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::~ZuAudioPluginVST3Adapter", [&] {
        // The plug-in's own threads (its preset worker) may still call back while it goes: they
        // end in its destructor, so plugin_ stays set until then.
        delete plugin_;
        plugin_ = nullptr;
        // Balances the one ZuFormatInstanceAdded of initialize. An adapter that was never
        // initialized was not counted and removes nothing.
        if (counted_) {
            counted_ = false;
            ZuFormatInstanceRemoved();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// FUnknown

tresult ZuAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj) {
    // The out pointer is cleared before the id is looked at, so a refused query leaves null in it.
    // Each interface is a separate base with its own address, hence the explicit casts; FUnknown
    // goes through IComponent every time, because COM-style identity compares that pointer.
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!iid) return kInvalidArgument;
    if (FUnknown::iid.Is(iid) || IPluginBase::iid.Is(iid) || IComponent::iid.Is(iid))
        *obj = static_cast<IComponent*>(this);
    else if (IAudioProcessor::iid.Is(iid))
        *obj = static_cast<IAudioProcessor*>(this);
    else if (IConnectionPoint::iid.Is(iid))
        *obj = static_cast<IConnectionPoint*>(this);
    else if (IEditController::iid.Is(iid))
        *obj = static_cast<IEditController*>(this);
    else if (IMidiMapping::iid.Is(iid))
        *obj = static_cast<IMidiMapping*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 ZuAudioPluginVST3Adapter::addRef() { return refs_.fetch_add(1) + 1; }

uint32 ZuAudioPluginVST3Adapter::release() {
    // The count is kept in a local, since no member may be touched once the object has deleted
    // itself.
    const uint32 left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

// ---------------------------------------------------------------------------------------------
// Set-up

tresult ZuAudioPluginVST3Adapter::initialize(FUnknown* context) {
    // A repeated call changes nothing until terminate resets the flag; after that the whole set-up
    // runs again.
    if (initialized_) return kResultOk;
    initialized_ = true;
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::initialize", [&] {
        context_.Reset(context);
        plugin_->SetHostType("VST3");
        // counted_ survives terminate, so an adapter initialized twice is still counted once. Only
        // the destructor takes it off.
        if (!counted_) {
            counted_ = true;
            ZuFormatInstanceAdded();
        }
        lastPlayingPosition_ = 0.0;
        sendingAutomation_.store(0);
        resizing_ = false;
        plugin_->SetHostAdapter(this);
        inputArrangement_ = SpeakerArr::kStereo;
        outputArrangement_ = SpeakerArr::kStereo;
        plugin_->SetChannelCounts(2, 2);
        // The event buses come after this and are added once: SetUpBuses rebuilds only the audio
        // buses, so a later change of arrangement leaves the MIDI buses in place.
        SetUpBuses();
        if (plugin_->ReceivesMIDI()) buses_.AddEvent("Midi In", kInput, 1, BusInfo::kDefaultActive);
        if (plugin_->SendsMIDI()) buses_.AddEvent("Midi Out", kOutput, 1, BusInfo::kDefaultActive);
        RegisterParameters();
        plugin_->SetSampleRate(44100);
        plugin_->InitProcessing();
    });
    return kResultOk;
}

tresult ZuAudioPluginVST3Adapter::terminate() {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::terminate", [&] {
        // The plug-in itself stays alive until the destructor; only the bus list and what is held
        // of the host go here. Handler and reference are cleared together under the lock, so no
        // thread holding it sees a handler whose reference is gone.
        initialized_ = false;
        buses_ = BusList();
        // A preset step on the plug-in's worker tells the handler under the editor lock.
        ZuScopedLock editor(plugin_->GetEditorLock());
        handler_ = nullptr;
        handlerRef_.Reset(nullptr);
        context_.Reset(nullptr);
    });
    return kResultOk;
}

// Rebuilds the audio buses from the plug-in's channel names, one bus per group of channels. With a
// group width of 2, four input names give a main input and a sidechain, and six output names give
// "Stereo Out 1" to "Stereo Out 3". A group width of 0 gives no buses instead of a division by
// zero.
void ZuAudioPluginVST3Adapter::SetUpBuses() {
    buses_.RemoveAudio();
    const int32_t g = plugin_->GetGroupWidth();
    const int32_t in = g > 0 ? plugin_->InputChannelNames().Count() / g : 0;
    const int32_t out = g > 0 ? plugin_->OutputChannelNames().Count() / g : 0;
    if (in == 1 || in == 2) buses_.AddAudio("Stereo In", kInput, kMain, inputArrangement_, BusInfo::kDefaultActive);
    // No default-active flag: the host has to switch the sidechain on itself.
    if (in == 2) buses_.AddAudio("Sidechain", kInput, kAux, inputArrangement_, 0);
    if (out == 1) {
        buses_.AddAudio("Stereo Out", kOutput, kMain, outputArrangement_, BusInfo::kDefaultActive);
    } else {
        for (int32_t b = 0; b < out; ++b) {
            const std::string name = "Stereo Out " + std::to_string(b + 1);
            buses_.AddAudio(name.c_str(), kOutput, kMain, outputArrangement_, BusInfo::kDefaultActive);
        }
    }
}

tresult ZuAudioPluginVST3Adapter::getControllerClassId(TUID) { return kResultFalse; }
tresult ZuAudioPluginVST3Adapter::setIoMode(IoMode) { return kNotImplemented; }
int32 ZuAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir) { return buses_.Count(type, dir); }

tresult ZuAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    return buses_.Info(type, dir, index, bus);
}

tresult ZuAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult ZuAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    return buses_.Activate(type, dir, index, state);
}

// Only switching on prepares the plug-in; switching off leaves its processing state alone. The
// latency is compared in both cases, after the guarded work, so the host is told of what
// InitProcessing changed.
tresult ZuAudioPluginVST3Adapter::setActive(TBool state) {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::setActive", [&] {
        if (state) {
            plugin_->InitProcessing();
            KeepRoomForChanges();
        }
    });
    TellLatency();
    return kResultOk;
}

tresult ZuAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts) {
    tresult result = ZuGuarded<tresult>("ZuAudioPluginVSTAdapter::setBusArrangements", kResultFalse, [&] {
        if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
        // Only the first bus of each direction counts: its arrangement is later given to all buses
        // of that direction by SetUpBuses. A direction without buses keeps what it had.
        SpeakerArrangement in = numIns > 0 ? inputs[0] : inputArrangement_;
        SpeakerArrangement out = numOuts > 0 ? outputs[0] : outputArrangement_;
        int32_t maxIn = 0, maxOut = 0;
        // The widest bus offered decides whether the group width suffices, so one bus too wide is
        // enough to be answered with an arrangement of the plug-in's own choosing.
        for (int32 i = 0; i < numIns; ++i) maxIn = std::max(maxIn, SpeakerArr::ChannelCount(inputs[i]));
        for (int32 i = 0; i < numOuts; ++i) maxOut = std::max(maxOut, SpeakerArr::ChannelCount(outputs[i]));
        const int32_t g = plugin_->GetGroupWidth();
        constexpr SpeakerArrangement k80Music = 0x737;
        if (g < maxIn) in = g == 2 ? SpeakerArr::kStereo : k80Music;
        if (g < maxOut) out = g == 2 ? SpeakerArr::kStereo : k80Music;
        if (in == inputArrangement_ || out == outputArrangement_) return kResultOk;
        inputArrangement_ = in;
        outputArrangement_ = out;
        SetUpBuses();
        if (g >= maxIn && g >= maxOut) {
            plugin_->SetChannelCounts(maxIn, maxOut);
            return kResultOk;
        }
        return kResultFalse;
    });
    TellLatencyIfNoticed();
    return result;
}

tresult ZuAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    Bus* bus = buses_.Find(kAudio, dir, index);
    if (!bus) return kInvalidArgument;
    arr = bus->arrangement;
    return kResultOk;
}

tresult ZuAudioPluginVST3Adapter::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 ZuAudioPluginVST3Adapter::getLatencySamples() {
    // A negative latency is reported as 0, since the host's type is unsigned and would turn it
    // into a huge number.
    const int32_t latency = ZuGuarded<int32_t>("ZuAudioPluginVST3Adapter::getLatencySamples", 0,
                                               [&] { return std::max(plugin_->GetHostLatency(), 0); });
    // This is the value the host now believes in. process and TellLatency compare against it, and
    // both keep quiet while it is negative.
    reportedLatency_.store(latency);
    latencyNoticed_.store(false);
    return static_cast<uint32>(latency);
}

uint32 ZuAudioPluginVST3Adapter::getTailSamples() {
    const int32_t tail = ZuGuarded<int32_t>("ZuAudioPluginVST3Adapter::getTailSamples", 0,
                                            [&] { return plugin_->GetTailSamples(); });
    // Without the test a negative tail would wrap to a very long one in the unsigned result.
    return tail < 0 ? 0u : static_cast<uint32>(tail);
}

tresult ZuAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
    // An implausible rate, NaN included, leaves the plug-in's rate, block length and buffers as
    // they are; the sample size is still judged below.
    if (setup.sampleRate > 100.0) {
        ZuGuardedVoid("ZuAudioPluginVSTAdapter::setupProcessing", [&] {
            const double whole = std::floor(setup.sampleRate);
            // Rounds to the nearest whole rate: 44100.5 gives 44101 and 44100.4 gives 44100. The
            // limit in the next step keeps the conversion to int32_t within range.
            const double rate = setup.sampleRate - whole >= 0.5 ? whole + 1.0 : whole;
            plugin_->SetSampleRate(static_cast<int32_t>(std::min(rate, 2147483647.0)));
            plugin_->SetMaximumBlockLength(setup.maxSamplesPerBlock);
            plugin_->InitProcessing();
            KeepRoomForChanges();
            // The stand-in buffers are sized here so the audio thread does not grow them.
            if (setup.maxSamplesPerBlock > 0 && setup.maxSamplesPerBlock <= (1 << 20)) {
                StandIn(silentInput_, setup.maxSamplesPerBlock * StandInChannels());
                StandIn(spareOutput_, setup.maxSamplesPerBlock);
            }
        });
    }
    TellLatency();
    // Asked last, so a host offering 64-bit samples is refused although rate and block length have
    // been taken over; setup_ keeps the last accepted set-up.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
    setup_ = setup;
    return kResultOk;
}

tresult ZuAudioPluginVST3Adapter::setProcessing(TBool) { return kNotImplemented; }

// ---------------------------------------------------------------------------------------------
// State

tresult ZuAudioPluginVST3Adapter::getState(IBStream* state) {
    tresult result = ZuGuarded<tresult>("ZuAudioPluginVSTAdapter::getState", kResultFalse, [&]() -> tresult {
        if (!state) return kInvalidArgument;
        // The state is built in memory first: when writing it fails or its size does not fit an
        // int32, the host's stream has received nothing.
        ZuMemoryStream stream;
        ZuWritePluginState(*plugin_, stream);
        const int64_t size = stream.GetSize();
        if (size <= 0 || size > 0x7FFFFFFF) return kResultFalse;
        stream.Seek(0, ZuStream::FromStart);
        // Starts at the full size, so a host stream that succeeds without filling in the count
        // passes the check below. A short count is a failure.
        int32 written = static_cast<int32>(size);
        if (state->write(stream.GetData(), static_cast<int32>(size), &written) != kResultOk) return kResultFalse;
        return written == static_cast<int32>(size) ? kResultOk : kResultFalse;
    });
    TellLatencyIfNoticed();
    return result;
}

tresult ZuAudioPluginVST3Adapter::setState(IBStream* state) {
    tresult result = ZuGuarded<tresult>("ZuAudioPluginVSTAdapter::setState", kResultFalse, [&]() -> tresult {
        if (!state) return kInvalidArgument;
        ZuMemoryStream stream;
        uint8_t piece[kStateChunk];
        for (;;) {
            int32 got = 0;
            // Short reads are fine, the loop goes on until a read fails or brings nothing.
            if (state->read(piece, kStateChunk, &got) != kResultOk || got <= 0) break;
            // A host may report more bytes than were asked for; the limit keeps the copy inside
            // piece.
            stream.Write(piece, std::min(got, kStateChunk));
            // A stream longer than any state is refused before it is held whole.
            if (stream.GetSize() > ZuPluginStateLimits::MaxBytes) return kResultFalse;
        }
        // An empty stream is refused here, before the plug-in's current state is touched.
        if (stream.GetSize() == 0) return kResultFalse;
        stream.Seek(0, ZuStream::FromStart);
        // A document that loads is complete, even when the stream failed after it.
        bool loaded = ZuGuarded("ZuAudioPluginVSTAdapter::setState", false,
                                [&] { return ZuReadPluginState(*plugin_, stream); });
        return loaded ? kResultOk : kResultFalse;
    });
    // Told whether or not the load succeeded, and only after the guard has ended.
    TellLatency();
    return result;
}

// Component and controller are one object: the component's setState has loaded the state
// already, so the controller has nothing to read; a latency it brought is told here as well.
tresult ZuAudioPluginVST3Adapter::setComponentState(IBStream* state) {
    TellLatency();
    return state ? kResultOk : kInvalidArgument;
}

// ---------------------------------------------------------------------------------------------
// Connection point

tresult ZuAudioPluginVST3Adapter::connect(IConnectionPoint* other) { return other ? kResultOk : kInvalidArgument; }
tresult ZuAudioPluginVST3Adapter::disconnect(IConnectionPoint* other) { return other ? kResultOk : kInvalidArgument; }
tresult ZuAudioPluginVST3Adapter::notify(IMessage* message) { return message ? kResultFalse : kInvalidArgument; }

// ---------------------------------------------------------------------------------------------
// Processing

int32_t ZuAudioPluginVST3Adapter::ArrangeBuses(const AudioBusBuffers* buses, int32_t hostBuses, int32_t groups,
                                               int32_t busChannels, float* standIn, int32_t standInStep,
                                               float** slots) {
    int32_t given = 0;
    const int32_t n = std::min(groups, ZuAudioPlugin::kSlots / S);
    for (int32_t i = 0; i < n * S; ++i) slots[i] = nullptr;
    for (int32_t b = 0; b < n && b < hostBuses && buses; ++b) {
        const AudioBusBuffers& bus = buses[b];
        const int32_t channels = std::clamp(bus.numChannels, 0, S);
        if (bus.channelBuffers32 && channels > 0) {
            for (int32_t c = 0; c < channels; ++c) slots[b * S + c] = bus.channelBuffers32[c];
        } else {
            const int32_t stand = std::clamp(channels > 0 ? channels : busChannels, 0, S);
            for (int32_t c = 0; c < stand; ++c) slots[b * S + c] = standIn + static_cast<size_t>(given++) * standInStep;
        }
    }
    return given;
}

// Returns a buffer of at least count floats. It never shrinks, and it is cleared only when it
// grows, so a caller that needs silence must clear it itself. A pointer from an earlier call must
// not be used after a growth.
float* ZuAudioPluginVST3Adapter::StandIn(ZuList<float>& buffer, int32_t count) {
    if (buffer.Count() < count) {
        buffer.AppendRepeated(ZuList<float>::Cap(count) - buffer.Count(), 0.0f);
        VecZero32(buffer.Data(), buffer.Count());
    }
    return buffer.Data();
}

// True only for this adapter's own process call: another instance processing on the same thread
// does not count.
bool ZuAudioPluginVST3Adapter::OnAudioThread() const noexcept { return t_processing == this; }

int32_t ZuAudioPluginVST3Adapter::StandInChannels() const {
    // Both lower limits keep the result at one group or more, so the silent buffer has a size even
    // for a plug-in without inputs.
    const int32_t g = std::max(plugin_->GetGroupWidth(), 1);
    return std::clamp(plugin_->InputChannelNames().Count() / g, 1, ZuAudioPlugin::kSlots / S) * S;
}

tresult ZuAudioPluginVST3Adapter::process(ProcessData& data) {
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::process", [&] {
        ProcessingScope scope(this);
        if (data.numSamples <= 0) return;
        if (IParameterChanges* changes = data.inputParameterChanges) {
            for (int32 i = 0, n = changes->getParameterCount(); i < n; ++i) {
                IParamValueQueue* queue = changes->getParameterData(i);
                if (!queue) continue;
                const int32 points = queue->getPointCount();
                int32 offset = 0;
                ParamValue value = 0.0;
                // Only the last point of a queue is taken, and it holds for the whole block:
                // points of 0.2 at sample 0 and 0.7 at sample 64 give 0.7 from the start.
                // KeepChange stores it until OnBlock applies it.
                if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk)
                    KeepChange(queue->getParameterId(), value);
            }
        }
        if (data.numInputs == 0 && data.numOutputs == 0) {
            // A call that only hands over changes: no block follows.
            BlockInput input{this, &data};
            // Runs the same steps that ProcessAudio would trigger. MIDI the plug-in queues
            // meanwhile stays queued until a call with buses.
            OnBlock(&input);
            return;
        }

        const int32_t g = std::max(plugin_->GetGroupWidth(), 1);
        const int32_t in = plugin_->InputChannelNames().Count() / g;
        const int32_t out = plugin_->OutputChannelNames().Count() / g;
        const int32_t inChannels = SpeakerArr::ChannelCount(inputArrangement_);
        const int32_t outChannels = SpeakerArr::ChannelCount(outputArrangement_);
        // The slot tables are members of the adapter and ArrangeBuses fills them up to the
        // plug-in's limit, so both constants must agree.
        static_assert(kSlotCount == ZuAudioPlugin::kSlots);
        float** inputs = inputSlots_;
        float** outputs = outputSlots_;
        // ArrangeBuses clears and fills the groups' slots; those a larger layout used before are
        // cleared here, so every slot past the groups is null.
        auto keepRestNull = [](float** slots, int32_t groups, int32_t& used) {
            // Only slots that were in use are visited: going from three groups to one clears the
            // second and third rows once, and the following blocks clear nothing here.
            const int32_t n = std::clamp(groups, 0, ZuAudioPlugin::kSlots / S) * S;
            for (int32_t i = n; i < used; ++i) slots[i] = nullptr;
            used = n;
        };
        keepRestNull(inputs, in, inputSlotsUsed_);
        keepRestNull(outputs, out, outputSlotsUsed_);
        // Each silent channel has its own stretch, cleared whenever it is used: an effect that
        // works on its inputs in place changes no other channel and nothing carries over.
        // StandInChannels() of the groups counted above.
        float* silent = StandIn(silentInput_, data.numSamples * std::clamp(in, 1, ZuAudioPlugin::kSlots / S) * S);
        const int32_t stood = ArrangeBuses(data.inputs, data.numInputs, in, inChannels, silent, data.numSamples, inputs);
        // Clears just the stretches handed out in this block, not the whole buffer.
        if (stood > 0) std::memset(silent, 0, sizeof(float) * static_cast<size_t>(stood) * static_cast<size_t>(data.numSamples));
        // Outputs without buffers all write into one spare block nobody reads.
        ArrangeBuses(data.outputs, data.numOutputs, out, outChannels, StandIn(spareOutput_, data.numSamples), 0,
                     outputs);
        BlockInput input{this, &data};
        if (!plugin_->ProcessAudio(inputs, outputs, data.numSamples, true, &OnBlock, &input)) {
            // A silent block (a load is under way): the changes wait for the next one.
            if (data.processContext && plugin_->UsesHostTransport()) ReadTransport(*data.processContext);
            if (data.inputEvents) DeliverEvents(*data.inputEvents);
        }

        // After ProcessAudio, so notes generated during this block leave with it.
        if (data.outputEvents) HandOverEvents(*data.outputEvents);
        const int32_t reported = reportedLatency_.load(std::memory_order_relaxed);
        // Told by the host's next call from outside process (a host handing changes to process
        // only calls the controller on its own threads too).
        if (reported >= 0 && plugin_->GetHostLatency() != reported)
            latencyNoticed_.store(true, std::memory_order_relaxed);
    });
    return kResultOk;
}

// Sized by ids, not by number of changes, because KeepChange holds one entry per id. The
// controller ids from kControllerBase up to and including kPitchBendId are the difference plus
// one; the bypass makes it plus two.
void ZuAudioPluginVST3Adapter::KeepRoomForChanges() {
    // Every id the host may change: the plug-in's, the bypass, the MIDI controllers (a host
    // thread sizes it before processing starts).
    keptChanges_.KeepCapacity(plugin_->GetParameterCount() + 2 + (kPitchBendId - kControllerBase));
}

// Keeps the latest value for each id. If id 5 gets 0.2 before a silent block and 0.8 with the next
// one, a single entry of 0.8 is applied. Ids are not checked here; ApplyProcessParameter drops the
// unknown ones.
void ZuAudioPluginVST3Adapter::KeepChange(ParamID id, double value) {
    for (PendingChange& kept : keptChanges_)
        if (kept.id == id) {
            kept.value = value;
            return;
        }
    // Sized for every id; one more would make a heap call, so it is applied at once.
    if (keptChanges_.Count() >= keptChanges_.Capacity()) ApplyProcessParameter(id, value);
    else keptChanges_.Append(PendingChange{id, value});
}

void ZuAudioPluginVST3Adapter::ApplyKeptChanges() {
    for (const PendingChange& kept : keptChanges_) ApplyProcessParameter(kept.id, kept.value);
    keptChanges_.RemoveAll();
}

// Static because ProcessAudio takes a plain function pointer; the adapter and the host's data come
// in through BlockInput, which lives on the stack of process. Transport has to be read before the
// events, as DeliverEvents works out note times from the position and tempo set there.
void ZuAudioPluginVST3Adapter::OnBlock(void* context) {
    const BlockInput& input = *static_cast<BlockInput*>(context);
    ZuAudioPluginVST3Adapter& self = *input.self;
    ProcessData& data = *input.data;
    self.ApplyKeptChanges();
    if (data.processContext && self.plugin_->UsesHostTransport()) self.ReadTransport(*data.processContext);
    if (data.inputEvents) self.DeliverEvents(*data.inputEvents);
}

// Takes over only the fields the host marks as valid; the others keep the value of an earlier
// block. Positions are in quarter notes.
void ZuAudioPluginVST3Adapter::ReadTransport(const ProcessContext& c) {
    ZuAudioPlugin& p = *plugin_;
    if (c.state & ProcessContext::kProjectTimeMusicValid) p.position = c.projectTimeMusic;
    if (c.state & ProcessContext::kTempoValid) p.tempo = c.tempo;
    if (c.state & ProcessContext::kTimeSigValid) {
        p.numerator = c.timeSigNumerator;
        p.denominator = c.timeSigDenominator;
    }
    if (c.state & ProcessContext::kBarPositionValid) {
        // Snaps the bar start to the grid of the beat unit, which removes rounding noise from the
        // host. With a denominator of 8, d is 2 and 3.49 becomes floor(7.48) / 2 = 3.5. For a
        // denominator of 2 the division gives 0, and the lower limit makes it 1.
        const int32_t d = std::max(c.timeSigDenominator / 4, 1);
        p.barStart = std::floor(d * c.barPositionMusic + 0.5) / d;
    }
    // A loop that is off, empty or reversed is passed on as -1 for both ends.
    if ((c.state & ProcessContext::kCycleActive) && c.cycleEndMusic - 1e-20 > c.cycleStartMusic) {
        p.cycleStart = c.cycleStartMusic;
        p.cycleEnd = c.cycleEndMusic;
    } else {
        p.cycleStart = -1;
        p.cycleEnd = -1;
    }
    if (c.state & ProcessContext::kPlaying) {
        // A jump of more than two quarter notes keeps the playing flag as it was.
        if (std::fabs(lastPlayingPosition_ - p.position) <= 2.0) p.SetHostPlaying(true);
        lastPlayingPosition_ = p.position;
    } else {
        p.SetHostPlaying(false);
    }
}

void ZuAudioPluginVST3Adapter::DeliverEvents(IEventList& events) {
    ZuAudioPlugin& p = *plugin_;
    const bool timed = p.UsesHostTransport();
    for (int32 i = 0, n = events.getEventCount(); i < n; ++i) {
        Event e{};
        if (events.getEvent(i, e) != kResultOk) continue;
        // Converts the sample offset to quarter notes: at 48000 Hz and 120 beats per minute,
        // offset 24000 adds 24000 * 120 / (48000 * 60) = 1.0. Without host transport the time is 0
        // and only the offset places the event.
        const double t = timed ? p.position + e.sampleOffset * p.tempo / (p.sampleRate * 60.0) : 0.0;
        switch (e.type) {
        case Event::kNoteOnEvent:
            p.ProcessNotePerform(e.sampleOffset, t, e.noteOn.channel, e.noteOn.pitch, e.noteOn.velocity, true);
            break;
        case Event::kNoteOffEvent:
            p.ProcessNotePerform(e.sampleOffset, t, e.noteOff.channel, e.noteOff.pitch, e.noteOff.velocity, false);
            break;
        case Event::kDataEvent: {
            // The decoder reads three bytes: a message shorter than its status needs is skipped,
            // and nothing past the host's bytes is read.
            if (!e.data.bytes || e.data.size == 0) break;
            const uint8_t status = e.data.bytes[0];
            // Status bytes 0xC0 to 0xDF, program change and channel pressure, carry one data byte;
            // the others are taken to need two. So 0xC5 needs 2 bytes in all and 0x95 needs 3. The
            // unused bytes stay 0.
            const uint32 needed = (status & 0xE0) == 0xC0 ? 2 : 3;
            if (e.data.size < needed) break;
            uint8_t bytes[4] = {0, 0, 0, 0};
            std::copy_n(e.data.bytes, std::min<uint32>(e.data.size, 3), bytes);
            p.ProcessMIDIEvent(e.sampleOffset, bytes);
            break;
        }
        default: break;
        }
    }
}

void ZuAudioPluginVST3Adapter::HandOverEvents(IEventList& events) {
    // An event queued meanwhile goes with the next block.
    if (midiQueued_.load(std::memory_order_relaxed) == 0) return;
    ZuScopedLock hold(midiOutputLock_);
    for (int32_t i = 0; i < midiOutput_.Count(); ++i) events.addEvent(midiOutput_[i]);
    // The storage stays: the next block's notes need no allocation.
    midiOutput_.RemoveAll(true);
    midiQueued_.store(0, std::memory_order_relaxed);
}

// Queues one MIDI message of the plug-in as a VST 3 event for HandOverEvents. Three bytes are read
// from message, so the caller has to provide that many.
void ZuAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        if (!message) return;
        const uint8_t s = message[0];
        // Needs a status byte first; data bytes relying on an earlier status are ignored.
        if (!(s & 0x80)) return;
        Event e{};
        e.busIndex = 0;
        e.sampleOffset = offset;
        e.ppqPosition = 0.0;
        e.flags = 0;
        const int16 channel = static_cast<int16>(s & 0x0F);
        const int16 pitch = static_cast<int16>(message[1]);
        // Scales 0 to 127 to the 0 to 1 of VST 3: 127 gives 1.0 and 64 about 0.504.
        const float velocity = static_cast<float>(message[2]) * (1.0f / 127.0f);
        if ((s & 0x90) == 0x90) {
            e.type = Event::kNoteOnEvent;
            // The two event records order their fields differently: here tuning comes before
            // velocity and the note id is last, in the note-off record tuning is last. The id -1
            // means that the note has none.
            e.noteOn = NoteOnEvent{channel, pitch, 0.0f, velocity, 0, -1};
        } else {
            e.type = Event::kNoteOffEvent;
            e.noteOff = NoteOffEvent{channel, pitch, velocity, -1, 0.0f};
        }
        ZuScopedLock hold(midiOutputLock_);
        // The queue is bounded: when no block collects the events, later ones are dropped. The
        // count is stored under the same lock, so it matches the list.
        if (midiOutput_.Count() < kMaxQueuedEvents) midiOutput_.Append(e);
        midiQueued_.store(midiOutput_.Count(), std::memory_order_relaxed);
    });
}

int32_t ZuAudioPluginVST3Adapter::GetQueuedEventCount() {
    ZuScopedLock hold(midiOutputLock_);
    return midiOutput_.Count();
}

// ---------------------------------------------------------------------------------------------
// Parameters

bool ZuAudioPluginVST3Adapter::IsRegistered(ParamID id) const noexcept {
    return id < static_cast<ParamID>(registeredCount_) || id == kBypassId ||
           (id >= kControllerBase && id < kControllerBase + kControllerCount);
}

// Builds the list the host sees: the plug-in's parameters with their index as id, then the bypass,
// then the MIDI controllers.
void ZuAudioPluginVST3Adapter::RegisterParameters() {
    parameters_ = ParameterContainer();
    // Plug-in ids end below the first controller id.
    const int32_t n = std::clamp(plugin_->GetParameterCount(), 0, static_cast<int32_t>(kControllerBase));
    parameters_.Reserve(static_cast<size_t>(n + 1 + kControllerCount));
    std::vector<ZuString> names, grouped;
    for (int32_t i = 0; i < n; ++i) {
        names.push_back(plugin_->GetParameterNameWithoutSection(i));
        grouped.push_back(plugin_->GetParameterID(i));
    }
    // The adapter's own titles are reserved first, so a plug-in parameter named Bypass or
    // "Controller 1" is the one that gets a different title.
    std::set<std::u16string> taken = {u"Bypass"};
    for (int32_t c = 0; c < kControllerCount; ++c)
        taken.insert(Wide(ZuString::ConcatText("Controller ", ZuString::FromInt(c + 1))));
    const std::vector<std::u16string> titles = UniqueTitles(names, grouped, taken);
    for (int32_t i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Parameters of type 4 get a step count of 1, which VST 3 treats as a two-state switch; 0
        // means continuous.
        Parameter& p = parameters_.Add(static_cast<ParamID>(i), titles[k], std::u16string(),
                                       plugin_->GetParameterDefaultValue(i),
                                       plugin_->GetParameterType(i) == 4 ? 1 : 0, ParameterInfo::kCanAutomate);
        // The short title stays the record's name.
        p.shortTitle = Wide(names[k]);
    }
    registeredCount_ = n;
    parameters_.Add(kBypassId, "Bypass", "", 0.0, 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    for (int32_t c = 0; c < kControllerCount; ++c) {
        const std::string title = "Controller " + std::to_string(c + 1);
        // Controllers carry no automation flag: they exist as targets for
        // getMidiControllerAssignment.
        parameters_.Add(kControllerBase + static_cast<ParamID>(c), title.c_str(), "", 0.0, 0, ParameterInfo::kNoFlags);
    }
}

int32 ZuAudioPluginVST3Adapter::getParameterCount() { return parameters_.Count(); }

tresult ZuAudioPluginVST3Adapter::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    return parameters_.Info(paramIndex, info);
}

// Formats the value passed in, not the current one, so the host can label any point of an
// automation lane. An unknown id fails and leaves the text untouched.
tresult ZuAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
    tresult result = ZuGuarded<tresult>("ZuAudioPluginVST3Adapter::getParamStringByValue", kResultFalse, [&] {
        if (!string || !IsRegistered(id)) return kResultFalse;
        if (id == kBypassId) CopyText(ZuString(value > 0.5 ? "On" : "Off"), string);
        else if (id >= kControllerBase) CopyText(ControllerText(id, value), string);
        else CopyText(plugin_->GetParameterValueNameFrom01(static_cast<int32_t>(id), value), string);
        return kResultOk;
    });
    TellLatencyIfNoticed();
    return result;
}

tresult ZuAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    return ZuGuarded<tresult>("ZuAudioPluginVST3Adapter::getParamValueByString", kResultFalse, [&] {
        if (!string || !IsRegistered(id)) return kResultFalse;
        const ZuString text = HostText(string);
        if (id == kBypassId) {
            const ZuString trimmed = text.Trimmed();
            // On and Off are accepted in any case and with blanks around them; anything else is
            // read as a number, so "1" switches on and "0.3" off.
            valueNormalized = trimmed.EqualsNoCase(ZuString("On"))    ? 1.0
                              : trimmed.EqualsNoCase(ZuString("Off")) ? 0.0
                                                                      : (text.ToDouble() > 0.5 ? 1.0 : 0.0);
        } else if (id >= kControllerBase) {
            valueNormalized = ControllerValue(id, text);
        } else {
            valueNormalized = plugin_->ParseParameterValueName(static_cast<int32_t>(id), text);
        }
        return kResultOk;
    });
}

// Plain and normalized values are the same here, 0 to 1, so both conversions hand their input
// back.
ParamValue ZuAudioPluginVST3Adapter::normalizedParamToPlain(ParamID, ParamValue valueNormalized) {
    return valueNormalized;
}

ParamValue ZuAudioPluginVST3Adapter::plainParamToNormalized(ParamID, ParamValue plainValue) { return plainValue; }

ParamValue ZuAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
    ParamValue value = ZuGuarded<ParamValue>("ZuAudioPluginVST3Adapter::getParamNormalized", 0.0, [&] {
        // Read from the plug-in and not from parameters_, which the process path does not update.
        // Controllers hold no value to read back and give 0.
        if (id == kBypassId) return plugin_->IsBypassed() ? 1.0 : 0.0;
        if (id >= kControllerBase || !IsRegistered(id)) return 0.0;
        return plugin_->GetParameter(static_cast<int32_t>(id));
    });
    TellLatencyIfNoticed();
    return value;
}

tresult ZuAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
    tresult result = ZuGuarded<tresult>("ZuAudioPluginVST3Adapter::setParamNormalized", kResultFalse, [&] {
        // The value passes through the container first so that the plug-in only gets the cleaned
        // one.
        if (!IsRegistered(id) || parameters_.Set(id, value) != kResultOk) return kResultFalse;
        // The container's value: clamped to 0..1, NaN replaced by the default.
        ApplyHostParameter(id, parameters_.Get(id));
        return kResultOk;
    });
    TellLatency();
    return result;
}

void ZuAudioPluginVST3Adapter::ApplyHostParameter(ParamID id, double value) {
    if (id == kBypassId) {
        plugin_->SetBypass(value > 0.5);
        plugin_->UpdateEditor();
    } else if (id >= kControllerBase) {
        // A controller from a host thread is MIDI input, whose state the block road keeps.
        ZuScopedLock processing(plugin_->GetProcessingLock());
        MapControllerParameter(id, value);
    } else if (!sendingAutomation_.load()) {
        plugin_->SetParameter(static_cast<int32_t>(id), value, false);
    }
}

// The counterpart of ApplyHostParameter for changes that arrive with a block: it takes no
// processing lock and does not update the editor.
void ZuAudioPluginVST3Adapter::ApplyProcessParameter(ParamID id, double value) {
    // NaN is the one value unequal to itself. It has to be stopped here, because std::clamp would
    // let it through.
    if (!IsRegistered(id) || value != value) return;
    value = std::clamp(value, 0.0, 1.0);
    if (id == kBypassId) plugin_->SetBypass(value > 0.5);
    else if (id >= kControllerBase) MapControllerParameter(id, value);
    else if (!sendingAutomation_.load()) plugin_->SetParameterIfChanged(static_cast<int32_t>(id), value, false);
}

void ZuAudioPluginVST3Adapter::MapControllerParameter(ParamID id, double value) {
    const double p = plugin_->position;
    // Spreads 0 to 1 over -1 to 1, so the normalized centre 0.5 is no bend. For the others the
    // distance from kControllerBase is the controller number.
    if (id == kPitchBendId) plugin_->ProcessPitchBend(0, p, 0, 2.0 * value - 1.0);
    else plugin_->ProcessMIDIController(0, p, 0, static_cast<int32_t>(id - kControllerBase), value);
}

tresult ZuAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
    // Held with a reference, so a host that drops it without telling us leaves nothing dangling.
    // A preset step on the plug-in's worker tells the handler under the editor lock.
    ZuScopedLock editor(plugin_->GetEditorLock());
    // handler_ is the pointer the calls use and handlerRef_ keeps it alive, so the two must change
    // together.
    handlerRef_.Reset(handler);
    handler_ = handler;
    return kResultOk;
}

IPlugView* ZuAudioPluginVST3Adapter::createView(FIDString name) {
    return ZuGuarded("ZuAudioPluginVST3Adapter::createView", static_cast<IPlugView*>(nullptr), [&]() -> IPlugView* {
        // A module without the editor library has no editor to show.
        if (!name || std::strcmp(name, "editor") != 0 || !ZuAudioPlugin::GetEditorSupport()) return nullptr;
        view_ = nullptr;
        // Room is made before the view exists, so push_back cannot throw and leave a view that the
        // list does not know.
        views_.reserve(views_.size() + 1);
        auto* view = new (std::nothrow) ZuEditor(this);
        if (!view) return nullptr;
        views_.push_back(view);
        // The newest view is the one ResizeEditor works with; older ones stay in views_ until they
        // are forgotten.
        view_ = view;
        return view;
    });
}

bool ZuAudioPluginVST3Adapter::ViewAttachedBesides(const ZuEditor* view) const noexcept {
    return std::any_of(views_.begin(), views_.end(), [&](const ZuEditor* v) { return v != view && v->IsAttached(); });
}

// When the newest view goes, view_ becomes null and does not fall back to an older one;
// ResizeEditor then answers false.
void ZuAudioPluginVST3Adapter::ForgetView(ZuEditor* view) noexcept {
    std::erase(views_, view);
    if (view_ == view) view_ = nullptr;
}

// Bus and channel are ignored, so a controller has the same parameter on all channels. Controller
// 7 maps to kControllerBase + 7, whose title is "Controller 8" because titles count from 1.
tresult ZuAudioPluginVST3Adapter::getMidiControllerAssignment(int32, int16, CtrlNumber midiControllerNumber,
                                                              ParamID& id) {
    if (midiControllerNumber < 0 || midiControllerNumber >= kControllerCount) return kResultFalse;
    id = kControllerBase + static_cast<ParamID>(midiControllerNumber);
    return kResultTrue;
}

void ZuAudioPluginVST3Adapter::SendAutomation(int32_t index, double value) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::SendAutomation", [&] {
        // Both counts are checked: the host knows only registered ids, and the plug-in may have
        // fewer parameters now than at registration.
        if (index < 0 || index >= registeredCount_ || index >= plugin_->GetParameterCount() || !handler_) return;
        sendingAutomation_.store(1);
        // Clears the flag on leaving the scope, after an exception from the host as well; left
        // set, it would block all later parameter changes from the host.
        struct Clear {
            std::atomic<int32_t>& flag;
            ~Clear() { flag.store(0); }
        } clear{sendingAutomation_};
        handler_->performEdit(static_cast<ParamID>(index), value);
    });
}

void ZuAudioPluginVST3Adapter::SendBypassAutomation(bool on) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::SendBypassAutomation", [&] {
        if (!handler_) return;
        sendingAutomation_.store(1);
        struct Clear {
            std::atomic<int32_t>& flag;
            ~Clear() { flag.store(0); }
        } clear{sendingAutomation_};
        // The two ends of the range, which the > 0.5 tests read back as the same state.
        handler_->performEdit(kBypassId, on ? 1.0 : 0.0);
    });
}

// ---------------------------------------------------------------------------------------------
// Latency and editor

void ZuAudioPluginVST3Adapter::PrepareProcessing() {
    // Called under the plug-in's locks: the host hears of it when the entry that caused it ends.
    latencyNoticed_.store(true);
}

void ZuAudioPluginVST3Adapter::AnnounceLatency() {
    // The plug-in's threads and the editor may ask too: the host is called only from its own
    // call into the adapter.
    latencyNoticed_.store(true);
}

void ZuAudioPluginVST3Adapter::TellLatency() {
    // restartComponent can make the host restart the plug-in, so it is not called from inside
    // process.
    if (OnAudioThread()) return;
    ZuGuardedVoid("ZuAudioPluginVST3Adapter::TellLatency", [&] {
        // Cleared before the latency is read: a change noted from here on sets it again and is not
        // lost.
        latencyNoticed_.store(false);
        int32_t last = reportedLatency_.load();
        IComponentHandler* handler = handler_;
        // With a negative value the host has not asked for the latency yet, so there is nothing to
        // correct.
        if (last < 0 || !handler) return;
        const int32_t now = std::max(plugin_->GetHostLatency(), 0);
        // Stored first (the host asks for the latency from inside the call); of two host
        // threads finding it at once, one tells it.
        if (now == last || !reportedLatency_.compare_exchange_strong(last, now)) return;
        // Example: with 256 reported and 512 now, 512 is stored and the host is told once; a
        // second call finds both equal and returns.
        handler->restartComponent(kLatencyChanged);
    });
}

bool ZuAudioPluginVST3Adapter::ResizeEditor(int32_t width, int32_t height) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::ChangeEditorSize", false, [&] {
        // The host's resizeView calls onSize, whose new size may ask again.
        if (resizing_) return true;
        IPlugFrame* frame = view_ ? view_->GetFrame() : nullptr;
        if (!plugin_->GetEditor() || !frame) return false;
        resizing_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{resizing_};
        // The view holds the frame until setFrame(null) or removed, and keeps itself alive here.
        ZuEditor* view = view_;
        // The host may drop the view or its frame from inside resizeView. The two extra references
        // keep both valid until the call is over, and Release gives them back on an exception too.
        view->addRef();
        frame->addRef();
        struct Release {
            ZuEditor* view;
            IPlugFrame* frame;
            ~Release() {
                frame->release();
                view->release();
            }
        } release{view, frame};
        ViewRect rect{0, 0, width, height};
        frame->resizeView(view, &rect);
        return true;
    });
}
