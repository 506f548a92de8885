#pragma once

#include "core/ZuLock.h"
#include "core/ZuRandomSeed.h"

#include <cstdint>

// The process-wide objects of this file. They are built in one pass when the file is loaded,
// in the order ZuBuildProcessObjects states, and destroyed in reverse order when it is
// unloaded, after the module.

// Serialises plug-in parameter changes with the framework code that reads them.
ZuLock& ZuParameterLock();


// Runs once, when the file is loaded (before its entry is reached).
void ZuBuildProcessObjects();
