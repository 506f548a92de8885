/*
 * Checks how the data folder is prepared when an older folder lies directly in the application
 * data folder, one level above the new place. Without a new folder the old one is moved; with
 * both, its content is copied over the new one and the old one deleted. A copy already made is
 * remembered while the old folder cannot be deleted, so later calls do not repeat it. Each test
 * works in its own temporary folder.
 */
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuFileSystemTesting.h"

#include "SystemTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

using ZuSystemTest::Utf8;
using ZuSystemTest::Z;

namespace {

// Uses lstat, so a symbolic link counts as present even when its target is missing.
bool There(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Answers 0 when the path cannot be read.
ino_t Inode(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Only the application data folder exists after SetUp. The old and new folders are left to the
// tests, because which of them exist decides what Prepare does.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        appData = dir.Path("appdata");
        previous = appData + "/Quillstone Brisca";
        result = appData + "/Quillstone/Quillstone Brisca";
        ASSERT_EQ(::mkdir(appData.c_str(), 0755), 0);
    }
    // The hook applies to the whole process; left in place, it would make deletions fail in later
    // tests.
    void TearDown() override { ZuSetDeleteTreeHook(nullptr); }
    // The style text marks which generation of the file ends up in the new folder.
    void MakePrevious(const std::string& style) {
        ASSERT_EQ(::mkdir(previous.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((previous + "/Presets").c_str(), 0755), 0);
        ZuTest::WriteFile(previous + "/Style.cfg", style);
        ZuTest::WriteFile(previous + "/Presets/a.xml", "<a/>");
    }
    std::string Prepare() {
        return Utf8(ZuFileSystem::PrepareDataFolder(Z(appData), "Quillstone", "Quillstone Brisca"));
    }

    ZuTest::TempDir dir;
    std::string appData, previous, result;
};

} // namespace

TEST_F(DataFolder, TheOlderFolderMovesWhole) {
    MakePrevious("old");
    // Has to be read before the call, since the path is gone afterwards. A rename keeps the inode
    // number, a copy would get another.
    ino_t inode = Inode(previous);
    EXPECT_EQ(Prepare(), result);
    EXPECT_FALSE(There(previous));
    EXPECT_EQ(Inode(result), inode); // moved, not copied
    EXPECT_EQ(ZuTest::ReadFile(result + "/Presets/a.xml"), "<a/>");
    EXPECT_EQ(Prepare(), result); // nothing left to move
}

TEST_F(DataFolder, WithBothFoldersTheOldContentIsCopiedOverOnce) {
    MakePrevious("old");
    ZuFileSystem::CreatePath(Z(result));
    ZuTest::WriteFile(result + "/Style.cfg", "new");
    ZuTest::WriteFile(result + "/GlobalConfiguration.xml", "kept");
    EXPECT_EQ(Prepare(), result);
    EXPECT_FALSE(There(previous));
    // For a name present in both folders the old file wins, while files found only in the new
    // folder stay.
    EXPECT_EQ(ZuTest::ReadFile(result + "/Style.cfg"), "old");
    EXPECT_EQ(ZuTest::ReadFile(result + "/GlobalConfiguration.xml"), "kept");
    EXPECT_EQ(ZuTest::ReadFile(result + "/Presets/a.xml"), "<a/>");
    EXPECT_FALSE(There(result + "/" + ZuFileSystem::kCopiedMarkerName));
}

// The old folder refuses to go: later calls must not copy it over files changed since.
TEST_F(DataFolder, ALingeringOldFolderIsNotCopiedAgain) {
    MakePrevious("old");
    ZuFileSystem::CreatePath(Z(result));
    // Answering false without deleting anything plays a folder that cannot be removed.
    ZuSetDeleteTreeHook([](const ZuString&) { return false; });
    EXPECT_EQ(Prepare(), result);
    EXPECT_TRUE(There(previous));
    EXPECT_EQ(ZuTest::ReadFile(result + "/Style.cfg"), "old");

    ZuTest::WriteFile(result + "/Style.cfg", "changed by the user");
    // A second copy would turn the user's text back into "old".
    EXPECT_EQ(Prepare(), result);
    EXPECT_EQ(ZuTest::ReadFile(result + "/Style.cfg"), "changed by the user");

    ZuSetDeleteTreeHook(nullptr);
    EXPECT_EQ(Prepare(), result); // the deletion is completed, still without a copy
    EXPECT_FALSE(There(previous));
    EXPECT_EQ(ZuTest::ReadFile(result + "/Style.cfg"), "changed by the user");
    // With the old folder gone there is nothing left to remember, so the marker goes too.
    EXPECT_FALSE(There(result + "/" + ZuFileSystem::kCopiedMarkerName));
}

TEST_F(DataFolder, AnOldFolderMadeAgainLaterIsCopiedAgain) {
    MakePrevious("old");
    ZuFileSystem::CreatePath(Z(result));
    ZuSetDeleteTreeHook([](const ZuString&) { return false; });
    Prepare();
    // An older version of the program writes its folder anew.
    ZuTest::RunCommand("rm -r '" + previous + "'");
    MakePrevious("written again");
    Prepare();
    EXPECT_EQ(ZuTest::ReadFile(result + "/Style.cfg"), "written again");
    EXPECT_TRUE(There(previous));
}

TEST_F(DataFolder, NamesThatAreNoSingleLevelMoveNothing) {
    ZuTest::WriteFile(appData + "/other.cfg", "stays");
    // Joined to the application data folder, "." would name that folder itself and ".." its
    // parent. Treating either as the old folder would carry other.cfg away.
    for (const char* module : {"", ".", "..", "a/b"}) {
        std::string got = Utf8(ZuFileSystem::PrepareDataFolder(Z(appData), "Quillstone", Z(module)));
        EXPECT_EQ(ZuTest::ReadFile(appData + "/other.cfg"), "stays") << module;
        EXPECT_TRUE(There(appData + "/Quillstone")) << module;
        (void)got;
    }
    // An empty module name leaves out the last level, without a trailing slash.
    EXPECT_EQ(Utf8(ZuFileSystem::PrepareDataFolder(Z(appData), "Quillstone", "")), appData + "/Quillstone");
}

TEST_F(DataFolder, FailuresAreSwallowedAndTheUserFolderIsTheDefault) {
    // A regular file where the folder should be makes creating anything below it fail. The path is
    // still answered and no exception comes out.
    std::string file = dir.Path("file");
    ZuTest::WriteFile(file, "");
    EXPECT_EQ(Utf8(ZuFileSystem::PrepareDataFolder(Z(file), "Quillstone", "M")), file + "/Quillstone/M");

    // Under the XDG configuration folder of the (temporary) home.
    ZuString userData = ZuFileSystem::GetSystemPath(ZuFileSystem::PathUserData);
    std::string got = Utf8(ZuFileSystem::PrepareDataFolder(userData, "Quillstone", "Quillstone Brisca"));
    EXPECT_EQ(got, Utf8(userData) + "/Quillstone/Quillstone Brisca");
    EXPECT_TRUE(ZuFileSystem::IsDirectory(Z(got)));
    // The variable must be set in the test's environment, since a string cannot be built from a
    // null pointer.
    EXPECT_EQ(Utf8(userData), std::string(std::getenv("XDG_CONFIG_HOME")));
}
