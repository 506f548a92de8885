#pragma once

#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"

#include <cstdint>

class ZuViewer;
class ZuWindows;
class ZuXMLItem;

// A top-level window showing one content in a scrolling viewer ("viewer") above an OK button.
class ZuViewerWindow : public ZuWindow {
public:
    // An empty title gives "Information".
    ZuViewerWindow(ZuControl* parent, const ZuString& windowName, const ZuContent& content, const ZuString& title,
                   bool taskBar);

    ZuViewer* viewer = nullptr;
    ZuDialogButtons buttons;
};

// Shows the content in a modal viewer window named "help" and returns when it closes; the
// cursor override is lifted meanwhile.
void ZuShowHelpWindow(const ZuContent& content, ZuControl* owner, const ZuString& title);

// The help of a control as one markup document: the record its help slot (and, with
// "useparenthelp", its ancestors') fills, its children's help and the fixed headings.
namespace ZuHelp {

// The tag sets every help document starts with.
extern const char* const kTagSetHeader;

// The record of the control: the ancestors it takes its help from first, the control where
// that walk stops last (its values win); that control goes to stoppedAt.
void CollectRecord(ZuControl* control, ZuXMLItem& record, ZuControl** stoppedAt);
// The body from a record and the children's help; hasContent tells whether there is
// anything to show. Without content the body may still be empty.
ZuString BuildBody(ZuXMLItem& record, const ZuString& childrenHelp, bool& hasContent);
// The whole document (header and body) for the control; empty when it has nothing to show.
ZuString BuildDocument(ZuControl* control, ZuControl** stoppedAt = nullptr);
// F1 (mode 0) or the Help button (mode 1): the document in the help window, else with mode 1
// the "no help" text.
void Show(int32_t mode, ZuControl* control);
// The GUI object's help goes through Show from now on, and the caption's Ctrl+Alt+Shift
// clicks through the documentation generator.
void Install(ZuWindows* windows);

} // namespace ZuHelp
