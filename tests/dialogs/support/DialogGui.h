#pragma once

// The dialogs under the headless window system with the built-in style: an owner window, the
// modal driver's steps, and counts of the repaints and pumps a window asked for.

#include "core/ZuEventProcessor.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "styles/ZuTexturedStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class ZuEditTextDialog;
class ZuMessageDialogWindow;

namespace ZuDialogTest {

inline ZuString Text(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }

// Counts a control's selection notes; Take turns the events first.
class Selections : public ZuEventTarget {
public:
    void OnSelection(ZuOnNotifyParams*) { ++count; }
    int32_t Take() {
        ZuEventProcessor::Global().Process();
        const int32_t n = count;
        count = 0;
        return n;
    }
    int32_t count = 0;
};

class CountingWindowSystem : public ZuWindowSystemHeadless {
public:
    int32_t PumpMessages(ZuControl* window) override {
        ++pumps[window];
        return ZuWindowSystemHeadless::PumpMessages(window);
    }
    bool UpdateNativeWindow(ZuControl* control) override {
        ++repaints[control];
        return ZuWindowSystemHeadless::UpdateNativeWindow(control);
    }
    std::map<ZuControl*, int> pumps, repaints;
};

// A module named name for the windows' state files, never destroyed: a module's end takes the
// font library down with it.
ZuWindowsModule* LastingModule(const char* name);

// The built-in style as the build draws it.
ZuTexturedStyle* LoadDefaultStyle();

class DialogGui : public ::testing::Test {
public:
    // A left click in the middle of the control, through its window, once the quiet period
    // after a hide is over (the clock moves on by it).
    void Click(ZuControl* control);
    void Key(ZuControl* window, int32_t code);
    void Type(ZuControl* window, const std::u16string& text);
    void Close(ZuControl* window) { ws.InjectClose(window); }
    // The first control of that name in the tree below root (root included).
    static ZuControl* Find(ZuControl* root, const char* name);

protected:
    DialogGui();
    // A GUI object with a module: windows keep their state files in the module's data folder.
    explicit DialogGui(ZuWindowsModule* module);
    ~DialogGui() override;

    // The newest top-level window: the dialog a step looks at.
    ZuControl* Top() const;
    // The newest window as a text prompt or a message box (null when it is not one).
    ZuEditTextDialog* Prompt() const;
    ZuMessageDialogWindow* Box() const;
    // A step answering the message box that is up with its button-th button; its text goes to
    // text when given.
    void StepAnswerBox(int32_t button, std::string* text = nullptr);
    // Runs action, which opens a text prompt: types text into it and Return; the error box that
    // follows, if any, is dismissed and its text returned. prompt, when given, gets the prompt's.
    std::string AnswerPrompt(const std::function<void()>& action, const std::u16string& text,
                             std::string* prompt = nullptr);
    // One step of the modal driver; the steps run in order whenever the loop is idle.
    void Step(std::function<void()> step) { ws.AddScriptStep(std::move(step)); }
    ZuTexturedStyle& style = *LoadDefaultStyle();
    CountingWindowSystem& ws = *new CountingWindowSystem();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuWindow> owner;
};

} // namespace ZuDialogTest
