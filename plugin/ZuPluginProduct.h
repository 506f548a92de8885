#pragma once
// What a product linked into a plug-in file gives the format entries.

#include <cstdint>

class ZuAudioPlugin;
class ZuAudioEffectPluginToAudioPluginAdapter;
class ZuMultiParameterSet;
class ZuUpsamplingStage;

// The product's new host-facing plug-in object, already named and holding its effect;
// null only when allocation fails. Defined once per plug-in file by its product.
ZuAudioPlugin* CreatePluginInstance();

// The edition's four-character VST 2 id ('ZAe$' unless the product defines its own).
int32_t GetPluginUniqueID();

// What an edition of a product has. A reduced edition leaves features out; what it keeps
// behaves as in the full product.
struct ZuEditionFeatures {
    bool multiParameters = true;
    bool activePresets = true;
    bool upsampling = true;
    // The side-chain records and the second input group.
    bool sideChain = true;
    bool secondProcessorPanel = true;
    bool metersPanel = true;
    bool editor = true;

    // The code of the features a plug-in file links only when its edition has them: nothing
    // else names it, so a static link leaves it out with the feature. Null when the edition
    // has no such feature (the full product's weak default fills them in).
    ZuMultiParameterSet* (*createMultiParameters)(ZuAudioEffectPluginToAudioPluginAdapter& adapter) = nullptr;
    ZuUpsamplingStage* (*createUpsampling)() = nullptr;
};

// The plug-in file's edition, read at run time by the framework and the effect. The weak
// default is the full product; a reduced edition's product file defines its own.
const ZuEditionFeatures& ZuProductFeatures() noexcept;
