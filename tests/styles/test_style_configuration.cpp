// The style configuration windows over the built-in style in a styles folder of the test's
// own: the modal runs through OK and Cancel, the size factors and the style list, the main
// colours and their presets, and loading and saving a definition file that fails.
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/color/ZuColorButton.h"
#include "gui/widgets/color/ZuColorEditor.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/ZuStyleConfiguration.h"
#include "styles/ZuTexturedStyle.h"
#include "tests/styles/support/TexturedFixture.h"

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace ZuStyleTest;
using ZuTest::FromUtf8;
using ZuTest::Utf8;

namespace {

// Opening for output empties an existing file, so this also replaces a file's content. Binary mode
// keeps the bytes as given.
void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A save that breaks off after its first bytes.
class BreakingStyle : public ZuTexturedStyle {
public:
    void Save(ZuStream& stream) override {
        if (!breakSave) return ZuTexturedStyle::Save(stream);
        // Some bytes must reach the stream before the exception. Otherwise the test could not tell
        // a save that spares the old file from one that had not touched it yet.
        stream.Write("ZUR", 3);
        ZuRaise(0, "Disk full.");
    }
    bool breakSave = false;
};

// Counts the minimal-size passes that reach it.
class Probe : public ZuControl {
public:
    using ZuControl::ZuControl;
    // The fixed 10 by 10 keeps the layout the same from pass to pass; only the count matters to
    // the tests.
    void GetContentSize(int32_t& width, int32_t& height) override {
        ++measured;
        width = height = 10;
    }
    int32_t measured = 0;
};

// Runs the configuration windows on a headless window system. A test queues its actions with Step,
// then opens a modal window, and the queued steps act inside that run. The owner window holds a
// probe that shows whether a change led to a new layout, and the two hooks stand in for the error
// message and the file dialog.
class StyleConfiguration : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseTestFonts(); }
    static const Bytes& Pack() {
        static const Bytes pack = ReadFile(ZU_DEFAULT_STYLE_PACK);
        return pack;
    }

    // The order matters: the style files and the folder override must be in place before
    // LoadConfiguration looks for "Default", and the style must be loaded before ZuWindows reads
    // its definition. The owner window comes after Install, so that it is created under this
    // ZuWindows.
    StyleConfiguration() {
        ::mkdir(Folder().c_str(), 0700);
        Write(Folder() + "/Default.zurf", Pack());
        Write(Folder() + "/Second.zurf", Pack());
        style->SetStylesFolderOverride(FromUtf8(Folder()));
        ZuXMLItem configuration("StyleConfiguration");
        configuration.SetAttribute("Style", "Default");
        style->LoadConfiguration(&configuration);
        windowsHolder = std::make_unique<ZuWindows>(nullptr, style, &ws); // reads the definition
        // Install hands back the instance that was active before; the destructor puts it back.
        previous = ZuWindows::Install(windowsHolder.get());
        ws.SetTime(5000);
        owner = std::make_unique<ZuWindow>(nullptr, ZuString("owner"), ZuString("owner"), true);
        owner->SetFlag(ZuControlFlag::AutoSaveState, false);
        owner->SetWindowRect(ZuRect(100, 50, 699, 449));
        probe = new Probe(owner.get(), ZuString("probe"));
        owner->Show();
        // The hook collects messages instead of showing them, so a test can compare errors with
        // what it expects. It captures this and is set through a static function, so it would
        // outlive the fixture if not cleared.
        ZuBaseStyleConfiguration::SetShowErrorHook([this](ZuControl*, const ZuString& text) {
            errors.push_back(Utf8(text));
        });
        // Answers the file dialog with chosen, which a test must set before it calls a load or
        // save handler. The extension and dialog name are checked on each request.
        ZuBaseStyleConfiguration::SetChooseFileHook([this](const ZuBaseStyleConfiguration::FileChoice& c) {
            EXPECT_EQ(Utf8(c.extension), "zurf");
            EXPECT_EQ(Utf8(c.dialogName), "BaseStyleLoadDialog");
            return FromUtf8(chosen);
        });
    }
    // Tears down in reverse: the hooks first, since they point to this object, then the owner
    // window while its ZuWindows still exists, and ZuWindows last. Events are processed before and
    // after the owner goes, so that none stay queued for the next test.
    ~StyleConfiguration() override {
        ZuBaseStyleConfiguration::SetShowErrorHook(nullptr);
        ZuBaseStyleConfiguration::SetChooseFileHook(nullptr);
        ZuEventProcessor::Global().Process();
        owner.reset();
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
        windowsHolder.reset();
    }
    std::string Folder() const { return dir.Path("styles"); }
    // Joins the stored attributes as "name=value " in their order, so one string comparison covers
    // the whole configuration.
    std::string Configuration() {
        ZuXMLItem c("StyleConfiguration");
        style->StoreConfiguration(&c);
        std::string out;
        for (const ZuAttribute* a : c.GetAttributes()) out += Utf8(a->name) + "=" + Utf8(a->value) + " ";
        return out;
    }
    // What a window's frame and sizes come from.
    std::vector<int32_t> Tables() {
        std::vector<int32_t> t;
        for (int32_t i = 0; i < ZuStyleNames::StdSizeCount; ++i) t.push_back(style->GetStdSize(i));
        for (int32_t type = 0; type < ZuStyleNames::ControlTypeCount; ++type) {
            t.push_back(style->GetMinimalSizeEntry(type).width);
            t.push_back(style->GetDefaultSizeEntry(type).height);
            int32_t x = 0, y = 0;
            style->GetBorders(type, 0, x, y);
            t.push_back(x);
            t.push_back(y);
        }
        for (int32_t i = 0; i < 4; ++i) t.push_back(static_cast<int32_t>(style->GetMainColor(i).Value()));
        return t;
    }
    // The window opened last is at the end of the list, so during a modal run this is the dialog.
    // Null when no window is open.
    ZuControl* Top() const {
        const auto& list = windowsHolder->Windows();
        return list.IsEmpty() ? nullptr : list[list.Count() - 1];
    }
    // Searches depth first and returns the first match, the root included. A null root gives null,
    // so the result of Top can be passed straight in.
    static ZuControl* Find(ZuControl* root, const char* name) {
        if (!root) return nullptr;
        if (root->GetName() == ZuString(name)) return root;
        for (int32_t i = 0; i < root->ChildCount(); ++i)
            if (ZuControl* c = Find(root->Child(i), name)) return c;
        return nullptr;
    }
    // Clicks the middle of the control, in coordinates of its root window. The control must not be
    // null and must have been laid out, or the origin and size used here are not valid. The clock
    // first moves one tick past kQuietPeriod, so the click falls outside it.
    void Click(ZuControl* control) {
        ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
        const int32_t x = control->windowOriginX + control->sizex / 2, y = control->windowOriginY + control->sizey / 2;
        ws.InjectMouse(control->root, ZuMessageCode::LeftDown, x, y);
        ws.InjectMouse(control->root, ZuMessageCode::LeftUp, x, y);
    }
    // Steps must be queued before the modal call, which does not return until the window closes.
    // Their lambdas capture locals by reference, so those have to live until the run is over.
    void Step(std::function<void()> step) { ws.AddScriptStep(std::move(step)); }
    // Whether the owner window was measured again since LayOutOwner.
    bool OwnerLaidOutAgain() const { return probe->measured > 0; }
    // The layout runs before the count is reset; the other way round, this pass itself would count
    // as a new layout.
    void LayOutOwner() {
        owner->PerformLayout();
        probe->measured = 0;
    }

    // Declared first and so destroyed last: the temporary folder outlives the other members.
    ZuTest::TempDir dir;
    BreakingStyle* style = new BreakingStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    std::unique_ptr<ZuWindows> windowsHolder;
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuWindow> owner;
    Probe* probe = nullptr;
    std::vector<std::string> errors;
    std::string chosen;
};

} // namespace

TEST_F(StyleConfiguration, OkWithoutAChangeLeavesTheStyleAlone) {
    const std::string before = Configuration();
    const std::vector<int32_t> tables = Tables();
    // The second round names ZuBaseStyle explicitly, which bypasses the override and opens the
    // base window instead of the textured one.
    for (bool textured : {true, false}) {
        Step([&] {
            ZuControl* window = Top();
            // A failed ASSERT inside a step leaves just the step's lambda, not the test.
            ASSERT_NE(window, owner.get());
            ZuControl* ok = Find(window, "ok");
            ASSERT_NE(ok, nullptr);
            Click(ok);
        });
        const bool changed = textured ? style->ShowConfiguration(owner.get()) : style->ZuBaseStyle::ShowConfiguration(owner.get());
        EXPECT_FALSE(changed) << textured;
        EXPECT_EQ(Configuration(), before);
        EXPECT_EQ(Tables(), tables);
        EXPECT_EQ(Top(), owner.get());
    }
}

TEST_F(StyleConfiguration, ASizeFactorAppliesAtOnceAndCancelBringsItBack) {
    // A window with a style of its own is left alone.
    ReadingStyle otherStyle;
    otherStyle.LoadBytes(Pack());
    otherStyle.ReadDefinition(nullptr);
    // Declared after otherStyle, so the window is destroyed before the style it uses.
    ZuWindow other(nullptr, ZuString("other"), ZuString("other"), true);
    other.SetFlag(ZuControlFlag::AutoSaveState, false);
    other.SetStyle(&otherStyle);
    auto* otherProbe = new Probe(&other, ZuString("probe"));
    other.SetWindowRect(ZuRect(0, 0, 99, 99));
    other.Show();
    other.PerformLayout();
    otherProbe->measured = 0;
    LayOutOwner();
    const int32_t rowHeight = style->GetStdSize(6);
    Step([&] {
        auto* window = dynamic_cast<ZuTexturedStyleConfiguration*>(Top());
        ASSERT_NE(window, nullptr);
        EXPECT_DOUBLE_EQ(window->resizeX.GetValue(), 1.0);
        window->resizeX.SetValue(1.5);
        // Setting the value from code is followed by an explicit change event, which makes the
        // window apply the factor. The outcome is checked in the next step, with the window still
        // open.
        Find(window, "resizex")->FireChange();
    });
    Step([&] {
        EXPECT_DOUBLE_EQ(style->GetResizeX(), 1.5);
        EXPECT_DOUBLE_EQ(style->GetResizeY(), 1.0);
        EXPECT_EQ(Utf8(style->styleName), "Default");
        EXPECT_TRUE(OwnerLaidOutAgain());
        EXPECT_EQ(otherProbe->measured, 0);
        // Resets the count before Cancel, so the check after the run shows that restoring the
        // factor caused a layout of its own.
        LayOutOwner();
        Click(Find(Top(), "cancel"));
    });
    // True although the window was cancelled: the style was changed and changed back, so the
    // caller still learns that something happened. Compare the false after an OK without a change.
    EXPECT_TRUE(style->ShowConfiguration(owner.get()));
    EXPECT_DOUBLE_EQ(style->GetResizeX(), 1.0);
    EXPECT_EQ(style->GetStdSize(6), rowHeight);
    EXPECT_TRUE(OwnerLaidOutAgain());
}

TEST_F(StyleConfiguration, TheStyleListShowsTheFolderSortedWithTheCurrentStyle) {
    for (const char* name : {"Default.zurf", "Second.zurf"}) ::unlink((Folder() + "/" + name).c_str());
    for (const char* name : {"b.zurf", "A.zurf", "c.zurf", "notes.txt"}) Write(Folder() + "/" + name, Pack());
    // Differs in case from the file A.zurf, and the list must still show that entry, index 0, as
    // current. The text file holds a valid pack too, so it is left out for its extension.
    style->styleName = "a";
    ZuTexturedStyleConfiguration window(style);
    std::vector<std::string> titles;
    for (int32_t i = 0; i < window.styleList->GetItemCount(); ++i) titles.push_back(Utf8(window.styleList->GetItem(i)->text));
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(window.styleList->current, 0);
    ASSERT_NE(Find(&window, "warning"), nullptr);
    auto* note = dynamic_cast<ZuControlContent*>(Find(&window, "warning"));
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->GetContent().Data()->markup, nullptr); // a markup document

    // Choosing another style loads its file and keeps the colours and factors in force.
    style->MainColor(2) = ZuColor::FromText("010203FF");
    window.ApplyMainColors();
    window.styleList->SetSelected(2, false);
    window.OnStyleSettingsChanged(nullptr);
    EXPECT_EQ(Utf8(style->styleName), "c");
    EXPECT_EQ(style->GetMainColor(2).Value(), ZuColor::FromText("010203FF").Value());
    EXPECT_TRUE(errors.empty());
}

TEST_F(StyleConfiguration, WithoutStyleFilesOnlySizesAndColoursApply) {
    for (const char* name : {"Default.zurf", "Second.zurf"}) ::unlink((Folder() + "/" + name).c_str());
    // The window fills its list when it is constructed, so the files have to be gone before this
    // line.
    ZuTexturedStyleConfiguration window(style);
    EXPECT_EQ(window.styleList->GetItemCount(), 0);
    window.resizeY.SetValue(1.2);
    // With an empty list there is no file to load, so the handler applies the factor to the style
    // already loaded and raises no error.
    window.OnStyleSettingsChanged(nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_DOUBLE_EQ(style->GetResizeY(), 1.2);
    EXPECT_EQ(Utf8(style->styleName), "Default");
    EXPECT_EQ(window.changed, 1);
}

TEST_F(StyleConfiguration, AMainColourRecoloursEveryWindowAndCancelRestoresIt) {
    const ZuColor old = style->GetMainColor(1);
    const ZuColor chosenColour = ZuColor::FromText("123456FF");
    LayOutOwner();
    // Shared by the steps: the first one finds the button, the later ones reach the open editor
    // through it. It belongs to the configuration window and must not be used after the run.
    ZuColorSelectButton* button = nullptr;
    Step([&] {
        auto* window = dynamic_cast<ZuTexturedStyleConfiguration*>(Top());
        ASSERT_NE(window, nullptr);
        button = window->colorButtons[1];
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Utf8(button->GetName()), "maincoloreditor1");
        Click(button); // opens the colour editor, modal over the window
    });
    // The editor runs a modal loop inside the configuration window's, and this step and the next
    // are carried out while both are open.
    Step([&] {
        ZuColorEditor* editor = button->GetOpenEditor();
        ASSERT_NE(editor, nullptr);
        editor->SetColor(chosenColour, true);
        editor->PostChange(); // as a move in the editor does
    });
    Step([&] {
        // Still in the editor: the style has the colour and its windows were laid out again.
        ASSERT_NE(button->GetOpenEditor(), nullptr);
        EXPECT_EQ(style->GetMainColor(1).Value(), chosenColour.Value());
        // The new colour must reach the resource attribute as well as the colour table, since both
        // are checked again after Cancel.
        EXPECT_EQ(Utf8(style->GetResources().GetAttribute("maincolor1", ZuString())), "123456FF");
        EXPECT_TRUE(OwnerLaidOutAgain());
        button->GetOpenEditor()->CloseWithResult(ZuModalOk);
    });
    Step([&] {
        EXPECT_EQ(button->GetOpenEditor(), nullptr);
        EXPECT_EQ(style->GetMainColor(1).Value(), chosenColour.Value());
        // The editor was closed with OK, yet cancelling the outer window must still bring back the
        // colour from before it opened.
        Click(Find(Top(), "cancel"));
    });
    EXPECT_TRUE(style->ShowConfiguration(owner.get()));
    EXPECT_EQ(style->GetMainColor(1).Value(), old.Value());
    EXPECT_EQ(Utf8(style->GetResources().GetAttribute("maincolor1", ZuString())), Utf8(ZuColor::ToHexText(old)));
}

TEST_F(StyleConfiguration, ColourSetPresetsKeepMissingColoursAndPreviewThemBlack) {
    ZuBaseStyleConfiguration window(owner.get(), style, false);
    const ZuColor second = style->GetMainColor(1);
    // value1 is left out on purpose: loading keeps the style's second colour, whereas the preview
    // paints that swatch in opaque black.
    ZuXMLItem preset("preset");
    preset.SetAttribute("value0", "FF0000FF");
    preset.SetAttribute("value2", "00FF00FF");
    preset.SetAttribute("value3", "0000FFFF");
    EXPECT_TRUE(window.LoadPreset(&preset));
    EXPECT_EQ(style->GetMainColor(0).Value(), ZuColor::FromText("FF0000FF").Value());
    EXPECT_EQ(style->GetMainColor(1).Value(), second.Value());
    EXPECT_EQ(Utf8(style->GetResources().GetAttribute("maincolor0", ZuString())), "FF0000FF");
    EXPECT_EQ(window.changed, 1);

    ZuContent content = ZuContent::FromString(ZuString("row"), 0);
    EXPECT_TRUE(window.CreatePresetPreview(&preset, content));
    ASSERT_NE(content.Data(), nullptr);
    const ZuBitmap* swatches = content.Data()->image.bitmap;
    ASSERT_NE(swatches, nullptr);
    ASSERT_EQ(swatches->GetWidth(), 96);
    ASSERT_EQ(swatches->GetHeight(), 24);
    const uint32_t expected[4] = {ZuColor::FromText("FF0000FF").Value(), ZuColor::FromText("000000FF").Value(),
                                  ZuColor::FromText("00FF00FF").Value(), ZuColor::FromText("0000FFFF").Value()};
    // Four swatches of 24 by 24 pixels lie side by side. Checking two opposite corners pins down
    // their edges: swatch 2 covers columns 48 to 71.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swatches->PixelAt(i * 24, 0).Value(), expected[i]) << i;
        EXPECT_EQ(swatches->PixelAt(i * 24 + 23, 23).Value(), expected[i]) << i;
    }

    // A stored preset and the window's saved state are well-formed XML that a stranger reads.
    ZuXMLItem stored("preset");
    // The stored preset holds all four colours, including the second one that the loaded preset
    // lacked.
    window.SavePreset(&stored);
    stored.SaveToFile(FromUtf8(dir.Path("preset.xml")), false, "utf-8");
    ZuXMLItem state("ControlState");
    window.SaveState(&state);
    state.SaveToFile(FromUtf8(dir.Path("state.xml")), false, "utf-8");
    for (const char* name : {"preset.xml", "state.xml"}) {
        const std::string path = dir.Path(name);
        EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << name;
    }
    // Arguments of the script: 1 is the preset file, 2 to 5 are the four expected colours and 6 is
    // the state file. The command below must keep this order.
    const std::string script = "import sys, xml.etree.ElementTree as E\n"
                               "p = E.parse(sys.argv[1]).getroot()\n"
                               "assert p.tag == 'preset', p.tag\n"
                               "assert [p.get('value%d' % i) for i in range(4)] == sys.argv[2:6], p.attrib\n"
                               "assert E.parse(sys.argv[6]).getroot().tag == 'ControlState'\n";
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before Python starts.
    std::ofstream(dir.Path("check.py")) << script;
    std::string command = std::string(ZU_PYTHON) + " " + dir.Path("check.py") + " " + dir.Path("preset.xml");
    for (int32_t i = 0; i < 4; ++i) command += " " + Utf8(ZuColor::ToHexText(style->GetMainColor(i)));
    command += " " + dir.Path("state.xml");
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(StyleConfiguration, ADamagedDefinitionShowsTheErrorAndKeepsThePreviousLook) {
    ZuBaseStyleConfiguration window(owner.get(), style, false);
    const std::string before = Configuration();
    const std::vector<int32_t> tables = Tables();
    // A pack that reads as a pack but lacks what the definition needs, then one that is no pack.
    for (const char* fixture : {"NoColors.zurf", "BadZlib.zurf", "missing.zurf"}) {
        SCOPED_TRACE(fixture);
        errors.clear();
        chosen = std::string(ZU_SOURCE_DIR) + "/tests/styles/data/" + fixture;
        window.OnLoadDefinition(nullptr);
        EXPECT_EQ(errors, (std::vector<std::string>{"Error loading specified style definition."}));
        EXPECT_EQ(Configuration(), before);
        EXPECT_EQ(Tables(), tables);
    }
    // Three failed loads must not count as a change, or the caller would be told of one that did
    // not happen.
    EXPECT_EQ(window.changed, 0);

    // A file that loads: changed, and the windows laid out again.
    LayOutOwner();
    errors.clear();
    chosen = Folder() + "/Second.zurf";
    window.OnLoadDefinition(nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.changed, 1);
    EXPECT_TRUE(OwnerLaidOutAgain());

    // Choosing a style whose file fails puts the previous one back as well.
    Write(Folder() + "/Broken.zurf", ReadFile(std::string(ZU_SOURCE_DIR) + "/tests/styles/data/NoColors.zurf"));
    ZuTexturedStyleConfiguration textured(style);
    const std::vector<int32_t> now = Tables();
    int32_t broken = -1;
    // The entry is looked up by its title, because its index depends on how the list is sorted.
    for (int32_t i = 0; i < textured.styleList->GetItemCount(); ++i)
        if (Utf8(textured.styleList->GetItem(i)->text) == "Broken") broken = i;
    ASSERT_GE(broken, 0);
    textured.styleList->SetSelected(broken, false);
    textured.OnStyleSettingsChanged(nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"Error loading specified style definition."}));
    // The sizes, borders and colours must match the snapshot taken after Second.zurf was loaded,
    // and the style name must not move on to "Broken".
    EXPECT_EQ(Tables(), now);
    EXPECT_EQ(Utf8(style->styleName), "Default");
}

TEST_F(StyleConfiguration, ASaveThatFailsKeepsTheOldFile) {
    ZuBaseStyleConfiguration window(owner.get(), style, false);
    chosen = dir.Path("kept.zurf");
    const Bytes old = {'o', 'l', 'd'};
    Write(chosen, old);
    style->breakSave = true;
    window.OnSaveDefinition(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // The failing save had already written three bytes to its stream. The old content survives
    // only if that stream does not write over the chosen file directly.
    EXPECT_EQ(ReadFile(chosen), old);

    // A save that works replaces the file with a pack that loads again.
    errors.clear();
    style->breakSave = false;
    window.OnSaveDefinition(nullptr);
    EXPECT_TRUE(errors.empty());
    // Saving writes the style out but does not alter it, so it does not count as a change.
    EXPECT_EQ(window.changed, 0);
    ZuTexturedStyle reread;
    ZuStdFileStream file(FromUtf8(chosen), ZuStdFileStream::ModeRead);
    // Only loaded, not read as a definition, so the comparison is between the attribute texts
    // stored in the two packs.
    reread.Load(file);
    EXPECT_EQ(Utf8(reread.GetResources().GetAttribute("maincolor0", ZuString())),
              Utf8(style->GetResources().GetAttribute("maincolor0", ZuString())));
}
