#pragma once

// zuhost's loading code for programs other than the command line (benchmarks, the real-host
// tests): the same Plugin objects, the same host answers, one plug-in per process at a time.

#include <memory>
#include <string>

#include "tools/zuhost/ZuHostPlugin.h"

namespace ZuHost {

std::unique_ptr<Plugin> MakeVst2Plugin();
// A folder is a VST 3 bundle, a file a VST 2 module.
std::unique_ptr<Plugin> MakePlugin(const std::string& path);

}  // namespace ZuHost
