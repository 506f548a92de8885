/*
 * Works on paths purely as text, except that Normalize and GetCurrentDirectory ask the platform
 * for the working directory. Names are found by the last '/', extensions by the last '.' behind
 * it, and MakeRelative compares whole levels rather than characters. No function checks that a
 * path exists.
 */
#include "core/system/ZuPath.h"

#include "core/ZuStringList.h"
#include "core/system/ZuSystem.h"
#include "platform/ZuPlatformFileSystem.h"

namespace {

// The third character must be '/' or missing, so a name such as "..x" does not count as a parent
// step.
bool StartsWithParent(const ZuString& s) {
    return s.Length() >= 2 && s.At(0) == '.' && s.At(1) == '.' && (s.Length() == 2 || s.At(2) == '/');
}

// Expects the trailing '/' that Join keeps on its directory; "a../" does not match, because the
// dots must fill a whole level.
bool EndsWithParent(const ZuString& s) {
    int32_t n = s.Length();
    if (n == 3) return s.At(0) == '.' && s.At(1) == '.' && s.At(2) == '/';
    return n > 3 && s.At(n - 4) == '/' && s.At(n - 3) == '.' && s.At(n - 2) == '.' && s.At(n - 1) == '/';
}

// One trailing '/' goes, except from the root.
void DropTrailingSlash(ZuString& path) {
    const int32_t n = path.Length();
    if (n > 1 && path.At(n - 1) == '/') path.Remove(n - 1, 1);
}

// Removes the leading "../" (or "..") of rel.
void DropParentStep(ZuString& rel) { rel.Remove(0, rel.Length() < 3 ? rel.Length() : 3); }

// Index where the file name starts.
int32_t FileNameStart(const ZuString& path) { return path.FindLast('/') + 1; }

// The levels of a path: the root (when absolute) as one empty level, then every name;
// empty levels between doubled '/' do not count.
void Levels(const ZuString& path, ZuStringList& out) {
    int32_t i = 0, n = path.Length();
    if (n > 0 && path.At(0) == '/') {
        out.Append(ZuString());
        i = 1;
    }
    while (i < n) {
        int32_t s = path.Find('/', i);
        if (s < 0) s = n;
        if (s > i) out.Append(path.Mid(i, s - i));
        i = s + 1;
    }
}

} // namespace

ZuString ZuPath::GetCurrentDirectory() {
    std::string cwd;
    if (!ZuPlatform::GetCurrentDirectory(cwd)) return ZuString();
    ZuString path = ZuSystem::FromPlatform(cwd);
    DropTrailingSlash(path);
    return path;
}

// Levels named "." or ".." stay in the text; only the start and one trailing '/' are touched.
ZuString ZuPath::Normalize(const ZuString& path) {
    if (path.IsEmpty()) return path;
    ZuString result;
    if (path.At(0) != '/') {
        result = GetCurrentDirectory();
        // A current directory of "/" already ends in the separator, and a second one would give
        // "//name".
        if (result.IsEmpty() || result.At(result.Length() - 1) != '/') result.AppendChar('/');
        result.Append(path);
    } else {
        result = path;
    }
    DropTrailingSlash(result);
    return result;
}

ZuString ZuPath::Join(const ZuString& directory, const ZuString& relative) {
    if (directory.IsEmpty()) return relative;
    if (relative.IsEmpty()) return directory;
    ZuString dir = directory;
    ZuString rel = relative;
    if (dir.At(dir.Length() - 1) != '/') dir.AppendChar('/');
    // A leading '/' does not make the second path absolute here: "/a" and "/b" give "/a/b".
    if (rel.At(0) == '/') rel.Remove(0, 1);
    while (StartsWithParent(rel)) {
        if (dir.Length() == 1 && dir.At(0) == '/') {
            // "/.." is "/": the parent step is used up at the root.
            DropParentStep(rel);
            continue;
        }
        // A directory that itself ends in a parent step has no name left to take away, so "../"
        // and "../x" give "../../x".
        if (dir.Length() < 2 || EndsWithParent(dir)) break;
        DropParentStep(rel);
        // The search starts before the trailing '/'. For "/a/b/" it finds index 2, and the cut
        // leaves "/a/"; with "../c" the result is "/a/c".
        int32_t cut = dir.FindLast('/', dir.Length() - 2);
        if (cut >= 0) dir.Remove(cut + 1, dir.Length() - cut - 1);
        else dir.Clear();
        // A relative directory is used up: "a" and "../../b" give "../b", keeping the step that
        // could not be taken.
        if (dir.IsEmpty()) break;
    }
    return dir.Concat(rel);
}

ZuString ZuPath::ChangeExtension(const ZuString& path, const ZuString& extension) {
    int32_t start = FileNameStart(path);
    int32_t dot = path.FindLast('.');
    ZuString result = path;
    // A '.' before the file name belongs to a folder: "a.b/c" gets a new extension and keeps
    // "a.b".
    if (dot >= start) result.Remove(dot + 1, result.Length() - dot - 1);
    else result.AppendChar('.');
    result.Append(extension);
    return result;
}

ZuString ZuPath::MakeRelative(const ZuString& path, const ZuString& base) {
    // Linux names are case-sensitive: levels match exactly.
    if (path == base) return ZuString();
    ZuStringList a, b;
    Levels(path, a);
    Levels(base, b);
    int32_t shared = 0;
    while (shared < a.Count() && shared < b.Count() && a[shared] == b[shared]) ++shared;
    // Two absolute paths share at least the empty root level, so this needs a relative path on one
    // side.
    if (shared == 0) return path;
    ZuString result;
    // For "/a/b/c" seen from "/a/d" two levels are shared, the root and "a". The one left in base
    // gives "..", then "b/c" follows: "../b/c".
    for (int32_t i = shared; i < b.Count(); ++i) {
        if (!result.IsEmpty()) result.AppendChar('/');
        result.AppendText("..");
    }
    for (int32_t i = shared; i < a.Count(); ++i) {
        if (!result.IsEmpty()) result.AppendChar('/');
        result.Append(a[i]);
    }
    return result;
}

ZuString ZuPath::GetFileName(const ZuString& path) {
    int32_t start = FileNameStart(path);
    return start == 0 ? path : path.Mid(start);
}

ZuString ZuPath::GetFileTitle(const ZuString& path) {
    ZuString name = GetFileName(path);
    // A name whose only '.' comes first, such as ".x", has an empty title and the extension "x".
    int32_t dot = name.FindLast('.');
    return dot < 0 ? name : name.Left(dot);
}

ZuString ZuPath::GetExtension(const ZuString& path) {
    ZuString name = GetFileName(path);
    int32_t dot = name.FindLast('.');
    return dot < 0 ? ZuString() : name.Mid(dot + 1);
}

ZuString ZuPath::RemoveExtension(const ZuString& path) {
    ZuString extension = GetExtension(path);
    // Also keeps the '.' of a name that ends in one, since its extension is empty.
    if (extension.IsEmpty()) return path;
    return path.Left(path.Length() - extension.Length() - 1);
}

ZuString ZuPath::ExtractDirectory(const ZuString& path) {
    int32_t slash = path.FindLast('/');
    if (slash < 0) return ZuString();
    if (slash == 0) return ZuString("/");
    return path.Left(slash);
}
