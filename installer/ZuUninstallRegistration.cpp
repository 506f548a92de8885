/*
 * Keeps the installed program's entry below the machine-wide uninstall key. Write, Remove and the
 * lookups all reach it through the same parent key. Write and Remove derive the subkey from the
 * same two attributes, so the saved state must still carry the values used at installation, or
 * Remove addresses another entry.
 */
#include "installer/ZuUninstallRegistration.h"

#include "core/system/ZuPath.h"
#include "installer/ZuRegistryKey.h"
#include "io/xml/ZuXMLItem.h"

// The maker's address is a setting of the build (cmake -DZU_MAKER_URL=...), as in the VST 3 entry.
#ifndef ZU_MAKER_URL
#define ZU_MAKER_URL "https://quillstone.example"
#endif
const char* const ZuUninstallRegistration::kMakerAddress = ZU_MAKER_URL;

// "name" is fetched first and is therefore required even where "installationname" supplies the
// result.
ZuString ZuUninstallRegistration::EntryName(const ZuXMLItem& definition) {
    const ZuString name = definition.GetRequiredAttribute("name");
    return definition.GetAttribute("installationname", name);
}

void ZuUninstallRegistration::Write(const ZuXMLItem& definition, const ZuString& setupProgramPath) {
    const ZuString name = definition.GetRequiredAttribute("name");
    // The subkey and the shown title may differ: name "Foo" with installationname "Foo 2" gives
    // subkey "Foo 2" and DisplayName "Foo".
    const ZuString subkey = definition.GetAttribute("installationname", name);
    ZuRegistryKey parent, entry;
    parent.Open(ZuRegistryKey::LocalMachine(), ZuString(kZuUninstallKeyPath));
    entry.Create(parent, subkey);
    // Paths keep their '/': '\' is a character of a name here.
    const ZuString& path = setupProgramPath;
    entry.SetString("DisplayName", name);
    entry.SetString("InstallLocation", ZuPath::ExtractDirectory(path));
    // Stored bare, without quotes or arguments, because FindSetupProgram treats the whole value as
    // a path.
    entry.SetString("UninstallString", path);
    entry.SetString("DisplayIcon", path);
    entry.SetString("Publisher", "Quillstone");
    entry.SetString("URLInfoAbout", ZuString(kMakerAddress));
    // By the Windows convention for these entries, 1 tells the list to offer neither change nor
    // repair.
    entry.SetNumber("NoModify", 1);
    entry.SetNumber("NoRepair", 1);
}

void ZuUninstallRegistration::Remove(const ZuXMLItem& state) {
    const ZuString subkey = EntryName(state);
    ZuRegistryKey parent;
    parent.Open(ZuRegistryKey::LocalMachine(), ZuString(kZuUninstallKeyPath));
    ZuRegistryKey::Delete(parent, subkey);
}

ZuString ZuUninstallRegistration::ReadUninstallString(const ZuString& entryName) {
    ZuRegistryKey parent, entry;
    parent.Open(ZuRegistryKey::LocalMachine(), ZuString(kZuUninstallKeyPath), ZuRegistryKey::ReadAccess);
    entry.Open(parent, entryName, ZuRegistryKey::ReadAccess);
    return entry.GetValue("UninstallString");
}

ZuString ZuUninstallRegistration::FindSetupProgram(const ZuString& entryName) {
    return ZuPath::Normalize(ReadUninstallString(entryName));
}
