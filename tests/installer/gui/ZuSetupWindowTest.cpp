// The wizard window and its pages under the headless window system: the walk, the buttons,
// the page programs with their boxes, the licence page and the older products.

#include "ZuInstallerTestSupport.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "graphics/images/ZuBitmap.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuUninstallRegistration.h"
#include "installer/gui/ZuSetupChoicePages.h"
#include "installer/gui/ZuSetupPages.h"
#include "installer/gui/ZuSetupWindow.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/dialogs/support/DialogGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}
[[maybe_unused]] ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }

// A loaded library over its bytes: "@name@" in the index becomes the entry's position and size.
class Payload {
public:
    Payload(std::string index, const std::map<std::string, std::string>& entries = {}) {
        std::string data;
        for (const auto& [name, bytes] : entries) {
            const std::string marker = "@" + name + "@";
            const std::string where = "filestart=\"" + std::to_string(data.size()) + "\" filesize=\"" +
                                      std::to_string(bytes.size()) + "\"";
            for (size_t at = index.find(marker); at != std::string::npos; at = index.find(marker))
                index.replace(at, marker.size(), where);
            data += bytes;
        }
        bytes_ = ZuInstallerTest::RawLibrary(data, index, ZuInstallerTest::Md5Bytes(index), index.size(), 0);
        stream_.AttachBuffer(reinterpret_cast<const uint8_t*>(bytes_.data()), static_cast<int32_t>(bytes_.size()));
        library.Load(stream_);
    }
    ZuLargeResourceLibrary library;

private:
    std::string bytes_;
    ZuMemoryStream stream_;
};

struct Started {
    std::string file, arguments, folder;
    bool wait;
};

class SetupWindow : public ZuDialogTest::DialogGui {
protected:
    SetupWindow() {
        ZuSetupWindow::SetExecuteHook([this](const ZuString& file, const ZuStringList* arguments,
                                             const ZuString& folder, bool wait) {
            started.push_back({U8(file), arguments ? U8(arguments->Join(ZuString(" "))) : "", U8(folder), wait});
            return 0;
        });
        ::setenv("ZU_REGISTRY_ROOT", store_.Path("store").c_str(), 1);
        ZuSetupWindow::SetProgramImageHook([this] {
            {
                // A test may hold the installation until it has looked at the page.
                std::unique_lock<std::mutex> hold(gateMutex_);
                gateChanged_.wait(hold, [this] { return gateOpen_; });
            }
            auto* image = new ZuMemoryStream();
            image->Write("#!/bin/sh\n", 10);
            image->Seek(0, ZuStream::FromStart);
            return static_cast<ZuStream*>(image);
        });
    }
    ~SetupWindow() override {
        ZuSetupWindow::SetExecuteHook(nullptr);
        ZuSetupWindow::SetProgramImageHook(nullptr);
        ::unsetenv("ZU_REGISTRY_ROOT");
    }
    static std::string PageName(ZuSetupWindow& w) { return w.currentPage ? U8(w.currentPage->GetName()) : ""; }
    static bool Usable(ZuControl* c) { return c->GetFlag(ZuControlFlag::Visible) && c->GetFlag(ZuControlFlag::Enabled); }
    // Next, Previous and Exit as shown: "-" hidden, "o" disabled, "x" usable.
    static std::string Buttons(ZuSetupWindow& w) {
        std::string out;
        for (ZuButton* b : {w.nextButton, w.previousButton, w.exitButton})
            out += !b->GetFlag(ZuControlFlag::Visible) ? '-' : b->GetFlag(ZuControlFlag::Enabled) ? 'x' : 'o';
        return out;
    }
    static std::string InfoText(ZuInfoSetupPage* page) { return U8(page->screen); }
    static std::string Header(ZuInfoSetupPage* page) { return U8(page->header->Markup()); }

    void SetGate(bool open) {
        {
            std::lock_guard<std::mutex> hold(gateMutex_);
            gateOpen_ = open;
        }
        gateChanged_.notify_all();
    }
    // The installing page's thread has ended and its end was handled.
    void FinishInstall(ZuSetupWindow& w) {
        auto* page = dynamic_cast<ZuProcessingSetupPage*>(w.currentPage);
        ASSERT_NE(page, nullptr);
        SetGate(true);
        page->thread.Wait(-1);
        ASSERT_FALSE(page->thread.failed) << U8(page->thread.errorMessage);
        ZuEventProcessor::Global().Process();
    }

    std::mutex gateMutex_;
    std::condition_variable gateChanged_;
    bool gateOpen_ = true;
    ZuInstallerTest::ScopedHome home_;
    ZuTest::TempDir store_;
    std::vector<Started> started;
};

TEST_F(SetupWindow, WalksThePagesWithTheirButtons) {
    Payload p(R"(<install name="Brisca"><onstart><info title="One">first</info><info title="Two">second</info></onstart>)"
              R"(<onsuccess><info type="success"/></onsuccess></install>)");
    ZuSetupWindow w(p.library);
    EXPECT_EQ(U8(w.GetCaption()), "Brisca installer");
    ASSERT_EQ(PageName(w), "onstart");
    EXPECT_EQ(Buttons(w), "xox");
    EXPECT_EQ(InfoText(static_cast<ZuInfoSetupPage*>(w.currentPage)), "first");
    w.OnNextClicked(nullptr);
    EXPECT_EQ(PageName(w), "onstart");
    EXPECT_EQ(InfoText(static_cast<ZuInfoSetupPage*>(w.currentPage)), "second");
    w.OnNextClicked(nullptr);
    EXPECT_EQ(PageName(w), "processing");
    EXPECT_EQ(Buttons(w), "oo-");
    FinishInstall(w);
    EXPECT_EQ(PageName(w), "onsuccess");
    EXPECT_EQ(Buttons(w), "--x");
    EXPECT_EQ(InfoText(static_cast<ZuInfoSetupPage*>(w.currentPage)),
              std::string("<p>Thank you for choosing Brisca. For more information about Quillstone products see <cred>") +
                  ZuUninstallRegistration::kMakerAddress + "</cred>.");
}

// Definitions with and without each optional element, walked by Next (ticking the licence)
// to the end; "|" marks where the installation ends.
TEST_F(SetupWindow, DefinitionsWalkThroughThePagesTheyHave) {
    struct Case {
        const char* children;
        const char* walk;
    } cases[] = {
        {"", "processing|"},
        {"<onstart><info title=\"A\"/></onstart>", "onstart:A processing|"},
        {"<onstart><info title=\"A\"/><info title=\"B\"/></onstart><licence @lic@/>",
         "onstart:A onstart:B licence processing|"},
        {"<licence @lic@/><onsuccess><info title=\"S\"/><info title=\"T\"/></onsuccess>",
         "licence processing|onsuccess:S onsuccess:T"},
        {"<onstart><execute destination=\"x\"/></onstart><onsuccess><info title=\"S\"/></onsuccess>",
         "processing|onsuccess:S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        Payload p(std::string("<install name=\"Brisca\">") + c.children + "</install>", {{"lic", "terms"}});
        SetGate(false);
        ZuSetupWindow w(p.library);
        std::string walk;
        Step([&] {
            for (int guard = 0; guard < 20; ++guard) {
                if (!walk.empty() && walk.back() != '|') walk += ' ';
                walk += PageName(w);
                if (auto* info = dynamic_cast<ZuInfoSetupPage*>(w.currentPage)) {
                    const std::string header = Header(info);
                    walk += ":" + header.substr(16, header.size() - 16 - 10);
                }
                if (auto* licence = dynamic_cast<ZuLicenceSetupPage*>(w.currentPage))
                    if (!licence->agree->GetState()) licence->agree->Toggle();
                ZuEventProcessor::Global().Process();
                ZuSetupPage* before = w.currentPage;
                if (dynamic_cast<ZuProcessingSetupPage*>(before)) {
                    walk += '|';
                    FinishInstall(w);
                    // A success page with nothing to show closed the window.
                    if (w.currentPage == before) return;
                } else if (before->finalPage) {
                    // Next is hidden on the success page: its further screens come by the
                    // page's own Next, Exit ends the wizard.
                    if (before->OnNext()) {
                        w.OnExitClicked(nullptr);
                        return;
                    }
                } else {
                    w.OnNextClicked(nullptr);
                    if (w.currentPage == before && !dynamic_cast<ZuInfoSetupPage*>(before)) {
                        walk += " stuck";
                        return;
                    }
                }
            }
        });
        const int32_t result = w.ShowModal();
        EXPECT_TRUE(result == 1 || result == 2) << result;
        EXPECT_EQ(walk, c.walk);
    }
}

TEST_F(SetupWindow, WalkingBackRestartsAPageProgram) {
    Payload p(R"(<install name="Brisca"><onstart><info title="One"/><info title="Two"/></onstart><licence @lic@/></install>)",
              {{"lic", "terms"}});
    ZuSetupWindow w(p.library);
    w.OnNextClicked(nullptr);
    w.OnNextClicked(nullptr);
    ASSERT_EQ(PageName(w), "licence");
    EXPECT_EQ(Buttons(w), "oxx");
    w.OnPreviousClicked(nullptr);
    ASSERT_EQ(PageName(w), "onstart");
    EXPECT_EQ(Header(static_cast<ZuInfoSetupPage*>(w.currentPage)), "<left><l1><cred>One</left><p>");
    // The agreement stays ticked or not as the user left it.
    w.OnNextClicked(nullptr);
    w.OnNextClicked(nullptr);
    EXPECT_EQ(Buttons(w), "oxx");
}

TEST_F(SetupWindow, ExitAsksThenShowsTheAbortPageWhichCloses) {
    Payload p(R"(<install name="Brisca" exitconfirm="Really leave?"><licence agreetext="Yes, fine" @lic@/>)"
              R"(<onabort><info type="abort"/></onabort></install>)",
              {{"lic", std::string("a\r\nb\0c\x01", 7)}});
    ZuSetupWindow w(p.library);
    ASSERT_EQ(PageName(w), "licence");
    auto* licence = static_cast<ZuLicenceSetupPage*>(w.currentPage);
    EXPECT_EQ(U8(licence->edit->GetText()), "a\nb\nc");
    EXPECT_EQ(U8(licence->agree->GetContent().GetText()), "Yes, fine");
    // Next only while the agreement is ticked; the first page has no Previous.
    EXPECT_EQ(Buttons(w), "oox");
    licence->agree->Toggle();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Buttons(w), "xox");
    licence->agree->Toggle();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Buttons(w), "oox");

    std::string question;
    // No keeps the page.
    Step([&] { w.OnExitClicked(nullptr); });
    StepAnswerBox(1, &question);
    Step([&] {
        EXPECT_EQ(PageName(w), "licence");
        w.OnExitClicked(nullptr);
    });
    StepAnswerBox(0);
    Step([&] {
        EXPECT_EQ(PageName(w), "onabort");
        EXPECT_EQ(Buttons(w), "--x");
        EXPECT_EQ(Header(w.abortPage), "<left><l1><cred>Installation has been aborted.</left><p>");
        w.OnExitClicked(nullptr);
    });
    EXPECT_EQ(w.ShowModal(), 2);
    EXPECT_EQ(question, "Really leave?");
}

// Injected clicks reach the buttons and the agreement box through the window.
TEST_F(SetupWindow, ClicksReachTheButtonsAndTheBox) {
    Payload p(R"(<install name="Brisca"><onstart><info title="A"/></onstart><licence @lic@/></install>)",
              {{"lic", "terms"}});
    ZuSetupWindow w(p.library);
    w.SetWindowRect(ZuRect(0, 0, 799, 499));
    ZuLicenceSetupPage* licence = nullptr;
    Step([&] { Click(w.nextButton); });
    Step([&] {
        ZuEventProcessor::Global().Process();
        ASSERT_EQ(PageName(w), "licence");
        licence = static_cast<ZuLicenceSetupPage*>(w.currentPage);
        Click(licence->agree);
    });
    Step([&] {
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(Buttons(w), "xxx");
        Click(w.previousButton);
    });
    Step([&] {
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(PageName(w), "onstart");
        w.CloseWithResult(3);
    });
    EXPECT_EQ(w.ShowModal(), 3);
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->agree->GetState(), 1);
}

// A licence that does not read whole ends the window's construction with the library's error.
TEST_F(SetupWindow, ACorruptLicenceEndsTheConstruction) {
    Payload p(R"(<install name="Brisca"><licence @lic@ md5="00000000000000000000000000000000"/></install>)",
              {{"lic", "terms"}});
    std::string message;
    try {
        ZuSetupWindow w(p.library);
    } catch (const ZuException& e) {
        message = U8(e.Message());
    }
    EXPECT_EQ(message, "Resource library file is corrupt.");
}

TEST_F(SetupWindow, PageProgramsRunTheirSteps) {
    ZuTest::TempDir dir;
    const std::string readme = dir.Path("readme.txt"), tool = dir.Path("tool");
    ZuInstallerTest::WriteBytes(readme, "r");
    ZuInstallerTest::WriteBytes(tool, "t");
    // The success page: a ticked box left as it is, one unticked by the user, one switched
    // off in the definition, a step without caption, a web address and a missing file.
    Payload p(R"(<install name="Brisca" updateaddress="http://127.0.0.1:1/"><onstart>)"
              R"(<info type="introduction" title="Welcome to {0}">Hello</info></onstart><onsuccess>)"
              R"(<info type="success"/>)"
              R"(<execute destination=")" + readme + R"(">Read me</execute>)"
              R"(<execute destination=")" + tool + R"(" wait="1">Tool</execute>)"
              R"(<execute destination=")" + tool + R"(" enabled="0">Off</execute>)"
              R"(<execute destination="http://example.invalid/a/b"/>)"
              R"(<execute destination="{userdesktop}/gone.txt">Gone</execute>)"
              R"(</onsuccess></install>)");
    ZuSetupWindow w(p.library);
    auto* start = static_cast<ZuInfoSetupPage*>(w.currentPage);
    // "introduction" shows its own title and text.
    EXPECT_EQ(Header(start), "<left><l1><cred>Welcome to {0}</left><p>");
    EXPECT_EQ(InfoText(start), "Hello");
    w.OnNextClicked(nullptr);
    FinishInstall(w);
    ASSERT_EQ(PageName(w), "onsuccess");
    // Steps after the screen wait for Exit.
    EXPECT_TRUE(started.empty());

    auto* success = static_cast<ZuInfoSetupPage*>(w.currentPage);
    // From the bottom: Gone, Off, Tool, Read me, then the update box.
    ASSERT_EQ(success->boxes.Count(), 5);
    std::vector<int32_t> states;
    for (ZuCheckBox* b : success->boxes) states.push_back(b->GetState());
    EXPECT_EQ(states, (std::vector<int32_t>{1, 1, 1, 1, 0}));
    ZuXMLItem* update = p.library.FindSubItem("executeupdate");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(U8(update->GetAttributeOrEmpty("enabled")), "0");
    success->boxes[3]->Toggle(); // Read me off
    success->boxes[4]->Toggle(); // updates on
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(U8(success->attached[3]->GetAttributeOrEmpty("enabled")), "0");
    EXPECT_EQ(U8(update->GetAttributeOrEmpty("enabled")), "1");
    Step([&] { w.OnExitClicked(nullptr); });
    EXPECT_EQ(w.ShowModal(), 2);
    // Only the tool left ticked ran, waited for, in its folder; the web address without a
    // working folder; the gone file was passed by.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].file, tool);
    EXPECT_TRUE(started[0].wait);
    EXPECT_EQ(started[0].folder, dir.Path("").substr(0, dir.Path("").size() - 1));
    EXPECT_EQ(started[1].file, "http://example.invalid/a/b");
    EXPECT_EQ(started[1].folder, "");
}

TEST_F(SetupWindow, ProgramsWithoutScreensAreWalkedPast) {
    Payload p(R"(<install name="Brisca"><onstart><execute destination="nowhere"/></onstart>)"
              R"(<onsuccess/></install>)");
    ZuSetupWindow w(p.library);
    EXPECT_EQ(PageName(w), "processing");
    Step([&] { FinishInstall(w); });
    EXPECT_EQ(w.ShowModal(), 1);
}

TEST_F(SetupWindow, AStepNamingItsOwnMacroShowsTheErrorAndGoesOn) {
    Payload p(R"(<install name="Brisca"><onstart><execute destination="{loop}"/><info title="After"/></onstart>)"
              R"(</install>)");
    // The window's macros are made in its constructor; the page shows before a test could
    // add one, so the loop comes from a page built afterwards.
    ZuSetupWindow w(p.library);
    w.AddPathMacro("loop", "{loop}/x");
    std::string error;
    Step([&] {
        w.currentPage->Show(ZuSetupPage::Forward);
    });
    StepAnswerBox(0, &error);
    Step([&] {
        EXPECT_EQ(PageName(w), "onstart");
        EXPECT_EQ(Header(static_cast<ZuInfoSetupPage*>(w.currentPage)), "<left><l1><cred>After</left><p>");
        w.CloseWithResult(5);
    });
    EXPECT_EQ(w.ShowModal(), 5);
    EXPECT_EQ(error, "The replacements do not come to an end.");
    EXPECT_TRUE(started.empty());
}

TEST_F(SetupWindow, BannerShowsTheTopImageOrTheTitle) {
    // A 2 x 1 true-colour TGA.
    const std::string tga = std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x01\0\x18\0", 18) +
                            std::string("\x10\x20\x30\x40\x50\x60", 6);
    Payload with(R"(<install name="Brisca"><topimage @top@/></install>)", {{"top", tga}});
    ZuSetupWindow a(with.library);
    auto* banner = static_cast<ZuControlContent*>(a.banner);
    EXPECT_EQ(banner->GetContent().Data()->image.bitmap, &a.topBitmap);
    Payload without(R"(<install name="Brisca"/>)");
    ZuSetupWindow b(without.library);
    EXPECT_EQ(U8(static_cast<ZuControlContent*>(b.banner)->GetContent().GetText()), "Brisca installer");
}

TEST_F(SetupWindow, OlderProductsStillPresentAreRemovedFirst) {
    ZuTest::TempDir dir;
    const std::string old = dir.Path("old-setup");
    ZuInstallerTest::WriteBytes(old, "x");
    for (const auto& [entry, program] : std::vector<std::pair<std::string, std::string>>{
             {"OldOne", old}, {"Gone", dir.Path("missing/setup.exe")}}) {
        ZuXMLItem definition("install");
        definition.SetAttribute("name", Z(entry));
        ZuUninstallRegistration::Write(definition, Z(program));
    }
    Payload p(R"(<install name="Brisca"><uninstall>OldOne</uninstall><uninstall>Gone</uninstall>)"
              R"(<uninstall>NeverThere</uninstall></install>)");
    std::string question;
    StepAnswerBox(0, &question);
    ZuSetupWindow w(p.library);
    EXPECT_EQ(question, "Setup needs to uninstall following software from your computer.\n\nOldOne\n\nDo you want to "
                        "proceed?");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].file, old);
    EXPECT_EQ(started[0].arguments, "uninstall");
    EXPECT_TRUE(started[0].wait);
    EXPECT_EQ(started[0].folder, "");
}

} // namespace

namespace {
// The shipped setup's shape: two setup types, each with three components in two folders, five
// directories, the built-in texts.
// The welcome program of the shipped definition, as it stands in the source tree.
std::string ShippedOnstart() {
    std::ifstream in(std::string(ZU_SOURCE_DIR) + "/installer/setup/BriscaSetup.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t from = text.find("<onstart>"), to = text.find("</onstart>");
    if (from == std::string::npos || to == std::string::npos) return std::string();
    return text.substr(from, to + 10 - from);
}

std::string ShippedShape() {
    std::string index = R"(<install name="Brisca">)" + ShippedOnstart() +
                        R"(<configuration id="user" name="For me" setup="0">The plug-ins for you alone: VST 2 files in ~/.vst, VST 3 bundles in ~/.vst3.</configuration>)"
                        R"(<configuration id="system" name="For all users" setup="0">The plug-ins for everyone on this computer: VST 2 files in /usr/lib/vst, VST 3 bundles in /usr/lib/vst3. Needs administrator rights.</configuration>)";
    for (const char* setup : {"user", "system"})
        for (const char* product : {"Brisca", "BriscaLimiter", "BriscaMini"})
            for (const char* folder : {"vst", "vst3"}) {
                const bool user = std::string(setup) == "user";
                index += std::string("<files name=\"") + product + (user ? "" : " (all users)") + "\" destination=\"{" +
                         (user ? "" : "system") + folder + "}\" configurations=\"" + setup +
                         "\" createpath=\"0\">The " + product + " plug-in.</files>";
            }
    index += R"(<directory id="main" name="Setup folder" default="{userdata}/Quillstone/Brisca">Where the uninstaller and the update manager are kept.</directory>)"
             R"(<directory id="vst" name="VST 2 plug-ins" default="{user}/.vst" StoreSystemDefaults="1">Where hosts look for your VST 2 plug-ins.</directory>)"
             R"(<directory id="vst3" name="VST 3 plug-ins" default="{user}/.vst3" StoreSystemDefaults="1">Where hosts look for your VST 3 plug-ins.</directory>)"
             R"(<directory id="systemvst" name="VST 2 plug-ins" default="{system}/lib/vst">Where hosts look for everyone's VST 2 plug-ins.</directory>)"
             R"(<directory id="systemvst3" name="VST 3 plug-ins" default="{system}/lib/vst3">Where hosts look for everyone's VST 3 plug-ins.</directory>)"
             R"(<onsuccess><info type="success"/></onsuccess><onabort><info type="abort"/></onabort>)"
             R"(<onerror><info type="error"/></onerror></install>)";
    return index;
}

// The shipped welcome page shows a title and a text from its first frame: each of their
// boxes holds ink that stands out from the ground.
TEST_F(SetupWindow, TheFirstFrameShowsTheShippedWelcomeTexts) {
    const std::string onstart = ShippedOnstart();
    ASSERT_FALSE(onstart.empty());
    Payload p("<install name=\"Brisca\">" + onstart + R"(<onsuccess><info type="success"/></onsuccess></install>)");
    ZuSetupWindow w(p.library);
    w.Show();
    for (int k = 0; k < 3; ++k) {
        ZuEventProcessor::Global().Process();
        ws.PumpMessages(&w);
    }
    const ZuBitmap* frame = ws.GetFrameBuffer(&w);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->Pixels(), nullptr);
    for (const char* name : {"title", "info"}) {
        SCOPED_TRACE(name);
        ZuControl* c = Find(w.currentPage, name);
        ASSERT_NE(c, nullptr);
        ASSERT_GT(c->sizex, 0);
        ASSERT_GT(c->sizey, 0);
        int32_t inked = 0;
        const int32_t x2 = std::min(c->windowOriginX + c->sizex, frame->GetWidth());
        const int32_t y2 = std::min(c->windowOriginY + c->sizey, frame->GetHeight());
        const ZuColor ground = frame->Pixels()[int64_t{c->windowOriginY} * frame->GetWidth() + c->windowOriginX];
        for (int32_t y = std::max(0, c->windowOriginY); y < y2; ++y)
            for (int32_t x = std::max(0, c->windowOriginX); x < x2; ++x) {
                const ZuColor& px = frame->Pixels()[int64_t{y} * frame->GetWidth() + x];
                if (std::abs(px.R - ground.R) + std::abs(px.G - ground.G) + std::abs(px.B - ground.B) > 96) ++inked;
            }
        EXPECT_GT(inked, 20);
    }
    w.Hide();
}

// The buttons keep their own width at the right end of the row, also when Exit stands alone.
TEST_F(SetupWindow, TheButtonsKeepTheirWidthAtTheRightOfTheRow) {
    Payload p(R"(<install name="Brisca"><onstart><info type="introduction"/></onstart>)"
              R"(<onsuccess><info type="success"/></onsuccess></install>)");
    ZuSetupWindow w(p.library);
    ZuControl* row = Find(&w, "Buttons");
    ASSERT_NE(row, nullptr);
    // The installation waits until the installing page was looked at.
    SetGate(false);
    int32_t exitWidth = 0;
    const auto check = [&](std::vector<ZuButton*> shown) {
        SCOPED_TRACE(PageName(w));
        ZuButton* previous = nullptr;
        for (ZuButton* b : shown) {
            ASSERT_TRUE(b->GetFlag(ZuControlFlag::Visible));
            EXPECT_LT(b->sizex, row->sizex / 4) << U8(b->GetName());
            if (previous) {
                const int32_t gap = b->windowOriginX - (previous->windowOriginX + previous->sizex);
                EXPECT_GE(gap, 4) << U8(b->GetName());
                EXPECT_LE(gap, 16) << U8(b->GetName());
            }
            previous = b;
        }
        // Flush with the row's right end, within its border.
        EXPECT_GE(previous->windowOriginX + previous->sizex, row->windowOriginX + row->sizex - 12);
        EXPECT_LE(previous->windowOriginX + previous->sizex, row->windowOriginX + row->sizex);
        if (exitWidth) {
            EXPECT_EQ(w.exitButton->sizex, exitWidth);
        }
        exitWidth = w.exitButton->sizex;
    };
    Step([&] {
        ASSERT_EQ(PageName(w), "onstart");
        check({w.previousButton, w.nextButton, w.exitButton});
        w.OnNextClicked(nullptr);
    });
    Step([&] {
        ASSERT_EQ(PageName(w), "processing");
        FinishInstall(w);
    });
    Step([&] {
        ASSERT_EQ(PageName(w), "onsuccess");
        EXPECT_FALSE(w.nextButton->GetFlag(ZuControlFlag::Visible));
        check({w.exitButton});
        w.CloseWithResult(7);
    });
    w.ShowModal();
}

// On a 1024 x 768 screen the wizard and its buttons are on the screen on every page, the
// directory rows stand in their columns with Browse at its own width, and Return walks it to
// the end: on the installing page, where Exit is hidden, it asks nothing.
TEST_F(SetupWindow, ReturnWalksTheShippedShapeOnASmallScreen) {
    ws.SetMonitors({{ZuRect(0, 0, 1023, 767), ZuRect(0, 0, 1023, 767)}});
    Payload p(ShippedShape());
    ZuSetupWindow w(p.library);
    SetGate(false);
    std::vector<std::string> walked;
    const auto onScreen = [&] {
        SCOPED_TRACE(PageName(w));
        EXPECT_GE(w.posx, 0);
        EXPECT_GE(w.posy, 0);
        EXPECT_LE(w.posx + w.sizex, 1024) << w.sizex;
        EXPECT_LE(w.posy + w.sizey, 768) << w.sizey;
        for (ZuButton* b : {w.previousButton, w.nextButton, w.exitButton}) {
            if (!b->GetFlag(ZuControlFlag::Visible)) continue;
            EXPECT_GE(b->windowOriginX, 0);
            EXPECT_LE(b->windowOriginX + b->sizex, w.sizex);
            EXPECT_LE(b->windowOriginY + b->sizey, w.sizey);
        }
    };
    const auto pressReturn = [&] {
        walked.push_back(PageName(w));
        onScreen();
        Key(&w, 0x0D);
    };
    Step(pressReturn); // introduction
    Step(pressReturn); // setup type; it chooses the components
    Step([&] {
        ASSERT_EQ(PageName(w), "directories");
        auto* page = static_cast<ZuDirectorySetupPage*>(w.currentPage);
        ASSERT_EQ(page->edits.size(), 5u);
        ZuControl* previousHint = nullptr;
        for (size_t r = 0; r < page->edits.size(); ++r) {
            SCOPED_TRACE(r);
            ZuControl* label = Find(page, ("label" + U8(page->edits[r]->GetName())).c_str());
            ZuControl* hint = Find(page, ("info" + U8(page->edits[r]->GetName())).c_str());
            ASSERT_NE(label, nullptr);
            ASSERT_NE(hint, nullptr);
            // One row per directory: label, edit and Browse side by side in their columns,
            // the hint under the edit.
            EXPECT_EQ(label->windowOriginX, Find(page, "labelmain")->windowOriginX);
            EXPECT_EQ(page->edits[r]->windowOriginX, page->edits[0]->windowOriginX);
            EXPECT_EQ(page->browseButtons[r]->windowOriginX, page->browseButtons[0]->windowOriginX);
            EXPECT_LT(label->windowOriginX, page->edits[r]->windowOriginX);
            EXPECT_LT(page->edits[r]->windowOriginX, page->browseButtons[r]->windowOriginX);
            EXPECT_EQ(hint->windowOriginX, page->edits[r]->windowOriginX);
            EXPECT_GT(hint->windowOriginY, page->edits[r]->windowOriginY);
            // Browse keeps its own width; the edit has the rest of the row.
            EXPECT_LT(page->browseButtons[r]->sizex, page->sizex / 5);
            EXPECT_GT(page->edits[r]->sizex, 2 * page->browseButtons[r]->sizex);
            if (r > 0) {
                EXPECT_GT(label->windowOriginY, previousHint->windowOriginY);
            }
            previousHint = hint;
        }
        pressReturn();
    });
    Step([&] {
        ASSERT_EQ(PageName(w), "processing");
        EXPECT_EQ(Buttons(w), "oo-");
        pressReturn();
    });
    Step([&] {
        // No question: the installation goes on, and ends on the success page.
        EXPECT_EQ(Box(), nullptr);
        ASSERT_EQ(PageName(w), "processing");
        FinishInstall(w);
        ASSERT_EQ(PageName(w), "onsuccess");
        pressReturn();
    });
    Step([&] { w.CloseWithResult(7); });
    EXPECT_EQ(w.ShowModal(), 2);
    EXPECT_EQ(walked, (std::vector<std::string>{"onstart", "configuration", "directories", "processing",
                                                "onsuccess"}));
}

} // namespace
