// The preset file as the manager reads it: preset order through folders, packed presets,
// stepping and random choice over the file, and the host preset list.

#include "presets/ZuPresetManager.h"

#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModuleEntry.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZuTest;

namespace {

// Stands in for the plug-in behind the manager: each LoadPreset call records the element's "name"
// and "v" before answering with accept, so a refused preset is recorded too.
struct Target {
    bool LoadPreset(ZuXMLItem* element, void*) {
        loaded.push_back(Utf8(element->GetAttributeOrEmpty("name")));
        values.push_back(Utf8(element->GetAttributeOrEmpty("v")));
        return accept;
    }
    std::vector<std::string> loaded, values;
    bool accept = true;
};

// All tests share one temporary directory and so one preset file path, while m_ and t_ are new for
// each test.
class PresetManager : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        setenv("XDG_CONFIG_HOME", dir_->Path("config").c_str(), 1);
        ZuEnsureModule();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        m_.prefix = "Test";
        m_.target = &t_;
        // The prefix has to be set first, because the file name is built from it.
        path_ = Utf8(m_.GetPresetsFilePath());
        // Removes what an earlier test wrote to the same path; otherwise that file would be read
        // here.
        std::remove(path_.c_str());
    }
    void Write(const std::string& body) {
        RunCommand("mkdir -p \"$(dirname '" + path_ + "')\"");
        WriteFile(path_, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body);
    }

    static TempDir* dir_;
    ZuPresetManagerT<Target> m_;
    Target t_;
    std::string path_;
};
TempDir* PresetManager::dir_ = nullptr;

// Two upper-case digits per byte, high half first: 'z' (0x7A) gives "7A". The unsigned loop
// variable keeps bytes above 127 from giving a negative index.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Deflate(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    // compress2 has replaced the worst-case bound in size with the real length, so this cuts off
    // the unused tail.
    out.resize(size);
    return out;
}

TEST_F(PresetManager, FileNameAndPlace) {
    EXPECT_EQ(Utf8(m_.GetPresetsFileName()), "Testpresets.xml");
    EXPECT_EQ(path_, dir_->Path("config") + "/Testpresets.xml");
}

TEST_F(PresetManager, PresetOrderThroughFolders) {
    // A level's own presets come before those of its sub-folders: p4 in the root, p1 and p3 in A,
    // then p2 in B. Mixed-case tags and a root with another name count as well.
    Write("<settings><Directory Name=\"A\"><preset name=\"p1\"/><directory Name=\"B\"><preset name=\"p2\"/></directory>"
          "<PRESET name=\"p3\"/></Directory><preset name=\"p4\"/></settings>");
    for (int i = 0; i < 4; ++i) m_.SelectAdjacentPreset(nullptr, 1);
    // From index 0: 1, 2, 3, 0 in the order p4, p1, p3, p2.
    EXPECT_EQ(t_.loaded, (std::vector<std::string>{"p1", "p3", "p2", "p4"}));
}

TEST_F(PresetManager, SteppingWrapsBothWays) {
    Write("<Testpresets><preset name=\"a\"/><preset name=\"b\"/><preset name=\"c\"/></Testpresets>");
    struct Case {
        int32_t from, delta, to;
    };
    // The target index is from + delta modulo 3, kept non-negative: 1 - 5 = -4 gives 2, and the
    // out-of-range start 7 + 1 = 8 also gives 2, not a reset to 0.
    for (const Case& c : {Case{0, -1, 2}, Case{2, 1, 0}, Case{1, -5, 2}, Case{7, 1, 2}}) {
        m_.currentIndex = c.from;
        EXPECT_TRUE(m_.SelectAdjacentPreset(nullptr, c.delta));
        EXPECT_EQ(m_.currentIndex, c.to) << c.from << " " << c.delta;
    }
    // A refused preset still moves the index.
    t_.accept = false;
    m_.currentIndex = 0;
    EXPECT_TRUE(m_.SelectAdjacentPreset(nullptr, 1));
    EXPECT_EQ(m_.currentIndex, 1);
    // The target still refuses here, so true means that a preset was picked, not that it was
    // accepted.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(m_.LoadRandomPreset(nullptr));
        EXPECT_GE(m_.currentIndex, 0);
        EXPECT_LT(m_.currentIndex, 3);
    }
    // Unlike the calls above, the mix passes the refusal on as 0.
    EXPECT_EQ(m_.GenerateRandomSettingsFromPresets(), 0);
}

TEST_F(PresetManager, NoFileOrNoPresetsChangesNothing) {
    // The empty string stands for a missing file, since nothing is written for it; the others are
    // a folder without presets and malformed markup.
    for (const char* body : {"", "<Testpresets><Directory Name=\"x\"/></Testpresets>", "<broken"}) {
        SCOPED_TRACE(body);
        std::remove(path_.c_str());
        if (*body) Write(body);
        // Starts away from 0 so that a reset of the index would show.
        m_.currentIndex = 1;
        EXPECT_FALSE(m_.SelectAdjacentPreset(nullptr, 1));
        EXPECT_FALSE(m_.LoadRandomPreset(nullptr));
        EXPECT_EQ(m_.currentIndex, 1);
    }
    EXPECT_TRUE(t_.loaded.empty());
}

TEST_F(PresetManager, PackedPresetsDecode) {
    // Only this inner element has "v", so a recorded "7" proves that the packed text was decoded.
    const std::string inner = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preset name=\"z\" v=\"7\"/>";
    // zlib through the reference library, plain XML, and lower-case hex.
    std::string lower = Hex(inner);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // All three carry compressed="1", so the decoder has to tell deflated data from plain XML by
    // the content.
    Write("<Testpresets><preset name=\"z\" compressed=\"1\">" + Hex(Deflate(inner)) + "</preset>"
          "<preset name=\"z\" compressed=\"1\">" + Hex(inner) + "</preset>"
          "<preset name=\"z\" compressed=\"1\">" + lower + "</preset></Testpresets>");
    // The first step then lands on index 0 and the three steps visit the presets in file order.
    m_.currentIndex = -1;
    for (int i = 0; i < 3; ++i) m_.SelectAdjacentPreset(nullptr, 1);
    EXPECT_EQ(t_.values, (std::vector<std::string>{"7", "7", "7"}));
}

TEST_F(PresetManager, HostPresetListKeepsItsDocumentOnABrokenFile) {
    ZuXMLItem document;
    document.SetName("embedded");
    new ZuXMLItem("preset", &document);
    ZuList<ZuXMLItem*> list;
    // The list holds pointers into the document, so the two must stay in step: dropping the
    // children but keeping the list would leave a dangling entry.
    list.Append(document.GetChild(0));
    // A cut file and an empty one both leave the embedded document and its list.
    for (const char* body : {"<Testpresets><preset name=\"a\"/><Directory Name=\"d\"><preset name=\"b\"/></Directory>", ""}) {
        SCOPED_TRACE(body);
        // Bypasses Write, which would put an XML declaration in front and leave no truly empty
        // file.
        WriteFile(path_, body);
        ZuLoadHostPresetList(m_.GetPresetsFilePath(), document, list);
        ASSERT_EQ(list.Count(), 1);
        // Compares addresses: it must be the same element, not an equal copy.
        EXPECT_EQ(list[0], document.GetChild(0));
        EXPECT_EQ(Utf8(document.Name()), "embedded");
    }

    Write("<Testpresets><preset name=\"a\"/><Directory Name=\"d\"><preset name=\"b\"/></Directory><preset name=\"c\"/></Testpresets>");
    ZuLoadHostPresetList(m_.GetPresetsFilePath(), document, list);
    // The embedded entry is replaced, not added to, and b is left out: this list takes only
    // presets directly under the root, whereas stepping also enters folders.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Utf8(list[0]->GetAttributeOrEmpty("name")), "a");
    EXPECT_EQ(Utf8(list[1]->GetAttributeOrEmpty("name")), "c");
}

} // namespace
