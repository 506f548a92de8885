#pragma once
// What a product linked into a plug-in file gives the format entries.

#include <cstdint>

class ZuAudioPlugin;

// The product's new host-facing plug-in object, already named and holding its effect;
// null only when allocation fails. Defined once per plug-in file by its product.
ZuAudioPlugin* CreatePluginInstance();

// The edition's four-character VST 2 id ('ZAe$' unless the product defines its own).
int32_t GetPluginUniqueID();
