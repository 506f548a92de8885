#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "io/xml/ZuAttribute.h"

#include <cstdint>
#include <string>

class ZuStreamTextReader;

// The six entities of every XML text of the system, in the order that decoding and encoding
// follow; no other entity or character reference is recognised.
class ZuXMLEntities {
public:
    struct Entry {
        char16_t character;
        const char* name;
    };

    ZuXMLEntities() noexcept;
    ~ZuXMLEntities() { FreeLookup(); }
    ZuXMLEntities(const ZuXMLEntities&) = delete;
    ZuXMLEntities& operator=(const ZuXMLEntities&) = delete;

    // Each entity replaced by its character; the one character after a name is taken for the
    // ';' whatever it is. A decoded character is never decoded again.
    ZuString Decode(const ZuString& text) const;
    // The same over n units in place, from the first '&' at from; the decoded length.
    int32_t DecodeInPlace(char16_t* text, int32_t n, int32_t from) const noexcept;
    // Each character of the table replaced by its entity.
    ZuString Encode(const ZuString& text) const;
    // The 256-slot lookup that EscapeByTable uses; Encode uses it while it exists.
    void BuildLookup();
    void FreeLookup() noexcept;
    bool HasLookup() const noexcept { return lookup_ != nullptr; }
    ZuString EscapeByTable(const ZuString& text) const;

    int32_t Count() const noexcept { return count_; }
    const Entry& GetEntry(int32_t i) const noexcept { return entries_[i]; }

private:
    struct Lookup;
    int32_t count_;
    const Entry* entries_;
    Lookup* lookup_ = nullptr;
};

// The one markup tokenizer: reads a text line by line and reports elements and texts to the
// handler that derives from it.
class ZuMLParser : public ZuObject {
public:
    // Attributes one element may carry; more is taken for a hostile document.
    static constexpr int32_t MaxAttributes = 1 << 16;

    // The reader together with the parse state.
    class Input {
    public:
        enum Class : uint8_t { Ordinary = 0, Separator = 1, Special = 2 };

        Input() noexcept = default;
        explicit Input(ZuStreamTextReader* reader) noexcept : reader(reader) {}

        // Codes 0..32 and the separators become separators, the specials special, the rest
        // ordinary (a negative byte stands for its absolute value).
        void SetDelimiters(const char* separators, const char* specials) noexcept;
        // The current line to parse from its start (a parse without a reader reads only it).
        void SetLine(const ZuString& text);

        // Makes the position stand on a character, reading on when the line is used up.
        bool Fill() { return (length_ > 0 && position < length_) || NextLine(); }
        ZuString ReadToken();
        // The special character at the next character after separators, taken; 0 (nothing
        // taken) for an ordinary one or at the end.
        char16_t NextSpecial() {
            if (!Fill() || !SkipSeparators()) return 0;
            const char16_t c = text_[position];
            if (ClassOf(c) != Special) return 0;
            ++position;
            return c;
        }
        char16_t NextNonBlank();
        ZuString ReadText(char16_t delimiter);
        ZuString ReadUntil(char16_t delimiter, bool collapse);
        ZuString ReadUntilSequence(const char* sequence);

        ZuStreamTextReader* reader = nullptr;
        uint8_t classes[256] = {};
        ZuString line;
        int32_t position = 0;
        bool atEnd = false;

    private:
        friend class ZuMLParser;
        uint8_t ClassOf(char16_t c) const noexcept { return c < 256 ? classes[c] : static_cast<uint8_t>(Ordinary); }
        // Refreshes the view of the current line.
        void View() noexcept;
        // Moves on to the next line of the reader; false, with atEnd set, at the end.
        bool NextLine();
        // Skips separators (class 1) across lines; false at the end of the input.
        bool SkipSeparators() {
            for (;;) {
                while (position < length_ && ClassOf(text_[position]) == Separator) ++position;
                if (position < length_) return true;
                if (!NextLine()) return false;
            }
        }
        // Skips blanks (codes up to 32, line ends included) across lines; false at the end.
        bool SkipBlanks(bool& skipped);
        // The collapsing reader of ReadText and ReadUntil; strict raises at the end of input.
        // Entities are decoded in the result when entities is given.
        ZuString Collapse(char16_t delimiter, bool strict, const ZuXMLEntities* entities = nullptr);
        // Collapse over several lines, from a character that is not blank; lead tells whether
        // blanks came before it.
        ZuString CollapseLines(char16_t delimiter, bool strict, bool lead, const ZuXMLEntities* entities);
        // ReadUntil without collapsing, entities decoded when entities is given.
        ZuString ReadUntilDecoded(char16_t delimiter, const ZuXMLEntities* entities);
        // The character at the position, 0 at or past the end of the line.
        char16_t Peek() const noexcept { return position < length_ ? text_[position] : 0; }

        const char16_t* text_ = nullptr;
        int32_t length_ = 0;
        // The pieces of a text that spans lines.
        std::u16string pieces_;
    };

    ~ZuMLParser() override;

    // An element starts (closing clear) or ends; true stops parsing. The handler may take the
    // attributes over (the list is emptied afterwards either way).
    virtual bool OnElement(const ZuString& name, ZuAttributeList& attributes, bool closing) = 0;
    // A text with its white space collapsed and its entities decoded; true stops parsing.
    virtual bool OnText(const ZuString& text);

    // True when the handler asked to stop or any markup was met; false for plain text only.
    bool Parse(Input& input);

    // Raises "Invalid file contents. " followed by the specific text (each translated), code 256.
    [[noreturn]] static void RaiseSyntax(const char* specific);

private:
    class NameTable;
    // ReadToken for names, the text kept by the parse's name table (or by spare when the table
    // holds no more); valid until the parse ends or spare changes.
    static const ZuString& ReadName(Input& input, NameTable& table, ZuString& spare);
};
