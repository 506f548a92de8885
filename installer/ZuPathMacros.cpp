#include "installer/ZuPathMacros.h"

#include "core/ZuException.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuFileSystem.h"
#include "installer/ZuSetupSystemPaths.h"

void ZuPathMacros::Clear() {
    names_.RemoveAll();
    values_.RemoveAll();
}

void ZuPathMacros::Add(const ZuString& name, const ZuString& value) {
    ZuString braced("{");
    braced += name;
    braced += "}";
    names_.Append(braced);
    values_.Append(value);
}

void ZuPathMacros::Create(bool x64) {
    Clear();
    for (int32_t kind = 0; kind < ZuFileSystem::SystemPathKindCount; ++kind) {
        ZuGuardedVoid("Creating path macros", [&] {
            ZuString value = ZuSetupSystemPaths::Get(kind);
            if (x64) value.Replace(ZuString(" (x86)"), ZuString());
            Add(ZuString(ZuFileSystem::kSystemPathKindNames[kind]), value);
        });
    }
    Add(ZuString(".exe"), ZuString(".exe"));
}

ZuString ZuPathMacros::Expand(const ZuString& path) const {
    ZuString result = path;
    result.ReplaceRepeated(names_, values_);
    return result;
}
