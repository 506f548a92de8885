#include "dialogs/ZuMessageDialogWindow.h"
#include "core/ZuException.h"

#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuStringTestSupport.h"

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

class MessageDialogs : public DialogGui {};

TEST_F(MessageDialogs, Smoke) {
    ZuMessageDialogWindow* box = nullptr;
    Step([&] {
        box = dynamic_cast<ZuMessageDialogWindow*>(Top());
        ASSERT_NE(box, nullptr);
        printf("size %d x %d info %d x %d at %d,%d\n", box->sizex, box->sizey, box->info->sizex, box->info->sizey,
               box->info->posx, box->info->posy);
        auto* b = box->buttons[0];
        printf("button %d,%d %dx%d vis %d rect %d,%d,%d,%d\n", b->windowOriginX, b->windowOriginY, b->sizex, b->sizey, b->GetFlag(ZuControlFlag::Visible), b->visibleRect.x1, b->visibleRect.y1, b->visibleRect.x2, b->visibleRect.y2);
        Click(box->buttons[0]);
    });
    Step([&] { printf("after: modal %d result %d\n", box->GetFlag(ZuControlFlag::Modal), box->modalResult); Key(box, 13); });
    try { ZuMessageDialogWindow::ShowError(ZuContent::FromString(ZuString("A rather long message that should wrap over several lines in the box, so that its height follows the text it shows."), 24), owner.get()); } catch (const ZuException& e) { printf("EXC %s\n", Utf8(e.Message()).c_str()); }
}

} // namespace
