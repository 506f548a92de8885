// The settings handlers: the upsampling switcher's handler, the style chooser's file and host
// resize, the surround box's key and message, and the settings clipboard between instances
// (in process here; across processes on a real X server below).
#include "MappingTestSupport.h"
#include "ZuTestSupport.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuClipboard.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "editor/ZuSettingsCallbacks.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "tests/gui/support/XServer.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace ZuEditorTest;
using ZuTest::Utf8;

namespace {

// Calls the settings handlers directly and checks their effect on the plugin, the host, the files
// written and the clipboard. SettingsCallbacks runs under the headless window system; a handler
// that opens a modal box needs AnswerNextBox queued beforehand, so that something closes the box.
// SettingsClipboardX11 uses a real X server, where one process copies and a second one, started
// from the same program with PasteChild as its filter, pastes and writes a file that the first
// compares. Scramble gives both parts a plugin whose settings differ from a new one's.
class SettingsCallbacks : public ZuModuleTestT<PanelGui> {
protected:
    // Closes the next modal window that is not ours with OK, keeping its message text.
    void AnswerNextBox(std::string* message) {
        ws.AddScriptStep([this, message] {
            for (ZuControl* w : windows.Windows()) {
                auto* box = dynamic_cast<ZuMessageDialogWindow*>(w);
                // Skips the test's own window and boxes that are not modal. message may be null
                // when the text does not matter; otherwise it has to live until the step runs.
                if (!box || !box->GetFlag(ZuControlFlag::Modal)) continue;
                if (message) *message = Utf8(box->info->GetContent().GetText());
                box->CloseWithResult(1);
            }
        });
    }
    ResizingHostAdapter host;
    TestPlugin plugin{&host};
};

TEST_F(SettingsCallbacks, TheSameUpsamplingAgainInitialisesNothing) {
    ZuSpecialEventTarget target(&plugin);
    int32_t buttonUpdates = 0;
    target.SetChannelModeButtonUpdate([](void* c) { ++*static_cast<int32_t*>(c); }, &buttonUpdates);
    plugin.GetUpsamplingValue().SetValue(2);
    target.OnUpsamplingChange(nullptr);
    EXPECT_EQ(plugin.GetOversamplingFactor(), 2);
    EXPECT_EQ(plugin.inits, 1);
    target.OnUpsamplingChange(nullptr);
    EXPECT_EQ(plugin.inits, 1) << "the same factor again";
    // The button is brought up to date on both calls, even on the second, which sets up no
    // processing.
    EXPECT_EQ(buttonUpdates, 2);
}

TEST_F(SettingsCallbacks, AnOpenEditorIsRepaintedAfterAnUpsamplingChange) {
    ZuSpecialEventTarget target(&plugin);
    target.SetEditor(window.get());
    for (const bool open : {false, true}) {
        plugin.SetEditorOpen(open);
        // The mark is cleared in each round, so what is found afterwards comes from this call
        // alone.
        window->invalidRect = ZuRect();
        window->invalidMark = false;
        target.OnUpsamplingChange(nullptr);
        EXPECT_EQ(window->invalidMark, open) << open;
    }
}

// A style whose configuration window "closes" at once and whose keys are fixed.
class ConfigurableStyle : public ZuGuiTest::FlatStyle {
public:
    using FlatStyle::FlatStyle;
    bool ShowConfiguration(ZuControl* owner) override {
        shownOver = owner;
        return true;
    }
    // Fixed values let the file's content be compared in full at the end of the test. The loop
    // gives maincolor0 to maincolor3.
    void StoreConfiguration(ZuXMLItem* c) override {
        c->SetAttribute("Style", ZuString("Plain"));
        c->SetAttributeInt("ResizeX", 110);
        c->SetAttributeInt("ResizeY", 90);
        for (int32_t i = 0; i < 4; ++i)
            c->SetAttribute(ZuString("maincolor").Concat(ZuString::FromInt(i)), ZuString("FF102030"));
    }
    ZuControl* shownOver = nullptr;
};

TEST_F(SettingsCallbacks, TheStyleWindowWritesStyleCfgAndAsksTheHostForTheEditorsSize) {
    ZuGuiTest::CallLog styleLog;
    auto* configurable = new ConfigurableStyle(styleLog);
    ZuGuiTest::TestWindowSystem* system = new ZuGuiTest::TestWindowSystem();
    {
        ZuWindows own(nullptr, configurable, system);
        // Install returns the windows that were in place, and they are put back before own goes
        // out of scope. The inner block makes the editor and the target go while own is still
        // installed.
        ZuWindows* before = ZuWindows::Install(&own);
        {
            ZuWindow editor(nullptr, ZuString("editor"), ZuString("editor"), false);
            ZuSpecialEventTarget target(&plugin);
            target.SetEditor(&editor);
            // While collapsed, a collapsed size of 0 means that the normal one is asked for: 0 by
            // 40 on a 640 by 480 editor gives 640 by 40. When not collapsed, the collapsed sizes
            // are ignored, as the last case shows.
            const struct {
                bool collapsed;
                int32_t collapsedWidth, collapsedHeight;
                std::pair<int32_t, int32_t> asked;
            } cases[] = {{false, 0, 0, {640, 480}}, {true, 0, 40, {640, 40}}, {true, 200, 40, {200, 40}},
                         {false, 200, 40, {640, 480}}};
            for (const auto& c : cases) {
                editor.sizex = 640;
                editor.sizey = 480;
                editor.collapsedWidth = c.collapsedWidth;
                editor.collapsedHeight = c.collapsedHeight;
                editor.SetFlag(ZuControlFlag::Collapsed, c.collapsed);
                host.resizes.clear();
                target.OnEditStyle(nullptr);
                ASSERT_EQ(host.resizes.size(), 1u);
                EXPECT_EQ(host.resizes[0], c.asked) << c.collapsed << " " << c.collapsedWidth;
            }
            EXPECT_EQ(configurable->shownOver, &editor);
        }
        ZuWindows::Install(before);
    }
    // Python's parser reads the file: root, encoding and the style's keys.
    const std::string path = Utf8(ZuPath::Join(ZuModule::GetDataPathOf(*ZuGetModule()), "Style.cfg"));
    const ZuTest::TempDir shellDir;
    const std::string out = ZuTest::RunShell(
        "/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as E; d = open(sys.argv[1], \"rb\").read(); "
        "r = E.fromstring(d); print(r.tag, sorted(r.attrib.items()), d.split(b\"?>\")[0].lower().count(b\"utf-8\"))' " +
        ZuTest::ShellQuote(path), shellDir).out;
    // The script sorts the attributes, so their order in the file does not matter. The final 1
    // counts utf-8 in the XML declaration, the part before the first ?>.
    EXPECT_EQ(out, "StyleConfiguration [('ResizeX', '110'), ('ResizeY', '90'), ('Style', 'Plain'), ('maincolor0', "
                   "'FF102030'), ('maincolor1', 'FF102030'), ('maincolor2', 'FF102030'), ('maincolor3', 'FF102030')] "
                   "1\n");
}

TEST_F(SettingsCallbacks, SurroundIsWrittenAndTheRestartMessageAlwaysShows) {
    // The second true changes nothing in the setting, yet the message is expected again.
    for (const bool on : {true, true, false}) {
        std::string message;
        AnswerNextBox(&message);
        ZuOnSurroundChange(on, window.get());
        EXPECT_EQ(message, "Please restart your host for the settings to take effect. You may also need to make your "
                           "host rescan the plugins.")
            << on;
        // Read back from the file, not from memory, so the value must already be written when the
        // handler returns.
        ZuXMLItem file;
        file.LoadFromFile(ZuPluginConfiguration::GetFileName());
        EXPECT_EQ(Utf8(file.GetAttributeOrEmpty("Surround")), on ? "1" : "0");
    }
}

// Every layer of the store differs from a fresh instance's before the copy.
void Scramble(TestPlugin& p) {
    p.SetParameter(p.Index("gain"), 0.3, false);
    p.SetParameter(p.Index("drive"), 0.9, false);
    p.SetControllersEnabled(true);
    ZuController& c = p.GetController(7);
    c.enabled.b.current = 1;
    c.controller = 74;
    c.channel = 3;
    c.parameterName = p.GetParameterID(p.Index("mix"));
    ZuNoteController& n = p.GetNoteController(2);
    n.enabled.b.current = 1;
    n.note = 64;
    p.SetActivePresetEdit(false);
    p.SetCurrentActivePreset(2);
    p.GetPresetManager().currentIndex = 5;
    p.SetChannelMode(3);
}

TEST_F(SettingsCallbacks, CopyThenPasteIntoAnotherInstanceTransfersEverySetting) {
    Scramble(plugin);
    TestPlugin other;
    ASSERT_NE(other.Settings(), plugin.Settings());
    plugin.CopySettings();
    other.PasteSettings();
    EXPECT_EQ(other.Settings(), plugin.Settings());
    // Comparing Settings covers just what is written out, so one field is also checked in the
    // object itself.
    EXPECT_EQ(other.GetController(7).controller, 74);
    EXPECT_GT(other.inits, 0) << "loading re-initialises processing";
}

TEST_F(SettingsCallbacks, PlainTextOnTheClipboardChangesNothingAndShowsNothing) {
    const std::string before = plugin.Settings();
    const int32_t windowsBefore = windows.Windows().Count();
    for (const char* text : {"just words", "<ZuAudioPluginSettings", ""}) {
        ZuClipboard::SetText(ZuString(text));
        plugin.PasteSettings();
        EXPECT_EQ(plugin.Settings(), before) << text;
    }
    // Malformed data under the format itself changes nothing either.
    const char bytes[] = "<ZuAudioPluginSettings><Controllers>";
    // The size leaves out the terminating zero, so the data is the text alone. Being under the
    // registered format it is taken for settings, but its tags are not closed and it cannot be
    // parsed.
    ZuSharedBuffer broken = ZuSharedBuffer::Allocate(sizeof bytes - 1);
    std::memcpy(broken.Data(), bytes, sizeof bytes - 1);
    ZuClipboard::SetData(ZuClipboard::RegisterFormat(ZuString(ZuAudioPluginSettingsFormat)), broken);
    plugin.PasteSettings();
    EXPECT_EQ(plugin.Settings(), before);
    EXPECT_EQ(windows.Windows().Count(), windowsBefore);
}

// -- On a real X server: another client reads the format, and another process pastes it.

class SettingsClipboardX11 : public ZuModuleTestT<::testing::Test> {
protected:
    void SetUp() override {
        // The second process joins the first one's server.
        const char* display = std::getenv("DISPLAY");
        const bool child = std::getenv("ZU_SETTINGS_PASTE_CHILD") != nullptr;
        // In an ordinary run nothing has been copied for PasteChild, so it is skipped before a
        // server is started.
        if (!child && std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) == "PasteChild")
            GTEST_SKIP() << "run by the cross-process paste";
        if (child && display) {
            Install(display);
            return;
        }
        std::string why;
        server = ZuGuiTest::XServer::Start(false, why);
        if (!server) GTEST_SKIP() << "X11 settings clipboard skipped: " << why;
        if (ZuTest::RunShell("command -v xclip", ZuTest::TempDir()).code != 0) ZU_SKIP_WITHOUT_DISPLAY("X11 settings clipboard skipped: no xclip");
        Install(server->Display().c_str());
    }
    void Install(const char* display) {
        ws = new ZuWindowSystemX11(display);
        windows = std::make_unique<ZuWindows>(nullptr, new ZuGuiTest::FlatStyle(log), ws);
        previous = ZuWindows::Install(windows.get());
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped the test, and then there may be no
        // windows to take down.
        if (!windows) return;
        ZuEventProcessor::Global().Process();
        windows.reset();
        ZuWindows::Install(previous);
    }
    std::string RunWhilePumping(const std::string& command) {
        // Under X11 the process that copied hands over the data on request. If this one merely
        // waited for the command, the command would wait for the data in turn, so events are
        // handled until it ends. In the child process server stays null, so this must not be
        // called there.
        return server->RunWhilePumping(command, [this](const std::function<bool()>& ended) {
            return ws->PumpUntil(
                [&] {
                    ZuEventProcessor::Global().Process();
                    return ended();
                },
                60000);
        });
    }
    ZuGuiTest::CallLog log;
    std::unique_ptr<ZuGuiTest::XServer> server;
    ZuWindowSystemX11* ws = nullptr;
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
};

TEST_F(SettingsClipboardX11, AnotherClientReadsTheSettingsAndAnotherProcessPastesThem) {
    TestPlugin plugin;
    Scramble(plugin);
    plugin.CopySettings();
    const std::string parsed = RunWhilePumping(
        "xclip -selection clipboard -t ZuAudioPluginSettings -o | /usr/bin/python3 -c "
        "'import sys, xml.etree.ElementTree as E; r = E.fromstring(sys.stdin.buffer.read()); "
        "print(r.tag, r.find(\"Controllers\") is not None)'");
    EXPECT_EQ(parsed, "ZuAudioPluginSettings True\n");
    // TARGETS is the standard request for the list of formats the clipboard owner offers.
    const std::string targets = RunWhilePumping("xclip -selection clipboard -t TARGETS -o");
    EXPECT_NE(targets.find("ZuAudioPluginSettings"), std::string::npos) << targets;

    ZuTest::TempDir dir;
    const std::string out = dir.Path("pasted.xml");
    // The arguments in cmdline are separated by zero bytes, so c_str cuts the text after the first
    // one, the name this program was started with.
    const std::string self = ZuTest::ReadFile("/proc/self/cmdline").c_str();
    // The variable does two jobs: its presence marks the process as the child, and its value says
    // where to write.
    RunWhilePumping("ZU_SETTINGS_PASTE_CHILD=" + ZuTest::ShellQuote(out) + " " + ZuTest::ShellQuote(self) +
                    " --gtest_filter=SettingsClipboardX11.PasteChild > /dev/null");
    EXPECT_EQ(ZuTest::ReadFile(out), plugin.Settings());
}

// Run by the test above in a second process, on the same display: pastes and writes what it got.
TEST_F(SettingsClipboardX11, PasteChild) {
    const char* out = std::getenv("ZU_SETTINGS_PASTE_CHILD");
    if (!out) GTEST_SKIP() << "run by the cross-process paste";
    TestPlugin plugin;
    plugin.PasteSettings();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the process ends and the first one reads it.
    std::ofstream(out, std::ios::binary) << plugin.Settings();
}

} // namespace
