/*
 * Builds two audio effects for tests to drive. One has a fixed table holding a record of every
 * kind and notes the calls it receives; the other has a table that a test can shape before
 * construction. Both constructors fill records inside the effect object and then point the
 * inherited description_ at them, so the table lives exactly as long as its effect. Values set
 * through the records are what the code reads back: the gain record, for instance, scales the next
 * block. The static counters and hooks are shared by all effects in the process, so they carry
 * over from one test to the next unless reset.
 */
#include "ZuTestEffect.h"

#include "core/ZuScopedLock.h"

#include <cmath>

// The Mode record keeps a pointer to this array, so it needs static storage. The order gives the
// stored number: 0 is "Linear", 2 is "Cubic".
const char* const ZuTestEffect::ModeNames[3] = {"Linear", "Squared", "Cubic"};
std::atomic<int32_t> ZuTestEffect::alive{0};
std::atomic<int32_t> ZuTestEffect::destroyed{0};
std::function<void()> ZuTestEffect::onDestroy;

ZuTestEffect::ZuTestEffect() {
    using P = ZuPluginParameter;
    records_[Gain].InitFloat("Input gain", "gain", "Gain before processing", 0, 2, 1, "{0}", nullptr);

    records_[Drive].InitFloat("Drive", "drive", "", 0, 100, 25, "{0} %", nullptr);
    records_[Drive].scale = P::ScaleFourth;
    // Clears the one bit and keeps the other flags InitFloat left, so Drive differs from Gain in
    // not asking for a prepare.
    records_[Drive].flags &= ~static_cast<uint32_t>(P::FlagNeedsPrepare);

    P& steps = records_[Steps];
    steps.type = P::TypeInteger;
    steps.name = "Steps";
    steps.identifier = "steps";
    // Range -5 to 20, then 3 twice, so the current value starts equal to the default.
    steps.i = {-5, 20, 3, 3, 0};

    P& mode = records_[Mode];
    mode.type = P::TypeEnum;
    mode.name = "Shape mode";
    mode.identifier = "shapemode";
    // The 3 must match the length of ModeNames.
    mode.e = {ModeNames, 3, 0, 0, 0};

    P& active = records_[Active];
    active.type = P::TypeBool;
    active.name = "Active";
    active.identifier = "active";
    active.b = {1, 1};

    P& side = records_[Sidechain];
    side.type = P::TypeGroup;
    side.name = "Side-chain";
    side.identifier = "sidechain";
    // The record holds the address of the member, so a switch flipped through the record shows in
    // SidechainSwitch() and the other way round.
    side.g = {&sidechain_, 0};

    P& label = records_[Label];
    label.type = P::TypeText;
    label.name = "Label";
    label.identifier = "label";

    records_[Frozen].InitFloat("Frozen", "frozen", "", 0, 10, 4, "{0}", nullptr);
    records_[Frozen].flags = (records_[Frozen].flags | P::FlagWholeNumbers) & ~static_cast<uint32_t>(P::FlagRandomized);

    P& section = records_[Section];
    section.type = P::TypeGroup;
    section.name = "Section";
    section.identifier = "section";
    // A null switch pointer makes a group that cannot be switched, the counterpart to Sidechain.
    section.g = {nullptr, 0};

    description_.parameters = records_;
    description_.parameterCount = Count;
    ++alive;
}

ZuTestEffect::~ZuTestEffect() {
    --alive;
    ++destroyed;
    // Runs after both counters have moved, so the hook already sees this effect as gone. The test
    // is needed because calling an empty std::function throws, and a throw out of a destructor
    // ends the process.
    if (onDestroy) onDestroy();
}

void ZuTestEffect::ParameterChanged(int32_t index) { lastChanged = index; }
void ZuTestEffect::PrepareProcessing() { ++prepareCount; }
void ZuTestEffect::OpenEditor(void* parent) {
    editorParent = parent;
    editorOpen = true;
}
void ZuTestEffect::CloseEditor(void* parent) {
    editorParent = parent;
    editorOpen = false;
}

// Empty text writes no attribute, and a missing attribute reads back as empty. Loading a document
// without "customtext" therefore clears the earlier text instead of keeping it.
void ZuTestEffect::StoreCustomSettings(const ZuStoreContext& context) {
    if (context.storing) {
        if (!custom.IsEmpty()) context.item->SetAttribute("customtext", custom);
    } else {
        custom = context.item->GetAttribute("customtext", ZuString());
    }
}

void ZuTestEffect::AfterLoad() { ++afterLoadCount; }
// -7 and -8 give callers one exception of the library's type and one plain int, which a handler
// for ZuException alone does not catch. Other values are doubled: 21 answers 42.
intptr_t ZuTestEffect::Reserved14(intptr_t a0) {
    if (a0 == ThrowingArgument) ZuRaiseFixed(ZuException::Failure, "Test failure.");
    if (a0 == ThrowingOtherArgument) throw 1;
    return a0 * 2;
}
intptr_t ZuTestEffect::Reserved20(intptr_t a0, intptr_t a1) { return a0 + a1; }

int32_t ZuTestEffect::SetProcessing(int32_t channels_, int32_t sampleRate_) {
    channels = channels_;
    sampleRate = sampleRate_;
    return 7;
}

void ZuTestEffect::UpdateChannelMeters() { ++meterUpdates; }

void ZuTestEffect::Process(const ZuAudioTimeInfo* context, float** inputs, float** outputs, int32_t frames) {
    ZuScopedLock hold(GetLock());
    lastContext = context;
    // The hook runs before the gain is read, so a gain it changes already applies to this block.
    // If it throws, the block is not counted.
    if (processHook) processHook();
    // Read once per block, so all samples share one gain: input 0.5 at gain 1.5 comes out as 0.75
    // throughout.
    float gain = static_cast<float>(records_[Gain].f.current);
    // Handles exactly two channels whatever SetProcessing was told, so both arrays need two valid
    // buffers of frames samples. With a null array nothing is written, yet the block still counts.
    for (int32_t c = 0; c < 2 && inputs && outputs; ++c)
        for (int32_t k = 0; k < frames; ++k) outputs[c][k] = inputs[c][k] * gain;
    ++processCount;
}

void ZuTestEffect::ProcessUpdate() { ++processUpdates; }
intptr_t ZuTestEffect::Reserved102() { return 1; }
int32_t ZuTestEffect::GetLatency() { return 64; }
int32_t ZuTestEffect::GetTail() { return 32; }
void ZuTestEffect::Reserved104(intptr_t a0) { reserved104 = a0; }

intptr_t ZuTestEffectEntry(void* effect, int32_t code, ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<ZuTestEffect>(effect, code, arguments);
}

// ---------------------------------------------------------------------------------------------

const char* const ZuTestTableEffect::CurveNames[3] = {"Soft", "Medium", "Hard"};
std::function<void(ZuTestTableEffect&)> ZuTestTableEffect::builder;
std::atomic<int32_t> ZuTestTableEffect::actions{0};
std::atomic<int32_t> ZuTestTableEffect::lastAction{-1};

ZuTestTableEffect::ZuTestTableEffect() {
    // The builder must call Publish itself, since only BuildFixture does so on its own. It stays
    // set for later effects until a test clears it.
    if (builder) builder(*this);
    else BuildFixture();
}

ZuTestTableEffect::~ZuTestTableEffect() = default;

// The count is not checked against kMaxRecords; the caller must keep it within 0 to that limit.
void ZuTestTableEffect::Publish(int32_t count) {
    description_.parameters = records_;
    description_.parameterCount = count;
}

void ZuTestTableEffect::Float(ZuPluginParameter& r, const char* name, const char* id, const char* help, double minimum,
                              double maximum, double defaultValue) {
    r.InitFloat(name, id, help, minimum, maximum, defaultValue, "", nullptr);
}

void ZuTestTableEffect::Integer(ZuPluginParameter& r, const char* name, const char* id, const char* help,
                                int32_t minimum, int32_t maximum, int32_t defaultValue) {
    r.type = ZuPluginParameter::TypeInteger;
    r.name = name;
    r.identifier = id;
    r.help = help;
    r.i = {minimum, maximum, defaultValue, defaultValue, 0};
}

void ZuTestTableEffect::Enum(ZuPluginParameter& r, const char* name, const char* id, const char* help) {
    r.type = ZuPluginParameter::TypeEnum;
    r.name = name;
    r.identifier = id;
    r.help = help;
    // Starts at and defaults to index 1, "Medium", so a test can tell a default from a zeroed
    // value.
    r.e = {CurveNames, 3, 1, 1, 0};
}

void ZuTestTableEffect::Bool(ZuPluginParameter& r, const char* name, const char* id, bool value) {
    r.type = ZuPluginParameter::TypeBool;
    r.name = name;
    r.identifier = id;
    r.b = {static_cast<uint8_t>(value), static_cast<uint8_t>(value)};
}

// Only the pointer is stored, so the bool must outlive the record; null means no switch.
void ZuTestTableEffect::Group(ZuPluginParameter& r, const char* name, const char* id, bool* switchValue) {
    r.type = ZuPluginParameter::TypeGroup;
    r.name = name;
    r.identifier = id;
    r.g = {switchValue, 1};
}

void ZuTestTableEffect::Button(ZuPluginParameter& r, const char* name, const char* id) {
    r.type = ZuPluginParameter::TypePlaceholder;
    r.name = name;
    r.identifier = id;
    // Buttons are no host parameters.
    r.flags &= ~static_cast<uint32_t>(ZuPluginParameter::FlagAutomated);
    r.action = &ZuTestTableEffect::Action;
}

void ZuTestTableEffect::Text(ZuPluginParameter& r, const char* name, const char* id) {
    r.type = ZuPluginParameter::TypeText;
    r.name = name;
    r.identifier = id;
}

ZuString ZuTestTableEffect::Milliseconds(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    // Empty input asks for the text, rounded to whole milliseconds: 0.2504 gives "250 ms".
    if (input.IsEmpty()) return result = ZuFormat(ZuString("{0} ms"), static_cast<int64_t>(std::lround(record.f.current * 1000.0)));
    // Any other input sets the value, so "250" stores 0.25. The record's minimum and maximum are
    // not applied here.
    record.f.current = input.ToDouble() / 1000.0;
    return result = ZuString();
}

void ZuTestTableEffect::Action(int32_t index) {
    // Stored before the count rises, so a thread that sees the new count also sees this index or a
    // later one.
    lastAction = index;
    ++actions;
}

// Each helper runs before the lines that adjust its record, because the helper writes fields such
// as the format and would undo them. Active comes before the first framed group and Solo after it,
// so the caption-button style is covered in both places.
void ZuTestTableEffect::BuildFixture() {
    using P = ZuPluginParameter;
    ZuPluginParameter* r = records_;
    Float(r[Amount], "Amount", "amount", "How much.", 0, 100, 25);
    r[Amount].format = "{0} %";
    Float(r[Time], "Time", "time", "How long.", 0, 1, 0.5);
    r[Time].converter = &Milliseconds;
    r[Time].scale = P::ScaleSquare;
    Integer(r[Steps], "Steps", "steps", "How many steps.", -5, 20, 3);
    r[Steps].SetFlag(P::FlagSwitcherStyle, true);
    Integer(r[Taps0], "First taps", "taps0", "", 0, 10, 2);
    Enum(r[Mode], "Mode", "mode", "Which mode.");
    Bool(r[Active], "Active", "active", true);
    r[Active].SetFlag(P::FlagCaptionButton, true);
    Group(r[Main], "Main", "main", &switches[0]);
    r[Main].SetFlag(P::FlagFramed, true);
    r[Main].SetFlag(P::FlagCollapsible, true);
    r[Main].help = "The main group.";
    r[Main].columns[0] = 2;
    r[Main].columns[1] = 3;
    Float(r[Depth], "Depth", "depth", "", 0, 1, 0.2);
    r[Depth].SetFlag(P::FlagEmphasised, true);
    Bool(r[Solo], "Solo", "solo", false);
    r[Solo].SetFlag(P::FlagCaptionButton, true);
    r[Solo].help = "Solo help.";
    Integer(r[Taps], "Taps", "taps", "", 1, 8, 4);
    Group(r[Side], "Side", "side", nullptr);
    r[Side].SetFlag(P::FlagBesidePrevious, true);
    r[Side].SetFlag(P::FlagFramed, false);
    r[Side].SetFlag(P::FlagCollapsible, true);
    Text(r[Label], "Label", "label");
    Button(r[Reset], "Reset", "reset");
    Float(r[Secret], "Secret", "secret", "", 0, 1, 0);
    r[Secret].SetFlag(P::FlagHidden, true);
    Float(r[Shifted], "Shifted", "shifted", "", 0, 1, 0);
    r[Shifted].panelHints[0] = -2;
    r[Shifted].panelHints[1] = 1;
    Group(r[Extra], "Extra", "extra", &switches[1]);
    r[Extra].SetFlag(P::FlagCollapsible, true);
    Enum(r[Curve], "Curve", "curve", "");
    Publish(FixtureCount);
}

void ZuTestTableEffect::ParameterChanged(int32_t index) {
    lastChanged = index;
    ++changes;
}

void ZuTestTableEffect::OpenEditor(void* parent) {
    editorParent = parent;
    editorOpen = true;
}

void ZuTestTableEffect::CloseEditor(void* parent) {
    editorParent = parent;
    editorOpen = false;
}

// Passes two channels through unchanged, without the lock, hook or counters of
// ZuTestEffect::Process. Input and output may be the same buffers.
void ZuTestTableEffect::Process(const ZuAudioTimeInfo*, float** inputs, float** outputs, int32_t frames) {
    for (int32_t c = 0; c < 2 && inputs && outputs; ++c)
        for (int32_t k = 0; k < frames; ++k) outputs[c][k] = inputs[c][k];
}

intptr_t ZuTestTableEffectEntry(void* effect, int32_t code, ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<ZuTestTableEffect>(effect, code, arguments);
}
