#include "core/ZuException.h"
#include "io/ZuClipboardStreams.h"
#include "io/ZuEncoding.h"
#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/ZuStreamTextWriter.h"
#include "io/ZuZLibStream.h"
#include "io/xml/ZuMLParser.h"
#include "io/xml/ZuXMLClipboard.h"
#include "io/xml/ZuXMLItem.h"

#include "platform/ZuPlatformFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int32_t kMaxIndent = 32;
// Indents are views into this text: kMaxIndent + 1 TABs, for the text lines one level deeper.
const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
static_assert(sizeof kTabs - 1 == kMaxIndent + 1);

ZuString Tabs(int32_t n) { return ZuString(kTabs + (kMaxIndent + 1 - n)); }

// The writers' one entity table with its lookup, built once: only read from then on.
const ZuXMLEntities& WriterEntities() {
    struct Built {
        Built() { entities.BuildLookup(); }
        ZuXMLEntities entities;
    };
    static const Built built;
    return built.entities;
}

class TreeWriter {
public:
    TreeWriter(ZuStreamTextWriter& writer)
        : writer_(writer), entities_(WriterEntities()), codec_(writer.GetCodec()),
          utf8_(codec_ && codec_->GetName() == ZuString("utf8")) {}

    void Pretty(const ZuXMLItem& item, int32_t level) {
        CheckName(item);
        Put(Tabs(level));
        Head(item);
        if (item.GetChildCount() == 0 && item.Text().IsEmpty()) {
            Put("/>");
            EndLine();
            return;
        }
        Put(">");
        EndLine();
        if (!item.Text().IsEmpty()) {
            // Lines of at least 60 characters, broken at a space, which is dropped.
            ZuString text = EncodedText(item.Text());
            ZuString inner = Tabs(level + 1);
            int32_t start = 0;
            while (start < text.Length()) {
                Put(inner);
                int32_t space = text.Find(' ', start + 60);
                if (space < 0) {
                    Put(start == 0 ? text : text.Mid(start));
                    EndLine();
                    break;
                }
                Put(text.Mid(start, space - start));
                EndLine();
                start = space + 1;
            }
        }
        int32_t childLevel = level + 1 < kMaxIndent ? level + 1 : kMaxIndent;
        for (const ZuXMLItem* child : item.GetChildren()) Pretty(*child, childLevel);
        Put(Tabs(level));
        Put("</");
        Put(item.Name());
        Put(">");
        EndLine();
    }

    void Compact(const ZuXMLItem& item, int32_t level) {
        CheckName(item);
        Head(item);
        if (item.GetChildCount() == 0 && item.Text().IsEmpty()) {
            Put("/>");
            if (level <= 1) EndLine();
            return;
        }
        Put(">");
        if (!item.Text().IsEmpty()) Put(EncodedText(item.Text()));
        for (const ZuXMLItem* child : item.GetChildren()) Compact(*child, level + 1);
        Put("</");
        Put(item.Name());
        Put(">");
        if (level <= 1) EndLine();
    }

private:
    void Put(const ZuString& text) { writer_.WriteText(text); }
    void EndLine() { writer_.WriteText("\n"); }

    // Whatever is written must read back as it was: names the tokenizer would split or take
    // for markup, and characters the reader drops or the codec cannot carry, are refused.
    void CheckName(const ZuXMLItem& item) const {
        const ZuString& name = item.Name();
        if (name.IsEmpty()) ZuRaise(ZuException::Failure, "XML entity cannot have empty name.");
        // An element name starting with '?' reads as a processing instruction.
        if (name.At(0) == '?' || !NameKept(name)) RaiseName();
    }

    void CheckAttributeName(const ZuString& name) const {
        if (name.IsEmpty()) ZuRaise(ZuException::Failure, "XML entity cannot have empty name.");
        // A lone '?' ends a processing instruction.
        if ((name.Length() == 1 && name.At(0) == '?') || !NameKept(name)) RaiseName();
    }

    [[noreturn]] static void RaiseName() {
        ZuRaise(ZuException::Failure, "XML entity name contains characters that cannot be written.");
    }

    // The units a name may hold: no blank or control code (they end it) and none of the
    // tokenizer's special characters.
    static bool NameUnit(char16_t c) noexcept {
        return c > 32 && c != '<' && c != '>' && c != '"' && c != '/' && c != '!' && c != '=';
    }

    bool NameKept(const ZuString& name) const {
        const int32_t n = name.Length();
        int32_t wide = -1;
        for (int32_t i = 0; i < n; ++i) {
            const char16_t c = name.At(i);
            if (!NameUnit(c)) return false;
            if (c >= 0x80 && wide < 0) wide = i;
        }
        return wide < 0 || CodecKeeps(name, wide);
    }

    // A text's blanks collapse when it is read; a carriage return, which the reader's lines
    // drop, is written as the blank it stands for.
    ZuString EncodedText(const ZuString& text) const {
        ZuString encoded = entities_.Encode(text);
        if (CheckText(text, false)) encoded.ReplaceChar(13, ZuString(" "));
        return encoded;
    }

    // A value keeps every unit but the zero and the carriage return, which end or vanish from
    // the reader's lines (the line feed is an entity). True when a text holds a carriage return.
    bool CheckText(const ZuString& text, bool value) const {
        const int32_t n = text.Length();
        int32_t wide = -1;
        bool cr = false;
        if (const char16_t* units = text.WideText()) {
            for (int32_t i = 0; i < n; ++i) {
                const char16_t c = units[i];
                if (c >= 0x80) {
                    if (wide < 0) wide = i;
                } else if (c == 13) {
                    cr = true;
                }
                if (value && (c == 0 || c == 13)) RaiseValue();
            }
        } else {
            const char* bytes = text.LiteralText();
            for (int32_t i = 0; i < n; ++i) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                if (c >= 0x80) {
                    if (wide < 0) wide = i;
                } else if (c == 13) {
                    cr = true;
                }
                if (value && (c == 0 || c == 13)) RaiseValue();
            }
        }
        if (wide >= 0 && !CodecKeeps(text, wide)) RaiseValue();
        return cr;
    }

    [[noreturn]] static void RaiseValue() {
        ZuRaise(ZuException::Failure, "XML value contains characters that cannot be written.");
    }

    // Whether the codec writes text, from its first unit outside ASCII on, so that reading
    // gives it back: an unpaired surrogate never does (the encoder joins it to what follows);
    // UTF-8 reading drops the byte-order mark; another codec is asked by a trial.
    bool CodecKeeps(const ZuString& text, int32_t from) const {
        const int32_t n = text.Length();
        for (int32_t i = from; i < n; ++i) {
            const char16_t c = text.At(i);
            if (c >= 0xD800 && c < 0xDC00) {
                if (i + 1 >= n || text.At(i + 1) < 0xDC00 || text.At(i + 1) >= 0xE000) return false;
                ++i;
            } else if (c >= 0xDC00 && c < 0xE000) {
                return false;
            } else if (c == 0xFEFF && utf8_) {
                return false;
            }
        }
        if (utf8_ || !codec_) return true;
        return codec_->Decode(codec_->Encode(text, false)) == text;
    }

    // "<" + name and the attributes, each as ` name="escaped value"`.
    // Gathered into one text first: one encoding run per element instead of five per attribute.
    void Head(const ZuXMLItem& item) {
        // Its block stays for the next element.
        if (!head_.IsEmpty()) head_.SetLength(0);
        head_.AppendChar('<');
        head_.Append(item.Name());
        for (const ZuAttribute* pair : item.GetAttributes()) {
            CheckAttributeName(pair->name);
            CheckText(pair->value, true);
            head_.AppendChar(' ');
            head_.Append(pair->name);
            head_.AppendChar('=');
            head_.AppendChar('"');
            head_.Append(entities_.Encode(pair->value));
            head_.AppendChar('"');
        }
        Put(head_);
    }

    ZuStreamTextWriter& writer_;
    const ZuXMLEntities& entities_;
    const ZuEncoding::Codec* codec_;
    bool utf8_;
    ZuString head_;
};

// The memory block's bytes up to its zero as 8-bit characters.
ZuString TextOfZeroTerminated(ZuMemoryStream& memory) {
    ZuSharedBuffer buffer = memory.GetSharedBuffer();
    const uint8_t* bytes = buffer.Data();
    int32_t n = 0;
    const int32_t size = static_cast<int32_t>(memory.GetSize());
    while (n < size && bytes[n]) ++n;
    ZuString text;
    if (n == 0) return text;
    text.Reserve(n + 1);
    char16_t* out = text.WritableText();
    for (int32_t i = 0; i < n; ++i) out[i] = bytes[i];
    text.SetLength(n);
    return text;
}

std::atomic<uint32_t> gTemporaryCounter{0};

// Writes through save into a new file beside path, then renames it over path, so that a
// failing save leaves the old file whole.
template <typename Save>
void SaveReplacing(const ZuString& path, Save save) {
    ZuString temporary(path);
    temporary.Append(ZuString::Printf(".%ld.%u.tmp", static_cast<long>(getpid()),
                                      gTemporaryCounter.fetch_add(1, std::memory_order_relaxed)));
    // The names in the bytes the file stream opens them by, whatever their length.
    const ZuSharedBuffer fromBytes = temporary.ToUTF8(true), toBytes = path.ToUTF8(true);
    const char* from = reinterpret_cast<const char*>(fromBytes.Data());
    const char* to = reinterpret_cast<const char*>(toBytes.Data());
    // What writers of this file killed half way left behind goes first.
    ZuPlatform::RemoveStaleTemporaries(to);
    try {
        ZuStdFileStream file(temporary, ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
        save(file);
        // A buffer the disk refused must not be renamed over the old file.
        file.Commit();
    } catch (...) {
        std::remove(from);
        throw;
    }
    if (std::rename(from, to) != 0) {
        ZuString reason = ZuSystemErrorText();
        std::remove(from);
        ZuString message = ZuFormat(ZuTranslate(
            "File \"{0}\" could not be created. Make sure there is no write-protected file already existing."), path);
        if (!reason.IsEmpty()) {
            message.AppendChar(' ');
            message.Append(reason);
        }
        throw ZuException(ZuString(), message, ZuException::OpenError);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Saving

void ZuXMLItem::SaveToStream(ZuStream& stream, bool compact, const ZuString& encoding) const {
    ZuStreamTextWriter writer(&stream, encoding);
    writer.WriteText("<?xml version=\"1.0\" encoding=\"");
    writer.WriteText(encoding);
    writer.WriteText("\"?>\n");
    TreeWriter tree(writer);
    if (compact) tree.Compact(*this, 0);
    else tree.Pretty(*this, 0);
    writer.Close();
}

void ZuXMLItem::SaveToFile(const ZuString& path, bool compact, const ZuString& encoding) const {
    SaveReplacing(path, [&](ZuStream& file) { SaveToStream(file, compact, encoding); });
}

void ZuXMLItem::SaveCompressed(ZuStream& stream, const ZuString& encoding) const {
    ZuZLibStream deflate(&stream, true, 100);
    SaveToStream(deflate, true, encoding);
    deflate.Finish();
    deflate.Close();
}

void ZuXMLItem::SaveCompressedToFile(const ZuString& path, const ZuString& encoding) const {
    SaveReplacing(path, [&](ZuStream& file) { SaveCompressed(file, encoding); });
}

void ZuXMLItem::WriteEmbeddedDocument(const ZuXMLItem& document, bool compressed) {
    ZuMemoryStream memory;
    document.SaveToStream(memory, false, "utf-8");
    WriteBinaryValue(memory, compressed);
}

void ZuXMLItem::CopyToClipboard(uint32_t format) const {
    ZuMemoryStream memory;
    SaveToStream(memory, false, "utf-8");
    ZuClipboard::SetDataFromStream(format, memory);
}

void ZuClipboard::SetXml(uint32_t format, const ZuXMLItem& item) {
    ZuMemoryStream memory;
    item.SaveToStream(memory, true, "utf-8");
    SetDataFromStream(format, memory);
}

// ---------------------------------------------------------------------------------------------
// Binary values

void ZuXMLItem::WriteBinaryValue(ZuStream& stream, bool compressed) {
    if (!compressed) {
        text_ = stream.ToHexText(true);
        return;
    }
    ZuMemoryStream memory;
    {
        ZuHexaStream hex(&memory);
        ZuZLibStream deflate(&hex, true, 100);
        stream.Seek(0, ZuStream::FromStart);
        stream.CopyToStream(deflate);
        deflate.Finish();
        deflate.Close();
    }
    const uint8_t zero = 0;
    memory.Write(&zero, 1);
    text_ = TextOfZeroTerminated(memory);
}

void ZuXMLItem::WriteBinaryBuffer(const void* data, int32_t length, bool compressed) {
    if (length < 0) length = 0;
    ZuMemoryStream memory;
    {
        ZuHexaStream hex(&memory);
        if (compressed) {
            ZuZLibStream deflate(&hex, true, 100);
            deflate.Write(data, length);
            deflate.Finish();
            deflate.Close();
        } else {
            hex.Write(data, length);
        }
    }
    const uint8_t zero = 0;
    memory.Write(&zero, 1);
    text_ = TextOfZeroTerminated(memory);
}
