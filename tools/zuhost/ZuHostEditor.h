#pragma once

// zuhost's editor mode, whatever the format: an X window of the host's own on $DISPLAY, the
// plug-in's editor opened in it, the host's loop run for a while, an optional grab of the
// window, and the editor closed again, as often as asked.

#include <string>

#include "tools/zuhost/ZuHostPlugin.h"

namespace ZuHost {

enum EditorExit {
    kExitNoDisplay = 12,
    kExitNoEditor = 13,
};

struct EditorOptions {
    int milliseconds = 0;  // how long each opening lasts; 0: no editor mode
    int cycles = 1;
    std::string grab;  // a PNG of the window before the last close
};

// Answers an exit code; prints "zuhost: editor WIDTHxHEIGHT" once per opening.
int RunEditor(EditorSide& editor, const EditorOptions& options);

// The process's threads whose names start with "zu" (zuhost's own main thread aside).
int FrameworkThreads();
// The process's open sockets: with zuhost's display closed, an X connection the plug-in kept.
int OpenSockets();

}  // namespace ZuHost
