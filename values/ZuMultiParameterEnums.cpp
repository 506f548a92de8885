// The name tables of the multi-parameter's mode and value mode, in a file of their own: a
// file whose edition has no multi-parameters links neither.

#include "values/ZuEnumIdentifiers.h"

namespace {

const char* const MultiParameterModeNames[] = {
    "Normal", "Switch", "Trigger",
};
constinit const ZuIdentifierTable<3> MultiParameterModeTable(MultiParameterModeNames);

const char* const MultiParameterValueModeNames[] = {
    "Percents", "By first parameter",
};
constinit const ZuIdentifierTable<2> MultiParameterValueModeTable(MultiParameterValueModeNames);

} // namespace

constinit const ZuEnumParser ZuEnumMultiParameterMode(MultiParameterModeTable, 0, nullptr, true);
constinit const ZuEnumParser ZuEnumMultiParameterValueMode(MultiParameterValueModeTable, 0, nullptr, true);
