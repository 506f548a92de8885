// Shortcuts as desktop entries: the definition's walk into the menu and desktop folders of a
// temporary home, every entry checked by desktop-file-validate, and their removal.

#include "ZuInstallerTestSupport.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "installer/ZuShellLink.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Loads a definition from text the same way a file would load. The stream is attached to the bytes
// of xml and dies inside this call, so the caller may pass a temporary string.
std::unique_ptr<ZuXMLItem> Parse(const std::string& xml) {
    auto root = std::make_unique<ZuXMLItem>();
    ZuMemoryStream in;
    in.AttachBuffer(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int32_t>(xml.size()));
    root->LoadFromStream(in);
    return root;
}

// Merges the tool's error output into the compared text, so a warning fails the check as much as a
// bad status does. The assertion on the missing file leaves only this helper; the calling test
// goes on with its next entry, and the trace names the file concerned. The path stands between
// single quotes, so it must not contain one itself.
void ExpectValid(const std::string& file) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(Exists(file));
    // No output and status 0 is a valid entry.
    EXPECT_EQ(ZuTest::RunCommand("desktop-file-validate '" + file + "' 2>&1; echo status=$?"), "status=0\n");
}

// Gives each test a home of its own and names the folders in it. Main() is only a name here: a
// test that needs targets has to create the folder and the files first.
class Shortcuts : public ::testing::Test {
protected:
    ZuInstallerTest::ScopedHome home;
    std::string Apps() const { return home.Home() + "/.local/share/applications"; }
    std::string Desktop() const { return home.Home() + "/Desktop"; }
    std::string Main() const { return home.Path("main"); }
    // Builds the context that CreateAll and RemoveAll both take. The callback turns
    // "{main}/setup.exe" into the full path below Main(). It captures the fixture, so a context
    // must not outlive the test that made it.
    ZuShortcuts::Context Context(bool admin = false) const {
        ZuShortcuts::Context c;
        c.adminRights = admin;
        c.mainDirectory = Z(Main());
        c.expandPathMacros = [this](const ZuString& s) {
            ZuString out = s;
            out.Replace(ZuString("{main}"), Z(Main()));
            return out;
        };
        return c;
    }
};

// Runs one definition through creation and then through removal, so the second half depends on
// what the first half left on disk. RemoveAll gets the same tree and the same programs folder,
// because it finds the entries by walking the definition again.
TEST_F(Shortcuts, TheDefinitionBecomesValidEntries) {
    // The targets must exist before CreateAll runs, since a shortcut to a missing file is skipped.
    // "{main}/missing" is left out on purpose.
    mkdir(Main().c_str(), 0755);
    ZuInstallerTest::WriteBytes(Main() + "/setup.exe", "x");
    // The space and the dollar sign in this name force the quoting and escaping that is checked on
    // the Exec line of "Tool".
    ZuInstallerTest::WriteBytes(Main() + "/My Tool $1", "x");
    auto root = Parse(R"(<install name="Brisca"><shortcutdirectory name="Brisca">)"
                      R"(<shortcut name="Update" preset="update">Look for updates</shortcut>)"
                      R"(<shortcut name="Uninstall" preset="UNINSTALL"/>)"
                      R"(<shortcut name="Odd" preset="other"/>)"
                      R"(<shortcut name="Site" destination="http://example.invalid/brisca">ignored</shortcut>)"
                      R"(<shortcut name="Tool" destination="{main}/My Tool $1" arguments="--rate 100% x"/>)"
                      R"(<shortcut name="Gone" destination="{main}/missing"/>)"
                      R"(<shortcut name="OnDesk" destination="{main}/setup.exe" desktop="1"/>)"
                      R"(<shortcutdirectory name="Inner"><shortcut name="Gone2" destination="{main}/missing"/></shortcutdirectory>)"
                      R"(</shortcutdirectory></install>)");
    ZuShortcuts::CreateAll(Context(), Z(Apps()), *root);
    const std::string dir = Apps() + "/Brisca";
    for (const char* name : {"Update", "Uninstall", "Site", "Tool"}) ExpectValid(dir + "/" + name + ".desktop");
    ExpectValid(Desktop() + "/OnDesk.desktop");
    // The whole file is compared, so the order of the keys counts too. The preset becomes the
    // argument of setup.exe, and the text inside the shortcut element becomes the Comment.
    EXPECT_EQ(ZuInstallerTest::ReadBytes(dir + "/Update.desktop"),
              "[Desktop Entry]\nType=Application\nName=Update\nExec=" + Main() + "/setup.exe update\nPath=" + Main() +
                  "\nComment=Look for updates\nTerminal=false\n");
    // Presets are matched without regard to case, but the argument keeps the spelling of the
    // definition, here in capitals.
    EXPECT_NE(ZuInstallerTest::ReadBytes(dir + "/Uninstall.desktop").find("setup.exe UNINSTALL\n"), std::string::npos);
    // A web address makes a Link entry instead of an Application. The element's text "ignored"
    // does not show up, because the full comparison leaves no room for a Comment key.
    EXPECT_EQ(ZuInstallerTest::ReadBytes(dir + "/Site.desktop"),
              "[Desktop Entry]\nType=Link\nName=Site\nURL=http://example.invalid/brisca\n");
    // Quoted with its reserved characters escaped (then the backslashes of the value itself);
    // the percent sign doubled.
    EXPECT_NE(ZuInstallerTest::ReadBytes(dir + "/Tool.desktop")
                  .find("Exec=\"" + Main() + "/My Tool \\\\$1\" --rate 100%% x\n"),
              std::string::npos);
    // An unknown preset has no target; a missing target is skipped; desktop ones only there.
    for (const char* name : {"Odd", "Gone", "OnDesk"}) EXPECT_FALSE(Exists(dir + "/" + name + ".desktop")) << name;
    // A folder is made for its element even when no shortcut in it could be created.
    EXPECT_TRUE(Exists(dir + "/Inner"));
    EXPECT_FALSE(Exists(dir + "/Inner/Gone2.desktop"));

    // Removal: an entry already gone is passed over, the emptied folders go, one holding a
    // stranger's file stays.
    unlink((dir + "/Tool.desktop").c_str());
    // This file is not in the definition. It keeps the "Brisca" folder from being empty after the
    // entries are gone.
    ZuInstallerTest::WriteBytes(dir + "/stranger.txt", "s");
    ZuShortcuts::RemoveAll(Context(), Z(Apps()), *root);
    for (const char* name : {"Update", "Uninstall", "Site"}) EXPECT_FALSE(Exists(dir + "/" + name + ".desktop"));
    EXPECT_FALSE(Exists(Desktop() + "/OnDesk.desktop"));
    // Nothing was ever put into "Inner", so it counts as emptied and goes, while its parent stays
    // for the stranger's file.
    EXPECT_FALSE(Exists(dir + "/Inner"));
    EXPECT_TRUE(Exists(dir + "/stranger.txt"));
}

// With administrator rights the entries go to the folders shared by all users. The fixture's home
// redirects these as well, so the test writes below home.System() and not into the real
// /usr/share.
TEST_F(Shortcuts, AllUsersGoToTheMachineFolders) {
    mkdir(Main().c_str(), 0755);
    ZuInstallerTest::WriteBytes(Main() + "/setup.exe", "x");
    auto root = Parse(R"(<install><shortcutdirectory name="B"><shortcut name="U" preset="uninstall"/>)"
                      R"(</shortcutdirectory></install>)");
    EXPECT_EQ(ZuShortcuts::ProgramsFolder(true), Z(home.System() + "/usr/share/applications"));
    ZuShortcuts::CreateAll(Context(true), ZuShortcuts::ProgramsFolder(true), *root);
    ExpectValid(home.System() + "/usr/share/applications/B/U.desktop");
}

// A desktop entry holds one key per line, so a line break inside a value would start a further
// key. The cases put a break into the target, the arguments and the description in turn; the last
// one has no target at all.
TEST_F(Shortcuts, ValuesThatWouldAddKeysAreRefused) {
    // The link is named without its extension. Create adds ".desktop", which is why the check at
    // the end of the loop looks for that name.
    const std::string link = home.Path("x");
    struct Case {
        const char *target, *arguments, *description;
    } cases[] = {{"/bin/true\nExec=evil", "", ""}, {"/bin/true", "a\nb", ""}, {"/bin/true", "", "one\r\nTerminal=true"},
                 {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        try {
            ZuShellLink::Create(Z(c.target), Z(link), Z(c.arguments), Z(c.description));
            ADD_FAILURE() << "not refused";
        } catch (const ZuException& e) {
            const ZuSharedBuffer m = e.Message().ToUTF8(false);
            // The prefix is exactly 30 characters long, the space at its end included. The rest of
            // the message varies with the temporary folder and is not compared.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), 30), "Could not create file link at ");
        }
        EXPECT_FALSE(Exists(link + ".desktop"));
    }
    // A name from the payload that climbs out of its folder is refused before anything is made.
    auto root = Parse(R"(<install><shortcutdirectory name="../../escape"/></install>)");
    // From <home>/.local/share/applications two steps up lead to <home>/.local, so a folder made
    // by mistake would be <home>/.local/escape, the path checked next.
    EXPECT_THROW(ZuShortcuts::CreateAll(Context(), Z(Apps()), *root), ZuException);
    EXPECT_FALSE(Exists(home.Home() + "/.local/escape"));
}

} // namespace
