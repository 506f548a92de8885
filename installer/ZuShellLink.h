#pragma once

#include "core/ZuString.h"

#include <functional>

class ZuXMLItem;

// Shortcuts as desktop entries: "<link>.desktop", an application (Exec, Path, Comment) for a
// file target, a link (URL) for a web address (any target containing "://").
namespace ZuShellLink {

// Writes link + ".desktop" through a temporary file renamed over it. A value holding a line
// break (which would add keys) is refused with "Could not create file link at \"{0}\" to
// \"{1}\"." and nothing is written.
void Create(const ZuString& target, const ZuString& link, const ZuString& arguments, const ZuString& description);
// Deletes link + ".desktop"; throws the file system's failure when it is not there.
void Remove(const ZuString& link);
// The file a link path names.
ZuString FileOf(const ZuString& link);
// The entry's text (UTF-8), as Create writes it.
std::string EntryText(const ZuString& target, const ZuString& name, const ZuString& arguments,
                      const ZuString& description);
// A name of the definition that may be joined below a folder: not empty, not absolute, no
// ".." part (the downloaded documents' one rule, ZuContainedNames).
bool IsSafeName(const ZuString& name);

} // namespace ZuShellLink

// The definition's "shortcutdirectory" and "shortcut" elements made into desktop entries, and
// removed again.
namespace ZuShortcuts {

struct Context {
    // The installation's all-users flag: the machine's menu and desktop, else the user's.
    bool adminRights = false;
    // The main installation folder, where setup.exe lies.
    ZuString mainDirectory;
    // The setup window's macro expansion; null leaves texts as they are.
    std::function<ZuString(const ZuString&)> expandPathMacros;
};

// The folder of the root's shortcut directories, of desktop shortcuts, and the second place
// the uninstaller looks.
ZuString ProgramsFolder(bool adminRights);
ZuString DesktopFolder(bool adminRights);
ZuString StartMenuFolder(bool adminRights);

// Creates the element's shortcuts in folder, then its shortcut directories below it. A
// missing target is skipped; a failure of one shortcut is passed over; a shortcut directory
// without "name" or that cannot be made ends the walk with that failure.
void CreateAll(const Context& context, const ZuString& folder, const ZuXMLItem& element);
// Removes them: a shortcut that is gone is passed over, a directory that is not empty stays.
void RemoveAll(const Context& context, const ZuString& folder, const ZuXMLItem& element);

} // namespace ZuShortcuts
