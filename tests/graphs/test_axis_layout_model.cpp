// The label layout against an independent Python model of it, with extents from a real font.

#include "ZuStringTestSupport.h"

#include "graphics/fonts/ZuFont.h"
#include "graphs/ZuAxisRenderer.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Adapts a real font to the caption measure the layout asks for. It holds a reference, so the font
// has to outlive the measure.
class FontMeasure : public ZuAxisRenderer::CaptionMeasure {
public:
    explicit FontMeasure(ZuFont& font) : font_(font) {}
    void Measure(const ZuContent& caption, int32_t& width, int32_t& height) const override {
        ZuTextMeasure::GetTextExtent(&font_, caption.GetText(), width, height);
    }

private:
    ZuFont& font_;
};

} // namespace

TEST(AxisLayoutModel, LayoutsMatchThePythonModel) {
    if (!std::filesystem::exists(kFontPath)) ZU_SKIP_WITHOUT_DISPLAY("DejaVu Sans is not installed");
    ZuFont font;
    ZuFontDescriptor fd;
    fd.SetPath(ZuString::FromUTF8(kFontPath));
    font.LoadFromFile(fd);
    font.SetPixelSize(11, 0);
    ASSERT_TRUE(font.IsOpen());
    const FontMeasure measure(font);

    // The mix covers a decibel scale with minor ticks, a logarithmic scale whose labels carry
    // sub-ticks, and two evenly stepped lists without minor ticks.
    std::vector<std::unique_ptr<ZuAxisRenderer>> renderers;
    renderers.push_back(std::make_unique<ZuAxisRendererVolumedB>(0));
    renderers.push_back(std::make_unique<ZuAxisRendererFrequencyLog>(std::log10(20.0), std::log10(20000.0)));
    renderers.push_back(std::make_unique<ZuAxisRendererVolumedBValues>(-36, 18, 6, false));
    renderers.push_back(std::make_unique<ZuAxisRendererPercents>(0, 100, 10));
    // The whole axis, its middle half, a range that starts before the axis does, and the upper
    // half. The partial ranges leave some labels outside the visible part.
    const double ranges[][2] = {{0.0, 1.0}, {0.25, 0.75}, {-0.2, 0.6}, {0.5, 1.0}};

    // Unique per process: two builds' test runs may share the temporary folder.
    const std::string path = testing::TempDir() + "axis_layouts." + std::to_string(getpid()) + ".txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    int32_t placedAny = 0;
    // Lengths run 20, 39, ... 400, which is 21 values. With 4 renderers, 2 orientations, 4 ranges
    // and 2 gaps that makes 1344 cases in one file, so the Python process starts only once.
    for (const auto& r : renderers)
        for (int32_t length = 20; length <= 400; length += 19)
            for (int32_t orientation : {1, 2})
                for (const auto& range : ranges)
                    for (int32_t gap : {10, 3}) {
                        // Rectangle ends are inclusive, hence the - 1: length 20 gives x from 7 to
                        // 26. The origins are not zero, so a layout that forgot to add the offset
                        // would show up.
                        const ZuRect rect = orientation == 1 ? ZuRect(7, 3, 7 + length - 1, 20)
                                                             : ZuRect(2, 5, 40, 5 + length - 1);
                        ZuAxisRenderer::Settings settings;
                        settings.minimumGap = gap;
                        ZuAxisRenderer::Result result;
                        r->LayoutLabels(measure, rect, orientation, result, settings, range[0], range[1]);
                        // Each block holds the inputs first (case and label lines), then the
                        // layout's answer (out and tick lines), closed by end. 17 significant
                        // digits let a double survive the trip through text unchanged.
                        std::fprintf(f, "case %d %d %d %d %d %d %.17g %.17g %d\n", orientation, rect.x1, rect.y1,
                                     rect.x2, rect.y2, gap, range[0], range[1], r->minorTicks ? 1 : 0);
                        for (const auto* l : r->labels) {
                            std::fprintf(f, "label %.17g %d %zu", l->value, l->extent, l->subTicks.size());
                            for (double t : l->subTicks) std::fprintf(f, " %.17g", t);
                            std::fprintf(f, "\n");
                        }
                        for (const auto* l : result.labels) {
                            // Result labels are the renderer's own objects, so comparing pointers
                            // finds the index. The search relies on that match to stop.
                            size_t index = 0;
                            while (r->labels[index] != l) ++index;
                            std::fprintf(f, "out %zu %.17g %d %d %d %d\n", index, l->position, l->rect.x1,
                                         l->rect.y1, l->rect.x2, l->rect.y2);
                        }
                        for (const auto& t : result.ticks) std::fprintf(f, "tick %.17g %.17g\n", t.position, t.value);
                        std::fprintf(f, "end\n");
                        placedAny += static_cast<int32_t>(result.labels.size());
                    }
    // Closing flushes the buffered text, which must happen before the other process reads the
    // file.
    std::fclose(f);
    // Guards against an empty success: two layouts that both place nothing would agree everywhere.
    EXPECT_GT(placedAny, 0);
    const std::string command = std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR + "/tests/graphs/axis_layout_model.py " +
                                path;
    // The script's exit status is the verdict. EXPECT rather than ASSERT lets the test go on to
    // remove the file after a mismatch.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::remove(path.c_str());
}
