#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

class ZuStringList;
class ZuSharedBuffer;
namespace ZuCharFilter { class Interface; }

// The one text type: either an unowned 8-bit literal (bytes widened with sign) or a
// reference-counted buffer of 16-bit units shared by copies and copied on write.
// Trivially relocatable: containers may move it as raw bytes.
class ZuString {
public:
    // Header in front of the characters of a shared buffer.
    struct Buffer {
        int32_t capacity;   // bytes of the whole block, header included
        std::atomic<int32_t> references;
        char16_t* Characters() { return reinterpret_cast<char16_t*>(this + 1); }
    };

    ZuString() noexcept : text_(kEmptyText), length_(0), literal_(1) {}
    // Literal form, no copy.
    ZuString(const char* text) noexcept
        : text_(text ? text : kEmptyText), length_(text ? static_cast<int32_t>(__builtin_strlen(text)) : 0), literal_(1) {}
    explicit ZuString(const char16_t* wide);
    ZuString(const char16_t* wide, int32_t count);
    ZuString(const ZuString& other) noexcept;
    ZuString(ZuString&& other) noexcept;
    ~ZuString();

    ZuString& operator=(const ZuString& other) noexcept;
    ZuString& operator=(ZuString&& other) noexcept;
    ZuString& operator=(const char* text) noexcept { AssignLiteral(text); return *this; }

    static ZuString CopyOf(const char* text);
    static ZuString FromChar(char16_t c);
    static ZuString FromWide(const char16_t* wide, int32_t count) { return ZuString(wide, count); }

    // "Init" forms fill an object that holds nothing yet.
    void InitFromText(const char* text);
    void InitFromWideText(const wchar_t* text);
    void InitFromWide(const char16_t* wide);
    void SetLiteral(const char* text) noexcept;
    void CopyTo(ZuString& target) const noexcept;
    void Empty() noexcept {
        text_ = kEmptyText;
        length_ = 0;
        literal_ = 1;
    }

    void AssignLiteral(const char* text) noexcept;
    void Clear() noexcept;
    void Release() noexcept {
        if (Buffer* b = SharedBuffer()) DropBuffer(b);
        Empty();
    }

    // State
    int32_t Length() const noexcept { return length_; }
    bool IsEmpty() const noexcept { return length_ == 0; }
    bool IsLiteral() const noexcept { return (literal_ & 1) != 0; }
    // Character i, a literal byte widened with sign; 0 at index Length().
    char16_t At(int32_t i) const noexcept {
        return IsLiteral() ? static_cast<char16_t>(static_cast<int8_t>(static_cast<const char*>(text_)[i]))
                           : static_cast<const char16_t*>(text_)[i];
    }
    char16_t operator[](int32_t i) const noexcept { return At(i); }
    const void* RawText() const noexcept { return text_; }
    // Only for the buffer form.
    const char16_t* WideText() const noexcept { return IsLiteral() ? nullptr : static_cast<const char16_t*>(text_); }
    const char* LiteralText() const noexcept { return IsLiteral() ? static_cast<const char*>(text_) : nullptr; }
    Buffer* SharedBuffer() const noexcept {
        if (IsLiteral()) return nullptr;
        return reinterpret_cast<Buffer*>(const_cast<char16_t*>(static_cast<const char16_t*>(text_))) - 1;
    }
    int32_t References() const noexcept;  // 0 for a literal
    int32_t Capacity() const noexcept;    // block bytes; 0 for a literal
    // Bytes of the block for a number of characters; a block never exceeds kMaxBlock bytes
    // (larger answers mean no block can hold them).
    static constexpr int64_t kMaxBlock = int64_t{1} << 30;
    static int64_t BlockSize(int64_t characters) noexcept;

    // Writing; every writer reserves first, which makes the buffer private. Room for more
    // characters than a block holds, or memory the heap refuses, raises "Out of memory."
    // with the text unchanged.
    void Reserve(int64_t n);
    // Reserve for a text written once at its final length: the block holds n units and the
    // header rounded to 8 bytes instead of the next power of two (a later growth sizes as
    // Reserve does). Raises as Reserve does.
    void ReserveExact(int64_t n);
    char16_t* WritableText() noexcept { return const_cast<char16_t*>(static_cast<const char16_t*>(text_)); }
    void SetLength(int32_t n) noexcept; // after Reserve: writes the terminator
    void Append(const ZuString& other);
    void AppendText(const char* text);
    void AppendWide(const char16_t* wide, int32_t count);
    void AppendChar(char16_t c);
    void AppendRepeated(char16_t c, int32_t count);
    void AppendLineFeed() { AppendChar(10); }
    ZuString& operator+=(const ZuString& other) { Append(other); return *this; }
    ZuString& operator+=(const char* text) { AppendText(text); return *this; }
    ZuString& operator+=(char16_t c) { AppendChar(c); return *this; }
    void Insert(int32_t index, const ZuString& other);
    void InsertWideChar(int32_t index, char16_t c);
    void Remove(int32_t index, int32_t count);
    int32_t ReplaceChar(char16_t c, const ZuString& replacement);
    int32_t Replace(const ZuString& find, const ZuString& replacement);
    // Passes of Replace with each pair in list order until a pass replaces nothing; the total
    // count. A replacement that keeps bringing back a search text would grow the text for
    // ever: more than kMaxReplacePasses passes, or a text beyond kMaxReplacedLength
    // characters, raises "The replacements do not come to an end." (code 0) and leaves the
    // text as it was. Empty search texts are skipped.
    int32_t ReplaceRepeated(const ZuStringList& search, const ZuStringList& replacements);
    static constexpr int32_t kMaxReplacePasses = 64;
    static constexpr int32_t kMaxReplacedLength = 65536;
    ZuString ToUpper() const;
    ZuString ToLower() const;
    void TrimLeft();
    void TrimRight();
    void Trim();
    ZuString Trimmed() const;
    void ControlsToSpaces();
    void RemoveControls();
    void RemoveWhiteSpace();
    void Filter(const ZuCharFilter::Interface& filter);
    void AssignFromByteBuffer(const ZuSharedBuffer& buffer);
    void AssignFromUTF16Buffer(const ZuSharedBuffer& buffer);
    static ZuString FromUTF16Buffer(const ZuSharedBuffer& buffer);

    // Reading
    int32_t Find(char16_t c, int32_t start = 0) const noexcept;
    int32_t FindLast(char16_t c, int32_t start = 0x7FFFFFFF) const noexcept;
    int32_t FindString(const ZuString& text, int32_t start = 0) const noexcept;
    ZuString Mid(int32_t index, int32_t count = 0x7FFFFFFF) const;
    ZuString Left(int32_t count) const { return Mid(0, count); }
    ZuString Concat(const ZuString& other) const;
    static ZuString ConcatText(const char* text, const ZuString& other);
    static ZuString ConcatDotted(const ZuString& first, const ZuString& second);
    void Split(char16_t separator, ZuStringList& list) const;
    void Split(const ZuString& separator, ZuStringList& list) const;
    int32_t Hash() const noexcept;
    int32_t MatchScore(const ZuString& other) const noexcept;

    // Comparison: base letters (accents ignored); the NoCase form also folds ASCII case.
    static int32_t Compare(const ZuString& a, int32_t i, const ZuString& b, int32_t j, int32_t count = 0x7FFFFFFF) noexcept;
    static int32_t CompareNoCase(const ZuString& a, int32_t i, const ZuString& b, int32_t j, int32_t count = 0x7FFFFFFF) noexcept;
    static int32_t Compare(const ZuString& a, const ZuString& b) noexcept { return Compare(a, 0, b, 0); }
    static int32_t CompareNoCase(const ZuString& a, const ZuString& b) noexcept { return CompareNoCase(a, 0, b, 0); }
    int32_t Compare(const ZuString& other) const noexcept { return Compare(*this, 0, other, 0); }
    int32_t CompareNoCase(const ZuString& other) const noexcept { return CompareNoCase(*this, 0, other, 0); }
    bool EqualsNoCase(const ZuString& other) const noexcept { return CompareNoCase(other) == 0; }
    static char16_t BaseLetter(char16_t c) noexcept;
    // Exact equality of the 16-bit characters (no folding).
    bool operator==(const ZuString& other) const noexcept;
    bool operator==(const char* text) const noexcept { return *this == ZuString(text); }

    // Conversions to bytes
    ZuSharedBuffer ToNarrow(bool zeroTerminated) const;
    ZuSharedBuffer ToASCII(bool zeroTerminated) const;
    ZuSharedBuffer ToWide(bool zeroTerminated) const;
    ZuSharedBuffer ToUTF8(bool zeroTerminated) const;
    uint32_t ToTag() const noexcept;

    // Numbers and text; never dependent on the process locale.
    static ZuString FromInteger(int64_t value, int32_t base = 10, int32_t width = 0, char16_t pad = ' ');
    static ZuString FromInt(int32_t value, int32_t base = 10, int32_t width = 0, char16_t pad = ' ');
    static ZuString FromUnsigned(uint64_t value, int32_t base = 10, int32_t width = 0, char16_t pad = ' ');
    static ZuString FromUInt16(uint16_t value);
    static ZuString FromHex8(uint32_t value);
    static ZuString FromDouble(double value, int32_t precision = 4);
    static ZuString Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    double ToDouble() const noexcept;
    int64_t ToInteger(int32_t base = 10, int32_t* count = nullptr) const noexcept;
    // ToInteger over at most maxCount characters from start (placeholder numbers and widths).
    int64_t ToIntegerAt(int32_t start, int32_t maxCount, int32_t base = 10, int32_t* count = nullptr) const noexcept;

    // Texts from the platform (paths, system messages) arrive as UTF-8; count -1: zero-terminated.
    static ZuString FromUTF8(const char* bytes, int32_t count = -1);
    // UTF-8 bytes of the text appended to the zero-terminated out (cut at outSize - 1 bytes),
    // for the platform layer and tests (no codec registry needed).
    void AppendUTF8To(char* out, size_t outSize) const noexcept;

private:
    // The text of the empty string; any empty literal reads the same.
    static constexpr char kEmptyText[1] = {0};

    static void DropBuffer(Buffer* buffer) noexcept {
        if (buffer->references.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(buffer);
    }
    static Buffer* NewBuffer(int64_t characters);
    void BecomeBuffer(Buffer* buffer, int32_t length) noexcept;

    const void* text_;
    int32_t length_;
    uint8_t literal_;
};

inline ZuString::ZuString(const ZuString& other) noexcept
    : text_(other.text_), length_(other.length_), literal_(other.literal_) {
    if (Buffer* b = SharedBuffer()) b->references.fetch_add(1, std::memory_order_relaxed);
}

inline ZuString::ZuString(ZuString&& other) noexcept
    : text_(other.text_), length_(other.length_), literal_(other.literal_) {
    other.Empty();
}

inline ZuString::~ZuString() { Release(); }

inline ZuString& ZuString::operator=(const ZuString& other) noexcept {
    // Take the other's fields before releasing: other may be this very object.
    const void* text = other.text_;
    const int32_t length = other.length_;
    const uint8_t literal = other.literal_;
    if (Buffer* b = other.SharedBuffer()) b->references.fetch_add(1, std::memory_order_relaxed);
    Release();
    text_ = text;
    length_ = length;
    literal_ = literal;
    return *this;
}

inline ZuString& ZuString::operator=(ZuString&& other) noexcept {
    if (this != &other) {
        Release();
        text_ = other.text_;
        length_ = other.length_;
        literal_ = other.literal_;
        other.Empty();
    }
    return *this;
}

// Texts the formatter and the parsers need, independent of the process locale.
namespace ZuNumberText {
// printf-style "%.{precision}f" (precision < 10) or "%.{precision}g" in the C locale.
int FormatDouble(char* out, size_t size, double value, int32_t precision, char conversion) noexcept;
// strtod in the C locale; *end receives the number of characters read.
double ParseDouble(const char* text, size_t* consumed) noexcept;
} // namespace ZuNumberText
