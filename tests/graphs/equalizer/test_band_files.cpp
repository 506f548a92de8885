// Band files: what the save action writes (read back with Python's zlib and ElementTree), what
// the load action accepts, its errors, and the dialog's titles, cancel and remembered folder.

#include "tests/dialogs/support/DialogGui.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "core/ZuException.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphs/equalizer/ZuBandWindow.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/buttons/ZuButton.h"

#include <filesystem>
#include <fstream>

using ZuTest::Utf8;
using namespace ZuDialogTest;
namespace fs = std::filesystem;

namespace {

using BandPoint = ZuEqualizerBase::BandPoint;

// The static local builds the module on the first call and hands the same pointer to each later
// fixture, so the tests here share one module for the dialogs' state.
ZuWindowsModule* StateModule() {
    static ZuWindowsModule* module = LastingModule("EqBandFileTest");
    return module;
}

// Sets values that show up in a saved file, with both signs and fractions that are exact in
// binary. L is left alone on purpose of contrast with R: the document expected below has an R
// attribute of 0 and no L at all.
BandPoint Sample() {
    BandPoint b;
    b.x = 3.25;
    b.y = -4.5;
    b.type = ZuAudioFilters::HighShelf;
    b.q = 0.31640625; // Q 20 - 19.95 * 0.75 = 5.0375: six decimals keep it
    b.Order = 3;
    b.depth = -0.25;
    b.maxCount = 4;
    b.semitones = 19;
    b.harmonics[1] = 0;
    b.enabled = false;
    b.R = false;
    return b;
}

// Compares field by field. Only q gets a tolerance, because a file holds it as a Q with six
// decimals: rounding by up to 5e-7, divided by the factor 19.95, keeps values such as Sample's far
// inside 1e-6.
void ExpectSame(const BandPoint& a, const BandPoint& b) {
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    EXPECT_EQ(a.type, b.type);
    EXPECT_NEAR(a.q, b.q, 1e-6);
    EXPECT_EQ(a.Order, b.Order);
    EXPECT_DOUBLE_EQ(a.depth, b.depth);
    EXPECT_EQ(a.maxCount, b.maxCount);
    EXPECT_DOUBLE_EQ(a.semitones, b.semitones);
    EXPECT_EQ(std::vector<int>(a.harmonics, a.harmonics + 10), std::vector<int>(b.harmonics, b.harmonics + 10));
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.L, b.L);
    EXPECT_EQ(a.R, b.R);
}

// Steps are queued before Save or Load is called, since the action runs its dialog to the end
// before it returns; the checks can therefore follow the call directly.
class BandFiles : public DialogGui {
protected:
    BandFiles() : DialogGui(StateModule()) {
        // Path("x") only names a file in the temporary folder, so its parent is the folder itself.
        dir = fs::path(temp.Path("x")).parent_path();
        actions.target = &band;
        actions.owner = owner.get();
        actions.name = ZuString("EqBand");
        actions.typeDescription = ZuString("Equalizer band");
        actions.extensions = ZuString("zueqb");
        actions.loadedEvent.Connect(&loaded, &Selections::OnSelection);
        // The probe is built just to ask for the name of its state file. Removing that file makes
        // each test start without a remembered folder, whatever ran before.
        ZuFileDialog probe(ZuString("EqBandio"), false, ZuString(), nullptr, ZuString(), 118);
        fs::remove(Utf8(probe.GetStateFileName()));
        stateFile = Utf8(probe.GetStateFileName());
    }
    // Null when the top window is of another kind, such as an error box, so the steps check it
    // before use.
    ZuFileDialog* Dialog() const { return dynamic_cast<ZuFileDialog*>(Top()); }
    // A step choosing file in folder and pressing OK; the dialog's title goes to title.
    void StepChoose(const fs::path& folder, const std::string& file, std::string* title = nullptr) {
        // folder and file are captured by value because the step runs after StepChoose has
        // returned, when temporaries made from literals are gone. title is a plain pointer, so the
        // string must outlive the action.
        Step([this, folder, file, title] {
            ZuFileDialog* d = Dialog();
            ASSERT_NE(d, nullptr);
            if (title) *title = Utf8(d->GetCaption());
            d->SetPath(Text(folder.string()), false);
            // In save mode the name goes through the edit field as if typed, which leaves it to
            // the dialog to add the extension.
            if (d->IsSaveMode()) d->fileNameField->SetText(Text(file));
            else d->SetFileName(Text(file), false);
            Click(d->okButton);
        });
    }
    // Gives "none" without a state file, "-" when the root element has no Path attribute, and
    // otherwise the folder stored there.
    std::string RememberedPath() {
        if (!fs::exists(stateFile)) return "none";
        std::string out = ZuTest::RunPython(R"(
import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.stdin.readline().strip()).getroot().get('Path', '-'))
)",
                                            stateFile + "\n");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        // print ends its output with a line break, which the loop has removed so that callers can
        // compare with a bare path.
        return out;
    }

    ZuTest::TempDir temp;
    fs::path dir;
    BandPoint band;
    ZuBandFileActions actions;
    Selections loaded;
    std::string stateFile;
};

TEST_F(BandFiles, SavedFileIsCompressedXmlOfTheBand) {
    band = Sample();
    std::string title;
    StepChoose(dir, "mine", &title);
    actions.Save();
    EXPECT_EQ(title, "Save");
    const fs::path file = dir / "mine.zueqb";
    ASSERT_TRUE(fs::exists(file)) << "a typed name gets the extension";
    // The whole file is one zlib stream, and reading it with Python keeps the check independent of
    // the program's own loader.
    const std::string out = ZuTest::RunPython(R"(
import sys, zlib, xml.etree.ElementTree as ET
data = zlib.decompress(open(sys.stdin.readline().strip(), 'rb').read())
root = ET.fromstring(data)
print(root.tag)
for k in sorted(root.attrib): print(k, root.attrib[k])
h = root.find('Harmonics')
print(' '.join(h.get('Item%d' % i) for i in range(10)))
)",
                                              file.string() + "\n");
    // Sorting puts capitals first, hence R before enabled. Q is 5.0375 because 0.75 is the fourth
    // root of 0.31640625, and the second 0/1 figure is harmonics[1].
    EXPECT_EQ(out, "EqBand\n"
                   "Harmonics.Depth -0.25\nHarmonics.MaxCount 4\nHarmonics.Semitones 19\nOrder 3\nR 0\n"
                   "enabled 0\nq 5.037500\ntype HighShelf\nx 3.25\ny -4.5\n"
                   "1 0 1 1 1 1 1 1 1 1\n");
    // And back.
    band = BandPoint();
    StepChoose(dir, "mine.zueqb", &title);
    actions.Load();
    EXPECT_EQ(title, "Load");
    // The band was reset before the load, so equality can only come from the file.
    ExpectSame(band, Sample());
    // Nothing was taken before this, so a count of one also shows that Save does not raise
    // loadedEvent.
    EXPECT_EQ(loaded.Take(), 1);
    EXPECT_EQ(RememberedPath(), dir.string());
}

// The plain file is neither compressed nor named EqBand at its root, and still loads.
TEST_F(BandFiles, PlainXmlLoadsAndBrokenFilesChangeNothing) {
    ZuTest::WriteFile((dir / "plain.zueqb").string(),
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Whatever x=\"2\" y=\"3\" type=\"Notch\"/>\n");
    ZuTest::WriteFile((dir / "junk.zueqb").string(), "not xml at all");
    // Parses, but a harmonic element lacks its required value half-way through the store.
    ZuTest::WriteFile((dir / "half.zueqb").string(),
                      "<EqBand x=\"2.5\" y=\"9\" type=\"Notch\"><Harmonics><Item3/></Harmonics></EqBand>");
    StepChoose(dir, "plain.zueqb");
    actions.Load();
    EXPECT_EQ(band.x, 2.0);
    EXPECT_EQ(band.type, ZuAudioFilters::Notch);
    EXPECT_EQ(loaded.Take(), 1);
    // Taken after the good load, so the failing files are measured against x 2 and Notch and not
    // against a default band.
    const BandPoint before = band;
    for (const char* name : {"junk.zueqb", "half.zueqb"}) {
        std::string text;
        StepChoose(dir, name);
        // The box appears after the file dialog closes, so its answer has to be queued second and
        // still before Load.
        StepAnswerBox(0, &text);
        actions.Load();
        EXPECT_EQ(text, "Error loading file \"" + (dir / name).string() + "\".");
        ExpectSame(band, before);
        EXPECT_EQ(loaded.Take(), 0) << name;
    }
}

// The first save sets the remembered folder; both cancelled dialogs then move to another folder,
// which must not replace it.
TEST_F(BandFiles, CancelChangesNothing) {
    band = Sample();
    StepChoose(dir, "kept");
    actions.Save();
    ASSERT_EQ(RememberedPath(), dir.string());
    fs::create_directories(dir / "other");
    for (bool save : {false, true}) {
        Step([this] {
            ZuFileDialog* d = Dialog();
            ASSERT_NE(d, nullptr);
            d->SetPath(Text((dir / "other").string()), false);
            Click(d->cancelButton);
        });
        // Differs from the -4.5 in the saved file, so a load that went ahead in spite of the
        // cancel would be seen.
        band.y = 1.5;
        if (save) actions.Save();
        else actions.Load();
        EXPECT_EQ(band.y, 1.5);
        EXPECT_EQ(RememberedPath(), dir.string()) << save;
    }
    EXPECT_EQ(loaded.Take(), 0);
    EXPECT_FALSE(fs::exists(dir / "other" / "kept.zueqb"));
}

TEST_F(BandFiles, FolderGoneBeforeTheWriteReportsTheSave) {
    fs::create_directories(dir / "gone");
    std::string text;
    Step([this] {
        ZuFileDialog* d = Dialog();
        ASSERT_NE(d, nullptr);
        d->SetPath(Text((dir / "gone").string()), false);
        d->fileNameField->SetText(ZuString("x"));
        // The folder has to exist while the dialog is pointed at it and vanish before OK, so the
        // failure comes from the write. It is still empty, as fs::remove requires of a folder.
        fs::remove(dir / "gone");
        Click(d->okButton);
    });
    StepAnswerBox(0, &text);
    actions.Save();
    EXPECT_EQ(text, "Error saving file \"" + (dir / "gone" / "x.zueqb").string() + "\".");
}

// Calls the static functions without a dialog: here a failure arrives as an exception, where the
// actions show a box.
TEST(BandDocuments, DirectReadsGoThroughACopy) {
    ZuTest::TempDir temp;
    BandPoint b = Sample();
    const std::string path = temp.Path("a.zueqb");
    ZuBandFileActions::SaveBandFile(b, Text(path), ZuString("EqBand"));
    BandPoint c;
    ZuBandFileActions::LoadBandFile(c, Text(path));
    ExpectSame(c, b);
    EXPECT_THROW(ZuBandFileActions::LoadBandFile(c, Text(temp.Path("missing"))), ZuException);
    ExpectSame(c, b);
    // Values out of every range come back within them, NaN too.
    ZuTest::WriteFile(temp.Path("wild"), "<EqBand x=\"nan\" y=\"1e300\" q=\"-7\" type=\"Peak\" "
                                         "Harmonics.Depth=\"nan\" Harmonics.Semitones=\"nan\" Order=\"99\" "
                                         "Harmonics.MaxCount=\"-4\"/>");
    BandPoint w;
    ZuBandFileActions::LoadBandFile(w, Text(temp.Path("wild")));
    // NaN ends at kLogMin for x, at -1 for depth and at 1 for semitones, while 1e300, 99 and -4
    // stop at the nearest limit.
    EXPECT_EQ(w.x, ZuEqualizerBase::kLogMin);
    EXPECT_EQ(w.y, 24.0);
    // Both comparisons are false for NaN, so this also rules out a NaN q.
    EXPECT_TRUE(w.q >= 0 && w.q <= 1);
    EXPECT_EQ(w.depth, -1.0);
    EXPECT_EQ(w.semitones, 1.0);
    EXPECT_EQ(w.Order, ZuEqualizerBase::kMaxOrder);
    EXPECT_EQ(w.maxCount, 1);
    ZuTest::WriteFile(temp.Path("empty"), "");
    EXPECT_THROW(ZuBandFileActions::LoadBandFile(c, Text(temp.Path("empty"))), ZuException);
    ExpectSame(c, b);
}

} // namespace
