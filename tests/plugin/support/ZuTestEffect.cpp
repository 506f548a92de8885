#include "ZuTestEffect.h"

#include "core/ZuScopedLock.h"

const char* const ZuTestEffect::ModeNames[3] = {"Linear", "Squared", "Cubic"};
std::atomic<int32_t> ZuTestEffect::alive{0};
std::atomic<int32_t> ZuTestEffect::destroyed{0};
std::function<void()> ZuTestEffect::onDestroy;

ZuTestEffect::ZuTestEffect() {
    using P = ZuPluginParameter;
    records_[Gain].InitFloat("Input gain", "gain", "Gain before processing", 0, 2, 1, "{0}", nullptr);

    records_[Drive].InitFloat("Drive", "drive", "", 0, 100, 25, "{0} %", nullptr);
    records_[Drive].scale = P::ScaleFourth;
    records_[Drive].flags &= ~static_cast<uint32_t>(P::FlagNeedsPrepare);

    P& steps = records_[Steps];
    steps.type = P::TypeInteger;
    steps.name = "Steps";
    steps.identifier = "steps";
    steps.i = {-5, 20, 3, 3, 0};

    P& mode = records_[Mode];
    mode.type = P::TypeEnum;
    mode.name = "Shape mode";
    mode.identifier = "shapemode";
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
    section.g = {nullptr, 0};

    description_.parameters = records_;
    description_.parameterCount = Count;
    ++alive;
}

ZuTestEffect::~ZuTestEffect() {
    --alive;
    ++destroyed;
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

void ZuTestEffect::StoreCustomSettings(const ZuStoreContext& context) {
    if (context.storing) {
        if (!custom.IsEmpty()) context.item->SetAttribute("customtext", custom);
    } else {
        custom = context.item->GetAttribute("customtext", ZuString());
    }
}

void ZuTestEffect::AfterLoad() { ++afterLoadCount; }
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
    if (processHook) processHook();
    float gain = static_cast<float>(records_[Gain].f.current);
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
