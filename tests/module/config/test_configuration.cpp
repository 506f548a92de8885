/*
 * Exercises the plugin and the global configuration through their static getters and setters, and
 * compares the results with the XML files on disk. The fixture points the environment at a
 * temporary folder of its own for each test, and the file names follow from that. Written files
 * are read back by Python's parser as well as by the getters, so a mistake shared by the library's
 * writer and reader still shows. The last tests turn to threads writing at once, a folder that
 * cannot be written and a lock held elsewhere.
 */
#include "module/config/ZuConfiguration.h"

#include "core/ZuException.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "values/ZuEnumIdentifiers.h"

#include <gtest/gtest.h>

#include "ZuTestSupport.h"
#include "ZuStringTestSupport.h"

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

using ZuTest::Utf8;

// The root's name and attributes as Python's XML parser sees them, one "name=value" a line.
std::string Parsed(const std::string& path) {
    // The attributes are sorted, so their order in the file does not matter to a comparison.
    // Children appear by tag alone and after the attributes; their contents are not shown.
    return ZuTest::RunPython("import sys, xml.etree.ElementTree as E\n"
                             "r = E.parse(sys.stdin.buffer).getroot()\n"
                             "print(r.tag)\n"
                             "for k in sorted(r.attrib): print(k + '=' + r.attrib[k])\n"
                             "for c in r: print('child ' + c.tag)\n",
                             ZuTest::ReadFile(path));
}

// Both files live below a temporary application-data folder; the real home is never touched.
class Configuration : public ::testing::Test {
protected:
    void SetUp() override {
        // The old values are saved before they are overwritten, and the new ones are in place
        // before the module is ensured, so whatever it reads from them already leads to the
        // temporary folder.
        Keep("XDG_CONFIG_HOME", savedConfig_);
        Keep("HOME", savedHome_);
        ::setenv("XDG_CONFIG_HOME", dir_.Path("config").c_str(), 1);
        ::setenv("HOME", dir_.Path("home").c_str(), 1);
        ZuEnsureModule();
        ASSERT_NE(ZuGetModule(), nullptr);
    }
    void TearDown() override {
        Restore("XDG_CONFIG_HOME", savedConfig_);
        Restore("HOME", savedHome_);
    }

    std::string PluginFile() { return Utf8(ZuPluginConfiguration::GetFileName()); }
    std::string GlobalFile() { return Utf8(ZuGlobalConfiguration::GetFileName()); }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    void WritePlugin(const std::string& xml) {
        // A test that has written nothing yet has no such folder; the call does nothing if it is
        // there.
        std::filesystem::create_directories(dir_.Path("config"));
        ZuTest::WriteFile(PluginFile(), xml);
    }

    ZuTest::TempDir dir_;

private:
    static void Keep(const char* name, std::optional<std::string>& saved) {
        // The text is copied, since a later setenv may invalidate the pointer getenv gave. An
        // unset variable leaves saved empty, and Restore then unsets it again instead of setting
        // it to an empty text.
        if (const char* v = std::getenv(name)) saved = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) ::setenv(name, saved->c_str(), 1);
        else ::unsetenv(name);
    }
    std::optional<std::string> savedConfig_, savedHome_;
};

} // namespace

TEST_F(Configuration, FilesArePlacedInTheApplicationDataAndModuleFolders) {
    EXPECT_EQ(PluginFile(), dir_.Path("config") + "/ZuPluginConfiguration.xml");
    const std::string global = GlobalFile();
    EXPECT_EQ(global, Utf8(ZuModule::GetDataPathOf(*ZuGetModule())) + "/GlobalConfiguration.xml");
    // The slash in the prefix keeps a sibling folder whose name merely begins with "config" from
    // passing.
    EXPECT_EQ(global.rfind(dir_.Path("config") + "/", 0), 0u) << global;
}

TEST_F(Configuration, WithoutFilesEveryValueHasItsDefaultAndNothingIsWritten) {
    EXPECT_FALSE(ZuPluginConfiguration::IsSurroundEnabled());
    EXPECT_TRUE(ZuPluginConfiguration::IsConfirmationEnabled());
    // With nothing stored, the argument has to keep what the caller put in it. Both starting
    // values are tried, because a loader that wrote a fixed default would pass one of them.
    for (bool flag : {false, true}) {
        bool tablet = flag;
        ZuPluginConfiguration::LoadTabletMode(tablet);
        EXPECT_EQ(tablet, flag);
    }
    ZuVector2DT<int> size = ZuGlobalConfiguration::GetDefaultSize("P");
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
    ZuString mode;
    EXPECT_FALSE(ZuGlobalConfiguration::GetEditorMode(mode));
    ZuXMLItem settings;
    EXPECT_FALSE(ZuGlobalConfiguration::LoadDefaultSettings(settings));
    // Looking values up must not create the files.
    EXPECT_FALSE(Exists(PluginFile()));
    EXPECT_FALSE(Exists(GlobalFile()));
}

TEST_F(Configuration, EachSetterWritesAValidFileHoldingOnlyItsValue) {
    struct Case {
        // The lambdas capture nothing, so they convert to plain function pointers and fit in the
        // table.
        void (*set)();
        bool global;
        const char* expected;
    } cases[] = {
        {[] { ZuPluginConfiguration::SetSurroundEnabled(true); }, false, "Configuration\nSurround=1\n"},
        {[] { ZuPluginConfiguration::SetConfirmationEnabled(false); }, false, "Configuration\nConfirmationEnabled=0\n"},
        {[] { ZuPluginConfiguration::SaveTabletMode(true); }, false, "Configuration\nTabletMode=1\n"},
        {[] { ZuGlobalConfiguration::SetDefaultSize("P", {900, 600}); }, true, "Configuration\nDefaultSizeP=900,600\n"},
        {[] { ZuGlobalConfiguration::SetEditorMode("Knobs"); }, true, "Configuration\nEditorMode=Knobs\n"},
    };
    for (const Case& c : cases) {
        // Both files go before each setter, so the expected text can name a single attribute. A
        // value kept in memory from an earlier case would show up as an extra line.
        std::filesystem::remove(PluginFile());
        std::filesystem::remove(GlobalFile());
        c.set();
        const std::string path = c.global ? GlobalFile() : PluginFile();
        ASSERT_TRUE(Exists(path)) << c.expected;
        EXPECT_FALSE(Exists(c.global ? PluginFile() : GlobalFile())) << c.expected;
        EXPECT_EQ(Parsed(path), c.expected);
        ZuTest::RunCommand("xmllint --noout '" + path + "'");
        EXPECT_EQ(ZuTest::ReadFile(path).rfind("<?xml", 0), 0u);
    }
    // Read back.
    ZuPluginConfiguration::SetSurroundEnabled(true);
    EXPECT_TRUE(ZuPluginConfiguration::IsSurroundEnabled());
    ZuPluginConfiguration::SetConfirmationEnabled(false);
    EXPECT_FALSE(ZuPluginConfiguration::IsConfirmationEnabled());
    ZuPluginConfiguration::SaveTabletMode(true);
    bool tablet = false;
    ZuPluginConfiguration::LoadTabletMode(tablet);
    EXPECT_TRUE(tablet);
    ZuGlobalConfiguration::SetDefaultSize("P", {900, 600});
    ZuVector2DT<int> size = ZuGlobalConfiguration::GetDefaultSize("P");
    EXPECT_EQ(size.x, 900);
    EXPECT_EQ(size.y, 600);
    // Sizes are kept by name: storing one for P leaves Q at its default of 0.
    EXPECT_EQ(ZuGlobalConfiguration::GetDefaultSize("Q").x, 0);
    // Values of one file stay beside each other.
    EXPECT_EQ(Parsed(PluginFile()), "Configuration\nConfirmationEnabled=0\nSurround=1\nTabletMode=1\n");
}

TEST_F(Configuration, HandWrittenValuesAreReadAsTheirNumbersLowestByte) {
    // The number is cut to its lowest byte before it is tested: 256 is 0x100 and gives 0, 257 is
    // 0x101 and gives 1. A text that is no number counts as 0.
    struct Case {
        const char* value;
        bool surround;
    } cases[] = {{"1", true}, {"2", true}, {"256", false}, {"257", true}, {"0", false}, {"x", false}};
    for (const Case& c : cases) {
        WritePlugin(std::string("<?xml version=\"1.0\"?>\n<Settings Surround=\"") + c.value + "\" Other=\"kept\"/>\n");
        EXPECT_EQ(ZuPluginConfiguration::IsSurroundEnabled(), c.surround) << c.value;
    }
    // A root of another name is read all the same and written back as "Configuration".
    ZuPluginConfiguration::SetConfirmationEnabled(true);
    // The file is the one from the last case. Its "x" comes back as text, not as the 0 it was read
    // as, and the unknown attribute survives: a change rewrites the whole document but alters only
    // its own value.
    EXPECT_EQ(Parsed(PluginFile()), "Configuration\nConfirmationEnabled=1\nOther=kept\nSurround=x\n");
}

TEST_F(Configuration, EditorModeAndSizeTextsAreParsedAsStored) {
    // The test writes this file itself, so the module's folder has to be made first.
    std::filesystem::create_directories(std::filesystem::path(GlobalFile()).parent_path());
    struct Case {
        const char* mode;
        int32_t parsed;
    } cases[] = {{"KNOBS", 1}, {"Knobs", 1}, {"sliders", 0}, {"Faders", 0}, {"", 0}};
    // Upper and lower case do not matter for "knobs", which gives 1; the other texts here, unknown
    // or empty, give 0.
    for (const Case& c : cases) {
        ZuTest::WriteFile(GlobalFile(), std::string("<Configuration EditorMode=\"") + c.mode +
                                            "\" DefaultSizeP=\"640;480\" DefaultSizeQ=\"640x480\"/>");
        ZuString mode;
        // An empty attribute still counts as stored, so the answer is true for it too, unlike when
        // there is no file.
        ASSERT_TRUE(ZuGlobalConfiguration::GetEditorMode(mode));
        EXPECT_EQ(Utf8(mode), c.mode);
        EXPECT_EQ(ParseEditorMode(mode), c.parsed) << c.mode;
    }
    ZuVector2DT<int> semicolon = ZuGlobalConfiguration::GetDefaultSize("P");
    EXPECT_EQ(semicolon.x, 640);
    EXPECT_EQ(semicolon.y, 480);
    // "x" is no separator: the first number ends there and the second stays 0, while the semicolon
    // above is accepted like the comma.
    ZuVector2DT<int> partial = ZuGlobalConfiguration::GetDefaultSize("Q");
    EXPECT_EQ(partial.x, 640);
    EXPECT_EQ(partial.y, 0);
    // Sizes are written with a comma, with the sign kept and no grouping of digits.
    EXPECT_EQ(Utf8(ZuSizeToText({-5, 1234567})), "-5,1234567");
}

TEST_F(Configuration, ABrokenFileReadsAsEmptyAndIsReplacedOnlyByAChange) {
    // The element "open" is never closed, so the document is malformed although its Surround
    // attribute could be made out. The value must not be used.
    const std::string broken = "<?xml version=\"1.0\"?>\n<Configuration Surround=\"1\"><open>";
    WritePlugin(broken);
    EXPECT_FALSE(ZuPluginConfiguration::IsSurroundEnabled());
    EXPECT_TRUE(ZuPluginConfiguration::IsConfirmationEnabled());
    ZuXMLItem item;
    ZuPluginConfiguration::Load(item);
    EXPECT_EQ(Utf8(item.Name()), "Configuration");
    EXPECT_EQ(item.GetAttributes().Count(), 0);
    EXPECT_EQ(item.GetChildCount(), 0);
    // Three reads have taken place by now, and none may have altered the file.
    EXPECT_EQ(ZuTest::ReadFile(PluginFile()), broken);

    ZuPluginConfiguration::SetConfirmationEnabled(false);
    // Surround is missing here: the change starts from an empty document and salvages nothing from
    // the broken one.
    EXPECT_EQ(Parsed(PluginFile()), "Configuration\nConfirmationEnabled=0\n");
    // Nothing but the file and its lock is left in the folder.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path("config"))) {
        const std::string name = e.path().filename().string();
        // The prefix also matches names with something added, such as the ".lock" beside the file.
        // A temporary file left behind under such a name would make the count 3.
        if (name.rfind("ZuPluginConfiguration.xml", 0) == 0) ++entries;
    }
    EXPECT_LE(entries, 2);
}

TEST_F(Configuration, DefaultSettingsAreStoredCompressedAndReadBack) {
    // Stored first, to show that adding the settings keeps the attributes already in the file.
    ZuGlobalConfiguration::SetEditorMode("Sliders");
    ZuXMLItem settings("Settings");
    // Characters that XML has to escape, so the round trip covers escaping on the way out and
    // back.
    settings.SetAttribute("Preset", "Warm & <loud>");
    settings.SetAttributeInt("Version", 7);
    // The constructor attaches the item to its parent, which is how it comes to be found in the
    // loaded document below.
    ZuXMLItem* band = new ZuXMLItem("Band", &settings);
    band->SetAttributeDouble("Gain", 0.25);
    ZuGlobalConfiguration::StoreDefaultSettings(settings);
    EXPECT_EQ(Parsed(GlobalFile()), "Configuration\nEditorMode=Sliders\nchild DefaultSettings\n");

    ZuXMLItem loaded;
    ASSERT_TRUE(ZuGlobalConfiguration::LoadDefaultSettings(loaded));
    EXPECT_EQ(Utf8(loaded.Name()), "Settings");
    EXPECT_EQ(Utf8(loaded.GetAttributeOrEmpty("Preset")), "Warm & <loud>");
    EXPECT_EQ(Utf8(loaded.GetAttributeOrEmpty("Version")), "7");
    ASSERT_NE(loaded.FindSubItem("Band"), nullptr);

    // Storing again replaces the document, keeping one child.
    settings.SetAttributeInt("Version", 8);
    ZuGlobalConfiguration::StoreDefaultSettings(settings);
    EXPECT_EQ(Parsed(GlobalFile()), "Configuration\nEditorMode=Sliders\nchild DefaultSettings\n");
    // loaded still holds the first document, so this also shows that loading replaces the old
    // version number.
    ASSERT_TRUE(ZuGlobalConfiguration::LoadDefaultSettings(loaded));
    EXPECT_EQ(Utf8(loaded.GetAttributeOrEmpty("Version")), "8");
}

TEST_F(Configuration, ChangesOfWritersAtOnceAreAllKept) {
    // Each writer reads, changes one value and writes. Without the lock a writer that read
    // before another's change writes the old value back, which the other then reads.
    constexpr int kRounds = 100;
    std::atomic<int> lost{0};
    // Each thread alternates a value that no other thread touches, so reading back anything but
    // what it has just set means another writer's save overwrote it. The last round is i = 99,
    // which sets true, so all three values end as 1.
    auto writer = [&](void (*set)(bool), bool (*get)()) {
        for (int i = 0; i < kRounds; ++i) {
            set(i % 2 == 1);
            if (get() != (i % 2 == 1)) ++lost;
        }
    };
    // Gives the tablet mode, which is loaded through a reference, the same form of getter as the
    // other two. The unary plus below turns the lambda into the function pointer writer takes.
    auto tablet = [] {
        bool flag = false;
        ZuPluginConfiguration::LoadTabletMode(flag);
        return flag;
    };
    std::thread a(writer, ZuPluginConfiguration::SetSurroundEnabled, ZuPluginConfiguration::IsSurroundEnabled);
    std::thread b(writer, ZuPluginConfiguration::SetConfirmationEnabled, ZuPluginConfiguration::IsConfirmationEnabled);
    std::thread c(writer, ZuPluginConfiguration::SaveTabletMode, +tablet);
    a.join();
    b.join();
    c.join();
    // The counter catches losses on the way; the file compared next shows that the final values of
    // all three threads stand together.
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(Parsed(PluginFile()), "Configuration\nConfirmationEnabled=1\nSurround=1\nTabletMode=1\n");
}

TEST_F(Configuration, SavingWhereNoFileCanBeWrittenRaises) {
    // The application-data "folder" is a file: the configuration cannot be written there.
    ZuTest::WriteFile(dir_.Path("config"), "not a folder");
    try {
        ZuPluginConfiguration::SetSurroundEnabled(true);
        // Reached only if the setter returns without raising.
        ADD_FAILURE();
    } catch (const ZuException&) {
    }
    EXPECT_FALSE(ZuPluginConfiguration::IsSurroundEnabled());
}

TEST_F(Configuration, AChangeThatCannotHaveTheLockKeepsTheFileAndIsWrittenByTheNextChange) {
    ZuPluginConfiguration::SetConfirmationEnabled(false);
    // Compared byte for byte later, so even a rewrite with equal values but another layout would
    // be noticed.
    const std::string before = ZuTest::ReadFile(PluginFile());
    // Another writer holds the lock the whole time.
    const std::string lockPath = PluginFile() + ".lock";
    // flock locks belong to the open file description, so this separate descriptor shuts out the
    // setter although both are in one process.
    const int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Shortens the time a setter waits for the lock, so that the two refused changes below fail
    // quickly.
    ZuSetConfigurationLockWait(100);
    try {
        ZuPluginConfiguration::SetSurroundEnabled(true);
        ADD_FAILURE() << "no error";
    } catch (const ZuException& e) {
        EXPECT_EQ(e.Code(), ZuException::OpenError);
        EXPECT_EQ(Utf8(e.Message()), "Configuration file \"" + PluginFile() + "\" is locked by another writer.");
    }
    // A second refused change, to another value: both have to be remembered, not just the latest.
    EXPECT_THROW(ZuPluginConfiguration::SaveTabletMode(true), ZuException);
    EXPECT_EQ(ZuTest::ReadFile(PluginFile()), before);
    ::close(held);
    // The wait is a setting of the whole process, so the usual one is put back for whatever runs
    // next. Closing the only descriptor just before has released the lock.
    ZuSetConfigurationLockWait(ZuConfigurationLockWaitMs);
    // The values the refused changes set arrive with the next one.
    ZuPluginConfiguration::SetConfirmationEnabled(true);
    EXPECT_EQ(Parsed(PluginFile()), "Configuration\nConfirmationEnabled=1\nSurround=1\nTabletMode=1\n");
    // And only once: a later change of the same value is not undone by them.
    ZuPluginConfiguration::SetSurroundEnabled(false);
    // If the refused Surround=1 were still kept after it was written, this unrelated change would
    // bring it back over the 0 set just before.
    ZuPluginConfiguration::SetConfirmationEnabled(false);
    EXPECT_EQ(Parsed(PluginFile()), "Configuration\nConfirmationEnabled=0\nSurround=0\nTabletMode=1\n");
}
