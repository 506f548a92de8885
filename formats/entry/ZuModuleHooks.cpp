// Pulls the module hooks every plug-in file exports into the file itself.
#include "module/ZuModuleEntry.h"

namespace {
__attribute__((used)) bool (*const g_keepInit)() = &InitDll;
__attribute__((used)) bool (*const g_keepExit)() = &ExitDll;
} // namespace
