// The "EqBand" clipboard format on a real X server: xclip, another client, reads a copied band
// (Python's ElementTree checks the document) and offers it back with another gain, and the
// paste into a second band gives the first band's values with that gain.

#include "tests/gui/support/X11WidgetTest.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "core/ZuException.h"
#include "graphs/equalizer/ZuBandWindow.h"

#include <cmath>

using namespace ZuGuiTest;

namespace {

class BandClipboardX11 : public X11WidgetTest {
protected:
    BandClipboardX11() : X11WidgetTest("X11 equaliser clipboard tests") {}
};

TEST_F(BandClipboardX11, CopiedBandCrossesToOtherClientsAndBack) {
    window = std::make_unique<ZuWindow>(nullptr, ZuString("bands"), ZuString("bands"), false);
    window->SetWindowRect(ZuRect(100, 100, 399, 299));
    window->Show();
    ASSERT_TRUE(Pump([&] { return ws->IsMapped(window.get()); }));
    ZuEqualizerProcessor eq;
    auto& a = eq.bands[0];
    a.x = 3.5, a.y = 6.25, a.type = ZuAudioFilters::Notch, a.semitones = 5, a.harmonics[9] = 0;
    ZuClipboardManagerT<ZuEqualizerBase::BandPoint> first(&a, ZuString("EqBand"));
    first.control = window.get();
    first.Copy();
    const std::string parsed = RunWhilePumping(
        "xclip -selection clipboard -t EqBand -o | /usr/bin/python3 -c "
        "'import sys, xml.etree.ElementTree as E; r = E.fromstring(sys.stdin.buffer.read()); "
        "print(r.tag, r.get(\"x\"), r.get(\"y\"), r.get(\"type\"), r.get(\"Harmonics.Semitones\"), "
        "r.find(\"Harmonics\").get(\"Item9\"))'");
    EXPECT_EQ(parsed, "EqBand 3.5 6.25 Notch 5 0\n");

    // Read by one client, offered again by another: this process no longer owns the selection.
    ZuTest::TempDir temp;
    const std::string file = temp.Path("band.xml");
    // The other client changes the gain, so the paste shows where its document came from.
    RunWhilePumping("xclip -selection clipboard -t EqBand -o | sed 's/y=\"6.25\"/y=\"-2\"/' > " + file);
    server->Run("xclip -selection clipboard -t EqBand -i -l 1 " + file);
    ZuClipboardManagerT<ZuEqualizerBase::BandPoint> fourth(&eq.bands[3], ZuString("EqBand"));
    fourth.control = window.get();
    EXPECT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        try {
            fourth.Paste();
        } catch (const ZuException&) {
            return false;
        }
        return eq.bands[3].y == -2.0;
    }));
    EXPECT_DOUBLE_EQ(eq.bands[3].x, 3.5);
    EXPECT_EQ(eq.bands[3].type, ZuAudioFilters::Notch);
    EXPECT_EQ(eq.bands[3].semitones, 5.0);
    EXPECT_EQ(eq.bands[3].harmonics[9], 0);
    ZuEventProcessor::Global().Process();
}

} // namespace
