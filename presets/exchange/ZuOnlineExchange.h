#pragma once
// The online preset exchange: ZuPresetManagerBase::PerformOnlineExchange is defined here with the
// network side (the document side is the manager's, in presets/). Only the libraries that call
// it link zu_presets_exchange and so reach the network.

#include "presets/ZuPresetManager.h"
#include "presets/exchange/ZuExchangeSettings.h"
