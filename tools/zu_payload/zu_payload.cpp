// zu_payload build [--flags F] [--program PROGRAM] DEFINITION.xml OUT
// zu_payload extract [--sfx] LIBRARY OUTDIR
//
// build: every element of the definition with a "source" attribute (a file, relative to the
// definition's folder) becomes an entry of a large resource library: its content in document
// order (bzip2 or zlib streams when flag 1 is set), the element given "filestart", "filesize"
// and the content's "md5"; then the index (compressed when flag 2 is set) and the 28-byte tail.
// With --program the library is appended to a copy of that program, followed by "ZSFXZSFX"
// and its length. The output is written beside OUT and renamed over it.
//
// extract: loads a library (--sfx: the payload appended to a program) and writes each entry
// read to its end to OUTDIR/<source> (or OUTDIR/entry<N> without a source name).
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "installer/ZuBZIPStream.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuSfx.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/ZuZLibStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf8(const ZuString& s) {
    ZuSharedBuffer b = s.ToUTF8(true);
    return b.Data() ? reinterpret_cast<const char*>(b.Data()) : "";
}

void WriteLE(ZuStream& out, uint64_t value, int bytes) {
    uint8_t b[8];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
    out.Write(b, bytes);
}

// Every element with a source, depth first in document order (the root included).
void CollectSources(ZuXMLItem* item, std::vector<ZuXMLItem*>& found) {
    if (item->HasAttribute("source")) found.push_back(item);
    for (int32_t i = 0; i < item->GetChildCount(); ++i) CollectSources(item->GetChild(i), found);
}

// Writes data through the library's compressor (or as it is) into out.
class Packer {
public:
    Packer(ZuStream& out, bool compress, bool bzip2) : out_(out) {
        if (!compress) return;
        if (bzip2) bz_ = std::make_unique<ZuBZIPStream>(&out, true, 100);
        else zlib_ = std::make_unique<ZuZLibStream>(&out, true, 100);
    }
    void Write(const void* data, int32_t n) {
        if (bz_) bz_->Write(data, n);
        else if (zlib_) zlib_->Write(data, n);
        else out_.Write(data, n);
    }
    void Finish() {
        if (bz_) {
            bz_->Finish();
            bz_->Close();
        } else if (zlib_) {
            zlib_->Finish();
            zlib_->Close();
        }
    }

private:
    ZuStream& out_;
    std::unique_ptr<ZuBZIPStream> bz_;
    std::unique_ptr<ZuZLibStream> zlib_;
};

int Build(uint32_t flags, const ZuString& program, const ZuString& definitionPath, const ZuString& outPath) {
    ZuXMLItem root;
    root.LoadFromFile(definitionPath);
    const ZuString folder = ZuPath::ExtractDirectory(ZuPath::Normalize(definitionPath));
    const ZuString temporary = outPath.Concat(ZuString(".tmp"));
    const bool entriesCompressed = flags & ZuLargeResourceLibrary::EntriesCompressed;
    const bool bzip2 = flags & ZuLargeResourceLibrary::Bzip2;
    {
        ZuStdFileStream out(temporary, ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
        int64_t programSize = 0;
        if (!program.IsEmpty()) {
            ZuStdFileStream image(program, ZuStdFileStream::ModeRead);
            image.CopyToStream(out);
            programSize = out.GetPosition();
        }
        std::vector<ZuXMLItem*> entries;
        CollectSources(&root, entries);
        std::vector<uint8_t> block(1 << 16);
        for (ZuXMLItem* entry : entries) {
            ZuStdFileStream source(ZuPath::Join(folder, entry->GetAttributeOrEmpty("source")), ZuStdFileStream::ModeRead);
            const int64_t start = out.GetPosition() - programSize;
            ZuMD5Stream md5;
            int64_t size = 0;
            Packer packer(out, entriesCompressed, bzip2);
            for (;;) {
                int32_t got = source.Read(block.data(), static_cast<int32_t>(block.size()));
                if (got <= 0) break;
                md5.Write(block.data(), got);
                packer.Write(block.data(), got);
                size += got;
            }
            packer.Finish();
            md5.Finish();
            entry->SetAttributeInt64("filestart", start);
            entry->SetAttributeInt64("filesize", size);
            entry->SetAttribute("md5", md5.GetDigestHex());
        }
        ZuMemoryStream text;
        root.SaveToStream(text, false, "utf-8");
        text.Seek(0, ZuStream::FromStart);
        ZuMD5Stream md5;
        md5.Write(text.GetData(), static_cast<int32_t>(text.GetSize()));
        md5.Finish();
        const int64_t indexStart = out.GetPosition();
        Packer packer(out, flags & ZuLargeResourceLibrary::IndexCompressed, bzip2);
        packer.Write(text.GetData(), static_cast<int32_t>(text.GetSize()));
        packer.Finish();
        const int64_t indexLength = out.GetPosition() - indexStart;
        if (indexLength > ZuLargeResourceLibrary::kMaxIndexLength)
            ZuRaise(ZuException::Failure, "The index takes {0} bytes, more than a library holds.", indexLength);
        md5.WriteDigest(out);
        WriteLE(out, static_cast<uint64_t>(indexLength), 8);
        WriteLE(out, flags, 4);
        if (!program.IsEmpty()) {
            const int64_t payload = out.GetPosition() - programSize;
            out.Write("ZSFXZSFX", 8);
            WriteLE(out, static_cast<uint64_t>(payload), 8);
        }
        out.Flush();
    }
    if (std::rename(Utf8(temporary).c_str(), Utf8(outPath).c_str()) != 0)
        ZuRaise(ZuException::Failure, "Could not rename \"{0}\" to \"{1}\".", temporary, outPath);
    return 0;
}

int Extract(bool sfx, const ZuString& libraryPath, const ZuString& outFolder) {
    std::unique_ptr<ZuStream> source;
    if (sfx) {
        auto payload = std::make_unique<ZuSfx>(libraryPath);
        if (!payload->IsOpen()) ZuRaise(ZuException::Failure, "\"{0}\" carries no payload.", libraryPath);
        source = std::move(payload);
    } else {
        source = std::make_unique<ZuStdFileStream>(libraryPath, ZuStdFileStream::ModeRead);
    }
    ZuLargeResourceLibrary library;
    library.Load(*source);
    // Every element with a "filestart", in document order.
    std::vector<ZuXMLItem*> order;
    std::function<void(ZuXMLItem*)> walk = [&](ZuXMLItem* item) {
        if (item->HasAttribute("filestart")) order.push_back(item);
        for (int32_t i = 0; i < item->GetChildCount(); ++i) walk(item->GetChild(i));
    };
    walk(&library);
    int n = 0;
    for (ZuXMLItem* entry : order) {
        ZuString name = entry->GetAttributeOrEmpty("source");
        if (name.IsEmpty()) name = ZuFormat(ZuString("entry{0}"), n);
        const ZuString target = ZuPath::Join(outFolder, name);
        ZuFileSystem::CreatePath(ZuPath::ExtractDirectory(target));
        std::unique_ptr<ZuStream> stream(library.OpenEntry(entry, false));
        ZuStdFileStream out(target, ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
        stream->CopyToStream(out);
        ++n;
    }
    std::printf("extracted %d entries\n", n);
    return 0;
}

int Usage() {
    std::fputs("usage: zu_payload build [--flags F] [--program PROGRAM] DEFINITION.xml OUT\n"
               "       zu_payload extract [--sfx] LIBRARY OUTDIR\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    std::vector<std::string> rest;
    uint32_t flags = 7;
    std::string program;
    bool sfx = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--flags" && i + 1 < argc) flags = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        else if (a == "--program" && i + 1 < argc) program = argv[++i];
        else if (a == "--sfx") sfx = true;
        else rest.push_back(a);
    }
    if (rest.size() != 2) return Usage();
    try {
        if (command == "build")
            return Build(flags, ZuString::FromUTF8(program.c_str()), ZuString::FromUTF8(rest[0].c_str()),
                         ZuString::FromUTF8(rest[1].c_str()));
        if (command == "extract")
            return Extract(sfx, ZuString::FromUTF8(rest[0].c_str()), ZuString::FromUTF8(rest[1].c_str()));
    } catch (const ZuException& e) {
        std::fprintf(stderr, "zu_payload: %s\n", Utf8(e.Message()).c_str());
        return 1;
    }
    return Usage();
}
