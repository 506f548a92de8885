#pragma once
// The online preset exchange of a manager's preset file with the server at url: receive, merge,
// send the own presets never offered (the document side is the manager's, in presets/). Only
// the libraries that call it link zu_presets_exchange and so reach the network.

#include "core/ZuString.h"

#include <cstdint>

class ZuExchangeProgress;
class ZuPresetManagerBase;
struct ZuExchangeSettings;

// Answers the number of presets added; progress may be null. Without settings, the global
// configuration's (ZuExchangeSettings::Load).
int32_t ZuPerformOnlineExchange(ZuPresetManagerBase& manager, const ZuString& url, ZuExchangeProgress* progress);
int32_t ZuPerformOnlineExchange(ZuPresetManagerBase& manager, const ZuString& url, ZuExchangeProgress* progress,
                                const ZuExchangeSettings& settings);
