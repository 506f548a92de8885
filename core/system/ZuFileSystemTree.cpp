/*
 * Walks, deletes and copies whole trees by recursion over ReadFolder. Each step carries its path
 * twice: as platform bytes, used to read folders and query kinds, and as a ZuString, used for
 * visitors, error messages and calls to the public functions. An entry's kind comes from the
 * reader or from a lookup that does not follow links, so a link is handled as a leaf. An exception
 * ends the operation midway, and nothing already deleted or copied is undone.
 */
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuFileSystemTesting.h"

#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "platform/ZuPlatformFileSystem.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

using ZuPlatform::PathKind;

namespace {

std::atomic<ZuDeleteTreeHook> gDeleteHook{nullptr};

struct Item {
    std::string name;
    PathKind kind;
};

// Every entry of a folder, read before any of them is touched.
std::vector<Item> ReadFolder(const std::string& folder) {
    std::vector<Item> items;
    ZuPlatform::DirectoryReader reader;
    // A folder that cannot be opened counts as empty. Delete still goes on to remove it, and that
    // call throws if it fails.
    if (!reader.Open(folder.c_str())) return items;
    Item item;
    while (reader.Next(item.name, item.kind)) items.push_back(item);
    return items;
}

std::string Child(const std::string& folder, const std::string& name) {
    // The root already ends in a slash, so "/" and "etc" give /etc, not //etc.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

void Walk(const std::string& path, const ZuString& shown, PathKind kind, ZuFileSystem::TreeVisitor& visitor) {
    if (kind != PathKind::Directory) {
        visitor.Visit(shown, false);
        return;
    }
    for (const Item& item : ReadFolder(path))
        Walk(Child(path, item.name), ZuPath::Join(shown, ZuSystem::FromPlatform(item.name)), item.kind, visitor);
    visitor.Visit(shown, true);
}

void Delete(const std::string& path, const ZuString& shown, PathKind kind) {
    if (kind == PathKind::Directory) {
        // A read-only folder would keep its entries: its owner may open it up first.
        ZuPlatform::MakeDirectoryWritable(path.c_str());
        for (const Item& item : ReadFolder(path))
            Delete(Child(path, item.name), ZuPath::Join(shown, ZuSystem::FromPlatform(item.name)), item.kind);
        ZuFileSystem::RemoveDirectory(shown);
    } else {
        ZuFileSystem::DeleteFile(shown);
    }
}

// Declared ahead because CopyChildren and CopyEntry call each other.
void CopyEntry(const std::string& from, const std::string& to, const ZuString& shownFrom, const ZuString& shownTo,
               PathKind kind);

// Every entry of the folder from into the folder to.
void CopyChildren(const std::string& from, const std::string& to, const ZuString& shownFrom,
                  const ZuString& shownTo) {
    for (const Item& item : ReadFolder(from)) {
        ZuString name = ZuSystem::FromPlatform(item.name);
        CopyEntry(Child(from, item.name), Child(to, item.name), ZuPath::Join(shownFrom, name),
                  ZuPath::Join(shownTo, name), item.kind);
    }
}

void CopyEntry(const std::string& from, const std::string& to, const ZuString& shownFrom, const ZuString& shownTo,
               PathKind kind) {
    switch (kind) {
    case PathKind::Directory: {
        // A link standing where the folder goes is replaced, never written through.
        if (ZuPlatform::GetPathKind(to.c_str(), false) == PathKind::Link) ZuFileSystem::DeleteFile(shownTo);
        // Has to follow the link check: CreateDirectory is content with a link to a folder, since
        // IsDirectory follows links, and the children would then land in the link's target. A real
        // folder already there is kept, which merges the two trees.
        ZuFileSystem::CreateDirectory(shownTo);
        CopyChildren(from, to, shownFrom, shownTo);
        break;
    }
    case PathKind::Link:
        if (!ZuPlatform::CopyLinkReplacing(from.c_str(), to.c_str()))
            ZuSystem::RaiseError(errno, "Could not create path \"{0}\".", shownTo);
        break;
    case PathKind::File: ZuFileSystem::CopyFile(shownFrom, shownTo); break;
    default: break; // devices, pipes and sockets hold no content to copy
    }
}

} // namespace

void ZuSetDeleteTreeHook(ZuDeleteTreeHook hook) { gDeleteHook.store(hook); }

void ZuFileSystem::WalkTree(const ZuString& path, TreeVisitor& visitor) {
    std::string p = ZuSystem::ToPlatformPath(path);
    Walk(p, path, ZuPlatform::GetPathKind(p.c_str(), false), visitor);
}

void ZuFileSystem::DeleteTree(const ZuString& path) {
    // Asked once for the path given, not for the entries below it, since Delete recurses into
    // itself. It comes before any change, so a refusal leaves the tree whole.
    if (ZuDeleteTreeHook hook = gDeleteHook.load(); hook && !hook(path))
        ZuSystem::RaiseError(EBUSY, "Could not remove directory \"{0}\".", path);
    std::string p = ZuSystem::ToPlatformPath(path);
    // A path that is not there has the kind None and takes the file branch, so its error comes
    // from DeleteFile.
    Delete(p, path, ZuPlatform::GetPathKind(p.c_str(), false));
}

void ZuFileSystem::CopyFile(const ZuString& from, const ZuString& to) {
    ZuPlatform::CopyStage stage;
    if (ZuPlatform::CopyFileReplacing(ZuSystem::ToPlatformPath(from).c_str(), ZuSystem::ToPlatformPath(to).c_str(), stage))
        return;
    int error = errno;
    // The stage tells which step failed and so whether from or to is named. The cases need no
    // break because each ends in a throw.
    switch (stage) {
    case ZuPlatform::CopyStage::OpenSource:
        ZuSystem::RaiseErrorAs(ZuException::OpenError, error, "File \"{0}\" could not be open. Make sure it exists.",
                               from);
    case ZuPlatform::CopyStage::CreateTarget:
        ZuSystem::RaiseErrorAs(ZuException::OpenError, error,
                               "File \"{0}\" could not be created. Make sure there is no write-protected file "
                               "already existing.",
                               to);
    case ZuPlatform::CopyStage::Read:
        ZuSystem::RaiseErrorAs(ZuException::StreamError, error, "Error reading from file \"{0}\".", from);
    case ZuPlatform::CopyStage::Write:
        ZuSystem::RaiseErrorAs(ZuException::StreamError, error, "Error writing to file \"{0}\". Probably disk full.",
                               to);
    case ZuPlatform::CopyStage::Replace:
    // Sharing default with Replace means no failure leaves the function without an exception.
    default: ZuSystem::RaiseError(error, "Could not rename file \"{0}\" to \"{1}\".", from, to);
    }
}

void ZuFileSystem::CopyTree(const ZuString& from, const ZuString& to) {
    // The two folders named by the caller may be links; nothing below them is followed.
    if (!IsDirectory(from)) {
        CopyFile(from, to);
        return;
    }
    // The target has to stand before CopyChildren runs, as CopyEntry makes folders one level at a
    // time.
    CreatePath(to);
    CopyChildren(ZuSystem::ToPlatformPath(from), ZuSystem::ToPlatformPath(to), from, to);
}
