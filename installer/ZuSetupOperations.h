#pragma once

#include "core/ZuString.h"
#include "core/ZuStringList.h"

#include <cstdint>
#include <functional>
#include <vector>

class ZuLargeResourceLibrary;
class ZuXMLItem;

// Where the walker shows what it does; the installing page's texts and bars, or nothing.
class ZuSetupProgress {
public:
    virtual ~ZuSetupProgress() = default;
    virtual void SetStatus(const ZuString&) {}
    virtual void SetFileText(const ZuString&) {}
    virtual void SetFileProgress(int64_t /*position*/, int64_t /*range*/) {}
    virtual void SetTotalProgress(int64_t /*position*/, int64_t /*range*/) {}
};

// How often a file that cannot be replaced is tried again, and a fault hook for tests.
struct ZuSetupReplaceSettings {
    int32_t attempts = 10;
    int32_t waitMilliseconds = 100;
    // Called before every try of putting a written file in place; true makes the try fail as
    // a locked file would.
    std::function<bool(const ZuString& target, int32_t attempt)> fault;
};

// The file-operation walker of the installation, the uninstaller and the update packages:
// counts, then carries out, the operations of every enabled "files" group and of every
// enabled "copy" target. Every file is written to a temporary name beside its target and then
// renamed over it, so a killed or failed installation leaves the old file whole.
class ZuSetupOperations {
public:
    struct WalkContext {
        bool uninstall = false;
        bool ignoreSubdirs = false;
        ZuStringList sourceExtensions, destinationExtensions;
    };

    ZuSetupOperations();

    // Checks the names, then plans and executes. In install mode a definition whose names
    // could leave their folder is refused whole, before anything is written, with "The
    // installer is corrupt, please download it again."; in uninstall mode such an entry counts
    // as one not removed. Failed deletions count as errors; every other failure propagates.
    void Plan(ZuXMLItem& root, ZuLargeResourceLibrary* library, ZuSetupProgress* progress, bool uninstall);
    void Execute(const ZuString& directory, ZuXMLItem& element, bool checkRewritable, WalkContext& context);

    // Step 2 of the installation: "currentpath" of every enabled group and copy target is its
    // "destination" expanded. A destination that does not start with a macro naming an
    // absolute folder, or whose expansion leaves that folder, is refused as a corrupt installer.
    static void ResolveDestinations(ZuXMLItem& root, const std::function<ZuString(const ZuString&)>& expand);
    // Uninstalling: the recorded "currentpath" lies in the absolute folder of the macro its
    // "destination" starts with (the same bound as the installation's), normalised.
    static bool IsRecordedPathInside(const ZuXMLItem& element, const std::function<ZuString(const ZuString&)>& expand);
    // The macros an uninstall record expands with: the system folders and its "directory" paths.
    static std::function<ZuString(const ZuString&)> RecordedMacros(const ZuXMLItem& state);
    // The whole definition's names: throws as a corrupt installer on the first unsafe one.
    static void Validate(const ZuXMLItem& root);
    // A "name" joined below a folder: not absolute, no ".." part. An empty name is safe (it
    // takes the group's path).
    static bool IsSafeEntryName(const ZuString& name);
    // An extension's "dst": no separator, no "..".
    static bool IsSafeExtension(const ZuString& extension);

    ZuSetupReplaceSettings settings;

    int64_t totalBytes = 0;
    int64_t bytesDone = 0;
    int64_t fileSize = 0;
    int64_t fileDone = 0;
    int32_t operationCount = 0;
    int32_t operationIndex = 0;
    int32_t errorCount = 0;
    // Uninstalling: the folders and entries of the record not touched because they lie outside
    // the installation's folders (each also an error).
    ZuStringList refused;
    // Uninstalling: the macros the record's destinations expand with; RecordedMacros when empty.
    std::function<ZuString(const ZuString&)> recordedMacros;

private:
    void WriteEntry(const ZuString& target, ZuXMLItem& entry, bool rewritable);
    void MergePresets(const ZuString& target, ZuXMLItem& entry);
    void ShowFile(const char* format, const ZuString& target);
    void ShowTotal();
    static ZuString EntryFileName(const ZuXMLItem& element, ZuXMLItem& child);

    ZuLargeResourceLibrary* library_ = nullptr;
    ZuSetupProgress* progress_ = nullptr;
    std::vector<uint8_t> buffer_;
};

// Writes the stream's bytes to a temporary name beside target and renames it over target,
// with the mode bits; the tries and the fault hook as set. Throws when the file cannot be
// written or put in place.
class ZuStream;
void ZuSetupReplaceFile(ZuStream& from, const ZuString& target, uint32_t mode, const ZuSetupReplaceSettings& settings,
                        const std::function<void(int64_t written)>& onBlock = nullptr,
                        std::vector<uint8_t>* buffer = nullptr);
