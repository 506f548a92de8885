/*
 * Turns the list with a tree into a top-level window with OK and Cancel, where a double click on a
 * current row closes it as OK does.
 */
#include "gui/trees/ZuStringListBoxWithTreeWindow.h"

#include "gui/windows/ZuWindow.h"

ZuStringListBoxWithTreeWindow::ZuStringListBoxWithTreeWindow(const ZuString& name, const ZuString& title,
                                                             const ZuString& caption)
    : ZuStringListBoxWithTree(nullptr, name, caption) {
    ZuWindow::InitializeAsWindow(this, nullptr, title, true, ZuPoint{0, 0}, 1, 1);
    // Both lists are connected, since the one on show depends on whether there are folders.
    list->leftDoubleClickEvent.Connect(this, &ZuStringListBoxWithTreeWindow::OnChoose);
    singleList->leftDoubleClickEvent.Connect(this, &ZuStringListBoxWithTreeWindow::OnChoose);
    buttons.CreateOkCancel(this, true);
}

void ZuStringListBoxWithTreeWindow::OnChoose(ZuOnClickParams*) {
    // A double click beside the rows leaves no current row: nothing is chosen then.
    ZuStringListBox* box = ShowingList();
    if (box->IsValidIndexLocked(box->current)) CloseWithOk();
}
