// The markup language: what the document does with the tokenizer's elements and texts.
#include "styles/stml/ZuSTML.h"

#include "styles/stml/ZuSTMLAttributes.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "styles/stml/ZuSTMLTable.h"

#include <cstring>
#include <memory>

namespace {

using ZuSTMLAttributes::Is;

// The element vocabulary; the index is the font, colour or alignment.
enum class Element : uint8_t { None, TagSet, Font, Colour, Inverse, Alignment, P, Tr, Td, Img, HLine, Rectangle, Indicator, Li };

// What index means depends on kind: the number pushed on the font or colour stack, or the
// alignment value. The other kinds leave it 0 and do not read it.
struct NamedElement {
    const char* name;
    Element kind;
    int32_t index;
};

constexpr NamedElement kElements[] = {
    {"b", Element::Font, 1},          {"i", Element::Font, 2},          {"s", Element::Font, 3},
    {"l1", Element::Font, 4},         {"l2", Element::Font, 5},         {"l3", Element::Font, 6},
    {"l4", Element::Font, 7},         {"normal", Element::Font, 0},     {"cd", Element::Colour, 0},
    {"cred", Element::Colour, 5},     {"cgreen", Element::Colour, 6},   {"cblue", Element::Colour, 7},
    {"clight", Element::Colour, 3},   {"cdark", Element::Colour, 4},    {"ci", Element::Inverse, 0},
    {"left", Element::Alignment, 0},  {"center", Element::Alignment, 1}, {"right", Element::Alignment, 2},
    {"justify", Element::Alignment, 3}, {"p", Element::P, 0},           {"tr", Element::Tr, 0},
    {"td", Element::Td, 0},           {"img", Element::Img, 0},         {"hline", Element::HLine, 0},
    {"rectangle", Element::Rectangle, 0}, {"indicator", Element::Indicator, 0}, {"li", Element::Li, 0},
    {"tagset", Element::TagSet, 0},
};

// A name's length and first seven characters: one comparison finds the candidate.
constexpr uint64_t KeyOf(const char* lower, int32_t n) noexcept {
    // The length sits in the top byte and character i in byte i, so "li" gives 0x020000000000696C.
    // Names of up to seven characters are told apart by the key alone; longer ones share a key
    // when length and first seven characters agree.
    uint64_t key = static_cast<uint64_t>(n) << 56;
    for (int32_t i = 0; i < n && i < 7; ++i) key |= static_cast<uint64_t>(static_cast<unsigned char>(lower[i])) << (8 * i);
    return key;
}

constexpr int32_t Length(const char* s) noexcept {
    int32_t n = 0;
    while (s[n]) ++n;
    return n;
}

constexpr int32_t kElementCount = static_cast<int32_t>(sizeof(kElements) / sizeof(kElements[0]));

// The keys in an open-addressed table of 64 slots: a lookup is a multiply, a shift and
// mostly one comparison (elements are looked up for every tag of a text).
constexpr uint32_t SlotOf(uint64_t key) noexcept { return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 58); }

// Built at compile time. An index of -1 marks a free slot, and a name whose slot is taken moves on
// to the next free one, wrapping after 63. The table must never fill up, because a free slot is
// what ends both this search and the one in Classify.
struct ElementTable {
    uint64_t keys[64] = {};
    int8_t index[64] = {};
    constexpr ElementTable() {
        for (int8_t& i : index) i = -1;
        for (int32_t k = 0; k < kElementCount; ++k) {
            const uint64_t key = KeyOf(kElements[k].name, Length(kElements[k].name));
            uint32_t slot = SlotOf(key);
            while (index[slot] >= 0) slot = (slot + 1) & 63;
            keys[slot] = key;
            index[slot] = static_cast<int8_t>(k);
        }
    }
};
constexpr ElementTable kTable;

// Names are short ASCII words: anything longer or outside ASCII is none of them.
const NamedElement* Classify(const ZuString& name) noexcept {
    const int32_t n = name.Length();
    // The longest names, "rectangle" and "indicator", have nine characters. A longer element name
    // needs this limit raised, and the buffer below must keep room for its terminating zero.
    if (n == 0 || n > 9) return nullptr;
    char lower[16] = {};
    uint64_t key = static_cast<uint64_t>(n) << 56;
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = name.At(i);
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
        // Checked before the cast to char, which would cut a wide character down to one that might
        // match.
        if (c >= 0x80 || c == 0) return nullptr;
        lower[i] = static_cast<char>(c);
        if (i < 7) key |= static_cast<uint64_t>(c) << (8 * i);
    }
    // Follows the same path as the table's constructor, so a name that was pushed on from its slot
    // is still met before a free one.
    for (uint32_t slot = SlotOf(key); kTable.index[slot] >= 0; slot = (slot + 1) & 63) {
        if (kTable.keys[slot] != key) continue;
        const NamedElement& e = kElements[kTable.index[slot]];
        // Beyond seven characters the key is not proof: "rectangxx" has the key of "rectangle" and
        // fails here. The search ends at the first equal key, so two element names must not share
        // one.
        return n <= 7 || std::strcmp(e.name, lower) == 0 ? &e : nullptr;
    }
    return nullptr;
}

// An empty stack reads like the bottom entry that Clear puts there: -1, the default.
int32_t Top(const ZuList<int32_t>& stack) noexcept { return stack.IsEmpty() ? -1 : stack[stack.Count() - 1]; }

} // namespace

void ZuSTMLItem::ReadAttributes(const ZuAttributeList& attributes) {
    ZuSTMLAttributes::ForEach(attributes, [this](const ZuString& n, const ZuString& v) { ReadItemAttribute(n, v); });
}

// Answers false for a name it does not know, so that a derived reader can try its own names after
// these. "fillalpha" is hexadecimal and keeps the low byte: "80" gives 128.
bool ZuSTMLItem::ReadItemAttribute(const ZuString& n, const ZuString& v) {
    using namespace ZuSTMLAttributes;
    if (Is(n, "invert")) invert = Flag(v) ? 1 : 0;
    else if (Is(n, "fillalpha")) fillAlpha = static_cast<uint8_t>(Hex(v));
    else if (Is(n, "fill")) fill = Colour(v);
    else return false;
    return true;
}

void ZuSTMLParagraph::ReadAttributes(const ZuAttributeList& attributes) {
    using namespace ZuSTMLAttributes;
    // Runs after BeginParagraph has set the flags, so "singleline" overrides the document's
    // default in either direction while the alignment bits stay.
    ForEach(attributes, [this](const ZuString& n, const ZuString& v) {
        if (ReadItemAttribute(n, v)) return;
        if (!Is(n, "singleline")) return;
        if (ByteFlag(v)) flags = static_cast<uint8_t>(flags | SingleLine);
        else flags = static_cast<uint8_t>(flags & ~SingleLine);
    });
}

// ---------------------------------------------------------------------------------------------
// Paragraphs and runs

ZuSTMLParagraph* ZuSTML::BeginParagraph() {
    // There is no container between a row's start and its first cell, or between two cells, so
    // nothing can be opened there. Callers that use the result directly test currentContainer
    // first.
    if (!currentContainer) return nullptr;
    auto* p = new ZuSTMLParagraph();
    p->flags = static_cast<uint8_t>((alignment & 3) | (singleLineDefault ? ZuSTMLParagraph::SingleLine : 0));
    // Relies on a new paragraph already having one run. The same holds wherever the last run is
    // taken by Count() - 1.
    ZuSTMLParagraph::Run* first = p->runs[0];
    first->font = Top(fontStack);
    first->color = Top(colorStack);
    first->inverse = inverseDepth > 0 ? 1 : 0;
    currentContainer->AddChild(p);
    currentParagraph = p;
    return p;
}

void ZuSTML::RefreshRun() {
    if (!currentParagraph && !BeginParagraph()) return;
    ZuSTMLParagraph::Run* last = currentParagraph->runs[currentParagraph->runs.Count() - 1];
    // An empty last run is reused, so several formatting tags in a row leave one run and not a
    // trail of empty ones. For "a", an opening b and "b", the first run keeps "a" with font -1 and
    // a second gets font 1.
    if (!last->text.IsEmpty() || last->object) {
        auto run = std::make_unique<ZuSTMLParagraph::Run>();
        // The list has the run before the pointer lets go, so an exception from Append still
        // deletes it.
        currentParagraph->runs.Append(run.get());
        last = run.release();
    }
    last->font = Top(fontStack);
    last->color = Top(colorStack);
    last->inverse = inverseDepth > 0 ? 1 : 0;
}

void ZuSTML::AddInlineObject(ZuSTMLObject* object) {
    // Deletes the object when there is no container to put it in.
    std::unique_ptr<ZuSTMLObject> held(object);
    if (!currentContainer) return;
    RefreshRun();
    ZuSTMLParagraph::Run* last = currentParagraph->runs[currentParagraph->runs.Count() - 1];
    last->text = ZuString(" ");
    last->object = held.release();
    // Opens a fresh run behind the object; otherwise following text would be appended to the
    // object's own space.
    RefreshRun();
}

bool ZuSTML::HandleText(const ZuString& incoming) {
    if (!currentContainer || incoming.IsEmpty()) return false;
    if (!currentParagraph && !BeginParagraph()) return false;
    ZuSTMLParagraph::Run* last = currentParagraph->runs[currentParagraph->runs.Count() - 1];
    // Leading blanks are dropped only at the start of a paragraph. Formatting tags before the text
    // do not change that, as they reuse the first run; after an inline object there are more runs
    // and the blanks stay. Text that is all blanks leaves the run empty, so the next piece is
    // trimmed too.
    if (currentParagraph->runs.Count() == 1 && last->text.IsEmpty() && !last->object) {
        ZuString text = incoming;
        text.TrimLeft();
        last->text = text;
    } else if (last->text.IsEmpty()) {
        // The tokenizer's text is shared, not copied.
        last->text = incoming;
    } else {
        last->text.Append(incoming);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Formatting

void ZuSTML::PushFont(int32_t index, bool closing) {
    if (!closing) fontStack.Append(index);
    else if (fontStack.Count() > 1) fontStack.RemoveAt(fontStack.Count() - 1);
    if (currentContainer) RefreshRun();
}

void ZuSTML::PushColor(int32_t index, bool closing) {
    if (!closing) colorStack.Append(index);
    else if (colorStack.Count() > 1) colorStack.RemoveAt(colorStack.Count() - 1);
    if (currentContainer) RefreshRun();
}

void ZuSTML::SetAlignment(int32_t value, const ZuAttributeList& attributes, bool closing) {
    if (closing) {
        // Closing ends the paragraph but keeps the alignment, which holds for later paragraphs
        // until another alignment element or Clear changes it.
        currentParagraph = nullptr;
        return;
    }
    alignment = static_cast<uint8_t>(value);
    if (currentContainer) BeginParagraph()->ReadAttributes(attributes);
}

// ---------------------------------------------------------------------------------------------
// Rows, cells and list items

void ZuSTML::EndRow() {
    currentContainer = this;
    if (!rowStack.IsEmpty()) {
        ZuSTMLTableRow* top = rowStack[rowStack.Count() - 1];
        // A row opened inside a cell returns to that cell.
        currentContainer = top->cells.IsEmpty() ? nullptr : top->cells[top->cells.Count() - 1];
    }
    currentParagraph = nullptr;
}

void ZuSTML::HandleRow(const ZuAttributeList& attributes, bool closing) {
    if (closing) {
        if (rowStack.IsEmpty()) return;
        rowStack.RemoveAt(rowStack.Count() - 1);
        EndRow();
        return;
    }
    if (!currentContainer) return;
    if (rowStack.Count() >= MaxRowDepth) RaiseMarkup("The rows are nested too deeply.");
    // The container owns the row; the stack borrows the pointer while the row is open.
    auto* row = static_cast<ZuSTMLTableRow*>(currentContainer->AddChild(new ZuSTMLTableRow()));
    rowStack.Append(row);
    row->ReadAttributes(attributes);
    // Text and objects are dropped from here until a cell opens, since a row takes its content
    // through cells.
    currentContainer = nullptr;
    currentParagraph = nullptr;
}

void ZuSTML::HandleCell(const ZuAttributeList& attributes, bool closing) {
    // Works on the innermost open row. List items are on the same stack, so a td inside an li adds
    // a further cell to that item's row. An opening td needs no closing one before it.
    if (rowStack.IsEmpty()) return;
    ZuSTMLTableRow* row = rowStack[rowStack.Count() - 1];
    if (closing) {
        if (row->cells.IsEmpty()) return;
        currentContainer = nullptr;
        currentParagraph = nullptr;
        return;
    }
    ZuSTMLTableCell* cell = row->AddCell(new ZuSTMLTableCell());
    cell->ReadAttributes(attributes);
    currentContainer = cell;
    currentParagraph = nullptr;
}

// A list item is a row of two cells: a self-sizing one with the bullet icon, centred vertically,
// and one that becomes the current container for the item's content.
void ZuSTML::HandleListItem(const ZuAttributeList& attributes, bool closing) {
    if (closing) {
        // Kept as the markup has always behaved: a stray "</li>" raises and ends the parse.
        rowStack.RemoveAtChecked(rowStack.Count() - 1);
        EndRow();
        return;
    }
    if (!currentContainer) return;
    if (rowStack.Count() >= MaxRowDepth) RaiseMarkup("The rows are nested too deeply.");
    int32_t size = 2;
    ZuSTMLAttributes::ForEach(attributes, [&size](const ZuString& n, const ZuString& v) {
        if (Is(n, "size")) size = ZuSTMLAttributes::Decimal(v);
    });
    // Looked up once, at the first list item, and kept; a name missing from the icon list would
    // give index 0.
    static const int32_t bullets[3] = {ZuSTMLAttributes::StdIcon(ZuString("bullet1")),
                                       ZuSTMLAttributes::StdIcon(ZuString("bullet2")),
                                       ZuSTMLAttributes::StdIcon(ZuString("bullet3"))};
    // Size 1 takes the first bullet, 2 (also the default) the second, and any other number the
    // third.
    const int32_t bullet = bullets[size == 1 ? 0 : size == 2 ? 1 : 2];
    auto* row = static_cast<ZuSTMLTableRow*>(currentContainer->AddChild(new ZuSTMLTableRow()));
    rowStack.Append(row);
    ZuSTMLTableCell* mark = row->AddCell(new ZuSTMLTableCell());
    mark->autosize = 1;
    mark->valign = ZuSTMLObject::VCenter;
    mark->AddChild(new ZuSTMLImage(ZuSTMLImage::StdIcon, bullet));
    currentContainer = row->AddCell(new ZuSTMLTableCell());
    currentParagraph = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Elements

void ZuSTML::ReplayTagSets(const ZuString& name, bool closing) {
    if (replaying.Count() >= MaxReplayDepth) return;
    // Sets that share a name are all replayed, in the order they were defined. HandleTag does not
    // record tagset elements, so a replay can neither add nor remove sets while this loop runs.
    for (int32_t s = 0; s < tagSets.Count(); ++s) {
        const TagSet* set = tagSets[s];
        if (!ZuSTMLAttributes::SameName(set->name, name)) continue;
        // A set that uses itself, directly or through others, is not replayed again.
        bool active = false;
        for (const TagSet* r : replaying) active = active || r == set;
        if (active) continue;
        replaying.Append(set);
        // Takes the set off the list on every way out, including the return at the tag limit and
        // an exception from HandleTag.
        struct Pop {
            ZuList<const TagSet*>& list;
            ~Pop() { list.RemoveAt(list.Count() - 1); }
        } pop{replaying};
        const int32_t n = set->tags.Count();
        ZuAttributeList none;
        for (int32_t k = 0; k < n; ++k) {
            // A closing use undoes the set backwards: with b and cred recorded, opening replays b
            // then cred, and closing ends cred then b. Closing tags in the set have nothing to
            // undo and are skipped.
            const RecordedTag* tag = set->tags[closing ? n - 1 - k : k];
            if (closing && tag->closing) continue;
            if (replayedTags >= MaxReplayedTags) return;
            ++replayedTags;
            if (closing) {
                HandleTag(tag->name, none, true);
            } else {
                ZuAttributeList attributes;
                // HandleTag may change the list it is given, so it gets a copy and the recorded
                // attributes stay intact for the next use.
                attributes.AppendCopies(tag->attributes);
                HandleTag(tag->name, attributes, tag->closing != 0);
            }
        }
    }
}

bool ZuSTML::HandleTag(const ZuString& name, ZuAttributeList& attributes, bool closing) {
    const NamedElement* element = Classify(name);
    const Element kind = element ? element->kind : Element::None;
    // Tested before recording, so that the closing tagset can end it. An opening one met while
    // recording simply starts the next set.
    if (kind == Element::TagSet) {
        if (closing) {
            recordingTagSet = nullptr;
            return false;
        }
        auto set = std::make_unique<TagSet>();
        ZuSTMLAttributes::ForEach(attributes, [&set](const ZuString& n, const ZuString& v) {
            if (Is(n, "name")) set->name = v;
        });
        tagSets.Append(set.get());
        // A borrowed pointer: the list owns the set from here on.
        recordingTagSet = set.release();
        return false;
    }
    // Tags are stored instead of carried out while a set is open, and take effect when an element
    // with the set's name is used. Text is not recorded and still goes into the document.
    if (recordingTagSet) {
        auto tag = std::make_unique<RecordedTag>();
        tag->name = name;
        tag->attributes.AppendCopies(attributes);
        tag->closing = closing ? 1 : 0;
        recordingTagSet->tags.Append(tag.get());
        tag.release();
        return false;
    }
    switch (kind) {
    case Element::Font: PushFont(element->index, closing); return false;
    case Element::Colour: PushColor(element->index, closing); return false;
    case Element::Inverse:
        // A count and not a switch, so nested ci elements need as many closings; runs are inverse
        // while it is above zero.
        inverseDepth += closing ? -1 : 1;
        if (currentContainer) RefreshRun();
        return false;
    case Element::Alignment: SetAlignment(element->index, attributes, closing); return false;
    case Element::P:
        if (closing) currentParagraph = nullptr;
        else if (currentContainer) BeginParagraph()->ReadAttributes(attributes);
        return false;
    case Element::Tr: HandleRow(attributes, closing); return false;
    case Element::Td: HandleCell(attributes, closing); return false;
    case Element::Li: HandleListItem(attributes, closing); return false;
    case Element::Img:
    case Element::HLine:
    case Element::Rectangle:
    case Element::Indicator:
        // Their closing forms fall through to the tag sets.
        if (closing) break;
        if (!currentContainer) return false;
        if (kind == Element::Img) {
            auto image = std::make_unique<ZuSTMLImage>();
            image->ReadAttributes(attributes);
            // An image flows with the text as a run of the current paragraph, whereas the other
            // three objects become children of the container itself.
            AddInlineObject(image.release());
        } else {
            ZuSTMLObject* object = kind == Element::HLine       ? static_cast<ZuSTMLObject*>(new ZuSTMLLine())
                                   : kind == Element::Rectangle ? static_cast<ZuSTMLObject*>(new ZuSTMLRectangle())
                                                                : static_cast<ZuSTMLObject*>(new ZuSTMLIndicator());
            currentContainer->AddChild(object);
            object->ReadAttributes(attributes);
            // A line ends the paragraph, so following text starts below it. After a rectangle or
            // an indicator, text continues in the paragraph that was already open.
            if (kind == Element::HLine) currentParagraph = nullptr;
        }
        return false;
    default: break;
    }
    // Built-in elements have mostly returned by now, so a tag set named "b" would not be replayed.
    // A name that matches no set is ignored.
    if (!tagSets.IsEmpty()) ReplayTagSets(name, closing);
    return false;
}
