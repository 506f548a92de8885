/*
 * Sets up and steps the meter levels, and gives one indexed view of the parameter and
 * special-object tables, whether they are arrays or pointer lists.
 */
#include "plugin/ZuPluginDescription.h"

ZuMeterBlock::ZuMeterBlock() noexcept
    : active(0), levels{}, value64(0), value(0), owned(nullptr), channels{}, pointer(nullptr), bytes{0, 1}, last(0) {
    // Refresh reads the level fields, so the initializer has to zero them first. Reset then
    // replaces the zeroed channel values.
    Refresh();
    Reset();
}

ZuMeterBlock::~ZuMeterBlock() { delete owned; }

void ZuMeterBlock::Refresh() noexcept {
    for (Level& l : levels) {
        // The test needs the old counter, so it precedes the restart: 3 of 10 clears the flag, 10
        // of 10 keeps it.
        if (l.holdCounter < l.holdLength) l.flag = 0;
        l.shown = l.pending;
        l.holdCounter = 0;
    }
}

void ZuMeterBlock::Reset() noexcept {
    for (double& c : channels) c = 1.0;
}

ZuString ZuPluginSpecialObject::GetShortName() const {
    if (help.IsEmpty()) return identifier;
    if (identifier.IsEmpty()) return help;
    ZuString s = help;
    s += " - ";
    s += identifier;
    return s;
}

ZuPluginDescription::ZuPluginDescription() noexcept : meterTarget(&meters) {
    for (double& v : channelValues) v = 1.0;
}

int32_t ZuPluginDescription::GetParameterCount() const noexcept {
    return HasFlag(FlagPointerLists) ? parameterList.Count() : parameterCount;
}

// The flag selects both count and lookup, so the bound always belongs to the table being read.
ZuPluginParameter* ZuPluginDescription::GetParameter(int32_t index) const noexcept {
    if (index < 0 || index >= GetParameterCount()) return nullptr;
    return HasFlag(FlagPointerLists) ? parameterList[index] : parameters + index;
}

int32_t ZuPluginDescription::GetSpecialObjectCount() const noexcept {
    return HasFlag(FlagPointerLists) ? specialObjectList.Count() : specialObjectCount;
}

ZuPluginSpecialObject* ZuPluginDescription::GetSpecialObject(int32_t index) const noexcept {
    if (index < 0 || index >= GetSpecialObjectCount()) return nullptr;
    return HasFlag(FlagPointerLists) ? specialObjectList[index] : specialObjects + index;
}
