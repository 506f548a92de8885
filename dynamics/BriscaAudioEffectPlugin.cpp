// The dynamics effect object: construction, the interface codes, the editor hooks and the
// level shape.

#include "dynamics/BriscaAudioEffectPlugin.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "values/format/ZuValueFormats.h"

#include <algorithm>
#include <cmath>

__attribute__((weak)) const BriscaEdition& BriscaProductEdition() noexcept {
    static const BriscaEdition full;
    return full;
}

BriscaAudioEffectPlugin::BriscaAudioEffectPlugin() {
    if (const auto create = BriscaProductEdition().createStage) editionStage_ = create();
    processor_.FilterKeysStored = !sideChain_;
    const double c = std::exp(-1.0 / 256.0);
    for (int32_t k = 0; k < kMeterChannels; ++k) {
        fastMeters_[k] = PeakMeter{0, 1 - c, c};
        slowMeters_[k] = PeakMeter{0, 1 - c, c};
        outputHolds_[k] = 0;
        gainReductionHolds_[k] = 1.0;
        shownOutputHolds_[k] = shownReductionHolds_[k] = -1; // no label shown yet
        // The output meter's first range: style colour 7, the upper split at 0.9.
        outputRangesA_[k].colorIndex[0] = 7;
        outputRangesA_[k].split2 = 0.9;
        outputRangesB_[k].split = 0.9;
        gainReductionRanges_[k].colorIndex = 1;
    }
    PlaceRecords();
    if (edition_.defineParameters) (this->*edition_.defineParameters)();
    else DefineParameters();
    levelGraph_.owner = this;
    levelGraph_.flags |= ZuGraph::OverlayPainter;
    doNotLimitAbove0dB = false;
    lastReleaseMode_ = -1;
    // The side-chain input is the second group; the reduced editions have one group.
    if (sideChain_ && edition_.sideChainInput) description_.inputBusCount = 2;
    description_.flags |= ZuPluginDescription::FlagGainReduction;
    ReserveCurves();
}

void BriscaAudioEffectPlugin::PlaceRecords() noexcept {
    if (edition_.slots) {
        std::copy(edition_.slots, edition_.slots + NameCount, slots_);
        return;
    }
    // Without the side chain its group goes past the table's end, so the records from the gate
    // on come 5 lower and the group is never listed. Another edition's names share the first
    // record past the table.
    for (int32_t index = 0; index < NameCount; ++index) {
        int32_t slot = index;
        if (index >= ParameterCount) slot = ParameterCount;
        else if (!sideChain_ && index >= SideChainGroup)
            slot = index < GateGroup ? index + (ParameterCount - GateGroup) : index - (GateGroup - SideChainGroup);
        slots_[index] = static_cast<int8_t>(slot);
    }
}

void BriscaAudioEffectPlugin::ReserveCurves() {
    // Every curve a prepare copies or builds holds as many points as the level shape, or the
    // largest automatic curve.
    const int32_t points = std::max(levelShapeEnvelope_.Points.Count(), BriscaFollower::kCurvePoints);
    const ZuEnvelope* shapes[2] = {&processor_.AttackRelease.CustomAttackShape,
                                   &processor_.AttackRelease.CustomReleaseShape};
    int32_t most = points;
    for (const ZuEnvelope* e : shapes) most = std::max(most, e->Points.Count());
    // Storage only grows: sized once for these counts, a prepare finds it sized.
    const int32_t key[4] = {points, most, sampleRate_, channelCount_};
    if (validReserve_ && !alwaysPrepareFully && std::equal(key, key + 4, reservedFor_)) return;
    for (ZuEnvelope* e : {&settings_.Curve1, &settings_.Curve2, &levelShapeEnvelope_, &automaticCurve_, &shownCurve_})
        e->ReservePoints(points);
    processor_.ReserveStorage(most, sampleRate_, channelCount_, channelPointers_);
    std::copy(key, key + 4, reservedFor_);
    validReserve_ = true;
    validCurve_ = false; // the curve computers may have been sized anew
}

double BriscaAudioEffectPlugin::GetOutputLimit() {
    return editionStage_ ? editionStage_->OutputLimit() : ZuAudioEffectPlugin::GetOutputLimit();
}

BriscaAudioEffectPlugin::~BriscaAudioEffectPlugin() { levelShape_.changeEvent.Disconnect(this); }

intptr_t BriscaAudioEffectPlugin::Dispatch(int32_t code, ZuVariant& arguments) {
    switch (code) {
    case CodeSetProcessing:
        return StartProcessing(static_cast<int32_t>(arguments.Get(0)), static_cast<int32_t>(arguments.Get(1)));
    case CodeReserved104: return 0;
    case CodeGetTail: return 0;
    default: return ZuAudioEffectPlugin::Dispatch(code, arguments);
    }
}

int32_t BriscaAudioEffectPlugin::StartProcessing(int32_t channels, int32_t sampleRate) {
    const int32_t result = SetProcessing(channels, sampleRate);
    PrepareProcessing();
    SnapParameterHistory();
    return result;
}

void BriscaAudioEffectPlugin::PrepareProcessor(int32_t channels, bool keepDelays) {
    processor_.SetSampleRate(sampleRate_);
    for (int32_t c = 0; c < channels && c < 8; ++c) processor_.ResetChannel(channelStates_[c], keepDelays);
    lastReleaseMode_ = -1;
    channelsPrepared_ = false;
    lastPrepareShifted_ = false;
}

namespace {

std::atomic<BriscaAudioEffectPlugin::EditorContentsMaker> gEditorContentsMaker{nullptr};

} // namespace

void BriscaAudioEffectPlugin::SetEditorContentsMaker(EditorContentsMaker maker) noexcept {
    gEditorContentsMaker.store(maker);
}

void BriscaAudioEffectPlugin::OpenEditor(void* parts) {
    if (EditorContentsMaker maker = gEditorContentsMaker.load())
        ZuGuardedVoid("BriscaAudioEffectPlugin::CreateEditorContents", [&] { maker(*this, parts); });
}

void BriscaAudioEffectPlugin::SetMeterBars(int32_t c, BriscaMeterBar* output, BriscaMeterBar* gainReduction) {
    if (c < 0 || c >= kMeterChannels) return;
    outputMeters_[c] = output;
    gainReductionMeters_[c] = gainReduction;
    // A new bar shows its label at the next refresh.
    shownOutputHolds_[c] = shownReductionHolds_[c] = -1;
}

void BriscaAudioEffectPlugin::SetMetersControl(void* control, BriscaMetersInvalidator::Function invalidate) {
    metersInvalidator_.SetControl(control, invalidate);
}

void BriscaAudioEffectPlugin::ResetMeterHolds() noexcept { ZuRelaxedStore(holdsReset_, true); }

void BriscaAudioEffectPlugin::SetEditorShapeControl(ZuGraphEditorLink* editor) {
    ZuScopedLock hold(GetLock());
    editorShapeControl_ = editor;
}

void BriscaAudioEffectPlugin::CloseEditor(void*) {
    // Outside the effect lock: the windows take their own locks first.
    if (editorWindowsCloser) editorWindowsCloser(*this);
    ZuScopedLock hold(GetLock());
    editorShapeControl_ = nullptr;
    // The bars and the meters' control are the GUI thread's alone: the audio thread never
    // reaches them.
    metersInvalidator_.SetControl(nullptr);
    for (int32_t c = 0; c < kMeterChannels; ++c) SetMeterBars(c, nullptr, nullptr);
    // The group records name the panels the parameter panel built; those go with the editor,
    // and a later editor that hides a group must not find the old one.
    for (ZuPluginParameter& r : parameters_) r.control = nullptr;
}

void BriscaAudioEffectPlugin::ResetLevelShape() {
    ZuScopedLock hold(GetLock());
    ZuEnvelope& e = levelShapeEnvelope_;
    e.Points.RemoveAll();
    levelShape_.pointInfo = &BriscaAudioEffectPlugin::LevelShapeInfoText;
    e.AddEndPoints(0, 1);
    e.PublishShown();
}

ZuString BriscaAudioEffectPlugin::LevelShapeInfoText(ZuString& result, ZuEnvelopeGraph& graph, int32_t index) {
    const ZuEnvelope* e = graph.GetEnvelope();
    if (!e || index < 0 || index >= e->Points.Count()) return result = ZuString();
    // The graph holds square roots of amplitudes.
    const ZuEnvelope::Point& p = *e->Points[index];
    // Two decimals at every level: the point under the mouse is placed to the hundredth.
    auto text = [](double a) {
        if (std::fabs(a) < 1e-50) return ZuString("silence");
        return ZuFormat(ZuString("{0;.2} dB"), 20.0 * std::log10(a));
    };
    return result = ZuFormat(ZuString("In : {0}\nOut : {1}"), text(p.x * p.x), text(p.y * p.y));
}

int32_t BriscaAudioEffectPlugin::LevelLinePositions(const double* levels, int32_t channels, double link, double x0,
                                                    double x1, double left, double right, double* positions) noexcept {
    if (!(std::fabs(x1 - x0) >= 1e-50)) return 0;
    const int32_t lines = std::fabs(link - 1) < 1e-50 ? std::min(channels, 1) : std::clamp(channels, 0, 8);
    int32_t count = 0;
    for (int32_t c = 0; c < lines; ++c) {
        const double v = std::sqrt(std::max(levels[c], 0.0));
        if (!(v >= x0 && v <= x1)) continue; // also a level that is no number
        positions[count++] = (right - left) * (v - x0) / (x1 - x0) + left;
    }
    return count;
}

void BriscaAudioEffectPlugin::OnSettingsChange(ZuOnNotifyParams*) {
    CallHost(HostSettingsChanged);
    // A host thread moves a shape point under the effect lock: the next block prepares, so
    // the lock is not held for a whole prepare meanwhile.
    ZuRelaxedSetBits(description_.flags, ZuPluginDescription::FlagPreparePending);
}

void BriscaAudioEffectPlugin::NotifyParametersChanged() { CallHost(HostAttributesChanged); }

extern "C" __attribute__((visibility("default"))) intptr_t BriscaAudioEffectPluginInterface(void* effect, int32_t code,
                                                                                           ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<BriscaAudioEffectPlugin>(effect, code, arguments);
}
