#pragma once

#include "core/ZuString.h"
#include "core/content/ZuContent.h"

#include <functional>

class ZuControl;

// The single-line text-entry dialog shown without waiting ("Enter new value"): a title, the
// initial text, a Cancel button, no information text, no password, every character allowed.
// The control owns the object; deleting it withdraws the dialog. The installed backend (the
// dialog windows plug in here) shows it and answers with the confirmed text or a cancel.
class ZuTextEntry {
public:
    using OnText = std::function<void(const ZuString& text)>;

    ZuTextEntry(ZuControl* owner, const ZuContent& title, const ZuString& text, OnText onText);
    ~ZuTextEntry();
    ZuTextEntry(const ZuTextEntry&) = delete;
    ZuTextEntry& operator=(const ZuTextEntry&) = delete;

    // The backend's answers; only the first one counts.
    void Confirm(const ZuString& text);
    void Cancel();

    ZuControl* Owner() const noexcept { return owner_; }
    const ZuContent& Title() const noexcept { return title_; }
    const ZuString& InitialText() const noexcept { return text_; }
    bool IsOpen() const noexcept { return open_; }

    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void Show(ZuTextEntry* dialog) = 0;
        virtual void Forget(ZuTextEntry* dialog) = 0;
    };
    static void SetBackend(Backend* backend) noexcept;
    static Backend* GetBackend() noexcept;

private:
    void Finish();
    ZuControl* owner_;
    ZuContent title_;
    ZuString text_;
    OnText onText_;
    Backend* backend_;
    bool open_ = true;
};
