/*
 * Answers path queries, lists folders and changes single entries on top of ZuPlatform. Framework
 * paths become platform byte strings just before a system call, and names read from disk become
 * ZuString again. FindFiles hands its work to Collect, which calls ReadAll for each folder it
 * enters, and ReadAll drives a DirectoryIterator. A failed platform call leaves its reason in
 * errno, which has to reach ZuSystem::RaiseError before another call overwrites it. The volume
 * hook is shared state: IsVolumeReady consults it, so DirectoryIterator obeys it too.
 */
#include "core/system/ZuFileSystem.h"

#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "platform/ZuPlatformFileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

using ZuPlatform::PathKind;

// Indexed by SystemPathKind, so the order must match the enum: entry 3 is "documents" and
// PathDocuments is 3. A kind added without a name would leave a null pointer at the end.
const char* const ZuFileSystem::kSystemPathKindNames[SystemPathKindCount] = {
    "data",         "userdata", "user",   "documents", "userdocuments", "programfiles", "components",
    "startmenu",    "userstartmenu", "startmenuprograms", "userstartmenuprograms", "desktop", "userdesktop",
    "system",       "fonts",    "temp"};

namespace {

[[noreturn]] void NoSystemPath(int error) { ZuSystem::RaiseError(error, "Could not retrieve system path."); }

std::string Home() {
    std::string home;
    if (!ZuPlatform::GetHomeDirectory(home)) NoSystemPath(errno);
    return home;
}

// The variable's value when it holds an absolute path, else null.
const char* AbsoluteVariable(const char* variable) {
    const char* value = ZuPlatform::GetEnvironment(variable);
    return value && value[0] == '/' ? value : nullptr;
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string BaseFolder(const char* variable, const char* underHome) {
    if (const char* value = AbsoluteVariable(variable)) return value;
    return Home() + underHome;
}

// A user folder (XDG_DOCUMENTS_DIR, ...): the variable, else its line in user-dirs.dirs,
// else home + fallback.
std::string UserFolder(const char* variable, const char* underHome) {
    if (const char* value = AbsoluteVariable(variable)) return value;
    std::string file;
    std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config");
    if (ZuPlatform::ReadWholeFile((config + "/user-dirs.dirs").c_str(), file)) {
        // The key takes in the equals sign and the opening quote, so a longer variable name with
        // the same start cannot match. Nor can a commented line, since the comparison starts at
        // its first character.
        const std::string key = std::string(variable) + "=\"";
        size_t at = 0;
        while (at < file.size()) {
            size_t end = file.find('\n', at);
            if (end == std::string::npos) end = file.size();
            std::string line = file.substr(at, end - at);
            at = end + 1;
            if (line.compare(0, key.size(), key) != 0) continue;
            size_t close = line.find('"', key.size());
            if (close == std::string::npos) continue;
            std::string path = line.substr(key.size(), close - key.size());
            // With a home of /home/u, the line XDG_DESKTOP_DIR="$HOME/Desk" gives $HOME/Desk here;
            // the five characters of $HOME are cut and the result is /home/u/Desk.
            if (path.compare(0, 5, "$HOME") == 0) path = Home() + path.substr(5);
            if (!path.empty() && path[0] == '/') return path;
        }
    }
    return Home() + underHome;
}

std::string FirstOf(const char* variable, const char* fallback) {
    if (const char* value = AbsoluteVariable(variable)) {
        std::string list = value;
        return list.substr(0, list.find(':'));
    }
    return fallback;
}

std::string PlatformPath(int32_t kind) {
    using namespace ZuFileSystem;
    switch (kind) {
    case PathData: return FirstOf("XDG_DATA_DIRS", "/usr/local/share");
    case PathUserData: return BaseFolder("XDG_CONFIG_HOME", "/.config");
    case PathUser: return Home();
    case PathDocuments:
    case PathUserDocuments: return UserFolder("XDG_DOCUMENTS_DIR", "/Documents");
    case PathProgramFiles: return "/opt";
    case PathComponents: return "/usr/local/lib";
    case PathStartMenu:
    case PathStartMenuPrograms: return "/usr/share/applications";
    case PathUserStartMenu:
    case PathUserStartMenuPrograms: return BaseFolder("XDG_DATA_HOME", "/.local/share") + "/applications";
    case PathDesktop:
    case PathUserDesktop: return UserFolder("XDG_DESKTOP_DIR", "/Desktop");
    case PathSystem: return "/usr";
    case PathFonts: return "/usr/share/fonts";
    case PathTemp: {
        const char* value = AbsoluteVariable("TMPDIR");
        return value ? value : "/tmp";
    }
    default: NoSystemPath(EINVAL);
    }
}

std::string P(const ZuString& path) { return ZuSystem::ToPlatformPath(path); }

} // namespace

ZuString ZuFileSystem::GetSystemPath(int32_t kind) {
    return ZuPath::Normalize(ZuSystem::FromPlatform(PlatformPath(kind)));
}

bool ZuFileSystem::Exists(const ZuString& path) {
    if (path.IsEmpty()) return true;
    return ZuPlatform::GetPathKind(P(path).c_str(), false) != PathKind::None;
}

bool ZuFileSystem::IsDirectory(const ZuString& path) {
    // The empty path stands for the level above "/", which DirectoryIterator lists as holding the
    // root, so it counts as a folder. CreatePath relies on this.
    if (path.IsEmpty()) return true;
    // Links are followed here, unlike in Exists: a link to a missing target exists but is no
    // folder.
    return ZuPlatform::GetPathKind(P(path).c_str(), true) == PathKind::Directory;
}

namespace {
std::atomic<ZuFileSystem::VolumeReadyHook> gVolumeReadyHook{nullptr};
} // namespace

void ZuFileSystem::SetVolumeReadyHook(VolumeReadyHook hook) { gVolumeReadyHook.store(hook); }

bool ZuFileSystem::IsVolumeReady(const ZuString& path) {
    if (VolumeReadyHook hook = gVolumeReadyHook.load(); hook && !hook(path)) {
        // DirectoryIterator reads errno after a false result, so a refusal by the hook has to set
        // a reason as a real failure would.
        errno = ENOMEDIUM;
        return false;
    }
    return IsDirectory(path);
}

// -------------------------------------------------------------------------------------------
// Filters and listings

void ZuFileSystem::ExtensionFilter::AddSet(const ZuStringList& extensions) {
    ZuStringList set(extensions);
    set.Sort();
    sets_.Append(set);
}

void ZuFileSystem::ExtensionFilter::AddSet(const ZuString& extensions) {
    ZuStringList set;
    extensions.Split(';', set);
    AddSet(set);
}

bool ZuFileSystem::ExtensionFilter::Passes(const ZuString& name) const {
    if (sets_.IsEmpty()) return true;
    ZuString extension = ZuPath::GetExtension(name);
    // The sets are alternatives: with {mp3, wav} and {txt}, a.txt misses the first, hits the
    // second and passes.
    for (const ZuStringList& set : sets_)
        if (set.FindSorted(extension) >= 0) return true;
    return false;
}

struct ZuFileSystem::DirectoryIterator::State {
    ZuPlatform::DirectoryReader reader;
    std::string folder;
    bool includeFolders = false;
    bool includeFiles = false;
    bool rootPending = false;
    const ExtensionFilter* filter = nullptr;
};

ZuFileSystem::DirectoryIterator::DirectoryIterator(const ZuString& folder, bool includeFolders, bool includeFiles,
                                 const ExtensionFilter* filter)
    : state_(new State) {
    state_->includeFolders = includeFolders;
    state_->includeFiles = includeFiles;
    state_->filter = filter;
    if (folder.IsEmpty()) {
        state_->rootPending = includeFolders;
        return;
    }
    if (!IsVolumeReady(folder)) {
        // Saved first, since freeing memory may change errno. The state is freed by hand because
        // the destructor does not run for an object whose constructor throws.
        int error = errno;
        delete state_;
        state_ = nullptr;
        ZuSystem::RaiseError(error, "Could not access path \"{0}\" to get file list.", folder);
    }
    state_->folder = P(folder);
    state_->reader.Open(state_->folder.c_str());
}

ZuFileSystem::DirectoryIterator::~DirectoryIterator() { delete state_; }

bool ZuFileSystem::DirectoryIterator::Next(Entry& entry) {
    if (state_->rootPending) {
        state_->rootPending = false;
        entry.name = "/";
        entry.directory = true;
        entry.link = false;
        return true;
    }
    std::string name;
    PathKind kind;
    while (state_->reader.Next(name, kind)) {
        bool link = kind == PathKind::Link;
        bool directory = kind == PathKind::Directory;
        // The reader reports a link as a link, so its target is looked up to decide between folder
        // and file. A link whose target is missing comes out as a file.
        if (link) {
            std::string full = state_->folder == "/" ? "/" + name : state_->folder + "/" + name;
            directory = ZuPlatform::GetPathKind(full.c_str(), true) == PathKind::Directory;
        }
        ZuString text = ZuSystem::FromPlatform(name);
        // Only files are put to the filter, so a recursive search for mp3 files still gets the
        // folders it has to enter.
        bool keep = directory ? state_->includeFolders
                              : state_->includeFiles && (!state_->filter || state_->filter->Passes(text));
        if (!keep) continue;
        entry.name = text;
        entry.directory = directory;
        entry.link = link;
        return true;
    }
    return false;
}

namespace {

struct Listed {
    ZuString name;
    bool directory;
    bool link;
};

// Reads and sorts the complete folder before returning, so the iterator is gone by the time
// Collect descends and a deep tree does not keep one alive per level.
void ReadAll(const ZuString& folder, bool folders, bool files, const ZuFileSystem::ExtensionFilter* filter,
             std::vector<Listed>& out) {
    ZuFileSystem::DirectoryIterator list(folder, folders, files, filter);
    ZuFileSystem::Entry e;
    while (list.Next(e)) out.push_back({e.name, e.directory, e.link});
    std::sort(out.begin(), out.end(),
              [](const Listed& a, const Listed& b) { return ZuString::CompareNoCase(a.name, b.name) < 0; });
}

// Walks with two paths side by side: folder is where to read, prefix is what goes into out. For
// base /a and path /a/b, the file c is read from /a/b but listed as b/c. Both grow by the entry's
// name at each level.
void Collect(bool includeFolders, bool includeFiles, bool recursive, const ZuString& folder, const ZuString& prefix,
             ZuStringList& out, const ZuFileSystem::ExtensionFilter* filter, ZuFileSystem::FolderPredicate* predicate) {
    // The starting folder is asked about too. A refused subfolder adds none of its content, but
    // its own name is already in out when folders are listed, because it is appended before the
    // descent.
    if (predicate && !predicate->Accept(folder)) return;
    std::vector<Listed> entries;
    ReadAll(folder, includeFolders || recursive, includeFiles, filter, entries);
    for (const Listed& e : entries) {
        ZuString item = ZuPath::Join(prefix, e.name);
        if (e.directory) {
            if (includeFolders) out.Append(item);
            // A linked folder is listed but never entered: the walk stays inside the tree.
            if (recursive && !e.link)
                Collect(includeFolders, includeFiles, recursive, ZuPath::Join(folder, e.name), item, out, filter,
                        predicate);
        } else {
            out.Append(item);
        }
    }
}

} // namespace

void ZuFileSystem::FindFiles(bool includeFolders, bool includeFiles, const ZuString& base, const ZuString& path,
                             bool recursive, ZuStringList& out, const ExtensionFilter* filter,
                             FolderPredicate* predicate) {
    ZuString folder = ZuPath::Normalize(path);
    ZuString prefix = base.IsEmpty() ? folder : ZuPath::MakeRelative(folder, ZuPath::Normalize(base));
    if (IsDirectory(folder)) {
        Collect(includeFolders, includeFiles, recursive, folder, prefix, out, filter, predicate);
        // Sorts the whole of out, including what it held before the call. A recursive result is
        // left alone, since sorting could break the order of folder before content.
        if (!recursive) out.Sort();
    } else if (Exists(folder) && includeFiles) {
        if (!filter || filter->Passes(folder)) out.Append(prefix);
    }
}

// -------------------------------------------------------------------------------------------
// Creating, renaming, deleting

void ZuFileSystem::CreateDirectory(const ZuString& path) {
    if (IsDirectory(path)) return;
    if (ZuPlatform::MakeDirectory(P(path).c_str())) return;
    int error = errno;
    // Someone else may have made it meanwhile.
    if (error == EEXIST && IsDirectory(path)) return;
    ZuSystem::RaiseError(error, "Could not create path \"{0}\".", path);
}

void ZuFileSystem::CreatePath(const ZuString& path) {
    if (IsDirectory(path)) return;
    // For /a/b the slashes are at 0 and 2: Left(0) is the empty path, which CreateDirectory
    // accepts as already there, then /a is made. No slash follows the last part, so /a/b is made
    // after the loop.
    for (int32_t i = path.Find('/'); i >= 0; i = path.Find('/', i + 1)) CreateDirectory(path.Left(i));
    CreateDirectory(path);
    if (!IsDirectory(path)) ZuSystem::RaiseError(errno, "Could not create path \"{0}\".", path);
}

void ZuFileSystem::Rename(const ZuString& from, const ZuString& to) {
    // Exact equality: names that differ in case or accents only are different names here.
    if (from == to) return;
    // The platform call itself refuses an existing target. Testing with Exists beforehand would
    // leave a gap in which another process could create it.
    if (ZuPlatform::RenameNoReplace(P(from).c_str(), P(to).c_str())) return;
    ZuSystem::RaiseError(errno, "Could not rename file \"{0}\" to \"{1}\".", from, to);
}

void ZuFileSystem::DeleteFile(const ZuString& path) {
    // Removing a name needs rights on its folder only, so read-only files need no change.
    if (ZuPlatform::RemoveFile(P(path).c_str())) return;
    ZuSystem::RaiseError(errno, "Could not delete file \"{0}\".", path);
}

void ZuFileSystem::RemoveDirectory(const ZuString& path) {
    if (ZuPlatform::RemoveDirectory(P(path).c_str())) return;
    ZuSystem::RaiseError(errno, "Could not remove directory \"{0}\".", path);
}
