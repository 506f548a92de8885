// Reading, keeping and saving a style definition pack; its fonts and cursors.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "tests/styles/support/StylePack.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

using namespace ZuStyleTest;
using ZuTest::Utf8;

namespace {

// Used as the payload of pack entries in the font tests, so those tests need this font installed
// on the machine.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class StyleDefinitionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseTestFonts(); }

    // Runs one step, loading or reading, and turns a ZuException into its message; an empty string
    // means the step passed. With load false the pack argument is ignored and the style reads
    // whatever it already holds. Other exception types pass through and fail the test.
    static std::string Failure(TestStyle& style, const Bytes& pack, bool load) {
        try {
            if (load) style.LoadBytes(pack);
            else style.ReadDefinition(nullptr);
        } catch (const ZuException& e) {
            return Utf8(e.Message());
        }
        return "";
    }
};

// Each case damages the index text of a minimal pack in one place, rebuilds the pack by hand and
// checks which missing piece the reading reports. Loading must still succeed, since the damage is
// noticed only by ReadDefinition.
TEST_F(StyleDefinitionTest, MissingPiecesNameWhatIsMissing) {
    struct Case {
        const char* name;
        std::string from, to;
        const char* message;
    } cases[] = {
        {"no colors", "<colors", "<nocolors", "Could not find required attribute (text)."},
        {"no fonts", "<fonts>", "<nofonts>", "Could not find required subitem (fonts)."},
        {"no default sizes", "<defaultcontrolsizes/>", "", "Could not find required subitem (defaultcontrolsizes)."},
        {"no large3 and no large4", "<large3>", "<largeX>", "Could not find required subitem (large3)."},
        {"no hollow cursor", "id=\"cursorhollow\"", "id=\"cursorhollowX\"", "Cannot find requested resource (cursorhollow)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackBuilder p = PackBuilder::Minimal();
        std::string text = p.IndexText();
        size_t at = text.find(c.from);
        // Stops the test if the minimal index no longer contains the text to damage; replace at
        // npos would throw std::out_of_range instead.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        if (c.to == "<nocolors") text.replace(text.find("/>", at), 2, "></nocolors>"), text.replace(text.find("></nocolors>"), 12, "/>");
        // The closing tag has to follow the renamed opening tag, or the index would stop being
        // well-formed XML and the case would test the parser instead of the missing item.
        if (c.to == "<nofonts>") text.replace(text.find("</fonts>"), 8, "</nofonts>");
        if (c.to == "<largeX>") text.replace(text.find("</large3>"), 9, "</largeX>");
        // The index as plain XML (also accepted).
        Bytes index(text.begin(), text.end());
        // The data block is the zlib-compressed payloads joined in entry order without gaps.
        Bytes data;
        for (const Entry& e : p.entries) {
            Bytes z = ZlibCompress(e.payload);
            data.insert(data.end(), z.begin(), z.end());
        }
        // The header is 12 bytes: a zero word, then the index size and the data size, both
        // little-endian. An index of 0x0123 bytes gives pack[4] = 0x23 and pack[5] = 0x01.
        Bytes pack(12, 0);
        for (int i = 0; i < 4; ++i) pack[4 + i] = uint8_t(index.size() >> (8 * i)), pack[8 + i] = uint8_t(data.size() >> (8 * i));
        pack.insert(pack.end(), index.begin(), index.end());
        pack.insert(pack.end(), data.begin(), data.end());
        TestStyle style;
        style.LoadBytes(pack);
        EXPECT_EQ(Failure(style, pack, false), c.message);
        // The colors item was renamed in the index, yet it can be found after the failed reading,
        // so it was added on the way. That is why the message names the attribute text and not a
        // missing subitem.
        if (std::string(c.name) == "no colors") {
            EXPECT_NE(style.GetResources().FindSubItem("colors"), nullptr);
        }
        // Cursor 13 is the hollow one. A failure there must leave cursors 0 to 12 with the images
        // they already received, and only 13 without one.
        if (std::string(c.name) == "no hollow cursor") {
            for (int32_t k = 0; k < 13; ++k) {
                EXPECT_NE(style.GetStdCursor(k, nullptr, 0)->GetImage(), nullptr) << k;
            }
            EXPECT_EQ(style.GetStdCursor(13, nullptr, 0)->GetImage(), nullptr);
        }
    }
}

// Saves a loaded pack and compares it with its source, once with a compressed index and once with
// a plain one. The index may come out with another length, but the data block must be identical
// byte for byte.
TEST_F(StyleDefinitionTest, SaveAfterLoadKeepsTheDataBlock) {
    PackBuilder p = PackBuilder::Minimal();
    p.entries.push_back({"iconleft", Tga(3, 2, 10, 20, 30, 40), true, ""});
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed);
        p.compressIndex = compressed;
        Bytes in = p.Build();
        TestStyle style;
        style.LoadBytes(in);
        style.ReadDefinition(nullptr);
        Bytes out = style.SaveBytes();
        // Reads a little-endian 32-bit word. The casts come before the shifts so that a top byte
        // of 0x80 or more does not overflow a signed int.
        auto word = [](const Bytes& b, int at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
        ASSERT_GE(out.size(), 12u);
        EXPECT_EQ(word(out, 0), 0u);
        const uint32_t inData = word(in, 8), outData = word(out, 8);
        // Must hold before the comparison below, which walks inData bytes in both packs. That
        // comparison counts from the end because the data block comes last and the index in front
        // of it can differ in size.
        ASSERT_EQ(inData, outData);
        EXPECT_TRUE(std::equal(in.end() - inData, in.end(), out.end() - outData));
        EXPECT_EQ(out.size(), 12 + word(out, 4) + outData);
        // Loading the output again shows that the saved index still leads to the right data: icon
        // 0 is the 3 pixel wide iconleft, where a placeholder would be 1 pixel wide.
        TestStyle again;
        again.LoadBytes(out);
        again.ReadDefinition(nullptr);
        EXPECT_EQ(again.GetStdIcon(0)->GetWidth(), 3);
    }
}

TEST_F(StyleDefinitionTest, AShortFileKeepsTheOldPack) {
    TestStyle style;
    EXPECT_EQ(Failure(style, {}, true), "Could not read required data from stream.");
    // Saving before any pack was loaded must throw. FAIL is reached only if it did not.
    TestStyle empty;
    try {
        empty.SaveBytes();
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Style resources have not been loaded.");
    }
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = "maincolor2=\"ABCDEF12\"";
    empty.LoadBytes(p.Build());
    // Eight bytes are fewer than the 12-byte header, so the load fails. Both the address and an
    // attribute are compared afterwards, because the same library object could have been kept but
    // emptied.
    ZuResourceLibrary* before = &empty.GetResources();
    EXPECT_EQ(Failure(empty, Bytes(8, 0), true), "Could not read required data from stream.");
    EXPECT_EQ(&empty.GetResources(), before);
    EXPECT_EQ(Utf8(empty.GetResources().GetAttribute("maincolor2", "")), "ABCDEF12");
}

TEST_F(StyleDefinitionTest, InvertIconsInvertsEveryIconPlaceholdersToo) {
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = "inverticons=\"1\"";
    p.entries.push_back({"iconup", Tga(2, 1, 10, 20, 30, 77), true, ""});
    p.entries.push_back({"bitmapyes", Tga(1, 1, 10, 20, 30, 77), true, ""});
    TestStyle style;
    style.LoadBytes(p.Build());
    style.ReadDefinition(nullptr);
    ZuBitmap* up = style.GetStdIcon(2);
    ASSERT_EQ(up->GetWidth(), 2);
    // Inversion takes 255 minus each colour channel and leaves alpha alone: 10, 20, 30 become 245,
    // 235, 225 while 77 stays.
    EXPECT_EQ(up->PixelAt(1, 0), ZuColor(245, 235, 225, 77));
    // The other 52 icons are not in the pack and are 1 pixel wide placeholders. Their transparent
    // black turns into transparent white, which shows that they are inverted too.
    for (int32_t i = 0; i < 53; ++i) {
        if (i == 2) continue;
        ZuBitmap* icon = style.GetStdIcon(i);
        ASSERT_EQ(icon->GetWidth(), 1);
        EXPECT_EQ(icon->PixelAt(0, 0), ZuColor(255, 255, 255, 0)) << i;
    }
    EXPECT_EQ(style.GetStdBitmap(0)->PixelAt(0, 0), ZuColor(10, 20, 30, 77)) << "bitmaps follow their own flag";
}

TEST_F(StyleDefinitionTest, FontsByFaceAndFromThePack) {
    PackBuilder p = PackBuilder::Minimal();
    // normal: an unknown face, then a known one whose own height wins; large3 20 high and no
    // large4; small from the pack; italic: a face that is not there and no id.
    p.rootAttributes = "ResizeY=\"1.5\"";
    std::string& c = p.children;
    // The replaced range runs from the opening tag up to the closing tag but leaves the latter in
    // place, so the new text must not close the element itself.
    c.replace(c.find("<normal>"), c.find("</normal>") - c.find("<normal>"),
              "<normal height=\"10\" spacebetweenchars=\"1\"><face name=\"No Such Face\"/><face name=\"\"/><face name=\"Liberation Serif\" height=\"16\"/>");
    c.replace(c.find("<large3>"), c.find("</large3>") - c.find("<large3>"), "<large3 height=\"20\"><face name=\"DejaVu Sans\"/>");
    c.replace(c.find("<small>"), c.find("</small>") - c.find("<small>"), "<small id=\"fontsmall\" bold=\"1\"><face name=\"Nowhere\" italic=\"1\"/>");
    // Stored uncompressed, which a font taken from the pack requires; the end of this test shows
    // the refusal otherwise.
    p.entries.push_back({"fontsmall", ReadFile(kDejaVu), false, ""});
    TestStyle style;
    style.LoadBytes(p.Build());
    style.ReadDefinition(nullptr);
    ZuFont* normal = style.GetStdFont(0);
    EXPECT_EQ(Utf8(normal->GetFaceName()), "Liberation Serif");
    // The face's own height 16 times ResizeY 1.5 gives 24; the element's height 10 would have
    // given 15.
    EXPECT_FLOAT_EQ(float(normal->GetRequestedHeight()), 24.0f);
    EXPECT_EQ(normal->GetCharacterSpacing(), 1);
    EXPECT_FLOAT_EQ(float(style.GetStdFont(6)->GetRequestedHeight()), 30.0f);
    // Without a large4 element the font is derived from large3 at three times its height: 20 × 3 ×
    // 1.5 = 90, against 30 for large3 itself.
    EXPECT_FLOAT_EQ(float(style.GetStdFont(7)->GetRequestedHeight()), 90.0f);
    EXPECT_FLOAT_EQ(float(style.GetStdFont(1)->GetRequestedHeight()), 18.0f);
    ZuFont* small = style.GetStdFont(3);
    EXPECT_TRUE(small->IsOpen());
    // rfind with position 0 tests for a prefix, so a style suffix after the family name is
    // accepted.
    EXPECT_EQ(Utf8(small->GetFaceName()).rfind("DejaVu Sans", 0), 0u);
    EXPECT_GT(small->GetTextWidth("Style"), 0);

    // A pack font flagged compressed is refused.
    p.entries.back().compress = true;
    TestStyle refused;
    refused.LoadBytes(p.Build());
    EXPECT_EQ(Failure(refused, {}, false), "Attempt to attach compressed resource using memory-stream.");
}

// A font read from a pack keeps depending on that pack's bytes. The test checks that a replaced
// pack is retained while a font may still need it and released after a complete reading.
TEST_F(StyleDefinitionTest, PackFontsOutliveAFailedReading) {
    PackBuilder p = PackBuilder::Minimal();
    std::string& c = p.children;
    c.replace(c.find("<normal>"), c.find("</normal>") - c.find("<normal>"), "<normal id=\"fontnormal\">");
    p.entries.push_back({"fontnormal", ReadFile(kDejaVu), false, ""});
    TestStyle style;
    style.LoadBytes(p.Build());
    style.ReadDefinition(nullptr);
    ZuFont* font = style.GetStdFont(0);
    const int32_t width = font->GetTextWidth("pack");
    ASSERT_GT(width, 0);

    // A new pack whose reading fails before the fonts: the old pack stays for the font.
    PackBuilder broken = p;
    broken.children.replace(broken.children.find("<defaultcontrolsizes/>"), 22, "");
    style.LoadBytes(broken.Build());
    EXPECT_EQ(Failure(style, {}, false), "Could not find required subitem (defaultcontrolsizes).");
    EXPECT_EQ(style.GetRetiredPackCount(), 1);
    // With cached glyphs the width could come out right even if the font data were gone; clearing
    // them makes the check meaningful.
    font->ClearGlyphCache();
    EXPECT_EQ(font->GetTextWidth("pack"), width);

    // Once every font is read again, the old packs go.
    style.LoadBytes(p.Build());
    style.ReadDefinition(nullptr);
    EXPECT_EQ(style.GetRetiredPackCount(), 0);
    // The pointer was taken before the later readings, so reading must refill the existing font
    // objects and not replace them.
    EXPECT_EQ(font->GetTextWidth("pack"), width);
}

TEST_F(StyleDefinitionTest, FontSizeRetryLowersTheHeightAndEnds) {
    struct Case {
        const char* name;
        float height, width, refuseAbove;
        std::vector<double> tried;
        bool applied;
    } cases[] = {
        {"refuses above 10", 12.0f, 0.0f, 10.0f, {12.0, 10.8, 9.72}, true},
        {"height 0.5 width 0: nothing", 0.5f, 0.0f, 100.0f, {}, false},
        {"refuses all with width 5: ends", 1.5f, 5.0f, -1.0f, {1.5, 1.35, 1.215, 1.0935}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> tried;
        bool applied = ZuBaseStyle::FitFontSize(c.height, c.width, [&](double h, double) {
            // Recorded before the possible throw, so that refused heights are in the list as well.
            tried.push_back(h);
            if (h > c.refuseAbove) ZuRaise(0, "Unable to accept required font size.");
        });
        EXPECT_EQ(applied, c.applied);
        ASSERT_EQ(tried.size(), c.tried.size());
        for (size_t i = 0; i < tried.size(); ++i) EXPECT_NEAR(tried[i], c.tried[i], 1e-4);
    }
}

TEST_F(StyleDefinitionTest, OverflowingRealsSaturate) {
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = "ResizeX=\"1e12\" ResizeY=\"1e300\"";
    std::string& c = p.children;
    // A height beyond the range of float and a width that is not a number must not make the
    // reading throw; an exception would escape and fail the test.
    c.replace(c.find("<normal>"), 8, "<normal height=\"1e300\" width=\"nan\">");
    c.replace(c.find("<minimalcontrolsizes/>"), 22, "<minimalcontrolsizes x=\"99999999999\"/>");
    TestStyle style;
    style.LoadBytes(p.Build());
    style.ReadDefinition(nullptr);
    // 99999999999 does not fit in 32 bits. The result is 12, neither the saturated maximum nor a
    // value scaled by ResizeX.
    EXPECT_EQ(style.GetMinimalSizeEntry(5).width, 12);
    EXPECT_EQ(style.GetDefaultSizeEntry(5).width, 2147483647);
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int literal. A negative
    // value saturates at the lower limit.
    EXPECT_EQ(style.ScaleY(-2), -2147483647 - 1);
}

TEST_F(StyleDefinitionTest, CursorsTakeHotSpotAndThreshold) {
    PackBuilder p = PackBuilder::Minimal();
    // Entry 1 belongs to cursor 1. Entry 0 stays without these attributes, so cursor 0 shows the
    // defaults: hot spot x at 0 and threshold 50.
    p.entries[1].extra = "hotx=\"3\" hoty=\"4\" minalpha=\"7\"";
    TestStyle style;
    style.LoadBytes(p.Build());
    style.ReadDefinition(nullptr);
    ZuCursor* arrow = style.GetStdCursor(0, nullptr, 0);
    EXPECT_EQ(arrow->GetHotSpotX(), 0);
    EXPECT_EQ(arrow->GetAlphaThreshold(), 50);
    ZuCursor* wait = style.GetStdCursor(1, nullptr, 0);
    EXPECT_EQ(wait->GetHotSpotX(), 3);
    EXPECT_EQ(wait->GetHotSpotY(), 4);
    EXPECT_EQ(wait->GetAlphaThreshold(), 7);
    ASSERT_NE(wait->GetImage(), nullptr);
    EXPECT_EQ(wait->GetImage()->PixelAt(1, 1), ZuColor(1, 2, 3, 255));
}

TEST_F(StyleDefinitionTest, TwoThreadsReadDefinitionsAtOnce) {
    ZuFont::SetFontRoots([] {
        ZuStringList roots;
        roots.Append("/usr/share/fonts/truetype/dejavu");
        roots.Append("/usr/share/fonts/truetype/liberation2");
        return roots;
    }());
    Bytes pack = PackBuilder::Minimal().Build();
    TestStyle a, b;
    a.LoadBytes(pack);
    b.LoadBytes(pack);
    // Each thread works on its own style, so a clash could come only from state shared behind
    // them, such as the font roots. An exception leaving either lambda would end the whole process
    // through std::terminate.
    std::thread ta([&] { a.ReadDefinition(nullptr); });
    std::thread tb([&] { b.ReadDefinition(nullptr); });
    ta.join();
    tb.join();
    EXPECT_EQ(Utf8(a.GetStdFont(0)->GetFaceName()), Utf8(b.GetStdFont(0)->GetFaceName()));
    EXPECT_TRUE(a.GetStdFont(0)->IsOpen());
}

// An independent reader (Python's struct, zlib and xml.etree) reads what Save wrote.
TEST_F(StyleDefinitionTest, PythonReadsTheSavedPack) {
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = "ResizeX=\"1.25\" maincolor0=\"11223344\"";
    p.entries.push_back({"iconleft", Tga(2, 2, 9, 8, 7, 6), true, ""});
    TestStyle style;
    style.LoadBytes(p.Build());
    style.ReadDefinition(nullptr);
    Bytes out = style.SaveBytes();
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::string path = ::testing::TempDir() + "styles_saved." + std::to_string(getpid()) + ".zurf";
    {
        // The enclosing block closes the stream, so all bytes are flushed before the script opens
        // the file.
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    }
    const std::string script = std::string(ZU_SOURCE_DIR) + "/tests/styles/support/read_pack.py";
    const std::string command = std::string(ZU_PYTHON) + " " + script + " " + path + " > " + path + ".txt";
    // The script must exit with 0; its printed text is then searched, and is shown in full when a
    // check fails.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(path + ".txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("root zustyle"), std::string::npos) << text;
    EXPECT_NE(text.find("ResizeX 1.25"), std::string::npos) << text;
    EXPECT_NE(text.find("maincolor0 11223344"), std::string::npos) << text;
    EXPECT_NE(text.find("contentrendering 22"), std::string::npos) << text;
    EXPECT_NE(text.find("iconleft 2x2 09080706"), std::string::npos) << text;
    // The added iconleft plus the 14 entries of the minimal pack.
    EXPECT_NE(text.find("resources 15"), std::string::npos) << text;
}

} // namespace

namespace {

// A compressed image whose header claims 32767 × 32767 pixels over no pixel data: refused by
// the TGA reader before any allocation of that size.
TEST_F(StyleDefinitionTest, ACompressedImageClaimingAHugeSizeAllocatesNothing) {
    PackBuilder p = PackBuilder::Minimal();
    Bytes huge = Tga(1, 1, 0, 0, 0, 0);
    // Bytes 12 to 15 of a TGA header hold width and height, little-endian: 0xFF followed by 0x7F
    // is 0x7FFF, or 32767.
    huge[12] = huge[14] = 0xFF;
    huge[13] = huge[15] = 0x7F;
    p.entries.push_back({"iconleft", huge, true, ""});
    p.entries[0].payload = huge;
    TestStyle style;
    style.LoadBytes(p.Build());
    // Loading accepts the pack; the image is refused when the definition is read. The same bytes
    // also serve as the payload of cursor 0, which had no image before and so still has none.
    std::string message = Failure(style, {}, false);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(style.GetStdCursor(0, nullptr, 0)->GetImage(), nullptr) << "the cursor keeps its previous image";
}

} // namespace

namespace {

// A style that was given no pack looks for zustyle.zurf in the current directory, so the test
// moves the process into a directory of its own.
TEST_F(StyleDefinitionTest, BuiltInDefinitionFromTheCurrentDirectory) {
    const std::string dir = ::testing::TempDir() + "styles_builtin." + std::to_string(getpid());
    // A file left over from an earlier run would let the first reading succeed, where the test
    // expects it to find nothing.
    std::string make = "mkdir -p " + dir + " && rm -f " + dir + "/zustyle.zurf";
    ASSERT_EQ(std::system(make.c_str()), 0);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working directory belongs to the whole process, so it is restored at the end. The checks
    // in between use EXPECT, because a failing ASSERT would return before the restore.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    TestStyle none;
    EXPECT_EQ(Failure(none, {}, false), "No style definition has been found.");
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = "deflayoutspace=\"7\"";
    Bytes pack = p.Build();
    {
        std::ofstream f(dir + "/zustyle.zurf", std::ios::binary);
        f.write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
    }
    TestStyle found;
    // There is no LoadBytes before this call: the value 7 can come only from the file just
    // written.
    found.ReadDefinition(nullptr);
    EXPECT_EQ(found.GetStdSize(0), 7);
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace
