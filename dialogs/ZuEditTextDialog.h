#pragma once

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/windows/ZuWindow.h"

class ZuButton;
class ZuEdit;
class ZuStatic;
namespace ZuCharFilter {
class Interface;
}

// The one-line (or multi-line) text prompt: an optional explanation, the edit field "Editor",
// "Ok" (the default button) and optionally "Cancel". A quarter of the owner's work area wide;
// without a title it has no caption bar.
class ZuEditTextDialog : public ZuWindow {
public:
    // filter null: every character.
    ZuEditTextDialog(ZuControl* owner, const ZuContent& info, const ZuString& text, bool withCancel,
                     const ZuString& title, const ZuCharFilter::Interface* filter, bool password, bool multiLine);
    ~ZuEditTextDialog() override;

    // Sends the notify event, then, when "Ok" ended the run, the text event with the text.
    void FireNotify() override;

    // True when "Ok" ended it; the text then holds what was typed, else it stays as it was.
    static bool Run(const ZuContent& info, ZuString& text, bool withCancel, ZuControl* owner,
                    const ZuString& title = ZuString(), const ZuCharFilter::Interface* filter = nullptr,
                    bool password = false);
    // Shows the prompt without waiting and returns it at once; "Ok" sends the text to the
    // handler. The prompt is deleted after it closed, once the posted events run.
    template <typename T, typename M>
    static ZuEditTextDialog* RunNoWait(const ZuContent& info, const ZuString& text, T* target,
                                       void (M::*handler)(ZuOnStringParams*), bool withCancel, ZuControl* owner,
                                       const ZuString& title = ZuString(),
                                       const ZuCharFilter::Interface* filter = nullptr, bool password = false) {
        auto* dialog = Prepare(info, text, withCancel, owner, title, filter, password);
        dialog->textEvent.Connect(target, handler);
        ShowNoWait(dialog, owner);
        return dialog;
    }

    ZuStatic* info = nullptr;
    ZuButton* okButton = nullptr;
    ZuButton* cancelButton = nullptr;
    ZuEdit* editor = nullptr;
    ZuEvent<ZuOnStringParams, ZuHandlerNoAdditionals> textEvent;

private:
    static ZuEditTextDialog* Prepare(const ZuContent& info, const ZuString& text, bool withCancel, ZuControl* owner,
                                     const ZuString& title, const ZuCharFilter::Interface* filter, bool password);
    static void ShowNoWait(ZuEditTextDialog* dialog, ZuControl* owner);
};
