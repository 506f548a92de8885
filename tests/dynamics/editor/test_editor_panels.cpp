// Brisca's panels inside the whole plug-in editor, as a host opens it: what they are, where
// they sit, what they show, and what their buttons and meters do.

#include "BriscaPluginEditor.h"

#include "graphics/images/ZuBitmap.h"
#include "editor/ZuMakerEditor.h"

#include <cstdlib>
#include <functional>

using namespace DynPanelTest;

namespace {

void Dump(ZuControl* c, int depth) {
    std::string caption;
    printf("%*s%s [%s] %d,%d %dx%d vis=%d caps=", depth * 2, "", ZuTest::Utf8(c->name).c_str(), typeid(*c).name(),
           c->posx, c->posy, c->sizex, c->sizey, c->GetFlag(ZuControlFlag::Visible) ? 1 : 0);
    for (ZuCaptionButton* b : c->captionButtons) printf("%s,", ZuTest::Utf8(b->name).c_str());
    printf("\n");
    for (int32_t i = 0; i < c->ChildCount(); ++i) Dump(c->Child(i), depth + 1);
}

TEST_F(PluginEditor, Explore) {
    Open();
    Blocks(0.9f, 40);
    plugin->ProcessUpdate();
    editor->Invalidate();
    Settle();
    Dump(editor, 0);
    const ZuBitmap* frame = Headless().GetFrameBuffer(editor);
    ASSERT_NE(frame, nullptr);
    const_cast<ZuBitmap*>(frame)->SavePNGFile(ZuString("/tmp/e8p_editor.png"));
}

} // namespace
