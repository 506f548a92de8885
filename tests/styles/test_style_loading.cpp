// The textured style's styles folder, the choice of the configured style file and the built-in
// definition with its file fallbacks.
#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"
#include "styles/ZuTexturedStyle.h"
#include "tests/styles/support/TexturedFixture.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZuStyleTest;
using ZuTest::FromUtf8;
using ZuTest::Utf8;

namespace {

// Loaded() asks HasResources() first, so it can be called on a style that has read nothing; the
// empty string it then returns matches none of the file names the tests expect.
class Textured : public ReadingStyle {
public:
    // The "info" the test packs carry on their root: which file is loaded.
    std::string Loaded() { return HasResources() ? Utf8(GetResources().GetAttribute("info", ZuString())) : ""; }
};

// Replaces a file that is already there, which the built-in definition test relies on when it
// swaps a good file for a damaged one. The stream closes on return, so the bytes are on disk
// before a style opens the file.
void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The name goes into the XML attribute unescaped, so it must not hold quotes or other markup
// characters. The values of maincolor2 and ResizeX differ from those expected once a configuration
// is applied, so a test can tell that they were replaced.
Bytes Named(const std::string& info) {
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = "info=\"" + info +
                       "\" maincolor0=\"FFFFFFFF\" maincolor1=\"FFFFFFFF\" maincolor2=\"10203040\" "
                       "maincolor3=\"FFFFFFFF\" ResizeX=\"1.500000\"";
    return p.Build();
}

// The user's and the common data folders in a temporary folder of the test's own.
class StyleLoading : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_DIRS"}) {
            const char* old = std::getenv(v);
            // A variable that was unset is kept as nullopt, apart from one set to an empty text,
            // so that TearDown can unset it again. The value is copied because the pointer from
            // getenv may not survive the setenv calls below.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv("XDG_CONFIG_HOME", dir_.Path("config").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", dir_.Path("data").c_str(), 1);
        ::mkdir(dir_.Path("config").c_str(), 0700);
        ::mkdir(dir_.Path("data").c_str(), 0700);
    }
    // Also undoes the XDG_CONFIG_HOME values that single tests set themselves, since the saved
    // values date from before SetUp changed anything.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    // Calling this changes what a style finds: once the folder exists it is preferred to the
    // common one. Repeated calls are harmless, as mkdir on an existing folder fails and the result
    // is ignored.
    std::string User() {
        const std::string f = dir_.Path("config/ZuTexturedStyles");
        ::mkdir(f.c_str(), 0700);
        return f;
    }
    // The common folder's path is what GetStylesFolder answers even before this has created the
    // folder; a test calls this when it needs files in there.
    std::string Common() {
        const std::string f = dir_.Path("data/ZuTexturedStyles");
        ::mkdir(f.c_str(), 0700);
        return f;
    }

    // GoogleTest builds a new fixture for each test, so no test sees the style files of another.
    ZuTest::TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StyleLoading, FolderIsTheOverrideElseTheUsersWhenItExistsElseTheCommonOne) {
    Textured s;
    ZuString out;
    // Neither folder exists yet, so the common path is the last resort and is returned without
    // having to exist.
    EXPECT_EQ(Utf8(s.GetStylesFolder(out)), dir_.Path("data/ZuTexturedStyles"));
    User();
    EXPECT_EQ(Utf8(s.GetStylesFolder(out)), dir_.Path("config/ZuTexturedStyles"));
    s.SetStylesFolderOverride("/somewhere/else");
    // The user's folder exists by now, so this shows that the override comes before it.
    EXPECT_EQ(Utf8(s.GetStylesFolder(out)), "/somewhere/else");
    EXPECT_EQ(Utf8(s.defaultStyleName), "Default");
    // Asking for the folder chooses no style: the name stays empty until a configuration is
    // loaded.
    EXPECT_TRUE(s.styleName.IsEmpty());
}

// The slashed names show that "Style" is a plain name, not a path: "sub/../sub" ends in "Default"
// although sub.zurf exists. A dot inside a name is allowed and is not taken for the start of an
// extension, as "My.Style" shows.
TEST_F(StyleLoading, ChoosesTheConfiguredFileElseDefaultElseTheFirstListed) {
    struct Case {
        const char* what;
        // Names without the extension; the loop appends ".zurf".
        std::vector<std::string> files; // in the user's folder
        const char* style;              // nullptr: no "Style" attribute
        // One text serves for both because each file is built with its own name as "info".
        const char* loaded;             // the file's info, and the stored name
    } cases[] = {
        {"no Style", {"Default", "Other"}, nullptr, "Default"},
        {"empty Style", {"Default", "Other"}, "", "Default"},
        {"the named one", {"Default", "Other"}, "Other", "Other"},
        {"a missing one", {"Default", "Other"}, "Gone", "Default"},
        {"a dotted name", {"Default", "My.Style"}, "My.Style", "My.Style"},
        {"neither: first in order", {"b", "a", "c.d"}, "Gone", "a"},
        {"a listed dotted name", {"x.y"}, nullptr, "x.y"},
        {"a parent step", {"Default"}, "../config/ZuTexturedStyles/Default", "Default"},
        {"a path", {"Default", "sub"}, "sub/../sub", "Default"},
        {"dot", {"Default"}, ".", "Default"},
        {"dot dot", {"Default"}, "..", "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that files of an earlier case cannot become the default or
        // the first listed one.
        ZuTest::TempDir folder;
        ::setenv("XDG_CONFIG_HOME", folder.Path("").c_str(), 1);
        const std::string user = folder.Path("ZuTexturedStyles");
        ::mkdir(user.c_str(), 0700);
        // Files are written in the order of the table, so for "b", "a", "c.d" the expected "a"
        // shows that the fallback goes by name and not by the order of creation.
        for (const std::string& f : c.files) Write(user + "/" + f + ".zurf", Named(f));
        // A valid pack under a foreign extension. In the case with "x.y" alone, "notes" would sort
        // first and be loaded if the extension were not checked.
        Write(user + "/notes.txt", Named("notes"));
        // A file one step up, which a name with "/" or ".." could reach.
        Write(folder.Path("ZuTexturedStyles.zurf"), Named("outside"));

        Textured s;
        ZuXMLItem configuration("StyleConfiguration");
        // A null style leaves the attribute out, while an empty one sets it to an empty text; both
        // cases must end in "Default".
        if (c.style) configuration.SetAttribute("Style", FromUtf8(c.style));
        // An empty message means that nothing was thrown: falling back to another file is not an
        // error.
        EXPECT_EQ(Message([&] { s.LoadConfiguration(&configuration); }), "");
        EXPECT_EQ(s.Loaded(), c.loaded);
        EXPECT_EQ(Utf8(s.styleName), c.loaded);
        ZuXMLItem stored("StyleConfiguration");
        // What is stored is the name of the file in use, not the one asked for: a configured
        // "Gone" is written back as "Default".
        s.StoreConfiguration(&stored);
        EXPECT_EQ(Utf8(stored.GetAttribute("Style", ZuString())), c.loaded);
    }
}

TEST_F(StyleLoading, TheConfigurationGoesOntoTheLoadedDefinition) {
    Write(User() + "/Default.zurf", Named("Default"));
    Textured s;
    ZuXMLItem configuration("StyleConfiguration");
    // No "Style" is given, so Default.zurf is loaded first and this colour then replaces the
    // 10203040 of the pack.
    configuration.SetAttribute("maincolor2", "FF000080");
    s.LoadConfiguration(&configuration);
    EXPECT_EQ(Utf8(s.GetResources().GetAttribute("maincolor2", ZuString())), "FF000080");
    // The pack says 1.5 and the configuration has no ResizeX, yet 1.0 is expected: the pack's own
    // factor does not survive the loading of a configuration.
    EXPECT_EQ(s.GetResources().GetAttribute("ResizeX", ZuString()).ToDouble(), 1.0);
}

TEST_F(StyleLoading, AFolderWithoutStylesIsAnErrorAndTheCommonOneIsNotSearched) {
    Write(Common() + "/Default.zurf", Named("common"));
    Textured s;
    ZuXMLItem configuration("StyleConfiguration");
    // No user folder: the common one serves.
    s.LoadConfiguration(&configuration);
    EXPECT_EQ(s.Loaded(), "common");
    // An empty user folder wins over the common one.
    User();
    ::mkdir((User() + "/Default.zurf").c_str(), 0700); // a folder is no style file
    // A new style, because s already holds a name and a definition from the common folder.
    Textured t;
    EXPECT_EQ(Message([&] { t.LoadConfiguration(&configuration); }),
              "No styles are available. Please reinstall the software.");
    // The failed load must not leave a name behind that StoreConfiguration could later write out.
    EXPECT_TRUE(t.styleName.IsEmpty());
    // Neither folder there.
    ::setenv("XDG_CONFIG_HOME", dir_.Path("none").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", dir_.Path("none").c_str(), 1);
    // Missing folders give the same message as an existing folder without style files.
    EXPECT_EQ(Message([&] { t.LoadConfiguration(&configuration); }),
              "No styles are available. Please reinstall the software.");
}

TEST_F(StyleLoading, ADamagedFileKeepsTheNameAndDefinitionInUse) {
    const std::string user = User();
    Write(user + "/Default.zurf", Named("Default"));
    Write(user + "/Short.zurf", ReadFile(ZU_TEST_DATA_DIR "/ShortHeader.zurf"));
    Write(user + "/BadZlib.zurf", ReadFile(ZU_TEST_DATA_DIR "/BadZlib.zurf"));
    Textured s;
    ZuXMLItem configuration("StyleConfiguration");
    // Loads the good file first, so that there is a name and a definition for the failing loads to
    // preserve.
    s.LoadConfiguration(&configuration);
    for (const char* broken : {"Short", "BadZlib"}) {
        SCOPED_TRACE(broken);
        configuration.SetAttribute("Style", broken);
        // The wording is left open here; that the load fails, rather than quietly taking
        // Default.zurf, is what counts.
        EXPECT_NE(Message([&] { s.LoadConfiguration(&configuration); }), "");
        EXPECT_EQ(Utf8(s.styleName), "Default");
        EXPECT_EQ(s.Loaded(), "Default");
        // A configuration saved after the failure must name the working style, otherwise the next
        // start would ask for the damaged file again.
        ZuXMLItem stored("StyleConfiguration");
        s.StoreConfiguration(&stored);
        EXPECT_EQ(Utf8(stored.GetAttribute("Style", ZuString())), "Default");
    }
    // The configuration still names BadZlib from the last pass of the loop. The message must equal
    // that of loading the same bytes straight from memory, so choosing a file by name neither
    // rewords nor hides the loader's error.
    EXPECT_EQ(Message([&] {
                  Textured fresh;
                  fresh.LoadConfiguration(&configuration);
              }),
              Message([&] {
                  ZuMemoryStream in;
                  Bytes b = ReadFile(ZU_TEST_DATA_DIR "/BadZlib.zurf");
                  in.AttachBuffer(b.data(), int32_t(b.size()));
                  Textured t;
                  t.Load(in);
              }));
}

// ----- the built-in definition ----------------------------------------------------------

// A module whose resources hold "zustyle" (or not) and whose file lies in a folder of the test.
struct ModuleWith {
    // The module file itself is never created; its path matters because the folder part tells
    // where to look beside the module. With a null style the module's resources are left as
    // constructed.
    explicit ModuleWith(const std::string& file, const Bytes* style = nullptr, bool compress = true) {
        module.SetFilePath(FromUtf8(file));
        if (style) {
            PackBuilder p;
            p.children = "";
            p.entries.push_back(Entry{"zustyle", *style, compress, ""});
            pack = p.Build();
            ZuMemoryStream in;
            in.AttachBuffer(pack.data(), int32_t(pack.size()));
            module.GetResources().LoadFromStream(in);
        }
        // A GUI object of its own style-less kind: the default style would read a definition.
        const ZuStyleFactory factory = ZuGetStyleFactory();
        ZuSetStyleFactory(nullptr);
        windows = std::make_unique<ZuWindows>(&module, nullptr, nullptr);
        ZuSetStyleFactory(factory);
    }
    // Members are destroyed in reverse order, so windows goes first, while the module whose
    // address it was given still exists. Keep this order.
    ZuWindowsModule module;
    Bytes pack;
    std::unique_ptr<ZuWindows> windows;
};

// Moves the process into a folder for the length of a scope. The working directory is shared by
// the whole process, so it has to be put back.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path) {
        // With a null buffer getcwd allocates one of fitting size itself, hence the free below;
        // freeing null after a failure does nothing.
        char* old = ::getcwd(nullptr, 0);
        old_ = old ? old : "/";
        std::free(old);
        EXPECT_EQ(::chdir(path.c_str()), 0);
    }
    ~CurrentDirectory() { (void)::chdir(old_.c_str()); }

private:
    std::string old_;
};

TEST_F(StyleLoading, BuiltInDefinitionFromTheModuleElseBesideItElseHere) {
    UseTestFonts();
    // The two packs carry different "info" texts, so each result tells which source was read.
    const Bytes tiny = ReadFile(ZU_TEST_DATA_DIR "/Tiny.zurf");
    const Bytes plain = ReadFile(ZU_TEST_DATA_DIR "/PlainIndex.zurf");
    const std::string beside = dir_.Path("lib"), here = dir_.Path("here");
    ::mkdir(beside.c_str(), 0700);
    ::mkdir(here.c_str(), 0700);
    // Destroyed at the end of the test body, before the fixture removes the temporary folder the
    // process is standing in.
    CurrentDirectory cwd(here);
    auto info = [](Textured& s) { return Utf8(s.GetResources().GetAttribute("info", ZuString())); };

    // No zustyle.zurf exists yet, so the module's resource is the one possible source, stored
    // compressed and then uncompressed.
    for (bool compress : {true, false}) {
        ModuleWith m(beside + "/plugin.so", &tiny, compress);
        Textured s;
        s.ReadDefinition(m.windows.get());
        EXPECT_EQ(info(s), "Tiny");
        // The built-in definition is no file from the styles folder, so it sets no style name.
        EXPECT_TRUE(s.styleName.IsEmpty());
    }
    // A damaged resource, or none, leaves the files.
    Write(here + "/zustyle.zurf", plain);
    const Bytes broken = ReadFile(ZU_TEST_DATA_DIR "/BadZlib.zurf");
    // The cast gives both elements the type const Bytes*; a bare nullptr would keep the list's
    // type from being deduced.
    for (const Bytes* resource : {&broken, static_cast<const Bytes*>(nullptr)}) {
        ModuleWith m(beside + "/plugin.so", resource);
        Textured s;
        s.ReadDefinition(m.windows.get());
        EXPECT_EQ(info(s), "PlainIndex");
    }
    // The file in the current directory stays, so "Tiny" below proves that the folder of the
    // module is searched first.
    Write(beside + "/zustyle.zurf", tiny);
    {
        ModuleWith m(beside + "/plugin.so");
        Textured s;
        s.ReadDefinition(m.windows.get());
        EXPECT_EQ(info(s), "Tiny");
    }
    // A damaged file beside the module is an error of its own, not a reason to look further.
    Write(beside + "/zustyle.zurf", broken);
    {
        ModuleWith m(beside + "/plugin.so");
        Textured s;
        // The current directory still holds a good PlainIndex file, so a search that went on would
        // succeed and this check would notice.
        EXPECT_NE(Message([&] { s.ReadDefinition(m.windows.get()); }), "");
        EXPECT_FALSE(s.HasResources());
    }
    ::unlink((beside + "/zustyle.zurf").c_str());
    ::unlink((here + "/zustyle.zurf").c_str());
    // Both files are gone and the module has no resource, so every source is exhausted.
    ModuleWith m(beside + "/plugin.so");
    Textured s;
    EXPECT_EQ(Message([&] { s.ReadDefinition(m.windows.get()); }), "No style definition has been found.");
}

} // namespace
