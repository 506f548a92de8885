/*
 * Checks ZuPath's handling of path text, mostly with tables of inputs and expected results. The
 * rules are those of Linux: '/' alone separates, a backslash is part of a name, and case matters.
 * No test creates a file. Normalize and GetCurrentDirectory depend on the working folder of the
 * process, so the test that changes it puts it back before it checks anything.
 */
#include "core/system/ZuPath.h"

#include "SystemTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using ZuSystemTest::Cwd;
using ZuSystemTest::Utf8;
using ZuSystemTest::Z;

namespace {

struct Two {
    const char* a;
    const char* b;
    const char* expected;
};

} // namespace

TEST(Path, NormalizeMakesAbsoluteAndDropsOneTrailingSlash) {
    const std::string cwd = Cwd();
    struct Case {
        const char* in;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"/", "/"},             // the root stays the root
        {"//", "/"},
        {"/x/", "/x"},
        {"/x//", "/x/"},        // one trailing '/' goes, no more
        {"/a/./b/../c", "/a/./b/../c"},
        {"a/b/", cwd + "/a/b"},
        {"a\\b\\", cwd + "/a\\b\\"}, // '\' is part of a Linux name
        {"C:", cwd + "/C:"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(ZuPath::Normalize(c.in)), c.expected) << c.in;
}

TEST(Path, NormalizeUnderTheRootAddsNoDoubleSlash) {
    const std::string saved = Cwd();
    // Putting a slash between "/" and "etc" without a check would give "//etc". The results are
    // only collected here and compared once the old folder is back, so later relative paths are
    // not affected.
    ASSERT_EQ(::chdir("/"), 0);
    std::string normalized = Utf8(ZuPath::Normalize("etc"));
    std::string cwd = Utf8(ZuPath::GetCurrentDirectory());
    ASSERT_EQ(::chdir(saved.c_str()), 0);
    EXPECT_EQ(normalized, "/etc");
    EXPECT_EQ(cwd, "/");
}

TEST(Path, JoinResolvesLeadingParentSteps) {
    // Each leading ".." of the second path takes one level off the first: "/a/b" with "../../c"
    // loses b, then a, and gives "/c". An absolute path stops at the root. A relative one that
    // runs out keeps the remaining steps, so "a" with "../../x" gives "../x". A folder that
    // already ends in ".." cannot be shortened, so the step is added behind it. A slash at the
    // start of the second path does not make it absolute.
    const Two cases[] = {
        {"/a/b", "../c", "/a/c"},
        {"/a", "/x", "/a/x"},
        {"../", "../x", "../../x"},
        {"a/../", "../x", "a/../../x"},
        {"", "../x", "../x"},
        {"/a", "", "/a"},
        {"/a/b/", "x", "/a/b/x"},
        {"/a\\", "x", "/a\\/x"},     // a trailing '\' is no separator
        {"/a/b", "../../c", "/c"},
        {"/a/b", "..", "/a/"},
        {"/a", "../..", "/"},         // above the root is the root
        {"/a", "../../../x", "/x"},
        {"/", "../x", "/x"},
        {"a", "../../x", "../x"},     // a relative folder climbs into the relative part
        {"a/b", "..x/y", "a/b/..x/y"}, // not a parent step
    };
    for (const Two& c : cases) EXPECT_EQ(Utf8(ZuPath::Join(c.a, c.b)), c.expected) << c.a << " + " << c.b;
}

TEST(Path, MakeRelativeCountsSharedLevels) {
    // The first path is written as seen from the second. "/a/b/c" and "/a/x" share "/a"; the one
    // level left in the second gives one "..", followed by "b/c". Equal paths give an empty text.
    const Two cases[] = {
        {"/a/b/c", "/a/x", "../b/c"},
        {"/a/b/c", "/a", "b/c"},
        {"/a", "/a/b/c", "../.."},
        {"/a/b", "/a/b", ""},
        {"/a/B", "/a/b", "../B"},     // names differ in case on Linux
        {"/a", "/b", "../a"},
        {"/a/b", "/", "a/b"},
        {"rel/x", "/a", "rel/x"},     // nothing shared: unchanged
    };
    for (const Two& c : cases) EXPECT_EQ(Utf8(ZuPath::MakeRelative(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST(Path, ChangeExtensionLooksInTheFileNameOnly) {
    // The dot in "/dir.old" belongs to a folder and is left alone. In ".profile" everything after
    // the dot counts as the extension, so only the dot survives before "bak".
    const Two cases[] = {
        {"/dir.old/file", "zurf", "/dir.old/file.zurf"},
        {"/a/b.dll", "zurf", "/a/b.zurf"},
        {"/a/b.tar.gz", "xz", "/a/b.tar.xz"},
        {"name", "txt", "name.txt"},
        {"/a/.profile", "bak", "/a/.bak"},
        {"/a/b.", "x", "/a/b.x"},
    };
    for (const Two& c : cases) EXPECT_EQ(Utf8(ZuPath::ChangeExtension(c.a, c.b)), c.expected) << c.a;
}

TEST(Path, NamePartsTable) {
    // The title and the extension both leave out the dot between them. The directory of "/a" is
    // "/", while a name without any slash has an empty one.
    struct Case {
        const char* path;
        const char* name;
        const char* title;
        const char* extension;
        const char* directory;
    } cases[] = {
        {"/x.y/name", "name", "name", "", "/x.y"},
        {"/a/b.tar.gz", "b.tar.gz", "b.tar", "gz", "/a"},
        {"/a", "a", "a", "", "/"},
        {"/", "", "", "", "/"},
        {"plain.txt", "plain.txt", "plain", "txt", ""},
        {"/a\\b.c", "a\\b.c", "a\\b", "c", "/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(ZuPath::GetFileName(c.path)), c.name) << c.path;
        EXPECT_EQ(Utf8(ZuPath::GetFileTitle(c.path)), c.title) << c.path;
        EXPECT_EQ(Utf8(ZuPath::GetExtension(c.path)), c.extension) << c.path;
        EXPECT_EQ(Utf8(ZuPath::ExtractDirectory(c.path)), c.directory) << c.path;
    }
}

TEST(Path, NonAsciiNamesPassUnchanged) {
    ZuString dir = Z("/tmp/Pr\xc3\xa9sets");
    EXPECT_EQ(Utf8(ZuPath::Join(dir, Z("\xe6\x97\xa5.xml"))), "/tmp/Pr\xc3\xa9sets/\xe6\x97\xa5.xml");
    EXPECT_EQ(Utf8(ZuPath::GetFileTitle(Z("/x/\xe6\x97\xa5.xml"))), "\xe6\x97\xa5");
}

TEST(ZuPathRemoveExtension, DropsOnlyTheFileNamesLastExtension) {
    // A dot with nothing after it is no extension here, so "/a/name." stays as it is, although
    // ChangeExtension puts its new extension behind such a dot. A name like ".hidden" is all
    // extension, which leaves just the folder and its slash.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/a/setup.exe", "/a/setup"}, {"/a/archive.tar.gz", "/a/archive.tar"}, {"/a.b/name", "/a.b/name"},
        {"/a/name.", "/a/name."},     {"/a/.hidden", "/a/"},                   {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(ZuPath::RemoveExtension(Z(c.path))), c.expected) << c.path;
}
