/*
 * Checks ZuFileSystem's listings, tree copies, deletions, renames, single-entry calls and system
 * paths on real files in temporary folders. Several expected results come from outside tools:
 * Python for listings, diff for copied trees and md5sum for contents. The Tree fixture builds a
 * small tree with a link that leads out of it, which shows whether a call enters links or treats
 * them as entries. The other tests build their own files, and one forks children that are killed
 * in the middle of a copy. Errors are mostly compared by their full text, which names the path and
 * ends with the system's description.
 */
#include "core/system/ZuFileSystem.h"

#include "core/system/ZuPath.h"
#include "SystemTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using ZuSystemTest::MessageOf;
using ZuSystemTest::ScopedEnvironment;
using ZuSystemTest::Utf8;
using ZuSystemTest::Z;

namespace {

// A fatal assertion leaves only this helper, not the calling test, which goes on with the failure
// recorded.
void MakeDir(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }
void Link(const std::string& target, const std::string& at) { ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at; }
// lstat looks at the link itself, so a dangling link counts as there. The deletion tests need this
// to tell a removed link from a link whose target is gone.
bool PathThere(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The newline that ends the last line adds no empty item: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> ToVector(const ZuStringList& list) {
    std::vector<std::string> out;
    for (const ZuString& s : list) out.push_back(Utf8(s));
    return out;
}

// root/ with files of mixed case and extensions, a hidden file, nested and empty folders,
// a link to a folder outside and a link to a file inside.
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.Path("root");
        outside = dir.Path("outside");
        MakeDir(root);
        MakeDir(outside);
        ZuTest::WriteFile(outside + "/secret.wav", "outside");
        // These four files hold their own names as content, so a copy test can tell which file a
        // text came from.
        for (const char* f : {"Alpha.txt", "beta.WAV", ".hidden", "gamma.wav"}) ZuTest::WriteFile(root + "/" + f, f);
        MakeDir(root + "/sub");
        ZuTest::WriteFile(root + "/sub/one.wav", "1");
        ZuTest::WriteFile(root + "/sub/Two.txt", "2");
        MakeDir(root + "/sub/deeper");
        ZuTest::WriteFile(root + "/sub/deeper/three.WAV", "3");
        MakeDir(root + "/empty");
        // Both links hold absolute targets, so a copied link still leads to the original place and
        // not into the copy.
        Link(outside, root + "/linkdir");
        Link(root + "/Alpha.txt", root + "/linkfile.txt");
    }

    ZuTest::TempDir dir;
    std::string root, outside;
};

} // namespace

TEST_F(Tree, FlatListingMatchesListdirSorted) {
    ZuStringList out;
    // An empty third argument leaves the items as full paths. The recursive test passes the root
    // there and gets paths relative to it.
    ZuFileSystem::FindFiles(true, true, ZuString(), Z(root), false, out);
    std::string expected = ZuTest::RunPython(
        "import os,sys\nr=sys.argv[1] if len(sys.argv)>1 else input()\n"
        "for n in sorted(os.listdir(r), key=str.lower): print(r+'/'+n)\n",
        root + "\n");
    // Neither side is sorted here, so the order of the listing is checked along with its content.
    EXPECT_EQ(ToVector(out), Lines(expected));
}

TEST_F(Tree, RecursiveListingMatchesWalkDepthFirst) {
    ZuStringList out;
    ZuFileSystem::FindFiles(true, true, Z(root), Z(root), true, out);
    std::vector<std::string> ours = ToVector(out);
    // os.walk lists a linked folder among the folders and does not enter it either.
    std::string expected = ZuTest::RunPython(
        "import os\nr=input()\n"
        "for d,ds,fs in os.walk(r):\n"
        "  for n in ds+fs: print(os.path.relpath(os.path.join(d,n), r))\n",
        root + "\n");
    // Siblings may come in another order from os.walk, so the content is compared through sorted
    // copies. The unsorted list is kept for the order check below.
    std::vector<std::string> theirs = Lines(expected), sorted = ours;
    std::sort(theirs.begin(), theirs.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, theirs);
    // Depth-first: a folder's item comes right before its content.
    for (size_t i = 0; i < ours.size(); ++i) {
        // An item without a slash lies directly in the root, which is not listed itself, so it has
        // no parent to look for. For "sub/deeper/three.WAV" the parent is "sub/deeper", which must
        // be in the list at a smaller index.
        size_t slash = ours[i].rfind('/');
        if (slash == std::string::npos) continue;
        auto parent = std::find(ours.begin(), ours.end(), ours[i].substr(0, slash));
        ASSERT_NE(parent, ours.end()) << ours[i];
        EXPECT_LT(parent - ours.begin(), static_cast<long>(i));
    }
    // This item would appear if the listing had entered the linked folder.
    EXPECT_EQ(std::count(ours.begin(), ours.end(), "linkdir/secret.wav"), 0);
}

TEST_F(Tree, FilterAndFileOnlyListings) {
    ZuFileSystem::ExtensionFilter filter;
    // Extensions are given without dots and separated by ';'. They match without regard to case,
    // since beta.WAV and three.WAV pass. Folders are still entered although the filter names no
    // folder and the first flag keeps them out of the list.
    filter.AddSet(ZuString("wav;flac"));
    ZuStringList out;
    ZuFileSystem::FindFiles(false, true, Z(root), Z(root), true, out, &filter);
    std::vector<std::string> ours = ToVector(out);
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, (std::vector<std::string>{"beta.WAV", "gamma.wav", "sub/deeper/three.WAV", "sub/one.wav"}));

    // A file path lists itself, through the filter.
    ZuStringList single;
    // Both calls add to the same list. Only gamma.wav is in it at the end, so the second call
    // neither clears the list nor adds Alpha.txt, which the filter refuses even when its path is
    // given directly.
    ZuFileSystem::FindFiles(false, true, ZuString(), Z(root + "/gamma.wav"), false, single, &filter);
    ZuFileSystem::FindFiles(false, true, ZuString(), Z(root + "/Alpha.txt"), false, single, &filter);
    EXPECT_EQ(ToVector(single), (std::vector<std::string>{root + "/gamma.wav"}));
}

TEST_F(Tree, PredicateSkipsFolders) {
    struct NotSub : ZuFileSystem::FolderPredicate {
        // Only the last part of the path is compared, so a folder named sub would be refused at
        // any depth.
        bool Accept(const ZuString& folder) override { return !(ZuPath::GetFileName(folder) == "sub"); }
    } predicate;
    ZuStringList out;
    ZuFileSystem::FindFiles(true, true, Z(root), Z(root), true, out, nullptr, &predicate);
    std::vector<std::string> ours = ToVector(out);
    EXPECT_NE(std::find(ours.begin(), ours.end(), "sub"), ours.end()); // listed, not entered
    EXPECT_EQ(std::find(ours.begin(), ours.end(), "sub/one.wav"), ours.end());
}

TEST_F(Tree, FileListEntriesAndErrors) {
    ZuFileSystem::DirectoryIterator list(Z(root), true, true);
    ZuFileSystem::Entry e;
    std::set<std::string> folders, links;
    int count = 0;
    // The same Entry is filled again by each step, so the names are copied into the sets before
    // the next one.
    while (list.Next(e)) {
        ++count;
        EXPECT_NE(Utf8(e.name), ".");
        EXPECT_NE(Utf8(e.name), "..");
        // The two flags are independent: linkdir has both because its target is a folder, while
        // linkfile.txt is only a link.
        if (e.directory) folders.insert(Utf8(e.name));
        if (e.link) links.insert(Utf8(e.name));
    }
    // The eight are the four files, the folders sub and empty, and the two links. The hidden file
    // counts, and what lies inside sub does not.
    EXPECT_EQ(count, 8);
    EXPECT_EQ(folders, (std::set<std::string>{"empty", "linkdir", "sub"}));
    EXPECT_EQ(links, (std::set<std::string>{"linkdir", "linkfile.txt"}));

    // An empty path stands for the list of roots, which here holds the single entry "/".
    ZuFileSystem::DirectoryIterator roots(ZuString(), true, false);
    ASSERT_TRUE(roots.Next(e));
    EXPECT_EQ(Utf8(e.name), "/");
    EXPECT_FALSE(roots.Next(e));

    // The missing folder is reported by the constructor, before any call of Next.
    std::string missing = root + "/missing";
    EXPECT_EQ(MessageOf([&] { ZuFileSystem::DirectoryIterator l(Z(missing), true, true); }),
              "Could not access path \"" + missing + "\" to get file list. No such file or directory");
}

TEST_F(Tree, CopyTreeMatchesDiff) {
    std::string copy = dir.Path("copy");
    ZuFileSystem::CopyTree(Z(root), Z(copy));
    // diff -r follows links; both sides have the same ones, so it compares their targets.
    ZuTest::RunCommand("diff -r '" + root + "' '" + copy + "'");
    // readlink writes no terminating zero. The buffer starts zeroed and its last byte is held
    // back, so the text always ends inside it.
    char target[512] = {};
    ASSERT_GT(::readlink((copy + "/linkdir").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), outside); // copied as a link, not as the folder it names
}

TEST_F(Tree, CopyTreeReplacesSameNamesAndKeepsOthers) {
    std::string copy = dir.Path("copy");
    MakeDir(copy);
    // The old content is longer than the nine bytes that replace it, so writing over it without
    // cutting the file would leave a tail.
    ZuTest::WriteFile(copy + "/Alpha.txt", "older and longer content");
    ZuTest::WriteFile(copy + "/mine.txt", "mine");
    // A link in the target where a file goes is replaced, not written through.
    std::string victim = dir.Path("victim.txt");
    ZuTest::WriteFile(victim, "keep");
    Link(victim, copy + "/gamma.wav");
    ZuFileSystem::CopyTree(Z(root), Z(copy));
    EXPECT_EQ(ZuTest::ReadFile(copy + "/Alpha.txt"), "Alpha.txt");
    EXPECT_EQ(ZuTest::ReadFile(copy + "/mine.txt"), "mine");
    EXPECT_EQ(ZuTest::ReadFile(copy + "/gamma.wav"), "gamma.wav");
    EXPECT_EQ(ZuTest::ReadFile(victim), "keep");
}

TEST_F(Tree, DeleteTreeTakesReadOnlyEntriesAndNeverLeavesTheTree) {
    ASSERT_EQ(::chmod((root + "/Alpha.txt").c_str(), 0444), 0);
    // An ordinary user cannot remove three.WAV while its folder lacks write permission, so
    // DeleteTree has to get past mode 0555. The 0444 on the file above does not by itself prevent
    // its removal, since that depends on the folder.
    ASSERT_EQ(::chmod((root + "/sub/deeper").c_str(), 0555), 0);
    ZuFileSystem::DeleteTree(Z(root));
    EXPECT_FALSE(PathThere(root));
    // The tree held a link to this folder; following it during the deletion would have taken
    // secret.wav too.
    EXPECT_EQ(ZuTest::ReadFile(outside + "/secret.wav"), "outside");

    // A link given itself goes alone.
    std::string link = dir.Path("toOutside");
    Link(outside, link);
    ZuFileSystem::DeleteTree(Z(link));
    EXPECT_FALSE(PathThere(link));
    EXPECT_TRUE(PathThere(outside + "/secret.wav"));

    // The link is already gone, and a starting path that does not exist is an error, not an empty
    // job.
    EXPECT_EQ(MessageOf([&] { ZuFileSystem::DeleteTree(Z(link)); }),
              "Could not delete file \"" + link + "\". No such file or directory");
}

TEST_F(Tree, WalkTreeVisitsContentBeforeEachFolder) {
    struct Recorder : ZuFileSystem::TreeVisitor {
        std::vector<std::pair<std::string, bool>> seen;
        void Visit(const ZuString& path, bool directory) override { seen.emplace_back(Utf8(path), directory); }
    } recorder;
    ZuFileSystem::WalkTree(Z(root + "/sub"), recorder);
    // The five are one.wav, Two.txt, three.WAV, the folder deeper and sub itself.
    ASSERT_EQ(recorder.seen.size(), 5u);
    // The starting folder is visited too, and last. This order lets a visitor remove entries as it
    // goes, since a folder's content has been dealt with by the time the folder comes.
    EXPECT_EQ(recorder.seen.back(), std::make_pair(root + "/sub", true));
    // Gives the position of a path in the visits, or -1 if it was not visited, which is why the
    // check on one.wav asks for at least 0.
    auto at = [&](const std::string& p) {
        for (size_t i = 0; i < recorder.seen.size(); ++i)
            if (recorder.seen[i].first == p) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_LT(at(root + "/sub/deeper/three.WAV"), at(root + "/sub/deeper"));
    EXPECT_GE(at(root + "/sub/one.wav"), 0);
}

TEST(FileSystem, NamesThatAreNotUtf8OrHoldBackslashesSurvive) {
    ZuTest::TempDir dir;
    std::string root = dir.Path("r"), copy = dir.Path("c");
    MakeDir(root);
    // If '\' were taken as a separator, "a\..\b" would be three steps and "..\x" would lead out of
    // the folder. The bytes ff fe are not valid UTF-8 and must still name the same file after
    // passing through ZuString.
    const std::string names[] = {"a\\..\\b", std::string("bad\xff\xfe"), "caf\xc3\xa9", "..\\x"};
    for (const std::string& n : names) ZuTest::WriteFile(root + "/" + n, n);
    ZuFileSystem::CopyTree(Z(root), Z(copy));
    ZuTest::RunCommand("diff -r '" + root + "' '" + copy + "'");
    ZuStringList out;
    ZuFileSystem::FindFiles(false, true, Z(root), Z(root), false, out);
    std::vector<std::string> listed = ToVector(out);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    ZuFileSystem::DeleteTree(Z(copy));
    EXPECT_FALSE(PathThere(copy));
    // Only the source folder may be left: the copy is gone, and neither copying nor deleting put
    // anything beside it or took anything away.
    EXPECT_EQ(ZuTest::RunCommand("ls -A '" + dir.Path("") + "'"), "r\n");
}

TEST(FileSystem, RenameNeverReplaces) {
    ZuTest::TempDir dir;
    std::string a = dir.Path("a.txt"), b = dir.Path("b.txt"), c = dir.Path("c.txt");
    ZuTest::WriteFile(a, "A");
    ZuTest::WriteFile(b, "B");
    // The system's plain rename replaces an existing file without a word, so the refusal has to
    // come from Rename. Both contents are read afterwards to show that neither file was touched.
    EXPECT_EQ(MessageOf([&] { ZuFileSystem::Rename(Z(a), Z(b)); }),
              "Could not rename file \"" + a + "\" to \"" + b + "\". File exists");
    EXPECT_EQ(ZuTest::ReadFile(a), "A");
    EXPECT_EQ(ZuTest::ReadFile(b), "B");

    ZuFileSystem::Rename(Z(a), Z(a)); // the same name: nothing
    ZuFileSystem::Rename(Z(a), Z(c));
    EXPECT_FALSE(PathThere(a));
    EXPECT_EQ(ZuTest::ReadFile(c), "A");
    // Names that differ in case only are two names here.
    ZuFileSystem::Rename(Z(c), Z(dir.Path("C.txt")));
    EXPECT_EQ(ZuTest::ReadFile(dir.Path("C.txt")), "A");

    // Folders move whole, and not onto an existing folder.
    std::string f = dir.Path("f"), g = dir.Path("g");
    MakeDir(f);
    ZuTest::WriteFile(f + "/x", "x");
    MakeDir(g);
    // The target g is empty, a case in which the system's plain rename would replace the folder.
    // The check asks only that there is an error, whatever its text.
    EXPECT_NE(MessageOf([&] { ZuFileSystem::Rename(Z(f), Z(g)); }), "");
    ZuFileSystem::Rename(Z(f), Z(dir.Path("h")));
    EXPECT_EQ(ZuTest::ReadFile(dir.Path("h/x")), "x");
}

TEST(FileSystem, CreatePathMakesEveryLevelOnce) {
    ZuTest::TempDir dir;
    std::string deep = dir.Path("a/b/c");
    ZuFileSystem::CreatePath(Z(deep));
    EXPECT_TRUE(ZuFileSystem::IsDirectory(Z(deep)));
    ZuFileSystem::CreatePath(Z(deep)); // already there: nothing, no throw
    ZuFileSystem::CreateDirectory(Z(deep));

    std::string file = dir.Path("file");
    ZuTest::WriteFile(file, "");
    // The error names the level that could not be made, here the file standing in the way, and not
    // the whole path that was asked for.
    EXPECT_EQ(MessageOf([&] { ZuFileSystem::CreatePath(Z(file + "/sub/x")); }),
              "Could not create path \"" + file + "\". File exists");
}

TEST(FileSystem, QueriesAndSingleEntryErrors) {
    ZuTest::TempDir dir;
    std::string f = dir.Path("f"), d = dir.Path("d"), missing = dir.Path("missing");
    ZuTest::WriteFile(f, "1");
    MakeDir(d);
    Link(missing, dir.Path("dangling"));
    // An empty path counts as an existing folder, in line with the list of roots it gives in
    // DirectoryIterator. The dangling link exists because the entry itself is there, but it is no
    // folder.
    struct Case {
        std::string path;
        bool exists, directory;
    } cases[] = {{"", true, true},          {"/", true, true},      {f, true, false}, {d, true, true},
                 {missing, false, false},   {dir.Path("dangling"), true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZuFileSystem::Exists(Z(c.path)), c.exists) << c.path;
        EXPECT_EQ(ZuFileSystem::IsDirectory(Z(c.path)), c.directory) << c.path;
        EXPECT_EQ(ZuFileSystem::IsVolumeReady(Z(c.path)), c.directory) << c.path;
    }
    EXPECT_EQ(MessageOf([&] { ZuFileSystem::DeleteFile(Z(missing)); }),
              "Could not delete file \"" + missing + "\". No such file or directory");
    EXPECT_EQ(MessageOf([&] { ZuFileSystem::RemoveDirectory(Z(f)); }),
              "Could not remove directory \"" + f + "\". Not a directory");
    int32_t code = -1;
    EXPECT_EQ(MessageOf([&] { ZuFileSystem::CopyFile(Z(missing), Z(d + "/x")); }, &code),
              "File \"" + missing + "\" could not be open. Make sure it exists. No such file or directory");
    EXPECT_EQ(code, ZuException::OpenError);
    // A zero character never lets the system act on the part before it.
    ZuString cut = Z(d);
    // Read as a C string, this path would end right after the folder's name. Exists would then
    // answer true and DeleteTree would remove the folder, so both have to look at the whole text.
    cut.AppendChar(0);
    cut.AppendText("/x");
    EXPECT_FALSE(ZuFileSystem::Exists(cut));
    EXPECT_NE(MessageOf([&] { ZuFileSystem::DeleteTree(cut); }), "");
    EXPECT_TRUE(PathThere(d));
    ZuFileSystem::RemoveDirectory(Z(d));
    ZuFileSystem::DeleteFile(Z(f));
    EXPECT_FALSE(PathThere(d) || PathThere(f));
}

TEST(FileSystem, CopyFileKeepsBytesAndMode) {
    ZuTest::TempDir dir;
    std::string from = dir.Path("from"), to = dir.Path("to");
    std::string data(200000, '\0');
    // The pattern repeats every 251 bytes and includes zeros. Since 251 divides no power of two, a
    // block of such a size that is lost, doubled or swapped changes the content: 4096 bytes, for
    // example, move the pattern by 80.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7919 % 251);
    ZuTest::WriteFile(from, data);
    ASSERT_EQ(::chmod(from.c_str(), 0750), 0);
    ZuFileSystem::CopyFile(Z(from), Z(to));
    // md5sum reads from standard input so that no file name gets into its output, which would make
    // the two texts differ.
    EXPECT_EQ(ZuTest::RunCommand("md5sum < '" + to + "'"), ZuTest::RunCommand("md5sum < '" + from + "'"));
    struct stat st;
    ASSERT_EQ(::stat(to.c_str(), &st), 0);
    // The mask drops the file type bits. The execute bits in 0750 are not ones that a newly
    // created data file normally gets, so they must come from the source.
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_EQ(ZuTest::RunCommand("ls -A '" + dir.Path("") + "'"), "from\nto\n"); // no temporary left
}

TEST(FileSystem, CopiesKilledHalfWayLeaveNothingTheNextCopyKeeps) {
    ZuTest::TempDir dir;
    const std::string from = dir.Path("big.bin"), to = dir.Path("copy.bin");
    // 32 MiB make a copy last long enough to be caught half way, and the text at the end shows
    // that the final copy is complete.
    ZuTest::WriteFile(from, std::string(32 << 20, 'x') + "end");
    const std::string folder = dir.Path("");
    auto names = [&] { return Lines(ZuTest::RunCommand("ls -A '" + folder + "'")); };
    // Counts the entries whose names begin with the prefix. The folder is listed again on each
    // call, so it can be used to poll.
    auto ofCopy = [&](const std::string& prefix) {
        int n = 0;
        for (const std::string& name : names()) n += name.compare(0, prefix.size(), prefix) == 0;
        return n;
    };
    // Names that stay: a live process's temporary (pid 1), this process's own, another
    // target's and a name that is no temporary; and a dead writer's of the older form.
    const std::vector<std::string> kept = {"copy.bin.~1.7", "copy.bin.~" + std::to_string(::getpid()) + ".99",
                                           "copy.binx.~999999999.1", "copy.bin.~abc"};
    for (const std::string& name : kept) ZuTest::WriteFile(folder + name, "k");
    // Process number 999999999 is above the largest that Linux gives out, so its writer cannot be
    // alive. This name is not among those kept, so the last copy has to remove it, while copy.binx
    // with the same number stays because it belongs to another target.
    ZuTest::WriteFile(folder + "copy.bin.999999999.3.tmp", "stale");
    int killed = 0;
    for (int round = 0; round < 10; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child copies again and again, so a temporary turns up soon whenever the parent
            // looks. It swallows exceptions and never leaves the loop, because otherwise it would
            // go on as a second test runner; only the kill ends it.
            for (;;) {
                try {
                    ZuFileSystem::CopyFile(Z(from), Z(to));
                } catch (...) {
                }
            }
        }
        // Killed while its own temporary is there, so the copy is cut half way.
        const std::string own = "copy.bin.~" + std::to_string(child) + ".";
        // The dot that ends the prefix keeps process 12 from matching a temporary of process 123.
        ASSERT_TRUE(ZuTest::KillWhen(child, [&] { return ofCopy(own) > 0; }));
        // The kill may land just after the copy has finished, so a round can leave nothing.
        // Counting in every round also catches a leftover that the next child's copy clears away.
        // One cut copy in the ten rounds is enough.
        killed += ofCopy(own);
    }
    ASSERT_GT(killed, 0) << "no copy was cut";
    ZuFileSystem::CopyFile(Z(from), Z(to));
    EXPECT_EQ(ZuTest::ReadFile(to), ZuTest::ReadFile(from));
    std::vector<std::string> left = names();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back("big.bin");
    expected.push_back("copy.bin");
    std::sort(expected.begin(), expected.end());
    // Comparing the whole folder checks both directions: no leftover of a killed child remains,
    // and none of the kept names was removed by mistake.
    EXPECT_EQ(left, expected);
}

TEST(FileSystem, SystemPathsFollowXdg) {
    ZuTest::TempDir dir;
    std::string home = dir.Path("home");
    MakeDir(home);
    MakeDir(home + "/cfg");
    ScopedEnvironment env;
    env.Set("HOME", home);
    env.Set("XDG_CONFIG_HOME", home + "/cfg");
    env.Set("XDG_DATA_HOME", std::nullopt);
    env.Set("XDG_DATA_DIRS", "/usr/share/custom:/usr/share");
    env.Set("XDG_DOCUMENTS_DIR", std::nullopt);
    env.Set("XDG_DESKTOP_DIR", std::nullopt);
    env.Set("TMPDIR", dir.Path("tmp") + "/");
    // This file is looked for in XDG_CONFIG_HOME. It gives the desktop folder, with $HOME replaced
    // by the home set above. It has no line for documents, so that folder falls back to Documents
    // under the home.
    ZuTest::WriteFile(home + "/cfg/user-dirs.dirs",
                      "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"$HOME/\"\n");
    // PathData takes the first of the two folders in XDG_DATA_DIRS. Without XDG_DATA_HOME the
    // start menu lies under .local/share in the home. The slash at the end of TMPDIR is dropped,
    // and the folder it names is never created here, so it need not exist.
    struct Case {
        int32_t kind;
        std::string expected;
    } cases[] = {
        {ZuFileSystem::PathData, "/usr/share/custom"},
        {ZuFileSystem::PathUserData, home + "/cfg"},
        {ZuFileSystem::PathUser, home},
        {ZuFileSystem::PathDocuments, home + "/Documents"},
        {ZuFileSystem::PathUserDocuments, home + "/Documents"},
        {ZuFileSystem::PathUserStartMenu, home + "/.local/share/applications"},
        {ZuFileSystem::PathDesktop, home + "/Schreibtisch"},
        {ZuFileSystem::PathUserDesktop, home + "/Schreibtisch"},
        {ZuFileSystem::PathFonts, "/usr/share/fonts"},
        {ZuFileSystem::PathTemp, dir.Path("tmp")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(ZuFileSystem::GetSystemPath(c.kind)), c.expected) << ZuFileSystem::kSystemPathKindNames[c.kind];

    // A relative XDG path does not count, so the user data folder falls back to .config under the
    // home.
    env.Set("XDG_CONFIG_HOME", "relative/ignored");
    env.Set("XDG_DOCUMENTS_DIR", home + "/Docs");
    EXPECT_EQ(Utf8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUserData)), home + "/.config");
    EXPECT_EQ(Utf8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUserDocuments)), home + "/Docs");
    EXPECT_EQ(MessageOf([] { ZuFileSystem::GetSystemPath(16); }), "Could not retrieve system path. Invalid argument");
}
