// The product's own keys in the plug-in state: the level shape, the switches that are not
// host parameters, the processor's values and the custom attack and release shapes.

#include "dynamics/BriscaAudioEffectPlugin.h"

#include "core/ZuScopedLock.h"

namespace {

using ARP = BriscaFollower::ZuAttackReleaseProcessor;

// A shape name, ASCII case ignored; the empty text and unknown names give Fast.
int32_t ParseShapeName(const ZuString& name) {
    for (int32_t i = 0; i < ARP::ModeCount; ++i)
        if (name.EqualsNoCase(ARP::ModeName(i))) return i;
    return ARP::Fast;
}

bool ReadFlag(const ZuXMLItem& item, const char* key) {
    return static_cast<uint8_t>(item.GetAttribute(key, "0").ToInteger()) != 0;
}

void Clear(ZuXMLItem& item) {
    item.DeleteChildren();
    item.GetAttributes().RemoveAll();
    item.SetText(ZuString());
}

} // namespace

bool BriscaAudioEffectPlugin::Store(ZuXMLItem* item) {
    if (!item) return false;
    {
        // A prepare on the audio thread rewrites the level shape's display copy and some
        // processor keys: they are copied under the lock (a copy of a size seen before makes no
        // heap call), and the document is written from the copies once the lock is free.
        ZuScopedLock hold(GetLock());
        savedLevelShape_.CopyFrom(levelShapeEnvelope_);
        savedProcessor_ = processor_.GetPreparedValues();
    }
    return ZuAudioEffectPlugin::Store(item);
}

bool BriscaAudioEffectPlugin::Load(ZuXMLItem* item) {
    if (!item) return false;
    {
        ZuScopedLock hold(GetLock());
        LoadSettings(ZuStoreContext{false, item});
    }
    return ZuAudioEffectPlugin::Load(item);
}

// The base calls this after the parameters in both directions; loading happens in Load,
// before the parameters.
void BriscaAudioEffectPlugin::StoreCustomSettings(const ZuStoreContext& context) {
    if (context.storing) StoreSettings(context);
}

void BriscaAudioEffectPlugin::StoreSettings(const ZuStoreContext& context) {
    ZuXMLItem& item = *context.item;
    // The limiter's curve is fixed and always limits: neither key exists there.
    if (edition_.shapeEditor) {
        ZuXMLItem* graph = item.GetOrAddSubItem("graph");
        Clear(*graph);
        savedLevelShape_.Store(ZuStoreContext{true, graph});
        item.SetAttributeInt("DoNotLimitAbove0dB", doNotLimitAbove0dB ? 1 : 0);
    }
    processor_.Store(context, savedProcessor_);
    item.SetAttributeInt("EnabledCustomShape", customShapeOn ? 1 : 0);
    item.SetAttributeInt("Expander1", expander1 ? 1 : 0);
    item.SetAttributeInt("Expander2", expander2 ? 1 : 0);
    item.SetAttribute("AttackMode", ARP::ModeName(attackShapeMode));
    item.SetAttribute("ReleaseMode", ARP::ModeName(releaseShapeMode));
    processor_.StoreCustomShapes(ZuStoreContext{true, item.GetOrAddSubItem("CustomShapes")});
}

void BriscaAudioEffectPlugin::LoadSettings(const ZuStoreContext& context) {
    ZuXMLItem& item = *context.item;
    if (edition_.shapeEditor) {
        if (ZuXMLItem* graph = item.FindSubItem("graph")) {
            levelShapeEnvelope_.Store(ZuStoreContext{false, graph});
        } else {
            ZuXMLItem empty;
            levelShapeEnvelope_.Store(ZuStoreContext{false, &empty});
        }
        if (levelShapeEnvelope_.Points.Count() < 2) ResetLevelShape();
        levelShapeEnvelope_.PublishShown();
        doNotLimitAbove0dB = ReadFlag(item, "DoNotLimitAbove0dB");
    }
    processor_.Store(context);
    // The stored look-ahead is the latency until the next preparation.
    latency_.store(processor_.LookAheadLength, std::memory_order_relaxed);
    // The editor's paint reads the custom-shape switch without the lock.
    ZuRelaxedStore(customShapeOn, ReadFlag(item, "EnabledCustomShape"));
    ZuRelaxedStore(expander1, ReadFlag(item, "Expander1"));
    ZuRelaxedStore(expander2, ReadFlag(item, "Expander2"));
    attackShapeMode = item.HasAttribute("AttackMode") ? ParseShapeName(item.GetAttributeOrEmpty("AttackMode"))
                                                      : static_cast<int32_t>(ARP::Fast);
    releaseShapeMode = item.HasAttribute("ReleaseMode") ? ParseShapeName(item.GetAttributeOrEmpty("ReleaseMode"))
                                                        : static_cast<int32_t>(ARP::Slow);
    if (ZuXMLItem* shapes = item.FindSubItem("CustomShapes")) processor_.StoreCustomShapes(ZuStoreContext{false, shapes});
}
