#pragma once

#include "core/ZuList.h"
#include "core/ZuRelaxed.h"
#include "core/ZuString.h"

#include <cstdint>

class ZuPluginParameter;

// Value-to-text and text-to-value callback of a record: with an empty input, the display text
// of the record's current value; otherwise the record's current value is set from the input
// and the result is empty.
using ZuParameterConverter = ZuString (*)(ZuString& result, ZuPluginParameter& record, const ZuString& input);
// The action of a button record (type 6), called with the record's parameter index.
using ZuParameterAction = void (*)(int32_t index);

// One record of an effect's parameter table. The effect owns the records, their texts and
// the switch bools of its groups; the host side reads the tables and writes the current,
// alternate and previous values and the alternate flag. Host threads write the current values,
// switches and flags while the audio thread reads them (and the audio thread writes them for
// automation and its prepares): those accesses go through ZuRelaxedLoad / ZuRelaxedStore.
class ZuPluginParameter {
public:
    enum Type : int32_t {
        TypeNone = 0,
        TypeFloat = 1,
        TypeInteger = 2,
        TypeEnum = 3,
        TypeBool = 4,
        TypeGroup = 5,
        TypePlaceholder = 6,
        TypeText = 7,
    };

    enum Flags : uint32_t {
        FlagAutomated = 0x0001,
        FlagEmphasised = 0x0002,
        FlagHidden = 0x0004,
        FlagSmoothed = 0x0008,
        FlagAlternate = 0x0010,
        FlagNeedsPrepare = 0x0020,
        FlagRandomized = 0x0040,
        FlagBesidePrevious = 0x0080,
        FlagGroupContains = 0x0100,
        FlagEnabled = 0x0400,
        FlagNoSection = 0x0800,
        FlagGroupOpen = 0x1000,
        FlagWholeNumbers = 0x4000,
        // Read by the editor's parameter panel only.
        FlagFramed = 0x00010000,       // groups: a panel with background; holds caption buttons
        FlagCollapsible = 0x00020000,  // groups: the panel can be collapsed
        FlagSwitcherStyle = 0x00040000, // integers: a switcher instead of a knob or tracker
        FlagCaptionButton = 0x00080000, // bools: a caption button of the last framed group
        // Groups are framed unless their record says otherwise.
        DefaultFlags = 0x0561 | FlagFramed,
    };

    enum Scale : int32_t { ScaleLinear = 0, ScaleSquare = 1, ScaleFourth = 2 };

    struct FloatValues {
        double minimum, maximum, defaultValue, current, alternate;
    };
    struct IntegerValues {
        int32_t minimum, maximum, defaultValue, current, alternate;
    };
    struct EnumValues {
        const char* const* names;
        int32_t count, defaultIndex, current;
        uint8_t loadedByName;
    };
    struct BoolValues {
        uint8_t defaultValue, current;
    };
    struct GroupValues {
        bool* switchValue; // null: a group without switch
        uint8_t switchDefault;
    };

    ZuPluginParameter() noexcept;
    ZuPluginParameter(const ZuPluginParameter&) = delete;
    ZuPluginParameter& operator=(const ZuPluginParameter&) = delete;
    ~ZuPluginParameter() = default;

    // Type float; the default also becomes the current and the previous value.
    void InitFloat(const ZuString& name, const ZuString& identifier, const ZuString& help, double minimum,
                   double maximum, double defaultValue, const ZuString& format, ZuParameterConverter converter);

    // Type, name, identifier, converter and format, then the current value by type.
    void CopyValue(const ZuPluginParameter& other);
    // CopyValue, plus what a converter reads (flags, scale, context, the type's range): a
    // converter may then work on this copy while the real record stays live.
    void CopyForConverter(const ZuPluginParameter& other);

    // prefix + " - " + suffix, or whichever of them is not empty.
    ZuString GetShortName() const;

    // Float and integer current values to [minimum, maximum], enumerations to [0, count - 1].
    void Clamp();

    // Moves the current value randomly by amount (1 = anywhere); records without
    // FlagRandomized move only when forced.
    void Randomize(bool force, double amount);

    // The framework's converters (plugin/automation/ZuParameterConverters.cpp).
    static ZuString ConvertPercent(ZuString& result, ZuPluginParameter& record, const ZuString& input);
    static ZuString ConvertTime(ZuString& result, ZuPluginParameter& record, const ZuString& input);
    static ZuString ConvertLogFrequency(ZuString& result, ZuPluginParameter& record, const ZuString& input);
    static ZuString ConvertSqrtDecibel(ZuString& result, ZuPluginParameter& record, const ZuString& input);

    bool HasFlag(uint32_t flag) const noexcept { return (ZuRelaxedLoad(flags) & flag) != 0; }
    // The flag on or off, atomically: a prepare on the audio thread switches a record's flag
    // while host threads read the flags.
    void SetFlag(uint32_t flag, bool on) noexcept {
        if (on) ZuRelaxedSetBits(flags, flag);
        else ZuRelaxedClearBits(flags, flag);
    }
    // Whole-number rounding of random values: floor, plus one when the fraction is at least 0.5.
    static double RoundHalfUp(double value) noexcept;

    uint32_t flags;
    int32_t type;
    ZuString name;
    ZuString identifier;
    ZuString help;
    ZuString shortSuffix;
    ZuString shortPrefix;
    ZuList<void*, 2> extra;
    void* converterContext;
    ZuParameterConverter converter;
    ZuString format;
    int32_t tag;
    union {
        FloatValues f;
        IntegerValues i;
        EnumValues e;
        BoolValues b;
        GroupValues g;
    };
    double previous;
    int32_t scale;
    int32_t columns[2];
    int32_t panelHints[2];
    ZuString text;
    void* control;
    // Type 6 in the editor: what a click on its button does (null: nothing).
    ZuParameterAction action = nullptr;
};
