// A state load built beside the live settings on the loading thread: the records, the product
// keys, the level shape, the custom shapes and the follower's keys are read into copies that
// start from the live values (a key the state lacks keeps its value), the side-chain equaliser
// is designed and every store a prepare fills is sized there. Between two blocks the copies
// and the live settings trade places by plain exchanges, and the prepare that follows finds
// its storage sized: no heap call and no wait on the audio thread.

#include "dynamics/BriscaAudioEffectPlugin.h"

#include "core/ZuScopedLock.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using ARP = BriscaFollower::ZuAttackReleaseProcessor;

bool ReadFlag(const ZuXMLItem& item, const char* key) {
    return static_cast<uint8_t>(item.GetAttribute(key, "0").ToInteger()) != 0;
}

// The follower's stored keys (BriscaFollower::Store), copied from the live follower.
void CopyKeys(BriscaFollower& to, const BriscaFollower& from) {
    to.Link = from.Link;
    to.LookAheadLength = from.LookAheadLength;
    to.TrueRMS = from.TrueRMS;
    to.Listening = from.Listening;
    to.SecondaryInputRequested = from.SecondaryInputRequested;
    to.FilterKeysStored = from.FilterKeysStored;
    BriscaFollower::SideChainFilter& t = to.SideChain;
    const BriscaFollower::SideChainFilter& f = from.SideChain;
    t.Enabled = ZuRelaxedLoad(f.Enabled);
    t.MinimalFrequency = f.MinimalFrequency;
    t.MaximalFrequency = f.MaximalFrequency;
    t.Resonance = f.Resonance;
    t.HighPassQ = f.HighPassQ;
    t.Prefiltering = f.Prefiltering;
    t.ThreePhase = f.ThreePhase;
    t.EqualizerOn = f.EqualizerOn;
    t.SampleRate = f.SampleRate;
}

// A switch host threads read without the lock.
void SwapShared(bool& live, bool& other) noexcept {
    const bool old = ZuRelaxedLoad(live);
    ZuRelaxedStore(live, other);
    other = old;
}

void SwapKeys(BriscaFollower& live, BriscaFollower& other) noexcept {
    std::swap(live.Link, other.Link);
    std::swap(live.LookAheadLength, other.LookAheadLength);
    std::swap(live.TrueRMS, other.TrueRMS);
    std::swap(live.Listening, other.Listening);
    std::swap(live.SecondaryInputRequested, other.SecondaryInputRequested);
    BriscaFollower::SideChainFilter& a = live.SideChain;
    BriscaFollower::SideChainFilter& b = other.SideChain;
    SwapShared(a.Enabled, b.Enabled);
    std::swap(a.MinimalFrequency, b.MinimalFrequency);
    std::swap(a.MaximalFrequency, b.MaximalFrequency);
    std::swap(a.Resonance, b.Resonance);
    std::swap(a.HighPassQ, b.HighPassQ);
    std::swap(a.Prefiltering, b.Prefiltering);
    std::swap(a.ThreePhase, b.ThreePhase);
    std::swap(a.EqualizerOn, b.EqualizerOn);
    a.Equalizer.SwapLoaded(b.Equalizer);
}

// Through a third envelope: each of the three holds room for both point counts, so the copies
// take their points from the spares.
void Exchange(ZuEnvelope& a, ZuEnvelope& b, ZuEnvelope& through) {
    through.CopyFrom(a);
    a.CopyFrom(b);
    b.CopyFrom(through);
}

} // namespace

struct BriscaAudioEffectPlugin::LoadedState : ZuPluginLoadedState {
    ZuPluginLoadedParameters parameters;
    ZuEnvelope levelShape;
    ZuEnvelope through;
    bool shapeReset = false;
    // Its keys, its custom shapes and its side-chain equaliser; nothing else of it is used.
    BriscaFollower follower;
    bool doNotLimitAbove0dB = false;
    bool customShapeOn = false;
    bool expander1 = false;
    bool expander2 = false;
    int32_t attackShapeMode = ARP::Fast;
    int32_t releaseShapeMode = ARP::Slow;
};

ZuPluginLoadedState* BriscaAudioEffectPlugin::LoadAside(ZuXMLItem* item) {
    if (!item) return nullptr;
    auto s = std::make_unique<LoadedState>();
    ARP& live = processor_.AttackRelease;
    ARP& aside = s->follower.AttackRelease;
    ZuEqualizerBase::Format format;
    {
        // What a prepare rewrites is copied under the lock, as a save does.
        ZuScopedLock hold(GetLock());
        s->levelShape.CopyFrom(levelShapeEnvelope_);
        aside.CustomAttackShape.CopyFrom(live.CustomAttackShape);
        aside.CustomReleaseShape.CopyFrom(live.CustomReleaseShape);
        CopyKeys(s->follower, processor_);
        format.sampleRate = processor_.SideChain.Equalizer.sampleRate;
        format.gainScale = processor_.SideChain.Equalizer.gainScale;
    }
    const ZuStoreContext context{false, item};
    // The limiter's curve is fixed: it keeps no level shape and never limits above 0 dB.
    if (edition_.shapeEditor) {
        if (ZuXMLItem* graph = item->FindSubItem("graph")) {
            s->levelShape.Store(ZuStoreContext{false, graph});
        } else {
            ZuXMLItem empty;
            s->levelShape.Store(ZuStoreContext{false, &empty});
        }
        if (s->levelShape.Points.Count() < 2) {
            s->levelShape.Points.RemoveAll();
            s->levelShape.AddEndPoints(0, 1);
            s->shapeReset = true;
        }
        s->doNotLimitAbove0dB = ReadFlag(*item, "DoNotLimitAbove0dB");
    } else {
        s->doNotLimitAbove0dB = doNotLimitAbove0dB;
    }
    s->follower.Store(context);
    s->customShapeOn = ReadFlag(*item, "EnabledCustomShape");
    s->expander1 = ReadFlag(*item, "Expander1");
    s->expander2 = ReadFlag(*item, "Expander2");
    s->attackShapeMode =
        item->HasAttribute("AttackMode") ? ARP::ParseMode(item->GetAttributeOrEmpty("AttackMode")) : ARP::Fast;
    s->releaseShapeMode =
        item->HasAttribute("ReleaseMode") ? ARP::ParseMode(item->GetAttributeOrEmpty("ReleaseMode")) : ARP::Slow;
    if (ZuXMLItem* shapes = item->FindSubItem("CustomShapes"))
        s->follower.StoreCustomShapes(ZuStoreContext{false, shapes});
    s->parameters.Read(description_, *item);
    // The equaliser's sections for the live format, as a set-up after a load designs them.
    s->follower.SideChain.Equalizer.SetFormat(format);
    // The areas are the editor's alone: no block reads them, so they load here.
    {
        ZuXMLItem empty;
        ZuXMLItem* eq = item->FindSubItem("SideChainEq");
        ZuXMLItem& from = eq ? *eq : empty;
        processor_.SideChain.Equalizer.areas.Store(ZuStorageContext{false, from.GetOrAddSubItem("Areas")});
    }

    // Room for either side's points in every envelope that trades places, and the storage the
    // prepare after the exchange fills, sized for the loaded shapes.
    const ZuEnvelope* asideShapes[3] = {&s->levelShape, &aside.CustomAttackShape, &aside.CustomReleaseShape};
    int32_t points = std::max(s->levelShape.Points.Count(), BriscaFollower::kCurvePoints);
    int32_t most = points;
    for (const ZuEnvelope* e : asideShapes) most = std::max(most, e->Points.Count());
    int32_t room = most;
    {
        ZuScopedLock hold(GetLock());
        ZuEnvelope* liveShapes[3] = {&levelShapeEnvelope_, &live.CustomAttackShape, &live.CustomReleaseShape};
        for (const ZuEnvelope* e : liveShapes) room = std::max(room, e->Points.Count());
        for (ZuEnvelope* e : liveShapes) e->ReservePoints(room);
        for (ZuEnvelope* e : {&settings_.Curve1, &settings_.Curve2, &automaticCurve_, &shownCurve_})
            e->ReservePoints(points);
        processor_.ReserveStorage(most, sampleRate_, channelCount_, channelPointers_);
    }
    s->through.ReservePoints(room);
    s->levelShape.ReservePoints(room);
    aside.CustomAttackShape.ReservePoints(room);
    aside.CustomReleaseShape.ReservePoints(room);
    return s.release();
}

void BriscaAudioEffectPlugin::SwapLoaded(ZuPluginLoadedState& state) {
    LoadedState& s = static_cast<LoadedState&>(state);
    ZuScopedLock hold(GetLock());
    // The order of an in-place load: the product keys, then the records, then the prepare.
    Exchange(levelShapeEnvelope_, s.levelShape, s.through);
    if (s.shapeReset) levelShape_.pointInfo = &BriscaAudioEffectPlugin::LevelShapeInfoText;
    levelShapeEnvelope_.PublishShown();
    std::swap(doNotLimitAbove0dB, s.doNotLimitAbove0dB);
    ARP& live = processor_.AttackRelease;
    ARP& aside = s.follower.AttackRelease;
    Exchange(live.CustomAttackShape, aside.CustomAttackShape, s.through);
    Exchange(live.CustomReleaseShape, aside.CustomReleaseShape, s.through);
    SwapKeys(processor_, s.follower);
    latency_.store(processor_.LookAheadLength, std::memory_order_relaxed);
    SwapShared(customShapeOn, s.customShapeOn);
    SwapShared(expander1, s.expander1);
    SwapShared(expander2, s.expander2);
    std::swap(attackShapeMode, s.attackShapeMode);
    std::swap(releaseShapeMode, s.releaseShapeMode);
    s.parameters.Swap(description_);
    // The loaded shape is shown at once, and the channels are prepared whole.
    lastPrepareShifted_ = false;
    channelsPrepared_ = false;
    PrepareProcessing();
    SnapParameterHistory();
}
