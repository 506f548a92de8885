#pragma once

#include "core/ZuString.h"

// Test seam: a failing deletion is hard to arrange for real (the owner of a tree may always
// delete it). While a hook is set, DeleteTree asks it first; false makes DeleteTree fail as
// the system would for a busy entry. Null removes the hook.
using ZuDeleteTreeHook = bool (*)(const ZuString& path);
void ZuSetDeleteTreeHook(ZuDeleteTreeHook hook);
