/*
 * Lets a Linux host and a plug-in module call each other across a shared-library boundary by
 * fixing the order of virtual functions, the layout of records and the 16-byte interface ids. A
 * host gets a factory from the module's exported function, lists the classes on offer and creates
 * an object by class id and interface id; queryInterface then leads from one interface of that
 * object to another. IComponent carries buses and state, IAudioProcessor receives a ProcessData
 * record per block, and IEditController describes parameters and makes the view. Reordering
 * virtual functions breaks already built binaries with no compile error here, since the assertions
 * check records only.
 */
#pragma once

// The binary interface between a VST 3 host and a plug-in module, for Linux x86_64.
// Standalone: the test host includes it without the framework. Interfaces are classes of
// pure virtual functions in the published order (no virtual destructors: they would add
// table entries); records have natural alignment and are pinned by size and offset below.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char8*;
using TUID = char[16];
using String128 = TChar[128];
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using CtrlNumber = int16;
using TSamples = int64;
using TQuarterNotes = double;

// Result codes as Linux builds define them.
enum : tresult {
    kNoInterface = -1,
    kResultOk = 0,
    // Success is zero, so a bare `if (result)` is true on failure. A "no" answer is kResultFalse,
    // which is positive; a sign test would catch only kNoInterface. Compare with kResultOk or
    // kResultTrue instead.
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// A 16-byte id. On Linux each of the four 32-bit groups is stored big-endian.
struct Uid {
    char bytes[16];

    // Splits each group from its top byte down, so the ids can be written as four readable words.
    // 0x22888DDB becomes the bytes 22 88 8D DB, whereas copying the integer on little-endian
    // x86_64 would give DB 8D 88 22 and match no interface.
    static constexpr Uid Make(uint32 a, uint32 b, uint32 c, uint32 d) {
        return Uid{{Byte(a, 24), Byte(a, 16), Byte(a, 8), Byte(a, 0), Byte(b, 24), Byte(b, 16), Byte(b, 8),
                    Byte(b, 0), Byte(c, 24), Byte(c, 16), Byte(c, 8), Byte(c, 0), Byte(d, 24), Byte(d, 16),
                    Byte(d, 8), Byte(d, 0)}};
    }
    bool operator==(const Uid& o) const { return memcmp(bytes, o.bytes, 16) == 0; }
    bool operator!=(const Uid& o) const { return !(*this == o); }
    // Compares against a raw id as it arrives in queryInterface or createInstance. Null gives
    // false; otherwise 16 bytes must be readable. The ids are not text: IPluginFactory2's begins
    // with a zero byte, so a string comparison would stop at once.
    bool Is(const char* other) const { return other && memcmp(bytes, other, 16) == 0; }
    // Writes exactly 16 bytes and no terminator, which fits a TUID argument or a cid field.
    void CopyTo(char* out) const { memcpy(out, bytes, 16); }

private:
    // The mask keeps one byte of the shifted word. Values above 0x7F become negative in a signed
    // char, but the stored bits are the same, and memcmp looks only at those.
    static constexpr char Byte(uint32 v, int shift) { return static_cast<char>((v >> shift) & 0xFF); }
};
static_assert(sizeof(Uid) == 16);

// Gives an interface its id as a static member, which takes no room in the object and adds no
// entry to the table of virtual functions. A derived interface's iid hides the inherited one, so
// an interface declared without this line would silently answer to its base's id.
#define ZU_VST3_IID(Name, a, b, c, d) \
    static constexpr ::Vst3::Uid iid = ::Vst3::Uid::Make(a, b, c, d)

// The root of every interface with virtual functions here, so these three functions fill the first
// three table slots. There is no virtual destructor, so an object has to be destroyed from its own
// release(), not by delete through an interface pointer.
class FUnknown {
public:
    ZU_VST3_IID(FUnknown, 0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    // A successful call hands out a counted reference that the caller must release. With multiple
    // inheritance the interfaces sit at different addresses, so an implementation must cast to the
    // exact interface requested before storing into the void*.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
};

class IPluginBase : public FUnknown {
public:
    ZU_VST3_IID(IPluginBase, 0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    // Comes before other use of the object, and terminate() ends that use; references to the host
    // taken from context should be dropped by then.
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

// ---- The factory -------------------------------------------------------------------------

struct PFactoryInfo {
    // Bit 2 is skipped, so the values must not be renumbered into a dense sequence.
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};
// The text fields fill 64 + 256 + 128 = 448 bytes, which puts flags at 448 with no padding.
static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, flags) == 448);

// The largest int32, used as the cardinality of a class that sets no limit on its instances.
constexpr int32 kManyInstances = 0x7FFFFFFF;

struct PClassInfo {
    char cid[16];
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, category) == 20 && offsetof(PClassInfo, name) == 52);

// Repeats PClassInfo field for field in its first 116 bytes, then adds the longer description.
struct PClassInfo2 {
    char cid[16];
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

// Only name, vendor, version and sdkVersion are wide; category and subCategories stay 8-bit. The
// 64-character name takes 128 bytes, which moves classFlags from 116 in PClassInfo2 to 52 + 128 =
// 180, so the two records cannot be cast to each other.
struct PClassInfoW {
    char cid[16];
    int32 cardinality;
    char8 category[32];
    char16 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, name) == 52 &&
              offsetof(PClassInfoW, classFlags) == 180 && offsetof(PClassInfoW, subCategories) == 184 &&
              offsetof(PClassInfoW, vendor) == 312 && offsetof(PClassInfoW, version) == 440 &&
              offsetof(PClassInfoW, sdkVersion) == 568);

class IPluginFactory : public FUnknown {
public:
    ZU_VST3_IID(IPluginFactory, 0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both ids are typed as strings but carry 16 raw bytes, to be tested with Uid::Is. On success
    // obj holds a reference that belongs to the caller.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// The factory versions form a single inheritance chain, each appending its functions after those
// of its base. One object can therefore answer all three factory ids, and a host that knows only
// the oldest still finds its functions in the same slots.
class IPluginFactory2 : public IPluginFactory {
public:
    ZU_VST3_IID(IPluginFactory2, 0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    ZU_VST3_IID(IPluginFactory3, 0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;
};

// The module's exports.
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();

constexpr const char kVstAudioEffectClass[] = "Audio Module Class";
constexpr const char kVstComponentControllerClass[] = "Component Controller Class";

// ---- Streams, host, messages ---------------------------------------------------------------

class IBStream : public FUnknown {
public:
    ZU_VST3_IID(IBStream, 0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur, kIBSeekEnd };
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;
};

class IHostApplication : public FUnknown {
public:
    ZU_VST3_IID(IHostApplication, 0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};

class IAttributeList : public FUnknown {
public:
    ZU_VST3_IID(IAttributeList, 0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
    using AttrID = const char*;
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // The size is in bytes, not characters: a String128 buffer is passed as 256.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Returns a pointer and a size through the references instead of filling a caller's buffer,
    // unlike getString.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
};

class IMessage : public FUnknown {
public:
    ZU_VST3_IID(IMessage, 0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;
};

// Links two objects, typically a component and its controller, so that they can exchange IMessage
// objects without knowing each other's class.
class IConnectionPoint : public FUnknown {
public:
    ZU_VST3_IID(IConnectionPoint, 0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
};

// ---- Buses and the component ---------------------------------------------------------------

enum MediaTypes : int32 { kAudio = 0, kEvent, kNumMediaTypes };
enum BusDirections : int32 { kInput = 0, kOutput };
enum BusTypes : int32 { kMain = 0, kAux };
enum IoModes : int32 { kSimple = 0, kAdvanced, kOfflineProcessing };

struct BusInfo {
    enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};
// The name takes 128 two-byte characters, 256 bytes, so busType lands at 12 + 256 = 268.
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12);

class IComponent : public IPluginBase {
public:
    ZU_VST3_IID(IComponent, 0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

// ---- Speakers -------------------------------------------------------------------------------

namespace SpeakerArr {
constexpr Speaker kSpeakerL = 1 << 0;
constexpr Speaker kSpeakerR = 1 << 1;
// Mono has a speaker bit of its own, so kMono differs from an arrangement holding only kSpeakerL
// although both have one channel. Compare whole arrangements where the layout matters, not just
// ChannelCount.
constexpr Speaker kSpeakerM = 1 << 19;
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = kSpeakerM;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

constexpr int32 ChannelCount(SpeakerArrangement a) {
    int32 n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per speaker. kStereo is 3: 3 & 2
    // = 2, then 2 & 1 = 0, giving 2. kEmpty never enters the loop and gives 0.
    for (; a; a &= a - 1) ++n;
    return n;
}
}  // namespace SpeakerArr

// ---- Parameter changes and events ------------------------------------------------------------

class IParamValueQueue : public FUnknown {
public:
    ZU_VST3_IID(IParamValueQueue, 0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    ZU_VST3_IID(IParameterChanges, 0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

struct NoteOnEvent {
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};
// Velocity and tuning sit in a different order than in NoteOnEvent: velocity is at byte 4 here and
// at byte 8 there. Only channel and pitch line up, so read the union member that matches the
// event's type.
struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};
struct DataEvent {
    enum DataTypes : uint32 { kMidiSysEx = 0 };
    uint32 size;
    uint32 type;
    // Copying the event copies this address and not the bytes behind it. Code that keeps the data
    // beyond the call must copy `size` bytes itself. The text pointers in the events below behave
    // the same way.
    const uint8* bytes;
};
struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};
struct NoteExpressionValueEvent {
    uint32 typeId;
    int32 noteId;
    double value;
};
// The three integers take 12 bytes and the pointer needs 8-byte alignment, so 4 bytes of padding
// follow textLen. The resulting 24 bytes make this the largest member of the union in Event.
struct NoteExpressionTextEvent {
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};
struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};
struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};
struct LegacyMIDICCOutEvent {
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};
static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16 && sizeof(DataEvent) == 16 &&
              sizeof(PolyPressureEvent) == 12 && sizeof(NoteExpressionValueEvent) == 16 &&
              sizeof(NoteExpressionTextEvent) == 24 && sizeof(ChordEvent) == 16 && sizeof(ScaleEvent) == 16 &&
              sizeof(LegacyMIDICCOutEvent) == 4);

// A common header followed by a payload; type says which union member is valid and must be checked
// before reading it. The header fields end at byte 20, but the payload holds pointers and doubles,
// so it starts at 24, and 24 + 24 gives the asserted 48.
struct Event {
    enum EventFlags : uint16 { kIsLive = 1 << 0, kUserReserved1 = 1 << 14, kUserReserved2 = 1 << 15 };
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535,
    };
    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};
static_assert(sizeof(Event) == 48 && offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 &&
              offsetof(Event, type) == 18 && offsetof(Event, noteOn) == 24);

class IEventList : public FUnknown {
public:
    ZU_VST3_IID(IEventList, 0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
};

// ---- Processing -----------------------------------------------------------------------------

enum ProcessModes : int32 { kRealtime = 0, kPrefetch, kOffline };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 };
constexpr uint32 kNoTail = 0;
// The top uint32 value means a tail without end. Test for it before doing arithmetic: adding 1
// wraps to 0, which is kNoTail.
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);

struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, bit 0 for the first: the value 5 marks channels 0 and 2 as silent.
    uint64 silenceFlags;
    // Both members share one pointer. The symbolicSampleSize in use tells which to read:
    // channelBuffers32 for kSample32, channelBuffers64 for kSample64.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16);

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};
struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    // The Valid bits say which fields the host has filled in, so test the bit before reading its
    // field: tempo means something only when state & kTempoValid is nonzero. A playing transport
    // with just a tempo has 2 + 1024 = 0x402. The list is not in numeric order.
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kContTimeValid = 1 << 17,
        kProjectTimeMusicValid = 1 << 9,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTempoValid = 1 << 10,
        kTimeSigValid = 1 << 13,
        kChordValid = 1 << 18,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
    };
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};
// The fields end at byte 108, and the 8-byte alignment of the doubles rounds the size up to 112.
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, chord) == 88 && offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 && offsetof(ProcessContext, samplesToNextClock) == 104);

// Everything for one block. numInputs and numOutputs count the entries of inputs and outputs, and
// numSamples applies to every channel buffer. The parameter, event and context pointers may be
// null when the host has nothing to pass, so check them before use.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, inputParameterChanges) == 40 && offsetof(ProcessData, inputEvents) == 56 &&
              offsetof(ProcessData, processContext) == 72);

// Derives from FUnknown and not from IComponent, so a host holding a component reaches this
// through queryInterface. The expected order is setupProcessing while inactive, then
// IComponent::setActive(1), setProcessing(1) and the process calls, and the reverse to stop.
class IAudioProcessor : public FUnknown {
public:
    ZU_VST3_IID(IAudioProcessor, 0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
};

// ---- The controller -------------------------------------------------------------------------

struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Zero means a continuous parameter; otherwise it is the number of steps, one less than the
    // number of values. With 3 there are four values, at normalized 0, 1/3, 2/3 and 1.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
              offsetof(ParameterInfo, flags) == 788);

// Separate bits, so one restartComponent call can report several changes: kIoChanged |
// kLatencyChanged is 2 + 8 = 10.
enum RestartFlags : int32 {
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
};

class IComponentHandler : public FUnknown {
public:
    ZU_VST3_IID(IComponentHandler, 0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    // An edit is a bracket: beginEdit, any number of performEdit calls with normalized values,
    // then endEdit for the same id. This lets the host treat a whole gesture as one change.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
};

class IPlugView;

class IEditController : public IPluginBase {
public:
    ZU_VST3_IID(IEditController, 0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    // Takes the state written by the component, so that the controller can show the same values;
    // setState and getState below handle the controller's own data.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
};

class IMidiMapping : public FUnknown {
public:
    ZU_VST3_IID(IMidiMapping, 0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                ParamID& id) = 0;
};

// Interfaces a plug-in may be asked for and refuse; only their ids are needed here.
struct IEditController2 {
    ZU_VST3_IID(IEditController2, 0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};
struct IUnitInfo {
    ZU_VST3_IID(IUnitInfo, 0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

// ---- The editor view and the host's Linux run loop -----------------------------------------

// The one platform type a Linux view takes: the parent is an X11 window id.
constexpr const char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";

// Stores edges rather than a size, so a rectangle from left 10 to right 110 is 100 wide. Moving it
// means changing both edges.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};
static_assert(sizeof(ViewRect) == 16 && offsetof(ViewRect, right) == 8);

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    ZU_VST3_IID(IPlugView, 0x5BC32507, 0xD0604915, 0x86FF1FF1, 0xC9E8B5A1);
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // With the X11 type, parent carries the window id as an integer value inside the pointer and
    // must not be dereferenced.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
public:
    ZU_VST3_IID(IPlugFrame, 0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown {
public:
    ZU_VST3_IID(IEventHandler, 0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
    virtual void onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown {
public:
    ZU_VST3_IID(ITimerHandler, 0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    virtual void onTimer() = 0;
};

// What the frame of a Linux host answers besides IPlugFrame: the host's GUI-thread loop.
class IRunLoop : public FUnknown {
public:
    ZU_VST3_IID(IRunLoop, 0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

#undef ZU_VST3_IID

// ---- Text helpers ---------------------------------------------------------------------------

// Copies 8-bit text into a fixed field, always terminated; bytes above 127 are taken as
// Latin-1, which is all the module's own names use.
inline void CopyAscii(char8* out, const char* in, size_t size) {
    size_t i = 0;
    for (; in && in[i] && i + 1 < size; ++i) out[i] = in[i];
    out[i] = 0;
}
// Here `size` counts char16 elements, not bytes: 128 for a String128, whose sizeof is 256.
inline void CopyWide(char16* out, const char* in, size_t size) {
    size_t i = 0;
    // Plain char is signed on x86_64, so without the unsigned char step the byte 0xE9 would widen
    // to 0xFFE9 instead of 0x00E9.
    for (; in && in[i] && i + 1 < size; ++i) out[i] = static_cast<char16>(static_cast<unsigned char>(in[i]));
    out[i] = 0;
}
// Narrows UTF-16 text to 8 bits for logs: anything outside ASCII becomes '?'.
inline void NarrowAscii(char* out, const char16* in, size_t size) {
    size_t i = 0;
    // Works on single UTF-16 units, so a character stored as a surrogate pair becomes two question
    // marks.
    for (; in && in[i] && i + 1 < size; ++i) out[i] = in[i] < 128 ? static_cast<char>(in[i]) : '?';
    out[i] = 0;
}

}  // namespace Vst3
