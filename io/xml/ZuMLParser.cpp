#include "io/xml/ZuMLParser.h"

#include "core/ZuException.h"
#include "io/ZuStreamTextReader.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Entities

namespace {
const ZuXMLEntities::Entry kEntries[] = {
    {'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {10, "#10"},
};

char16_t FoldASCII(char16_t c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c; }

// "&name;" of an entry.
ZuString EntityText(const ZuXMLEntities::Entry& entry) {
    ZuString s("&");
    s.AppendText(entry.name);
    s.AppendChar(';');
    return s;
}
} // namespace

struct ZuXMLEntities::Lookup {
    uint8_t flags[256];
    ZuString strings[256];
};

ZuXMLEntities::ZuXMLEntities() noexcept
    : count_(static_cast<int32_t>(sizeof kEntries / sizeof kEntries[0])), entries_(kEntries) {}

void ZuXMLEntities::BuildLookup() {
    if (lookup_) return;
    auto* lookup = new Lookup();
    std::memset(lookup->flags, 0, sizeof lookup->flags);
    for (int32_t i = 0; i < count_; ++i) {
        char16_t c = entries_[i].character;
        lookup->flags[c] = 1;
        lookup->strings[c] = EntityText(entries_[i]);
    }
    lookup_ = lookup;
}

void ZuXMLEntities::FreeLookup() noexcept {
    delete lookup_;
    lookup_ = nullptr;
}

ZuString ZuXMLEntities::EscapeByTable(const ZuString& text) const {
    const int32_t n = text.Length();
    int32_t first = 0;
    if (const char16_t* wide = text.WideText()) {
        // The usual case, a value with nothing to escape, scanned without a call per unit.
        while (first < n && (wide[first] >= 256 || !lookup_->flags[wide[first]])) ++first;
    } else {
        while (first < n) {
            char16_t c = text.At(first);
            if (c < 256 && lookup_->flags[c]) break;
            ++first;
        }
    }
    if (first == n) return text;
    ZuString out;
    out.Reserve(n + n / 4 + 16);
    for (int32_t i = 0; i < first; ++i) out.AppendChar(text.At(i));
    for (int32_t i = first; i < n; ++i) {
        char16_t c = text.At(i);
        if (c < 256 && lookup_->flags[c]) out.Append(lookup_->strings[c]);
        else out.AppendChar(c);
    }
    return out;
}

ZuString ZuXMLEntities::Encode(const ZuString& text) const {
    if (lookup_) return EscapeByTable(text);
    // Entry by entry in table order: the ampersands an entry adds are never escaped again.
    ZuString out(text);
    for (int32_t i = 0; i < count_; ++i) {
        if (out.Find(entries_[i].character) < 0) continue;
        out.ReplaceChar(entries_[i].character, EntityText(entries_[i]));
    }
    return out;
}

int32_t ZuXMLEntities::DecodeInPlace(char16_t* text, int32_t n, int32_t from) const noexcept {
    // One pass: what the replace-in-place reading gives, in linear time (never longer, so the
    // writing index never passes the reading one).
    int32_t w = from, i = from;
    while (i < n) {
        char16_t c = text[i];
        if (c != '&') {
            text[w++] = c;
            ++i;
            continue;
        }
        int32_t match = -1, length = 0;
        for (int32_t e = 0; e < count_ && match < 0; ++e) {
            const char* name = entries_[e].name;
            int32_t k = 0;
            while (name[k] && i + 1 + k < n && FoldASCII(text[i + 1 + k]) == static_cast<char16_t>(name[k])) ++k;
            if (!name[k]) {
                match = e;
                length = k;
            }
        }
        if (match < 0) {
            text[w++] = '&';
            ++i;
            continue;
        }
        text[w++] = entries_[match].character;
        i += 1 + length + 1; // the name and the one character taken for its ';'
    }
    return w;
}

ZuString ZuXMLEntities::Decode(const ZuString& text) const {
    const int32_t n = text.Length();
    int32_t at = text.Find('&');
    if (at < 0) return text;
    ZuString out;
    out.Reserve(n + 1);
    char16_t* o = out.WritableText();
    for (int32_t i = 0; i < n; ++i) o[i] = text.At(i);
    out.SetLength(DecodeInPlace(o, n, at));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Input

void ZuMLParser::Input::SetDelimiters(const char* separators, const char* specials) noexcept {
    for (int32_t c = 0; c < 256; ++c) classes[c] = c <= 32 ? Separator : Ordinary;
    auto mark = [this](const char* set, uint8_t kind) {
        if (!set) return;
        for (const char* p = set; *p; ++p) {
            int v = static_cast<signed char>(*p);
            classes[v < 0 ? -v : v] = kind;
        }
    };
    mark(separators, Separator);
    mark(specials, Special);
}

void ZuMLParser::Input::SetLine(const ZuString& text) {
    line = text;
    position = 0;
    atEnd = false;
    View();
}

void ZuMLParser::Input::View() noexcept {
    // The literal form keeps 8-bit characters: the scanning loops want 16-bit units.
    if (line.IsLiteral() && line.Length() > 0) line.Reserve(line.Length() + 1);
    text_ = line.WideText();
    length_ = text_ ? line.Length() : 0;
}

bool ZuMLParser::Input::NextLine() {
    bool got = false;
    if (reader) {
        got = reader->ReadLine(line);
        View();
        position = 0;
    }
    if (!got) atEnd = true;
    return got;
}

bool ZuMLParser::Input::SkipBlanks(bool& skipped) {
    for (;;) {
        while (position < length_ && text_[position] <= 32) {
            ++position;
            skipped = true;
        }
        if (position < length_) return true;
        skipped = true; // the end of a line is blank
        if (!NextLine()) return false;
    }
}

ZuString ZuMLParser::Input::ReadToken() {
    if (!Fill() || !SkipSeparators()) return ZuString();
    char16_t c = text_[position];
    if (ClassOf(c) == Special) return ZuString::FromChar(c);
    int32_t start = position;
    while (position < length_ && ClassOf(text_[position]) == Ordinary) ++position;
    ZuString token(text_ + start, position - start);
    if (position < length_ && ClassOf(text_[position]) == Separator) ++position;
    return token;
}

char16_t ZuMLParser::Input::NextNonBlank() {
    for (;;) {
        while (position < length_) {
            char16_t c = text_[position++];
            if (c > 32) return c;
        }
        if (!NextLine()) return 0;
    }
}

namespace {
// A new string of room for n units (n > 0), to be ended by SetLength: sized once, for the
// values and texts that a tree keeps as they are.
inline char16_t* NewText(ZuString& s, int32_t n) {
    s.ReserveExact(n + 1);
    return s.WritableText();
}

// Collects the pieces of a text that spans lines in the input's buffer, which keeps its room
// from one text to the next.
class Pieces {
public:
    explicit Pieces(std::u16string& buffer) noexcept : text_(buffer) { text_.clear(); }
    void Space() { text_.push_back(u' '); }
    void Add(const char16_t* p, int32_t n) { text_.append(p, static_cast<size_t>(n)); }
    bool IsEmpty() const noexcept { return text_.empty(); }
    // The text in one string, its entities decoded when entities is given.
    ZuString Take(const ZuXMLEntities* entities = nullptr) const {
        const auto n = static_cast<int32_t>(text_.size());
        if (n == 0) return ZuString();
        ZuString out;
        char16_t* o = NewText(out, n);
        std::memcpy(o, text_.data(), static_cast<size_t>(n) * sizeof(char16_t));
        const size_t ampersand = entities ? text_.find(u'&') : std::u16string::npos;
        out.SetLength(ampersand == std::u16string::npos ? n
                                                        : entities->DecodeInPlace(o, n, static_cast<int32_t>(ampersand)));
        return out;
    }

private:
    std::u16string& text_;
};
} // namespace

ZuString ZuMLParser::Input::Collapse(char16_t delimiter, bool strict, const ZuXMLEntities* entities) {
    // Blanks and the ends of lines before the first character that is not blank.
    bool lead = false;
    for (;;) {
        while (position < length_ && text_[position] <= 32) {
            ++position;
            lead = true;
        }
        if (position < length_) break;
        lead = true; // the end of a line is blank
        if (!NextLine()) {
            if (strict) RaiseSyntax("No ending delimiter found.");
            return ZuString();
        }
    }
    // The usual text lies on this line: collapsed (and decoded) straight into its one string.
    const int32_t start = position;
    int32_t end = start;
    // A blank delimiter is skipped with the blanks: only the general reading keeps that.
    if (delimiter <= 32) end = length_;
    while (end < length_ && text_[end] != delimiter) ++end;
    if (end == length_) return CollapseLines(delimiter, strict, lead, entities);
    position = end + 1;
    if (end == start) return lead ? ZuString(" ") : ZuString();
    ZuString out;
    char16_t* o = NewText(out, end - start + 1);
    int32_t w = 0, ampersand = -1;
    if (lead) o[w++] = ' ';
    bool blank = false;
    for (int32_t i = start; i < end; ++i) {
        const char16_t c = text_[i];
        if (c <= 32) {
            blank = true;
            continue;
        }
        if (blank) {
            o[w++] = ' ';
            blank = false;
        }
        if (c == '&' && ampersand < 0) ampersand = w;
        o[w++] = c;
    }
    if (blank) o[w++] = ' ';
    if (entities && ampersand >= 0) w = entities->DecodeInPlace(o, w, ampersand);
    out.SetLength(w);
    return out;
}

ZuString ZuMLParser::Input::CollapseLines(char16_t delimiter, bool strict, bool lead, const ZuXMLEntities* entities) {
    Pieces text(pieces_);
    bool carried = lead;
    for (;;) {
        bool skipped = carried;
        carried = false;
        if (!SkipBlanks(skipped)) {
            if (strict) RaiseSyntax("No ending delimiter found.");
            return text.Take(entities);
        }
        if (text_[position] == delimiter) {
            ++position;
            if (!skipped) return text.Take(entities);
            if (text.IsEmpty()) return ZuString(" ");
            text.Space();
            return text.Take(entities);
        }
        if (skipped || !text.IsEmpty()) text.Space();
        int32_t start = position;
        while (position < length_ && text_[position] > 32 && text_[position] != delimiter) ++position;
        text.Add(text_ + start, position - start);
        if (position < length_ && text_[position] == delimiter) {
            ++position;
            return text.Take(entities);
        }
    }
}

ZuString ZuMLParser::Input::ReadText(char16_t delimiter) { return Collapse(delimiter, false); }

ZuString ZuMLParser::Input::ReadUntil(char16_t delimiter, bool collapse) {
    if (!Fill()) return ZuString();
    if (collapse) return Collapse(delimiter, true);
    return ReadUntilDecoded(delimiter, nullptr);
}

ZuString ZuMLParser::Input::ReadUntilDecoded(char16_t delimiter, const ZuXMLEntities* entities) {
    // The usual value lies on this line: one string, decoded in place.
    const int32_t start = position;
    int32_t end = start, ampersand = -1;
    while (end < length_ && text_[end] != delimiter) {
        if (text_[end] == '&' && ampersand < 0) ampersand = end - start;
        ++end;
    }
    if (end < length_) {
        position = end + 1;
        const int32_t n = end - start;
        if (n == 0) return ZuString();
        ZuString out;
        char16_t* o = NewText(out, n);
        std::memcpy(o, text_ + start, static_cast<size_t>(n) * sizeof(char16_t));
        out.SetLength(entities && ampersand >= 0 ? entities->DecodeInPlace(o, n, ampersand) : n);
        return out;
    }
    // Across lines, which join without a separator.
    Pieces text(pieces_);
    for (;;) {
        int32_t from = position;
        while (position < length_ && text_[position] != delimiter) ++position;
        if (position < length_) {
            ++position;
            text.Add(text_ + from, position - 1 - from);
            break;
        }
        text.Add(text_ + from, position - from);
        if (!NextLine()) RaiseSyntax("No ending delimiter found.");
    }
    return text.Take(entities);
}

ZuString ZuMLParser::Input::ReadUntilSequence(const char* sequence) {
    if (!Fill()) return ZuString();
    const int32_t m = static_cast<int32_t>(std::strlen(sequence));
    Pieces text(pieces_);
    for (;;) {
        bool skipped = false;
        if (!SkipBlanks(skipped)) RaiseSyntax("No ending delimiter found.");
        int32_t start = position;
        while (position < length_ && text_[position] > 32) ++position;
        // The first occurrence of the sequence inside this word.
        int32_t found = -1;
        for (int32_t k = start; k + m <= position && found < 0; ++k) {
            int32_t j = 0;
            while (j < m && text_[k + j] == static_cast<char16_t>(sequence[j])) ++j;
            if (j == m) found = k;
        }
        int32_t end = found < 0 ? position : found;
        if (end > start) {
            if (!text.IsEmpty()) text.Space();
            text.Add(text_ + start, end - start);
        }
        if (found >= 0) {
            position = found + m;
            return text.Take();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Parser

// The names of one parse, each kept once: elements and attributes repeat their names all
// through a document, and the items then share one text instead of allocating their own.
class ZuMLParser::NameTable {
public:
    // The kept text of the n units at p, or (a name too long, or the table full) spare set to
    // a new text of them.
    const ZuString& Get(const char16_t* p, int32_t n, uint32_t h, ZuString& spare) {
        if (n > kMaxLength) return spare = ZuString(p, n);
        for (uint32_t i = h & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            Slot& slot = slots_[i];
            if (slot.name.IsEmpty()) {
                if (count_ >= kMaxEntries) return spare = ZuString(p, n);
                slot.name = ZuString(p, n);
                slot.hash = h;
                ++count_;
                return slot.name;
            }
            if (slot.hash == h && slot.name.Length() == n && Same(slot.name.WideText(), p, n)) return slot.name;
        }
    }

private:
    // Names are short: a loop beats the library call.
    static bool Same(const char16_t* a, const char16_t* b, int32_t n) noexcept {
        for (int32_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    // Small enough for the stack: a large block here would make the allocator sort its free
    // lists on every load.
    static constexpr uint32_t kSlots = 256;
    static constexpr int32_t kMaxEntries = 192;
    static constexpr int32_t kMaxLength = 64;
    struct Slot {
        ZuString name;
        uint32_t hash = 0;
    };
    Slot slots_[kSlots];
    int32_t count_ = 0;
};

namespace {
// The attributes of the element being read, handed to the handler in a list sized once.
class PendingAttributes {
public:
    PendingAttributes() = default;
    PendingAttributes(const PendingAttributes&) = delete;
    PendingAttributes& operator=(const PendingAttributes&) = delete;
    ~PendingAttributes() {
        for (ZuAttribute* a : items_) delete a;
    }
    int32_t Count() const noexcept { return static_cast<int32_t>(items_.size()); }
    void Add(const ZuString& name, ZuString&& value) {
        items_.push_back(nullptr); // the slot first: a failing allocation leaks nothing
        items_.back() = new ZuAttribute(name, std::move(value));
    }
    // Into list, which is empty.
    void MoveTo(ZuAttributeList& list) {
        if (items_.empty()) return;
        list.Reserve(Count());
        for (ZuAttribute* a : items_) list.Append(a);
        items_.clear();
    }

private:
    std::vector<ZuAttribute*> items_;
};
} // namespace

// ReadToken for names: the same reading, the text taken from the parse's name table.
const ZuString& ZuMLParser::ReadName(Input& input, NameTable& table, ZuString& spare) {
    if (!input.Fill() || !input.SkipSeparators()) return spare = ZuString();
    const char16_t* text = input.text_;
    int32_t& position = input.position;
    const int32_t length = input.length_;
    char16_t c = text[position];
    if (input.ClassOf(c) == Input::Special) return spare = ZuString::FromChar(c);
    const int32_t start = position;
    uint32_t h = 2166136261u;
    while (position < length && input.ClassOf(text[position]) == Input::Ordinary) {
        h = (h ^ text[position]) * 16777619u;
        ++position;
    }
    const ZuString& name = table.Get(text + start, position - start, h, spare);
    if (position < length && input.ClassOf(text[position]) == Input::Separator) ++position;
    return name;
}

ZuMLParser::~ZuMLParser() = default;

bool ZuMLParser::OnText(const ZuString&) { return false; }

void ZuMLParser::RaiseSyntax(const char* specific) {
    ZuString message = ZuTranslate("Invalid file contents. ");
    message.Append(ZuTranslate(specific));
    throw ZuException(ZuString(), message, ZuException::StreamError);
}

bool ZuMLParser::Parse(Input& input) {
    input.SetDelimiters(nullptr, "<>\"/!=");
    input.View();
    const ZuXMLEntities entities;
    NameTable names;
    ZuString spareElement, spareAttribute;
    PendingAttributes pending;
    ZuAttributeList attributes;
    int32_t count = 0;
    for (;;) {
        ZuString text = input.Collapse('<', false, &entities);
        if (!text.IsEmpty() && OnText(text)) break;
        if (input.atEnd) break;
        char16_t c = input.NextSpecial();
        if (c == 0) {
            const ZuString& name = ReadName(input, names, spareElement);
            if (name.IsEmpty()) RaiseSyntax("No element name found.");
            bool closing = false;
            for (;;) {
                char16_t s = input.NextSpecial();
                if (s == '/') {
                    if (input.NextSpecial() != '>') RaiseSyntax("Invalid element finishing sequence.");
                    pending.MoveTo(attributes);
                    ZuAttributes::SortAsInserted(attributes);
                    if (OnElement(name, attributes, false)) return true;
                    attributes.DeleteAll(false);
                    closing = true;
                    break;
                }
                if (s == '>') break;
                if (s != 0) RaiseSyntax("Special character found where attribute expected.");
                const ZuString& a = ReadName(input, names, spareAttribute);
                if (a.Length() == 1 && a.At(0) == '?') {
                    if (input.NextSpecial() != '>') RaiseSyntax("Invalid special element sequence.");
                    closing = true;
                    break;
                }
                if (input.NextSpecial() != '=') RaiseSyntax("Invalid character found where attribute expected.");
                ZuString value;
                char16_t quote = input.NextSpecial();
                if (quote == '"') {
                    if (input.Fill()) value = input.ReadUntilDecoded('"', &entities);
                } else if (quote == 0 && input.Peek() == '\'') {
                    // Values in apostrophes, as other writers of XML put them.
                    ++input.position;
                    if (input.Fill()) value = input.ReadUntilDecoded('\'', &entities);
                } else {
                    value = entities.Decode(input.ReadToken());
                }
                if (pending.Count() >= MaxAttributes) RaiseSyntax("An element has too many attributes.");
                pending.Add(a, std::move(value));
            }
            pending.MoveTo(attributes);
            if (name.At(0) != '?') {
                ZuAttributes::SortAsInserted(attributes);
                if (OnElement(name, attributes, closing)) return true;
            } else if (input.reader) {
                ZuAttributes::SortAsInserted(attributes);
                for (const ZuAttribute* pair : attributes)
                    if (ZuString::CompareNoCase(pair->name, ZuString("encoding")) == 0) {
                        input.reader->SetCodec(ZuEncoding::GetCodec(pair->value));
                        break;
                    }
            }
            attributes.DeleteAll(false);
        } else if (c == '/') {
            const ZuString& name = ReadName(input, names, spareElement);
            if (input.NextSpecial() != '>') RaiseSyntax("Invalid closing element syntax.");
            if (OnElement(name, attributes, true)) return true;
            attributes.DeleteAll(false);
        } else if (c == '!') {
            char16_t ch = input.NextNonBlank();
            if (ch == '-') {
                input.ReadUntilSequence("-->");
            } else if (ch == '[') {
                ZuString word = input.ReadText('[');
                ZuString body = input.ReadUntilSequence("]]>");
                if (ZuString::CompareNoCase(word, ZuString("CDATA")) == 0) {
                    body.Trim();
                    if (!body.IsEmpty()) OnText(body);
                }
            } else {
                input.ReadUntil('>', true);
            }
        }
        ++count;
    }
    return count > 0;
}
