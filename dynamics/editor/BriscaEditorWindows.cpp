/*
 * Runs an effect's modal windows and keeps one process-wide list of those now open, so they can be
 * ended from outside their loops. BriscaRunEditorWindow lists the window, shows it and drops the
 * entry on return. BriscaEndEditorWindows looks up the effect's entries and closes them, while the
 * opener's stack still owns each window.
 */
#include "dynamics/editor/BriscaEditorWindows.h"

#include "core/ZuScopedAccess.h"
#include "dynamics/editor/BriscaAdvancedSettingsWindow.h"
#include "gui/control/ZuControl.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct OpenWindows {
    std::mutex lock;
    std::vector<std::pair<BriscaAudioEffectPlugin*, ZuControl*>> list;
};

OpenWindows& Open() {
    static OpenWindows open;
    return open;
}

} // namespace

int32_t BriscaRunEditorWindow(BriscaAudioEffectPlugin& effect, ZuControl& window, ZuControl* over) {
    OpenWindows& open = Open();
    {
        std::lock_guard<std::mutex> hold(open.lock);
        open.list.emplace_back(&effect, &window);
    }
    effect.editorWindowsCloser = &BriscaEndEditorWindows;
    // The destructor drops the entry, so it goes on an exception too, and before the caller
    // destroys the window.
    struct Leave {
        OpenWindows& open;
        ZuControl* window;
        ~Leave() {
            std::lock_guard<std::mutex> hold(open.lock);
            auto& l = open.list;
            l.erase(std::remove_if(l.begin(), l.end(), [&](const auto& e) { return e.second == window; }), l.end());
        }
    } leave{open, &window};
    return window.ShowModal(over ? over : ZuControl::KeepOwner());
}

void BriscaEndEditorWindows(BriscaAudioEffectPlugin& effect) {
    // Pointers are copied out first: closing happens without the mutex, which Leave also takes and
    // which is not recursive.
    std::vector<ZuControl*> windows;
    {
        std::lock_guard<std::mutex> hold(Open().lock);
        for (const auto& e : Open().list)
            if (e.first == &effect) windows.push_back(e.second);
    }
    for (ZuControl* w : windows) {
        w->CloseWithResult(2);
        // The loop returns after the owner went: it must not activate it.
        w->SetOwner(nullptr);
    }
}

int32_t BriscaOpenAdvancedSettings(BriscaAudioEffectPlugin& effect, ZuControl* over) {
    BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow window(&effect);
    return BriscaRunEditorWindow(effect, window, over);
}
