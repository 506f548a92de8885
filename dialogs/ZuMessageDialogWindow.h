#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/windows/ZuWindow.h"

class ZuButton;
class ZuStatic;
class ZuWindows;

// The message box: a picture at the left, the message wrapping beside it and a row of buttons
// at the bottom; a quarter of the owner's work area wide, as high as the wrapped message
// needs. It lives for one show operation.
class ZuMessageDialogWindow : public ZuWindow {
public:
    // Buttons get an empty caption and the modal value Ok; the one at defaultButton (when
    // below buttonCount) is the default button and has the focus.
    ZuMessageDialogWindow(ZuControl* owner, const ZuString& title, const ZuContent& message, const ZuContent& picture,
                          int32_t buttonCount, int32_t defaultButton);

    // An empty title gives the kind's own ("Information", "Error", "Question").
    static void ShowInformation(const ZuContent& message, ZuControl* owner, const ZuString& title = ZuString());
    static void ShowError(const ZuContent& message, ZuControl* owner, const ZuString& title = ZuString());
    // True when "Yes" ended it; "No", the close box or anything else answers false.
    static bool AskQuestion(const ZuContent& message, ZuControl* owner, bool defaultYes,
                            const ZuString& title = ZuString());
    static void ShowError(const ZuString& message, ZuControl* owner, const ZuString& title = ZuString());

    // The close question of the GUI object and the edit's clipboard error go through these
    // boxes from now on, and the value controls' text entries through text prompts; the
    // dialogs' XML elements ("filelistbox") are added to the loader.
    static void InstallSeams(ZuWindows* windows);

    // Lays the window out at its width and takes the height the layout needs.
    void FitHeight();

    ZuStatic* info = nullptr;
    ZuStatic* image = nullptr;
    ZuList<ZuButton*, 2> buttons;
};
