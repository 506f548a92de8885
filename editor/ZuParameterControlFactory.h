#pragma once
// Makes the one control that shows and edits a parameter record, bound to the value inside
// the record: a tracker or a knob for numbers, a switcher for choices, a check box for a
// flag, an edit for a text.

#include "core/ZuString.h"
#include "plugin/ZuPluginParameter.h"

#include <cstdint>

class ZuControl;
class ZuValue;

// Returns the control named by the record's identifier, or null for a type without one
// (none, group, button, unknown). valueOut (optional) receives the number or list value;
// labelOut tells whether the caller must put the record's name beside the control. variant 1
// is the knob layout.
ZuControl* CreateParameterControl(ZuPluginParameter& record, ZuControl* parent, ZuValue** valueOut, bool& labelOut,
                                  int32_t variant);

// The help text of a number record: its help and the range line, with the texts of minimum,
// maximum and default taken from a copy of the record (the live record is never written);
// empty when the record has no help.
ZuString ParameterRangeHelp(const ZuPluginParameter& record);

// The display text of a record's current value through its converter, a format or the
// number itself.
ZuString ParameterValueText(ZuPluginParameter& record);

// The text callback of a value whose attached object links a record with a converter.
ZuString ValueTextCallback(ZuString& output, ZuValue& value, const ZuString& input);
