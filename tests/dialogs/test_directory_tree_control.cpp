// The directory tree control over real temporary folders: the listing against a model over
// os.scandir, expanders, listing errors, path lookup, removal, the kept options, folder icons
// and settings files (images written by Pillow), the drives menu and the element.
#include "dialogs/ZuDirectoryTreeControl.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuSystem.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/menus/ZuMenu.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using ZuTest::Utf8;
using namespace ZuDialogTest;
namespace fs = std::filesystem;

namespace {

using Item = ZuDirectoryTreeDynamic;
using Strings = std::vector<std::string>;

class DirectoryTreeControl : public DialogGui {
protected:
    // Going through a child's name gives the folder without a trailing slash: "/tmp/d/x" becomes
    // "/tmp/d". The tests compare this string with item paths as they are.
    DirectoryTreeControl() { base = fs::path(temp.Path("x")).parent_path(); }
    // A control over base (or path), placed in the owner.
    ZuDirectoryTreeControl* Make(const std::string& path, bool listFiles = false, bool icons = false) {
        // tree moves on to the newest control, so items fetched through At before a further Make
        // belong to another tree.
        tree = new ZuDirectoryTreeControl(owner.get(), ZuString("dirs"), Text(path), listFiles, icons);
        owner->SetClientControl(tree);
        owner->SetWindowRect(ZuRect(100, 50, 500, 450));
        tree->SelectionEvent.Connect(&selections, &Selections::OnSelection);
        return tree;
    }
    ZuDirectoryTreeControl* Make() { return Make(base.string()); }
    void Dir(const std::string& relative) { fs::create_directories(base / relative); }
    void Touch(const std::string& relative) { ZuTest::WriteFile((base / relative).string(), "x"); }
    // An exact lookup in the current tree: null as soon as one part of the path has no item.
    Item* At(const std::string& relative) { return tree->FindItemByPath(Text(relative), false); }
    static Strings Names(Item* item) {
        Strings out;
        for (int32_t i = 0; i < item->GetChildCount(); ++i) out.push_back(Utf8(item->GetChild(i)->name));
        return out;
    }
    // A Pillow image of one colour, w × h, in the format the name ends with.
    static void Image(const fs::path& path, int w, int h, const char* colour) {
        // The format is passed by name because ".directoryicon" has no extension Pillow could go
        // by: a path ending in ".tga" is written as TGA, everything else as PNG.
        const std::string program = "from PIL import Image\nimport sys\nImage.new('RGBA', (" + std::to_string(w) + ", " +
                                    std::to_string(h) + "), '" + colour + "').save(sys.argv[1], '" +
                                    (path.extension() == ".tga" ? "TGA" : "PNG") + "')\n";
        // The script lives in a folder of its own, so it does not turn up among the entries of the
        // tree under test.
        ZuTest::TempDir scratch;
        const std::string script = scratch.Path("image.py");
        ZuTest::WriteFile(script, program);
        ZuTest::RunCommand("/usr/bin/python3 '" + script + "' '" + path.string() + "'");
    }
    static void Image(const fs::path& path, int size, const char* colour) { Image(path, size, size, colour); }

    ZuTest::TempDir temp;
    fs::path base;
    ZuDirectoryTreeControl* tree = nullptr;
    Selections selections;
};

// Two hex digits for each byte, so that names with raw bytes can be compared as plain lines. The
// loop variable is unsigned because a negative char would index before the digits: 0xc3 gives
// "c3".
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

TEST_F(DirectoryTreeControl, ListingMatchesAModelOverScandir) {
    // The names are picked for the order. Folded to lower case and base letters they sort as
    // .hidden, A, a.b, b, back\slash, c d, été, link, Zeta. A shorter name comes before a longer
    // one that starts with it, and the backslash is an ordinary character of a name here.
    for (const char* name : {"b", "A", "c d", "\xc3\xa9t\xc3\xa9", "Zeta", ".hidden", "back\\slash", "a.b"}) Dir(name);
    // Not valid UTF-8: the model turns byte 0xff into the units 0xdbff 0xdeff, which are left
    // unfolded and put this folder after all the others.
    Dir("\xff\xfe raw");
    Touch("file.txt");
    Touch("Bfile");
    // The link points to a folder, and both is_dir in the model and is_directory below follow
    // links, so it has to be listed among the folders.
    fs::create_directory_symlink(fs::path(temp.Path("")) / "b", base / "link");
    // The model: the folder's entries that are folders (links to folders too), ordered by
    // UTF-16 units, case-blind over ASCII after the base letter; then, listing files, the files
    // in the same order.
    const std::string model = R"(
import os, sys, unicodedata
folder, listFiles = sys.stdin.read().split('\n')[:2]
def units(s):
    b = os.fsencode(s)
    try: t = b.decode('utf-8')
    except UnicodeDecodeError: t = None
    out = []
    if t is None:
        for c in s:
            if 0xdc80 <= ord(c) <= 0xdcff: out += [0xdbff, 0xde00 + (ord(c) - 0xdc00)]
            else: out += [ord(c)]
    else:
        for c in t:
            e = c.encode('utf-16-le')
            out += [int.from_bytes(e[i:i+2], 'little') for i in range(0, len(e), 2)]
    key = []
    for u in out:
        if 0xc0 <= u < 0xd800: u = ord(unicodedata.normalize('NFD', chr(u))[0])
        if ord('A') <= u <= ord('Z'): u += 32
        key.append(u)
    return key
entries = list(os.scandir(folder))
rows = sorted([e.name for e in entries if e.is_dir()], key=units)
if listFiles == '1': rows += sorted([e.name for e in entries if not e.is_dir()], key=units)
print('\n'.join(os.fsencode(r).hex() for r in rows))
)";
    // With files on, Bfile and file.txt follow the last folder in that order; they are not mixed
    // in among the folder names.
    for (bool listFiles : {false, true}) {
        SCOPED_TRACE(listFiles ? "with files" : "folders only");
        Make(base.string(), listFiles, false);
        std::string shown;
        for (int32_t i = 0; i < tree->GetRoot()->GetChildCount(); ++i) {
            Item* child = tree->GetRoot()->GetChild(i);
            // Converted back to the bytes on disk, since the model prints the hex of exactly
            // those. A name that lost a byte on its way through ZuString would differ here.
            shown += Hex(ZuSystem::ToPlatformPath(child->name)) + "\n";
            EXPECT_EQ(child->kind == Item::File, !fs::is_directory(base / ZuSystem::ToPlatformPath(child->name)));
        }
        EXPECT_EQ(shown, ZuTest::RunPython(model, base.string() + "\n" + (listFiles ? "1" : "0") + "\n"));
        // Every listed name reopens: the non-UTF-8 one included.
        Item* raw = At("\xff\xfe raw");
        ASSERT_EQ(raw, nullptr) << "a UTF-8 lookup must not meet raw bytes";
        // The raw name cannot be asked for as UTF-8 text, so its item is found by comparing the
        // platform bytes of each child.
        Item* last = nullptr;
        for (int32_t i = 0; i < tree->GetRoot()->GetChildCount(); ++i)
            if (ZuSystem::ToPlatformPath(tree->GetRoot()->GetChild(i)->name) == "\xff\xfe raw")
                last = tree->GetRoot()->GetChild(i);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(ZuFileSystem::IsDirectory(last->GetPath()));
    }
}

TEST_F(DirectoryTreeControl, ExpandersAndListingErrors) {
    Dir("files");
    Touch("files/one.txt");
    Touch("files/two.txt");
    Dir("gone/inner");
    Dir("later");
    Make();
    // The items are fetched before the folders change on disk, so the checks below show what a row
    // already listed remembers and when it looks again.
    Item* files = At("files");
    Item* gone = At("gone");
    Item* later = At("later");
    ASSERT_TRUE(files && gone && later);
    // Only files: no expander, also when files are not listed.
    EXPECT_TRUE(files->HasNoChildren());
    // Asked while gone/inner still exists; the same question is put again once the folder has been
    // removed.
    EXPECT_FALSE(gone->HasNoChildren());
    // Gone after its row showed: the expander stays until it is opened, and opening it
    // hands the listing's error on (an input handler's guard takes it).
    fs::remove_all(base / "gone");
    EXPECT_FALSE(gone->HasNoChildren());
    const std::string message = ZuTest::MessageOf([&] { tree->ToggleOpen(gone); });
    // rfind with position 0 returns 0 only when the message starts with this text, so whatever
    // follows it, such as a system reason, is left open.
    EXPECT_EQ(message.rfind("Could not access path \"" + (base / "gone").string() + "\" to get file list.", 0), 0u)
        << message;
    // Closing and opening again reads the folder again.
    EXPECT_TRUE(later->HasNoChildren());
    Dir("later/new");
    tree->ToggleOpen(later);
    EXPECT_TRUE(later->HasNoChildren()) << "nothing to open yet: the probe answered";
    // Gives up the answer remembered from the check above. Without this call the next ToggleOpen
    // would again find nothing to open, although later/new exists by now.
    tree->Reread(later);
    tree->ToggleOpen(later);
    EXPECT_EQ(Names(later), (Strings{"new"}));
    // This toggle closes the folder. "newer" is made while it is closed, and the toggle after that
    // opens it and has to list both.
    tree->ToggleOpen(later);
    Dir("later/newer");
    tree->ToggleOpen(later);
    EXPECT_EQ(Names(later), (Strings{"new", "newer"}));
}

TEST_F(DirectoryTreeControl, FindItemByPath) {
    Dir("a/b/c");
    Dir("a/X2");
    Make();
    Item* a = At("a");
    ASSERT_NE(a, nullptr);
    // Parts are compared as whole names without regard to case, and empty parts are skipped. For
    // "a/X/c" the folder a is found, but X does not match X2, so nearest gives a and an exact
    // search gives null. "missing" falls back to the root, and an empty path is the root itself.
    struct Case {
        const char* path;
        bool nearest;
        const char* expect; // the item's path below base; "-" for null
    } cases[] = {
        {"a/X/c", true, "a"},   {"a/X/c", false, "-"}, {"A/B/C", false, "a/b/c"}, {"a/b/c", false, "a/b/c"},
        {"/a//b/", false, "a/b"}, {"", false, ""},       {"missing", true, ""},    {"missing", false, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Item* item = tree->FindItemByPath(Text(c.path), c.nearest);
        if (std::string(c.expect) == "-") {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        // The root is compared with base directly, because joining an empty path to base would add
        // a trailing slash.
        const std::string want = std::string(c.expect).empty() ? base.string() : (base / c.expect).string();
        EXPECT_EQ(Utf8(item->GetPath()), want);
    }
    // Selecting a path opens its ancestors and posts when asked.
    selections.Take();
    tree->SelectPath(ZuString("a/b/c"), true);
    EXPECT_EQ(selections.Take(), 1);
    EXPECT_EQ(Utf8(tree->GetSelectedPath()), (base / "a/b/c").string());
    EXPECT_TRUE(At("a/b")->GetFlags() & ZuTreeItemFlag::Open);
    EXPECT_EQ(Utf8(tree->GetSelectedRelativePath()), "a/b/c");
    // This call takes the absolute path. With false as its second argument the selection moves,
    // but no event is posted, so Take returns 0.
    tree->SelectFullPath(Text((base / "a/X2").string()), false);
    EXPECT_EQ(selections.Take(), 0);
    EXPECT_EQ(Utf8(tree->GetSelectedPath()), (base / "a/X2").string());
}

// With an empty root path the root's children are the drives, here the single item "/". An
// absolute path can then serve as the relative one: its leading slash selects the drive and the
// remaining parts are looked up below it, and the results carry no doubled slash.
TEST_F(DirectoryTreeControl, EmptyRootPathTreatsTheLeadingSlashAsTheDrive) {
    Dir("deep/er");
    Make("");
    ASSERT_EQ(Names(tree->GetRoot()), (Strings{"/"}));
    const std::string relative = (base / "deep/er").string();
    tree->SelectPath(Text(relative), false);
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(Utf8(tree->GetSelectedPath()), relative);
    // The relative path of a selection comes back to it.
    EXPECT_EQ(Utf8(tree->GetSelectedRelativePath()), relative);
    EXPECT_EQ(Utf8(tree->FindItemByPath(ZuString("/"), false)->GetPath()), "/");
}

TEST_F(DirectoryTreeControl, RemoveItemMovesTheSelectionUpAndTheRootEmptiesTheControl) {
    Dir("a/a1");
    Dir("a/a2");
    Dir("b/b1");
    Dir("c");
    Make(base.string(), false, true);
    // The row above b is a's last open child.
    tree->SelectPath(ZuString("a/a2"), false);
    tree->SelectPath(ZuString("b/b1"), false);
    Item* b = At("b");
    ASSERT_TRUE(b->GetFlags() & ZuTreeItemFlag::Open);
    selections.Take();
    fs::remove_all(base / "b");
    // The selection is on b/b1, inside the branch being removed, so it has to move to the row
    // above b. That is a/a2 and not a, because selecting a/a2 earlier left a open. The item b is
    // not used after this call.
    tree->RemoveItem(b, true);
    EXPECT_EQ(selections.Take(), 1);
    EXPECT_EQ(Utf8(tree->GetSelectedPath()), (base / "a/a2").string());
    EXPECT_EQ(Names(tree->GetRoot()), (Strings{"a", "c"}));
    // With b out of the chain, its two neighbours have to be linked to each other in both
    // directions.
    EXPECT_EQ(At("a")->nextSibling, At("c"));
    EXPECT_EQ(At("c")->previousSibling, At("a"));
    // The first child: the selection goes to its parent.
    Item* a1 = At("a/a1");
    // a1 has no sibling before it, so the row above is the parent a. The false in the removal
    // keeps the move from being posted.
    tree->SetSelectedItem(a1, false);
    tree->RemoveItem(a1, false);
    EXPECT_EQ(selections.Take(), 0);
    EXPECT_EQ(tree->GetSelectedItem(), At("a"));
    // Removing an item outside the selection leaves it.
    tree->RemoveItem(At("c"), true);
    EXPECT_EQ(selections.Take(), 0);
    EXPECT_EQ(tree->GetSelectedItem(), At("a"));

    tree->RemoveItem(tree->GetRoot(), true);
    EXPECT_EQ(tree->GetRoot(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(selections.Take(), 1);
    // Has to work on a control that has neither a root nor a selection.
    tree->Update();
    // The options outlive the root: the new tree still reads icons.
    Dir("iconic/sub");
    Image(base / "iconic/.directoryicon", 16, "#ff0000");
    tree->SetRootPath(Text(base.string()));
    ASSERT_NE(tree->GetRoot(), nullptr);
    EXPECT_TRUE(tree->LoadsIcons());
    // iconic/sub has no icon file of its own; the picture comes from its parent iconic.
    EXPECT_FALSE(At("iconic/sub")->icon.IsEmpty());
    EXPECT_EQ(Utf8(tree->GetRootContent().GetText()), "Root");
}

// Icons pass down to subfolders, while the font in .dirsettings applies only to the folder that
// holds the file: fonts has 5, fonts/none stays at -1. A file that cannot be read counts as
// absent, so painted/broken shows its parent's 16 by 16 icon and fonts/bad keeps -1.
TEST_F(DirectoryTreeControl, FolderIconsAndSettingsFiles) {
    Dir("painted/plain/deeper");
    Dir("painted/own");
    Dir("painted/broken");
    Dir("bare");
    Dir("fonts/none");
    Dir("fonts/bad");
    Image(base / "painted/.directoryicon", 16, "#ff0000");
    // Saved with the .tga ending so that the helper writes TGA, then renamed, so the loader has to
    // tell the format from the content. The size of 12 by 10 sets it apart from the inherited 16
    // by 16.
    Image(fs::path((base / "painted/own/.directoryicon").string() + ".tga"), 12, 10, "#0000ff");
    fs::rename(base / "painted/own/.directoryicon.tga", base / "painted/own/.directoryicon");
    ZuTest::WriteFile((base / "painted/broken/.directoryicon").string(), "not an image");
    ZuTest::WriteFile((base / "fonts/.dirsettings").string(), "<settings font=\"5\"/>");
    ZuTest::WriteFile((base / "fonts/bad/.dirsettings").string(), "<settings font=");
    auto* control = Make(base.string(), false, true);
    EXPECT_GE(control->itemHeight, 18);
    tree->SelectPath(ZuString("painted/plain/deeper"), false);
    tree->SelectPath(ZuString("fonts/none"), false);
    struct Case {
        const char* path;
        int width, height; // 0: no icon
        int32_t font;
    } cases[] = {
        {"painted", 16, 16, -1},       {"painted/plain", 16, 16, -1}, {"painted/plain/deeper", 16, 16, -1},
        {"painted/own", 12, 10, -1},   {"painted/broken", 16, 16, -1}, {"bare", 0, 0, -1},
        {"fonts", 0, 0, 5},            {"fonts/none", 0, 0, -1},      {"fonts/bad", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Item* item = At(c.path);
        ASSERT_NE(item, nullptr) << "a broken file never hides the folder";
        EXPECT_EQ(item->icon.GetWidth(), c.width);
        EXPECT_EQ(item->icon.GetHeight(), c.height);
        EXPECT_EQ(item->font, c.font);
        const ZuContent content = item->GetContent(tree, 0);
        ASSERT_NE(content.Data(), nullptr);
        // The content points at the item's own bitmap and holds no copy, so it may be used only as
        // long as the item lives.
        EXPECT_EQ(content.Data()->image.bitmap, c.width ? &item->icon : nullptr);
        EXPECT_EQ(content.Data()->fontIndex, c.font);
        EXPECT_EQ(Utf8(content.GetText()), fs::path(c.path).filename().string());
    }
    // The root shows the control's content.
    EXPECT_EQ(Utf8(tree->GetRoot()->GetContent(tree, 0).GetText()), "Root");
    EXPECT_EQ(tree->GetRoot()->GetContent(tree, 0).Data()->fontIndex, 2);
    // Without the option nothing is read.
    Make(base.string(), false, false);
    // At now searches the control made by the second Make, where the same files on disk leave no
    // trace.
    EXPECT_TRUE(At("painted")->icon.IsEmpty());
    EXPECT_EQ(At("fonts")->font, -1);
}

TEST_F(DirectoryTreeControl, DrivesMenuAndSystemFolders) {
    Make(base.string());
    ZuStringList drives;
    ZuGetLogicalDrives(drives);
    ASSERT_GE(drives.Count(), 1);
    EXPECT_EQ(Utf8(drives[0]), "/");
    for (const ZuString& drive : drives) EXPECT_TRUE(ZuFileSystem::IsDirectory(drive)) << Utf8(drive);
    tree->ShowDrivesMenu();
    ASSERT_NE(tree->drivesMenu, nullptr);
    // The menu has one entry and the control one icon for each drive, in the order of the list, so
    // entry 0 is "/".
    EXPECT_EQ(tree->drivesMenu->GetItemCount(), drives.Count());
    EXPECT_EQ(tree->driveIcons.Count(), drives.Count());
    EXPECT_EQ(Utf8(tree->drivesMenu->GetItem(0)->content.GetText()), "/");
    tree->drivesMenu->SetSelected(0, false);
    tree->drivesMenu->ChooseCurrent();
    // The choice reaches the control as a queued event: the root path is checked only after the
    // queue has been processed.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Utf8(tree->GetRootPath()), "/");
    // A second menu replaces the first.
    tree->ShowDrivesMenu();
    // Cancelling chooses nothing, so the root path stays "/".
    tree->drivesMenu->Cancel();
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(Utf8(tree->GetRootPath()), "/");

    // The documents folder as user-dirs.dirs names it, blanks and all.
    const std::string home = ::getenv("HOME");
    fs::create_directories(home + "/.config");
    fs::create_directories(home + "/My Docs/inside");
    // $HOME is written literally and is replaced when the file is read, which gives the home
    // folder followed by "/My Docs".
    ZuTest::WriteFile(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n");
    tree->SetRootToSystemFolder(ZuFileSystem::PathUserDocuments);
    // Without this file the documents folder falls back to Documents in the home folder. The error
    // case below relies on that, and on no such folder being there.
    fs::remove(home + "/.config/user-dirs.dirs");
    EXPECT_EQ(Utf8(tree->GetRootPath()), home + "/My Docs");
    EXPECT_EQ(Names(tree->GetRoot()), (Strings{"inside"}));
    // A root that is not there: the listing's error goes to the caller once, the root stays.
    const std::string missing = home + "/Documents";
    EXPECT_EQ(ZuTest::MessageOf([&] { tree->SetRootToSystemFolder(ZuFileSystem::PathUserDocuments); })
                  .rfind("Could not access path \"" + missing + "\"", 0),
              0u);
    // The new path is kept although its listing failed, and the root is there without children.
    EXPECT_EQ(Utf8(tree->GetRootPath()), missing);
    EXPECT_EQ(tree->GetRoot()->GetChildCount(), 0);
    // -1 stands for no system folder and gives the empty root path, the one that lists the drives.
    tree->SetRootToSystemFolder(-1);
    EXPECT_EQ(Utf8(tree->GetRootPath()), "");
    // An unknown number fails before anything is changed, unlike the missing folder above: the
    // root path is still the empty one.
    EXPECT_EQ(ZuTest::MessageOf([&] { tree->SetRootToSystemFolder(99); }).rfind("Could not retrieve system path.", 0),
              0u);
    EXPECT_EQ(Utf8(tree->GetRootPath()), "");
}

TEST_F(DirectoryTreeControl, ElementBuildsAControlOverTheDrives) {
    ZuMessageDialogWindow::InstallSeams(nullptr);
    const auto* creator = ZuControl::ZuXmlLoader::FindCreator(ZuString("DirectoryTree"));
    ASSERT_NE(creator, nullptr);
    ZuXMLItem element(ZuString("directorytree"));
    element.SetAttribute(ZuString("minvisiblerows"), ZuString("7"));
    creator->Create(owner.get(), &element, false);
    // Create's result is not used; the new control is found by its type among the owner's
    // children.
    ZuDirectoryTreeControl* found = nullptr;
    for (int32_t i = 0; i < owner->ChildCount(); ++i)
        if (auto* c = dynamic_cast<ZuDirectoryTreeControl*>(owner->Child(i))) found = c;
    ASSERT_NE(found, nullptr);
    // The element sets only the row count, so these are its defaults: icons on, files off and an
    // empty root path, which lists the drives.
    EXPECT_TRUE(found->LoadsIcons());
    EXPECT_FALSE(found->ListsFiles());
    EXPECT_EQ(Utf8(found->GetRootPath()), "");
    EXPECT_EQ(found->minVisibleRows, 7);
    EXPECT_GE(found->itemHeight, 18);
    EXPECT_EQ(Names(found->GetRoot()), (Strings{"/"}));
}
