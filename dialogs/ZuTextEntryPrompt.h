#pragma once

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "gui/widgets/value/ZuTextEntry.h"

#include <map>

class ZuEditTextDialog;

// Shows the value controls' text entries ("Enter new value") as text prompts without waiting:
// "Ok" confirms the entry with the typed text, any other end cancels it, and an entry that goes
// first withdraws its prompt.
class ZuTextEntryPrompts : public ZuTextEntry::Backend, public ZuEventTarget {
public:
    static ZuTextEntryPrompts& Get();
    ~ZuTextEntryPrompts() override;

    void Show(ZuTextEntry* entry) override;
    void Forget(ZuTextEntry* entry) override;
    // The prompt showing the entry, or null.
    ZuEditTextDialog* PromptOf(const ZuTextEntry* entry) const;

private:
    void OnText(ZuOnStringParams* params);
    void OnClosed(ZuOnNotifyParams* params);
    ZuTextEntry* EntryOf(const ZuObject* prompt) const;
    std::map<ZuTextEntry*, ZuEditTextDialog*> open_;
};
