/*
 * Links each open text entry to the prompt that shows it and turns the prompt's events back into
 * calls on that entry. Show stores the pair and connects the closing event; the handlers know only
 * the sender, so they search the map by prompt. Once Forget has removed a pair, later events of
 * that prompt find no entry and do nothing.
 */
#include "dialogs/ZuTextEntryPrompt.h"

#include "dialogs/ZuEditTextDialog.h"
#include "gui/widgets/buttons/ZuButton.h"

ZuTextEntryPrompts& ZuTextEntryPrompts::Get() {
    static ZuTextEntryPrompts prompts;
    return prompts;
}

ZuTextEntryPrompts::~ZuTextEntryPrompts() {
    // Cleared only while this object is still the backend, so one set in its place since stays
    // installed.
    if (ZuTextEntry::GetBackend() == this) ZuTextEntry::SetBackend(nullptr);
}

void ZuTextEntryPrompts::Show(ZuTextEntry* entry) {
    ZuEditTextDialog* prompt = ZuEditTextDialog::RunNoWait(ZuContent(), entry->InitialText(), this,
                                                           &ZuTextEntryPrompts::OnText, true, entry->Owner(),
                                                           entry->Title().GetText());
    prompt->notifyEvent.Connect(this, &ZuTextEntryPrompts::OnClosed);
    open_[entry] = prompt;
}

void ZuTextEntryPrompts::Forget(ZuTextEntry* entry) {
    auto at = open_.find(entry);
    if (at == open_.end()) return;
    ZuEditTextDialog* prompt = at->second;
    // Dropped first: the prompt's close below must not answer the entry any more.
    open_.erase(at);
    // A prompt already hidden has ended and is not closed a second time.
    if (prompt->GetFlag(ZuControlFlag::Visible)) prompt->CloseWithResult(ZuModalCancel);
}

ZuEditTextDialog* ZuTextEntryPrompts::PromptOf(const ZuTextEntry* entry) const {
    // The cast only matches the map's key type; the entry is not changed.
    auto at = open_.find(const_cast<ZuTextEntry*>(entry));
    return at == open_.end() ? nullptr : at->second;
}

ZuTextEntry* ZuTextEntryPrompts::EntryOf(const ZuObject* prompt) const {
    for (const auto& [entry, shown] : open_)
        if (static_cast<const ZuObject*>(shown) == prompt) return entry;
    return nullptr;
}

void ZuTextEntryPrompts::OnText(ZuOnStringParams* params) {
    if (ZuTextEntry* entry = EntryOf(params->sender)) entry->Confirm(params->text);
}

void ZuTextEntryPrompts::OnClosed(ZuOnNotifyParams* params) {
    auto* prompt = static_cast<ZuEditTextDialog*>(static_cast<ZuControl*>(params->sender));
    // "Ok" answers through the text event that follows.
    if (prompt->modalResult == ZuModalOk) return;
    if (ZuTextEntry* entry = EntryOf(params->sender)) entry->Cancel();
}
