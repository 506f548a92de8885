// The graph editor's side margins hold the widest caption of their renderer, measured with the
// editor's font.

#include "GraphEditorGui.h"

#include "ZuStringTestSupport.h"
#include "graphs/ZuAxisRenderer.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuMeasuringDrawer.h"

namespace {

class AxisMargins : public ZuGraphTest::GraphEditorGui {
protected:
    int32_t Width(const ZuString& text) {
        ZuMeasuringDrawer drawer(editor);
        if (!drawer.Get()) return -1;
        int32_t w = 0, h = 0;
        ZuContentMeasure::MeasureSize(ZuContent::FromString(text, 0x1A), *drawer.Get(), w, h);
        return w;
    }
    // What the left captions get: from the client's left edge to 4 pixels before the frame.
    int32_t LeftRoom() const { return editor->left - 4 - editor->clientRect.x1 + 1; }
};

TEST_F(AxisMargins, LeftRendererCaptionsFitTheMargin) {
    // Decibels with their signs, as the shape graph shows them.
    ZuAxisRendererVolumedBValues decibels(-36, 0, 6, true);
    editor->leftRenderer = &decibels;
    FitClient(300, 200);
    for (const ZuAxisRenderer::Label* l : decibels.labels) {
        const int32_t w = Width(l->caption.GetText());
        ASSERT_GT(w, 0);
        EXPECT_LE(w, LeftRoom()) << ZuTest::Utf8(l->caption.GetText());
    }
    EXPECT_GE(editor->right - editor->left + 1, 200) << "the graph keeps its room";
    editor->leftRenderer = nullptr;
}

} // namespace
