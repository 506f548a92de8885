// The window manual and the screenshot, written from headless windows of the built-in style:
// the blocks and pictures of the controls, the kinds chapter, the fragments, the folders the
// run touches, the failures, and the manual checked by tidy, html5lib and pngcheck.
#include "dialogs/ZuDocumentation.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuStringList.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuFileSelector.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "dialogs/ZuHelpWindow.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/dialogs/support/HelpProbe.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;

namespace {

// A missing file reads as an empty string, the same as an empty one, so tests that care about the
// difference ask Exists first.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The folder must already be there, because a failed open is not
// reported; the text reaches the disk when the stream closes at the end of the function.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// True for folders as well as files, which the check for images/controls relies on.
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Width and height from the PNG's header chunk.
std::pair<int, int> PngSize(const std::string& path) {
    const std::string b = ReadFile(path);
    // The eight signature bytes, the chunk length and the chunk type take 16 bytes; width and
    // height follow as four bytes each, ending at 24. A missing or cut-off file therefore gives
    // {-1, -1}, which no expected size matches.
    if (b.size() < 24) return {-1, -1};
    auto be = [&](size_t at) {
        // Each byte is made unsigned before the shift, since a plain char of 0x80 or more may be
        // negative and would spoil the upper bits. The bytes 00 00 01 90 give 0x190, a width of
        // 400.
        return (static_cast<uint8_t>(b[at]) << 24) | (static_cast<uint8_t>(b[at + 1]) << 16) |
               (static_cast<uint8_t>(b[at + 2]) << 8) | static_cast<uint8_t>(b[at + 3]);
    };
    return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

// Returns the sources in document order, duplicates included. The pattern needs src as the first
// attribute of the tag, the form in which the manual writes its pictures.
std::vector<std::string> ImageSources(const std::string& html) {
    std::vector<std::string> out;
    const std::regex img("<img src=\"([^\"]*)\"");
    // The iterator refers to both html and img without copying them, so the expression has to be a
    // named object that outlives the loop.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), img); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Counts matches that do not overlap, since the search goes on behind each hit. The searched text
// must not be empty: the position would then stay where it is and the loop would not end.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Gives each test its own module, headless window system and temporary folder. A test builds its
// window with MakeWindow, adds the controls, calls Shown, and then Generate, whose result goes to
// the text checks and to CheckPictures.
class Manual : public ::testing::Test {
protected:
    Manual() {
        // This name comes back as the title of the manual, and its second word in the names of the
        // screenshots, so the expectations below depend on it.
        module.SetName(ZuString("Quillstone Brisca"));
        // The installed windows object is global state. The one that was there before is kept so
        // that the destructor can put it back.
        previous = ZuWindows::Install(&windows);
        ws.SetTime(5000);
        ZuMessageDialogWindow::InstallSeams(&windows);
    }
    ~Manual() override {
        // Events still queued are handled while the fixture's windows object is installed and its
        // members are alive; the members go only after this body has ended.
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
    }

    // A top-level window of 400 × 300 at (100, 100).
    std::unique_ptr<ZuWindow> MakeWindow(const char* name, ZuControl* ownerWindow = nullptr) {
        // The same text serves as name and caption, so a window made as "Manual" shows up both in
        // its heading and in the picture name images/Manual.png.
        auto w = std::make_unique<ZuWindow>(ownerWindow, ZuString(name), ZuString(name), true);
        w->SetFlag(ZuControlFlag::AutoSaveState, false);
        w->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        // The right and bottom edges belong to the rectangle: 100 to 499 is 400 pixels and 100 to
        // 399 is 300.
        w->SetWindowRect(ZuRect(100, 100, 499, 399));
        return w;
    }
    // To be called after the controls have been added and placed, because the layout run here is
    // what the pictures and the visible rectangles read afterwards are based on.
    static void Shown(ZuControl* window) {
        window->Show();
        window->PerformLayout();
    }
    // Returns the text found at the path after the run. The manual names its pictures relative to
    // itself, so they lie below the same temporary folder.
    std::string Generate(ZuControl* window, const std::string& file = "manual.htm") {
        const std::string path = dir.Path(file);
        ZuDocumentation::GenerateDocumentation(window, ZuString::FromUTF8(path.c_str()));
        return ReadFile(path);
    }
    // Every picture the manual names exists, passes pngcheck and has the size given for it.
    void CheckPictures(const std::string& html, const std::map<std::string, std::pair<int, int>>& sizes) {
        // The sizes are looked up by picture source. A picture without an entry is still checked
        // for being there and for passing pngcheck, just not for its size.
        const std::vector<std::string> sources = ImageSources(html);
        EXPECT_FALSE(sources.empty());
        for (const std::string& src : sources) {
            const std::string path = dir.Path(src);
            // A failed ASSERT leaves this helper but not the calling test, which goes on with its
            // own checks.
            ASSERT_TRUE(Exists(path)) << src;
            // The echo puts the exit status into the captured text, so one string holds both
            // pngcheck's message and its verdict. The quotes keep a path with spaces in one piece.
            const std::string check = ZuTest::RunCommand("pngcheck -q '" + path + "' 2>&1; echo rc=$?");
            EXPECT_NE(check.find("rc=0"), std::string::npos) << src << ": " << check;
            auto it = sizes.find(src);
            if (it != sizes.end()) {
                EXPECT_EQ(PngSize(path), it->second) << src;
            }
        }
    }
    static ZuString Documentation() { return ZuDocumentation::GetDocumentationFolder(); }

    ZuWindowsModule module;
    ZuTexturedStyle& style = *LoadDefaultStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    // Takes the addresses of the module, the style and the window system, so these three must be
    // declared before it.
    ZuWindows windows{&module, &style, &ws};
    ZuWindows* previous = nullptr;
    ZuTest::TempDir dir;
};

TEST(ManualText, HelpTagsBecomeSpansAndHeadings) {
    // The less obvious rows: l1 becomes h2 while l2 and l3 both become h1; an opening p turns into
    // a line break and its closing tag vanishes; b and justify pass unchanged. The last row shows
    // that tags are replaced one by one, without looking for a matching end.
    struct Case {
        const char* help;
        const char* html;
    } cases[] = {
        {"<name>Gain</name> of <control>the knob</control>", "<span class=\"name\">Gain</span> of <span "
                                                             "class=\"control\">the knob</span>"},
        {"<shortcut>F1</shortcut><shortcutnop>F2</shortcutnop>",
         "<span class=\"shortcut\">F1</span><span class=\"shortcutnop\">F2</span>"},
        {"<value>3</value><range>1-9</range><reference>x</reference><symbol>dB</symbol><example>e</example>",
         "<span class=\"value\">3</span><span class=\"range\">1-9</span><span class=\"reference\">x</span>"
         "<span class=\"symbol\">dB</span><span class=\"example\">e</span>"},
        {"<cred>r</cred><cblue>b</cblue><cgreen>g</cgreen>",
         "<span class=\"cred\">r</span><span class=\"cblue\">b</span><span class=\"cgreen\">g</span>"},
        {"a<p>b</p>c", "a<br />bc"},
        {"<l1>One</l1><l2>Two</l2><l3>Three</l3>", "<h2>One</h2><h1>Two</h1><h1>Three</h1>"},
        {"<b>kept</b> <justify>kept</justify> 90\xC2\xB0", "<b>kept</b> <justify>kept</justify> 90\xC2\xB0"},
        {"<name><name>", "<span class=\"name\"><span class=\"name\">"},
    };
    for (const Case& c : cases) {
        // The conversion works in place, so each case starts from a fresh string.
        ZuString text = ZuString::FromUTF8(c.help);
        ZuDocumentation::ConvertHelpTagsToHtml(text);
        EXPECT_EQ(Utf8(text), c.html) << c.help;
    }
    ZuDocumentation::Table table;
    EXPECT_TRUE(table.Add(ZuString("Knob"), ZuString("k")));
    EXPECT_FALSE(table.Add(ZuString("KNOB"), ZuString("other"))) << "a name is kept once, whatever its case";
    EXPECT_TRUE(table.Add(ZuString("Listbox"), ZuString("l")));
    // Three calls to Add, one of them refused, leave two entries.
    EXPECT_EQ(table.Count(), 2);
    // The refused "KNOB" must not have replaced the block of the first entry: it is still "k" and
    // not "other".
    EXPECT_EQ(Utf8(table.Bucket(ZuDocumentation::Table::BucketOf(ZuString("Knob")))[0].block), "k");
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Contains(ZuString("Knob")));
    ZuString name("a/b");
    // The name now consists of "a/b", a zero character and "c/". Both slashes and the zero are
    // dropped, which leaves "abc".
    name.AppendChar(0);
    name.AppendText("c/");
    EXPECT_EQ(Utf8(ZuDocumentation::CleanFileName(name)), "abc");
}

TEST_F(Manual, AWindowWithoutHelpGetsABlockAndAPictureForEveryMainControl) {
    auto w = MakeWindow("Manual");
    auto* panel = new ZuPanel(w.get(), ZuString("panel"));
    // The size set here is the size the panel's picture must have further down, 200 × 120.
    panel->posx = 10, panel->posy = 40, panel->sizex = 200, panel->sizey = 120;
    (new HelpProbe(panel, "knob"))->At(10, 10, 40, 30);
    (new ZuStatic(w.get(), ZuString("label"), ZuContent::FromText("Label", 24), false))->posy = 200;
    Shown(w.get());
    const std::string html = Generate(w.get());

    // The head as the manuals have it, with UTF-8 declared.
    const std::string head = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                             "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                             "<head>\n<meta charset=\"utf-8\">\n<title>Quillstone Brisca</title>\n"
                             "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />\n</head>\n<body>\n";
    EXPECT_EQ(html.substr(0, head.size()), head);
    EXPECT_NE(html.find("\n\n<h1>Manual</h1>\n<img src=\"images/Manual.png\" align=\"center\" />\n"), std::string::npos)
        << html;
    // A control without help text still gets its block, with an empty heading. The picture's name
    // is the path of names from the window down, joined by underscores: Manual, panel, knob.
    EXPECT_NE(html.find("\n\n<h2></h2>\n<img src=\"images/Manual_panel.png\" align=\"center\" />\n"), std::string::npos);
    EXPECT_NE(html.find("\n\n<h2></h2>\n<img src=\"images/Manual_panel_knob.png\" align=\"center\" />\n"),
              std::string::npos);
    EXPECT_EQ(html.find("label"), std::string::npos) << "a static without help has no block";
    EXPECT_EQ(html.find("CaptionPanel"), std::string::npos) << "the title bar is no control of the manual";
    EXPECT_NE(html.find("<h1>Control specification</h1>"), std::string::npos);
    // The closing tag and its newline are 8 characters, so this compares the very end of the text.
    EXPECT_EQ(html.substr(html.size() - 8), "</body>\n") << "no closing html line";
    CheckPictures(html, {{"images/Manual.png", {400, 300}},
                         {"images/Manual_panel.png", {200, 120}},
                         {"images/Manual_panel_knob.png", {40, 30}}});
}

TEST_F(Manual, KindsAreDescribedOnceAndHelpTextsBecomeBlocks) {
    // The first two probes share the kind Knob but differ in size and usage text, which makes it
    // visible which of them the kinds chapter was built from.
    auto w = MakeWindow("Kinds");
    (new HelpProbe(w.get(), "first", "<name>First <img icon=Knob> knob</name> turns <img icon=Knob>.",
                   "Turn with the <control>mouse</control>.", {"Wheel: <value>fine</value>", "Double click"},
                   "Knob"))
        ->At(10, 40, 50, 50);
    (new HelpProbe(w.get(), "second", "<name>Second</name> 90\xC2\xB0", "Other usage.", {}, "Knob"))
        ->At(100, 40, 60, 60);
    // Under 8 pixels both ways: a small heading and no picture.
    (new HelpProbe(w.get(), "dot", "<name>Dot</name> shows a state."))->At(200, 40, 6, 7);
    // Equal path names get numbered pictures.
    (new HelpProbe(w.get(), "twin"))->At(10, 150, 20, 20);
    (new HelpProbe(w.get(), "twin"))->At(40, 150, 30, 20);
    // A caption button with help: its own small block and picture.
    auto* button = new ZuCaptionButton();
    // The slash cannot go into a file name; the button's picture is expected as Kinds_AB.png.
    button->content = ZuContent::FromText("A/B", 24);
    button->helpText = ZuString("<name><img icon=Pencil> button</name> opens <img icon=Pencil> menu.");
    w->AddCaptionButton(button);
    Shown(w.get());
    const std::string html = Generate(w.get());

    // An icon tag is treated in two ways. In the heading it becomes the control's own picture; in
    // the running text it becomes the word "the", so "turns <img icon=Knob>." reads "turns the."
    EXPECT_NE(html.find("\n\n<h2>First <img src=\"images/Kinds_first.png\" /> knob</h2>\n"
                        "<img src=\"images/Kinds_first.png\" align=\"center\" />\n\n<p>\n"
                        "<span class=\"name\">First the knob</span> turns the.\n</p>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<h2>Second</h2>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"name\">Second</span> 90\xC2\xB0"), std::string::npos) << "UTF-8 kept";
    // The paragraph follows the heading directly, which shows that no picture tag stands between
    // them.
    EXPECT_NE(html.find("\n\n<h3>Dot</h3>\n<p>\n"), std::string::npos);
    EXPECT_FALSE(Exists(dir.Path("images/Kinds_dot.png")));
    // The first twin keeps the plain name and the second gets a 0 appended. Their widths differ,
    // 20 and 30, so the size check below would notice swapped pictures.
    EXPECT_NE(html.find("images/Kinds_twin.png"), std::string::npos);
    EXPECT_NE(html.find("images/Kinds_twin0.png"), std::string::npos);
    EXPECT_NE(html.find("\n<h3><img src=\"images/Kinds_AB.png\" /> button</h3>\n\n<p>\n"
                        "<span class=\"name\">the button</span> opens the menu.\n</p>"),
              std::string::npos);
    // The kind once, with the first control's picture and usage.
    EXPECT_EQ(Count(html, "<h2>Knob</h2>"), 1u);
    // The chapter has its own copy of the picture in images/controls, under the same file name.
    // Help tags in the usage text and in the list entries are converted as well.
    EXPECT_NE(html.find("<h2>Knob</h2>\n\n<img src=\"images/controls/Kinds_first.png\" align=\"center\" />\n\n"
                        "<div class=\"controltypeinfo\">Turn with the <span class=\"control\">mouse</span>.</div>\n\n"
                        "<ul><li>Wheel: <span class=\"value\">fine</span></li>\n<li>Double click</li>\n</ul>\n\n"),
              std::string::npos);
    // The second probe has the same kind, so its usage text is dropped.
    EXPECT_EQ(html.find("Other usage."), std::string::npos);
    EXPECT_LT(html.find("Control specification"), html.find("<h2>Knob</h2>"));
    CheckPictures(html, {{"images/Kinds_first.png", {50, 50}},
                         {"images/controls/Kinds_first.png", {50, 50}},
                         {"images/Kinds_twin.png", {20, 20}},
                         {"images/Kinds_twin0.png", {30, 20}}});

    // The manual as HTML tools read it. tidy finds no error; its warnings are only the kept
    // form: the declaration after the DOCTYPE, the pictures' centring without alt text, and
    // the empty headings of controls without a name.
    const std::string path = dir.Path("manual.htm");
    const std::string tidy = ZuTest::RunCommand("tidy -errors -q '" + path + "' 2>&1; echo rc=$?");
    // The expression is matched against whole lines, so a warning with other wording, or with
    // anything added to it, fails the test.
    const std::regex allowed("line [0-9]+ column [0-9]+ - Warning: (removing whitespace preceding XML Declaration|"
                             "<img> lacks \"alt\" attribute|<img> attribute \"align\" has invalid value "
                             "\"center\"|trimming empty <h[123]>)");
    std::istringstream lines(tidy);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("rc=", 0) == 0) {
            // tidy ends with 0 for no findings, 1 for warnings and 2 for errors; warnings are
            // judged line by line below.
            EXPECT_TRUE(line == "rc=0" || line == "rc=1") << "tidy found errors: " << tidy;
            continue;
        }
        EXPECT_TRUE(std::regex_match(line, allowed)) << "tidy: " << line;
    }
    // The script reads the manual from standard input and prints the parser's errors first, then
    // the number of spans and the texts of the h2 headings.
    const std::string parsed = ZuTest::RunPython(R"(
import html5lib, sys
p = html5lib.HTMLParser(strict=False)
doc = p.parse(sys.stdin.buffer.read())
for pos, code, data in p.errors:
    print('error', code)
ns = '{http://www.w3.org/1999/xhtml}'
print('spans', len(doc.findall('.//' + ns + 'span')))
print('h2', [''.join(h.itertext()) for h in doc.findall('.//' + ns + 'h2')])
)", ReadFile(path));
    // html5lib: only the old DOCTYPE and the XML declaration are not HTML of today.
    EXPECT_EQ(parsed.substr(0, parsed.find("spans")),
              "error unknown-doctype\nerror expected-tag-name-but-got-question-mark\n")
        << parsed;
    // The six are the four names of First, Second, Dot and the caption button, the control "mouse"
    // and the value "fine".
    EXPECT_NE(parsed.find("spans 6\n"), std::string::npos) << parsed;
    // "First  knob" has two spaces because the picture between them has no text. The two empty
    // entries are the twins; Dot and the caption button use h3 and are not listed.
    EXPECT_NE(parsed.find("h2 ['First  knob', 'Second', '', '', 'Knob']"), std::string::npos) << parsed;

    // A browser's document: the spans, the headings and the degree sign as written.
    if (ZuTest::RunCommand("command -v chromium || true").empty()) {
        // Without the browser the test still passes on the checks made so far; the note tells the
        // reader of the log what was left out.
        std::cout << "[ NOTE     ] chromium is not installed: the browser's reading is not checked\n";
        return;
    }
    // The browser's own messages are discarded so that the captured text is the document alone,
    // and the time limit keeps a hanging browser from blocking the run.
    const std::string dom = ZuTest::RunCommand("timeout 120 chromium --headless --no-sandbox --disable-gpu "
                                               "--dump-dom 'file://" + path + "' 2>/dev/null || true");
    EXPECT_NE(dom.find("<h1>Kinds</h1>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<h2>Knob</h2>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<span class=\"name\">Second</span> 90\xC2\xB0"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<span class=\"control\">mouse</span>"), std::string::npos) << dom;
}

TEST_F(Manual, APictureIsWhatTheControlShowsOfItself) {
    auto w = MakeWindow("Clip");
    auto* panel = new ZuPanel(w.get(), ZuString("panel"));
    panel->posx = 10, panel->posy = 40, panel->sizex = 100, panel->sizey = 50;
    // Partly past the panel's right edge, wholly below it, and partly off the window.
    auto* part = (new HelpProbe(panel, "part"))->At(80, 10, 60, 30);
    (new HelpProbe(panel, "gone"))->At(10, 200, 30, 30);
    // Starts at 380 in a window 400 wide, so at most 20 of its 50 columns can show.
    auto* edge = (new HelpProbe(w.get(), "edge"))->At(380, 280, 50, 50);
    Shown(w.get());
    const std::string html = Generate(w.get());

    // Taken from the laid-out control and not written as a number. From 80 to the panel's width of
    // 100 at most 20 columns remain, and the +1 is there because x2 is the last visible column.
    const int partWidth = part->visibleRect.x2 - part->visibleRect.x1 + 1;
    EXPECT_GT(partWidth, 0);
    // Proves that the probe really is clipped, yet not away entirely; otherwise the size
    // comparison below would say nothing about clipping.
    EXPECT_LT(partWidth, 60);
    EXPECT_LE(edge->visibleRect.x2 - edge->visibleRect.x1 + 1, 20);
    CheckPictures(html, {{"images/Clip_panel_part.png", {partWidth, 30}},
                         {"images/Clip_edge.png", {edge->visibleRect.x2 - edge->visibleRect.x1 + 1,
                                                   edge->visibleRect.y2 - edge->visibleRect.y1 + 1}}});
    EXPECT_NE(html.find("images/Clip_panel_part.png"), std::string::npos);
    // Nothing of it shows: its block has no picture, and no file is written.
    EXPECT_EQ(html.find("Clip_panel_gone"), std::string::npos);
    EXPECT_FALSE(Exists(dir.Path("images/Clip_panel_gone.png")));
    EXPECT_EQ(Count(html, "<h2></h2>\n"), 4u) << "panel, part, gone and edge each have a block";
}

TEST_F(Manual, AnOwnedDialogHasNoKindsChapter) {
    auto main = MakeWindow("Main");
    Shown(main.get());
    auto dialog = MakeWindow("Dialog", main.get());
    (new HelpProbe(dialog.get(), "knob", "", "Usage.", {}, "Knob"))->At(10, 40, 50, 50);
    Shown(dialog.get());
    const std::string html = Generate(dialog.get());
    EXPECT_NE(html.find("images/Dialog_knob.png"), std::string::npos);
    EXPECT_EQ(html.find("Control specification"), std::string::npos);
    EXPECT_EQ(html.find("<h2>Knob</h2>"), std::string::npos);
    // Not even the folder for the chapter's pictures is created.
    EXPECT_FALSE(Exists(dir.Path("images/controls")));
}

TEST_F(Manual, FragmentsComeFromTheDocumentationFolderInTheirOrder) {
    const std::string folder = Utf8(Documentation());
    // Listed in the order in which the manual must contain them; the loop below compares
    // neighbours and depends on it.
    const struct {
        const char* file;
        const char* text;
    } fragments[] = {
        {"GENDOC_INTRO.txt", "<p>intro 90\xC2\xB0</p>\n"},
        {"GENDOC_MIDI.txt", "<p>midi</p>\n"},
        {"GENDOC_3.txt", "<p>three</p>\n"},
        {"GENDOC_9.txt", "<p>nine</p>\n"},
        {"GENDOC_OUTRO.txt", "<p>outro</p>\n"},
    };
    for (const auto& f : fragments) WriteFile(folder + "/" + f.file, f.text);
    ZuStringList& sections = ZuDocumentationFileList();
    // The list is shared by the whole process, so its length is noted and the entries added here
    // are removed again after the run.
    const int32_t kept = sections.Count();
    // The entry's folder does not matter: the text comes from the file of that name in the
    // documentation folder.
    sections.Append("C:/GENDOC_MIDI.txt");
    // No such file was written, and the run must get past it and still deliver the other
    // fragments.
    sections.Append("C:/GENDOC_MISSING.txt");
    auto w = MakeWindow("Frag");
    Shown(w.get());
    const std::string html = Generate(w.get());
    while (sections.Count() > kept) sections.RemoveAt(sections.Count() - 1);

    // Starts at the opening body tag and moves on to each fragment found, so each one has to lie
    // behind the one before it.
    size_t last = html.find("<body>\n");
    ASSERT_NE(last, std::string::npos);
    const size_t block = html.find("<h1>Frag</h1>");
    for (const auto& f : fragments) {
        const size_t at = html.find(f.text);
        ASSERT_NE(at, std::string::npos) << f.file;
        EXPECT_GT(at, last) << f.file << " out of order";
        last = at;
        if (std::string(f.file) == "GENDOC_INTRO.txt") {
            EXPECT_LT(at, block);
        } else {
            EXPECT_GT(at, block);
        }
    }
    EXPECT_LT(html.find("<p>nine</p>"), html.find("Control specification"));
    EXPECT_GT(html.find("<p>outro</p>"), html.find("Control specification"));
    EXPECT_EQ(html.substr(html.size() - 21), "<p>outro</p>\n</body>\n");
}

TEST_F(Manual, TheRunKeepsOtherFilesAndAFailedRunKeepsTheOldManual) {
    auto w = MakeWindow("Keep");
    Shown(w.get());
    ::mkdir(dir.Path("images").c_str(), 0700);
    WriteFile(dir.Path("images/other.png"), "not ours");
    WriteFile(dir.Path("images/Keep.png"), "stale");
    std::string html = Generate(w.get());
    EXPECT_EQ(ReadFile(dir.Path("images/other.png")), "not ours") << "the images folder is no longer emptied";
    EXPECT_EQ(PngSize(dir.Path("images/Keep.png")), std::make_pair(400, 300)) << "the run's own picture is rewritten";
    // Numbers are given for equal names within one run. A Keep.png already on the disk does not
    // push the new picture to another name.
    EXPECT_NE(html.find("images/Keep.png\""), std::string::npos) << "a second run names its pictures as the first";

    // Pictures that cannot be written end the run with an error box; the manual there was stays.
    ZuTest::TempDir other;
    WriteFile(other.Path("manual.htm"), "old manual");
    WriteFile(other.Path("images"), "a file where the folder would be");
    std::vector<std::string> errors;
    // Queued before the call because the error box opens inside GenerateDocumentation and has to
    // be closed from there. Each box adds its caption, so the comparison below also proves that
    // exactly one appeared.
    ws.AddScriptStep([&] {
        ZuControl* top = windows.Windows()[windows.Windows().Count() - 1];
        errors.push_back(Utf8(top->GetCaption()));
        ws.InjectClose(top);
    });
    ZuDocumentation::GenerateDocumentation(w.get(), ZuString::FromUTF8(other.Path("manual.htm").c_str()));
    EXPECT_EQ(errors, std::vector<std::string>{"Error"});
    EXPECT_EQ(ReadFile(other.Path("manual.htm")), "old manual");
    // The option -A lists hidden files too, so a leftover with a leading dot would show up.
    const std::string listing = ZuTest::RunCommand("ls -A '" + other.Path("") + "'");
    EXPECT_EQ(listing, "images\nmanual.htm\n") << "no temporary file is left";

    // A folder that does not exist: the error names the manual's path.
    std::string message;
    ws.AddScriptStep([&] {
        ZuControl* top = windows.Windows()[windows.Windows().Count() - 1];
        // If the topmost window is of another type, the message stays empty and the comparison
        // below fails, but the window is closed all the same and the run can end.
        if (auto* box = dynamic_cast<ZuMessageDialogWindow*>(top)) message = Utf8(box->info->GetContent().GetText());
        ws.InjectClose(top);
    });
    const std::string missing = dir.Path("no/such/folder/manual.htm");
    ZuDocumentation::GenerateDocumentation(w.get(), ZuString::FromUTF8(missing.c_str()));
    // Tests the beginning of the message; more text may follow it.
    EXPECT_EQ(message.rfind("File \"" + missing + "\" could not be created.", 0), 0u) << message;
}

TEST_F(Manual, ScreenshotsAreNumberedAndTheLastIsRewritten) {
    auto w = MakeWindow("Shot");
    Shown(w.get());
    const std::string folder = Utf8(Documentation());
    // Clears all names from Brisca00 to Brisca99, since files left in the folder would shift the
    // numbers expected below. Single digits get a leading zero.
    for (int i = 0; i < 100; ++i) ::unlink((folder + "/Brisca" + (i < 10 ? "0" : "") + std::to_string(i) + ".png").c_str());
    // Set to something other than -1 so that the check below can tell that taking the screenshot
    // ends the override.
    windows.SetCursorOverride(5);
    ZuDocumentation::SaveWindowScreenshot(w.get());
    EXPECT_EQ(PngSize(folder + "/Brisca00.png"), std::make_pair(400, 300));
    EXPECT_EQ(windows.GetCursorOverride(), -1);
    ZuDocumentation::SaveWindowScreenshot(w.get());
    EXPECT_TRUE(Exists(folder + "/Brisca01.png"));
    for (int i = 2; i < 100; ++i)
        WriteFile(folder + "/Brisca" + (i < 10 ? "0" : "") + std::to_string(i) + ".png", "old");
    // 00 and 01 are real screenshots and 02 to 99 are now filled, so no number is free and the
    // last one has to give way.
    ZuDocumentation::SaveWindowScreenshot(w.get());
    EXPECT_EQ(ReadFile(folder + "/Brisca98.png"), "old");
    EXPECT_EQ(PngSize(folder + "/Brisca99.png"), std::make_pair(400, 300)) << "99 is overwritten";
    EXPECT_FALSE(Exists(folder + "/Brisca100.png"));

    // Through the caption's Help button: a right click with Ctrl+Alt+Shift only.
    ::unlink((folder + "/Brisca99.png").c_str());
    // 0x70 carries one bit more than 0x30, so this is a click with one of the three keys missing.
    // With 00 to 98 taken and 99 just deleted, a screenshot would have to appear as 99.
    ws.SetInputState(0x30);
    w->OnHelpButtonRightClick(nullptr);
    EXPECT_FALSE(Exists(folder + "/Brisca99.png"));
    ws.SetInputState(0x70);
    w->OnHelpButtonRightClick(nullptr);
    EXPECT_TRUE(Exists(folder + "/Brisca99.png"));
    ws.SetInputState(0);
}

TEST_F(Manual, TheChosenFileGetsTheManual) {
    auto w = MakeWindow("Chosen");
    Shown(w.get());
    const std::string path = dir.Path("chosen.htm");
    // The chooser hands back the path through its second parameter and returns true for a
    // confirmed choice. It refers to the local path, so it is taken out again before that string
    // ends.
    ZuDocumentation::SetFileChooser([&](const ZuDocumentation::FileRequest&, ZuString& chosen) {
        chosen = ZuString::FromUTF8(path.c_str());
        return true;
    });
    ws.SetInputState(0x70);
    // With the same keys held, this click writes the manual, while the right click takes a
    // screenshot.
    w->OnHelpButton(nullptr);
    ws.SetInputState(0);
    ZuDocumentation::SetFileChooser(nullptr);
    EXPECT_NE(ReadFile(path).find("<h1>Chosen</h1>"), std::string::npos);

    // Without a chooser of its own the file dialog asks: it starts in the home folder, the next
    // time in the folder it remembers (closing the window counts); a name typed without the
    // extension gets ".htm"; closing writes nothing.
    const std::string home = Utf8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUser));
    const std::string typed = dir.Path("typed");
    // The order matters: the first round closes the dialog after changing its folder, and the
    // second must then start in that folder.
    for (bool confirm : {false, true}) {
        std::string title, start;
        // Runs while OnHelpButton has the dialog open, so title and start are filled by the time
        // that call returns.
        ws.AddScriptStep([&] {
            auto* dialog = dynamic_cast<ZuFileDialog*>(windows.Windows()[windows.Windows().Count() - 1]);
            ASSERT_NE(dialog, nullptr);
            title = Utf8(dialog->GetCaption());
            // Read before SetPath moves the dialog to another folder.
            start = Utf8(dialog->selector->GetDirectory());
            dialog->SetPath(ZuString::FromUTF8(dir.Path("").c_str()), false);
            dialog->fileNameField->SetText(ZuString("typed"));
            ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
            if (confirm) {
                ws.InjectKey(dialog, ZuMessageCode::KeyDown, 13);
                ws.InjectKey(dialog, ZuMessageCode::KeyUp, 13);
            } else {
                ws.InjectClose(dialog);
            }
        });
        ws.SetInputState(0x70);
        w->OnHelpButton(nullptr);
        ws.SetInputState(0);
        EXPECT_EQ(title, "Generate documentation");
        // For the second round the expected folder is the typed path cut at its last slash, so
        // /a/b/typed gives /a/b.
        EXPECT_EQ(start, confirm ? typed.substr(0, typed.rfind('/')) : home);
        // The closed round must leave no file. The confirmed one must leave typed.htm, although
        // the name was entered without the extension.
        EXPECT_EQ(Exists(typed + ".htm"), confirm);
    }
}

} // namespace
