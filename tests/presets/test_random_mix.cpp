// The random mix of presets: how many parents it takes, which folder it breeds from, what it
// answers, the settings it loads (checked against a Python model of the draws) and its failures.

#include "presets/ZuPresetManager.h"

#include "core/ZuException.h"
#include "core/ZuRandomSeed.h"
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

struct Target {
    bool LoadPreset(ZuXMLItem* element, void*) {
        ++loads;
        last.CopyFrom(*element);
        return accept;
    }
    ZuXMLItem last;
    int32_t loads = 0;
    bool accept = true;
};

class RandomMix : public testing::Test {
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
        m_.prefix = "Mix";
        m_.target = &t_;
        path_ = Utf8(m_.GetPresetsFilePath());
        std::remove(path_.c_str());
    }
    void Write(const std::string& body) {
        RunCommand("mkdir -p \"$(dirname '" + path_ + "')\"");
        WriteFile(path_, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mixpresets>" + body + "</Mixpresets>");
    }
    // n presets, each with its number in "v".
    static std::string Presets(int32_t n, const std::string& tag = "p") {
        std::string out;
        for (int32_t i = 0; i < n; ++i)
            out += "<preset name=\"" + tag + std::to_string(i) + "\" v=\"" + std::to_string(i) + "\"/>";
        return out;
    }
    static std::string Folder(const std::string& name, const std::string& body) {
        return "<Directory Name=\"" + name + "\">" + body + "</Directory>";
    }
    std::string LastName() { return Utf8(t_.last.GetAttributeOrEmpty("name")); }

    static TempDir* dir_;
    ZuPresetManagerT<Target> m_;
    Target t_;
    std::string path_;
};
TempDir* RandomMix::dir_ = nullptr;

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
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
    out.resize(size);
    return out;
}

TEST(RandomMixParents, CubeRootWithItsShortExponentAndMultiHalf) {
    struct Case {
        int32_t n;
        bool multi;
        int32_t parents;
    };
    // 8^0.3333 is 1.9999 and 1000^0.3333 is 9.99 (limited to 5); multi mode takes half, at most 8.
    const Case cases[] = {{2, false, 1},  {3, false, 1},  {7, false, 1}, {8, false, 1}, {27, false, 2},
                          {64, false, 3}, {1000, false, 5}, {2, true, 1}, {5, true, 2},  {40, true, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(ZuPresetManagerBase::RandomMixParents(c.n, c.multi), c.parents) << c.n << (c.multi ? " multi" : "");
}

TEST_F(RandomMix, AnswersThePresetCountOrItsSquareInMultiMode) {
    struct Case {
        std::string body;
        int32_t result;
    };
    const Case cases[] = {
        {Presets(2), 2},
        {Presets(8), 8},
        {Presets(27), 27},
        {Presets(64), 64},
        {Presets(1000), 1000},
        // Only the multi folder: always taken.
        {Presets(3) + Folder("Randomizer Multi", Presets(5, "m")), 25},
        {Folder("randomizer multi", Presets(40, "m")), 1600},
        // A "Randomizer" of one preset and no multi folder: nothing to breed.
        {Presets(6) + Folder("Randomizer", Presets(1, "r")), 0},
        // Nested "Randomizer": not found, the whole file (3 + 4 presets) is used.
        {Presets(3) + Folder("Other", Folder("Randomizer", Presets(4, "r"))), 7},
        // Presets in sub-folders of the folder take part.
        {Folder("RANDOMIZER", Presets(2, "r") + Folder("Deeper", Presets(2, "d"))), 4},
        {Presets(1), 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        Write(c.body);
        t_.loads = 0;
        for (uint32_t seed : {1u, 77u, 123456789u}) {
            ZuRandomSeed::Set(seed);
            EXPECT_EQ(m_.GenerateRandomSettingsFromPresets(), c.result) << c.body.substr(0, 120);
        }
        EXPECT_EQ(t_.loads, c.result > 0 ? 3 : 0);
        if (c.result > 0) {
            // The result shows the full editor when loaded.
            ZuXMLItem* active = t_.last.FindSubItem("ActivePreset");
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(Utf8(active->GetAttributeOrEmpty("Edit")), "1");
        }
    }
}

TEST_F(RandomMix, BothFoldersShareTheRunsAndEachBreedsFromItsOwn) {
    Write(Presets(4) + Folder("Randomizer", Presets(3, "r")) + Folder("Randomizer Multi", Presets(6, "m")));
    int32_t multi = 0, single = 0;
    ZuRandomSeed::Set(42);
    for (int32_t run = 0; run < 400; ++run) {
        const int32_t r = m_.GenerateRandomSettingsFromPresets();
        const char from = LastName()[0];
        if (r == 36) {
            ++multi;
            EXPECT_EQ(from, 'm');
        } else {
            ASSERT_EQ(r, 3);
            ++single;
            EXPECT_EQ(from, 'r');
        }
    }
    EXPECT_GT(multi, 150);
    EXPECT_GT(single, 150);
}

TEST_F(RandomMix, NoFileARefusingTargetOrABadPackedPresetLoadNothing) {
    // No file at all.
    EXPECT_EQ(m_.GenerateRandomSettingsFromPresets(), 0);
    EXPECT_EQ(t_.loads, 0);

    // A target that refuses the mix.
    Write(Presets(4));
    t_.accept = false;
    EXPECT_EQ(m_.GenerateRandomSettingsFromPresets(), 0);
    EXPECT_EQ(t_.loads, 1);
    t_.accept = true;

    // A packed preset that does not decode: the exception leaves, nothing is loaded.
    Write("<preset name=\"bad\" compressed=\"1\">ZZ</preset><preset name=\"bad2\" compressed=\"1\">ZZ</preset>");
    t_.loads = 0;
    EXPECT_THROW(m_.GenerateRandomSettingsFromPresets(), ZuException);
    EXPECT_EQ(t_.loads, 0);

    // Unreadable markup.
    Write("<preset name=");
    EXPECT_EQ(m_.GenerateRandomSettingsFromPresets(), 0);
    EXPECT_EQ(t_.loads, 0);
}

// The loaded settings, element by element and attribute by attribute, are what a Python model
// of the draws predicts from the same random state; plain and packed presets (zlib and plain
// XML behind the hex) take part.
TEST_F(RandomMix, DrawsMatchAModelAttributeForAttribute) {
    std::string body;
    for (int32_t i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        std::string settings = "<preset name=\"s" + n + "\" a=\"" + n + "\" b" + std::to_string(i % 4) + "=\"x" + n +
                               "\" Cc=\"" + std::to_string(i * 7) + "\">t" + n + "<Inner k=\"" + n + "\" q" +
                               std::to_string(i % 3) + "=\"" + n + "\"><Leaf z=\"" + n + "\">l" + n +
                               "</Leaf><Leaf2 y=\"" + n + "\"/></Inner><Extra" + std::to_string(i % 5) + " e=\"" + n +
                               "\"><Child w=\"" + n + "\"/></Extra" + std::to_string(i % 5) + ">" +
                               (i % 6 == 0 ? "<ActivePreset Edit=\"0\" CurrentActivePreset=\"2\"/>" : "") +
                               "</preset>";
        if (i % 3 == 1)
            body += "<preset name=\"packed" + n + "\" compressed=\"1\">" + Hex(Deflate(settings)) + "</preset>";
        else if (i % 3 == 2)
            body += "<preset name=\"plainhex" + n + "\" compressed=\"1\">" + Hex(settings) + "</preset>";
        else
            body += settings;
    }
    struct Case {
        std::string body;
        uint32_t seed;
    };
    const Case cases[] = {
        {body, 5},
        {body, 0xDEADBEEF},
        {Folder("Randomizer", body) + Folder("Randomizer Multi", body), 9},
        {Folder("Randomizer", body) + Folder("Randomizer Multi", body), 10},
        {Folder("Randomizer Multi", body), 31337},
    };
    TempDir work;
    int32_t k = 0;
    for (const Case& c : cases) {
        Write(c.body);
        ZuRandomSeed::Set(c.seed);
        const int32_t count = m_.GenerateRandomSettingsFromPresets();
        ASSERT_GT(count, 0);
        const std::string result = work.Path("result" + std::to_string(k++) + ".xml");
        t_.last.SaveToFile(ZuString::FromUTF8(result.c_str()), false, "utf-8");
        const std::string out = RunCommand(std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR +
                                           "/tests/presets/random_mix_model.py '" + path_ + "' " +
                                           std::to_string(c.seed) + " '" + result + "' --expect-count " +
                                           std::to_string(count));
        EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
    }
}

} // namespace
