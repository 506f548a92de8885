#pragma once

#include "core/ZuString.h"

class ZuXMLItem;

// The installation's entry in the list of installed programs: the subkey of the uninstall
// key named by the definition's "installationname", else its "name".
namespace ZuUninstallRegistration {

// The maker's web address shown with the entry.
extern const char* const kMakerAddress;

ZuString EntryName(const ZuXMLItem& definition);
// Writes the entry's values for the installed setup program (overwriting an entry of that
// name and keeping its other values). Throws the registry's failure.
void Write(const ZuXMLItem& definition, const ZuString& setupProgramPath);
// Removes the entry named by the saved state.
void Remove(const ZuXMLItem& state);
// "UninstallString" of the entry; the key is opened for reading only, so a user without
// the right to write the store still finds what is installed. Throws when missing.
ZuString ReadUninstallString(const ZuString& entryName);
// The installed setup program of the entry as a framework path: absolute, '/' separated.
ZuString FindSetupProgram(const ZuString& entryName);

} // namespace ZuUninstallRegistration
