/*
 * Feeds small XML installer definitions to the ZuSetupDefinition readers and compares what they
 * report with expected text. A table row pairs a snippet with a lambda that calls one or more
 * readers and flattens their results into one string. The loop parses the snippet into a fresh
 * root, runs the lambda through Outcome and compares. Outcome turns a raised ZuException into text
 * starting with "error: ", so rows for values and rows for failures share one comparison.
 */
#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"

#include "installer/ZuSetupDefinition.h"
#include "io/ZuMemoryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace D = ZuSetupDefinition;
using ZuTest::Utf8;

namespace {

void Parse(ZuXMLItem& root, const std::string& xml) {
    ZuMemoryStream memory;
    memory.Write(xml.data(), static_cast<int32_t>(xml.size()));
    // The load has to begin at the first byte, not where the writing ended.
    memory.Seek(0, ZuStream::FromStart);
    root.LoadFromStream(memory);
}

// The element at a path of child indices below the root.
ZuXMLItem& At(ZuXMLItem& root, std::initializer_list<int> path) {
    // An empty path gives the root itself, and {0, 1, 0} gives the first child's second child's
    // first child. Indices go to GetChild unchecked, so a path must match its snippet.
    ZuXMLItem* item = &root;
    for (int i : path) item = item->GetChild(i);
    return *item;
}

// Words rather than 0 and 1 keep joined answers readable: three flags in a row come out as
// "yesnoyes".
std::string Bool(bool b) { return b ? "yes" : "no"; }

// Writes each component as its name, a colon, one letter per element, "!" when required, and a
// space. The space follows the last component too, so expected texts end in one.
std::string Components(ZuXMLItem& root) {
    std::string out;
    for (const D::Component& c : D::CollectComponents(root)) {
        out += Utf8(c.name) + ":";
        // The first letter tells the element kinds apart: "files" gives f and "copy" gives c, so
        // "Plug:fffc!" is three groups and one copy.
        for (ZuXMLItem* e : c.elements) out += Utf8(e->Name()).substr(0, 1);
        out += c.required ? "!" : "";
        out += " ";
    }
    return out;
}

// The message when reading raises, else the reading's text.
std::string Outcome(const std::function<std::string()>& read) {
    // Only ZuException becomes text; an exception of another type passes through and fails the
    // test.
    try {
        return read();
    } catch (const ZuException& e) {
        return "error: " + Utf8(e.Message());
    }
}

} // namespace

// Small definitions and what the readers make of them: defaults, names, required attributes.
TEST(ZuSetupDefinition, ReadsTheVocabularyWithItsDefaults) {
    using Read = std::function<std::string(ZuXMLItem&)>;
    // One row of the table. The whole reading is compared as a single string, so a row that checks
    // several values depends on the order in which its lambda joins them.
    struct Case {
        const char* xml;
        Read read;
        const char* expect;
    } cases[] = {
        {"<install name='Brisca'/>", [](ZuXMLItem& r) { return Utf8(D::InstallationName(r)); }, "Brisca"},
        {"<INSTALL NAME='B' InstallationName='B Suite'/>", [](ZuXMLItem& r) { return Utf8(D::InstallationName(r)); },
         "B Suite"},
        {"<install name='Brisca'/>", [](ZuXMLItem& r) { return Utf8(D::WindowTitle(r)); }, "Brisca installer"},
        {"<install/>", [](ZuXMLItem& r) { return Utf8(D::WindowTitle(r)); },
         "error: Could not find required attribute (name)."},
        {"<install name='B'/>", [](ZuXMLItem& r) { return Utf8(D::ExitConfirmation(r)); },
         "Are you sure you want to exit the installation."},
        {"<install name='B' exitconfirm='Leave?'/>", [](ZuXMLItem& r) { return Utf8(D::ExitConfirmation(r)); }, "Leave?"},
        {"<install name='B' updateaddress=''/>", [](ZuXMLItem& r) { return Bool(D::OffersUpdateSearch(r)); }, "yes"},
        {"<install name='B'/>", [](ZuXMLItem& r) { return Bool(D::OffersUpdateSearch(r)); }, "no"},
        {"<install><licence name='src.txt'/></install>", [](ZuXMLItem& r) { return Utf8(D::AgreeText(At(r, {0}))); },
         "I agree to the licence terms."},
        {"<install><onsuccess><info/><x/><execute/><info/></onsuccess></install>",
         [](ZuXMLItem& r) { return std::to_string(D::PageProgram(r, "OnSuccess").size()); }, "3"},
        {"<install/>", [](ZuXMLItem& r) { return std::to_string(D::PageProgram(r, "onerror").size()); }, "0"},
        {"<install><info type='SUCCESS'/><info type='other'/><info/></install>",
         [](ZuXMLItem& r) {
             // The enumerators are compared as numbers: "SUCCESS" is 2 whatever its case, while an
             // unknown type and a missing one both give 0. Renumbering the enum breaks this row
             // and the others that print enumerators.
             return std::to_string(int(D::GetInfoType(At(r, {0})))) + std::to_string(int(D::GetInfoType(At(r, {1})))) +
                    std::to_string(int(D::GetInfoType(At(r, {2}))));
         },
         "200"},
        {"<install><execute destination='{programfiles}/x.exe'/></install>",
         [](ZuXMLItem& r) {
             // With only a destination given, the step does not wait, is enabled and has no
             // caption. The macro in the destination is handed back unexpanded.
             D::ExecuteStep s = D::ReadExecute(At(r, {0}));
             return Utf8(s.destination) + " wait " + Bool(s.wait) + " enabled " + Bool(s.enabled) + " box " +
                    Bool(!s.caption.IsEmpty());
         },
         "{programfiles}/x.exe wait no enabled yes box no"},
        {"<install><execute destination='http://x/' wait='3' enabled='0'>Open the &lt;b&gt;site&lt;/b&gt;</execute></install>",
         [](ZuXMLItem& r) {
             // A wait of "3" counts as yes, so the flag is not limited to "1". The caption is the
             // element's text, with the escaped tags turned back into <b> and </b>.
             D::ExecuteStep s = D::ReadExecute(At(r, {0}));
             return "wait " + Bool(s.wait) + " enabled " + Bool(s.enabled) + " box " + Utf8(s.caption);
         },
         "wait yes enabled no box Open the <b>site</b>"},
        {"<install><execute/></install>", [](ZuXMLItem& r) { return Utf8(D::ReadExecute(At(r, {0})).destination); },
         "error: Could not find required attribute (destination)."},
        {"<install><configuration id='full' name='Full'>All of it</configuration></install>",
         [](ZuXMLItem& r) {
             // With no flags given, windows and setup are on and x64 is off; the description is
             // the element's text.
             D::Configuration c = D::ReadConfiguration(At(r, {0}));
             return Utf8(c.id) + " windows " + Bool(c.windows) + " setup " + Bool(c.setup) + " x64 " + Bool(c.x64) +
                    " " + Utf8(c.description);
         },
         "full windows yes setup yes x64 no All of it"},
        {"<install><configuration id='a' windows='0' setup='0' x64='1' name='A'/></install>",
         [](ZuXMLItem& r) {
             // Each flag is set against its default, so a reader that ignored the attributes would
             // fail here.
             D::Configuration c = D::ReadConfiguration(At(r, {0}));
             return "windows " + Bool(c.windows) + " setup " + Bool(c.setup) + " x64 " + Bool(c.x64);
         },
         "windows no setup no x64 yes"},
        {"<install><configuration id='a'/></install>", [](ZuXMLItem& r) { return Utf8(D::ReadConfiguration(At(r, {0})).id); },
         "error: Could not find required attribute (name)."},
        // Setup types a group belongs to: absent = all, empty = none, else the listed ids.
        {"<install><files/><files configurations=''/><files configurations='full, Mini'/></install>",
         [](ZuXMLItem& r) {
             // Prints nine answers, three ids for each of three groups. For "full, Mini" the empty
             // id gives no, "mini" gives yes since case and the blank after the comma do not
             // matter, and "min" gives no since an id must match whole.
             std::string s;
             for (int i = 0; i < 3; ++i)
                 for (const char* id : {"", "mini", "min"}) s += Bool(D::InConfiguration(At(r, {i}), id)) + " ";
             return s;
         },
         "yes yes yes no no no no yes no "},
        // Three groups of one name, each with a copy of a second name: two components; a copy
        // without a name is its group's; a group not for this platform is never offered.
        {"<install><files name='Plug'><copy name='VST3'/></files><files name='plug' required='1'><copy name='vst3'/>"
         "</files><files name='PLUG'><copy name='Vst3'/><copy/></files><files name='Mac' windows='0'><copy name='m'/>"
         "</files></install>",
         [](ZuXMLItem& r) { return Components(r); }, "Plug:fffc! VST3:ccc "},
        {"<install><files path='C:\\src\\bin\\plug.dll'><file name='' op='create'/><dir name='d' op='Update'>"
         "<file name='' op='LEAVE'/></dir></files></install>",
         [](ZuXMLItem& r) {
             // A file with an empty name takes the last part of its group's path, here "plug.dll",
             // also when it sits in a dir below the group. The digits show create as 1, update as
             // 2 and leave as 4, read without regard to case.
             return Utf8(D::EntryName(At(r, {0, 0}))) + " " + Utf8(D::EntryName(At(r, {0, 1, 0}))) + " " +
                    std::to_string(int(D::GetOperation(At(r, {0, 0})))) +
                    std::to_string(int(D::GetOperation(At(r, {0, 1})))) +
                    std::to_string(int(D::GetOperation(At(r, {0, 1, 0}))));
         },
         "plug.dll plug.dll 124"},
        {"<install><files><file name='a' op='remove'/></files></install>",
         [](ZuXMLItem& r) { return std::to_string(int(D::GetOperation(At(r, {0, 0})))); }, "0"},
        // "rewritable" 0 on a dir holds for its sub-tree; a copy goes by its group.
        {"<install><files><file name='a'/><dir name='d' rewritable='0'><dir name='e'><file name='b'/></dir></dir>"
         "<copy rewritable='0'/></files><files rewritable='0'><copy/><file name='c' rewritable='1'/></files></install>",
         [](ZuXMLItem& r) {
             // The answers in order: a plain file yes; b, two dirs below the attribute, no; a copy
             // yes although it says 0 itself, since its group does not; a copy in a group with 0
             // no; and c no, since its own 1 cannot lift the group's 0.
             return Bool(D::IsRewritable(At(r, {0, 0}))) + Bool(D::IsRewritable(At(r, {0, 1, 0, 0}))) +
                    Bool(D::IsRewritable(At(r, {0, 2}))) + Bool(D::IsRewritable(At(r, {1, 0}))) +
                    Bool(D::IsRewritable(At(r, {1, 1})));
         },
         "yesnoyesnono"},
        {"<install><files name='Main' createpath='0'><copy/></files></install>",
         [](ZuXMLItem& r) {
             // Only createpath is present, and its 0 beats the default of true. The other three
             // return the default passed in, so a caller's default decides what an absent
             // attribute means. The nameless copy answers with its group's name.
             ZuXMLItem& files = At(r, {0});
             return Bool(D::Flag(files, "createpath", true)) + Bool(D::Flag(files, "ignoresubdirs", false)) +
                    Bool(D::Flag(files, "uninstall", true)) + Bool(D::Flag(files, "enabled", false)) +
                    Utf8(D::ComponentName(At(r, {0, 0})));
         },
         "nonoyesnoMain"},
        {"<install><directory id='vst' name='VST folder' default='{programfiles}/VST'>Where hosts look</directory>"
         "</install>",
         [](ZuXMLItem& r) {
             // The hint comes from the element's text; windows is on and storeSystemDefaults off
             // when the attributes are absent.
             D::Directory d = D::ReadDirectory(At(r, {0}));
             return Utf8(d.id) + " " + Bool(d.windows) + " " + Bool(d.storeSystemDefaults) + " " + Utf8(d.hint);
         },
         "vst yes no Where hosts look"},
        {"<install><shortcutdirectory name='P'><shortcut name='u' preset='UNINSTALL'/><shortcut name='x' preset='x'/>"
         "<shortcut name='v' preset='update' desktop='1'/></shortcutdirectory></install>",
         [](ZuXMLItem& r) {
             // Presets also ignore case: uninstall is 1, update is 2, and the unknown "x" falls
             // back to 0 rather than raising.
             return std::to_string(int(D::GetShortcutPreset(At(r, {0, 0})))) +
                    std::to_string(int(D::GetShortcutPreset(At(r, {0, 1})))) +
                    std::to_string(int(D::GetShortcutPreset(At(r, {0, 2})))) + Bool(D::Flag(At(r, {0, 2}), "desktop", false));
         },
         "102yes"},
    };
    for (const Case& c : cases) {
        // A new root for each row keeps one snippet's attributes and children out of the next.
        ZuXMLItem root;
        Parse(root, c.xml);
        // The snippet is printed on failure, as the rows have no names; EXPECT lets the remaining
        // rows run.
        EXPECT_EQ(Outcome([&] { return c.read(root); }), c.expect) << c.xml;
    }
}
