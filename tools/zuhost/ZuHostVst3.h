#pragma once

#include <memory>

#include "tools/zuhost/ZuHostPlugin.h"

namespace ZuHost {

// The VST 3 road: a bundle folder, its module, the first audio class.
std::unique_ptr<Plugin> MakeVst3Plugin();

}  // namespace ZuHost
