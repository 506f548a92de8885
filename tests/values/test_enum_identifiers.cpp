/*
 * Checks the identifier parsers, which turn a text into an index and an index back into its name,
 * against expected values written out by hand. One table drives the round trip over all names of
 * the listed parsers, and Visits repeats the hash lookup on the parser's own table to measure how
 * far it walks. The other tests pin single texts, the free Parse functions, the exception messages
 * and whether a name is a view or a copy.
 */
#include "core/ZuException.h"
#include "values/ZuEnumIdentifiers.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ZuValueTest::Utf8;

struct Enumeration {
    const char* label;
    const ZuEnumParser& parser;
    int32_t count;
    const char* first;
    const char* last;
    // The index Parse gives for an empty text, which can differ from its answer to an unknown one.
    int32_t empty;
    // True when an unknown text raises a ZuException; otherwise it parses as 0.
    bool throws;
    // Upper bound on the slots walked to find any one name of this parser.
    int32_t maxVisits; // 0: no bound stated
};

const Enumeration All[] = {
    {"control type", ZuEnumControlType, 22, "empty", "menubar", 0, false, 3},
    {"caption type", ZuEnumCaptionType, 4, "none", "large", 0, false, 0},
    {"modal value", ZuEnumModalValue, 5, "none", "no", 0, false, 0},
    {"check box state", ZuEnumCheckBoxState, 3, "off", "grayed", 0, false, 0},
    {"cursor", ZuEnumStdCursor, 14, "arrow", "hollow", 0, false, 3},
    {"font", ZuEnumStdFont, 8, "normal", "large4", 0, false, 2},
    {"colour", ZuEnumStdColor, 8, "text", "blue", 0, false, 0},
    {"bitmap", ZuEnumStdBitmap, 5, "yes", "exclamation", 0, false, 0},
    {"icon", ZuEnumStdIcon, 53, "left", "phone", 0, false, 4},
    {"horizontal layout", ZuEnumHorizontalObjectLayout, 3, "Left", "Right", 0, false, 0},
    {"vertical layout", ZuEnumVerticalObjectLayout, 3, "Top", "Bottom", 0, false, 0},
    {"thread priority", ZuEnumThreadPriority, 7, "Idle", "Critical", 0, false, 2},
    {"language", ZuEnumLanguage, 142, "Default", "Nynorsk", 0, false, 4},
    {"country", ZuEnumCountry, 241, "Default", "Zimbabwe", 0, false, 4},
    {"bitmap fill", ZuEnumBitmapFill, 4, "Stretch", "Pattern", 0, true, 0},
    {"colour operation", ZuEnumColorOp, 17, "None", "AddAndOverflow", 1, true, 2},
    {"alignment", ZuEnumAlignment, 11, "center,center", "right,bottom", 0, true, 0},
    {"size metric", ZuEnumStdSize, 27, "deflayoutspace", "windowbordersizey", 0, false, 0},
    {"band type", ZuEnumEqualizerBandType, 9, "Peak", "Notch", 0, false, 2},
    {"low-pass slope", ZuEnumLowPassSlope, 11, "LP 6", "LP 120", 0, false, 0},
    {"high-pass slope", ZuEnumHighPassSlope, 11, "HP 6", "HP 120", 0, false, 0},
    {"editor mode", ZuEnumEditorMode, 2, "Sliders", "Knobs", 0, false, 0},
    {"point list type", ZuEnumPointListType, 9, "Mode 1", "Pulses", 0, false, 0},
    {"smoothing type", ZuEnumSmoothingType, 2, "Mode 1", "Mode 2", 0, false, 0},
    {"signal generator mode", ZuEnumSignalGeneratorMode, 2, "Normal", "Harmonics", 0, false, 0},
    {"channel mode", ZuEnumChannelMode, 8, "Left + Right", "Surround", 0, false, 0},
    {"range mode", ZuEnumRangeMode, 5, "Up and down", "Interval", 0, false, 0},
    {"multi-parameter mode", ZuEnumMultiParameterMode, 3, "Normal", "Trigger", 0, false, 0},
    {"multi-parameter value mode", ZuEnumMultiParameterValueMode, 2, "Percents", "By first parameter", 0, false, 0},
    {"note controller mode", ZuEnumNoteControllerMode, 6, "Linear", "Switch (all octaves)", 0, false, 0},
};

// Slots a lookup walks before it finds text.
int32_t Visits(const ZuIdentifierTableBase& table, const ZuString& text) {
    int32_t n = table.Count();
    // The hash picks the starting slot, so n must not be zero. Map turns a slot into the index of
    // a name, Next leads to the following slot of the chain, and the value n ends it. A name found
    // in the starting slot counts as 1, one found after a single step along Next as 2.
    int32_t x = static_cast<int32_t>(table.Hash(text) % static_cast<uint32_t>(n));
    for (int32_t visited = 1; x != n; ++visited, x = table.Next()[x])
        if (ZuString::CompareNoCase(table.Name(table.Map()[x]), text) == 0) return visited;
    return -1;
}

} // namespace

TEST(EnumIdentifiers, EveryIdentifierRoundTripsInAnyCase) {
    for (const Enumeration& e : All) {
        SCOPED_TRACE(e.label);
        // Fatal, because the loop and the last-name check below index by this count; a wrong one
        // ends the whole test, later rows included.
        ASSERT_EQ(e.parser.Count(), e.count);
        EXPECT_EQ(Utf8(e.parser.GetName(0)), e.first);
        EXPECT_EQ(Utf8(e.parser.GetName(e.count - 1)), e.last);
        int32_t worst = 0;
        for (int32_t i = 0; i < e.count; ++i) {
            ZuString name = e.parser.GetName(i);
            // Without this check an empty first name could pass unnoticed where empty text parses
            // as 0, the very index expected.
            ASSERT_FALSE(name.IsEmpty()) << i;
            // Getting i back also shows the names differ by more than case: of two that did not,
            // at least one would return the other's index.
            EXPECT_EQ(e.parser.Parse(name), i) << Utf8(name);
            EXPECT_EQ(e.parser.Parse(name.ToUpper()), i) << Utf8(name);
            EXPECT_EQ(e.parser.Parse(name.ToLower()), i) << Utf8(name);
            worst = std::max(worst, Visits(e.parser.Table(), name));
        }
        if (e.maxVisits) {
            EXPECT_LE(worst, e.maxVisits);
        }
        // Empty text is no error even for the parsers that throw: the colour operation answers 1,
        // bitmap fill and alignment 0.
        EXPECT_EQ(e.parser.Parse(ZuString()), e.empty);
        EXPECT_TRUE(e.parser.GetName(e.count).IsEmpty());
        EXPECT_TRUE(e.parser.GetName(-1).IsEmpty());
        if (e.throws) {
            EXPECT_THROW(e.parser.Parse("no such identifier"), ZuException);
        } else {
            // The answer 0 is also the index of the first name, so a caller cannot tell an unknown
            // text from that name by the result.
            EXPECT_EQ(e.parser.Parse("no such identifier"), 0);
        }
    }
}

// The control type rows show that matching takes the whole text: a leading space, an extra letter
// or the digits of an index all fall back to 0. Alignment throws on unknown text, so "xxx" giving
// 7 means it is an identifier in its own right.
TEST(EnumIdentifiers, ParsesOfStatedTexts) {
    struct {
        const ZuEnumParser& parser;
        const char* text;
        int32_t index;
    } cases[] = {
        {ZuEnumControlType, "knob", 11}, {ZuEnumControlType, "KNOB", 11}, {ZuEnumControlType, "Knob", 11},
        {ZuEnumControlType, " knob", 0}, {ZuEnumControlType, "knobs", 0}, {ZuEnumControlType, "11", 0},
        {ZuEnumColorOp, "alphablend", 1}, {ZuEnumColorOp, "AddAndOverflow", 16},
        {ZuEnumAlignment, "left,top", 5}, {ZuEnumAlignment, "right,bottom", 10}, {ZuEnumAlignment, "xxx", 7},
        {ZuEnumBitmapFill, "pattern", 3}, {ZuEnumCountry, "Zimbabwe", 240}, {ZuEnumLanguage, "Nynorsk", 141},
        {ZuEnumStdSize, "yspaceinzucontent", 3}, {ZuEnumLowPassSlope, "lp 24", 2},
        {ZuEnumNoteControllerMode, "on/off (ALL octaves)", 3}, {ZuEnumChannelMode, "Left + Right (neg)", 6},
    };
    for (const auto& c : cases) EXPECT_EQ(c.parser.Parse(c.text), c.index) << c.text;

    // The free functions must agree with the parser objects: "notch" is the last of 9 band types
    // and gives 8, "LP 120" the last of 11 slopes and gives 10. The closing "quadro" is unknown
    // and gives 0.
    EXPECT_EQ(ParseStdSize("alphadisabled"), 11);
    EXPECT_EQ(ParseEqualizerBandType("notch"), 8);
    EXPECT_EQ(ParseLowPassSlope("LP 120"), 10);
    EXPECT_EQ(ParseHighPassSlope("hp 6"), 0);
    EXPECT_EQ(ParseEditorMode("knobs"), 1);
    EXPECT_EQ(ParsePointListType("Stairs"), 7);
    EXPECT_EQ(ParseSmoothingType("mode 2"), 1);
    EXPECT_EQ(ParseSignalGeneratorMode("HARMONICS"), 1);
    EXPECT_EQ(ParseChannelMode("surround"), 7);
    EXPECT_EQ(ParseChannelMode("quadro"), 0);
}

// The message repeats the rejected text unchanged in parentheses. Spaces count: "left,top" parses
// as 5, while "left, top" is refused.
TEST(EnumIdentifiers, InvalidTextsThrowTheirMessages) {
    struct {
        const ZuEnumParser& parser;
        const char* text;
        const char* message;
    } cases[] = {
        {ZuEnumColorOp, "Multiply", "Invalid ZuColorOp identifier to parse (Multiply)."},
        {ZuEnumAlignment, "left, top", "Invalid ZuAlignment identifier to parse (left, top)."},
        {ZuEnumBitmapFill, "Tile", "Invalid ZuBitmapFill identifier to parse (Tile)."},
    };
    for (const auto& c : cases) {
        try {
            c.parser.Parse(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const ZuException& e) {
            EXPECT_EQ(Utf8(e.Message()), c.message);
            EXPECT_EQ(e.Code(), 0);
        }
    }
}

TEST(EnumIdentifiers, NamesAreViewsOrCopies) {
    // The framework's own enumerations give views of the constant text, the adapter's copies.
    EXPECT_TRUE(ZuEnumStdIcon.GetName(52).IsLiteral());
    // Index 1 is the second of the range modes; its text is compared too, so the copy is shown to
    // hold the right name.
    ZuString range = ZuEnumRangeMode.GetName(1);
    EXPECT_FALSE(range.IsLiteral());
    EXPECT_EQ(Utf8(range), "Full range");
}
