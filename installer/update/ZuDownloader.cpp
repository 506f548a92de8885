/*
 * Downloads a product in checked parts from a list of mirrors, continues where an earlier run
 * stopped, and offers to start the signed installer at the end. Download::Run reads the definition
 * for the ID and mirrors, loads or fetches the index, then takes each File through DownloadFile.
 * The index doubles as the resume record: progress is written into its attributes and saved to
 * "downloader.dat". LocalFile keeps the bytes on disk in step with that record, so file data must
 * be committed before the record that counts it is saved.
 */
#include "installer/update/ZuDownloader.h"

#include "core/ZuException.h"
#include "core/ZuStringList.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "installer/ZuSetupInterface.h"
#include "installer/update/ZuContainedNames.h"
#include "installer/update/ZuFileTexts.h"
#include "installer/update/ZuSignature.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/net/ZuHTTPStream.h"
#include "io/xml/ZuXMLItem.h"
#include "core/system/ZuSystem.h"
#include "platform/ZuPlatformFileSystem.h"
#include "platform/ZuPlatformSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#ifndef ZU_DOWNLOAD_FILE_ATTEMPTS
// How often one file is fetched as a whole before giving up. The build can define its own value,
// as for the body limit below.
#define ZU_DOWNLOAD_FILE_ATTEMPTS 10
#endif
#ifndef ZU_DOWNLOAD_MAX_BODY
// 256 MiB (256 * 1024 * 1024), the largest reply body taken for an index or a part.
#define ZU_DOWNLOAD_MAX_BODY 268435456
#endif

namespace {

const char kNoMirrors[] = "No mirrors are available. Please check your internet connection.";

int64_t Monotonic() { return ZuPlatform::MonotonicMilliseconds(); }

[[noreturn]] void Raise(const char* message) { ZuRaise(0, message); }

const char kNotCreated[] = "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.";

// A downloaded file being written: a fresh temporary beside its name, made exclusively and
// never through a link, holding the bytes kept from the file already there; Commit renames
// it over the name, so a link planted at the name is replaced, never written through.
class LocalFile {
public:
    // keep is the number of bytes the resume record vouches for. With keep 200, a file of 300
    // bytes loses its last 100, and one of 100 bytes is filled with zeros up to 200. The position
    // ends at the end of the file, so Write appends.
    LocalFile(const ZuString& path, int64_t keep) : path_(path), to_(ZuSystem::ToPlatformPath(path)) {
        ZuPlatform::RemoveStaleTemporaries(to_.c_str());
        temporary_ = ZuPlatform::TemporaryBeside(to_.c_str());
        fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) ZuSystem::RaiseErrorAs(ZuException::OpenError, errno, kNotCreated, path_);
        // Only a real file's bytes are kept; a link or anything else counts as nothing.
        const int old = keep > 0 ? ::open(to_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
        struct stat st;
        if (old >= 0 && ::fstat(old, &st) == 0 && S_ISREG(st.st_mode)) {
            std::vector<uint8_t> block(65536);
            int64_t copied = 0;
            while (copied < keep) {
                const ssize_t got = ::read(old, block.data(), static_cast<size_t>(std::min<int64_t>(keep - copied, 65536)));
                // A signal interrupted the read before it gave anything, so it is tried again.
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                Write(block.data(), static_cast<size_t>(got));
                copied += got;
            }
        }
        if (old >= 0) ::close(old);
        // A shorter file is extended: its digest then fails and it is fetched again.
        if (::ftruncate(fd_, static_cast<off_t>(keep)) != 0 || ::lseek(fd_, 0, SEEK_END) < 0) Fail(errno);
    }
    // Without a Commit the temporary is deleted and the file at the name stays as it was. After
    // one, fd_ is -1 and temporary_ empty, so nothing is left to do.
    ~LocalFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
    }
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;

    // write may take fewer bytes than asked for, so the loop goes on with the rest. A count of
    // zero is reported as a full disk.
    void Write(const uint8_t* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    // Reads the whole file back through the same descriptor, kept bytes included, which is why it
    // is opened for reading and writing. It leaves the position at the end.
    ZuString HexDigest() {
        if (::lseek(fd_, 0, SEEK_SET) < 0) Fail(errno);
        ZuMD5Stream md5;
        std::vector<uint8_t> block(65536);
        for (;;) {
            const ssize_t got = ::read(fd_, block.data(), block.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) Fail(errno);
            if (got == 0) break;
            md5.Write(block.data(), static_cast<int32_t>(got));
        }
        md5.Finish();
        return md5.GetDigestHex();
    }
    // The bytes so far take the name.
    void Commit() {
        // Forgotten before the close, so the destructor cannot close the same number again if this
        // fails. temporary_ is cleared only after the rename has worked, which leaves a failed one
        // to the destructor.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail(errno);
        if (::rename(temporary_.c_str(), to_.c_str()) != 0) Fail(errno);
        temporary_.clear();
    }

private:
    [[noreturn]] void Fail(int error) { ZuSystem::RaiseErrorAs(ZuException::OpenError, error, kNotCreated, path_); }

    ZuString path_;
    std::string to_, temporary_;
    int fd_ = -1;
};

// One GET of a whole address; the body into out. False for a reply outside 2xx.
bool Fetch(const ZuString& url, int32_t redirects, ZuMemoryStream& out, const ZuDownloaderSettings& settings) {
    // redirects is the number of redirections allowed: 10 for the index, 0 for a part.
    ZuHTTPStream http;
    http.SetRequestTimeout(settings.requestTimeoutMs);
    http.SetMaxBodySize(settings.maxBodyBytes);
    http.OpenURL(url);
    if (!http.SendRequest(redirects)) return false;
    // The caller uses one buffer for many parts and attempts, so earlier bytes must go first.
    out.Empty();
    std::vector<uint8_t> block(65536);
    for (;;) {
        const int32_t got = http.Read(block.data(), static_cast<int32_t>(block.size()));
        if (got <= 0) break;
        out.Write(block.data(), got);
    }
    // Back to the start, as the index loader reads from the current position.
    out.Seek(0, ZuStream::FromStart);
    return true;
}

class Download {
public:
    Download(ZuDownloaderView& view, const ZuDownloaderSettings& settings) : view_(view), settings_(settings) {
        // The settings may bring their own clock; null means the monotonic one, in milliseconds.
        clock_ = settings.milliseconds ? settings.milliseconds : &Monotonic;
    }

    void Run(ZuStream& definitionStream, const ZuString& programPath);

private:
    void LoadDefinition(ZuStream& stream);
    void LoadOrFetchIndex();
    bool FetchPart(const ZuString& url, const ZuString& md5, ZuMemoryStream& part);
    // False when the user cancelled.
    bool DownloadFile(ZuXMLItem& file);
    void SaveResume(ZuXMLItem& file, int64_t nextPartIndex, int64_t nextPartSize);
    void Save() { index_.SaveCompressedToFile(resumePath_, "utf-8"); }
    void Offer();

    ZuDownloaderView& view_;
    // A reference, so the settings must live as long as the download.
    const ZuDownloaderSettings& settings_;
    int64_t (*clock_)();
    ZuString id_;
    // Each entry already ends in the ID and a slash, ready for a file name to be appended.
    std::vector<ZuString> mirrors_;
    ZuString folder_;
    ZuString resumePath_;
    // The index as fetched plus the progress attributes; Save writes both together.
    ZuXMLItem index_;
    // The mirror in use. It moves on only when a part fails, so a working mirror is kept for the
    // next part and file.
    size_t mirror_ = 0;
    int64_t size_ = 0;
    // Bytes of finished files only. The parts of the file in hand are added separately wherever a
    // total is shown or saved.
    int64_t downloaded_ = 0;
    double speedSum_ = 0;
    int32_t speedCount_ = 0;
};

// With the ID "App", a mirror text "pub/dl" or "pub/dl/" becomes "pub/dl/App/" either way.
void Download::LoadDefinition(ZuStream& stream) {
    ZuXMLItem definition;
    definition.LoadAutoCompressed(stream);
    id_ = definition.GetRequiredAttribute("ID");
    for (int32_t i = 0; i < definition.GetChildCount(); ++i) {
        const ZuXMLItem& child = *definition.GetChild(i);
        if (!child.Name().EqualsNoCase("Mirror")) continue;
        ZuString mirror = child.GetText();
        if (mirror.IsEmpty() || mirror.At(mirror.Length() - 1) != '/') mirror.AppendChar('/');
        mirror.Append(id_);
        mirror.AppendChar('/');
        mirrors_.push_back(mirror);
    }
    // The rest relies on at least one mirror, since indexes are taken modulo their number.
    if (mirrors_.empty()) Raise(kNoMirrors);
}

// Prefers the saved record. One that does not parse, or that names a path outside the folder, is
// deleted and the index fetched anew from the first mirror that gives a usable one.
void Download::LoadOrFetchIndex() {
    if (ZuFileSystem::Exists(resumePath_)) {
        bool usable = false;
        try {
            ZuStdFileStream file(resumePath_, ZuStdFileStream::ModeRead);
            // Loaded into a local item first, so a broken file leaves index_ untouched.
            ZuXMLItem loaded;
            loaded.LoadAutoCompressed(file);
            file.Close();
            if (ZuDownloadIndexIsContained(loaded)) {
                index_.CopyFrom(loaded);
                usable = true;
            }
        } catch (const ZuException&) {
        }
        if (usable) return;
        ZuFileSystem::DeleteFile(resumePath_);
    }
    for (const ZuString& mirror : mirrors_) {
        try {
            ZuMemoryStream body;
            // Each mirror ends in exactly one '/'.
            if (!Fetch(mirror.Concat(ZuString("INDEX.ZIP")), 10, body, settings_)) continue;
            ZuXMLItem loaded;
            loaded.LoadAutoCompressed(body);
            // A name that would leave the download folder makes the reply as useless as a broken one.
            if (!ZuDownloadIndexIsContained(loaded)) continue;
            index_.CopyFrom(loaded);
            // Saved at once, so the next run continues from this record without asking a mirror
            // for the index.
            Save();
            return;
        } catch (const ZuException&) {
        }
    }
    Raise("Could not connect to any download server. Please check your internet connection.");
}

// Turns a refused request, a ZuException and a wrong digest alike into false, so the caller has
// one case to handle: try the next mirror.
bool Download::FetchPart(const ZuString& url, const ZuString& md5, ZuMemoryStream& part) {
    try {
        if (!Fetch(url, 0, part, settings_)) return false;
        return ZuMD5Stream::HexDigestOf(part.GetData(), static_cast<int32_t>(part.GetSize())).EqualsNoCase(md5);
    } catch (const ZuException&) {
        return false;
    }
}

void Download::SaveResume(ZuXMLItem& file, int64_t nextPartIndex, int64_t nextPartSize) {
    file.SetAttributeInt64("NextPartIndex", nextPartIndex);
    file.SetAttributeInt64("NextPartSize", nextPartSize);
    // With 1000 bytes in finished files and 300 in checked parts of this one, the total saved is
    // 1300, where the bar starts next time.
    index_.SetAttributeInt64("DownloadedTotal", downloaded_ + nextPartSize);
    Save();
}

bool Download::DownloadFile(ZuXMLItem& file) {
    const ZuString path = ZuPath::Join(folder_, file.GetText());
    const ZuString id = file.GetRequiredAttribute("ID");
    // Each round reads its starting point from the record again. After a failed digest that is
    // part 0 and size 0, so the file is built afresh.
    for (int32_t round = 1;; ++round) {
        int64_t nextPartSize = file.GetAttribute("NextPartSize", "0").ToInteger(10);
        int64_t nextPartIndex = file.GetAttribute("NextPartIndex", "0").ToInteger(10);
        if (nextPartSize < 0) nextPartSize = 0;
        if (nextPartIndex < 0) nextPartIndex = 0;
        // Whatever was written after the last save goes: it was never checked.
        LocalFile local(path, nextPartSize);
        int64_t partIndex = 0;
        ZuMemoryStream part;
        for (int32_t i = 0; i < file.GetChildCount(); ++i) {
            const ZuXMLItem& partItem = *file.GetChild(i);
            if (!partItem.Name().EqualsNoCase("Part")) continue;
            // Counts Part children only. With nextPartIndex 3, parts 0 to 2 are passed over and
            // the fourth is the first one fetched.
            if (partIndex++ < nextPartIndex) continue;
            const ZuString md5 = partItem.GetRequiredAttribute("md5");
            const int64_t started = clock_();
            bool fetched = false;
            for (int32_t attempt = 0; attempt < settings_.partAttempts && !fetched; ++attempt) {
                // With the mirror "pub/App/", the file ID 7 and the part text 3, this gives
                // "pub/App/7.3.zip".
                ZuString url = mirrors_[mirror_];
                url.Append(id);
                url.AppendChar('.');
                url.Append(partItem.GetText());
                url.Append(ZuString(".zip"));
                fetched = FetchPart(url, md5, part);
                // Goes round the list: with three mirrors, 2 is followed by 0.
                if (!fetched) mirror_ = (mirror_ + 1) % mirrors_.size();
            }
            if (!fetched) {
                // The bytes go under the name before the record counts them. If the program ends
                // in between, the older record merely keeps fewer bytes than are there; the other
                // way round it would vouch for missing ones.
                local.Commit();
                SaveResume(file, nextPartIndex, nextPartSize);
                Raise(kNoMirrors);
            }
            // Reached only with a part whose digest matched, so nextPartSize never counts
            // unchecked bytes.
            local.Write(part.GetData(), static_cast<size_t>(part.GetSize()));
            nextPartSize += part.GetSize();
            ++nextPartIndex;
            view_.SetProgress(static_cast<double>(downloaded_ + nextPartSize));
            // The lower limit of 0.0001 seconds keeps the division below from dividing by zero
            // when the clock has not moved.
            const double seconds = std::max(static_cast<double>(clock_() - started) * 0.001, 0.0001);
            speedSum_ += static_cast<double>(part.GetSize()) / seconds;
            if (++speedCount_ == 4) {
                speedSum_ /= 4;
                speedCount_ = 0;
                view_.SetCustomStatistics(ZuFormat(ZuString("Speed: {0}/s\nDownloaded: {1}\nTotal size: {2}"),
                                                   ZuFileSizeText(static_cast<int64_t>(speedSum_)),
                                                   ZuFileSizeText(downloaded_ + nextPartSize), ZuFileSizeText(size_)));
            }
            // Asked after the part is written, so the part just fetched is kept for the next run.
            if (view_.IsCancelled()) {
                local.Commit();
                SaveResume(file, nextPartIndex, nextPartSize);
                return false;
            }
        }
        view_.SetStatistics(ZuTranslate("Checking file integrity..."));
        // Compared while the bytes are still in the temporary, so a file that fails as a whole
        // does not take the name.
        if (local.HexDigest().EqualsNoCase(file.GetRequiredAttribute("md5"))) {
            local.Commit();
            view_.SetStatistics(ZuTranslate("Downloading..."));
            file.SetAttribute("Finished", "1");
            downloaded_ += nextPartSize;
            index_.SetAttributeInt64("Downloaded", downloaded_);
            index_.SetAttributeInt64("DownloadedTotal", downloaded_);
            Save();
            return true;
        }
        // Every part checked but the whole differs: once more from the first part, a bounded
        // number of times, so a mirror serving a wrong file cannot keep us here.
        SaveResume(file, 0, 0);
        // With a limit of 10, the tenth mismatch gives up. The record was reset just before, so a
        // later run starts this file from its first part.
        if (round >= settings_.fileAttempts) Raise(kNoMirrors);
        view_.SetStatistics(ZuTranslate("Download failed, retrying..."));
    }
}

// Offers at most one program, the first found with "setup" in its name and the extension "exe",
// since every path after that test returns. When none is found, the user is only told that the
// download is complete.
void Download::Offer() {
    ZuStringList names;
    ZuFileSystem::FindFiles(false, true, folder_, folder_, false, names);
    for (int32_t i = 0; i < names.Count(); ++i) {
        const ZuString& name = names[i];
        if (name.FindString("setup") < 0 || !ZuPath::GetExtension(name).EqualsNoCase("exe")) continue;
        if (!view_.AskQuestion(
                ZuTranslate("The software has successfuly been downloaded. Do you want to run the installer now?")))
            return;
        const ZuString program = ZuPath::Join(folder_, name);
        // Started only when our key signed it: the download came over plain HTTP.
        if (!ZuSignature::VerifyFile(program, settings_.publicKey)) {
            view_.ShowError(ZuTranslate("The downloaded installer failed the signature check. It has not been started."));
            return;
        }
        view_.Start(program);
        return;
    }
    view_.ShowInformation(ZuTranslate("The software has successfuly been downloaded."));
}

// The order matters: the ID is needed for the window title, the folder for the record's path, and
// the index for the directories, which must exist before LocalFile creates files in them.
void Download::Run(ZuStream& definitionStream, const ZuString& programPath) {
    LoadDefinition(definitionStream);
    view_.Open(id_.Concat(ZuTranslate(" downloader")), ZuTranslate("Connecting the download server..."));
    folder_ = ZuDownloadFolder(programPath);
    ZuFileSystem::CreatePath(folder_);
    resumePath_ = ZuPath::Join(folder_, "downloader.dat");
    LoadOrFetchIndex();
    for (int32_t i = 0; i < index_.GetChildCount(); ++i) {
        const ZuXMLItem& child = *index_.GetChild(i);
        if (child.Name().EqualsNoCase("Directory")) ZuFileSystem::CreatePath(ZuPath::Join(folder_, child.GetText()));
    }
    uint32_t state = static_cast<uint32_t>(clock_());
    // Mixes the clock into a starting mirror to spread the load. A clock of 0 gives 2531011, whose
    // upper half is 38, so with three mirrors the start is 38 % 3 = 2. The arithmetic is unsigned,
    // so overflow simply wraps.
    state = state * 214013u + 2531011u;
    mirror_ = (state >> 16) % mirrors_.size();
    size_ = index_.GetAttribute("Size", "0").ToInteger(10);
    downloaded_ = index_.GetAttribute("Downloaded", "0").ToInteger(10);
    // Unlike downloaded_, this includes the checked parts of a half-done file, so the bar resumes
    // where it stood.
    const int64_t total = index_.GetAttribute("DownloadedTotal", "0").ToInteger(10);
    view_.SetStatistics(ZuTranslate("Downloading files..."));
    view_.SetRange(0, static_cast<double>(size_));
    view_.SetProgress(static_cast<double>(total));
    for (int32_t i = 0; i < index_.GetChildCount(); ++i) {
        ZuXMLItem& file = *index_.GetChild(i);
        if (!file.Name().EqualsNoCase("File")) continue;
        // The mark alone is not enough: a finished file that has since been deleted goes through
        // DownloadFile again.
        if (file.HasAttribute("Finished") && ZuFileSystem::Exists(ZuPath::Join(folder_, file.GetText()))) continue;
        if (!DownloadFile(file)) {
            view_.Close();
            return;
        }
    }
    // The record stays in the folder after success, so another run finds the files finished and
    // goes on to the offer.
    Save();
    view_.Hide();
    Offer();
    view_.Close();
}

} // namespace

void ZuDownloaderView::Start(const ZuString& program) { ZuFileSystem::Execute(program, nullptr, ZuString(), false); }

void ZuDownloaderConsoleView::ShowError(const ZuString& message) { ui_.ShowError(message); }
void ZuDownloaderConsoleView::ShowInformation(const ZuString& message) { ui_.ShowError(message); }
bool ZuDownloaderConsoleView::AskQuestion(const ZuString& message) { return ui_.AskQuestion(message); }

ZuDownloaderSettings::ZuDownloaderSettings()
    : fileAttempts(ZU_DOWNLOAD_FILE_ATTEMPTS), maxBodyBytes(ZU_DOWNLOAD_MAX_BODY),
      publicKey(ZuSignature::BuildPublicKey()) {}

// The folder lies beside the program and takes its name: "dl/app.exe" gives "dl/app".
ZuString ZuDownloadFolder(const ZuString& programPath) { return ZuPath::RemoveExtension(programPath); }

// A Directory may be empty, which means the download folder itself; a File must have a name.
// Children with other names are not looked at.
bool ZuDownloadIndexIsContained(const ZuXMLItem& root) {
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        const ZuXMLItem& child = *root.GetChild(i);
        if (child.Name().EqualsNoCase("Directory") && !ZuContainedNames::IsContained(child.GetText(), true)) return false;
        if (child.Name().EqualsNoCase("File") && !ZuContainedNames::IsContained(child.GetText())) return false;
    }
    return true;
}

void ZuRunDownloader(ZuStream& definition, const ZuString& programPath, ZuDownloaderView& view,
                     const ZuDownloaderSettings& settings) {
    // A ZuException from any stage ends here as a message and a closed view. Progress saved before
    // it stays on disk for the next run.
    Download download(view, settings);
    try {
        download.Run(definition, programPath);
    } catch (const ZuException& e) {
        view.ShowError(e.Message());
        view.Close();
    }
}
