// The multi-parameter clipboard on a real X server: xclip as the other client that reads and
// offers "QuillstoneMultiParameter", and a second process of this binary that pastes what
// the first one copied.
#include "MultiParameterTestSupport.h"
#include "core/system/ZuClipboard.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "tests/gui/support/X11WidgetTest.h"

#include <cstdlib>
#include <memory>
#include <string>

using namespace ZuEditorTest;
using ZuTest::Utf8;

namespace {

using Editor = ZuAdapterEditor::MultiParameterEditor;

// Leaves two enabled targets, "amount" then "time". The first pass reuses a lone target whose name
// is still empty; otherwise that blank one would stay in front and targets[1] below would not be
// "time".
void Fill(ZuAudioEffectPluginToAudioPluginAdapter& a, ZuMultiParameter& m) {
    m.name = "Sweep";
    m.group = "Filters";
    m.mode = ZuMultiSwitch;
    m.switchTime.f.current = 0.3;
    for (const char* id : {"amount", "time"}) {
        auto* t = m.Count() == 1 && m.targets[0]->parameterName.IsEmpty() ? m.targets[0] : m.Append(new ZuParameterToEdit());
        t->SetParameter(a.FindParameterByID(ZuString(id)), a);
        t->parameterEnabled = true;
    }
    m.targets[1]->rangeMode = ZuRangeInterval;
    m.targets[1]->shapeEnabled = true;
    // Index 1 puts the point right behind the shape's first one, so the copy carries a curve that
    // differs from the default.
    m.targets[1]->shape.Points.InsertAt(1, new ZuEnvelope::Point(0.3, 0.9, 0));
}

// Supplies the default constructor that the fixture template and TEST_F need, as X11WidgetTest
// takes a name.
class ClipboardX11Base : public ZuGuiTest::X11WidgetTest {
protected:
    ClipboardX11Base() : X11WidgetTest("X11 multi-parameter clipboard tests") {}
};

class MultiParameterX11 : public ZuModuleTestT<ClipboardX11Base> {
protected:
    void SetUp() override {
        ZuModuleTestT<ClipboardX11Base>::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the adapter is built.
        if (IsSkipped()) return;
        adapter = std::make_unique<TableAdapter>();
        adapter->Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
    }
    // The editor holds raw pointers into the adapter, so it goes first, and both go before the
    // base fixture is torn down. After a skip both are null and the resets do nothing.
    void TearDown() override {
        editor.reset();
        adapter.reset();
        ZuModuleTestT<ClipboardX11Base>::TearDown();
    }
    // The fixture keeps ownership: the returned pointer is valid until the next Open or TearDown.
    Editor* Open(int32_t n) {
        editor = std::make_unique<Editor>(n, &adapter->GetMultiParameter(n), adapter.get());
        return editor.get();
    }
    std::unique_ptr<TableAdapter> adapter;
    std::unique_ptr<Editor> editor;
};

TEST_F(MultiParameterX11, AnotherClientReadsTheCopyAndOffersBytesThatPaste) {
    Fill(*adapter, adapter->GetMultiParameter(0));
    // Set before the copy, so that the plain text read further down shows Copy adding its format
    // without dropping this one.
    ZuClipboard::SetText(ZuString("kept text"));
    Open(0)->Copy();
    // An X11 selection is served by its owner, here this process, so events must be handled while
    // xclip waits for the data.
    const std::string parsed = RunWhilePumping(
        "xclip -selection clipboard -t QuillstoneMultiParameter -o | /usr/bin/python3 -c "
        "'import sys, xml.etree.ElementTree as E; r = E.fromstring(sys.stdin.buffer.read()); "
        "print(r.tag, r.get(\"Name\"), r.get(\"Mode\"), len(r.findall(\"Parameter\")), "
        "len(r.findall(\"Parameter/Shape\")))'");
    // Two Parameter elements and two Shape elements: the shape is written for "amount" too, though
    // Fill enables only that of "time".
    EXPECT_EQ(parsed, "MultiParameter Sweep Switch 2 2\n");
    const std::string targets = RunWhilePumping("xclip -selection clipboard -t TARGETS -o");
    EXPECT_NE(targets.find("QuillstoneMultiParameter"), std::string::npos) << targets;
    EXPECT_EQ(RunWhilePumping("xclip -selection clipboard -o"), "kept text") << "the copy keeps our other formats";

    const std::string id = Utf8(adapter->GetParameterID(adapter->FindParameterByID(ZuString("time"))));
    server->Run("printf '%s' " +
                ZuTest::ShellQuote("<?xml version=\"1.0\" encoding=\"utf-8\"?><MultiParameter Name=\"Offered\" "
                                   "Mode=\"Normal\" ValueMode=\"Percents\" Value=\"0.4\"><Parameter ParameterName=\"" +
                                   id + "\" FullRange=\"1\"/></MultiParameter>") +
                " | xclip -selection clipboard -t QuillstoneMultiParameter -i -l 1");
    Editor* e = Open(2);
    ZuMultiParameter& m = adapter->GetMultiParameter(2);
    // Until xclip takes over, this process may still own the clipboard and Paste may deliver
    // "Sweep" without throwing. Hence the name decides, not the absence of an exception.
    EXPECT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        try {
            e->Paste();
        } catch (const ZuException&) {
            return false; // xclip does not own the selection yet
        }
        return Utf8(m.name) == "Offered";
    }));
    // One target means the paste replaced the list; the lines below index it, hence the ASSERT.
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.targets[0]->index, adapter->FindParameterByID(ZuString("time")));
    EXPECT_EQ(m.targets[0]->rangeMode, 1);
    EXPECT_EQ(Utf8(e->nameEdit->GetText()), "Offered");
}

// The first process copies; a second one, on the same display, pastes and prints what it got.
TEST_F(MultiParameterX11, AnInstanceInASecondProcessPastesTheCopy) {
    Fill(*adapter, adapter->GetMultiParameter(1));
    Open(1)->Copy();
    const std::string self = ZuTest::ShellQuote(std::string(ZU_EDITOR_TESTS_BINARY));
    const std::string out = RunWhilePumping("ZU_PASTE_DISPLAY=" + server->Display() + " " + self +
                                            " --gtest_filter=MultiParameterPasteChild.* 2>&1");
    // The child's output also holds the gtest report and stderr, so the payload is cut out between
    // two markers.
    const std::string marker = "PASTED:";
    const size_t at = out.find(marker);
    ASSERT_NE(at, std::string::npos) << out;
    const size_t end = out.find(":END", at);
    ASSERT_NE(end, std::string::npos) << out;
    // The child pastes into multi-parameter 3 while the source is number 1, so the stored text
    // must not depend on the number.
    EXPECT_EQ(out.substr(at + marker.size(), end - at - marker.size()), Stored(adapter->GetMultiParameter(1)));
}

// Runs only as the second process of the test above.
class MultiParameterPasteChild : public ZuModuleTest {};

TEST_F(MultiParameterPasteChild, PastesFromTheDisplayItIsGiven) {
    const char* display = std::getenv("ZU_PASTE_DISPLAY");
    // In an ordinary run of the whole binary the variable is unset and this test skips.
    if (!display) GTEST_SKIP() << "runs as the second process of MultiParameterX11";
    ZuGuiTest::CallLog log;
    auto* style = new ZuGuiTest::WidgetStyle(log);
    auto* ws = new ZuWindowSystemX11(display);
    auto windows = std::make_unique<ZuWindows>(nullptr, style, ws);
    ZuWindows* previous = ZuWindows::Install(windows.get());
    {
        TableAdapter adapter;
        adapter.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
        Editor e(3, &adapter.GetMultiParameter(3), &adapter);
        ASSERT_NO_THROW(e.Paste());
        printf("PASTED:%s:END\n", Stored(adapter.GetMultiParameter(3)).c_str());
        // Stdout is a pipe here and therefore buffered; flushing hands the result over before the
        // teardown starts.
        fflush(stdout);
    }
    // Handles events still queued by the paste or the teardown while the windows object exists.
    ZuEventProcessor::Global().Process();
    windows.reset();
    ZuWindows::Install(previous);
}

} // namespace
