#pragma once
// The identities hosts know an edition by, derived from its product name: the VST 2 unique id
// and the VST 3 class id built from it.

#include "core/ZuString.h"

#include <cstdint>

// The edition's four-character id, first character in the most significant byte. A product
// outside the family's table gets a stable id made from its name.
uint32_t ZuPluginUniqueId(const ZuString& productName);

// The 16 bytes of the VST 3 class id: "Quil", "lsto", then the unique id twice, each group of
// four characters in reading order (the Linux layout of the four 32-bit groups).
void ZuPluginClassId(const ZuString& productName, char out[16]);
