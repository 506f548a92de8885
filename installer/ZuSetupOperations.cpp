#include "installer/ZuSetupOperations.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuPathMacros.h"
#include "installer/ZuSetupDefinition.h"
#include "installer/ZuShellLink.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "platform/ZuPlatformFileSystem.h"
#include "presets/ZuPresetManager.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr int32_t kBlock = 1048576;

bool Is(const ZuXMLItem& e, const char* name) { return e.Name().EqualsNoCase(ZuString(name)); }
bool IsOperation(const ZuXMLItem& e) { return Is(e, "file") || Is(e, "dir"); }
bool Flag(const ZuXMLItem& e, const char* name, bool byDefault) {
    return ZuSetupDefinition::Flag(e, ZuString(name), byDefault);
}

[[noreturn]] void Corrupt() { ZuRaise(ZuException::Failure, "The installer is corrupt, please download it again."); }

bool ContainsNoCase(const ZuString& text, const ZuString& part) {
    for (int32_t i = 0; i + part.Length() <= text.Length(); ++i)
        if (ZuString::CompareNoCase(text, i, part, 0, part.Length()) == 0) return true;
    return false;
}


// True when the name, its extension mapped and joined below a folder, stays in it.
bool SafeEntry(const ZuXMLItem& entry) {
    return ZuSetupOperations::IsSafeEntryName(ZuSetupDefinition::EntryName(entry));
}

bool SafeTree(const ZuXMLItem& element) {
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        const ZuXMLItem& child = *element.GetChild(i);
        if (IsOperation(child) && (!SafeEntry(child) || !SafeTree(child))) return false;
    }
    return true;
}

bool SafeShortcuts(const ZuXMLItem& element) {
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        const ZuXMLItem& child = *element.GetChild(i);
        const bool shortcut = Is(child, "shortcut"), directory = Is(child, "shortcutdirectory");
        if (!shortcut && !directory) continue;
        if (!ZuShellLink::IsSafeName(child.GetRequiredAttribute("name"))) return false;
        if (directory && !SafeShortcuts(child)) return false;
    }
    return true;
}

} // namespace

bool ZuSetupOperations::IsSafeEntryName(const ZuString& name) {
    if (name.IsEmpty()) return true;
    return ZuShellLink::IsSafeName(name);
}

bool ZuSetupOperations::IsSafeExtension(const ZuString& extension) {
    return extension.Find('/') < 0 && !(extension == ZuString("..")) && extension.Find(0) < 0;
}

void ZuSetupOperations::Validate(const ZuXMLItem& root) {
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        const ZuXMLItem& group = *root.GetChild(i);
        if (!Is(group, "files")) continue;
        if (!SafeTree(group)) Corrupt();
        for (int32_t j = 0; j < group.GetChildCount(); ++j) {
            const ZuXMLItem& copy = *group.GetChild(j);
            if (!Is(copy, "copy")) continue;
            for (int32_t k = 0; k < copy.GetChildCount(); ++k) {
                const ZuXMLItem& extension = *copy.GetChild(k);
                if (Is(extension, "extension") && !IsSafeExtension(extension.GetRequiredAttribute("dst"))) Corrupt();
            }
        }
    }
    if (!SafeShortcuts(root)) Corrupt();
}

namespace {

// The folder a destination may name: the absolute expansion of the macro it starts with.
// Text before the macro, or a relative expansion, would land below the working folder.
bool DestinationBase(const ZuString& destination, const std::function<ZuString(const ZuString&)>& expand,
                     ZuString& base) {
    const int32_t close = destination.Find('}');
    if (destination.IsEmpty() || destination.At(0) != '{' || close < 0) return false;
    const ZuString expanded = expand(destination.Mid(0, close + 1));
    if (expanded.IsEmpty() || expanded.At(0) != '/' || expanded.Find('{') >= 0) return false;
    base = ZuPath::Normalize(expanded);
    return true;
}

// The path is base or below it, and holds no ".." part.
bool InsideBase(const ZuString& path, const ZuString& base) {
    ZuStringList parts;
    path.Split('/', parts);
    for (const ZuString& part : parts)
        if (part == ZuString("..")) return false;
    ZuString prefix = base;
    if (prefix.At(prefix.Length() - 1) != '/') prefix.AppendChar('/');
    return path == base || ZuString::Compare(path, 0, prefix, 0, prefix.Length()) == 0;
}

} // namespace

void ZuSetupOperations::ResolveDestinations(ZuXMLItem& root, const std::function<ZuString(const ZuString&)>& expand) {
    auto resolve = [&](ZuXMLItem& element) {
        const ZuString destination = element.GetRequiredAttribute("destination");
        ZuString base;
        if (!DestinationBase(destination, expand, base)) Corrupt();
        const ZuString path = ZuPath::Normalize(expand(destination));
        if (!InsideBase(path, base)) Corrupt();
        element.SetAttribute("currentpath", path);
    };
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        ZuXMLItem& group = *root.GetChild(i);
        if (!Is(group, "files") || !Flag(group, "enabled", false)) continue;
        resolve(group);
        for (int32_t j = 0; j < group.GetChildCount(); ++j) {
            ZuXMLItem& copy = *group.GetChild(j);
            if (Is(copy, "copy") && Flag(copy, "enabled", false)) resolve(copy);
        }
    }
}

bool ZuSetupOperations::IsRecordedPathInside(const ZuXMLItem& element,
                                             const std::function<ZuString(const ZuString&)>& expand) {
    ZuString base;
    if (!DestinationBase(element.GetAttributeOrEmpty("destination"), expand, base)) return false;
    const ZuString path = element.GetAttributeOrEmpty("currentpath");
    if (path.IsEmpty() || path.At(0) != '/' || !(ZuPath::Normalize(path) == path)) return false;
    return InsideBase(path, base);
}

std::function<ZuString(const ZuString&)> ZuSetupOperations::RecordedMacros(const ZuXMLItem& state) {
    auto macros = std::make_shared<ZuPathMacros>();
    macros->Create();
    for (int32_t i = 0; i < state.GetChildCount(); ++i) {
        const ZuXMLItem& directory = *state.GetChild(i);
        const ZuString id = directory.GetAttributeOrEmpty("id");
        if (Is(directory, "directory") && !id.IsEmpty()) macros->Add(id, directory.GetAttributeOrEmpty("path"));
    }
    return [macros](const ZuString& text) {
        try {
            return macros->Expand(text);
        } catch (const ZuException&) {
            return text;
        }
    };
}

ZuSetupOperations::ZuSetupOperations() : buffer_(kBlock) {}

void ZuSetupOperations::ShowFile(const char* format, const ZuString& target) {
    if (!progress_) return;
    progress_->SetFileText(ZuFormat(ZuTranslate(ZuString(format)), target, operationIndex, operationCount));
}

void ZuSetupOperations::ShowTotal() {
    if (progress_) progress_->SetTotalProgress(operationIndex, operationCount);
}

void ZuSetupOperations::Plan(ZuXMLItem& root, ZuLargeResourceLibrary* library, ZuSetupProgress* progress,
                             bool uninstall) {
    library_ = library;
    progress_ = progress;
    totalBytes = bytesDone = fileSize = fileDone = 0;
    operationCount = operationIndex = errorCount = 0;
    refused.RemoveAll();
    // Nothing is written for a definition that could write outside its folders.
    if (!uninstall) Validate(root);
    if (progress_) progress_->SetStatus(ZuTranslate(ZuString("Checking installation...")));

    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        ZuXMLItem& group = *root.GetChild(i);
        if (!Is(group, "files")) continue;
        ZuList<ZuXMLItem*, 2> files;
        group.CollectDescendants(ZuString("file"), files);
        int32_t count = 0;
        int64_t bytes = 0;
        for (ZuXMLItem* file : files) {
            if (uninstall) {
                ++count;
                continue;
            }
            const ZuString op = file->GetRequiredAttribute("op");
            if (!op.EqualsNoCase(ZuString("leave"))) ++count;
            if (op.EqualsNoCase(ZuString("create")) || op.EqualsNoCase(ZuString("update")))
                bytes += file->GetRequiredAttribute("filesize").ToInteger(10);
        }
        if (!Flag(group, "enabled", false)) continue;
        if (!uninstall && Flag(group, "createpath", true))
            ZuFileSystem::CreatePath(group.GetRequiredAttribute("currentpath"));
        operationCount += count;
        totalBytes += bytes;
        for (int32_t j = 0; j < group.GetChildCount(); ++j) {
            ZuXMLItem& copy = *group.GetChild(j);
            if (!Is(copy, "copy") || !Flag(copy, "enabled", false)) continue;
            if (!uninstall && Flag(copy, "createpath", true))
                ZuFileSystem::CreatePath(copy.GetRequiredAttribute("currentpath"));
            if (Flag(copy, "windows", true)) {
                operationCount += count;
                totalBytes += bytes;
            }
        }
    }

    if (progress_) progress_->SetStatus(ZuTranslate(ZuString("Copying files...")));
    // Uninstalling, the record decides nothing by itself: a folder that is not where its
    // destination's macro folder lies is not touched, and is named.
    const std::function<ZuString(const ZuString&)> recorded =
        uninstall ? (recordedMacros ? recordedMacros : RecordedMacros(root)) : nullptr;
    auto refuse = [&](const ZuXMLItem& element) {
        if (!uninstall || IsRecordedPathInside(element, recorded)) return false;
        ++errorCount;
        refused.Append(element.GetAttributeOrEmpty("currentpath"));
        return true;
    };
    auto removeFolder = [&](const ZuString& path) {
        try {
            ZuFileSystem::RemoveDirectory(path);
        } catch (const ZuException&) {
            ++errorCount;
        }
    };
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        ZuXMLItem& group = *root.GetChild(i);
        if (!Is(group, "files")) continue;
        if (uninstall && !Flag(group, "uninstall", true)) continue;
        if (Flag(group, "enabled", false) && !refuse(group)) {
            const ZuString path = group.GetRequiredAttribute("currentpath");
            WalkContext context;
            context.uninstall = uninstall;
            context.ignoreSubdirs = Flag(group, "ignoresubdirs", false) && path.Find('.') < 0;
            Execute(path, group, true, context);
            if (uninstall && Flag(group, "createpath", true)) removeFolder(path);
        }
        for (int32_t j = 0; j < group.GetChildCount(); ++j) {
            ZuXMLItem& copy = *group.GetChild(j);
            if (!Is(copy, "copy") || !Flag(copy, "enabled", false) || !Flag(copy, "windows", true)) continue;
            if (refuse(copy)) continue;
            const ZuString path = copy.GetRequiredAttribute("currentpath");
            WalkContext context;
            context.uninstall = uninstall;
            context.ignoreSubdirs = Flag(copy, "ignoresubdirs", false) && path.Find('.') < 0;
            bool safe = true;
            for (int32_t k = 0; k < copy.GetChildCount(); ++k) {
                ZuXMLItem& extension = *copy.GetChild(k);
                if (!Is(extension, "extension")) continue;
                const ZuString dst = extension.GetRequiredAttribute("dst");
                safe = safe && IsSafeExtension(dst);
                context.sourceExtensions.Append(extension.GetRequiredAttribute("src"));
                context.destinationExtensions.Append(dst);
            }
            if (!safe) {
                // Only reached uninstalling a state that was changed: nothing of it is removed.
                ++errorCount;
                continue;
            }
            Execute(path, group, true, context);
            if (uninstall && Flag(group, "createpath", true)) removeFolder(path);
        }
    }
}

void ZuSetupOperations::Execute(const ZuString& directory, ZuXMLItem& element, bool checkRewritable,
                                WalkContext& context) {
    const bool rewritable = checkRewritable && Flag(element, "rewritable", true);
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        ZuXMLItem& child = *element.GetChild(i);
        if (!IsOperation(child)) continue;
        if (!SafeEntry(child)) {
            // An uninstall state changed since: what it names is not touched.
            ++errorCount;
            refused.Append(ZuPath::Join(directory, child.GetAttributeOrEmpty("name")));
            continue;
        }
        ZuString name = ZuSetupDefinition::EntryName(child);
        if (!context.sourceExtensions.IsEmpty()) {
            const ZuString extension = ZuPath::GetExtension(name);
            for (int32_t k = 0; k < context.sourceExtensions.Count(); ++k)
                if (context.sourceExtensions[k].EqualsNoCase(extension)) {
                    name = ZuPath::ChangeExtension(name, context.destinationExtensions[k]);
                    break;
                }
        }
        const ZuString target = ZuPath::Join(directory, name);
        const ZuString op = child.GetRequiredAttribute("op");
        fileSize = fileDone = 0;
        if (Is(child, "dir")) {
            const bool ignore = context.ignoreSubdirs;
            if (ignore) {
                if (name.Find('.') >= 0) {
                    context.ignoreSubdirs = false;
                } else {
                    Execute(directory, child, rewritable, context);
                    continue;
                }
            }
            if (!context.uninstall && op.EqualsNoCase(ZuString("create"))) {
                ShowFile("creating directory {0} ({1} of {2})", target);
                ZuFileSystem::CreatePath(target);
            }
            Execute(target, child, rewritable, context);
            if (context.uninstall || op.EqualsNoCase(ZuString("delete"))) {
                if (context.uninstall) ShowTotal();
                else ShowFile("deleting directory {0} ({1} of {2})", target);
                if (ZuFileSystem::Exists(target)) {
                    try {
                        ZuFileSystem::RemoveDirectory(target);
                    } catch (const ZuException&) {
                        ++errorCount;
                    }
                }
            }
            context.ignoreSubdirs = ignore;
            continue;
        }
        if (context.uninstall || op.EqualsNoCase(ZuString("delete"))) {
            if (context.uninstall) ShowTotal();
            else ShowFile("deleting file {0} ({1} of {2})", target);
            ++operationIndex;
            if (rewritable && ZuFileSystem::Exists(target)) {
                try {
                    ZuFileSystem::DeleteFile(target);
                } catch (const ZuException&) {
                    ++errorCount;
                }
            }
            continue;
        }
        if (op.EqualsNoCase(ZuString("create")) || op.EqualsNoCase(ZuString("update"))) WriteEntry(target, child, rewritable);
    }
}

void ZuSetupOperations::WriteEntry(const ZuString& target, ZuXMLItem& entry, bool rewritable) {
    ShowFile("creating file {0} ({1} of {2})", target);
    ZuFileSystem::CreatePath(ZuPath::ExtractDirectory(target));
    const bool exists = ZuFileSystem::Exists(target);
    if (!rewritable && exists) {
        if (ContainsNoCase(target, ZuString("presets."))) MergePresets(target, entry);
        return;
    }
    if (!library_) ZuRaise(ZuException::Failure, "Resource library file is corrupt.");
    std::unique_ptr<ZuStream> in(library_->OpenEntry(&entry));
    fileSize = in->GetSize();
    fileDone = 0;
    auto show = [this] {
        if (!progress_) return;
        progress_->SetTotalProgress(bytesDone, totalBytes);
        progress_->SetFileProgress(fileDone, fileSize);
    };
    show();
    ZuSetupReplaceFile(*in, target, 0644, settings,
                       [&](int64_t written) {
                           bytesDone += written;
                           fileDone += written;
                           show();
                       },
                       &buffer_);
    ++operationIndex;
}

void ZuSetupOperations::MergePresets(const ZuString& target, ZuXMLItem& entry) {
    ZuGuardedVoid("Merge presets", [&] {
        ZuXMLItem existing;
        existing.LoadFromFile(target);
        ZuXMLItem received;
        {
            std::unique_ptr<ZuStream> in(library_->OpenEntry(&entry));
            received.LoadFromStream(*in);
        }
        if (ZuPresetManagerBase::MergeExchangePresets(existing, received, ZuString("0")) <= 0) return;
        // The old file is kept as a copy, and the merged one takes its place in one rename:
        // a failed save leaves the target as it was.
        ZuFileSystem::CopyFile(target, target.Concat(ZuString("backup")));
        existing.SaveToFile(target, true, ZuString("utf-8"));
    });
}

void ZuSetupReplaceFile(ZuStream& from, const ZuString& target, uint32_t mode, const ZuSetupReplaceSettings& settings,
                        const std::function<void(int64_t)>& onBlock, std::vector<uint8_t>* buffer) {
    const std::string to = ZuSystem::ToPlatformPath(target);
    const std::string temporary = ZuPlatform::TemporaryBeside(to.c_str());
    // What an installer killed half way left beside the target goes first.
    ZuPlatform::RemoveStaleTemporaries(to.c_str());
    std::vector<uint8_t> own;
    if (!buffer) {
        own.resize(kBlock);
        buffer = &own;
    }
    std::unique_ptr<ZuStdFileStream> file;
    try {
        file = std::make_unique<ZuStdFileStream>(ZuSystem::FromPlatform(temporary),
                                                 ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
    } catch (const ZuException&) {
        // Named by its target: the temporary is nothing the user knows of.
        const int error = errno;
        std::remove(temporary.c_str());
        ZuSystem::RaiseErrorAs(
            ZuException::OpenError, error,
            "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.", target);
    }
    try {
        ZuStdFileStream& out = *file;
        for (;;) {
            const int32_t got = from.Read(buffer->data(), static_cast<int32_t>(buffer->size()));
            if (got <= 0) break;
            out.Write(buffer->data(), got);
            if (onBlock) onBlock(got);
        }
        out.Commit();
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    chmod(temporary.c_str(), static_cast<mode_t>(mode));
    const int32_t attempts = settings.attempts < 1 ? 1 : settings.attempts;
    int error = 0;
    for (int32_t attempt = 1; attempt <= attempts; ++attempt) {
        const bool refused = settings.fault && settings.fault(target, attempt);
        if (!refused && std::rename(temporary.c_str(), to.c_str()) == 0) return;
        error = refused ? EBUSY : errno;
        if (attempt < attempts && settings.waitMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(settings.waitMilliseconds));
    }
    std::remove(temporary.c_str());
    ZuSystem::RaiseErrorAs(ZuException::OpenError, error,
                           "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.",
                           target);
}
