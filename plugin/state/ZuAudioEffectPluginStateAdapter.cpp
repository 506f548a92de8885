#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/ZuPlugin.h"
#include "plugin/ZuPluginHost.h"
#include "plugin/ZuVariant.h"

#include <algorithm>

namespace {

// A key that is not a number reads as what its leading digits say.
int32_t ReadInt(const ZuXMLItem& item, const char* key, int32_t missing) {
    const ZuString text = item.GetAttributeOrEmpty(key);
    if (text.IsEmpty()) return missing;
    return static_cast<int32_t>(text.ToInteger());
}

// Integers are written only when they differ from their default; the key goes otherwise.
void StoreInt(const ZuStoreContext& context, const char* key, int32_t& value, int32_t byDefault) {
    ZuXMLItem& item = *context.item;
    if (context.storing) {
        if (value != byDefault) item.SetAttributeInt(key, value);
        else item.RemoveAttribute(key);
    } else {
        value = ReadInt(item, key, byDefault);
    }
}

// The block road reads these switches (MIDI input) while a host thread stores them.
void StoreFlag(const ZuStoreContext& context, const char* key, bool& value) {
    int32_t v = ZuRelaxedLoad(value) ? 1 : 0;
    StoreInt(context, key, v, 0);
    if (!context.storing) ZuRelaxedStore(value, v != 0);
}

ZuStoreContext Child(const ZuStoreContext& context, const char* name) {
    ZuStoreContext child;
    child.storing = context.storing;
    child.item = context.item->GetOrAddSubItem(name);
    return child;
}

} // namespace

ZuAudioEffectPluginStateAdapter::~ZuAudioEffectPluginStateAdapter() {
    ZuGuardedVoid("ZuAudioEffectPluginStateAdapter::~ZuAudioEffectPluginStateAdapter", [&] { StopPresetSteps(); });
}

int32_t ZuAudioEffectPluginStateAdapter::ChannelModeFromName(const ZuString& name) {
    for (int32_t mode = 0; mode < kModeCount; ++mode)
        if (GetChannelModeText(mode).EqualsNoCase(name)) return mode;
    return 0;
}

// The effect's state and the adapter's keys, exchanged with the live ones in one block edge.
class ZuAudioEffectPluginStateAdapter::LoadedChange : public ZuAudioPlugin::StagedChange {
public:
    LoadedChange(ZuAudioEffectPluginStateAdapter& owner, ZuPluginLoadedState* effect, const LoadedKeys& keys)
        : owner_(owner), effect_(effect), keys_(keys) {}
    ~LoadedChange() override { delete effect_; }
    LoadedChange(const LoadedChange&) = delete;
    LoadedChange& operator=(const LoadedChange&) = delete;

    void Apply() override {
        ZuVariant arguments;
        arguments.SetPointer(0, effect_);
        owner_.host_->Send(ZuPlugin::CodeSwapLoaded, &arguments);
        ZuAudioEffectPluginStateAdapter& o = owner_;
        o.stateVersion_ = keys_.version;
        ZuRelaxedStore(o.controllersEnabled_, keys_.controllers);
        ZuRelaxedStore(o.noteControllersEnabled_, keys_.noteControllers);
        PresetTrigger& trigger = o.GetPresetTrigger();
        ZuRelaxedStore(trigger.enabled, keys_.trigger.enabled);
        trigger.controller = keys_.trigger.controller;
        trigger.channel = keys_.trigger.channel;
        o.SetBypass(keys_.bypass);
        o.maxLFOBlockSize_ = keys_.lfoBlock;
        o.SetInterpolationReseed();
    }

private:
    ZuAudioEffectPluginStateAdapter& owner_;
    ZuPluginLoadedState* effect_;
    LoadedKeys keys_;
};

bool ZuAudioEffectPluginStateAdapter::LoadBuiltAside(const ZuStoreContext& context) {
    if (!host_) return false;
    ZuXMLItem& item = *context.item;
    // A surround key or another channel mode re-initialises the frame: the suspended road.
    if (!item.GetAttributeOrEmpty("EnableSurroundProcessing").IsEmpty()) return false;
    LoadedKeys keys;
    const ZuString mode = item.GetAttributeOrEmpty("ChannelMode");
    keys.channelMode = mode.IsEmpty() ? GetChannelMode() : ChannelModeFromName(mode);
    if (keys.channelMode == 7 && GetGroupWidth() <= 2) keys.channelMode = 0;
    if (keys.channelMode != GetChannelMode()) return false;
    keys.version = ReadInt(item, "Version", kLegacyStateVersion);
    keys.controllers = ReadInt(item, "ControllersEnabled", 0) != 0;
    keys.noteControllers = ReadInt(item, "NoteControllersEnabled", 0) != 0;
    const ZuXMLItem* step = item.FindSubItem("PreviousNextPresetController");
    const ZuXMLItem none;
    const ZuXMLItem& trigger = step ? *step : none;
    keys.trigger.enabled = ReadInt(trigger, "Enabled", 0) != 0;
    keys.trigger.controller = ReadInt(trigger, "Controller", 0);
    keys.trigger.channel = ReadInt(trigger, "Channel", 0);
    keys.bypass = ReadInt(item, "Bypass", 0) != 0;
    keys.lfoBlock = std::max(ReadInt(item, "MaxLFOBlockSize", kStoredMaxLFOBlockSize), 1);

    const int32_t latency = GetHostLatency();
    ZuPluginLoadedState* effect = nullptr;
    {
        ZuVariant arguments;
        arguments.SetPointer(0, &item);
        effect = reinterpret_cast<ZuPluginLoadedState*>(host_->Send(ZuPlugin::CodeLoadAside, &arguments));
    }
    if (!effect) return false;
    ApplyAtBlockEdge(new LoadedChange(*this, effect, keys));
    // Controllers and multi-parameters are read through atomics on the block road.
    StoreStandardSettings(context);
    // Another latency re-initialises the delays and queues it sizes.
    if (GetHostLatency() != latency) InitProcessing();
    else if (IsEditorOpen())
        editorRefreshEvent_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(static_cast<ZuEventTarget*>(this)));
    return true;
}

void ZuAudioEffectPluginStateAdapter::Store(const ZuStoreContext& context) {
    bool asideDone = false;
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::Store", [&] {
        if (!context.item) return;
        if (!context.storing) {
            {
                ZuScopedLock editor(GetEditorLock());
                asideDone = LoadBuiltAside(context);
            }
            if (asideDone) {
                ZuAudioPlugin::Store(context);
                return;
            }
        }
        {
            ZuScopedLock editor(GetEditorLock());
            if (context.storing) {
                // Only host threads write what these keys read: the editor lock orders them.
                StoreAdapterKeys(context);
            } else {
                // The block road reads these keys' members, so a load changes them under the
                // same locks as the settings, the blocks kept silent meanwhile: none waits.
                SuspendedScope quiet(*this);
                ZuScopedLock processing(GetProcessingLock());
                StoreAdapterKeys(context);
            }
        }
        StoreSettings(context);
    });
    if (asideDone) ActualiseAfterLoading();
}

void ZuAudioEffectPluginStateAdapter::StoreAdapterKeys(const ZuStoreContext& context) {
    ZuXMLItem& item = *context.item;
    if (context.storing) {
        item.SetAttributeInt("Version", stateVersion_);
        item.SetAttribute("ChannelMode", GetChannelModeText(GetChannelMode()));
    } else {
        stateVersion_ = ReadInt(item, "Version", kLegacyStateVersion);
        const ZuString mode = item.GetAttributeOrEmpty("ChannelMode");
        if (!mode.IsEmpty()) SetChannelMode(ChannelModeFromName(mode));
        const ZuString surround = item.GetAttributeOrEmpty("EnableSurroundProcessing");
        if (!surround.IsEmpty()) {
            SetChannelMode(surround.ToInteger() != 0 ? 7 : 0);
            ResetPassThroughDelay();
        }
    }
    // Surround needs a plug-in built with 8-channel groups.
    if (GetChannelMode() == 7 && GetGroupWidth() <= 2) {
        SetChannelMode(0);
        ResetPassThroughDelay();
    }
    StoreFlag(context, "ControllersEnabled", controllersEnabled_);
    StoreFlag(context, "NoteControllersEnabled", noteControllersEnabled_);
    const ZuStoreContext step = Child(context, "PreviousNextPresetController");
    PresetTrigger& trigger = GetPresetTrigger();
    StoreFlag(step, "Enabled", trigger.enabled);
    StoreInt(step, "Controller", trigger.controller, 0);
    StoreInt(step, "Channel", trigger.channel, 0);
    bool bypass = IsBypassed();
    StoreFlag(context, "Bypass", bypass);
    if (!context.storing) SetBypass(bypass);
    int32_t lfoBlock = maxLFOBlockSize_;
    StoreInt(context, "MaxLFOBlockSize", lfoBlock, kStoredMaxLFOBlockSize);
    // A bound below one sample would never finish a block.
    if (!context.storing) maxLFOBlockSize_ = std::max(lfoBlock, 1);
}

void ZuAudioEffectPluginStateAdapter::StoreSettings(const ZuStoreContext& context) {
    bool loaded = false;
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::StoreSettings", [&] {
        if (context.storing) {
            // The effect copies what the audio thread rewrites under its lock (the processing
            // lock) and writes the document after it; no block waits for the writing.
            ZuScopedLock editor(GetEditorLock());
            if (host_) {
                ZuVariant arguments;
                arguments.SetPointer(0, context.item);
                host_->Send(ZuPlugin::CodeStore, &arguments);
            }
            // Controllers and multi-parameters are read through atomics (and the global parameter
            // lock); nothing here needs the processing lock but the reseed.
            StoreStandardSettings(context);
            {
                ZuScopedLock processing(GetProcessingLock());
                SetInterpolationReseed();
            }
        } else {
            // Blocks stay silent meanwhile: none sees half-loaded settings or waits for them.
            ZuScopedLock editor(GetEditorLock());
            SuspendedScope quiet(*this);
            ZuScopedLock processing(GetProcessingLock());
            if (host_) {
                ZuVariant arguments;
                arguments.SetPointer(0, context.item);
                host_->Send(ZuPlugin::CodeLoad, &arguments);
            }
            StoreStandardSettings(context);
            SetInterpolationReseed();
            InitProcessing();
        }
        ZuAudioPlugin::Store(context);
        loaded = !context.storing;
    });
    if (loaded) ActualiseAfterLoading();
}

void ZuAudioEffectPluginStateAdapter::StoreStandardSettings(const ZuStoreContext& context) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings", [&] {
        StoreControllers(context);
        // An edition without them leaves a full product's keys unread, and writes none.
        if (GetFeatures().multiParameters) StoreMultiParameters(context);
        if (GetFeatures().activePresets) StoreActivePresets(context);
        StoreCurrentPresetIndex(context);
    });
}

void ZuAudioEffectPluginStateAdapter::StoreActivePresets(const ZuStoreContext& context) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::StoreActivePresets", [&] {
        if (!context.storing && !context.item->FindSubItem("ActivePreset")) {
            activePresetEdit_ = true;
            return;
        }
        const ZuStoreContext active = Child(context, "ActivePreset");
        StoreFlag(active, "Edit", activePresetEdit_);
        StoreInt(active, "CurrentActivePreset", currentActivePreset_, 0);
    });
}

void ZuAudioEffectPluginStateAdapter::StoreCurrentPresetIndex(const ZuStoreContext& context) {
    ZuXMLItem& item = *context.item;
    if (context.storing) {
        item.SetAttributeInt("CurrentPresetIndex", GetPresetManager().currentIndex);
    } else {
        int32_t& index = GetPresetManager().currentIndex;
        index = ReadInt(item, "CurrentPresetIndex", index);
    }
}

void ZuAudioEffectPluginStateAdapter::ActualiseAfterLoading() {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::ActualiseAfterLoading", [&] {
        if (GetEditor())
            if (EditorSupport* s = GetEditorSupport()) s->RelayoutEditor(*this);
        ActualiseActivePresetsAfterLoading();
    });
}
