// The maker's editor frame: the settings window, the caption and bottom bar, the main menu and
// its commands, the update check, "Exchange now!" and "Contact support" against loopback
// servers, the shell commands through a recording opener, the default skin, and program changes
// switching slots off the audio thread.
#include "MappingTestSupport.h"
#include "ZuTestSupport.h"
#include "ZuZuallocSupport.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuScopedLock.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "dialogs/ZuNoteWindow.h"
#include "editor/ZuMakerAddresses.h"
#include "editor/ZuMakerEditor.h"
#include "editor/ZuMakerSettingsWindow.h"
#include "editor/ZuPluginEditor.h"
#include "editor/ZuUpdateCheck.h"
#include "gui/menus/ZuMenu.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuSelector.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "presets/exchange/ZuExchangeSettings.h"
#include "tests/io/net/LoopbackServer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace ZuEditorTest;
using ZuTest::Utf8;

namespace {

// What AnswerNextBox saw of a message box. If no box came, shown stays false and message stays
// empty, so a comparison with an expected text fails. The owner is kept for comparing addresses,
// as the window may be gone by then.
struct Box {
    std::string message;
    bool shown = false;
    ZuControl* owner = nullptr;
};

class MakerEditor : public ZuModuleTestT<PanelGui> {
protected:
    // The configuration files and the maker's addresses outlive a single test, so both are put
    // back to their defaults here; otherwise a switch set by one test would show up in the next.
    // The product name set here reappears in the expected captions, requests and page addresses.
    MakerEditor() {
        std::remove(Utf8(ZuPluginConfiguration::GetFileName()).c_str());
        std::remove(Utf8(ZuGlobalConfiguration::GetFileName()).c_str());
        ZuMakerAddresses::Reset();
        plugin.SetProductName(ZuString("Brisca"));
    }
    ~MakerEditor() override { ZuMakerAddresses::Reset(); }

    // Ends the next modal message box with result, keeping its text.
    void AnswerNextBox(Box* box, int32_t result = ZuModalOk) {
        // The step runs while the box is open, so it must be queued before the call that opens the
        // box. It passes over windows that are not modal message dialogs. The Box is held by
        // pointer and has to live until the step has run; null means that the text is of no
        // interest.
        ws.AddScriptStep([this, box, result] {
            for (ZuControl* w : windows.Windows()) {
                auto* dialog = dynamic_cast<ZuMessageDialogWindow*>(w);
                if (!dialog || !dialog->GetFlag(ZuControlFlag::Modal)) continue;
                if (box) {
                    // Text and owner are copied before the dialog is closed, because closing ends
                    // its modal run and the dialog may not outlast it.
                    box->message = Utf8(dialog->info->GetContent().GetText());
                    box->shown = true;
                    box->owner = dialog->owner;
                }
                dialog->CloseWithResult(result);
            }
        });
    }
    // Runs the work queued for the GUI thread. Tests call it after a toggle or click so that
    // handlers which defer their work have finished before the checks.
    static void Pump() { ZuEventProcessor::Global().Process(); }
    static std::string Attribute(const ZuString& file, const char* name) {
        ZuXMLItem item;
        try {
            item.LoadFromFile(file);
        } catch (const ZuException&) {
            return "<none>";
        }
        return item.HasAttribute(ZuString(name)) ? Utf8(item.GetAttributeOrEmpty(ZuString(name))) : "<none>";
    }
    ZuMakerEditorFrame* Frame() { return ZuMakerEditorFrame::CreateFor(plugin, window.get()); }

    // The plug-in is built with the host's address, so the host has to be declared first; it is
    // then also destroyed last.
    ResizingHostAdapter host;
    TestPlugin plugin{&host};
};

// Returns the index of the checked box, or -1 when none is. A second checked box is reported as a
// failure on the spot, so the callers' comparisons also check that the boxes exclude each other.
int32_t Checked(ZuCheckBoxGroup& group) {
    int32_t found = -1;
    for (int32_t i = 0; i < group.Count(); ++i)
        if (group.members[i]->GetState() == ZuCheckBoxOn) {
            EXPECT_EQ(found, -1) << "two boxes checked";
            found = i;
        }
    return found;
}

// --- Settings window -------------------------------------------------------------------------

TEST_F(MakerEditor, SettingsWindowOpensWithTheProtectionAndChannelModeOfThePlugin) {
    // Each row gives a block size, a channel mode and the protection box expected for that size.
    // The sizes must match exactly: 256 checks box 1 and 32 checks box 2, while 100 belongs to no
    // box and leaves the whole group unchecked (-1).
    const struct {
        int32_t block, mode, protection;
    } cases[] = {{256, 0, 1}, {100, 3, -1}, {2048, 7, 0}, {1, 5, 4}, {32, 6, 2}};
    for (const auto& c : cases) {
        plugin.SetMaxLFOBlockSize(c.block);
        plugin.SetChannelMode(c.mode);
        // A new window for each row, because the test is about the state a window opens with, not
        // about one that follows later changes.
        ZuQuillstoneAudioEffectPlugin::SettingsWindow w(&plugin);
        EXPECT_EQ(Checked(w.ProtectionGroup()), c.protection) << c.block;
        EXPECT_EQ(Checked(w.ChannelGroup()), c.mode) << c.mode;
        EXPECT_EQ(w.ChannelGroup().Count(), 8);
        EXPECT_EQ(w.ProtectionGroup().Count(), 5);
    }
}

TEST_F(MakerEditor, ChoosingBoxesChangesThePluginAtOnce) {
    plugin.SetChannelMode(0);
    ZuMakerEditorFrame* frame = Frame();
    auto* w = frame->OpenSettingsWindow();
    // Extreme protection.
    w->ProtectionGroup().members[4]->Toggle();
    Pump();
    EXPECT_EQ(plugin.GetMaxLFOBlockSize(), 1);
    EXPECT_EQ(Checked(w->ProtectionGroup()), 4);
    // Channel mode 5: re-initialised with the blocks suspended, and the caption follows.
    const int32_t inits = plugin.inits;
    w->ChannelGroup().members[5]->Toggle();
    Pump();
    EXPECT_EQ(plugin.GetChannelMode(), 5);
    EXPECT_EQ(plugin.inits, inits + 1);
    // Zero means that each suspension made for the re-initialisation was taken back; a leftover
    // one would keep the plug-in silent.
    EXPECT_EQ(plugin.GetSuspendCount(), 0);
    EXPECT_EQ(Utf8(frame->GetChannelModeButton()->content.GetText()), "M+S");
    // Clicking the checked box again keeps it checked and re-initialises nothing.
    w->ChannelGroup().members[5]->Toggle();
    Pump();
    EXPECT_EQ(Checked(w->ChannelGroup()), 5);
    EXPECT_EQ(plugin.inits, inits + 1);
    // High-quality upsampling takes effect with a re-initialisation.
    const bool hq = plugin.IsHighQuality();
    w->UpsamplingBox()->Toggle();
    Pump();
    EXPECT_EQ(plugin.IsHighQuality(), !hq);
    EXPECT_EQ(plugin.inits, inits + 2);
    // Confirmations and tablet mode are written.
    w->ConfirmationsBox()->Toggle();
    Pump();
    EXPECT_EQ(Attribute(ZuPluginConfiguration::GetFileName(), "ConfirmationEnabled"), "0");
    // Tablet mode belongs to ZuControl as a whole and not to this window, so the old value is kept
    // and restored at the end for the tests that follow.
    const bool tablet = ZuControl::GetTabletMode();
    w->TabletBox()->Toggle();
    Pump();
    EXPECT_EQ(ZuControl::GetTabletMode(), !tablet);
    ZuControl::SetTabletMode(tablet);
}

TEST_F(MakerEditor, SurroundIsWrittenWithTheRestartMessage) {
    ZuQuillstoneAudioEffectPlugin::SettingsWindow w(&plugin);
    // The first toggle switches surround on and the second off again. Both directions have to
    // write the key and show the message, and the Box made anew in each round keeps the first
    // message from satisfying the second check.
    for (const char* expected : {"1", "0"}) {
        Box box;
        AnswerNextBox(&box);
        w.SurroundBox()->Toggle();
        Pump();
        EXPECT_EQ(Attribute(ZuPluginConfiguration::GetFileName(), "Surround"), expected);
        EXPECT_EQ(box.message, "Please restart your host for the settings to take effect. You may also need to make "
                               "your host rescan the plugins.");
    }
}

TEST_F(MakerEditor, TheExchangeBoxWritesTheKeyAndSetsTheAddress) {
    ZuQuillstoneAudioEffectPlugin::SettingsWindow w(&plugin);
    EXPECT_EQ(w.ExchangeBox()->GetState(), ZuCheckBoxOff);
    w.ExchangeBox()->Toggle();
    Pump();
    EXPECT_EQ(Attribute(ZuPluginConfiguration::GetFileName(), "OnlinePresetExchange"), "1");
    EXPECT_EQ(Utf8(plugin.GetExchangeAddress()), "http://exchange.quillstone.example/zuonlinepresetexchange.php");
    // The preset window's automatic exchange reads the manager's address.
    EXPECT_EQ(Utf8(plugin.GetPresetManager().exchangeAddress), Utf8(plugin.GetExchangeAddress()));
    // A second window built now shows the box checked, so the state is taken from what was stored
    // and not from the first window.
    EXPECT_EQ(ZuQuillstoneAudioEffectPlugin::SettingsWindow(&plugin).ExchangeBox()->GetState(), ZuCheckBoxOn);
    w.ExchangeBox()->Toggle();
    Pump();
    EXPECT_EQ(Attribute(ZuPluginConfiguration::GetFileName(), "OnlinePresetExchange"), "0");
    // Switching off must clear both copies of the address, the plug-in's and the preset manager's;
    // one left behind would keep that side pointed at the server.
    EXPECT_TRUE(plugin.GetExchangeAddress().IsEmpty());
    EXPECT_TRUE(plugin.GetPresetManager().exchangeAddress.IsEmpty());
}

TEST_F(MakerEditor, TheSettingsWindowIsOneAtATimeAndDeletedOnceByThePlugin) {
    {
        // A plug-in of its own in an inner scope, so that its destruction, which deletes the
        // settings window, happens inside the test while the owning editor window still exists.
        TestPlugin other(&host);
        ZuMakerEditorFrame* frame = ZuMakerEditorFrame::CreateFor(other, window.get());
        auto* first = frame->OpenSettingsWindow();
        // Opening again replaces the window that the plug-in holds. From here on the first pointer
        // is used for comparison and not followed.
        auto* second = frame->OpenSettingsWindow();
        EXPECT_NE(first, second);
        EXPECT_EQ(other.GetSettingsWindow(), second);
        second->Close();
        Pump();
        EXPECT_EQ(other.GetSettingsWindow(), second) << "closing only hides it";
        EXPECT_FALSE(second->GetFlag(ZuControlFlag::Visible));
        // The menu command also makes a new window when a hidden one is there; it does not show
        // the old one again.
        frame->RunCommand(ZuMakerEditorFrame::Settings);
        EXPECT_NE(other.GetSettingsWindow(), second);
    }
    // ASan reports a second delete of any of them.
}

// --- Header and bottom bar -----------------------------------------------------------------------

TEST_F(MakerEditor, TheCaptionAndTheChannelModeButton) {
    EXPECT_EQ(Utf8(ZuMakerEditorFrame::CaptionMarkup(ZuString("Brisca"))), "Brisca <normal>(7.03c)");
    // Indexed by channel mode, so the order of the texts is part of the check: mode 5 is "M+S",
    // the caption the settings window test expects after choosing box 5.
    const char* const captions[8] = {"L+R", "L", "R", "M", "S", "M+S", "L+R-", "7.1"};
    for (int32_t mode = 0; mode < 8; ++mode) {
        plugin.SetChannelMode(mode);
        ZuMakerEditorFrame* frame = Frame();
        EXPECT_EQ(Utf8(frame->GetChannelModeButton()->content.GetText()), captions[mode]) << mode;
    }
}

TEST_F(MakerEditor, TheBottomBarHoldsItsControlsInOrder) {
    ZuMakerEditorFrame* frame = Frame();
    ZuContainer* bar = frame->GetBottomBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> names;
    // The names are gathered in child order and compared as one list, so a control that is added,
    // lost or moved fails the test.
    for (int32_t i = 0; i < bar->ChildCount(); ++i) names.push_back(Utf8(bar->Child(i)->name));
    EXPECT_EQ(names, (std::vector<std::string>{"upsampling", "AGC", "presets", "AH", "Morph", "copy", "paste"}));
    EXPECT_EQ(frame->GetSlotSelector()->ItemCount(), 8);
    EXPECT_EQ(window->layouts[0], bar->holdingLayout) << "the bar is placed first";
    for (int32_t factor : {1, 4, 16}) {
        plugin.GetUpsamplingValue().SetValue(factor);
        EXPECT_EQ(Utf8(plugin.GetUpsamplingValue().FormatValue()), std::to_string(factor) + "x");
    }
    // AGC follows its button.
    frame->GetAGCButton()->SetSwitched(true);
    // The handler is called by hand with no sender, so it has to take the new state from the
    // button itself.
    frame->OnAGCChange(nullptr);
    EXPECT_TRUE(plugin.IsGainCompensationWanted());
}

TEST_F(MakerEditor, ABSelectsBOnANewInstanceThenTheSlotBefore) {
    ZuMakerEditorFrame* frame = Frame();
    // A new instance stands on slot 0 with no slot before it, and the button then goes to slot 1.
    frame->OnABButton(nullptr);
    EXPECT_EQ(plugin.GetCurrentSlot(), 1);
    EXPECT_EQ(frame->GetSlotSelector()->GetSelected(), 1);
    // A click on E, as the selector reports it.
    frame->GetSlotSelector()->BindSelection(ZuValueBinding<int32_t>::Own(4), true);
    Pump();
    EXPECT_EQ(plugin.GetCurrentSlot(), 4);
    // The button swaps with the slot used last: from 1 the selector went to 4, so pressing it now
    // leads back to 1 and not to 0.
    frame->OnABButton(nullptr);
    EXPECT_EQ(plugin.GetCurrentSlot(), 1);
}

TEST_F(MakerEditor, TheExchangeKeyIsAddedWhenMissingAndHonouredWhenSet) {
    // With the key absent the call writes "0" into the configuration and leaves the address empty.
    // The second call below finds the key set to 1 and fills the address in for both the plug-in
    // and its preset manager.
    ZuMakerEditorFrame::ApplyExchangeSetting(plugin);
    EXPECT_EQ(Attribute(ZuPluginConfiguration::GetFileName(), "OnlinePresetExchange"), "0");
    EXPECT_TRUE(plugin.GetExchangeAddress().IsEmpty());
    ZuXMLItem configuration;
    // Loaded before it is changed, so that saving keeps the other settings in the file.
    ZuPluginConfiguration::Load(configuration);
    configuration.SetAttributeInt("OnlinePresetExchange", 1);
    ZuPluginConfiguration::Save(configuration);
    ZuMakerEditorFrame::ApplyExchangeSetting(plugin);
    EXPECT_EQ(Utf8(plugin.GetExchangeAddress()), "http://exchange.quillstone.example/zuonlinepresetexchange.php");
    EXPECT_EQ(Utf8(plugin.GetPresetManager().exchangeAddress), Utf8(plugin.GetExchangeAddress()));
}

// --- Main menu -----------------------------------------------------------------------------------

std::vector<std::string> Rows(ZuMenu* menu) {
    // Turns each enabled row into "value:text" and each disabled one into "-". The main menu's
    // separators are counted through that dash, so a command that became disabled would be counted
    // as a separator as well.
    std::vector<std::string> rows;
    for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
        ZuMenuItem* item = menu->GetItem(i);
        const std::string text = Utf8(item->content.GetText());
        rows.push_back(!item->IsEnabled() ? "-" : std::to_string(item->value) + ":" + text);
    }
    return rows;
}

TEST_F(MakerEditor, TheMainMenuRowsAndTheDefaultSizeCondition) {
    // The size row is there when the window can be resized along at least one axis. Of the four
    // combinations only the last, with neither, leaves out command 21 and drops the count from 12
    // to 11.
    const struct {
        bool resizableX, resizableY;
        bool sizeRow;
    } cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {false, false, false}};
    for (const auto& c : cases) {
        // The flags are set before the menu is built, since the building step decides whether the
        // size row goes in.
        window->SetFlag(ZuControlFlag::ResizableX, c.resizableX);
        window->SetFlag(ZuControlFlag::ResizableY, c.resizableY);
        ZuMenu* menu = Frame()->BuildMainMenu();
        EXPECT_EQ(plugin.GetMainMenu(), menu);
        const std::vector<std::string> rows = Rows(menu);
        int32_t separators = 0, items = 0;
        std::string commands;
        for (const std::string& r : rows) {
            if (r == "-") ++separators;
            else {
                ++items;
                // Takes the part before the first colon, so a row starting with "20:" adds "20 "
                // to the list. Row texts can change without touching the expected order of
                // commands.
                commands += r.substr(0, r.find(':')) + " ";
            }
        }
        EXPECT_EQ(separators, 3);
        EXPECT_EQ(items, c.sizeRow ? 12 : 11);
        EXPECT_EQ(commands, c.sizeRow ? "20 0 1 21 22 30 31 15 10 13 11 12 " : "20 0 1 22 30 31 15 10 13 11 12 ");
    }
    // Without the markup library the rows keep their markup as text, icons included.
    const ZuContentMarkupService* markup = ZuGetContentMarkupService();
    // Markup is a service of the whole process. With none set, item texts keep their icon tags and
    // can be searched for them; the saved service is put back after the loop, as other tests need
    // it.
    ZuSetContentMarkupService(nullptr);
    for (int32_t mode = 0; mode < 2; ++mode) {
        plugin.SetEditorMode(mode);
        ZuMenu* menu = Frame()->BuildMainMenu();
        for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
            ZuMenuItem* item = menu->GetItem(i);
            // Commands 30 and 31 stand for editor modes 0 and 1, so subtracting 30 gives the mode
            // of a row. In mode 1 row 31 must carry the checked icon and row 30 the unchecked one.
            if (item->value != 30 && item->value != 31) continue;
            const std::string text = Utf8(item->content.GetText());
            const bool current = item->value - 30 == mode;
            EXPECT_NE(text.find(current ? "icon=checkboxon " : "icon=checkboxoff "), std::string::npos) << text;
        }
    }
    ZuSetContentMarkupService(markup);
}

TEST_F(MakerEditor, KnobsIsStoredAndTheEditorRebuiltAfterTheHandler) {
    ZuMakerEditorFrame::Install();
    // Static so that the hook can count without capturing anything; it is set to zero again
    // because the test may run more than once in a process.
    static int32_t rebuilds = 0;
    rebuilds = 0;
    ZuMakerEditorFrame::SetEditorRebuild([](ZuQuillstoneAudioEffectPlugin&, ZuControl*) { ++rebuilds; });
    Frame()->RunCommand(ZuMakerEditorFrame::ModeKnobs);
    EXPECT_EQ(plugin.GetEditorMode(), 1);
    EXPECT_EQ(Attribute(ZuGlobalConfiguration::GetFileName(), "EditorMode"), "Knobs");
    // The mode is stored at once but the rebuild is queued, so the count moves from 0 to 1 only
    // with the Pump below.
    EXPECT_EQ(rebuilds, 0) << "not inside the menu's handler";
    Pump();
    EXPECT_EQ(rebuilds, 1);
    // The hook is shared by the whole process and is cleared, so later tests don't count here.
    ZuMakerEditorFrame::SetEditorRebuild(nullptr);
}

TEST_F(MakerEditor, DefaultSizeAndDefaultSettingsAreStored) {
    ZuMakerEditorFrame* frame = Frame();
    window->SetSize(640, 480);
    Box box;
    AnswerNextBox(&box);
    frame->RunCommand(ZuMakerEditorFrame::DefaultSize);
    EXPECT_EQ(box.message, "Default editor size has successfuly been set.");
    const ZuVector2DT<int> size = ZuGlobalConfiguration::GetDefaultSize(ZuString("Brisca"));
    // Compared with the size the window really has, not with 640 by 480, so the check holds even
    // if the window adjusted the request.
    EXPECT_EQ(size.x, window->sizex);
    EXPECT_EQ(size.y, window->sizey);

    plugin.SetParameter(plugin.Index("drive"), 0.75, false);
    AnswerNextBox(&box);
    frame->RunCommand(ZuMakerEditorFrame::DefaultSettings);
    EXPECT_EQ(box.message, "Default settings have successfuly been set.");
    // Made after the command has stored the defaults, so its drive value can only come from what
    // was saved and not from the plug-in above.
    TestPlugin fresh;
    EXPECT_NEAR(fresh.GetParameter(fresh.Index("drive")), 0.75, 1e-6) << "a new instance loads the defaults";
}

// --- Update check --------------------------------------------------------------------------------

std::string Reply(const std::string& body) {
    // The length is computed from the body, so an empty body still makes a complete reply instead
    // of one the client has to wait for.
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(UpdateReply, LinesAndVersions) {
    // The first line must be exactly OK in any letter case: "OK " with a trailing space counts as
    // no update, like FAIL. The second line is the version, compared without regard to case, so
    // 7.03C equals the running 7.03c. A missing second line counts as no connection, carriage
    // returns are dropped, and further lines are ignored.
    const struct {
        const char* body;
        ZuUpdateOutcome::Kind kind;
        const char* version;
    } cases[] = {
        {"ok\n7.03C", ZuUpdateOutcome::NoUpdate, ""},      {"OK\r\n7.04\r\n", ZuUpdateOutcome::NewVersion, "7.04"},
        {"FAIL\n7.04", ZuUpdateOutcome::NoUpdate, ""},     {"OK", ZuUpdateOutcome::NoConnection, ""},
        {"", ZuUpdateOutcome::NoConnection, ""},           {"Ok\n7.03c\nmore", ZuUpdateOutcome::NoUpdate, ""},
        {"OK \n7.04", ZuUpdateOutcome::NoUpdate, ""},      {"oK\n8.0 beta", ZuUpdateOutcome::NewVersion, "8.0 beta"},
    };
    for (const auto& c : cases) {
        const ZuUpdateOutcome o =
            ZuInterpretUpdateReply(c.body, static_cast<int32_t>(std::strlen(c.body)), ZuString("7.03c"));
        EXPECT_EQ(o.kind, c.kind) << c.body;
        EXPECT_EQ(Utf8(o.version), c.version) << c.body;
    }
}

// Sends the update check to a server on this machine. The addresses are shared by the process, and
// the base fixture's destructor resets them.
class UpdateCheck : public MakerEditor {
protected:
    void PointAt(uint16_t port) {
        ZuMakerAddresses::Get().updateHost = ZuString("127.0.0.1");
        ZuMakerAddresses::Get().updatePort = port;
    }
};

// The opener the shell service starts: one line per argument, after the count.
class RecordingOpener {
public:
    // Puts a script named xdg-open in front of the real one on PATH. It writes its record to a
    // ".part" file and then renames it, so Next can't pick up a record that is only half written.
    RecordingOpener() {
        const std::string script = dir_.Path("xdg-open");
        std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> "
                              << ZuTest::ShellQuote(log_) << ".part\nmv " << ZuTest::ShellQuote(log_) << ".part "
                              << ZuTest::ShellQuote(log_) << "\n";
        chmod(script.c_str(), 0755);
        const char* path = getenv("PATH");
        saved_ = path ? path : "";
        // The temporary directory goes first because the search through PATH stops at the first
        // match. The old value follows it, since the script itself needs mv from there.
        setenv("PATH", (dir_.Path("") + ":" + saved_).c_str(), 1);
    }
    ~RecordingOpener() { setenv("PATH", saved_.c_str(), 1); }
    // The next call's record, waited for (up to 10 s), then removed.
    std::string Next() {
        for (int i = 0; i < 10000; ++i) {
            std::ifstream in(log_);
            if (in) {
                std::stringstream s;
                s << in.rdbuf();
                in.close();
                // The record has to go once it is read, or the next call would return it again
                // instead of waiting for a new one.
                std::remove(log_.c_str());
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "<nothing>";
    }

private:
    // Declared before log_, whose initialiser builds its path from this directory.
    ZuTest::TempDir dir_;
    std::string log_ = dir_.Path("calls");
    std::string saved_;
};

TEST_F(UpdateCheck, TheStubsAnswersEndInTheirBoxes) {
    RecordingOpener opener;
    const struct {
        std::string body;
        const char* message;
        bool opens;
    } cases[] = {
        {"ok\n7.03C", "No new updates have been found.", false},
        {"OK\n7.04", "There is a newer version 7.04 available. Would you like to proceed to the download page?", true},
    };
    for (const auto& c : cases) {
        // One server with a single canned reply for each case, listening on its own port; that
        // port also appears in the download address expected below.
        ZuNetTest::RecordingHttpServer server({Reply(c.body)});
        PointAt(server.Port());
        Box box;
        // Both boxes are closed with Yes. For the newer version that answer leads on to the
        // download page.
        AnswerNextBox(&box, ZuModalYes);
        Frame()->RunCommand(ZuMakerEditorFrame::CheckUpdates);
        EXPECT_EQ(box.message, c.message);
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        std::string request = requests[0];
        // Carriage returns are removed so that lines and the blank line before the body can be
        // found with plain line feeds.
        for (size_t at; (at = request.find('\r')) != std::string::npos;) request.erase(at, 1);
        EXPECT_EQ(request.substr(0, request.find('\n')), "POST /updatecheck.php HTTP/1.0");
        EXPECT_NE(request.find("\nContent-Type: application/x-www-form-urlencoded\n"), std::string::npos);
        // The body starts after the blank line and names the product that the fixture set.
        EXPECT_EQ(request.substr(request.find("\n\n") + 2), "cmd=check&product=Brisca");
        if (c.opens) {
            EXPECT_EQ(opener.Next(), "1\nhttp://127.0.0.1:" + std::to_string(server.Port()) +
                                         "/updatecheck.php?cmd=redirect&product=Brisca\n");
        }
    }
}

TEST_F(UpdateCheck, NoAnswerAStallOrAnErrorStatusEndInTheConnectBox) {
    const std::string connect = "Couldn't connect to Quillstone server. Please check your internet connection.";
    // The connection may take longer than the reply, so the two limits are set apart. The short
    // transfer limit keeps the stalled case below quick.
    ZuMakerAddresses::Get().connectTimeoutMs = 2000;
    ZuMakerAddresses::Get().transferTimeoutMs = 300;
    {
        PointAt(ZuNetTest::UnusedPort());
        Box box;
        AnswerNextBox(&box);
        Frame()->RunCommand(ZuMakerEditorFrame::CheckUpdates);
        EXPECT_EQ(box.message, connect) << "nobody listens";
    }
    {
        // This server takes the connection but sends no answer, so connecting succeeds and the
        // transfer limit has to end the check.
        ZuNetTest::LoopbackServer server([](int fd, int) { ZuNetTest::Stall(fd); });
        PointAt(server.Port());
        Box box;
        AnswerNextBox(&box);
        Frame()->RunCommand(ZuMakerEditorFrame::CheckUpdates);
        EXPECT_EQ(box.message, connect) << "a stall ends at the limit";
        server.Stop();
    }
    {
        // The body alone would announce version 9.99.99. The connect box is expected all the same,
        // so the status has to be looked at before the body is interpreted.
        ZuNetTest::RecordingHttpServer server({"HTTP/1.0 500 Oops\r\nContent-Length: 10\r\n\r\nOK\n9.99.99"});
        PointAt(server.Port());
        Box box;
        AnswerNextBox(&box);
        Frame()->RunCommand(ZuMakerEditorFrame::CheckUpdates);
        EXPECT_EQ(box.message, connect) << "an error status";
    }
    {
        // A good status with "OK" but no version line is treated like no connection, as in the
        // table of replies above.
        ZuNetTest::RecordingHttpServer server({Reply("OK")});
        PointAt(server.Port());
        Box box;
        AnswerNextBox(&box);
        Frame()->RunCommand(ZuMakerEditorFrame::CheckUpdates);
        EXPECT_EQ(box.message, connect) << "a missing version line";
    }
}

TEST_F(UpdateCheck, ShellCommandsHandTheOpenerExactlyOneArgument) {
    RecordingOpener opener;
    // A space and an ampersand both mean something to a shell, so this name would be split or cut
    // if the address passed through one unquoted. The record begins with the argument count, which
    // must be 1.
    plugin.SetProductName(ZuString("A B&C"));
    ZuMakerEditorFrame* frame = Frame();
    frame->RunCommand(ZuMakerEditorFrame::Home);
    EXPECT_EQ(opener.Next(), "1\nhttps://quillstone.example/a b&c/\n");
    frame->RunCommand(ZuMakerEditorFrame::Tutorials);
    EXPECT_EQ(opener.Next(), "1\nhttps://quillstone.example/audiotutorials/\n");
    frame->RunCommand(ZuMakerEditorFrame::MailSupport);
    EXPECT_EQ(opener.Next(), "1\nmailto:support@quillstone.example?subject=A%20B%26C\n");
    // Query values are percent-encoded, the space as %20 and the ampersand as %26, so the
    // ampersand can't start a new parameter. The home page above instead keeps both characters and
    // just lowers the case.
    EXPECT_EQ(Utf8(ZuUpdateRedirectAddress(ZuString("A B&C"))),
              "http://www.quillstone.example/updatecheck.php?cmd=redirect&product=A%20B%26C");
    // A product gets its page by name: BriscaLimiter has a page of its own below /brisca/, while
    // BriscaMini ends on the same page as Brisca itself.
    for (const auto& [product, page] : {std::pair<const char*, const char*>{"Brisca", "/brisca/"},
                                        {"BriscaLimiter", "/brisca/briscalimiter.php"},
                                        {"BriscaMini", "/brisca/"}}) {
        plugin.SetProductName(ZuString(product));
        frame->RunCommand(ZuMakerEditorFrame::Home);
        EXPECT_EQ(opener.Next(), std::string("1\nhttps://quillstone.example") + page + "\n") << product;
    }
}

// --- The maker's services ------------------------------------------------------------------------

class MakerServices : public MakerEditor {
protected:
    // What the plug-in files install: the frame and its services with it.
    MakerServices() { ZuInstallPluginEditor(); }
    // The note sender is a hook of the whole process, so it is taken out again for the tests that
    // follow.
    ~MakerServices() override { ZuMakerEditorFrame::SetSendNote(nullptr); }
    void Click(ZuControl* control) {
        // Time is moved past the quiet period first, so the press can't fall inside it after an
        // earlier click or a window that has just opened.
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        // Mouse positions are relative to the root window. The click goes to the control's middle:
        // an origin of 100 and a width of 40 give x = 120.
        const int32_t x = control->windowOriginX + control->sizex / 2, y = control->windowOriginY + control->sizey / 2;
        ws.InjectMouse(control->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(control->root, ZuMessageCode::LeftUp, x, y);
    }
    // Searches from the end of the list, where the latest window stands, and returns the first one
    // of the wanted type, or null if there is none.
    template <typename T> T* Newest() {
        for (int32_t i = windows.Windows().Count() - 1; i >= 0; --i)
            if (auto* w = dynamic_cast<T*>(windows.Windows()[i])) return w;
        return nullptr;
    }
    static void SetGlobal(const char* key, const std::string& value) {
        ZuTest::RunCommand("mkdir -p \"$(dirname " + ZuTest::ShellQuote(Utf8(ZuGlobalConfiguration::GetFileName())) +
                           ")\"");
        // The present configuration is loaded first so that its other keys survive the save. On a
        // first run there is no file, the load throws, and the empty root is used as it is.
        ZuXMLItem root("Configuration");
        try {
            ZuGlobalConfiguration::Load(root);
        } catch (const ZuException&) {
        }
        root.SetAttribute(key, ZuTest::FromUtf8(value));
        ZuGlobalConfiguration::Save(root);
    }
    static std::string RequestLine(const std::string& request) { return request.substr(0, request.find('\n')); }
    // The form fields of a request's body, decoded: name=value, one a line.
    static std::string Fields(const std::string& request) {
        // Separators are judged on the raw text, before decoding: "text=Hello+%26+bye&subject=x"
        // gives "text=Hello & bye" and "subject=x" on two lines, as the encoded ampersand doesn't
        // split. A percent sign with fewer than two characters after it is copied unchanged.
        const std::string body = request.substr(request.find("\n\n") + 2);
        std::string out;
        for (size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (c == '%' && i + 2 < body.size()) {
                out += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += c == '+' ? ' ' : c == '&' ? '\n' : c;
            }
        }
        return out + "\n";
    }
};

// An exchange reply: the document's bytes as hexadecimal text.
std::string Hex(const std::string& text) {
    // The loop takes unsigned characters, because a byte above 127 would otherwise give a negative
    // index. Each byte makes two digits, high half first: '<' is 0x3C and becomes "3C".
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST_F(MakerServices, ExchangeNowRunsThePresetExchangeOverTheSettingsWindow) {
    auto* w = Frame()->OpenSettingsWindow();
    ASSERT_EQ(w->ExchangeBox()->GetState(), ZuCheckBoxOff) << "the button runs whatever the switch says";
    const std::string offer = Hex("<x><preset name=\"a\" ExchangeIndex=\"1\"/>"
                                  "<Directory Name=\"d\"><preset name=\"b\" ExchangeIndex=\"1\"/></Directory></x>");
    // The order of the rows matters. The first takes both presets, the one inside the directory
    // included; the second sends the same offer and finds nothing new, because index 1 has already
    // been reached.
    const struct {
        const char* name;
        std::string body;
        const char* message;
        bool overWindow; // else without an owner
    } cases[] = {
        {"two new", offer, "2 presets have been added.", false},
        // The file kept the index the first exchange reached.
        {"the same again", offer,
         "There are no new presets available. Note that presets are managed by our administrators and this is "
         "done usually once a week.",
         true},
        {"no reply", "", "Could not access the preset exchange server.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZuNetTest::RecordingHttpServer server({Reply(c.body)});
        ZuMakerAddresses::Get().exchange = ZuTest::FromUtf8("http://127.0.0.1:" + std::to_string(server.Port()));
        Box box;
        AnswerNextBox(&box);
        Click(w->ExchangeNowButton());
        // The click's messages are delivered to the window first; the Pump after it then runs what
        // the button's handler has queued.
        ws.PumpMessages(w);
        Pump();
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.owner, c.overWindow ? static_cast<ZuControl*>(w) : nullptr);
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(RequestLine(requests[0]), "POST /zuonlinepresetexchange.php HTTP/1.0");
        EXPECT_EQ(Fields(requests[0]), "id=Product\ncmd=receive\n");
    }
    // Without a runner the button has nothing to start, and its handler must say so in a box over
    // the settings window instead of doing nothing.
    ZuMakerExchange::SetRun(nullptr);
    Box box;
    AnswerNextBox(&box);
    w->OnOnlinePresetExchangeNow(nullptr);
    EXPECT_EQ(box.message, "The online preset exchange is not available.");
    EXPECT_EQ(box.owner, w);
}

TEST_F(MakerServices, ContactSupportPostsTheNoteOfItsDialog) {
    // An empty reply means that the note was accepted. Other text is taken as the server's refusal
    // and shown as it came, over the editor and not over the note window.
    const struct {
        const char* name;
        std::string reply;
        const char* message;
        bool overNote; // else over the editor
    } cases[] = {
        {"posted", "", "Your note has successfully been posted.", true},
        {"refused", "Busy", "Busy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZuNetTest::RecordingHttpServer server({Reply(c.reply)});
        SetGlobal("SubmissionServer", "127.0.0.1:" + std::to_string(server.Port()));
        ZuMakerEditorFrame* frame = Frame();
        ZuControl* note = nullptr;
        // Two steps are queued in the order the windows appear: this one fills in the note and
        // presses OK, the next one answers the box that follows. Swapped, the box step would run
        // while the note window is still open.
        ws.AddScriptStep([&] {
            auto* n = Newest<ZuNoteWindow>();
            ASSERT_NE(n, nullptr);
            // Kept for comparing it with the box's owner later on; the window is not used through
            // this pointer after the step.
            note = n;
            EXPECT_EQ(n->owner, window.get());
            n->email->SetText(ZuTest::FromUtf8("me@x.example"));
            // The ampersand checks the form encoding: sent raw, it would cut the text field short
            // and show up as an extra line in Fields.
            n->text->SetText(ZuTest::FromUtf8("Hello & bye"));
            Click(n->buttons.okButton);
        });
        Box box;
        AnswerNextBox(&box);
        frame->RunCommand(ZuMakerEditorFrame::ContactSupport);
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.owner, c.overNote ? note : window.get());
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(RequestLine(requests[0]), "POST /submitnoteprog.php HTTP/1.0");
        // The hash is worked out again here from the check code, the subject and the sender's
        // address, so the request must carry the same three inputs. The subject is the product
        // name in capitals with " (PROG)" after it.
        const std::string hash =
            Utf8(ZuNoteSubmission::MakeHash(MakeSubmissionCheckCode(), "BRISCA (PROG)", "me@x.example"));
        EXPECT_EQ(Fields(requests[0]), "email=me@x.example\ntext=Hello & bye\nsubject=BRISCA (PROG)\nhash=" + hash + "\n");
    }
}

// --- Default skin --------------------------------------------------------------------------------

TEST_F(MakerEditor, WithoutStyleCfgTheSkinIsSilverInMemoryOnly) {
    ZuModule* module = ZuGetModule();
    ASSERT_NE(module, nullptr);
    const std::string file = Utf8(ZuModule::GetDataPathOf(*module)) + "/Style.cfg";
    // A file left by an earlier run would be read instead of the built-in settings, so it is
    // removed before the first load.
    std::remove(file.c_str());
    ZuXMLItem c;
    ZuLoadMakerStyleConfiguration(c);
    EXPECT_EQ(Utf8(c.GetAttributeOrEmpty(ZuString("Style"))), "Silver");
    const char* const colours[4] = {"5072877C", "407392FF", "81B7E7DC", "E3B312FF"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8(c.GetAttributeOrEmpty(ZuString("maincolor").Concat(ZuString::FromInt(i)))), colours[i]);
    // A result other than zero means that the file doesn't exist: loading the defaults must not
    // create it.
    EXPECT_NE(access(file.c_str(), F_OK), 0) << "nothing written";

    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(file) << "<?xml version=\"1.0\"?><StyleConfiguration Style=\"Plain\" maincolor0=\"FF000000\"/>";
    ZuXMLItem read;
    ZuLoadMakerStyleConfiguration(read);
    EXPECT_EQ(Utf8(read.GetAttributeOrEmpty(ZuString("Style"))), "Plain");
    // A file that can't be parsed must not let an exception out; the load falls back to the same
    // defaults as with no file.
    std::ofstream(file) << "<broken";
    ZuXMLItem broken;
    ZuLoadMakerStyleConfiguration(broken);
    EXPECT_EQ(Utf8(broken.GetAttributeOrEmpty(ZuString("Style"))), "Silver");
    std::remove(file.c_str());
}

// --- Program changes -----------------------------------------------------------------------------

TEST_F(MakerEditor, AProgramChangeSwitchesOnTheGuiThread) {
    ZuMakerEditorFrame* frame = Frame();
    // The request comes from another thread, as a host's audio thread would send it. Joining it
    // first means that the request has been made before the slot is looked at.
    std::thread audio([&] { plugin.ProcessProgramChange(0, 0.0, 5, 10); });
    audio.join();
    // With the GUI object there the worker only hands the switch over.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Nothing has pumped the GUI thread's queue yet, so the slot must still be the old one even
    // though the worker has had time to react.
    EXPECT_EQ(plugin.GetCurrentSlot(), 0);
    // Pumps until the switch has run, for at most 5000 rounds of about a millisecond, so a lost
    // request ends in a failed check and not in a hang.
    for (int i = 0; i < 5000 && plugin.GetCurrentSlot() != 2; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(plugin.GetCurrentSlot(), 2) << "program 10 is slot C";
    EXPECT_EQ(frame->GetSlotSelector()->GetSelected(), 2);
}

TEST_F(MakerEditor, WithoutAGuiTheWorkerSwitches) {
    // The first hook answers that there is no GUI, so the worker makes the switch on its own
    // thread and no Pump is needed in this test. The hooks serve the whole process and are set
    // back to null at the end.
    ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks([] { return false; }, nullptr);
    const struct {
        int32_t program, slot;
    } cases[] = {{9, 1}, {127, 7}, {130, 7}, {200, 0}, {10, 2}};
    // The worker switches under the editor lock; so does this look.
    auto slot = [&] {
        // Here the slot is written by another thread, unlike in the test before, where it changes
        // inside Pump on this one. Reading it without the lock would be a data race.
        ZuScopedLock editor(plugin.GetEditorLock());
        return plugin.GetCurrentSlot();
    };
    for (const auto& c : cases) {
        plugin.ProcessProgramChange(0, 0.0, 0, c.program);
        // The slot alone can't tell when a request is done: 130 comes after 127 and expects the
        // same slot 7, so the loop would end at once. Waiting for the pending flag as well keeps
        // one request from running into the next.
        for (int i = 0; i < 5000 && (plugin.IsProgramPending() || slot() != c.slot); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(slot(), c.slot) << c.program;
    }
    ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks(nullptr, nullptr);
}

} // namespace

namespace {

// The audio thread sends a program change with every block while the GUI thread runs the
// switches: the blocks allocate nothing and wait on no lock, and the slot follows.
class ProgramChangeThreads : public MakerEditor {};

TEST_F(ProgramChangeThreads, TheAudioThreadNeverWaitsForASlotSwitch) {
    const ZuTest::Zualloc zualloc;
    ZuMakerEditorFrame* frame = Frame();
    constexpr int32_t n = 64;
    std::vector<float> l(n, 0.25f), r(n, -0.25f), ol(n), orr(n);
    // Only the first two channel pointers are filled in; the rest of the array is null.
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    // These blocks run before the counting starts, so whatever the first blocks set up is not held
    // against the audio thread.
    for (int32_t k = 0; k < 8; ++k) plugin.ProcessAudio(in, out, n, true);

    constexpr int32_t kBlocks = 400;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // Armed and disarmed on the audio thread itself, around the loop, so allocations made
        // while the thread starts or ends stay out of the count.
        zualloc.Arm();
        for (int32_t k = 0; k < kBlocks; ++k) {
            // The program runs through 0 to 7, so each block asks for a different slot than the
            // one before and the requests come faster than the switches need to follow.
            plugin.ProcessProgramChange(0, 0.0, k % 16, k % 8);
            plugin.ProcessAudio(in, out, n, true);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        zualloc.Disarm();
        done = true;
    });
    // The switches run inside this Pump, so they overlap with the blocks on the other thread;
    // without it they would all be left until the end.
    while (!done) {
        Pump();
        std::this_thread::yield();
    }
    audio.join();
    // The last block has k = 399, and 399 % 8 = 7. Slots in between may be skipped, but the last
    // request has to win.
    const int32_t last = (kBlocks - 1) % 8;
    // The final request may still be on its way when the thread has ended, so pumping goes on for
    // a limited time.
    for (int i = 0; i < 5000 && plugin.GetCurrentSlot() != last; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(plugin.GetCurrentSlot(), last);
    EXPECT_EQ(frame->GetSlotSelector()->GetSelected(), last);
    // Shows that no switch left the processing suspended.
    EXPECT_EQ(plugin.GetSuspendCount(), 0);
    zualloc.ExpectNothingOn("the audio thread");
}

// The settings window's channel-mode and quality boxes while blocks run: silence while the
// processing is set up again, never a wait.
TEST_F(ProgramChangeThreads, TheAudioThreadNeverWaitsForTheSettingsWindow) {
    const ZuTest::Zualloc zualloc;
    ZuQuillstoneAudioEffectPlugin::SettingsWindow w(&plugin);
    constexpr int32_t n = 64;
    std::vector<float> l(n, 0.25f), r(n, -0.25f), ol(n), orr(n);
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    // Every mode once before counting: the queues and scratch reach their sizes.
    for (int32_t mode = 0; mode < 7; ++mode) {
        w.ChannelGroup().members[mode]->Toggle();
        Pump();
        // Four blocks in each of the seven modes, so every mode used in the counted part has
        // already been processed once.
        for (int32_t k = 0; k < 4; ++k) plugin.ProcessAudio(in, out, n, true);
    }
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        zualloc.Arm();
        while (!stop) {
            plugin.ProcessAudio(in, out, n, true);
            ++blocks;
        }
        zualloc.Disarm();
    });
    // Thirty rounds go through modes 0 to 6 again and again. The quality box changes in every
    // fifth round, from 0 to 25, so six rounds change both settings together.
    for (int32_t round = 0; round < 30; ++round) {
        // Read before the change, so the wait at the end of the round asks for three blocks
        // finished since then. An audio thread stuck on a lock for good would hold the test there.
        const int32_t before = blocks;
        w.ChannelGroup().members[round % 7]->Toggle();
        if (round % 5 == 0) w.UpsamplingBox()->Toggle();
        Pump();
        while (blocks < before + 3) std::this_thread::yield();
    }
    stop = true;
    audio.join();
    // The last round is 29, and 29 % 7 = 1.
    EXPECT_EQ(plugin.GetChannelMode(), 29 % 7);
    zualloc.ExpectNothingOn("the audio thread");
}

#if !defined(ZU_SANITIZER_BUILD)
// The test is named by its text, so renaming the test or its fixture has to be repeated here and
// in the case below.
TEST(ProgramChangeThreadsCounted, TheAudioThreadRunsUnderZuallocWithTheSettingsWindow) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD",
                                     "ProgramChangeThreads.TheAudioThreadNeverWaitsForTheSettingsWindow");
}

TEST(ProgramChangeThreadsCounted, TheAudioThreadRunsUnderZualloc) {
    ZuTest::ExpectPassesUnderZualloc(ZU_ZUALLOC, "ZU_EDITOR_CHILD",
                                     "ProgramChangeThreads.TheAudioThreadNeverWaitsForASlotSwitch");
}
#endif

} // namespace
