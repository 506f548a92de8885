/*
 * Implements a string held in one of two forms: a pointer to 8-bit literal text, or a counted
 * block of 16-bit units that copies share. Editing in place follows a fixed order: Reserve turns a
 * literal or a shared block into a private one with room, WritableText is fetched after that
 * because the block may have moved, and SetLength stores the new length and its terminator. Number
 * texts are written and read in the C locale, so the host's decimal sign has no effect on them.
 */
#include "core/ZuString.h"

#include "core/ZuSharedBuffer.h"
#include "core/ZuStringList.h"
#include "core/ZuUTF8.h"
#include "core/ZuCharFilter.h"
#include "core/ZuException.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>

namespace {

// The byte is sign-extended, so 0xE9 becomes 0xFFE9 and its low byte still gives 0xE9. Code that
// turns literal text into units must widen in this same way, or a literal and its buffered copy
// would differ.
inline char16_t Widen(char c) noexcept { return static_cast<char16_t>(static_cast<int8_t>(c)); }

// Only ASCII letters fold; other characters, accented ones included, pass unchanged.
inline char16_t FoldLower(char16_t c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c; }
inline char16_t FoldUpper(char16_t c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c; }
inline bool IsAsciiLetter(char16_t c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct BaseLetterPair {
    uint16_t character;
    uint16_t letter;
};

// The entries must stay in ascending order of character, because BaseLetter finds them by binary
// search.
constexpr BaseLetterPair kBaseLetters[] = {
#include "core/ZuBaseLetterTable.inc"
};

// A C-locale handle so number texts never follow the host's setlocale.
locale_t CLocale() noexcept {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Storage

int64_t ZuString::BlockSize(int64_t characters) noexcept {
    // Gives the bytes for a block: two per character plus 8 for the header, rounded up to a power
    // of two. Five characters need 18 bytes and get 32; four need exactly 16 and get 16, thanks to
    // the subtraction of 1 before the bits are smeared down. The count must include the
    // terminator. A count above kMaxBlock answers INT64_MAX, so the caller's limit check fails
    // instead of the arithmetic overflowing.
    if (characters < 0) characters = 0;
    if (characters > kMaxBlock) return INT64_MAX;
    uint64_t bytes = static_cast<uint64_t>(characters) * 2u + 8u;
    bytes -= 1;
    bytes |= bytes >> 1;
    bytes |= bytes >> 2;
    bytes |= bytes >> 4;
    bytes |= bytes >> 8;
    bytes |= bytes >> 16;
    bytes |= bytes >> 32;
    return static_cast<int64_t>(bytes + 1);
}

ZuString::Buffer* ZuString::NewBuffer(int64_t characters) {
    const int64_t bytes = BlockSize(characters);
    if (bytes > kMaxBlock) ZuRaiseOutOfMemory();
    void* block = std::malloc(static_cast<size_t>(bytes));
    if (!block) ZuRaiseOutOfMemory();
    auto* buffer = static_cast<Buffer*>(block);
    buffer->capacity = static_cast<int32_t>(bytes);
    // The memory comes raw from malloc, so the atomic counter has to be constructed in place. It
    // starts at 1, the reference that BecomeBuffer hands to a string.
    new (&buffer->references) std::atomic<int32_t>(1);
    return buffer;
}

// Takes over the buffer's reference and writes the terminator, so the buffer needs room for length
// + 1 units. The previous text is not released here: the string must hold no buffer, or the caller
// must have dropped it first.
void ZuString::BecomeBuffer(Buffer* buffer, int32_t length) noexcept {
    text_ = buffer->Characters();
    length_ = length;
    literal_ = 0;
    buffer->Characters()[length] = 0;
}

// A literal has no buffer and counts 0 references; buffered text counts at least 1.
int32_t ZuString::References() const noexcept {
    Buffer* b = SharedBuffer();
    return b ? b->references.load(std::memory_order_acquire) : 0;
}

int32_t ZuString::Capacity() const noexcept {
    Buffer* b = SharedBuffer();
    return b ? b->capacity : 0;
}

ZuString::ZuString(const char16_t* wide) : ZuString() {
    if (wide) InitFromWide(wide);
}

ZuString::ZuString(const char16_t* wide, int32_t count) : ZuString() {
    if (!wide || count <= 0) return;
    Buffer* b = NewBuffer(count + 1);
    std::memcpy(b->Characters(), wide, static_cast<size_t>(count) * 2);
    BecomeBuffer(b, count);
}

ZuString ZuString::CopyOf(const char* text) {
    ZuString s;
    if (text) s.InitFromText(text);
    return s;
}

ZuString ZuString::FromChar(char16_t c) {
    ZuString s;
    Buffer* b = NewBuffer(2);
    b->Characters()[0] = c;
    s.BecomeBuffer(b, 1);
    return s;
}

// Like the other Init functions, this overwrites the fields without releasing a buffer, so it is
// meant for a string that holds none yet.
void ZuString::InitFromText(const char* text) {
    if (!text) { Empty(); return; }
    int32_t n = static_cast<int32_t>(std::strlen(text));
    Buffer* b = NewBuffer(n + 1);
    char16_t* out = b->Characters();
    for (int32_t i = 0; i < n; ++i) out[i] = Widen(text[i]);
    BecomeBuffer(b, n);
}

void ZuString::InitFromWideText(const wchar_t* text) {
    if (!text) { Empty(); return; }
    // wchar_t holds whole code points here; those beyond U+FFFF take a surrogate pair.
    int32_t n = 0;
    // This counting pass must use the same test as the writing pass below, or the buffer would be
    // sized wrongly.
    for (const wchar_t* p = text; *p; ++p) {
        uint32_t c = static_cast<uint32_t>(*p);
        n += (c >= 0x10000 && c < 0x110000) ? 2 : 1;
    }
    Buffer* b = NewBuffer(n + 1);
    char16_t* out = b->Characters();
    int32_t o = 0;
    for (const wchar_t* p = text; *p; ++p) {
        uint32_t c = static_cast<uint32_t>(*p);
        if (c >= 0x10000 && c < 0x110000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits give 0xD83D and its low ten bits
            // 0xDE00.
            c -= 0x10000;
            out[o++] = static_cast<char16_t>(0xD800 + (c >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out[o++] = static_cast<char16_t>(c);
        }
    }
    BecomeBuffer(b, n);
}

void ZuString::InitFromWide(const char16_t* wide) {
    if (!wide) { Empty(); return; }
    int32_t n = 0;
    while (wide[n]) ++n;
    Buffer* b = NewBuffer(n + 1);
    std::memcpy(b->Characters(), wide, static_cast<size_t>(n) * 2);
    BecomeBuffer(b, n);
}

// Only the pointer is kept, so the text must outlive this string and the copies that share it.
// Null becomes the empty text.
void ZuString::SetLiteral(const char* text) noexcept {
    if (!text) text = kEmptyText;
    text_ = text;
    length_ = static_cast<int32_t>(std::strlen(text));
    literal_ = 1;
}

// Overwrites the target without releasing what it held. The count goes up before the pointer is
// handed over; relaxed order is enough, since this string already holds a reference that keeps the
// block alive.
void ZuString::CopyTo(ZuString& target) const noexcept {
    if (Buffer* b = SharedBuffer()) b->references.fetch_add(1, std::memory_order_relaxed);
    target.text_ = text_;
    target.length_ = length_;
    target.literal_ = literal_;
}

void ZuString::AssignLiteral(const char* text) noexcept {
    Release();
    SetLiteral(text);
}

void ZuString::Clear() noexcept { Release(); }

// ---------------------------------------------------------------------------------------------
// Writing

void ZuString::Reserve(int64_t n) {
    // The request never falls below the present text and its terminator, so Reserve(length_ + 1)
    // is the way to ask for a private writable copy without growth.
    if (n < int64_t{length_} + 1) n = int64_t{length_} + 1;
    if (IsLiteral()) {
        const int32_t m = length_;
        const char* lit = static_cast<const char*>(text_);
        Buffer* b = NewBuffer(n);
        char16_t* out = b->Characters();
        for (int32_t i = 0; i < m; ++i) out[i] = Widen(lit[i]);
        BecomeBuffer(b, m);
        return;
    }
    Buffer* b = SharedBuffer();
    // A sole holder grows in place. The power-of-two sizes keep reallocations rare when text is
    // appended piece by piece, but a reallocation may move the block, so pointers into the old
    // text are stale afterwards.
    if (b->references.load(std::memory_order_acquire) <= 1) {
        const int64_t need = BlockSize(n);
        if (b->capacity < need) {
            if (need > kMaxBlock) ZuRaiseOutOfMemory();
            void* grown = std::realloc(b, static_cast<size_t>(need));
            if (!grown) ZuRaiseOutOfMemory(); // the old block stays as it was
            b = static_cast<Buffer*>(grown);
            b->capacity = static_cast<int32_t>(need);
            text_ = b->Characters();
        }
        return;
    }
    const int32_t m = length_;
    // Other strings still read the shared block, so it is copied, not changed. The new buffer is
    // obtained before the old reference is dropped; if that throws, this string is unchanged.
    Buffer* nb = NewBuffer(n);
    std::memcpy(nb->Characters(), b->Characters(), static_cast<size_t>(m) * 2);
    DropBuffer(b);
    BecomeBuffer(nb, m);
}

// Works like Reserve but rounds only to a multiple of 8 bytes, for text that will not grow
// further. With an 8-byte header, 5 units take 24 bytes here, against 32 from BlockSize. A private
// block that is already large enough is kept, even when it is larger than asked.
void ZuString::ReserveExact(int64_t n) {
    if (n < int64_t{length_} + 1) n = int64_t{length_} + 1;
    if (n > (kMaxBlock - static_cast<int64_t>(sizeof(Buffer))) / 2) ZuRaiseOutOfMemory();
    const int64_t bytes = (n * 2 + static_cast<int64_t>(sizeof(Buffer)) + 7) & ~int64_t{7};
    Buffer* old = SharedBuffer();
    if (old && old->references.load(std::memory_order_acquire) <= 1 && old->capacity >= bytes) return;
    auto* b = static_cast<Buffer*>(std::malloc(static_cast<size_t>(bytes)));
    if (!b) ZuRaiseOutOfMemory(); // the old text stays as it was
    b->capacity = static_cast<int32_t>(bytes);
    new (&b->references) std::atomic<int32_t>(1);
    const int32_t m = length_;
    if (old) std::memcpy(b->Characters(), old->Characters(), static_cast<size_t>(m) * 2);
    else for (int32_t i = 0; i < m; ++i) b->Characters()[i] = Widen(static_cast<const char*>(text_)[i]);
    if (old) DropBuffer(old);
    BecomeBuffer(b, m);
}

// Expects a private buffer with room for n + 1 units, which means a Reserve before it; it checks
// neither. The characters up to n must already be written.
void ZuString::SetLength(int32_t n) noexcept {
    length_ = n;
    WritableText()[n] = 0;
}

void ZuString::Append(const ZuString& other) {
    int32_t n = other.length_;
    if (n <= 0) return;
    // Appending a string to itself would read the source while Reserve may move it, so a copy
    // serves as the source.
    if (&other == this) {
        ZuString copy(other);
        Append(copy);
        return;
    }
    Reserve(int64_t{length_} + n + 1);
    char16_t* out = WritableText() + length_;
    if (other.IsLiteral()) {
        const char* lit = static_cast<const char*>(other.text_);
        for (int32_t i = 0; i < n; ++i) out[i] = Widen(lit[i]);
    } else {
        std::memcpy(out, other.text_, static_cast<size_t>(n) * 2);
    }
    SetLength(length_ + n);
}

void ZuString::AppendText(const char* text) {
    if (!text) return;
    Append(ZuString(text));
}

void ZuString::AppendWide(const char16_t* wide, int32_t count) {
    if (!wide || count <= 0) return;
    // The source may lie inside this string's own buffer.
    if (!IsLiteral() && wide >= WideText() && wide <= WideText() + length_) {
        ZuString copy(wide, count);
        Append(copy);
        return;
    }
    // The sum is taken in 64 bits, so two long texts cannot wrap it before the size check sees it.
    Reserve(int64_t{length_} + count + 1);
    std::memcpy(WritableText() + length_, wide, static_cast<size_t>(count) * 2);
    SetLength(length_ + count);
}

void ZuString::AppendChar(char16_t c) {
    // The common case of a private buffer with room needs no Reserve.
    if (!IsLiteral()) {
        Buffer* b = SharedBuffer();
        // The 12 bytes are the 8-byte header, the new character and the terminator. With 10
        // characters in a 32-byte block, 20 + 12 just fits; with 11 the slow path grows the block.
        // A shared block also goes the slow way, where Reserve copies it.
        if (b->references.load(std::memory_order_acquire) == 1 &&
            static_cast<int64_t>(length_) * 2 + 12 <= b->capacity) {
            char16_t* text = WritableText();
            text[length_] = c;
            text[++length_] = 0;
            return;
        }
    }
    AppendWide(&c, 1);
}

void ZuString::AppendRepeated(char16_t c, int32_t count) {
    if (count <= 0) return;
    Reserve(int64_t{length_} + count + 1);
    char16_t* out = WritableText() + length_;
    for (int32_t i = 0; i < count; ++i) out[i] = c;
    SetLength(length_ + count);
}

void ZuString::Insert(int32_t index, const ZuString& other) {
    int32_t n = other.length_;
    if (n <= 0) return;
    if (&other == this) {
        ZuString copy(other);
        Insert(index, copy);
        return;
    }
    // An index past the end appends and a negative one inserts at the front.
    if (index > length_) index = length_;
    if (index < 0) index = 0;
    Reserve(int64_t{length_} + n + 1);
    char16_t* text = WritableText();
    // The tail moves first, with memmove because the ranges may overlap. Inserting "XY" at 1 in
    // "abc" moves "bc" to index 3, then fills the gap to give "aXYbc". The old terminator is not
    // moved; SetLength writes a new one.
    std::memmove(text + index + n, text + index, static_cast<size_t>(length_ - index) * 2);
    for (int32_t i = 0; i < n; ++i) text[index + i] = other.At(i);
    SetLength(length_ + n);
}

void ZuString::InsertWideChar(int32_t index, char16_t c) {
    char16_t buf[2] = {c, 0};
    Insert(index, ZuString(buf, 1));
}

void ZuString::Remove(int32_t index, int32_t count) {
    if (index < 0 || index >= length_) return;
    // Comparing with the remaining length, not adding index and count, keeps a huge count from
    // overflowing; such a count removes everything from index on.
    if (count > length_ - index) count = length_ - index;
    if (count <= 0) return;
    // No more room is needed, but the text must be private and 16-bit before it is shifted.
    Reserve(length_ + 1);
    char16_t* text = WritableText();
    std::memmove(text + index, text + index + count, static_cast<size_t>(length_ - index - count) * 2);
    SetLength(length_ - count);
}

int32_t ZuString::ReplaceChar(char16_t c, const ZuString& replacement) {
    // The replacement may be this very string, so a copy is held while the text changes.
    ZuString rep(replacement);
    int32_t count = 0;
    int32_t i = Find(c, 0);
    while (i >= 0) {
        Remove(i, 1);
        Insert(i, rep);
        ++count;
        // The search goes on behind the inserted text, so a replacement that contains c is not
        // replaced again.
        i = Find(c, i + rep.Length());
    }
    return count;
}

// Matches come from FindString, which ignores ASCII case, and an empty search text finds nothing.
// Replacing "a" by "aa" in "aba" gives "aabaa" and returns 2, because inserted text is skipped.
int32_t ZuString::Replace(const ZuString& find, const ZuString& replacement) {
    ZuString what(find), rep(replacement);
    int32_t count = 0;
    int32_t i = FindString(what, 0);
    while (i >= 0) {
        Remove(i, what.Length());
        Insert(i, rep);
        ++count;
        i = FindString(what, i + rep.Length());
    }
    return count;
}

// Runs through the pairs in order, pass after pass, until a whole pass replaces nothing, and
// returns the total. With "aa" to "a", "aaaa" becomes "aa" in the first pass (2 replacements), "a"
// in the second (1), and the third finds nothing: the result is 3. Entries without a partner in
// the other list are ignored.
int32_t ZuString::ReplaceRepeated(const ZuStringList& search, const ZuStringList& replacements) {
    const int32_t pairs = std::min(search.Count(), replacements.Count());
    const ZuString original(*this);
    // Some pairs never settle, such as "x" to "X", which matches its own result because case is
    // ignored. The pass and length limits end such a run; the text is put back before the
    // exception leaves.
    auto runaway = [&] {
        *this = original;
        ZuRaise(ZuException::Failure, "The replacements do not come to an end.");
    };
    int32_t total = 0;
    for (int32_t pass = 0;; ++pass) {
        int32_t count = 0;
        for (int32_t i = 0; i < pairs; ++i) {
            // An empty search text is skipped, as it has nothing to match.
            if (search[i].IsEmpty()) continue;
            count += Replace(search[i], replacements[i]);
            if (Length() > kMaxReplacedLength) runaway();
        }
        total += count;
        if (count == 0) return total;
        if (pass + 1 >= kMaxReplacePasses) runaway();
    }
}

namespace {
template <char16_t (*Fold)(char16_t) noexcept>
ZuString Folded(const ZuString& from) {
    const int32_t n = from.Length();
    if (n == 0) return ZuString();
    ZuString s;
    s.Reserve(n + 1);
    char16_t* out = s.WritableText();
    for (int32_t i = 0; i < n; ++i) out[i] = Fold(from.At(i));
    s.SetLength(n);
    return s;
}
} // namespace

ZuString ZuString::ToUpper() const { return Folded<FoldUpper>(*this); }
ZuString ZuString::ToLower() const { return Folded<FoldLower>(*this); }

void ZuString::TrimLeft() {
    int32_t i = 0;
    while (i < length_ && At(i) <= 32) ++i;
    // Text of nothing but blanks is released outright. Any character up to 32 counts as blank
    // here, so tabs, line ends and other controls go too.
    if (i == length_) { Clear(); return; }
    Remove(0, i);
}

void ZuString::TrimRight() {
    int32_t n = length_;
    while (n > 0 && At(n - 1) <= 32) --n;
    if (n == 0) { Clear(); return; }
    Remove(n, length_ - n);
}

void ZuString::Trim() {
    // Both ends are found before anything is cut, so the text is copied once and not shifted
    // twice.
    int32_t a = 0, b = length_;
    while (a < b && At(a) <= 32) ++a;
    while (b > a && At(b - 1) <= 32) --b;
    if (a == b) { Clear(); return; }
    if (a == 0 && b == length_) {
        // Trimming writes: a literal becomes a 16-bit buffer even when nothing is cut.
        Reserve(length_ + 1);
        return;
    }
    *this = Mid(a, b - a);
}

ZuString ZuString::Trimmed() const {
    ZuString s(*this);
    s.Trim();
    return s;
}

void ZuString::ControlsToSpaces() {
    // Looks first, so that text without controls is neither copied nor detached from the strings
    // it shares its buffer with.
    bool any = false;
    for (int32_t i = 0; i < length_ && !any; ++i) any = At(i) < 32;
    if (!any) return;
    Reserve(length_ + 1);
    char16_t* text = WritableText();
    for (int32_t i = 0; i < length_; ++i)
        if (text[i] <= 32) text[i] = 32;
}

namespace {
// Compacts the text in place: the write index o never passes the read index i, so no unread
// character is overwritten. The predicate runs again on characters the first scan has seen, so its
// answer must depend on the character alone.
template <typename Drop>
void RemoveWhere(ZuString& s, Drop drop) {
    bool any = false;
    for (int32_t i = 0; i < s.Length() && !any; ++i) any = drop(s.At(i));
    if (!any) return;
    s.Reserve(s.Length() + 1);
    char16_t* text = s.WritableText();
    int32_t o = 0;
    for (int32_t i = 0; i < s.Length(); ++i)
        if (!drop(text[i])) text[o++] = text[i];
    s.SetLength(o);
}
} // namespace

void ZuString::RemoveControls() {
    // Tab (9) and line feed (10) stay, while carriage return (13) goes. A zero character is kept
    // as well.
    RemoveWhere(*this, [](char16_t c) { return (c >= 1 && c <= 8) || (c >= 11 && c <= 31); });
}

void ZuString::RemoveWhiteSpace() {
    RemoveWhere(*this, [](char16_t c) { return c <= 32; });
}

void ZuString::Filter(const ZuCharFilter::Interface& filter) {
    RemoveWhere(*this, [&filter](char16_t c) { return !filter.Accepts(c); });
}

// Both assignments build the new text before releasing the old one: the buffer may view
// this string's own characters (ToASCII, ToWide).
void ZuString::AssignFromByteBuffer(const ZuSharedBuffer& buffer) {
    const uint8_t* data = buffer.Data();
    // The text ends at the first zero byte or at the buffer's size, whichever comes first, so the
    // buffer needs no terminator.
    int32_t n = 0, size = buffer.Size();
    while (n < size && data[n]) ++n;
    if (n == 0) { Clear(); return; }
    Buffer* b = NewBuffer(n + 1);
    for (int32_t i = 0; i < n; ++i) b->Characters()[i] = Widen(static_cast<char>(data[i]));
    Release();
    BecomeBuffer(b, n);
}

void ZuString::AssignFromUTF16Buffer(const ZuSharedBuffer& buffer) {
    const uint8_t* data = buffer.Data();
    int32_t units = buffer.Size() / 2, n = 0;
    // Units are put together from bytes, low byte first, which works for data at any alignment. An
    // odd last byte is ignored: 5 bytes hold 2 units.
    auto unit = [data](int32_t i) { return static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    while (n < units && unit(n)) ++n;
    if (n == 0) { Clear(); return; }
    Buffer* b = NewBuffer(n + 1);
    for (int32_t i = 0; i < n; ++i) b->Characters()[i] = unit(i);
    Release();
    BecomeBuffer(b, n);
}

ZuString ZuString::FromUTF16Buffer(const ZuSharedBuffer& buffer) {
    ZuString s;
    s.AssignFromUTF16Buffer(buffer);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Reading

int32_t ZuString::Find(char16_t c, int32_t start) const noexcept {
    // A negative start searches from the beginning, and one past the end finds nothing. The match
    // is exact, unlike FindString.
    if (start < 0) start = 0;
    for (int32_t i = start; i < length_; ++i)
        if (At(i) == c) return i;
    return -1;
}

int32_t ZuString::FindLast(char16_t c, int32_t start) const noexcept {
    // Searches backwards from start, that position included. A start past the end is pulled back
    // to the last character; in an empty text that is -1, so the loop does not run.
    if (start < 0) return -1;
    if (start >= length_) start = length_ - 1;
    for (int32_t i = start; i >= 0; --i)
        if (At(i) == c) return i;
    return -1;
}

int32_t ZuString::FindString(const ZuString& text, int32_t start) const noexcept {
    int32_t n = text.length_;
    // Empty search text is never found, which callers that loop over matches rely on: a match of
    // length 0 would not move them forward.
    if (n == 0 || start > length_) return -1;
    if (start < 0) start = 0;
    for (int32_t i = start; i + n <= length_; ++i) {
        int32_t k = 0;
        while (k < n && FoldLower(At(i + k)) == FoldLower(text.At(k))) ++k;
        if (k == n) return i;
    }
    return -1;
}

ZuString ZuString::Mid(int32_t index, int32_t count) const {
    if (index < 0) return ZuString();
    // Asking for more than is left gives what is left; an index at or past the end makes the count
    // zero or negative and yields an empty string.
    if (count > length_ - index) count = length_ - index;
    if (count <= 0) return ZuString();
    // The whole text needs no new buffer: the copy shares this one or points to the same literal.
    if (index == 0 && count == length_) return *this;
    ZuString s;
    Buffer* b = NewBuffer(count + 1);
    char16_t* out = b->Characters();
    for (int32_t i = 0; i < count; ++i) out[i] = At(index + i);
    s.BecomeBuffer(b, count);
    return s;
}

ZuString ZuString::Concat(const ZuString& other) const {
    if (length_ + other.length_ == 0) return ZuString();
    ZuString s;
    // Room for both parts is reserved at once, so neither Append has to grow the block.
    s.Reserve(int64_t{length_} + other.length_ + 1);
    s.Append(*this);
    s.Append(other);
    return s;
}

ZuString ZuString::ConcatText(const char* text, const ZuString& other) { return ZuString(text).Concat(other); }

ZuString ZuString::ConcatDotted(const ZuString& first, const ZuString& second) {
    ZuString s;
    // The 2 extra units are the dot and the terminator.
    s.Reserve(int64_t{first.length_} + second.length_ + 2);
    s.Append(first);
    s.AppendChar('.');
    s.Append(second);
    return s;
}

void ZuString::Split(char16_t separator, ZuStringList& list) const {
    // Leading separators are skipped, while empty items between separators are kept and a trailing
    // separator adds none. Splitting ",,a,,b," at the comma appends "a", an empty string and "b".
    int32_t i = 0;
    while (i < length_ && At(i) == separator) ++i;
    while (i < length_) {
        int32_t s = Find(separator, i);
        if (s < 0) {
            list.Append(Mid(i, length_ - i));
            return;
        }
        list.Append(Mid(i, s - i));
        i = s + 1;
    }
}

// Unlike the single-character form, a leading separator gives an empty first item: "::a::" split
// at "::" appends an empty string and "a". Separators match without regard to ASCII case, and an
// empty separator leaves the text as one item. Items are added to what the list already holds.
void ZuString::Split(const ZuString& separator, ZuStringList& list) const {
    if (length_ == 0) return;
    int32_t b = 0;
    do {
        int32_t c = FindString(separator, b);
        if (c < 0) {
            list.Append(Mid(b, length_ - b));
            return;
        }
        list.Append(Mid(b, c - b));
        b = c + separator.length_;
    } while (b < length_);
}

// ASCII case is folded first, so texts that differ only in that case get the same hash. Each
// character is reduced to its low byte, sign-extended and shifted by its index: "Ab" gives 0x61 ^
// (0x62 << 1) = 0xA5, just as "ab" does.
int32_t ZuString::Hash() const noexcept {
    int32_t L = length_;
    if (L <= 0) return 0;
    auto v = [this](int32_t i) -> uint32_t {
        char16_t c = FoldLower(At(i));
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c & 0xFF)));
    };
    uint32_t h = 0;
    if (L < 16) {
        for (int32_t i = 0; i < L; ++i) h ^= v(i) << i;
    } else {
        // Long text is only sampled, at every fourth index below m: 20 characters give m = 5 and
        // use indexes 0 and 4. Equal hashes therefore say little about equality.
        int32_t m = std::min(L / 4, 8);
        for (int32_t i = 0; i < m; i += 4) h ^= v(i) << i;
    }
    return static_cast<int32_t>(h);
}

// Adds up, for each run of ASCII letters in this text, the longest beginning of that run found
// anywhere in other, ignoring case. "Low Pass" against "Lowpass filter" scores 3 + 4 = 7. The
// order matters: "ab" against "b" scores 0, because no beginning of "ab" occurs there, while "b"
// against "ab" scores 1.
int32_t ZuString::MatchScore(const ZuString& other) const noexcept {
    int32_t score = 0;
    int32_t i = 0;
    while (i < length_) {
        if (!IsAsciiLetter(At(i))) { ++i; continue; }
        int32_t end = i;
        while (end < length_ && IsAsciiLetter(At(end))) ++end;
        int32_t best = 0;
        // The search stops once the whole run has matched, since no later position can do better.
        for (int32_t j = 0; j < other.length_ && best < end - i; ++j) {
            int32_t k = 0;
            while (i + k < end && j + k < other.length_ && FoldUpper(At(i + k)) == FoldUpper(other.At(j + k))) ++k;
            best = std::max(best, k);
        }
        score += best;
        i = end;
    }
    return score;
}

// ---------------------------------------------------------------------------------------------
// Comparison

char16_t ZuString::BaseLetter(char16_t c) noexcept {
    // Characters below 0xC0 return without a search, and one with no table entry is its own base
    // letter.
    if (c < 0xC0) return c;
    const BaseLetterPair* begin = kBaseLetters;
    const BaseLetterPair* end = kBaseLetters + sizeof(kBaseLetters) / sizeof(kBaseLetters[0]);
    const BaseLetterPair* p = std::lower_bound(begin, end, c, [](const BaseLetterPair& e, char16_t x) { return e.character < x; });
    return (p != end && p->character == c) ? p->letter : c;
}

namespace {
// Must widen as Widen does, so that literal and buffered forms of one text compare equal.
inline char16_t Unit(const char* p) noexcept { return static_cast<char16_t>(static_cast<int8_t>(*p)); }
inline char16_t Unit(const char16_t* p) noexcept { return *p; }

// Both texts end in a zero unit and the loop stops at the first zero of either side, so
// it reads by pointer without bounds checks.
template <bool NoCase, typename A, typename B>
int32_t CompareUnits(const A* a, const B* b, int32_t n) noexcept {
    for (; n > 0; --n, ++a, ++b) {
        char16_t x = Unit(a);
        char16_t y = Unit(b);
        // Only characters from 0xC0 up can have a base letter: ASCII never reaches the table.
        if (x >= 0xC0) x = ZuString::BaseLetter(x);
        if (y >= 0xC0) y = ZuString::BaseLetter(y);
        // Folding comes after the base-letter step, so a base letter that is a capital is folded
        // too.
        if (NoCase) {
            x = FoldLower(x);
            y = FoldLower(y);
        }
        // The sign tells the order and the size is the distance of the two units. When one text
        // ends first its zero unit differs from the other's character, so the shorter text sorts
        // first.
        if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
        if (x == 0) return 0;
    }
    return 0;
}

template <bool NoCase>
int32_t CompareImpl(const ZuString& a, int32_t i, const ZuString& b, int32_t j, int32_t n) noexcept {
    // A start outside the text reads as its end.
    static const char kEnd[1] = {0};
    // A start equal to the length is allowed, as it points at the terminator.
    const bool aEnd = i < 0 || i > a.Length(), bEnd = j < 0 || j > b.Length();
    const char* al = aEnd ? kEnd : (a.IsLiteral() ? a.LiteralText() + i : nullptr);
    const char* bl = bEnd ? kEnd : (b.IsLiteral() ? b.LiteralText() + j : nullptr);
    const char16_t* aw = al ? nullptr : a.WideText() + i;
    const char16_t* bw = bl ? nullptr : b.WideText() + j;
    // Choosing the character types once, out here, keeps the test for literal storage out of the
    // comparing loop.
    if (al) return bl ? CompareUnits<NoCase>(al, bl, n) : CompareUnits<NoCase>(al, bw, n);
    return bl ? CompareUnits<NoCase>(aw, bl, n) : CompareUnits<NoCase>(aw, bw, n);
}
} // namespace

int32_t ZuString::Compare(const ZuString& a, int32_t i, const ZuString& b, int32_t j, int32_t count) noexcept {
    return CompareImpl<false>(a, i, b, j, count);
}

int32_t ZuString::CompareNoCase(const ZuString& a, int32_t i, const ZuString& b, int32_t j, int32_t count) noexcept {
    return CompareImpl<true>(a, i, b, j, count);
}

// Equality is exact: neither case nor base letters are folded, so two strings can give 0 from
// Compare and still be unequal here.
bool ZuString::operator==(const ZuString& other) const noexcept {
    if (length_ != other.length_) return false;
    // With equal lengths, the same pointer means the same literal or a shared buffer, so the
    // characters need no look.
    if (text_ == other.text_) return true;
    for (int32_t i = 0; i < length_; ++i)
        if (At(i) != other.At(i)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Conversions to bytes

ZuSharedBuffer ZuString::ToNarrow(bool zeroTerminated) const {
    // The terminator needs no write, because Allocate returns zeroed bytes.
    ZuSharedBuffer out = ZuSharedBuffer::Allocate(length_ + (zeroTerminated ? 1 : 0));
    uint8_t* d = out.Data();
    for (int32_t i = 0; i < length_; ++i) d[i] = static_cast<uint8_t>(BaseLetter(At(i)) & 0xFF);
    return out;
}

ZuSharedBuffer ZuString::ToASCII(bool zeroTerminated) const {
    // A literal is viewed, not copied; its own zero byte serves as the terminator.
    if (IsLiteral()) return ZuSharedBuffer::External(text_, length_ + (zeroTerminated ? 1 : 0));
    return ToNarrow(zeroTerminated);
}

ZuSharedBuffer ZuString::ToWide(bool zeroTerminated) const {
    int32_t units = length_ + (zeroTerminated ? 1 : 0);
    // The result views this string's buffer without holding a reference to it, so it may be used
    // only while the string lives and is not changed. A literal has no 16-bit text to view and
    // gets a real copy.
    if (!IsLiteral()) return ZuSharedBuffer::External(text_, units * 2);
    ZuSharedBuffer out = ZuSharedBuffer::Allocate(units * 2);
    auto* d = reinterpret_cast<char16_t*>(out.Data());
    for (int32_t i = 0; i < length_; ++i) d[i] = At(i);
    return out;
}


ZuSharedBuffer ZuString::ToUTF8(bool zeroTerminated) const {
    // The worst case once (3 bytes a unit; a pair gives 4 for 2), then trimmed once.
    ZuSharedBuffer out = ZuSharedBuffer::Allocate(length_ * 3 + 1);
    uint8_t* d = out.Data();
    int32_t n = 0;
    ZuUTF8::Encode(*this, [&](uint32_t byte) { d[n++] = static_cast<uint8_t>(byte); });
    // The extra byte allocated above is still zero, so lengthening n by 1 yields the terminator.
    out.Resize(n + (zeroTerminated ? 1 : 0));
    return out;
}

uint32_t ZuString::ToTag() const noexcept {
    // The first character goes into the lowest byte: "abcd" gives 0x64636261. Shorter text leaves
    // the upper bytes zero, and characters after the fourth are ignored.
    uint32_t tag = 0;
    for (int32_t i = 0; i < 4 && i < length_; ++i) {
        uint32_t byte = IsLiteral() ? static_cast<uint8_t>(static_cast<const char*>(text_)[i]) : (At(i) & 0xFF);
        tag |= byte << (8 * i);
    }
    return tag;
}

void ZuString::AppendUTF8To(char* out, size_t outSize) const noexcept {
    if (!out || outSize == 0) return;
    // The buffer must already hold text, since output starts at its terminator. Bytes that do not
    // fit are dropped and one is kept for the zero: with outSize 8 and "abc" in place, 4 more
    // bytes go in.
    size_t used = ::strnlen(out, outSize - 1);
    ZuUTF8::Encode(*this, [&](uint32_t byte) {
        if (used + 1 < outSize) out[used++] = static_cast<char>(byte);
    });
    out[used] = 0;
}

// Decoding as the system's UTF-8 codec does: a zero byte ends the text, stray bytes are
// dropped, a broken sequence gives U+0001 in place of itself and the byte that broke it, a
// sequence cut off at the end is dropped, the byte-order mark vanishes.
ZuString ZuString::FromUTF8(const char* bytes, int32_t count) {
    ZuString s;
    if (!bytes) return s;
    // A negative count means the text is zero-terminated.
    size_t n = count < 0 ? std::strlen(bytes) : static_cast<size_t>(count);
    if (n == 0) return s;
    if (n > static_cast<size_t>(kMaxBlock)) ZuRaiseOutOfMemory();
    // The buffer allows one unit per input byte, so the decoder must not yield more units than the
    // bytes fed to it.
    s.Reserve(static_cast<int64_t>(n) + 1);
    char16_t* out = s.WritableText();
    int32_t o = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + n;
    ZuUTF8::Decoder decoder;
    while (p < end) {
        int k = decoder.Feed(*p++, out + o);
        if (k < 0) break;
        o += k;
    }
    if (o == 0) return ZuString();
    s.SetLength(o);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Numbers

ZuString ZuString::FromUnsigned(uint64_t value, int32_t base, int32_t width, char16_t pad) {
    static const char kDigits[] = "0123456789ABCDEF";
    // A base outside 2 to 16 falls back to 10, since there are 16 digit characters.
    if (base < 2 || base > 16) base = 10;
    if (width < 0) width = 0;
    if (width > 62) width = 62;
    char16_t buf[64];
    int32_t n = 0;
    // Digits come out lowest first and are reversed below. The loop runs at least once, so 0 gives
    // "0"; 64 places hold even the longest case, a 64-bit value in base 2. For example, 255 in
    // base 16 with width 4 and pad '0' gives "00FF".
    do {
        buf[n++] = static_cast<char16_t>(kDigits[value % static_cast<uint64_t>(base)]);
        value /= static_cast<uint64_t>(base);
    } while (value && n < 64);
    ZuString s;
    int32_t pads = width > n ? width - n : 0;
    s.Reserve(pads + n + 1);
    s.AppendRepeated(pad, pads);
    char16_t* out = s.WritableText() + s.Length();
    for (int32_t i = 0; i < n; ++i) out[i] = buf[n - 1 - i];
    s.SetLength(s.Length() + n);
    return s;
}

ZuString ZuString::FromInteger(int64_t value, int32_t base, int32_t width, char16_t pad) {
    if (value >= 0) return FromUnsigned(static_cast<uint64_t>(value), base, width, pad);
    // Negating as unsigned also works for the lowest 64-bit value, whose magnitude no int64_t can
    // hold.
    uint64_t magnitude = 0 - static_cast<uint64_t>(value);
    ZuString s("-");
    // The width covers the digits only and the sign stands before the padding: -5 with width 3 and
    // pad '0' gives "-005".
    s.Append(FromUnsigned(magnitude, base, width, pad));
    return s;
}

ZuString ZuString::FromInt(int32_t value, int32_t base, int32_t width, char16_t pad) {
    return FromInteger(static_cast<int64_t>(value), base, width, pad);
}

ZuString ZuString::FromUInt16(uint16_t value) { return FromUnsigned(value, 10, 0, ' '); }

ZuString ZuString::FromHex8(uint32_t value) {
    return FromInteger(static_cast<int64_t>(static_cast<int32_t>(value)), 16, 8, '0');
}

int ZuNumberText::FormatDouble(char* out, size_t size, double value, int32_t precision, char conversion) noexcept {
    char format[16];
    // Builds the real format first: precision 2 with 'f' becomes "%.02f".
    std::snprintf(format, sizeof format, "%%.0%d%c", precision, conversion);
    // uselocale changes the locale of the calling thread alone, and the former one is put back
    // before returning. The result is snprintf's: the length the full text would have, which can
    // exceed size.
    locale_t old = uselocale(CLocale());
    int n = std::snprintf(out, size, format, value);
    uselocale(old);
    return n;
}

double ZuNumberText::ParseDouble(const char* text, size_t* consumed) noexcept {
    char* end = nullptr;
    double v = strtod_l(text, &end, CLocale());
    // When no number stands at the start, strtod_l leaves end at text, so consumed is 0 and the
    // value 0.
    if (consumed) *consumed = static_cast<size_t>(end - text);
    return v;
}

ZuString ZuString::FromDouble(double value, int32_t precision) {
    if (precision < 0) precision = 0;
    if (precision > 99) precision = 99;
    char buf[512];
    // Below 10 the precision counts decimals, from 10 on significant digits: 0.5 gives "0.50" with
    // precision 2 but "0.5" with precision 10. The largest double in 'f' form has 309 digits
    // before the point, which fits the buffer.
    ZuNumberText::FormatDouble(buf, sizeof buf, value, precision, precision < 10 ? 'f' : 'g');
    return CopyOf(buf);
}

ZuString ZuString::Printf(const char* format, ...) {
    char buf[8192];
    va_list args;
    va_start(args, format);
    locale_t old = uselocale(CLocale());
    // Longer output is cut to 8191 characters.
    std::vsnprintf(buf, sizeof buf, format, args);
    uselocale(old);
    va_end(args);
    return CopyOf(buf);
}

double ZuString::ToDouble() const noexcept {
    // atof semantics over the base-letter bytes, in the C locale.
    char small[128];
    char* text = small;
    // Up to 127 characters fit the stack buffer with their terminator; longer text uses the heap
    // and reads as 0 if that fails.
    if (length_ + 1 > static_cast<int32_t>(sizeof small)) text = static_cast<char*>(std::malloc(length_ + 1));
    if (!text) return 0;
    for (int32_t i = 0; i < length_; ++i) {
        char16_t c = IsLiteral() ? static_cast<uint8_t>(static_cast<const char*>(text_)[i]) : (BaseLetter(At(i)) & 0xFF);
        text[i] = static_cast<char>(c);
    }
    text[length_] = 0;
    double v = ZuNumberText::ParseDouble(text, nullptr);
    if (text != small) std::free(text);
    return v;
}

int64_t ZuString::ToInteger(int32_t base, int32_t* count) const noexcept {
    return ToIntegerAt(0, length_, base, count);
}

int64_t ZuString::ToIntegerAt(int32_t start, int32_t maxCount, int32_t base, int32_t* count) const noexcept {
    if (start < 0) start = 0;
    // The end is clamped without adding first, so a huge maxCount cannot overflow.
    int32_t end = start >= length_ ? start : (maxCount < length_ - start ? start + maxCount : length_);
    int32_t i = start;
    bool negative = false;
    if (i < end && At(i) == '-') {
        negative = true;
        ++i;
    }
    uint64_t value = 0;
    for (; i < end; ++i) {
        char16_t c = At(i);
        int32_t d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base != 10 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (base != 10 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else break;
        // Letters pass the tests above for any base but 10, so this check ends the number at a
        // digit too large for the base, such as '8' in base 8.
        if (d >= base) break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    // The count includes the minus sign: "-12x" in base 10 gives -12 and 3, and a lone "-" gives 0
    // and 1. Blanks and a plus sign are not accepted, so they end the number at once.
    if (count) *count = i - start;
    // The value builds up unsigned, so too many digits wrap around modulo 2^64 and the negation is
    // defined for every value.
    return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}
