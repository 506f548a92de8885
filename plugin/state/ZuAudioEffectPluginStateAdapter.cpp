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

void ZuAudioEffectPluginStateAdapter::Store(const ZuStoreContext& context) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::Store", [&] {
        if (!context.item) return;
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
