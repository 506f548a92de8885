/*
 * Puts a paint-counting editor into the test window and drives it in the editor's own coordinates.
 * The window is opened before the client rectangle is fitted, because the fit measures a finished
 * layout. Send and At add the same origin, so both mean the same point.
 */
#include "GraphEditorGui.h"

#include "ZuStringTestSupport.h"
#include "io/xml/ZuXMLItem.h"

namespace ZuGraphTest {

bool ProbeGraph::Save(ZuXMLItem& item) {
    if (state.empty()) return false;
    item.SetAttribute(ZuString("s"), ZuTest::FromUtf8(state));
    return true;
}

void ProbeGraph::Load(ZuXMLItem& item) {
    state = ZuTest::Utf8(item.GetAttributeOrEmpty(ZuString("s")));
}

GraphEditorGui::GraphEditorGui() {
    editor = new CountingEditor(window.get(), ZuString("editor"));
    window->SetClientControl(editor);
    Open();
    FitClient(300, 200);
}

void GraphEditorGui::TearDown() {
    // Overlay painters hold a graph pointer of their own, so clearing the editor's list would not
    // be enough.
    for (int32_t i = 0; i < editor->ChildCount(); ++i)
        if (auto* p = dynamic_cast<ZuGraph::ZuOverlayPainter*>(editor->Child(i))) p->graph = nullptr;
    editor->graphs.clear();
}

void GraphEditorGui::FitClient(int32_t width, int32_t height) {
    for (int pass = 0; pass < 3; ++pass) {
        editor->UpdatePlacementTree();
        const ZuRect& c = editor->clientRect;
        // Corners are inclusive, hence the + 1. A client 280 wide makes the editor grow by 20, and
        // later passes correct what the new layout changed.
        editor->sizex += width - (c.x2 - c.x1 + 1);
        editor->sizey += height - (c.y2 - c.y1 + 1);
    }
    editor->UpdatePlacementTree();
    window->Invalidate();
    ws.PumpMessages(window.get());
}

bool GraphEditorGui::Send(int32_t kind, int32_t x, int32_t y, uint8_t modifiers, int32_t code, int32_t wheel) {
    ZuSystemEvent e;
    e.kind = kind;
    e.x = editor->windowOriginX + x;
    e.y = editor->windowOriginY + y;
    e.modifiers = modifiers;
    e.code = code;
    e.wheelDelta = wheel;
    const bool handled = editor->OnEvent(e);
    ZuEventProcessor::Global().Process();
    return handled;
}

uint32_t GraphEditorGui::At(int32_t x, int32_t y) {
    return Frame().PixelAt(editor->windowOriginX + x, editor->windowOriginY + y).Value();
}

} // namespace ZuGraphTest
