/*
 * Runs a Linux VST 3 bundle behind the Plugin interface: it opens the module, makes the component
 * and controller, feeds blocks to the processor and takes everything down again. The small classes
 * at the top are the host's side of the VST 3 interfaces, which the plug-in calls back into for
 * streams, parameter queues, events and edits. Load comes first, then Start, then Process for each
 * block; Close undoes whatever was reached. Parameter changes from host threads wait in a locked
 * queue and join the audio thread's own queue at the start of a block.
 */
#include "tools/zuhost/ZuHostVst3.h"
#include "tools/zuhost/ZuHostVst3Editor.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "formats/vst3/ZuVst3ABI.h"
#include "tools/zuhost/ZuHostArming.h"
#include "tools/zuhost/ZuHostSymbol.h"

using namespace Vst3;

namespace ZuHost {
namespace {

// Host objects live on the host's side for the whole run; counts are kept for the
// interface's sake only.
template <class I>
class HostObject : public I {
public:
    uint32 addRef() override { return ++refs_; }
    // Reaching zero deletes nothing. These objects are members or locals of the host, so a plug-in
    // that releases once too often can't destroy one.
    uint32 release() override { return --refs_; }

private:
    uint32 refs_ = 1;
};

class HostApplication final : public HostObject<IHostApplication> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknown::iid.Is(iid) || IHostApplication::iid.Is(iid)) {
            // Each interface handed out counts as a reference, which the plug-in is expected to
            // release.
            addRef();
            *obj = static_cast<IHostApplication*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    tresult getName(String128 name) override {
        CopyWide(name, "zuhost", 128);
        return kResultOk;
    }
    // The host makes no objects for the plug-in. The out pointer is still cleared, so a caller
    // that ignores the result doesn't pick up a stale one.
    tresult createInstance(TUID, TUID, void** obj) override {
        if (obj) *obj = nullptr;
        return kResultFalse;
    }
};

// The state travels through this: a growing block of bytes with a read position.
class MemoryStream final : public HostObject<IBStream> {
public:
    MemoryStream() = default;
    // Works on a copy, so whatever the plug-in writes never reaches the caller's string.
    explicit MemoryStream(const std::string& data) : data_(data) {}
    const std::string& data() const { return data_; }

    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknown::iid.Is(iid) || IBStream::iid.Is(iid)) {
            addRef();
            *obj = static_cast<IBStream*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override {
        if (numBytesRead) *numBytesRead = 0;
        if (!buffer || numBytes < 0) return kInvalidArgument;
        // The inner min keeps the subtraction from wrapping when a seek went past the end; such a
        // read gives 0 bytes and still succeeds. With 10 bytes held and the position at 8, a
        // request for 4 returns 2.
        size_t n = std::min(static_cast<size_t>(numBytes), data_.size() - std::min(pos_, data_.size()));
        memcpy(buffer, data_.data() + pos_, n);
        pos_ += n;
        if (numBytesRead) *numBytesRead = static_cast<int32>(n);
        return kResultOk;
    }
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
        if (numBytesWritten) *numBytesWritten = 0;
        if (!buffer || numBytes < 0) return kInvalidArgument;
        // After a seek past the end the gap is filled with zero bytes, so the replace below starts
        // inside the string.
        if (data_.size() < pos_) data_.resize(pos_);
        // Overwrites what overlaps and appends the rest. With 10 bytes held and the position at 8,
        // writing 5 replaces the last 2 and leaves 13.
        data_.replace(pos_, std::min(static_cast<size_t>(numBytes), data_.size() - pos_),
                      static_cast<const char*>(buffer), static_cast<size_t>(numBytes));
        pos_ += static_cast<size_t>(numBytes);
        if (numBytesWritten) *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult seek(int64 pos, int32 mode, int64* result) override {
        // An unknown mode becomes -1 and is refused below together with targets before the start.
        // A target past the end is allowed; read and write deal with it.
        int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<int64>(pos_)
                                          : mode == kIBSeekEnd ? static_cast<int64>(data_.size()) : -1;
        if (base < 0 || base + pos < 0) return kInvalidArgument;
        pos_ = static_cast<size_t>(base + pos);
        if (result) *result = static_cast<int64>(pos_);
        return kResultOk;
    }
    tresult tell(int64* pos) override {
        if (!pos) return kInvalidArgument;
        *pos = static_cast<int64>(pos_);
        return kResultOk;
    }

private:
    std::string data_;
    size_t pos_ = 0;
};

// The points of one parameter within one block, each a sample offset and a value. The offsets are
// strictly ascending, which the binary search in addPoint relies on.
class ValueQueue final : public HostObject<IParamValueQueue> {
public:
    explicit ValueQueue(ParamID id) : id_(id) {}
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknown::iid.Is(iid) || IParamValueQueue::iid.Is(iid)) {
            addRef();
            *obj = static_cast<IParamValueQueue*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // A queue the host hands out again for another block: its storage stays.
    void Reset(ParamID id) {
        id_ = id;
        points_.clear();
    }
    ParamID getParameterId() override { return id_; }
    int32 getPointCount() override { return static_cast<int32>(points_.size()); }
    tresult getPoint(int32 index, int32& offset, ParamValue& value) override {
        if (index < 0 || static_cast<size_t>(index) >= points_.size()) return kInvalidArgument;
        offset = points_[static_cast<size_t>(index)].first;
        value = points_[static_cast<size_t>(index)].second;
        return kResultOk;
    }
    tresult addPoint(int32 offset, ParamValue value, int32& index) override {
        // Points stay in time order; a second point at one offset replaces the first.
        if (points_.empty() || points_.back().first < offset) {
            points_.emplace_back(offset, value);
            index = static_cast<int32>(points_.size() - 1);
            return kResultOk;
        }
        // Reached only when the offset isn't past the last one. With points at 0 and 64, adding 32
        // finds 64 and inserts before it at index 1, while adding 64 again just overwrites its
        // value.
        auto at = std::lower_bound(points_.begin(), points_.end(), offset,
                                   [](const auto& p, int32 o) { return p.first < o; });
        if (at != points_.end() && at->first == offset) at->second = value;
        else at = points_.insert(at, {offset, value});
        index = static_cast<int32>(at - points_.begin());
        return kResultOk;
    }

private:
    ParamID id_;
    std::vector<std::pair<int32, ParamValue>> points_;
};

// The first used_ entries of queues_ are the current block's parameters, one queue per id; the
// entries after them are spares from earlier blocks.
class ParameterChanges final : public HostObject<IParameterChanges> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknown::iid.Is(iid) || IParameterChanges::iid.Is(iid)) {
            addRef();
            *obj = static_cast<IParameterChanges*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    int32 getParameterCount() override { return static_cast<int32>(used_); }
    IParamValueQueue* getParameterData(int32 index) override {
        return index >= 0 && static_cast<size_t>(index) < used_ ? queues_[static_cast<size_t>(index)].get() : nullptr;
    }
    // Asking twice for one id returns the same queue, so all of a parameter's points in a block
    // end up together and in order.
    IParamValueQueue* addParameterData(const ParamID& id, int32& index) override {
        for (size_t i = 0; i < used_; ++i)
            if (queues_[i]->getParameterId() == id) {
                index = static_cast<int32>(i);
                return queues_[i].get();
            }
        // As a host keeps its queues from block to block: a new one only past all seen before.
        if (used_ < queues_.size()) queues_[used_]->Reset(id);
        else queues_.push_back(std::make_unique<ValueQueue>(id));
        index = static_cast<int32>(used_);
        return queues_[used_++].get();
    }
    // The queues keep their old points until addParameterData resets them for reuse, which is why
    // nothing may look past used_.
    void Clear() { used_ = 0; }

private:
    // Held by pointer so that growing the vector doesn't move a queue the plug-in or host still
    // has in hand.
    std::vector<std::unique_ptr<ValueQueue>> queues_;
    size_t used_ = 0;
};

class EventList final : public HostObject<IEventList> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknown::iid.Is(iid) || IEventList::iid.Is(iid)) {
            addRef();
            *obj = static_cast<IEventList*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    int32 getEventCount() override { return static_cast<int32>(events_.size()); }
    tresult getEvent(int32 index, Event& e) override {
        if (index < 0 || static_cast<size_t>(index) >= events_.size()) return kInvalidArgument;
        e = events_[static_cast<size_t>(index)];
        return kResultOk;
    }
    // Stores a copy and keeps the order of arrival; events are not sorted by their time.
    tresult addEvent(Event& e) override {
        events_.push_back(e);
        return kResultOk;
    }
    void Clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};

// The controller reports edits and restarts here.
class ComponentHandler final : public HostObject<IComponentHandler> {
public:
    // Borrowed, with no reference of its own. Load sets it; while it is null a latency change is
    // ignored.
    IAudioProcessor* processor = nullptr;

    tresult queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        if (FUnknown::iid.Is(iid) || IComponentHandler::iid.Is(iid)) {
            addRef();
            *obj = static_cast<IComponentHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    tresult beginEdit(ParamID) override { return kResultOk; }
    // The edit is only counted and, when verbose, printed. It isn't put into any parameter queue
    // here.
    tresult performEdit(ParamID id, ParamValue value) override {
        Transport& t = transport();
        ++t.automations;
        if (t.verbose) fprintf(stderr, "zuhost: automate %u = %.9g\n", id, value);
        return kResultOk;
    }
    tresult endEdit(ParamID) override { return kResultOk; }
    // Set when the plug-in says its parameter list changed: the ids are asked again.
    std::atomic<bool> parametersChanged{false};

    // The flags are a bit mask, and one call may carry several, so each is tested by itself. A
    // changed parameter list is only noted here and read later by Id, on the thread that next
    // needs an id.
    tresult restartComponent(int32 flags) override {
        if (flags & kIoChanged) transport().ioChanged = true;
        if (flags & kParamTitlesChanged) parametersChanged = true;
        if ((flags & kLatencyChanged) && processor) {
            // Asked for at once, since the call itself brings no number, only the news that it
            // changed.
            const uint32 latency = processor->getLatencySamples();
            fprintf(stderr, "zuhost: the plug-in announced a new latency\n");
            fprintf(stderr, "zuhost: latency %u\n", latency);
            if (transport().onLatency) transport().onLatency(static_cast<int>(latency));
        }
        return kResultOk;
    }
};

// The result ends at the first zero character, because the string is built from a C string.
std::string Narrow(const char16* text, size_t size) {
    std::vector<char> out(size + 1);
    NarrowAscii(out.data(), text, out.size());
    return out.data();
}

std::string Hex(const char* id) {
    std::string s;
    char b[3];
    for (int i = 0; i < 16; ++i) {
        // The cast matters where char is signed: a byte 0x9A would otherwise widen to FFFFFF9A,
        // and the three-byte buffer would keep just "FF".
        snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(id[i]));
        s += b;
    }
    return s;
}

// Asks an object for another of its interfaces. A non-null result carries its own reference, which
// the caller must release; a null object or a refusal gives null.
template <class I>
I* Query(FUnknown* from) {
    void* obj = nullptr;
    if (!from || from->queryInterface(I::iid.bytes, &obj) != kResultOk) return nullptr;
    return static_cast<I*>(obj);
}

// Owns the module and each interface taken from it. The raw pointers below are counted references,
// given back by hand in Close in a fixed order.
class Vst3Plugin final : public Plugin {
public:
    ~Vst3Plugin() override { Close(); }

    // Every failure returns at once and leaves what was already acquired in the members, for Close
    // or the destructor to undo.
    int Load(const std::string& path) override {
        std::string bundle = path;
        while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
        // Builds the library path from the bundle's own name: "/x/Foo.vst3/" loses its slash,
        // gives the base "Foo" and then "/x/Foo.vst3/Contents/x86_64-linux/Foo.so".
        std::string base = bundle.substr(bundle.rfind('/') == std::string::npos ? 0 : bundle.rfind('/') + 1);
        if (base.size() > 5 && base.compare(base.size() - 5, 5, ".vst3") == 0) base.resize(base.size() - 5);
        std::string library = bundle + "/Contents/x86_64-linux/" + base + ".so";
        if (!FileExists(library))
            return Fail(kExitNoLinuxLibrary, "not a VST 3 bundle for this system: " + path + " (no " + library + ")");
        std::string full = library.find('/') == 0 ? library : "./" + library;
        module_ = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module_) return Fail(kExitNotPlugin, "not a VST 3 module: " + library + " (" + dlerror() + ")");
        auto entry = Symbol<ModuleEntryProc>("ModuleEntry");
        exit_ = Symbol<ModuleExitProc>("ModuleExit");
        auto getFactory = Symbol<GetFactoryProc>("GetPluginFactory");
        if (!getFactory) return Fail(kExitNotPlugin, "not a VST 3 module: " + library + " (no GetPluginFactory)");
        // A module without ModuleEntry is accepted. One that refuses must not get ModuleExit
        // afterwards, so exit_ is dropped and entered_ stays false.
        if (entry && !entry(module_)) {
            exit_ = nullptr;
            return Fail(kExitNotPlugin, "not a VST 3 module: " + library + " (ModuleEntry refused)");
        }
        entered_ = true;
        factory_ = getFactory();
        if (!factory_) return Fail(kExitNotPlugin, "not a VST 3 module: " + library + " (no factory)");
        // The context goes in before any instance is made. Older factories lack this interface and
        // are simply left without it.
        if (IPluginFactory3* f3 = Query<IPluginFactory3>(factory_)) {
            f3->setHostContext(&app_);
            f3->release();
        }
        PFactoryInfo fi{};
        if (factory_->getFactoryInfo(&fi) == kResultOk) factoryVendor_.assign(fi.vendor, strnlen(fi.vendor, sizeof fi.vendor));
        bool found = false;
        // The first audio effect class wins; any others in the module are ignored.
        for (int32 i = 0, n = factory_->countClasses(); i < n && !found; ++i) {
            PClassInfo ci{};
            if (factory_->getClassInfo(i, &ci) != kResultOk) continue;
            if (strncmp(ci.category, kVstAudioEffectClass, sizeof ci.category) != 0) continue;
            found = true;
            memcpy(cid_, ci.cid, sizeof cid_);
            // The length is bounded by the field, as a name that fills it completely has no
            // terminator.
            name_.assign(ci.name, strnlen(ci.name, sizeof ci.name));
            // Optional details. Without this interface the strings stay empty, and PrintInfo falls
            // back to the factory's vendor.
            if (IPluginFactory2* f2 = Query<IPluginFactory2>(factory_)) {
                PClassInfo2 c2{};
                if (f2->getClassInfo2(i, &c2) == kResultOk) {
                    vendor_ = c2.vendor;
                    subCategories_ = c2.subCategories;
                    version_ = c2.version;
                    sdkVersion_ = c2.sdkVersion;
                }
                f2->release();
            }
        }
        if (!found) return Fail(kExitNoAudioClass, "the VST 3 module " + library + " offers no \"" +
                                                       kVstAudioEffectClass + "\"");
        void* obj = nullptr;
        if (factory_->createInstance(cid_, IComponent::iid.bytes, &obj) != kResultOk || !obj)
            return Fail(kExitNotPlugin, "the VST 3 module " + library + " made no component");
        component_ = static_cast<IComponent*>(obj);
        if (component_->initialize(&app_) != kResultOk)
            return Fail(kExitNotPlugin, "the VST 3 component would not initialise");
        // Tells Close that terminate is owed; a component that refused to initialise is only
        // released.
        initialized_ = true;
        processor_ = Query<IAudioProcessor>(component_);
        if (!processor_) return Fail(kExitNotPlugin, "the VST 3 component has no audio processor");
        // Many plug-ins have one object for both roles. Then this is a second reference to the
        // component, already initialised with it, and separateController_ stays false.
        controller_ = Query<IEditController>(component_);
        if (!controller_) {
            // A controller of its own class, given the component's state.
            TUID ccid{};
            if (component_->getControllerClassId(ccid) == kResultOk &&
                factory_->createInstance(ccid, IEditController::iid.bytes, &obj) == kResultOk && obj) {
                controller_ = static_cast<IEditController*>(obj);
                // A controller that won't initialise isn't fatal. The plug-in runs on without one,
                // reporting no parameters and no editor.
                if (controller_->initialize(&app_) != kResultOk) {
                    controller_->release();
                    controller_ = nullptr;
                } else {
                    separateController_ = true;
                }
            }
        }
        if (controller_) {
            // Set before the handler is handed over, since the controller may call
            // restartComponent as soon as it has it.
            handler_.processor = processor_;
            controller_->setComponentHandler(&handler_);
        }
        return kExitOk;
    }

    // Must be called before Start, the one place that reads it.
    void UseSidechain(bool use) override { sidechain_ = use; }

    // The order follows the VST 3 life cycle: buses and setup are settled while the component is
    // inactive, then it is activated, then processing is switched on. Call it once per object,
    // because the bus lists are appended to and Close doesn't empty them.
    void Start(double rate, int block) override {
        Transport& t = transport();
        component_->setIoMode(kSimple);
        for (BusDirection dir : {kInput, kOutput}) {
            auto& buses = dir == kInput ? ins_ : outs_;
            for (int32 i = 0, n = component_->getBusCount(kAudio, dir); i < n; ++i) {
                BusInfo info{};
                if (component_->getBusInfo(kAudio, dir, i, info) != kResultOk) continue;
                // Main buses always; side inputs only when the command line feeds one.
                bool on = info.busType == kMain || (dir == kInput && sidechain_);
                SpeakerArrangement arr = 0;
                processor_->getBusArrangement(dir, i, arr);
                // An inactive bus stays in the list with 0 channels, so the buses after it keep
                // their places. A stereo main input with an unused stereo side input is listed as
                // 2 and 0, and Inputs() gives 2.
                int32 channels = on ? info.channelCount : 0;
                component_->activateBus(kAudio, dir, i, on);
                buses.push_back({arr, channels});
            }
        }
        for (int32 i = 0, n = component_->getBusCount(kEvent, kInput); i < n; ++i)
            component_->activateBus(kEvent, kInput, i, true);
        std::vector<SpeakerArrangement> inArr, outArr;
        for (auto& b : ins_) inArr.push_back(b.arrangement);
        for (auto& b : outs_) outArr.push_back(b.arrangement);
        // Offers the plug-in the arrangements it reported itself. A refusal changes nothing here,
        // as the channel counts come from the bus info.
        if (processor_->setBusArrangements(inArr.data(), static_cast<int32>(inArr.size()), outArr.data(),
                                           static_cast<int32>(outArr.size())) != kResultOk && t.verbose)
            fprintf(stderr, "zuhost: the plug-in kept its own bus arrangements\n");
        ProcessSetup setup{kRealtime, kSample32, block, rate};
        if (processor_->setupProcessing(setup) != kResultOk)
            fprintf(stderr, "zuhost: the plug-in refused 32-bit processing at %g Hz\n", rate);
        component_->setActive(true);
        // As a host does once the component is active; changes after this are announced.
        processor_->getLatencySamples();
        processor_->setProcessing(true);
        running_ = true;
    }

    // Undoes Load and Start backwards. Each step checks its own pointer or flag and clears it, so
    // this works after a Load that failed half way, and a second call, such as the destructor's,
    // does nothing.
    void Close() override {
        if (running_) {
            processor_->setProcessing(false);
            component_->setActive(false);
            running_ = false;
        }
        // The view goes before its controller.
        editor_.reset();
        if (controller_) {
            // Detached first, so the controller no longer holds a pointer to the handler while it
            // shuts down.
            controller_->setComponentHandler(nullptr);
            // A controller that is the component itself is terminated once, through component_
            // below.
            if (separateController_) controller_->terminate();
            controller_->release();
            controller_ = nullptr;
        }
        if (processor_) {
            processor_->release();
            processor_ = nullptr;
        }
        if (component_) {
            if (initialized_) component_->terminate();
            component_->release();
            component_ = nullptr;
        }
        if (factory_) {
            factory_->release();
            factory_ = nullptr;
        }
        // Runs after the last interface is released and before dlclose, since exit_ points into
        // the library's code.
        if (entered_ && exit_) exit_();
        entered_ = false;
        if (module_) {
            dlclose(module_);
            module_ = nullptr;
        }
    }

    // Counts active channels only. Both sums are 0 until Start has filled the lists.
    int Inputs() override { return Sum(ins_); }
    int Outputs() override { return Sum(outs_); }

    // The two arrays hold one pointer per active channel, bus after bus, as many as Inputs() and
    // Outputs() say.
    void Process(float** inputs, float** outputs, int frames) override {
        Transport& t = transport();
        // The bus lists are kept between blocks: a host's own heap calls would count as the
        // plug-in's time in the benchmarks and the audio-thread probe.
        std::vector<AudioBusBuffers>& in = Buffers(ins_, inputs, inBuses_);
        std::vector<AudioBusBuffers>& out = Buffers(outs_, outputs, outBuses_);
        ProcessContext ctx{};
        // Musical time in quarter notes, from the sample position and the current tempo. At 48000
        // Hz and 120 BPM, sample 144000 is 3 seconds, so 6 beats, and the bar holding it starts at
        // 4.
        double beats = t.samplePos / t.rate * t.tempo / 60.0;
        ctx.state = (t.playing ? static_cast<uint32>(ProcessContext::kPlaying) : 0u) | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
        ctx.sampleRate = t.rate;
        ctx.projectTimeSamples = static_cast<TSamples>(t.samplePos);
        ctx.continousTimeSamples = ctx.projectTimeSamples;
        ctx.projectTimeMusic = beats;
        ctx.barPositionMusic = std::floor(beats / 4.0) * 4.0;
        ctx.tempo = t.tempo;
        ctx.timeSigNumerator = 4;
        ctx.timeSigDenominator = 4;
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = static_cast<int32>(in.size());
        data.numOutputs = static_cast<int32>(out.size());
        data.inputs = in.data();
        data.outputs = out.data();
        data.inputParameterChanges = &pending_;
        data.outputParameterChanges = &changed_;
        data.inputEvents = &inEvents_;
        data.outputEvents = &outEvents_;
        data.processContext = &ctx;
        // Changes a host thread set meanwhile join this block's queue (before arming: the
        // lock is the host's own). The audio thread never waits for it: a change whose host
        // thread holds the lock joins the next block.
        if (incomingWaiting_.load(std::memory_order_acquire) && incomingLock_.try_lock()) {
            // try_lock already took the mutex; adopt_lock makes the guard release it without
            // locking again.
            std::lock_guard<std::mutex> hold(incomingLock_, std::adopt_lock);
            // Cleared while the lock is held, so a change added after this block's merge sets it
            // again and isn't lost.
            incomingWaiting_.store(false, std::memory_order_relaxed);
            for (int32 i = 0; i < incoming_.getParameterCount(); ++i) {
                IParamValueQueue* from = incoming_.getParameterData(i);
                int32 at = 0, offset = 0;
                Vst3::ParamValue v = 0;
                // An id already in pending_ gets its existing queue. An incoming point at offset 0
                // therefore replaces one that AutomateParam put there for the same block.
                if (IParamValueQueue* to = pending_.addParameterData(from->getParameterId(), at))
                    for (int32 k = 0; k < from->getPointCount(); ++k)
                        if (from->getPoint(k, offset, v) == kResultOk) to->addPoint(offset, v, at);
            }
            incoming_.Clear();
        }
        {
            // Spans process() alone, leaving the merge above and the reporting below outside it.
            AudioCallScope scope;
            processor_->process(data);
        }
        // Only now, because the plug-in reads this queue through a pointer during the call.
        pending_.Clear();
        for (int32 i = 0; i < changed_.getParameterCount(); ++i) {
            IParamValueQueue* q = changed_.getParameterData(i);
            int32 offset;
            Vst3::ParamValue v;
            for (int32 k = 0; k < q->getPointCount(); ++k)
                if (q->getPoint(k, offset, v) == kResultOk) {
                    // Counts points, not parameters: one parameter with three points in a block
                    // adds 3.
                    ++t.automations;
                    if (t.verbose) fprintf(stderr, "zuhost: automate %u = %.9g\n", q->getParameterId(), v);
                }
        }
        changed_.Clear();
        t.midiEvents += outEvents_.getEventCount();
        outEvents_.Clear();
    }

    bool EditorSize(int& width, int& height) override {
        if (!controller_) return false;
        // Made on first need, by this method or OpenEditor, whichever comes first, and shared by
        // both.
        if (!editor_) editor_ = std::make_unique<Vst3Editor>(controller_);
        return editor_->Size(width, height);
    }
    bool OpenEditor(unsigned long window) override {
        if (!controller_) return false;
        if (!editor_) editor_ = std::make_unique<Vst3Editor>(controller_);
        return editor_->Open(window);
    }
    // The editor object is kept, so OpenEditor can be called again; only Close destroys it.
    void CloseEditor() override {
        if (editor_) editor_->Close();
    }
    void IdleEditor() override {
        if (editor_) editor_->Idle();
    }

    int ParamCount() override { return controller_ ? controller_->getParameterCount() : 0; }
    std::string ParamName(int index) override { return Narrow(Info(index).title, 128); }
    // The normalised value, not the plain one. It needs a controller; without one ParamCount is 0,
    // so callers that stay below the count never get here.
    double ParamValue(int index) override { return controller_->getParamNormalized(Info(index).id); }
    std::string ParamDisplay(int index) override {
        ParameterInfo info = Info(index);
        String128 text{};
        if (controller_->getParamStringByValue(info.id, controller_->getParamNormalized(info.id), text) != kResultOk)
            return "";
        return Narrow(text, 128);
    }
    std::string ParamLabel(int index) override { return Narrow(Info(index).units, 128); }
    std::string ParamExtra(int index) override {
        ParameterInfo info = Info(index);
        // Large enough for the widest numbers: a ten-digit id, eight hex digits and a signed step
        // count make 49 characters.
        char text[64];
        snprintf(text, sizeof text, "\tid=%u\tflags=0x%X\tsteps=%d", info.id, static_cast<unsigned>(info.flags),
                 info.stepCount);
        return text;
    }
    void SetParam(int index, float value) override {
        const ParamID id = Id(index);
        // The controller and the processor are told separately: this updates what the controller
        // displays and reports, and Automate queues the same value for the processor.
        controller_->setParamNormalized(id, value);
        Automate(id, value);
    }
    // On the audio thread: straight into the next block's queue, no lock.
    void AutomateParam(int index, float value) override {
        int32 at = 0;
        // Only this method and Process touch pending_, so both must run on the same thread. A
        // second value for a parameter before the next block replaces the first, as both sit at
        // offset 0.
        if (IParamValueQueue* q = pending_.addParameterData(AudioId(index), at)) q->addPoint(0, value, at);
    }
    void Automate(ParamID id, float value) {
        int32 at = 0;
        // Host threads may set parameters while the audio thread processes.
        std::lock_guard<std::mutex> hold(incomingLock_);
        if (IParamValueQueue* q = incoming_.addParameterData(id, at)) q->addPoint(0, value, at);
        // Set after the point is in the queue, so when the audio thread sees the flag there is
        // something to merge.
        incomingWaiting_.store(true, std::memory_order_release);
    }
    int Latency() override { return static_cast<int>(processor_->getLatencySamples()); }

    int GetState(std::string& data) override {
        MemoryStream s;
        if (component_->getState(&s) != kResultOk) return Fail(kExitNoState, "the plug-in gave no state");
        // An empty state counts as a failure even when the plug-in reports success. Either way,
        // data keeps its old content.
        if (s.data().empty()) return Fail(kExitNoState, "the plug-in gave an empty state");
        data = s.data();
        return kExitOk;
    }
    void SetState(const std::string& data) override {
        MemoryStream s(data);
        if (component_->setState(&s) != kResultOk) fprintf(stderr, "zuhost: the plug-in refused the state\n");
        if (controller_) {
            // A fresh stream, since the component has moved the read position of the first one.
            MemoryStream again(data);
            controller_->setComponentState(&again);
        }
    }

    // Needs a loaded plug-in, as it asks the processor directly.
    void PrintInfo() override {
        printf("name: %s\n", name_.c_str());
        printf("vendor: %s\n", (vendor_.empty() ? factoryVendor_ : vendor_).c_str());
        printf("category: %s\n", subCategories_.c_str());
        printf("id: %s\n", Hex(cid_).c_str());
        printf("version: %s\n", version_.c_str());
        printf("sdk: %s\n", sdkVersion_.c_str());
        printf("inputs: %d\n", Inputs());
        printf("outputs: %d\n", Outputs());
        printf("parameters: %d\n", ParamCount());
        printf("latency: %u\n", processor_->getLatencySamples());
        printf("tail: %u\n", processor_->getTailSamples());
    }

private:
    // What Start found out about one bus, kept so that each block can be laid out without asking
    // the plug-in.
    struct BusUse {
        SpeakerArrangement arrangement;
        int32 channels;  // 0 while inactive
    };

    template <class F>
    F Symbol(const char* name) {
        return FindSymbol<F>(module_, name);
    }

    static int Sum(const std::vector<BusUse>& buses) {
        int n = 0;
        for (auto& b : buses) n += b.channels;
        return n;
    }

    // The host's flat channel list cut into the buses, in order.
    std::vector<AudioBusBuffers>& Buffers(const std::vector<BusUse>& buses, float** channels,
                                          std::vector<AudioBusBuffers>& out) {
        // The number of buses is fixed after Start, so this allocates on the first block and not
        // again.
        out.resize(buses.size());
        int at = 0;
        for (size_t i = 0; i < buses.size(); ++i) {
            out[i].numChannels = buses[i].channels;
            out[i].silenceFlags = 0;
            // Only pointers are set; no samples are copied. With buses of 2 and 1 channels the
            // first starts at channels + 0 and the second at channels + 2.
            out[i].channelBuffers32 = buses[i].channels ? channels + at : nullptr;
            at += buses[i].channels;
        }
        return out;
    }

    // Zeroed first, so without a controller the id is 0 and the texts are empty.
    ParameterInfo Info(int index) {
        ParameterInfo info{};
        if (controller_) controller_->getParameterInfo(index, info);
        return info;
    }
    // A parameter's id from the list read once, as a host keeps it; asked again after the
    // plug-in said the list changed.
    ParamID Id(int index) {
        std::lock_guard<std::mutex> hold(idsLock_);
        // exchange reads and clears the flag in one step, before the list is read. A change
        // announced during the reading sets it again, and the next call reads afresh.
        if (handler_.parametersChanged.exchange(false) || ids_.empty()) {
            const int count = ParamCount();
            ids_.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
            for (int i = 0; i < count; ++i) ids_[static_cast<size_t>(i)] = Info(i).id;
            // Counts the readings, so AudioId can tell its copy is out of date without taking the
            // lock.
            idsRead_.fetch_add(1, std::memory_order_release);
        }
        // An index outside the list is passed on to the controller instead of reading past the
        // end.
        return index >= 0 && static_cast<size_t>(index) < ids_.size() ? ids_[static_cast<size_t>(index)] : Info(index).id;
    }
    // The audio thread's copy of the ids, taken again only when the list was read afresh.
    ParamID AudioId(int index) {
        if (handler_.parametersChanged.load(std::memory_order_relaxed) ||
            audioIdsRead_ != idsRead_.load(std::memory_order_acquire) || audioIds_.empty()) {
            // Brings ids_ up to date first. Id takes idsLock_ itself and the mutex isn't
            // recursive, so the lock below may only come afterwards.
            Id(index);
            std::lock_guard<std::mutex> hold(idsLock_);
            audioIds_ = ids_;
            audioIdsRead_ = idsRead_.load(std::memory_order_relaxed);
        }
        return index >= 0 && static_cast<size_t>(index) < audioIds_.size() ? audioIds_[static_cast<size_t>(index)]
                                                                            : Id(index);
    }
    std::vector<ParamID> ids_;
    std::mutex idsLock_;
    std::atomic<uint64_t> idsRead_{0};
    // Belongs to the audio thread alone, which is why AudioId may read it without a lock.
    std::vector<ParamID> audioIds_;
    uint64_t audioIdsRead_ = 0;

    std::vector<AudioBusBuffers> inBuses_, outBuses_;
    void* module_ = nullptr;
    ModuleExitProc exit_ = nullptr;
    bool entered_ = false;
    IPluginFactory* factory_ = nullptr;
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    IEditController* controller_ = nullptr;
    std::unique_ptr<Vst3Editor> editor_;
    // These record how far Load and Start got, so that Close undoes only what was done.
    bool initialized_ = false, separateController_ = false, running_ = false, sidechain_ = false;
    // The plug-in holds plain pointers to these two. They outlive its use of them because the
    // destructor calls Close before any member is destroyed.
    HostApplication app_;
    ComponentHandler handler_;
    TUID cid_{};
    std::string name_, vendor_, factoryVendor_, subCategories_, version_, sdkVersion_;
    std::vector<BusUse> ins_, outs_;
    // pending_ goes into the next block, changed_ collects what the plug-in reports back, and
    // incoming_ holds host threads' changes, to be touched only under incomingLock_.
    ParameterChanges pending_, changed_, incoming_;
    std::mutex incomingLock_;
    std::atomic<bool> incomingWaiting_{false};
    EventList inEvents_, outEvents_;
};

}  // namespace

// The object comes back empty; Load must succeed before Start, Process or the state calls.
std::unique_ptr<Plugin> MakeVst3Plugin() { return std::make_unique<Vst3Plugin>(); }

}  // namespace ZuHost
