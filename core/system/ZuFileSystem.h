#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"

#include <cstdint>
#include <string>

// The framework's layer over the file system. Every path is a framework path (ZuPath);
// every failure is a ZuException naming the path and ending with the system's description.
// Tree walks, copies and deletes never follow a symbolic link: a link is an entry of its own.
namespace ZuFileSystem {

enum SystemPathKind : int32_t {
    PathData = 0,              // "data": machine-wide application data
    PathUserData = 1,          // "userdata": $XDG_CONFIG_HOME, else ~/.config
    PathUser = 2,              // "user": the home folder
    PathDocuments = 3,         // "documents": no common documents here, so the user's
    PathUserDocuments = 4,     // "userdocuments"
    PathProgramFiles = 5,      // "programfiles"
    PathComponents = 6,        // "components"
    PathStartMenu = 7,         // "startmenu"
    PathUserStartMenu = 8,     // "userstartmenu"
    PathStartMenuPrograms = 9, // "startmenuprograms"
    PathUserStartMenuPrograms = 10, // "userstartmenuprograms"
    PathDesktop = 11,          // "desktop": no common desktop here, so the user's
    PathUserDesktop = 12,      // "userdesktop"
    PathSystem = 13,           // "system"
    PathFonts = 14,            // "fonts"
    PathTemp = 15,             // "temp": $TMPDIR, else /tmp
    SystemPathKindCount = 16
};
// The framework's identifier of each kind, by number.
extern const char* const kSystemPathKindNames[SystemPathKindCount];

// Throws "Could not retrieve system path." for an unknown kind or a missing home.
ZuString GetSystemPath(int32_t kind);

bool Exists(const ZuString& path);
bool IsDirectory(const ZuString& path);
// The folder's volume answers: the folder is there (a drive without a medium is not).
bool IsVolumeReady(const ZuString& path);
// Tests: a volume the hook answers false for is not ready; null removes the hook.
using VolumeReadyHook = bool (*)(const ZuString& path);
void SetVolumeReadyHook(VolumeReadyHook hook);

// Files pass when their extension is in any of the sets; an empty filter passes every file.
class ExtensionFilter {
public:
    // The set is sorted here.
    void AddSet(const ZuStringList& extensions);
    // A set from a text such as "wav;mp3;flac".
    void AddSet(const ZuString& extensions);
    bool IsEmpty() const noexcept { return sets_.IsEmpty(); }
    bool Passes(const ZuString& name) const;

private:
    ZuList<ZuStringList, 2> sets_;
};

// Returns false to skip a folder (and everything in it) in FindFiles.
class FolderPredicate {
public:
    virtual ~FolderPredicate() = default;
    virtual bool Accept(const ZuString& folder) = 0;
};

struct Entry {
    ZuString name;
    bool directory = false; // a folder, or a link to one
    bool link = false;      // a symbolic link: listed, never descended into
};

// One folder's entries without "." and "..". The empty folder lists the root "/" as its one
// folder entry when folders are asked for.
class DirectoryIterator {
public:
    // Throws "Could not access path \"{0}\" to get file list." when the folder is not there.
    DirectoryIterator(const ZuString& folder, bool includeFolders, bool includeFiles, const ExtensionFilter* filter = nullptr);
    ~DirectoryIterator();
    DirectoryIterator(const DirectoryIterator&) = delete;
    DirectoryIterator& operator=(const DirectoryIterator&) = delete;
    bool Next(Entry& entry);

private:
    struct State;
    State* state_;
};

// Appends matching paths to out: relative to base when base is given, else full paths.
// Flat listings come back sorted (ZuString::CompareNoCase); recursive ones depth-first, a
// folder's own item before its content, each folder's entries in that same order.
void FindFiles(bool includeFolders, bool includeFiles, const ZuString& base, const ZuString& path, bool recursive,
               ZuStringList& out, const ExtensionFilter* filter = nullptr, FolderPredicate* predicate = nullptr);

void CreateDirectory(const ZuString& path);
// The folder and every missing parent; nothing when it is already there.
void CreatePath(const ZuString& path);
// Renames or moves within one file system; never replaces an existing target.
void Rename(const ZuString& from, const ZuString& to);
void DeleteFile(const ZuString& path);
void RemoveDirectory(const ZuString& path);

// Visits every entry below path depth-first, each folder after its content, path last.
class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    virtual void Visit(const ZuString& path, bool directory) = 0;
};
void WalkTree(const ZuString& path, TreeVisitor& visitor);

// A file, or a folder with everything in it. Read-only entries go too; a link is removed
// itself, never what it points to.
void DeleteTree(const ZuString& path);
// Bytes and permission bits; written beside to, then renamed over it.
void CopyFile(const ZuString& from, const ZuString& to);
// Files of the same name in to are replaced; other files in to stay. Links are copied as links.
void CopyTree(const ZuString& from, const ZuString& to);

// Starts a program with an argument vector (searched in PATH when file has no '/'), in the
// working folder when one is given, without changing this process's current directory.
// With wait the exit code, else the process id. A file that is no program but an existing
// document is handed to the desktop's opener; it returns 0 then without wait.
// Throws "Could not execute file \"{0}\"." when nothing could be started.
int32_t Execute(const ZuString& file, const ZuStringList* arguments, const ZuString& workingFolder, bool wait);
// http, https and mailto addresses go to the desktop's URL opener as one argument; an
// address without ':' gets "http://"; any other scheme is refused with Execute's message.
int32_t OpenURL(const ZuString& address);
// "mailto:" + the address, with "?subject=" and the percent-encoded subject when given.
int32_t SendMail(const ZuString& address, const ZuString& subject);
// SendMail for callers that only need the mail client opened; throws as SendMail does.
inline void OpenMail(const ZuString& address, const ZuString& subject) { SendMail(address, subject); }
// The mail address handed to the opener (tests look at it).
ZuString MailAddress(const ZuString& address, const ZuString& subject);

// The data folder of a module: applicationData/maker/module. A folder named after the module
// directly in applicationData (the older layout) is moved there, or copied and deleted when
// it cannot be moved. Once such a copy completed, it is never repeated over the data folder
// while the old folder lingers; only its deletion is tried again. Never throws for
// file-system failures.
ZuString PrepareDataFolder(const ZuString& applicationData, const ZuString& maker, const ZuString& module);
// The marker file inside the data folder that remembers a completed copy.
extern const char* const kCopiedMarkerName;

} // namespace ZuFileSystem
