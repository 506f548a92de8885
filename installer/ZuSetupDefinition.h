#pragma once

#include "core/ZuString.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>
#include <vector>

// Reading the setup definition (root "install"): the payload's index and the wizard's script.
// Names compare without regard to ASCII case; a "flag" is a decimal number where non-zero
// means yes; a missing flag or number takes its default. Required attributes raise "Could
// not find required attribute ({0}).".
namespace ZuSetupDefinition {

bool Flag(const ZuXMLItem& element, const ZuString& name, bool byDefault);
int64_t Number(const ZuXMLItem& element, const ZuString& name, int64_t byDefault);

// The root.
ZuString ProductName(const ZuXMLItem& root);
// "installationname", else the product name: the uninstall entry's key.
ZuString InstallationName(const ZuXMLItem& root);
// The product name followed by " installer".
ZuString WindowTitle(const ZuXMLItem& root);
ZuString ExitConfirmation(const ZuXMLItem& root);
// "updateaddress" present: the success page offers the update search.
bool OffersUpdateSearch(const ZuXMLItem& root);
// A page program ("onstart", "onsuccess", "onabort", "onerror"): its "info" and "execute"
// children in order; a missing program is an empty one.
std::vector<ZuXMLItem*> PageProgram(const ZuXMLItem& root, const ZuString& name);

// The licence element's agree box.
ZuString AgreeText(const ZuXMLItem& licence);

// "info": a built-in page or the element's own title and text.
enum class InfoType { Custom, Introduction, Success, Error, Abort };
InfoType GetInfoType(const ZuXMLItem& info);

// "execute".
struct ExecuteStep {
    ZuString destination; // required, macros
    bool wait = false;
    bool enabled = true;
    ZuString caption; // empty: no check box
};
ExecuteStep ReadExecute(const ZuXMLItem& execute);

// "configuration": a setup type.
struct Configuration {
    ZuString id;   // required
    ZuString name; // required
    bool windows = true;
    bool setup = true;
    bool x64 = false;
    ZuString description;
};
Configuration ReadConfiguration(const ZuXMLItem& configuration);

// "files" and "copy".
// The component name: the element's "name", else its parent's.
ZuString ComponentName(const ZuXMLItem& group);
// Selected by the setup type of that id: "configurations" absent = every type, present but
// empty = none, else one of its comma-separated ids.
bool InConfiguration(const ZuXMLItem& group, const ZuString& configurationId);
// "rewritable" of a "file" or "dir": 0 on the entry, on a "dir" above it or on its "files"
// keeps existing files; a "copy" goes by its group.
bool IsRewritable(const ZuXMLItem& element);
// The name below the target directory; an empty name takes the last component of the
// group's "path".
ZuString EntryName(const ZuXMLItem& entry);
enum class FileOperation { Unknown, Create, Update, Delete, Leave };
FileOperation GetOperation(const ZuXMLItem& entry);

// One component of the component page: the "files" and "copy" elements of one name, in
// document order; "files" with windows="0" and their copies are never offered.
struct Component {
    ZuString name;
    std::vector<ZuXMLItem*> elements;
    bool required = false; // any element required: always installed, not offered
};
std::vector<Component> CollectComponents(const ZuXMLItem& root);

// "directory".
struct Directory {
    ZuString id;   // required
    ZuString name; // required
    bool windows = true;
    bool storeSystemDefaults = false;
    ZuString hint;
};
Directory ReadDirectory(const ZuXMLItem& directory);

// "shortcut".
enum class ShortcutPreset { None, Uninstall, Update };
ShortcutPreset GetShortcutPreset(const ZuXMLItem& shortcut);

} // namespace ZuSetupDefinition
