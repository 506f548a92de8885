#pragma once

#include <memory>

#include "formats/vst3/ZuVst3ABI.h"
#include "tools/zuhost/ZuHostEditor.h"

namespace ZuHost {

// The VST 3 view of the controller in the host's X window, with a frame that is the host's
// run loop: the descriptors and timers the view registers are polled by Idle.
std::unique_ptr<EditorSide> MakeVst3Editor(Vst3::IEditController* controller);

}  // namespace ZuHost
