// The markup language: what the document does with the tokenizer's elements and texts.
#include "styles/stml/ZuSTML.h"

#include "styles/stml/ZuSTMLAttributes.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "styles/stml/ZuSTMLTable.h"

#include <memory>

namespace {

using ZuSTMLAttributes::Is;

struct NamedIndex {
    const char* name;
    int32_t index;
};

constexpr NamedIndex kFonts[] = {{"b", 1},  {"i", 2},  {"s", 3},  {"l1", 4},
                                 {"l2", 5}, {"l3", 6}, {"l4", 7}, {"normal", 0}};
constexpr NamedIndex kColours[] = {{"cd", 0}, {"cred", 5}, {"cgreen", 6}, {"cblue", 7}, {"clight", 3}, {"cdark", 4}};
constexpr NamedIndex kAlignments[] = {{"left", 0}, {"center", 1}, {"right", 2}, {"justify", 3}};

template <size_t N>
int32_t Lookup(const NamedIndex (&table)[N], const ZuString& name) noexcept {
    for (const NamedIndex& e : table)
        if (Is(name, e.name)) return e.index;
    return -1;
}

int32_t Top(const ZuList<int32_t>& stack) noexcept { return stack.IsEmpty() ? -1 : stack[stack.Count() - 1]; }

} // namespace

void ZuSTMLItem::ReadAttributes(const ZuAttributeList& attributes) {
    ZuSTMLAttributes::ForEach(attributes, [this](const ZuString& n, const ZuString& v) { ReadItemAttribute(n, v); });
}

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
    if (!currentContainer) return nullptr;
    auto* p = new ZuSTMLParagraph();
    p->flags = static_cast<uint8_t>((alignment & 3) | (singleLineDefault ? ZuSTMLParagraph::SingleLine : 0));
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
    if (!last->text.IsEmpty() || last->object) {
        auto run = std::make_unique<ZuSTMLParagraph::Run>();
        currentParagraph->runs.Append(run.get());
        last = run.release();
    }
    last->font = Top(fontStack);
    last->color = Top(colorStack);
    last->inverse = inverseDepth > 0 ? 1 : 0;
}

void ZuSTML::AddInlineObject(ZuSTMLObject* object) {
    std::unique_ptr<ZuSTMLObject> held(object);
    if (!currentContainer) return;
    RefreshRun();
    ZuSTMLParagraph::Run* last = currentParagraph->runs[currentParagraph->runs.Count() - 1];
    last->text = ZuString(" ");
    last->object = held.release();
    RefreshRun();
}

bool ZuSTML::HandleText(const ZuString& incoming) {
    if (!currentContainer || incoming.IsEmpty()) return false;
    if (!currentParagraph && !BeginParagraph()) return false;
    ZuSTMLParagraph::Run* last = currentParagraph->runs[currentParagraph->runs.Count() - 1];
    if (currentParagraph->runs.Count() == 1 && last->text.IsEmpty() && !last->object) {
        ZuString text = incoming;
        text.TrimLeft();
        last->text.Append(text);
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
    auto* row = static_cast<ZuSTMLTableRow*>(currentContainer->AddChild(new ZuSTMLTableRow()));
    rowStack.Append(row);
    row->ReadAttributes(attributes);
    currentContainer = nullptr;
    currentParagraph = nullptr;
}

void ZuSTML::HandleCell(const ZuAttributeList& attributes, bool closing) {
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

void ZuSTML::HandleListItem(const ZuAttributeList& attributes, bool closing) {
    if (closing) {
        // Kept as the markup has always behaved: a stray "</li>" raises and ends the parse.
        rowStack.RemoveAt(rowStack.Count() - 1);
        EndRow();
        return;
    }
    if (!currentContainer) return;
    int32_t size = 2;
    ZuSTMLAttributes::ForEach(attributes, [&size](const ZuString& n, const ZuString& v) {
        if (Is(n, "size")) size = ZuSTMLAttributes::Decimal(v);
    });
    const char* bullet = size == 1 ? "bullet1" : size == 2 ? "bullet2" : "bullet3";
    auto* row = static_cast<ZuSTMLTableRow*>(currentContainer->AddChild(new ZuSTMLTableRow()));
    rowStack.Append(row);
    ZuSTMLTableCell* mark = row->AddCell(new ZuSTMLTableCell());
    mark->autosize = 1;
    mark->valign = ZuSTMLObject::VCenter;
    mark->AddChild(new ZuSTMLImage(ZuSTMLImage::StdIcon, ZuSTMLAttributes::StdIcon(ZuString(bullet))));
    currentContainer = row->AddCell(new ZuSTMLTableCell());
    currentParagraph = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Elements

void ZuSTML::ReplayTagSets(const ZuString& name, bool closing) {
    if (replaying.Count() >= MaxReplayDepth) return;
    for (int32_t s = 0; s < tagSets.Count(); ++s) {
        const TagSet* set = tagSets[s];
        if (ZuAttributes::CompareNames(set->name, name) != 0) continue;
        // A set that uses itself, directly or through others, is not replayed again.
        bool active = false;
        for (const TagSet* r : replaying) active = active || r == set;
        if (active) continue;
        replaying.Append(set);
        struct Pop {
            ZuList<const TagSet*>& list;
            ~Pop() { list.RemoveAt(list.Count() - 1); }
        } pop{replaying};
        const int32_t n = set->tags.Count();
        ZuAttributeList none;
        for (int32_t k = 0; k < n; ++k) {
            const RecordedTag* tag = set->tags[closing ? n - 1 - k : k];
            if (closing && tag->closing) continue;
            if (replayedTags >= MaxReplayedTags) return;
            ++replayedTags;
            if (closing) {
                HandleTag(tag->name, none, true);
            } else {
                ZuAttributeList attributes;
                attributes.AppendCopies(tag->attributes);
                HandleTag(tag->name, attributes, tag->closing != 0);
            }
        }
    }
}

bool ZuSTML::HandleTag(const ZuString& name, ZuAttributeList& attributes, bool closing) {
    if (Is(name, "tagset")) {
        if (closing) {
            recordingTagSet = nullptr;
            return false;
        }
        auto set = std::make_unique<TagSet>();
        ZuSTMLAttributes::ForEach(attributes, [&set](const ZuString& n, const ZuString& v) {
            if (Is(n, "name")) set->name = v;
        });
        tagSets.Append(set.get());
        recordingTagSet = set.release();
        return false;
    }
    if (recordingTagSet) {
        auto tag = std::make_unique<RecordedTag>();
        tag->name = name;
        tag->attributes.AppendCopies(attributes);
        tag->closing = closing ? 1 : 0;
        recordingTagSet->tags.Append(tag.get());
        tag.release();
        return false;
    }
    int32_t index = Lookup(kFonts, name);
    if (index >= 0) {
        PushFont(index, closing);
        return false;
    }
    index = Lookup(kColours, name);
    if (index >= 0) {
        PushColor(index, closing);
        return false;
    }
    if (Is(name, "ci")) {
        inverseDepth += closing ? -1 : 1;
        if (currentContainer) RefreshRun();
        return false;
    }
    index = Lookup(kAlignments, name);
    if (index >= 0) {
        SetAlignment(index, attributes, closing);
        return false;
    }
    if (Is(name, "p")) {
        if (closing) currentParagraph = nullptr;
        else if (currentContainer) BeginParagraph()->ReadAttributes(attributes);
        return false;
    }
    if (Is(name, "tr")) {
        HandleRow(attributes, closing);
        return false;
    }
    if (Is(name, "td")) {
        HandleCell(attributes, closing);
        return false;
    }
    if (!closing && currentContainer) {
        if (Is(name, "img")) {
            auto image = std::make_unique<ZuSTMLImage>();
            image->ReadAttributes(attributes);
            AddInlineObject(image.release());
            return false;
        }
        ZuSTMLObject* object = nullptr;
        if (Is(name, "hline")) object = new ZuSTMLLine();
        else if (Is(name, "rectangle")) object = new ZuSTMLRectangle();
        else if (Is(name, "indicator")) object = new ZuSTMLIndicator();
        if (object) {
            currentContainer->AddChild(object);
            object->ReadAttributes(attributes);
            if (Is(name, "hline")) currentParagraph = nullptr;
            return false;
        }
    }
    if (Is(name, "li")) {
        HandleListItem(attributes, closing);
        return false;
    }
    ReplayTagSets(name, closing);
    return false;
}
