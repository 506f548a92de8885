// Writing the preset file: packing presets, the whole-file writer, and what a save that cannot
// finish (killed, or refused by a full disk) leaves of the old file.

#include "presets/ZuPresetManager.h"

#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModuleEntry.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZuTest;

namespace {

struct Target {
    bool LoadPreset(ZuXMLItem* element, void*) {
        loaded.push_back(Utf8(element->GetAttributeOrEmpty("name")));
        return true;
    }
    std::vector<std::string> loaded;
};

class PresetFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new TempDir();
        setenv("XDG_CONFIG_HOME", home_->Path("config").c_str(), 1);
        ZuEnsureModule();
    }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }
    void SetUp() override {
        manager_.prefix = "Pack";
        path_ = Utf8(manager_.GetPresetsFilePath());
        RunCommand("rm -rf " + ShellQuote(home_->Path("config")));
    }
    // The entries of the user's folder (the file and any temporary beside it).
    static std::vector<std::string> Folder() {
        std::vector<std::string> names;
        if (DIR* d = opendir(home_->Path("config").c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A document of n presets with a few settings each, some in folders.
    static void Fill(ZuXMLItem& root, int n) {
        root.SetName("Packpresets");
        ZuXMLItem* folder = &root;
        for (int i = 0; i < n; ++i) {
            if (i % 100 == 50) {
                folder = new ZuXMLItem("Directory", &root);
                folder->SetAttribute("Name", ZuString::Printf("Folder %d", i));
            }
            auto* p = new ZuXMLItem("preset", folder);
            p->SetAttribute("name", ZuString::Printf("Preset number %d", i));
            p->SetAttributeDouble("Threshold", -0.37 * i);
            p->SetAttributeInt("Ratio", i % 17);
            auto* curve = new ZuXMLItem("Curve", p);
            for (int k = 0; k < 8; ++k) (new ZuXMLItem("Point", curve))->SetAttributeDouble("x", k * 0.125 + i);
        }
    }

    static TempDir* home_;
    ZuPresetManagerT<Target> manager_;
    std::string path_;
};
TempDir* PresetFile::home_ = nullptr;

TEST_F(PresetFile, PackingStopsAtAPresetWithoutName) {
    ZuXMLItem root("Packpresets");
    auto* p1 = new ZuXMLItem("preset", &root);
    p1->SetAttribute("name", "p1");
    p1->SetAttribute("Gain", "3");
    new ZuXMLItem("Child", p1);
    auto* folder = new ZuXMLItem("Directory", &root);
    folder->SetAttribute("Name", "F");
    (new ZuXMLItem("preset", folder))->SetAttribute("Gain", "4");
    bool complete = true;
    EXPECT_EQ(ZuPresetManagerBase::PackPresets(root, &complete), 0);
    EXPECT_FALSE(complete);
    // The first one stays packed in memory; nothing would be saved.
    EXPECT_TRUE(p1->HasAttribute("compressed"));
    EXPECT_EQ(p1->GetChildCount(), 0);
    EXPECT_EQ(p1->GetAttributes().Count(), 2);
    EXPECT_FALSE(manager_.PackAndSavePresetsFile(root));
    EXPECT_TRUE(Folder().empty());
    // Named, it packs; a second run finds nothing left to pack.
    folder->GetChild(0)->SetAttribute("name", "p2");
    EXPECT_EQ(ZuPresetManagerBase::PackPresets(root, &complete), 1);
    EXPECT_TRUE(complete);
    const ZuString text = p1->Text();
    EXPECT_EQ(ZuPresetManagerBase::PackPresets(root, &complete), 0);
    EXPECT_TRUE(complete);
    EXPECT_EQ(Utf8(p1->Text()), Utf8(text));
}

TEST_F(PresetFile, PackedTextIsUpperHexOfZlibAndUnpacksWhole) {
    ZuXMLItem root("Packpresets");
    auto* p = new ZuXMLItem("PRESET", &root);
    p->SetAttribute("name", "Warm & <loud>");
    p->SetAttribute("ExchangeIndex", "4");
    p->SetAttribute("Threshold", "-12.5");
    (new ZuXMLItem("Curve", p))->SetAttribute("x", FromUtf8("\xC3\xA9"));
    ASSERT_EQ(ZuPresetManagerBase::PackPresets(root), 1);
    const std::string text = Utf8(p->Text());
    EXPECT_EQ(text.size() % 2, 0u);
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(Utf8(p->GetAttributeOrEmpty("name")), "Warm & <loud>");
    EXPECT_EQ(p->GetAttributes().Count(), 2) << "only name and compressed";
    // The reference inflater gives the compact utf-8 document with every attribute back.
    EXPECT_EQ(RunPython(R"PY(
import sys, zlib, xml.etree.ElementTree as ET
doc = zlib.decompress(bytes.fromhex(sys.stdin.read())).decode("utf-8")
assert doc.startswith('<?xml version="1.0" encoding="utf-8"?>\n<PRESET '), doc
e = ET.fromstring(doc.encode())
assert e.attrib == {"name": "Warm & <loud>", "ExchangeIndex": "4", "Threshold": "-12.5"}, e.attrib
assert e[0].tag == "Curve" and e[0].get("x") == "\u00e9"
print("ok")
)PY", text), "ok\n");
    // Our own reader, and the same text in lower case.
    for (bool lower : {false, true}) {
        std::string t = text;
        if (lower)
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        p->SetText(FromUtf8(t));
        ZuXMLItem out;
        ZuPresetManagerBase::GetPresetData(*p, out);
        EXPECT_EQ(Utf8(out.Name()), "PRESET");
        EXPECT_EQ(Utf8(out.GetAttributeOrEmpty("Threshold")), "-12.5");
        EXPECT_EQ(Utf8(out.GetAttributeOrEmpty("ExchangeIndex")), "4");
        ASSERT_EQ(out.GetChildCount(), 1);
        EXPECT_EQ(Utf8(out.GetChild(0)->GetAttributeOrEmpty("x")), "\xC3\xA9");
    }
}

TEST_F(PresetFile, BadHexAppliesNothing) {
    RunCommand("mkdir -p " + ShellQuote(home_->Path("config")));
    WriteFile(path_, "<Packpresets><preset name=\"bad\" compressed=\"1\">78DAG0</preset></Packpresets>");
    Target target;
    manager_.target = &target;
    try {
        manager_.SelectAdjacentPreset(nullptr, 0);
        ADD_FAILURE() << "no error";
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Invalid character to be converted to a number.");
    }
    EXPECT_TRUE(target.loaded.empty());
}

TEST_F(PresetFile, WholeFileIsIndentedUtf8AndReadsBack) {
    ZuXMLItem root;
    Fill(root, 120);
    root.SetAttribute("LastOnlineExchange", "2026-12-28 10:00:00");
    ASSERT_TRUE(manager_.PackAndSavePresetsFile(root));
    EXPECT_EQ(Folder(), (std::vector<std::string>{"Packpresets.xml"}));
    const std::string text = ReadFile(path_);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Packpresets LastOnlineExchange=", 0), 0u);
    EXPECT_NE(text.find("\n\t<preset compressed=\"1\" name=\"Preset number 0\">\n\t\t78DA"), std::string::npos);
    EXPECT_NE(text.find("\n\t<Directory Name=\"Folder 50\">\n\t\t<preset "), std::string::npos);
    RunCommand("xmllint --noout " + ShellQuote(path_));
    // Every preset of the document through the reference inflater (one deflater packs them all).
    EXPECT_EQ(RunPython(R"PY(
import sys, zlib, xml.etree.ElementTree as ET
root = ET.parse(sys.stdin.readline().strip()).getroot()
names = []
for p in root.iter("preset"):
    e = ET.fromstring(zlib.decompress(bytes.fromhex(p.text.strip())))
    assert e.get("name") == p.get("name") and len(e.find("Curve")) == 8, p.get("name")
    names.append(e.get("name"))
assert len(names) == 120 and len(set(names)) == 120
print("ok")
)PY", path_ + "\n"), "ok\n");
    // Stepping reads it in preset order and unpacks each.
    Target target;
    manager_.target = &target;
    manager_.currentIndex = -1;
    for (int i = 0; i < 3; ++i) manager_.SelectAdjacentPreset(nullptr, 1);
    EXPECT_EQ(target.loaded, (std::vector<std::string>{"Preset number 0", "Preset number 1", "Preset number 2"}));
}

// A save that cannot finish leaves the old file byte for byte, whether the writer is killed
// half way or the disk refuses the rest (RLIMIT_FSIZE: the write fails with EFBIG).
TEST_F(PresetFile, UnfinishedSavesLeaveTheOldFile) {
    ZuXMLItem old;
    Fill(old, 3);
    manager_.SavePresetsFile(old);
    const std::string before = ReadFile(path_);

    ZuXMLItem big;
    Fill(big, 40000); // unpacked, tens of megabytes: the kill lands while it is written
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            manager_.SavePresetsFile(big);
        } catch (...) {
        }
        _exit(0);
    }
    const bool killedMidFile = KillWhen(child, [&] {
        for (const std::string& name : Folder()) {
            struct stat st {};
            if (name != "Packpresets.xml" && stat((home_->Path("config") + "/" + name).c_str(), &st) == 0 &&
                st.st_size > 0)
                return true;
        }
        return false;
    });
    EXPECT_TRUE(killedMidFile);
    EXPECT_TRUE(ReadFile(path_) == before) << "the old file changed";
    EXPECT_EQ(Folder().size(), 2u) << "the dead writer's temporary";

    // Refused early, or only by the flush of the last buffer (the bytes fit but for a few).
    ZuXMLItem bigger;
    Fill(bigger, 400);
    ZuMemoryStream memory;
    bigger.SaveToStream(memory, false, "utf-8");
    const rlim_t size = static_cast<rlim_t>(memory.GetSize());
    ASSERT_GT(size % 4096, 10u);
    for (rlim_t limit : {static_cast<rlim_t>(before.size() + 64), size - 10}) {
        SCOPED_TRACE(limit);
        const int code = [&] {
            const pid_t pid = fork();
            if (pid == 0) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit r{limit, limit};
                setrlimit(RLIMIT_FSIZE, &r);
                try {
                    manager_.SavePresetsFile(bigger);
                } catch (const ZuException& e) {
                    _exit(Utf8(e.Message()).find("Probably disk full.") != std::string::npos ? 3 : 4);
                }
                _exit(5);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        }();
        EXPECT_EQ(code, 3) << "3: refused with the disk-full error";
        EXPECT_TRUE(ReadFile(path_) == before) << "the old file changed";
        // The killed writer's temporary went at the next save; the refused one's own at once.
        EXPECT_EQ(Folder(), (std::vector<std::string>{"Packpresets.xml"}));
    }
}

} // namespace

namespace {

void LoadFrom(ZuXMLItem& item, const std::string& bytes) {
    ZuMemoryStream stream;
    stream.AttachBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    item.LoadFromStream(stream);
}

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string RaisedBy(const std::function<void()>& body) {
    try {
        body();
    } catch (const ZuException& e) {
        return Utf8(e.Message());
    }
    return "";
}

} // namespace

// Two inputs that once passed every check and were written as files that no longer load: a
// folder file holding an attribute named by a lone surrogate, and a preset whose packed text
// then unpacked to nothing. Both are refused before the file is touched now.
TEST_F(PresetFile, DataThatCannotBeReadBackIsRefusedBeforeTheFile) {
    const std::string refused = "XML entity name contains characters that cannot be written.";
    ZuXMLItem old;
    Fill(old, 2);
    manager_.SavePresetsFile(old);
    const std::string before = ReadFile(path_);

    // The import: the trial write of the folder check refuses it.
    ZuXMLItem folder;
    LoadFrom(folder, Unhex("3c723e3c3502edaab33d3d2f3e3c2f723e"));
    ASSERT_EQ(folder.GetChildCount(), 1);
    EXPECT_EQ(RaisedBy([&] { ZuPresetManagerBase::CheckFolderFile(folder); }), refused);

    // The preset: packing refuses it, and it stays as it was, unpacked.
    ZuXMLItem file;
    LoadFrom(file, Unhex("3c733e3c70726573657400eda2a23d72206e616d653d3e2f3e3c2f733e"));
    ASSERT_EQ(file.GetChildCount(), 1);
    ZuXMLItem* preset = file.GetChild(0);
    const int32_t attributes = preset->GetAttributes().Count();
    EXPECT_EQ(RaisedBy([&] { ZuPresetManagerBase::PackPresets(file); }), refused);
    EXPECT_FALSE(preset->HasAttribute("compressed"));
    EXPECT_EQ(preset->GetAttributes().Count(), attributes);
    EXPECT_EQ(RaisedBy([&] { manager_.PackAndSavePresetsFile(file); }), refused);
    EXPECT_EQ(ReadFile(path_), before);
    EXPECT_EQ(Folder(), (std::vector<std::string>{"Packpresets.xml"}));

    // Without the surrogate it packs, is saved, and unpacks to the preset it was.
    preset->GetAttributes().RemoveAt(preset->GetAttributes().Count() - 1);
    ZuXMLItem plain;
    plain.CopyFrom(*preset);
    ASSERT_EQ(Utf8(plain.GetAttributeOrEmpty("name")), "/");
    ASSERT_TRUE(manager_.PackAndSavePresetsFile(file));
    ZuXMLItem reread;
    reread.LoadFromFile(manager_.GetPresetsFilePath());
    ZuXMLItem settings;
    ZuPresetManagerBase::GetPresetData(*reread.GetChild(0), settings);
    EXPECT_EQ(Utf8(settings.Name()), "preset");
    EXPECT_EQ(settings.GetAttributes().Count(), plain.GetAttributes().Count());
    EXPECT_EQ(Utf8(settings.GetAttributeOrEmpty("name")), "/");
}

// A packed preset is one plug-in's settings: one that inflates past its bounds is refused at
// the bound, whatever follows (millions of empty elements are not built first), and one just
// within them unpacks.
TEST_F(PresetFile, HostilePackedPresetsAreRefusedAtTheirBounds) {
    const ZuXMLLimits::Bounds& bounds = ZuPresetLimits::PackedPreset;
    const auto packed = [](const std::string& python) {
        auto preset = std::make_unique<ZuXMLItem>("preset");
        preset->SetAttribute("name", "p");
        preset->SetAttribute("compressed", "1");
        preset->SetText(FromUtf8(RunPython("import sys, zlib\n" + python +
                                           "\nsys.stdout.write(zlib.compress(doc, 9).hex().upper())")));
        return preset;
    };
    const std::string many = "The document has too many elements.";
    struct Case {
        std::string what, python, message;
    } cases[] = {
        {"five million empty elements on one line", "doc = b'<s>' + b'<a/>' * 5000000 + b'</s>'", many},
        {"five million lines of one element", "doc = b'<s>' + b'<a/>\\n' * 5000000 + b'</s>'", many},
        {"one node past the bound", "doc = b'<s>' + b'<a/>' * " + std::to_string(bounds.maxNodes) + " + b'</s>'",
         many},
        {"one element nested too deep",
         "doc = b'<a>' * " + std::to_string(bounds.maxDepth + 2) + " + b'</a>' * " +
             std::to_string(bounds.maxDepth + 2),
         "The elements are nested too deeply."},
        {"a text past the size bound",
         "doc = b'<s>' + b'x' * " + std::to_string(bounds.maxDocumentBytes) + " + b'</s>'",
         "The document is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto preset = packed(c.python);
        ZuXMLItem out;
        EXPECT_EQ(RaisedBy([&] { ZuPresetManagerBase::GetPresetData(*preset, out); }),
                  "Invalid file contents. " + c.message);
    }
    const auto within = packed("doc = b'<s>' + b'<a/>' * " + std::to_string(bounds.maxNodes - 1) + " + b'</s>'");
    ZuXMLItem out;
    ZuPresetManagerBase::GetPresetData(*within, out);
    EXPECT_EQ(out.GetChildCount(), bounds.maxNodes - 1);
}
