#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuOwnedObject.h"
#include "core/ZuString.h"
#include "io/xml/ZuAttribute.h"
#include "io/xml/ZuXMLLimits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class ZuStream;
class ZuXMLItem;

// The owned children of an item in document order.
class ZuXMLItemList : public ZuOwnedList<ZuXMLItem, 2> {
public:
    ZuXMLItemList() noexcept = default;
    ZuXMLItemList(const ZuXMLItemList&) = delete;
    ZuXMLItemList& operator=(const ZuXMLItemList&) = delete;
    ~ZuXMLItemList();

    // Deletes every item unless keep is set; no storage is left.
    void Clear(bool keep = false);
    // Removes the item at index (deleting it unless keep is set) and links its neighbours;
    // a bad index raises "Index out of range.".
    void RemoveAt(int32_t index, bool keep = false);
};

// One element of an XML document: name, text, attributes sorted by name and ordered children.
// Element and attribute names compare with ZuString::CompareNoCase everywhere.
class ZuXMLItem {
public:
    ZuXMLItem() noexcept = default;
    explicit ZuXMLItem(const ZuString& name) : name_(name) {}
    // A child appended as the last one of parent (when parent is not null).
    ZuXMLItem(const ZuString& name, ZuXMLItem* parent);
    ~ZuXMLItem();
    ZuXMLItem(const ZuXMLItem&) = delete;
    ZuXMLItem& operator=(const ZuXMLItem&) = delete;

    // Name, text, links
    ZuString GetName() const { return name_; }
    ZuString GetText() const { return text_; }
    const ZuString& Name() const noexcept { return name_; }
    const ZuString& Text() const noexcept { return text_; }
    void SetName(const ZuString& name) { name_ = name; }
    void SetText(const ZuString& text) { text_ = text; }
    ZuXMLItem* GetParent() const noexcept { return parent_; }
    ZuXMLItem* GetNext() const noexcept { return next_; }
    ZuXMLItem* GetPrevious() const noexcept { return previous_; }
    int32_t GetDepth() const noexcept { return depth_; }

    // Children
    ZuXMLItemList& GetChildren() noexcept { return children_; }
    const ZuXMLItemList& GetChildren() const noexcept { return children_; }
    int32_t GetChildCount() const noexcept { return children_.Count(); }
    ZuXMLItem* GetChild(int32_t index) const noexcept { return children_[index]; }
    // Takes child over as the last child: parent, sibling links and depths set.
    ZuXMLItem* AppendChild(ZuXMLItem* child);
    void DeleteChildren();
    ZuXMLItem* FindSubItem(const ZuString& name) const;
    bool HasSubItem(const ZuString& name);
    ZuXMLItem* GetCachedSubItem() const;
    ZuXMLItem* GetRequiredSubItem(const ZuString& name) const;
    ZuXMLItem* GetOrAddSubItem(const ZuString& name);
    ZuXMLItem* FindSubItemByAttribute(const ZuString& name, const ZuString& attributeName, const ZuString& value);
    void RemoveSubItems(const ZuString& name);
    // Removes element from its parent, which deletes it with its children; an element without
    // a parent loses its children and is freed.
    static void Delete(ZuXMLItem* element);
    // Deletes attributes, text and children; the name and the links stay.
    void RemoveContent() { ClearContent(); }
    // Appends every descendant of that name (any case), depth first in document order; an
    // element nested in one of the same name comes after it. The item itself is not looked at.
    void CollectDescendants(const ZuString& name, ZuList<ZuXMLItem*, 2>& found) const;
    // The first child of that name whose attribute has that value (names and value in any
    // case), else a new last child with the attribute set.
    ZuXMLItem* GetOrAddSubItemByAttribute(const ZuString& name, const ZuString& attributeName, const ZuString& value);

    // Attributes
    const ZuAttributeList& GetAttributes() const noexcept { return attributes_; }
    ZuAttributeList& GetAttributes() noexcept { return attributes_; }
    void SetAttribute(const ZuString& name, const ZuString& value);
    void SetAttributeInt(const ZuString& name, int32_t value);
    void SetAttributeInt64(const ZuString& name, int64_t value);
    // 12 significant digits, the shorter of fixed and exponent notation.
    void SetAttributeDouble(const ZuString& name, double value);
    // Fixed notation with 6 decimals.
    void SetAttributeFloat(const ZuString& name, float value);
    ZuString GetAttribute(const ZuString& name, const ZuString& defaultValue) const;
    ZuString GetAttributeOrEmpty(const ZuString& name) const;
    bool HasAttribute(const ZuString& name);
    ZuString GetCachedAttribute() const;
    ZuString GetRequiredAttribute(const ZuString& name) const;
    void RemoveAttribute(const ZuString& name);

    // Copies
    // Takes source's name, text, attributes and a deep copy of its children; keeps its own links.
    void CopyFrom(const ZuXMLItem& source);
    // Sets parent and depth, then appends deep copies of source's children.
    void CopyChildren(const ZuXMLItem& source, ZuXMLItem* parent, int32_t depth);
    // Mixes other into this item, drawing from the process-wide random state; matched children
    // of other are removed from it.
    void Randomize(ZuXMLItem& other, bool deep);
    // The same with a draw of its own: each call steps a state and returns it.
    void Randomize(ZuXMLItem& other, bool deep, const std::function<uint32_t()>& draw);

    // An object attached by the item's user; Owned (2) deletes it with the item.
    void SetAttachment(int32_t kind, ZuObject* object) noexcept { attachment_.Set(kind, object); }
    ZuObject* GetAttachment() const noexcept { return attachment_.Get(); }
    int32_t GetAttachmentKind() const noexcept { return attachment_.GetMode(); }

    // Reading. Loading replaces attributes, text and children (the name stays unless the
    // document names it); on an error the item keeps what was built.
    // False when the stream holds no markup at all.
    bool LoadFromStream(ZuStream& stream);
    bool LoadFromStream(ZuStream& stream, const ZuXMLLimits::Bounds& bounds);
    void LoadFromFile(const ZuString& path);
    // A zlib-compressed document, or a plain one when the data is not compressed. A
    // compressed document refused by the bounds stays refused: it is not read again as plain.
    bool LoadAutoCompressed(ZuStream& stream);
    bool LoadAutoCompressed(ZuStream& stream, const ZuXMLLimits::Bounds& bounds);
    // Decodes this item's binary value (compressed or not) and loads target from it.
    void ReadEmbeddedDocument(ZuXMLItem& target, bool compressed) const;
    // Loads the document the clipboard holds under format. The item changes only when a whole
    // document was read: a missing format raises the clipboard's error, data that is not XML
    // the reader's. False when the data holds no markup at all.
    bool PasteFromClipboard(uint32_t format);

    // Writing: the declaration line naming encoding, then the tree, pretty (one TAB per level,
    // at most 32) or compact.
    void SaveToStream(ZuStream& stream, bool compact, const ZuString& encoding) const;
    // Written to a temporary file beside path, then renamed over it.
    void SaveToFile(const ZuString& path, bool compact, const ZuString& encoding) const;
    // The compact form through zlib (level 9).
    void SaveCompressed(ZuStream& stream, const ZuString& encoding) const;
    void SaveCompressedToFile(const ZuString& path, const ZuString& encoding) const;
    // The pretty "utf-8" form of document as this item's binary value.
    void WriteEmbeddedDocument(const ZuXMLItem& document, bool compressed);
    // The pretty "utf-8" form as the clipboard's data under format.
    void CopyToClipboard(uint32_t format) const;

    // Binary values: upper-case hexadecimal text of the bytes (zlib-compressed first when asked).
    void WriteBinaryValue(ZuStream& stream, bool compressed);
    // Writes the decoded bytes at the stream's position, then seeks back there.
    void ReadBinaryValue(ZuStream& stream, bool compressed) const;
    void WriteBinaryBuffer(const void* data, int32_t length, bool compressed);
    void ReadBinaryBuffer(void* data, int32_t length, bool compressed) const;

    // For the XML handler: appends a text run, one space after an earlier one.
    void AppendTextRun(const ZuString& text);

private:
    friend class ZuXMLItemList;
    void ClearContent();
    // LoadFromStream; bound is set when a bound refused the document.
    bool LoadBounded(ZuStream& stream, const ZuXMLLimits::Bounds& bounds, bool& bound);
    void SetDepthTree(int32_t depth);
    void LinkChildren() noexcept;
    int32_t FindChildIndex(const ZuString& name, int32_t from) const;

    ZuXMLItem* parent_ = nullptr;
    ZuXMLItem* next_ = nullptr;
    ZuXMLItem* previous_ = nullptr;
    int32_t depth_ = 0;
    ZuXMLItemList children_;
    ZuString name_;
    ZuString text_;
    ZuAttributeList attributes_;
    ZuAttribute* cachedAttribute_ = nullptr;
    ZuXMLItem* cachedSubItem_ = nullptr;
    ZuOwnedObject attachment_;
};

// A root item with its holder: what settings exchanges and configuration files pass around.
class ZuXmlDocument {
public:
    explicit ZuXmlDocument(const ZuString& rootName) : root_(rootName) {}
    ~ZuXmlDocument() = default;
    ZuXmlDocument(const ZuXmlDocument&) = delete;
    ZuXmlDocument& operator=(const ZuXmlDocument&) = delete;

    ZuXMLItem* GetRoot() noexcept { return rootPointer_; }
    const ZuXMLItem* GetRoot() const noexcept { return rootPointer_; }
    bool IsUsed() const noexcept { return used_; }
    ZuString GetAttributeOrEmpty(const ZuString& name) const { return root_.GetAttributeOrEmpty(name); }
    void SaveCompressedToFile(const ZuString& path) const { root_.SaveCompressedToFile(path, "utf-8"); }

private:
    bool used_ = true;
    ZuXMLItem* rootPointer_ = &root_;
    ZuXMLItem root_;
};

// What the Store routines of values and graphs take: the direction and the item.
struct ZuStorageContext {
    bool storing = false; // true when writing
    ZuXMLItem* item = nullptr;

    ZuString GetCachedAttribute() const { return item->GetCachedAttribute(); }

    // Numbered arrays: entry i is the attribute prefix + (first + i), floats in fixed notation
    // with 6 decimals, bytes as decimal integers. Reading also takes a child element of that
    // name, whose "value" is then required; a missing entry reads as 0.
    void StoreFloatArray(float* values, int32_t count, const ZuString& prefix, int32_t first) const;
    void StoreFloatArray32(float* values, const ZuString& prefix, int32_t first) const;
    void StoreByteArray10(uint8_t* values, const ZuString& prefix, int32_t first) const;

    // Keys that keep their default: writing removes a value at its default (reals within
    // 1e-50), reading gives the default when the key is missing.
    void StoreReal(const char* key, double& value, double byDefault) const;
    void StoreInt(const char* key, int32_t& value, int32_t byDefault) const;
    void StoreFlag(const char* key, bool& value, bool byDefault) const;

    // Lists of owned records: writing appends one child element named name per record and
    // lets the record store itself into it; reading (after emptying the list when asked)
    // creates one record with its defaults per child of that name, in document order.
    // The number of records stored.
    template <typename List>
    int32_t StoreRecords(List& records, const ZuString& name, bool clearFirst) const;
    // The point list of an envelope ("Point" children).
    template <typename List>
    int32_t StoreEnvelopePoints(List& points, const ZuString& name, bool clearFirst) const {
        return StoreRecords(points, name, clearFirst);
    }
    // The areas of an areas graph.
    template <typename List>
    int32_t StoreAreas(List& areas, const ZuString& name, bool clearFirst) const {
        return StoreRecords(areas, name, clearFirst);
    }

    // A list of owned records sharing one element name; each record's Store(context, plugin)
    // keeps its own settings. Writing appends one element per record after the item's children
    // (callers empty the item of that name first when they rewrite it); reading (after deleting
    // the held records when clearFirst is set) appends one new record per child of that name in
    // document order. A record whose Store raises is not added.
    template <typename List, typename Plugin = std::nullptr_t>
    void StoreRecordList(List& records, const ZuString& name, bool clearFirst, Plugin plugin = nullptr) const;

    // 32 records by value whose elements bear the numbered names prefix + (first + i); the
    // record type offers IsEnabled(), Disable() and Store(context). Writing replaces the
    // element of an enabled record and removes that of a disabled one; reading hands the first
    // element of that name to the record, and disables a record without one.
    template <typename Record>
    void StoreRecordArray(Record (&records)[32], const ZuString& prefix, int32_t first) const;
};

// The children of one item that have a given name.
class ZuXMLItemIterator {
public:
    ZuXMLItemIterator(const ZuXMLItem* item, const ZuString& name) : item_(item), name_(name) {}
    // The next child with the name; null at the end.
    ZuXMLItem* Next();
    // Raises "XML item iterator has not been initialized." when there is no current child.
    ZuXMLItem* GetCurrent() const;
    // Makes the next call look at the current index again.
    void SetHold(bool hold) noexcept { hold_ = hold; }

private:
    const ZuXMLItem* item_;
    ZuXMLItem* current_ = nullptr;
    ZuString name_;
    int32_t index_ = -1;
    bool hold_ = false;
};

// The children whose name begins with a prefix.
class ZuXMLItemPrefixIterator {
public:
    ZuXMLItemPrefixIterator(const ZuXMLItem* item, const ZuString& prefix)
        : item_(item), prefix_(prefix), prefixLength_(prefix.Length()) {}
    ZuXMLItem* Next();
    ZuXMLItem* GetCurrent() const noexcept { return current_; }

private:
    const ZuXMLItem* item_;
    ZuXMLItem* current_ = nullptr;
    ZuString prefix_;
    int32_t prefixLength_;
    int32_t index_ = -1;
};

// Every descendant of an item, depth first in document order (the start item is not returned).
class ZuTreeItemIterator {
public:
    void Start(ZuXMLItem* item);
    ZuXMLItem* Next();
    // Raises "XML item iterator has not been initialized." when there is no current item.
    ZuXMLItem* GetCurrent() const;
    // Deletes the current item (ZuXMLItem::Delete); the next step goes on with what followed it,
    // its descendants unvisited. Raises as GetCurrent does without a current item below the start.
    void RemoveCurrent();

private:
    struct Record {
        ZuXMLItem* item;
        int32_t child;
    };
    ZuList<Record, 2> stack_;
    ZuXMLItem* current_ = nullptr;
};

template <typename List>
int32_t ZuStorageContext::StoreRecords(List& records, const ZuString& name, bool clearFirst) const {
    using Record = std::remove_pointer_t<typename List::Element>;
    if (storing) {
        for (int32_t i = 0; i < records.Count(); ++i)
            records[i]->Store(ZuStorageContext{true, new ZuXMLItem(name, item)});
        return records.Count();
    }
    if (clearFirst) records.RemoveAll();
    int32_t n = 0;
    ZuXMLItemIterator children(item, name);
    while (ZuXMLItem* child = children.Next()) {
        std::unique_ptr<Record> held(new Record());
        records.Append(held.get()); // owned by the list before it reads: a failing read leaks nothing
        Record* record = held.release();
        record->Store(ZuStorageContext{false, child});
        ++n;
    }
    return n;
}

template <typename List, typename Plugin>
void ZuStorageContext::StoreRecordList(List& records, const ZuString& name, bool clearFirst, Plugin plugin) const {
    using Record = std::remove_pointer_t<typename List::Element>;
    if (storing) {
        for (int32_t i = 0; i < records.Count(); ++i) records[i]->Store(ZuStorageContext{true, new ZuXMLItem(name, item)}, plugin);
        return;
    }
    if (clearFirst) records.DeleteAll();
    ZuXMLItemIterator children(item, name);
    while (ZuXMLItem* child = children.Next()) {
        std::unique_ptr<Record> record(new Record());
        record->Store(ZuStorageContext{false, child}, plugin);
        records.Append(record.get());
        record.release();
    }
}

template <typename Record>
void ZuStorageContext::StoreRecordArray(Record (&records)[32], const ZuString& prefix, int32_t first) const {
    for (int32_t i = 0; i < 32; ++i) {
        Record& record = records[i];
        const ZuString name = prefix.Concat(ZuString::FromInt(first + i));
        if (storing) {
            // An older element of that name would be the one read back: replace it.
            item->RemoveSubItems(name);
            if (record.IsEnabled()) record.Store(ZuStorageContext{true, new ZuXMLItem(name, item)});
        } else if (item->HasSubItem(name)) {
            record.Store(ZuStorageContext{false, item->GetCachedSubItem()});
        } else {
            record.Disable();
        }
    }
}
