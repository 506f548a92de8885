#pragma once

#include <memory>

#include "formats/vst3/ZuVst3ABI.h"

namespace ZuHost {

// The controller's view in the host's X window, with a frame that is also the host's run loop:
// the descriptors and timers the view registers are served by Idle, which never blocks. Each
// opening takes a new view, as hosts do; closing removes it, drops the frame and releases it.
class Vst3Editor {
public:
    explicit Vst3Editor(Vst3::IEditController* controller);
    ~Vst3Editor();
    Vst3Editor(const Vst3Editor&) = delete;
    Vst3Editor& operator=(const Vst3Editor&) = delete;

    bool Size(int& width, int& height);
    bool Open(unsigned long window);
    void Idle();
    void Close();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ZuHost
