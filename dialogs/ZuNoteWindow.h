#pragma once

#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"

class ZuEdit;
class ZuMultiLineEdit;
class ZuStaticMultiLine;

// A free note with an optional e-mail address for the maker. The caller shows it modally and
// reads the fields after the result Ok; the window sends, checks and keeps nothing.
class ZuNoteWindow : public ZuWindow {
public:
    // info null or empty: no explanation above the fields.
    ZuNoteWindow(ZuControl* owner, const ZuString& name, const ZuString& title, const ZuContent* info);

    ZuStaticMultiLine* info = nullptr;
    ZuEdit* email = nullptr;
    ZuMultiLineEdit* text = nullptr;
    ZuDialogButtons buttons;
};

// The author's details that go with a submitted preset.
class ZuNoteWindowWithAttachement : public ZuWindow {
public:
    ZuNoteWindowWithAttachement(const ZuString& name, const ZuString& title);

    ZuEdit* name = nullptr;
    ZuEdit* email = nullptr;
    ZuEdit* website = nullptr;
    ZuEdit* note = nullptr;
};
