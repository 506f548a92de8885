// The install engine's file walk over small libraries: names and extensions, flattening,
// preset merging, uninstalling, the refusal of names that leave their folder, and files that
// cannot be put in place.

#include "ZuInstallerTestSupport.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSetupOperations.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The length comes from the buffer, so the text is not cut at a zero byte.
std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}
ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }
// True for folders as well as files. access follows links, so a link whose target is gone counts
// as absent.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Every file below dir, relative, with its bytes.
std::map<std::string, std::string> Tree(const std::string& dir, const std::string& prefix = "") {
    std::map<std::string, std::string> out;
    DIR* d = opendir(dir.c_str());
    // A missing folder gives the same empty map as an empty one, so a test that must tell them
    // apart also asks Exists.
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        // lstat does not follow links, so a link to a folder is not walked into.
        lstat(path.c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            // A folder gets an entry of its own, ending in "/" and without bytes, so that empty
            // folders show up in a comparison.
            out[prefix + name + "/"] = "";
            // The recursive call already returns keys with the full prefix, so they are copied as
            // they are.
            for (auto& [k, v] : Tree(path, prefix + name + "/")) out[k] = v;
        } else {
            out[prefix + name] = ZuInstallerTest::ReadBytes(path);
        }
    }
    closedir(d);
    return out;
}

// A loaded library over its bytes: "@name@" in the index becomes the entry's place and size;
// "{t}" becomes the target folder.
class Library {
public:
    // Joins the entries in the map's order, by name, not in the order a test lists them. With dll,
    // so and txt of 9, 5 and 4 bytes, the places are 0, 9 and 14.
    Library(std::string index, const std::map<std::string, std::string>& entries, const std::string& target) {
        std::string data;
        for (const auto& [name, bytes] : entries) {
            const std::string marker = "@" + name + "@";
            // The place is the size of the data gathered so far, so it has to be taken before this
            // entry's bytes are appended.
            const std::string where = "filestart=\"" + std::to_string(data.size()) + "\" filesize=\"" +
                                      std::to_string(bytes.size()) + "\"";
            // Replaces every occurrence, so several index entries can share the same bytes. The
            // search starts over each time and ends because the inserted text does not contain the
            // marker.
            for (size_t at = index.find(marker); at != std::string::npos; at = index.find(marker))
                index.replace(at, marker.size(), where);
            data += bytes;
        }
        for (size_t at = index.find("{t}"); at != std::string::npos; at = index.find("{t}"))
            index.replace(at, 3, target);
        // The digest and the size cover the index as it is stored, so both replacements must be
        // finished before this.
        bytes_ = ZuInstallerTest::RawLibrary(data, index, ZuInstallerTest::Md5Bytes(index), index.size(), 0);
        // The stream is given the bytes of a member rather than of a local, so they outlive the
        // constructor and are still there when a test installs from the library.
        stream_.AttachBuffer(reinterpret_cast<const uint8_t*>(bytes_.data()), static_cast<int32_t>(bytes_.size()));
        library.Load(stream_);
    }
    ZuLargeResourceLibrary library;

private:
    std::string bytes_;
    ZuMemoryStream stream_;
};

// Keeps what the engine reports during a run, so a test can check the texts and their order
// afterwards.
class Recorder : public ZuSetupProgress {
public:
    void SetStatus(const ZuString& s) override { statuses.push_back(U8(s)); }
    void SetFileText(const ZuString& s) override { files.push_back(U8(s)); }
    // Only the latest position is kept, while the texts above pile up.
    void SetTotalProgress(int64_t position, int64_t range) override { total = {position, range}; }
    std::vector<std::string> statuses, files;
    // Starts at -1, which differs from a reported 0 of 0.
    std::pair<int64_t, int64_t> total{-1, -1};
};

// Gives each test its own temporary folder, a target path inside it and a new engine.
class Operations : public ::testing::Test {
protected:
    // Only the path is set. The folder is not created, so a test can tell whether the engine made
    // it; tests that need it beforehand call mkdir.
    Operations() { target = dir.Path("t"); }
    // Plan does the whole run, not just the planning: the files are in place when it returns. The
    // library goes in twice, as the definition tree and as the source of the file bytes; the last
    // argument selects uninstalling.
    void Install(Library& l, ZuSetupProgress* progress = nullptr) { ops.Plan(l.library, &l.library, progress, false); }
    ZuTest::TempDir dir;
    std::string target;
    ZuSetupOperations ops;
};

TEST_F(Operations, NamesExtensionsAndFlattening) {
    // The nameless file is to become Brisca.dll, after its group's path. With ignoresubdirs the
    // folder x is dropped, but B.vst3 keeps its structure. The copy's extension rule is written
    // "DLL" and has to match "dll". The third entry's literal is split because "\x7fE" would be
    // read as one longer hex escape.
    Library l(R"(<install name="B"><files enabled="1" currentpath="{t}/vst" path="build/out/Brisca.dll" ignoresubdirs="1">)"
              R"(<file name="" op="create" @dll@/><dir name="x" op="create"><file name="in.txt" op="create" @txt@/>)"
              R"(<dir name="B.vst3" op="create"><dir name="Contents" op="create"><file name="b.dll" op="update" @so@/>)"
              R"(</dir></dir></dir><file name="kept" op="leave" @txt@/>)"
              R"(<copy enabled="1" currentpath="{t}/vst3" ignoresubdirs="1"><extension src="DLL" dst="vst3"/></copy>)"
              R"(<copy enabled="1" windows="0" currentpath="{t}/never"/>)"
              R"(</files></install>)",
              {{"dll", "DLL bytes"}, {"txt", "text"}, {"so", std::string("\0\x7f" "ELF", 5)}}, target);
    Recorder r;
    Install(l, &r);
    // in.txt has moved up out of x, and the entry marked leave is not written.
    const std::map<std::string, std::string> vst{{"Brisca.dll", "DLL bytes"},
                                                 {"in.txt", "text"},
                                                 {"B.vst3/", ""},
                                                 {"B.vst3/Contents/", ""},
                                                 {"B.vst3/Contents/b.dll", std::string("\0\x7f" "ELF", 5)}};
    EXPECT_EQ(Tree(target + "/vst"), vst);
    // The extension rule also reaches b.dll inside the bundle, while folder names are left as they
    // are.
    const std::map<std::string, std::string> vst3{{"Brisca.vst3", "DLL bytes"},
                                                  {"in.txt", "text"},
                                                  {"B.vst3/", ""},
                                                  {"B.vst3/Contents/", ""},
                                                  {"B.vst3/Contents/b.vst3", std::string("\0\x7f" "ELF", 5)}};
    EXPECT_EQ(Tree(target + "/vst3"), vst3);
    // A copy for another platform gets its folder only.
    EXPECT_EQ(Tree(target + "/never"), (std::map<std::string, std::string>{}));
    // Needed beside the line above, since Tree returns an empty map for a missing folder too.
    EXPECT_TRUE(Exists(target + "/never"));
    // Three files for the group and three for its copy; the entry marked leave and the copy for
    // another platform are not counted.
    EXPECT_EQ(ops.operationCount, 6);
    EXPECT_EQ(ops.operationIndex, 6);
    // The copy's bytes count again: 9 + 4 + 5 is 18, twice is 36.
    EXPECT_EQ(ops.totalBytes, 2 * (9 + 4 + 5));
    EXPECT_EQ(ops.bytesDone, ops.totalBytes);
    EXPECT_EQ(r.statuses, (std::vector<std::string>{"Checking installation...", "Copying files..."}));
    ASSERT_FALSE(r.files.empty());
    // The text is sent before the file is finished, so the first one says 0 of 6. It names the
    // full path.
    EXPECT_EQ(r.files[0], "creating file " + target + "/vst/Brisca.dll (0 of 6)");
}

TEST_F(Operations, PresetFilesAreMergedAndKeptAsACopy) {
    // "Shared" is in both files with different values, which shows whose version wins; "Mine" and
    // "New" are each in one only.
    const std::string presets =
        R"(<Briscapresets><preset name="Mine" a="1"/><preset name="Shared" a="2"/></Briscapresets>)";
    const std::string offered =
        R"(<Briscapresets><preset name="Shared" a="9"/><preset name="New" a="3"/></Briscapresets>)";
    // rewritable="0" protects files that already exist. other.bin shows the plain effect, and the
    // presets file shows that it is merged instead of being skipped.
    const std::string index = R"(<install name="B"><files enabled="1" currentpath="{t}" rewritable="0">)"
                              R"(<file name="Briscapresets.xml" op="create" @p@/><file name="other.bin" op="create" @o@/>)"
                              R"(</files></install>)";
    mkdir(target.c_str(), 0755);
    ZuInstallerTest::WriteBytes(target + "/Briscapresets.xml", presets);
    ZuInstallerTest::WriteBytes(target + "/other.bin", "old");
    Library l(index, {{"p", offered}, {"o", "new"}}, target);
    Install(l);
    // The backup holds the bytes from before the merge.
    EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/Briscapresets.xmlbackup"), presets);
    // An ordinary file in the same group stays as it was, neither replaced nor merged.
    EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/other.bin"), "old");
    ZuXMLItem merged;
    merged.LoadFromFile(Z(target + "/Briscapresets.xml"));
    ASSERT_EQ(merged.GetChildCount(), 3);
    // The installed "Shared" keeps its 2; the offered 9 is dropped.
    EXPECT_EQ(U8(merged.GetChild(1)->GetAttributeOrEmpty("a")), "2");
    // Presets that were missing are added after the existing ones.
    EXPECT_EQ(U8(merged.GetChild(2)->GetAttributeOrEmpty("name")), "New");
    EXPECT_EQ(U8(merged.GetChild(2)->GetAttributeOrEmpty("ExchangeIndex")), "0");

    // Nothing to add: neither file changes.
    const std::string now = ZuInstallerTest::ReadBytes(target + "/Briscapresets.xml");
    // A marker in place of the backup: a second merge would overwrite it and be noticed.
    ZuInstallerTest::WriteBytes(target + "/Briscapresets.xmlbackup", "backup");
    // The same offer again. "Shared" and "New" are both present by now, so there is nothing to
    // merge.
    Library again(index, {{"p", offered}, {"o", "new"}}, target);
    Install(again);
    EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/Briscapresets.xml"), now);
    EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/Briscapresets.xmlbackup"), "backup");
}

TEST_F(Operations, UninstallingRemovesWhatTheGroupsList) {
    // Each group shows one rule: "a" goes completely, "b" is not rewritable, "c" opts out with
    // uninstall="0", and "e" will hold a file that no group lists.
    const std::string index =
        R"(<install name="B"><directory id="main" path="{t}"/>)"
        R"(<files enabled="1" destination="{main}/a" currentpath="{t}/a"><file name="leave.txt" op="leave" @x@/>)"
        R"(<dir name="d" op="create"><file name="f" op="create" @x@/></dir></files>)"
        R"(<files enabled="1" destination="{main}/b" currentpath="{t}/b" rewritable="0"><file name="keep" op="create" @x@/></files>)"
        R"(<files enabled="1" destination="{main}/c" currentpath="{t}/c" uninstall="0"><file name="stay" op="create" @x@/></files>)"
        R"(<files enabled="1" destination="{main}/e" currentpath="{t}/e"><file name="gone" op="create" @x@/></files>)"
        R"(</install>)";
    Library l(index, {{"x", "x"}}, target);
    Install(l);
    // The installation did not write this file, as its entry is marked leave. Uninstalling still
    // removes it because it is listed, and only then can the folder "a" go.
    ZuInstallerTest::WriteBytes(target + "/a/leave.txt", "user made");
    ZuInstallerTest::WriteBytes(target + "/e/stranger", "s");
    // A separate engine, so its error count starts without anything from the installation.
    ZuSetupOperations remove;
    // No library is passed as a source, since removing needs names but no bytes.
    remove.Plan(l.library, nullptr, nullptr, true);
    EXPECT_FALSE(Exists(target + "/a"));
    EXPECT_TRUE(Exists(target + "/b/keep"));
    EXPECT_TRUE(Exists(target + "/c/stay"));
    EXPECT_FALSE(Exists(target + "/e/gone"));
    // "b" keeps its file and "e" a stranger's: their folders stay, two errors.
    EXPECT_EQ(remove.errorCount, 2);
}

TEST_F(Operations, AnUninstallRecordRemovesOnlyBelowTheFoldersOfItsDestinations) {
    // What a changed record could point at: a folder outside the installation's.
    const std::string outside = dir.Path("outside");
    // mkdir makes one level at a time, so the target comes before its subfolder. The folder "a"
    // must exist for the climbing path to resolve: from {t}/a two steps up and down again lead to
    // this outside folder.
    mkdir(outside.c_str(), 0755);
    mkdir(target.c_str(), 0755);
    mkdir((target + "/a").c_str(), 0755);
    // group is the opening tag of a files element; the test adds the entries and the closing tag.
    // The last case also puts a copy inside, and there only the copy points outside.
    struct Case {
        const char* what;
        std::string group;
    } cases[] = {
        {"a path outside its folder", R"(<files enabled="1" destination="{main}/a" currentpath="{out}">)"},
        {"a climbing path", R"(<files enabled="1" destination="{main}/a" currentpath="{t}/a/../../outside">)"},
        {"text before the macro", R"(<files enabled="1" destination="x{main}/a" currentpath="{out}">)"},
        {"no macro", R"(<files enabled="1" destination="{out}" currentpath="{out}">)"},
        {"a relative folder", R"(<files enabled="1" destination="{rel}/a" currentpath="{out}">)"},
        {"a copy outside", R"(<files enabled="1" destination="{main}/a" currentpath="{t}/a"><copy enabled="1" )"
                           R"(destination="{main}/a" currentpath="{out}"/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is put back for each case, because a run removes "mine" and a failed case
        // could have removed the rest.
        ZuInstallerTest::WriteBytes(outside + "/f", "not the installation's");
        mkdir((outside + "/d").c_str(), 0755);
        ZuInstallerTest::WriteBytes(target + "/a/mine", "installed");
        // The doubtful group comes first and names a file and a folder that really exist outside.
        // A sound group follows, so the run has to carry on after a refusal.
        std::string record = R"(<install name="B"><directory id="main" path="{t}"/><directory id="rel" path="r"/>)" +
                             c.group + R"(<file name="f" op="create"/><dir name="d" op="create"/></files>)" +
                             R"(<files enabled="1" destination="{main}/a" currentpath="{t}/a"><file name="mine" op="create"/>)" +
                             R"(</files></install>)";
        // Done on the joined record, so that the markers in the case's own group are filled in as
        // well.
        for (size_t at = record.find("{t}"); at != std::string::npos; at = record.find("{t}")) record.replace(at, 3, target);
        for (size_t at = record.find("{out}"); at != std::string::npos; at = record.find("{out}"))
            record.replace(at, 5, outside);
        // A bare XML tree is enough for uninstalling; no resource library is involved.
        ZuXMLItem state;
        ZuMemoryStream stream;
        stream.Write(record.data(), static_cast<int32_t>(record.size()));
        stream.Seek(0, ZuStream::FromStart);
        state.LoadFromStream(stream);
        ZuSetupOperations remove;
        remove.Plan(state, nullptr, nullptr, true);
        EXPECT_EQ(ZuInstallerTest::ReadBytes(outside + "/f"), "not the installation's");
        EXPECT_TRUE(Exists(outside + "/d"));
        // The sound group of the same record still goes.
        EXPECT_FALSE(Exists(target + "/a/mine"));
        // ASSERT, because refused[0] is read below and must exist.
        ASSERT_GE(remove.refused.Count(), 1);
        EXPECT_GE(remove.errorCount, 1);
        const std::string named = U8(remove.refused[0]);
        // A refused path is reported as the record spells it, not resolved, so the climbing case
        // gives the form with "..".
        EXPECT_TRUE(named == outside || named == target + "/a/../../outside") << named;
    }
}

TEST_F(Operations, NamesLeavingTheirFolderAreRefusedBeforeAnythingIsWritten) {
    // The third entry hides the climb in the middle of a name and inside a folder: from d,
    // "a/../../x" ends one level above d.
    const char* bad[] = {
        R"(<file name="../x" op="create" @x@/>)",
        R"(<file name="/x" op="create" @x@/>)",
        R"(<dir name="d" op="create"><file name="a/../../x" op="create" @x@/></dir>)",
        R"(<file name="" op="create" @x@/>)", // the group's path ends in ".."
    };
    for (const char* entry : bad) {
        SCOPED_TRACE(entry);
        // A good file comes before the bad entry. If names were checked only as each file is
        // reached, "first" would already be written and the target would exist.
        Library l(std::string(R"(<install name="B"><files enabled="1" currentpath="{t}/in/dir" path="up/..">)") +
                      R"(<file name="first" op="create" @x@/>)" + entry + "</files></install>",
                  {{"x", "x"}}, target);
        try {
            Install(l);
            ADD_FAILURE() << "not refused";
        } catch (const ZuException& e) {
            EXPECT_EQ(U8(e.Message()), "The installer is corrupt, please download it again.");
        }
        // Not even the folders may have been created.
        EXPECT_FALSE(Exists(target));
    }
    // Here the entry's name is harmless and the copy's extension is not: f.dll would become f.a/b,
    // a file in another folder.
    Library dst(R"(<install name="B"><files enabled="1" currentpath="{t}/a"><file name="f.dll" op="create" @x@/>)"
                R"(<copy enabled="1" currentpath="{t}/b"><extension src="dll" dst="a/b"/></copy></files></install>)",
                {{"x", "x"}}, target);
    EXPECT_THROW(Install(dst), ZuException);
    EXPECT_FALSE(Exists(target));

    // A destination must start in a macro's folder and stay there.
    auto expand = [&](const ZuString& s) {
        // Stands in for the macro expansion: one absolute folder, one relative, one empty. Unknown
        // macros stay as text.
        ZuString out = s;
        out.Replace(ZuString("{vst}"), Z(target + "/vst"));
        out.Replace(ZuString("{rel}"), ZuString("relative/vst"));
        out.Replace(ZuString("{empty}"), ZuString());
        return out;
    };
    // "{vst}x" expands to a neighbour whose path merely begins with the folder's, so a bare prefix
    // comparison would let it through. "{empty}/d" becomes "/d", which is absolute but lies in no
    // macro's folder.
    struct Case {
        const char* destination;
        bool refused;
    } cases[] = {{"{vst}", false},       {"{vst}/Brisca", false}, {"{vst}/../etc", true}, {"/tmp/x", true},
                 {"{vst}x", true},        {"{nomacro}/x", true},   {"x{vst}/d", true},     {"\\v{vst}/d", true},
                 {"/abs{vst}", true},     {"{rel}/d", true},       {"{empty}/d", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        ZuXMLItem root("install");
        auto* files = new ZuXMLItem(ZuString("files"), &root);
        files->SetAttribute("enabled", "1");
        files->SetAttribute("destination", Z(c.destination));
        bool refused = false;
        try {
            ZuSetupOperations::ResolveDestinations(root, expand);
        } catch (const ZuException&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        if (!refused) {
            // rfind with position 0 looks at the start only, so this checks that the resolved path
            // begins with the macro's folder.
            EXPECT_EQ(U8(files->GetAttributeOrEmpty("currentpath")).rfind(target + "/vst", 0), 0u);
        }
    }
}

TEST_F(Operations, AFileThatCannotBePutInPlaceEndsTheRunAndKeepsTheOldOne) {
    mkdir(target.c_str(), 0755);
    ZuInstallerTest::WriteBytes(target + "/Brisca.so", "old plug-in");
    // 3 << 20 is 3 MiB, written as an update over the old file.
    Library l(R"(<install name="B"><files enabled="1" currentpath="{t}"><file name="Brisca.so" op="update" @x@/>)"
              R"(</files></install>)",
              {{"x", std::string(3 << 20, 'n')}}, target);
    int tries = 0;
    // The engine waits between tries; one millisecond keeps ten of them short.
    ops.settings.waitMilliseconds = 1;
    // The hook returns true to make a try fail. The counter is raised first and so is above zero
    // each time: every try fails and is counted.
    ops.settings.fault = [&](const ZuString&, int32_t) { return ++tries > 0; };
    try {
        Install(l);
        ADD_FAILURE() << "no failure";
    } catch (const ZuException& e) {
        // Compares only the beginning of the message; text may follow.
        EXPECT_EQ(U8(e.Message()).rfind("File \"" + target + "/Brisca.so\" could not be created.", 0), 0u);
    }
    // The engine gives up after ten tries and raises.
    EXPECT_EQ(tries, 10);
    // No temporary is left beside it.
    EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"Brisca.so", "old plug-in"}}));
    // Free on the third try: installed.
    tries = 0;
    // Tries 1 and 2 fail and 3 goes through.
    ops.settings.fault = [&](const ZuString&, int32_t attempt) { return attempt < 3; };
    // The same engine and library are used again, so a run that ended in an exception must not
    // spoil the next.
    Install(l);
    EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/Brisca.so"), std::string(3 << 20, 'n'));
}

} // namespace

namespace {

// A 50 MiB plug-in replacing an old one, by the engine in a process of its own.
class Replacing : public ::testing::Test {
protected:
    // Writes the library to disk because another process has to load it. The bytes start at 0 and
    // the group gives only a destination; the target folder goes to the probe as an argument.
    Replacing() {
        target = dir.Path("t");
        mkdir(target.c_str(), 0755);
        ZuInstallerTest::WriteBytes(target + "/Brisca.so", "old plug-in");
        std::string index = R"(<install name="B"><files destination="{t}"><file name="Brisca.so" op="update" filestart="0" filesize=")" +
                            std::to_string(kSize) + R"("/></files></install>)";
        ZuInstallerTest::WriteBytes(dir.Path("lib"), ZuInstallerTest::RawLibrary(std::string(kSize, 'n'), index,
                                                                                 ZuInstallerTest::Md5Bytes(index),
                                                                                 index.size(), 0));
    }
    // The paths are in single quotes for the shell and still work inside the double quotes of the
    // bash command below, provided they contain no quote themselves.
    std::string Probe() const {
        return std::string(ZU_INSTALL_PROBE) + " '" + dir.Path("lib") + "' '" + target + "'";
    }
    // 50 MiB is well above the 10 MiB file limit, and takes long enough to write that the test can
    // catch the process halfway.
    static constexpr size_t kSize = 50u << 20;
    ZuTest::TempDir dir;
    std::string target;
};

// The entries beside the target and their sizes, without reading them.
std::map<std::string, off_t> Sizes(const std::string& dir) {
    std::map<std::string, off_t> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        struct stat st;
        // An entry can vanish between readdir and stat while the other process is working; such an
        // entry is left out rather than failing.
        if (name != "." && name != ".." && stat((dir + "/" + name).c_str(), &st) == 0) out[name] = st.st_size;
    }
    closedir(d);
    return out;
}

TEST_F(Replacing, AKilledOrFullInstallationLeavesTheOldFileWhole) {
    // "old plug-in" is 11 bytes long.
    const std::map<std::string, off_t> old{{"Brisca.so", 11}};
    // A file limit of 10 MiB as a full disk: the write fails (the signal ignored), the old
    // file stays and no temporary is left.
    ZuTest::TempDir outputs;
    // bash counts the limit in units of 1024 bytes, so 10240 is 10 MiB. An ignored signal stays
    // ignored across exec, so the probe sees a failed write instead of being killed. The output
    // goes to a folder of its own, not beside the target.
    const ZuTest::ShellResult full =
        ZuTest::RunShell("bash -c \"trap '' XFSZ; ulimit -f 10240; exec " + Probe() + "\"", outputs);
    // An exit code of 1 with a message shows that the probe noticed the failure and ended by
    // itself.
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.out.rfind("failed: ", 0), 0u) << full.out;
    EXPECT_EQ(Sizes(target), old);
    EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/Brisca.so"), "old plug-in");

    // Killed while it writes: once the temporary beside the target holds some of the bytes.
    const std::string command = "exec " + Probe() + " >/dev/null";
    // The "exec" in the command replaces the shell with the probe, so this process id is the
    // probe's own and the kill below reaches it, not just a shell around it.
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the forked copy without running the test
        // program's exit handlers a second time.
        _exit(127);
    }
    bool writing = false;
    // Looks again without a pause so as not to miss the writing; the bound ends the loop if the
    // probe finishes or fails early.
    for (int i = 0; i < 200000 && !writing; ++i) {
        // Another name beside Brisca.so with more than 1 MiB means that writing is well under way.
        for (const auto& [name, size] : Sizes(target))
            if (name != "Brisca.so" && size > (1 << 20)) writing = true;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Collects the killed process, so it can no longer touch the folder when the files are read.
    waitpid(child, &status, 0);
    // Without this the test could pass although the kill came before or after the writing and
    // proved nothing.
    EXPECT_TRUE(writing);
    EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/Brisca.so"), "old plug-in");

    // The next run clears what the killed one left and installs.
    EXPECT_EQ(ZuTest::RunCommand(Probe()), "done\n");
    // One entry of the full size: the new file is in place and the leftover temporary is gone.
    EXPECT_EQ(Sizes(target), (std::map<std::string, off_t>{{"Brisca.so", static_cast<off_t>(kSize)}}));
}

} // namespace
