#include "core/ZuException.h"
#include "io/ZuClipboardStreams.h"
#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/ZuStreamTextReader.h"
#include "io/ZuZLibStream.h"
#include "io/xml/ZuXMLClipboard.h"
#include "io/xml/ZuXMLItem.h"
#include "io/xml/ZuXMLParser.h"

#include <algorithm>
#include <cstdint>

namespace {

[[noreturn]] void RaiseTooLarge() { ZuMLParser::RaiseSyntax("The document is too large."); }
[[noreturn]] void RaiseTooMany() { ZuMLParser::RaiseSyntax("The document has too many elements."); }

// Passes at most limit bytes of its source on; one more readable byte marks it exceeded and
// reads as the end, so the text reader stops there. It counts the '<' bytes too (in UTF-8 and
// the code pages every '<' character is one and no other character holds one): a document within
// the node bound holds at most two per element besides a few declarations, so more marks it
// crowded as soon as they arrive, before the text reader has taken the line they stand in.
class LimitedSource : public ZuStream {
public:
    LimitedSource(ZuStream* source, const ZuXMLLimits::Bounds& bounds) noexcept
        : source_(source), remaining_(bounds.maxDocumentBytes),
          marksLeft_(bounds.maxNodes > (INT64_MAX - 64) / 2 ? INT64_MAX : 2 * bounds.maxNodes + 64) {}

    int32_t Read(void* buffer, int32_t count) override {
        if (count <= 0 || crowded) return 0;
        if (remaining_ <= 0) {
            uint8_t probe;
            if (!exceeded && source_->Read(&probe, 1) > 0) exceeded = true;
            return 0;
        }
        if (count > remaining_) count = static_cast<int32_t>(remaining_);
        int32_t got = source_->Read(buffer, count);
        if (got <= 0) return got;
        remaining_ -= got;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        marksLeft_ -= std::count(bytes, bytes + got, static_cast<uint8_t>('<'));
        if (marksLeft_ < 0) {
            crowded = true;
            return 0;
        }
        return got;
    }
    bool IsOpen() override { return true; }

    bool exceeded = false;
    bool crowded = false;

private:
    ZuStream* source_;
    int64_t remaining_;
    int64_t marksLeft_;
};

// The character span of text without the codes up to 32 at both ends.
ZuString Trimmed(const ZuString& text) {
    int32_t a = 0, b = text.Length();
    while (a < b && text.At(a) <= 32) ++a;
    while (b > a && text.At(b - 1) <= 32) --b;
    if (a == 0 && b == text.Length()) return text;
    if (a == b) return ZuString();
    // Kept by the tree as it is: sized once.
    ZuString out;
    out.ReserveExact(b - a + 1);
    char16_t* o = out.WritableText();
    for (int32_t i = a; i < b; ++i) o[i - a] = text.At(i);
    out.SetLength(b - a);
    return out;
}

// The bytes of zlib data written as hexadecimal text.
class HexInflater {
public:
    explicit HexInflater(const ZuString& text)
        : narrow_(text.ToNarrow(false)), hex_(&memory_), inflate_(&hex_, false, 100) {
        memory_.SetBuffer(narrow_);
    }
    int32_t Read(void* buffer, int32_t count) { return inflate_.Read(buffer, count); }

private:
    ZuSharedBuffer narrow_;
    ZuMemoryStream memory_;
    ZuHexaStream hex_;
    ZuZLibStream inflate_;
};

// Decodes the hexadecimal text (of zlib data when compressed) into target; more than limit
// bytes (limit >= 0) raise.
void DecodeBinary(const ZuString& text, ZuStream& target, bool compressed, int64_t limit) {
    if (!compressed) {
        target.WriteHexText(text);
        return;
    }
    HexInflater inflate(text);
    uint8_t block[4096];
    int64_t total = 0;
    for (;;) {
        int32_t n = inflate.Read(block, sizeof block);
        if (n <= 0) break;
        total += n;
        if (limit >= 0 && total > limit) RaiseTooLarge();
        target.Write(block, n);
        if (n < static_cast<int32_t>(sizeof block)) break;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The handler

namespace ZuLibraryInternals {

bool ZuXMLParser::OnElement(const ZuString& name, ZuAttributeList& attributes, bool closing) {
    if (crowded_ && *crowded_) {
        bounded_ = true;
        RaiseTooMany();
    }
    if (closing) {
        if (!current_ || ZuAttributes::CompareNames(current_->Name(), name) != 0)
            RaiseSyntax("Invalid closing element name.");
        // The item being loaded may sit inside a larger tree: closing it ends the document.
        current_ = current_ == root_ ? nullptr : current_->GetParent();
        --depth_;
        return current_ == nullptr;
    }
    if (current_) {
        if (depth_ >= bounds_.maxDepth) {
            bounded_ = true;
            RaiseSyntax("The elements are nested too deeply.");
        }
        current_ = current_->AppendChild(new ZuXMLItem(name));
        ++depth_;
    } else {
        root_->SetName(name);
        current_ = root_;
        depth_ = 0;
    }
    nodes_ += 1 + attributes.Count();
    if (nodes_ > bounds_.maxNodes) {
        bounded_ = true;
        RaiseTooMany();
    }
    attributes.MoveAllTo(current_->GetAttributes());
    return false;
}

bool ZuXMLParser::OnText(const ZuString& text) {
    // The blank between two elements, the most common text of all.
    if (text.Length() == 1 && text.At(0) <= 32) return false;
    ZuString trimmed = Trimmed(text);
    if (trimmed.IsEmpty()) return false;
    if (!current_) ZuRaise(ZuException::Failure, "Text outside of any element.");
    current_->AppendTextRun(trimmed);
    return false;
}

} // namespace ZuLibraryInternals

// ---------------------------------------------------------------------------------------------
// Loading

bool ZuXMLItem::LoadFromStream(ZuStream& stream) { return LoadFromStream(stream, ZuXMLLimits::Bounds{}); }

bool ZuXMLItem::LoadFromStream(ZuStream& stream, const ZuXMLLimits::Bounds& bounds) {
    bool bound = false;
    return LoadBounded(stream, bounds, bound);
}

bool ZuXMLItem::LoadBounded(ZuStream& stream, const ZuXMLLimits::Bounds& bounds, bool& bound) {
    ClearContent();
    LimitedSource source(&stream, bounds);
    ZuStreamTextReader reader(&source, "utf-8", 1024);
    ZuLibraryInternals::ZuXMLParser handler(this, bounds);
    handler.WatchCrowding(&source.crowded);
    ZuMLParser::Input input(&reader);
    bool found;
    try {
        found = handler.Parse(input);
    } catch (const ZuException&) {
        bound = source.exceeded || source.crowded || handler.Bounded();
        // A document cut at a limit fails wherever the cut falls; the limit is the cause.
        if (source.exceeded) RaiseTooLarge();
        if (source.crowded) RaiseTooMany();
        throw;
    }
    bound = source.exceeded || source.crowded;
    if (source.exceeded) RaiseTooLarge();
    if (source.crowded) RaiseTooMany();
    if (!found) return false;
    // The data ended inside an element: a cut or damaged document, not a complete one.
    if (handler.GetCurrent()) ZuMLParser::RaiseSyntax("The document ends inside an element.");
    if (name_.IsEmpty()) ZuRaise(ZuException::Failure, "The XML does not contain any elements.");
    return true;
}

void ZuXMLItem::LoadFromFile(const ZuString& path) {
    ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
    LoadFromStream(file);
    file.Close();
}

bool ZuXMLItem::LoadAutoCompressed(ZuStream& stream) { return LoadAutoCompressed(stream, ZuXMLLimits::Bounds{}); }

bool ZuXMLItem::LoadAutoCompressed(ZuStream& stream, const ZuXMLLimits::Bounds& bounds) {
    const int64_t start = stream.GetPosition();
    bool bound = false;
    try {
        ZuZLibStream inflate(&stream, false, 100);
        if (LoadBounded(inflate, bounds, bound)) return true;
    } catch (const ZuException&) {
        // Data that inflated past a bound is compressed and hostile: no second reading.
        if (bound) throw;
        // Not compressed (or not loadable as such): the plain form follows.
    }
    stream.Seek(start, ZuStream::FromStart);
    return LoadFromStream(stream, bounds);
}

void ZuXMLItem::ReadEmbeddedDocument(ZuXMLItem& target, bool compressed) const {
    ZuMemoryStream memory;
    DecodeBinary(text_, memory, compressed, ZuXMLLimits::MaxDocumentBytes);
    memory.Seek(0, ZuStream::FromStart);
    target.LoadFromStream(memory);
}

bool ZuXMLItem::PasteFromClipboard(uint32_t format) {
    ZuMemoryStream memory;
    ZuClipboard::GetDataToStream(format, memory);
    // Read aside: a failed paste must not leave the item half replaced.
    ZuXMLItem pasted(name_);
    if (!pasted.LoadFromStream(memory)) return false;
    CopyFrom(pasted);
    return true;
}

void ZuClipboard::GetXml(uint32_t format, ZuXMLItem& item) {
    ZuMemoryStream memory;
    GetDataToStream(format, memory);
    if (!item.LoadFromStream(memory)) ZuRaise(ZuException::Failure, "The XML does not contain any elements.");
}

// ---------------------------------------------------------------------------------------------
// Binary values

void ZuXMLItem::ReadBinaryValue(ZuStream& stream, bool compressed) const {
    const int64_t position = stream.GetPosition();
    DecodeBinary(text_, stream, compressed, -1);
    stream.Seek(position, ZuStream::FromStart);
}

void ZuXMLItem::ReadBinaryBuffer(void* data, int32_t length, bool compressed) const {
    auto* out = static_cast<uint8_t*>(data);
    if (length <= 0) return;
    if (!compressed) {
        int32_t pairs = text_.Length() / 2;
        if (pairs > length) pairs = length;
        for (int32_t i = 0; i < pairs; ++i)
            out[i] = static_cast<uint8_t>(ZuHexDigitValue(text_.At(2 * i)) * 16 + ZuHexDigitValue(text_.At(2 * i + 1)));
        return;
    }
    HexInflater inflate(text_);
    int32_t total = 0;
    while (total < length) {
        int32_t n = inflate.Read(out + total, length - total);
        if (n <= 0) break;
        total += n;
    }
    if (total < length) ZuRaiseFixed(ZuException::Failure, "Value doesn't have correct format.");
}
